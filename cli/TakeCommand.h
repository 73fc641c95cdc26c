#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// take MOVIE --from OTHER [--from-frame N --count K] [--force]: makes the
// hunks of diff's alignment of MOVIE against OTHER (or only those touching
// frames N..N+K-1) what OTHER has there, as one step. OTHER is only read.
int RunTake(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
