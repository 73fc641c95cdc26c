/*
 * Builds the bookmark messages that depend on a name, an error code or a list of lost bookmarks,
 * with names put in double quotes.
 */
#include "session/BookmarkMessages.h"

#include "common/NumberText.h"

namespace plix::BookmarkMessages {
namespace {

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

}  // namespace

std::string NameTakenText(const std::string& name)
{
    return "There is already a bookmark named " + Quoted(name) + ".";
}

std::string NoSuchBookmarkText(const std::string& name)
{
    return "There is no bookmark named " + Quoted(name) + ".";
}

std::string NotWrittenText(int code)
{
    return "The bookmark could not be kept (Error " + TrimmedNumberText(code) + ").";
}

std::string LostText(const std::vector<Bookmark>& lost)
{
    std::string names;
    for (std::size_t i = 0; i < lost.size(); ++i) {
        // The last name is joined with "and", those before it with commas: "a", "b" and "c".
        // Callers pass at least one bookmark, since an empty list would give a sentence without
        // names.
        if (i > 0) names += i + 1 == lost.size() ? " and " : ", ";
        names += Quoted(lost[i].name);
    }
    if (lost.size() == 1)
        return "The bookmark " + names + " was removed: its state is no longer in the undo history.";
    return "The bookmarks " + names + " were removed: their states are no longer in the undo history.";
}

}  // namespace plix::BookmarkMessages
