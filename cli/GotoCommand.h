#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// goto MOVIE STEP: takes the movie to step STEP of its history, on any
// branch, printing each undo and redo of the walk.
int RunGoto(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
