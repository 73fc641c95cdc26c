// The bookmarks' lines: names as written come back, and reading a file
// keeps the bookmarks around lines that are not one.
#include "historystore/Bookmarks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plix {
namespace {

// The name is the last field of a line, after the step and the time, so a tab inside it can be
// told from a separator.
TEST(Bookmarks, ANameWithTabsAndAnyTextOfOneLineComesBackAsWritten)
{
    const std::vector<Bookmark> bookmarks{
        {"before the boss, slow route", 12, 1'798'134'125'250}, {"tab\there", 0, -5}, {"caf\xc3\xa9", 7, 0}};
    // Covers a tab, a negative time, step 0 and bytes beyond ASCII.
    EXPECT_EQ(Bookmarks::Parse(Bookmarks::Format(bookmarks)), bookmarks);
    EXPECT_EQ(Bookmarks::StepOf(bookmarks, "tab\there"), 0u);
    EXPECT_EQ(Bookmarks::StepOf(bookmarks, "tab"), std::nullopt) << "a name is matched whole";
}

// One bad line must not cost its neighbours.
TEST(Bookmarks, LinesThatAreNoBookmarkAreLeftOutAndTheRestKept)
{
    const struct {
        const char* fault;
        std::string line;
    } cases[] = {
        {"no fields", "just words\n"},
        {"no name", "3\t5\t\n"},
        {"a step that is no number", "x\t5\tname\n"},
        {"a step with a sign", "-3\t5\tname\n"},
        {"a time that is no number", "3\t5s\tname\n"},
        {"a name another line has", "9\t9\tkept\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // The bad line stands between two good ones, the last without a line end. For the repeated
        // name the first line wins: "kept" stays at step 1, not 9.
        EXPECT_EQ(Bookmarks::Parse("1\t2\tkept\n" + c.line + "4\t5\tlast"),
                  (std::vector<Bookmark>{{"kept", 1, 2}, {"last", 4, 5}}));
    }
}

}  // namespace
}  // namespace plix
