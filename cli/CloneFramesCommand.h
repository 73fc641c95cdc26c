#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// clone-frames MOVIE: copies of a range of frames right after it.
int RunCloneFrames(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
