#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// recover MOVIE --restore|--keep: settles a change that was cut short.
int RunRecover(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
