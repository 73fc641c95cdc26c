#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// paste MOVIE: frames as show prints them, from a file or standard input,
// written over, merged with or inserted before the movie's frames.
int RunPaste(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
