#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// insert-frames MOVIE: blank frames before a frame, the later frames moving on.
int RunInsertFrames(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
