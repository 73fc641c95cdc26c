#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// truncate MOVIE: keeps the first frames and removes the rest.
int RunTruncate(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
