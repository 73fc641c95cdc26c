#pragma once

#include "cli/CommandContext.h"

#include <QStringList>

namespace plix {

// bookmark MOVIE NAME: names the state the movie is at.
int RunBookmark(const CommandContext& context, const QStringList& arguments);
// unbookmark MOVIE NAME: removes that bookmark.
int RunUnbookmark(const CommandContext& context, const QStringList& arguments);
// bookmarks MOVIE [--json]: lists them, with their steps and when made.
int RunBookmarks(const CommandContext& context, const QStringList& arguments);

}  // namespace plix
