#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// history MOVIE: the undo history, oldest first.
int RunHistory(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
