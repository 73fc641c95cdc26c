#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// autofire MOVIE: one button held and released in turn over a range of frames.
int RunAutofire(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
