// Take From Other Movie through the real Frames window: the hunks the
// highlight touches made what the other movie has there, byte for byte, as
// one step that Undo takes back, the count made again after it, the other
// movie never written, and what it refuses.
#include "frames/tests/FramesCompareFixture.h"

#include "tests/support/SameBytes.h"

#include <QTest>

#include <filesystem>
#include <string>

namespace plix {
namespace {

using testing::Bytes;
using testing::FramesCompareTest;
using testing::Way;

using Records = std::vector<std::uint32_t>;

struct TakeCase {
    const char* name;
    Way way;
    // The highlight: frames first..first+count-1.
    int first;
    int count;
    Records after;
    const char* undoText;
    const char* countLine;
};

std::ostream& operator<<(std::ostream& out, const TakeCase& c)
{
    return out << c.name;
}

Records Replaced(Records records, std::size_t frame, std::uint32_t value)
{
    records.at(frame - 1) = value;
    return records;
}

class FramesTakeTest : public FramesCompareTest, public ::testing::WithParamInterface<TakeCase> {
protected:
    void Take(Way way) { Give(Command(4), way, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)); }
};

std::vector<TakeCase> TakeCases()
{
    const Records edited = FramesCompareTest::Edited();
    Records deletionTaken = edited;
    deletionTaken.insert(deletionTaken.begin() + 19, {20, 21, 22});
    Records insertionTaken = edited;
    insertionTaken.erase(insertionTaken.begin() + 37, insertionTaken.begin() + 40);
    return {
        {"EveryPlace", Way::Key, 1, 100, FramesCompareTest::Numbered(1, 100),
         "&Undo Take 5 places from old.pxr", "No frame differs from old.pxr."},
        // The frames missing before frame 20 count when frame 20 is highlighted.
        {"TheFrameAfterADeletionTakesIt", Way::EditMenu, 20, 1, deletionTaken,
         "&Undo Take 1 place from old.pxr", "4 places differ from old.pxr: 3 frames inserted, 6 changed"},
        {"InsertedFramesAreDeleted", Way::GridMenu, 39, 1, insertionTaken, "&Undo Take 1 place from old.pxr",
         "4 places differ from old.pxr: 3 frames deleted, 6 changed"},
        // 63 ends the place of 60 to 63: only its own hunk is taken, with 80 and 81.
        {"OnlyTheHunksTouched", Way::Key, 63, 18,
         Replaced(Replaced(Replaced(edited, 63, 63), 80, 80), 81, 81), "&Undo Take 2 places from old.pxr",
         "4 places differ from old.pxr: 3 frames inserted, 3 deleted, 3 changed"},
    };
}

TEST_P(FramesTakeTest, MakesTheTouchedHunksWhatTheOtherMovieHasInOneStepThatUndoTakesBack)
{
    const TakeCase& c = GetParam();
    const Bytes before = MovieOf(Edited());
    Open(before);
    ShowFrames();
    const std::string other = dir.Write("old.pxr", MovieOf(Numbered(1, 100)));
    const auto modified = std::filesystem::last_write_time(other);
    CompareWith(other);
    EnterRange(std::to_string(c.first), std::to_string(c.count));
    Take(c.way);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), MovieOf(c.after)));
    EXPECT_EQ(Controls().mnuUndo->text().toStdString(), c.undoText);
    WaitForCount();
    EXPECT_EQ(CountLine(), c.countLine);

    Undo();
    EXPECT_TRUE(testing::SameBytes(OnDisk(), before));
    WaitForCount();
    EXPECT_EQ(CountLine(), "5 places differ from old.pxr: 3 frames inserted, 3 deleted, 6 changed");
    // Only read: neither written nor given anything beside it.
    EXPECT_TRUE(testing::SameBytes(testing::TempDir::Read(other), MovieOf(Numbered(1, 100))));
    EXPECT_EQ(std::filesystem::last_write_time(other), modified);
    EXPECT_FALSE(std::filesystem::exists(other + ".markers"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FramesTakeTest, ::testing::ValuesIn(TakeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// What cannot be taken is said, and the movie stays as it was.
TEST_F(FramesCompareTest, TakeFromOtherMovieRefusesWhatItCannotTake)
{
    const Bytes before = MovieOf(Edited());
    const struct {
        const char* name;
        Bytes other;
        // Takes before the count ends.
        bool whileCounting;
        int first;
        std::string message;
    } cases[] = {
        {"the frame before a deletion", MovieOf(Numbered(1, 100)), false, 19,
         "No place the highlighted frames touch differs from old.pxr."},
        {"equal frames within a place", MovieOf(Numbered(1, 100)), false, 61,
         "No place the highlighted frames touch differs from old.pxr."},
        {"while counting", MovieOf(Numbered(1, 100)), true, 60,
         "The movie is still being compared with old.pxr; take from it once the count under the grid is "
         "done."},
        {"across formats", MovieOf(Numbered(1, 100), 0x07), false, 60,
         "old.pxr is a movie of 2 players and this one of 3 players: its bytes mean other buttons here. "
         "Switch "
         "one's format first."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(before);
        ShowFrames();
        picker.WillPick(dir.Write("old.pxr", c.other));
        Trigger(&Command(0));
        if (!c.whileCounting) WaitForCount();
        EnterRange(std::to_string(c.first), "1");
        prompter.ExpectMessage("Take From Other Movie", c.message);
        QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
        EXPECT_TRUE(prompter.Done());
        EXPECT_TRUE(testing::SameBytes(OnDisk(), before));
        EXPECT_FALSE(Controls().mnuUndo->isEnabled());
        WaitForCount();
        CloseMovie();
    }
}

}  // namespace
}  // namespace plix
