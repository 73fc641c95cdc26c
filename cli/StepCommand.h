#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// undo MOVIE and redo MOVIE: the window's Undo and Redo, printing the step taken; with --to N,
// as many as take the movie to row N of its history, printing each.
int RunUndo(const CommandContext& context, const QStringList& arguments);
int RunRedo(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
