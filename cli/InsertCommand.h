#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// insert MOVIE: writes a pattern file's or --hold's buttons into a range of frames,
// replacing the selected bytes as the window's Insert does, or pressing or releasing
// only the named buttons.
int RunInsert(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
