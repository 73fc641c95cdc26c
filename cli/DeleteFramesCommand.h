#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// delete-frames MOVIE: removes a range of frames, the later frames moving back.
int RunDeleteFrames(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
