#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// info MOVIE: the frame count, the controller format and the file size.
int RunInfo(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
