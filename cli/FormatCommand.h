#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// format MOVIE --players 2|3: switches the controller format as the Controller menu does.
int RunFormat(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
