#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// find MOVIE (--held P:L | --released P:L | --pressed P:L | --let-go P:L |
// --changed) [--from N] [--count K]: the frames found, one number a line.
// Exit status 0 when some were found, 1 when none, 2 on bad usage or trouble.
int RunFind(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
