/*
 * Checks the three commands that highlight frames: all of them, those between two markers, and
 * those the last change wrote. The fixture writes a markers file if one is wanted, opens a movie
 * of 40 frames and shows the window. Each test then moves the range or the keyboard's frame
 * elsewhere, gives the command and compares one string that joins the main window's boxes with the
 * grid's range, so the two cannot disagree unnoticed.
 */
#include "frames/tests/FramesWindowFixture.h"

#include "frames/FrameSelectCommands.h"

#include <QLineEdit>
#include <QTest>

#include <fstream>

namespace plix {
namespace {

using testing::Way;

constexpr std::int32_t kFrames = 40;

class FramesSelectTest : public testing::FramesWindowTest {
protected:
    void OpenWithMarkers(const std::string& markers)
    {
        // Written before the movie is opened, so that the markers are there when it loads. The
        // unnamed stream closes at the end of the statement, which puts the whole text on disk.
        if (!markers.empty()) std::ofstream(dir.File("movie.pxr.markers"), std::ios::binary) << markers;
        Open(testing::MovieOfFrames(kFrames));
        ShowFrames();
    }
    // The indexes below rely on the order of Actions(); a command added in front would shift them.
    QAction& Command(std::size_t index) { return *Frames().Selects().Actions().at(index); }
    QAction& SelectAll() { return Command(0); }
    QAction& BetweenMarkers() { return Command(1); }
    QAction& Reselect() { return Command(2); }
    // The range the main window's boxes hold and the grid highlights, as "first..last".
    std::string Highlighted()
    {
        // The boxes hold a start and a length, the grid a first and a last frame: "10+10 10..19"
        // is one range, as 10 + 10 - 1 = 19.
        const std::string boxes =
            Controls().txtStart->text().toStdString() + "+" + Controls().txtDuration->text().toStdString();
        const std::string grid =
            std::to_string(Grid().RangeFirst()) + ".." + std::to_string(Grid().RangeLast());
        return boxes + " " + grid;
    }
};

class FramesSelectAllTest : public FramesSelectTest, public ::testing::WithParamInterface<Way> {};

TEST_P(FramesSelectAllTest, HighlightsEveryFrame)
{
    OpenWithMarkers("");
    // A small range first, so that the whole movie is not highlighted already.
    EnterRange("7", "2");
    Give(SelectAll(), GetParam(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(Highlighted(), "1+40 1..40");
}

INSTANTIATE_TEST_SUITE_P(Ways, FramesSelectAllTest, ::testing::Values(Way::Key, Way::EditMenu, Way::GridMenu),
                         [](const auto& info) { return testing::WayName(info.param); });

// `markers` is the text of the markers file, a frame number, a tab and a name on each line;
// `highlighted` is in the form Highlighted() gives.
struct BetweenCase {
    const char* name;
    const char* markers;
    std::int32_t focus;
    const char* highlighted;
};

class FramesBetweenMarkersTest : public FramesSelectTest,
                                 public ::testing::WithParamInterface<BetweenCase> {};

TEST_P(FramesBetweenMarkersTest, HighlightsFromTheMarkerAtOrBeforeTheKeyboardsFrameToTheNext)
{
    const BetweenCase& c = GetParam();
    OpenWithMarkers(c.markers);
    Grid().CenterOnFrame(c.focus);
    Trigger(&BetweenMarkers());
    EXPECT_EQ(Highlighted(), c.highlighted);
    // Given again with its own result highlighted, the command must come to the same range, since
    // it goes by the keyboard's frame.
    ChooseFromGridMenu(BetweenMarkers());
    EXPECT_EQ(Highlighted(), c.highlighted);
}

// A marker begins its stretch and the next one ends it a frame earlier: with markers at 10 and 20,
// frame 19 gives 10 to 19, and frame 33 gives 20 to 40, which is 21 frames.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramesBetweenMarkersTest,
    ::testing::Values(BetweenCase{"BeforeTheFirstMarkerFromTheStart", "10\tboss\n20\t\n", 4, "1+9 1..9"},
                      BetweenCase{"OnAMarkerFromIt", "10\tboss\n20\t\n", 10, "10+10 10..19"},
                      BetweenCase{"BetweenTwoMarkers", "10\tboss\n20\t\n", 19, "10+10 10..19"},
                      BetweenCase{"AfterTheLastMarkerToTheEnd", "10\tboss\n20\t\n", 33, "20+21 20..40"},
                      BetweenCase{"WithoutMarkersTheWholeMovie", "", 12, "1+40 1..40"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FramesSelectTest, ReselectLastChangeHighlightsWhatTheLastChangeUndoOrRedoWrote)
{
    OpenWithMarkers("");
    EXPECT_FALSE(Reselect().isEnabled()) << "nothing was changed yet";
    ClickCell(7, Column(1, 5));
    EnterRange("1", "1");
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    EXPECT_EQ(Highlighted(), "7+1 7..7");

    // Inserted frames are what an insertion wrote; its undo wrote none.
    EnterRange("3", "2");
    QTest::keyClick(&Grid(), Qt::Key_Insert);
    EnterRange("30", "1");
    Trigger(&Reselect());
    EXPECT_EQ(Highlighted(), "3+2 3..4");
    Undo();
    // The undo counts as the last change and took the frames away, so there is nothing to
    // highlight, although the click on frame 7 is still applied.
    EXPECT_FALSE(Reselect().isEnabled());
    Redo();
    EnterRange("30", "1");
    ChooseFromGridMenu(Reselect());
    EXPECT_EQ(Highlighted(), "3+2 3..4");

    // The undo of a drag wrote its frames back.
    Drag(12, 16, Column(2, 1));
    Undo();
    EnterRange("30", "1");
    Trigger(&Reselect());
    // Unlike the undone insertion, the undone drag leaves frames 12 to 16 in the movie with bytes
    // written to them, five frames in all.
    EXPECT_EQ(Highlighted(), "12+5 12..16");

    CloseMovie();
    EXPECT_FALSE(Reselect().isEnabled());
    EXPECT_FALSE(SelectAll().isEnabled());
    EXPECT_TRUE(prompter.Done());
}

}  // namespace
}  // namespace plix
