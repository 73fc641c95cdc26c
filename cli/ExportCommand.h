#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// export MOVIE --step STEP OUT.pxr [--force]: writes the movie as it is at a
// state of its history as a new movie file, with its markers file, leaving
// the movie and its history alone.
int RunExport(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
