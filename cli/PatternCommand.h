#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// pattern FILE.pat: prints a pattern file, or with --players and --hold writes one
// as Save Pattern does.
int RunPattern(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
