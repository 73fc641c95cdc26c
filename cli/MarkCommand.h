#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// mark MOVIE --frame N [--note TEXT]: sets a marker, or its note.
int RunMark(const CommandContext& context, const QStringList& arguments);
// unmark MOVIE --frame N: removes the marker there.
int RunUnmark(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
