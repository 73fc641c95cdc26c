#pragma once

#include "historystore/Bookmarks.h"

#include <string>
#include <vector>

// The words about bookmarks, shared by the session's boxes, the Frames
// window's and the batch tool's.
namespace plix::BookmarkMessages {

inline constexpr char kTitle[] = "Bookmarks";
inline constexpr char kNameNotAllowedText[] = "A bookmark's name must be one line, not empty.";
inline constexpr char kNoHistoryText[] = "The undo history cannot be used, so no bookmark can be kept.";
// Asked before a change whose step the history can keep only by dropping
// steps a bookmarked state needs; No (the default) leaves the movie alone.
inline constexpr char kDropsBookmarkedText[] =
    "Keeping this change for undo means dropping steps a bookmarked state needs, and its bookmark with "
    "them. Change the movie anyway?";

// "There is already a bookmark named "before the boss"."
std::string NameTakenText(const std::string& name);
// "There is no bookmark named "before the boss"."
std::string NoSuchBookmarkText(const std::string& name);
// "The bookmark could not be kept (Error 61)."
std::string NotWrittenText(int code);
// Said whenever bookmarks went with their steps: "The bookmark "a" was
// removed: its state is no longer in the undo history."
std::string LostText(const std::vector<Bookmark>& lost);

}  // namespace plix::BookmarkMessages
