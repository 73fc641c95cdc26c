#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// markers MOVIE: the movie's markers, one "FRAME<TAB>NOTE" line each.
int RunMarkers(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
