#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// help [COMMAND]: what COMMAND --help prints, or the tool's usage.
int RunHelp(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
