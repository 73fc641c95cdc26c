#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// show MOVIE: one line per frame (FrameLines), in rounds of bounded size.
int RunShow(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
