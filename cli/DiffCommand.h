#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// diff A B [--from N] [--count K]: every frame whose input differs, as
// show's line of A after "< " and of B after "> ". Exit status 0 when the
// same, 1 when they differ, 2 on bad usage or trouble.
int RunDiff(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
