// Compare with Movie through the real Frames window: the rows marked, the
// count under the grid, Next and Previous Difference, counting again after a
// change, and the other movie only looked at.
#include "frames/tests/FramesWindowFixture.h"

#include "common/MessageTitles.h"
#include "fileio/FileChannels.h"
#include "frames/FrameCompareCommands.h"
#include "markers/MarkerMessages.h"
#include "record/ButtonLayout.h"
#include "session/MovieMessages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfNumberedFrames;
using testing::Way;

constexpr std::int64_t kFrames = 100;

class FramesCompareTest : public testing::FramesWindowTest {
protected:
    FrameCompareCommands& Compare() { return Frames().Compare(); }
    QAction& Command(int index) { return *Compare().Actions().at(static_cast<std::size_t>(index)); }
    std::string CountLine() { return Frames().CompareLine().text().toStdString(); }
    std::string FoundLine() { return Frames().Written().text().toStdString(); }

    // Frames 1..100, each holding its number, open in the Frames window.
    void OpenNumbered(const Bytes& movie = MovieOfNumberedFrames(kFrames))
    {
        Open(movie);
        ShowFrames();
    }

    // The open movie with frames 5, 6 and 50 changed and 3 frames more.
    static Bytes Changed()
    {
        Bytes movie = MovieOfNumberedFrames(kFrames + 3);
        for (const std::int64_t frame : {5, 6, 50}) RecordByte(movie, frame, 2) ^= 0x80;
        return movie;
    }

    // Compare with Movie..., `path` chosen, and waits until the count ends.
    void CompareWith(const std::string& path)
    {
        picker.WillPick(path);
        Trigger(&Command(0));
        WaitForCount();
    }

    void WaitForCount(int milliseconds = 10000)
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Compare().IsCounting(); }, milliseconds))
            << "the count never ended";
    }

    std::vector<std::int32_t> MarkedRows()
    {
        std::vector<std::int32_t> rows;
        for (std::int32_t frame = 1; frame <= Grid().FrameCount(); ++frame)
            if (Grid().Differs(frame)) rows.push_back(frame);
        return rows;
    }
};

TEST_F(FramesCompareTest, TheMarkersMenuFollowsSearchWithTheComparisonsCommands)
{
    OpenNumbered();
    const QList<QAction*> menus = Frames().findChild<QMenuBar*>(QStringLiteral("mnuFrames"))->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[2]->text().toStdString(), "&Markers");
    EXPECT_EQ(menus[2]->menu()->objectName().toStdString(), "mnuMarkers");
    struct Item {
        const char* name;
        const char* text;
        QKeySequence key;
    };
    const Item expected[] = {
        {"mnuCompare", "&Compare with Movie...", QKeySequence()},
        {"mnuNextDifference", "Next &Difference", QKeySequence(Qt::Key_F4)},
        {"mnuPreviousDifference", "Previous D&ifference", QKeySequence(Qt::SHIFT | Qt::Key_F4)},
        {"mnuStopComparing", "S&top Comparing", QKeySequence()},
    };
    // The markers' own commands come first; the comparison's end the menu.
    const QList<QAction*> all = menus[2]->menu()->actions();
    ASSERT_GE(all.size(), 5);
    EXPECT_TRUE(all[all.size() - 5]->isSeparator());
    const QList<QAction*> items = all.mid(all.size() - 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i], &Command(i));
        EXPECT_EQ(items[i]->objectName().toStdString(), expected[i].name);
        EXPECT_EQ(items[i]->text().toStdString(), expected[i].text);
        EXPECT_EQ(items[i]->shortcut(), expected[i].key) << expected[i].text;
        // Only Compare with Movie... until there is a comparison.
        EXPECT_EQ(items[i]->isEnabled(), i == 0) << expected[i].text;
    }
    EXPECT_FALSE(Frames().CompareLine().isVisible());
    CompareWith(dir.Write("other.pxr", Changed()));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(items[i]->isEnabled()) << expected[i].text;
    EXPECT_EQ(picker.Requests().back().caption, "Compare with PXR file");
}

TEST_F(FramesCompareTest, RowsThatDifferAreMarkedCountedAndSaidToAScreenReader)
{
    OpenNumbered();
    CompareWith(dir.Write("other.pxr", Changed()));
    ASSERT_TRUE(Compare().IsComparing());
    // The three frames only the other movie has differ too.
    EXPECT_EQ(CountLine(), "6 frames differ from other.pxr.");
    EXPECT_TRUE(Frames().CompareLine().isVisible());
    EXPECT_EQ(MarkedRows(), (std::vector<std::int32_t>{5, 6, 50}));

    // The bar beside the frame number, in the number's colour, on the marked rows alone.
    Settle();
    const QImage image = Grid().viewport()->grab().toImage();
    for (const std::int64_t frame : {4, 5, 6, 7}) {
        const QPoint at = Grid().DiffersMarkRect(frame).center();
        const QRgb expected =
            Grid().Differs(frame) ? Grid().PaintOf(frame, 0).text : Grid().PaintOf(frame, 0).background;
        EXPECT_EQ(image.pixel(at) & 0xFFFFFF, expected & 0xFFFFFF) << "frame " << frame;
    }

    Grid().GoToFrame(5);
    EXPECT_EQ(FocusedCellText(), Grid().CellText(5, Grid().FocusColumn()));
    EXPECT_TRUE(FocusedCellText().ends_with(", differs")) << FocusedCellText();
    EXPECT_EQ(Grid().CellText(5, 0), "Frame 5, differs");
    Grid().GoToFrame(7);
    EXPECT_FALSE(FocusedCellText().ends_with(", differs")) << FocusedCellText();
    EXPECT_EQ(Grid().CellText(7, 0), "Frame 7");
}

TEST_F(FramesCompareTest, NextAndPreviousDifferenceGoFromTheFocusedFrameAndSayWhenTheyWrap)
{
    for (const Way way : {Way::Key, Way::EditMenu}) {
        SCOPED_TRACE(testing::WayName(way));
        OpenNumbered();
        CompareWith(dir.Write("other.pxr", Changed()));
        QAction& next = Command(1);
        QAction& previous = Command(2);
        const QKeySequence nextKey(Qt::Key_F4);
        const QKeySequence previousKey(Qt::SHIFT | Qt::Key_F4);
        struct Step {
            bool forward;
            std::int32_t frame;
            std::string line;
        };
        const std::string passedEnd = " Passed the end of the movie and went on from frame 1.";
        const std::string passedStart = " Passed the start of the movie and went on from its last frame.";
        // The frames past the open movie's end have no row: the search goes on past them.
        const Step steps[] = {
            {true, 5, "Frame 5 differs from other.pxr."},
            {true, 6, "Frame 6 differs from other.pxr."},
            {true, 50, "Frame 50 differs from other.pxr."},
            {true, 5, "Frame 5 differs from other.pxr." + passedEnd},
            {false, 50, "Frame 50 differs from other.pxr." + passedStart},
            {false, 6, "Frame 6 differs from other.pxr."},
        };
        for (const Step& step : steps) {
            Give(step.forward ? next : previous, way, step.forward ? nextKey : previousKey);
            EXPECT_EQ(Grid().FocusFrame(), step.frame) << step.line;
            EXPECT_EQ(FoundLine(), step.line);
            EXPECT_EQ(Controls().txtStart->text().toStdString(), std::to_string(step.frame));
        }
        // From a frame between differences.
        Grid().GoToFrame(20);
        Give(previous, way, previousKey);
        EXPECT_EQ(Grid().FocusFrame(), 6);
        CloseMovie();
    }
}

TEST_F(FramesCompareTest, NextAndPreviousDifferenceReachTheLastFrameOfTheLongestMovie)
{
    // Against 10 frames, one of them other: frame 2 differs, and so does
    // every frame from 11 to the last, whose number plus one does not fit
    // in 32 bits.
    constexpr std::int64_t kLast = 2147483647;
    OpenMovieAt(WriteSparseMovie("long.pxr", kLast));
    ShowFrames();
    picker.WillPick(WriteSparseMovie("short.pxr", 10, {{2, {0x01, 0x00, 0x00}}}));
    Trigger(&Command(0));
    // The whole 6 GiB of the open movie is read.
    WaitForCount(60000);
    ASSERT_EQ(Compare().Differing().Count(), kLast - 9);
    QAction& next = Command(1);
    QAction& previous = Command(2);
    const std::string passedEnd = " Passed the end of the movie and went on from frame 1.";
    const std::string passedStart = " Passed the start of the movie and went on from its last frame.";
    struct Step {
        QAction* command;
        std::int64_t frame;
        std::string line;
    };
    const Step steps[] = {
        {&previous, kLast, "Frame 2147483647 differs from short.pxr." + passedStart},
        {&next, 2, "Frame 2 differs from short.pxr." + passedEnd},
        {&next, 11, "Frame 11 differs from short.pxr."},
        {&previous, 2, "Frame 2 differs from short.pxr."},
        {&previous, kLast, "Frame 2147483647 differs from short.pxr." + passedStart},
    };
    for (const Step& step : steps) {
        Trigger(step.command);
        EXPECT_EQ(Grid().FocusFrame(), step.frame) << step.line;
        EXPECT_EQ(FoundLine(), step.line);
    }
}

TEST_F(FramesCompareTest, NoDifferenceIsAMessageAndNothingMoves)
{
    OpenNumbered();
    CompareWith(dir.Write("same.pxr", MovieOfNumberedFrames(kFrames)));
    EXPECT_EQ(CountLine(), "No frame differs from same.pxr.");
    EXPECT_TRUE(MarkedRows().empty());
    Grid().GoToFrame(30);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F4), QKeySequence(Qt::SHIFT | Qt::Key_F4)}) {
        prompter.ExpectMessage("Compare", "No frame of the movie differs from same.pxr.");
        QTest::keySequence(&Grid(), key);
        EXPECT_TRUE(prompter.Done());
        EXPECT_EQ(Grid().FocusFrame(), 30);
    }
}

TEST_F(FramesCompareTest, AcrossFormatsEveryFrameDiffers)
{
    OpenNumbered();
    CompareWith(dir.Write("two.pxr", MovieOfNumberedFrames(kFrames, 0x07)));
    EXPECT_EQ(CountLine(), "100 frames differ from two.pxr.");
    EXPECT_EQ(MarkedRows().size(), static_cast<std::size_t>(kFrames));
}

TEST_F(FramesCompareTest, EveryChangeToTheOpenMovieCountsAgain)
{
    OpenNumbered();
    CompareWith(dir.Write("other.pxr", Changed()));
    ClickCell(10, Column(1, 1));
    WaitForCount();
    EXPECT_EQ(CountLine(), "7 frames differ from other.pxr.");
    EXPECT_EQ(MarkedRows(), (std::vector<std::int32_t>{5, 6, 10, 50}));
    Undo();
    WaitForCount();
    EXPECT_EQ(CountLine(), "6 frames differ from other.pxr.");
    EXPECT_EQ(MarkedRows(), (std::vector<std::int32_t>{5, 6, 50}));
}

// A marker changes no frame's input: what was counted stands, and the next
// difference is there at once, however long a count of the movie would take.
TEST_F(FramesCompareTest, AMarkerStepKeepsTheCountAndItsMarks)
{
    OpenNumbered();
    CompareWith(dir.Write("other.pxr", Changed()));
    const struct {
        const char* step;
        std::function<void()> make;
    } steps[] = {
        {"set", [this] { QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_M)); }},
        {"undone", [this] { Undo(); }},
        {"redone", [this] { Redo(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        Grid().GoToFrame(5);
        step.make();
        EXPECT_FALSE(Compare().IsCounting());
        EXPECT_EQ(CountLine(), "6 frames differ from other.pxr.");
        EXPECT_EQ(MarkedRows(), (std::vector<std::int32_t>{5, 6, 50}));
        QTest::keyClick(&Grid(), Qt::Key_F4);
        EXPECT_EQ(Grid().FocusFrame(), 6);
    }
    EXPECT_EQ(Grid().CellText(5, 0), "Frame 5, marker, differs");
}

// The keyboard never rests on the frame-number column, so a screen reader
// hears a marker and its note on every cell of its row, as it hears that the
// row differs.
TEST_F(FramesCompareTest, EveryCellOfAMarkedRowSaysItsNoteAndWhetherItDiffers)
{
    std::ofstream(dir.File("movie.pxr.markers"), std::ios::binary) << "5\tboss fight\n7\t\n";
    OpenNumbered();
    CompareWith(dir.Write("other.pxr", Changed()));
    Grid().GoToFrame(1);
    const struct {
        std::int32_t frame;
        const char* number;  // the frame-number cell
        const char* ends;    // how the focused cell ends
    } stops[] = {
        {5, "Frame 5, marker: boss fight, differs", ", marker: boss fight, differs"},
        {7, "Frame 7, marker", ", marker"},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.frame);
        QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
        ASSERT_EQ(Grid().FocusFrame(), stop.frame);
        EXPECT_TRUE(FocusedCellText().starts_with("Frame " + std::to_string(stop.frame) + ", player 1, "))
            << FocusedCellText();
        EXPECT_TRUE(FocusedCellText().ends_with(stop.ends)) << FocusedCellText();
        EXPECT_EQ(Grid().CellText(stop.frame, 0), stop.number);
    }
    // A row that only differs says only that.
    EXPECT_EQ(Grid().CellText(6, 1), "Frame 6, player 1, Up held, differs");
}

TEST_F(FramesCompareTest, TheOtherMovieChangedIsCountedAgainWhenTheWindowIsActiveAgain)
{
    OpenNumbered();
    const std::string other = dir.Write("other.pxr", Changed());
    CompareWith(other);
    EXPECT_EQ(CountLine(), "6 frames differ from other.pxr.");
    // Another program makes it the same as the open movie but for frame 70, and one frame longer.
    Bytes now = MovieOfNumberedFrames(kFrames + 1);
    RecordByte(now, 70, 0) ^= 0x01;
    dir.Write("other.pxr", now);
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(CountLine(), "6 frames differ from other.pxr.") << "only the Frames window's activation looks";
    QApplication::setActiveWindow(&Frames());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Frames()));
    WaitForCount();
    EXPECT_EQ(CountLine(), "2 frames differ from other.pxr.");
    EXPECT_EQ(MarkedRows(), (std::vector<std::int32_t>{70}));
}

// A count still going when the movie changes is dropped whole: nothing it
// found lands among what the next count finds.
TEST_F(FramesCompareTest, ACountUnderWayIsReplacedByTheNextOne)
{
    constexpr std::int64_t kLong = 3'000'000;
    Bytes movie = MovieOfNumberedFrames(kLong);
    Open(movie);
    ShowFrames();
    // Frame 1 differs until the click below makes it the same; the last frame differs throughout.
    const ButtonBit up = *FindButtonBit(1, 1, true);
    RecordByte(movie, 1, up.Byte) ^= static_cast<std::uint8_t>(1 << up.Bit);
    RecordByte(movie, kLong, 2) ^= 0x40;
    picker.WillPick(dir.Write("other.pxr", movie));
    Trigger(&Command(0));
    // The window answers while it counts, and a change starts the count afresh.
    ClickCell(1, Column(1, 1));
    WaitForCount();
    EXPECT_EQ(CountLine(), "1 frame differs from other.pxr.");
    EXPECT_EQ(Compare().Differing().Count(), 1);
    EXPECT_FALSE(Compare().Differing().Contains(1));
    EXPECT_TRUE(Compare().Differing().Contains(static_cast<std::int32_t>(kLong)));
}

// What a count stopped half-way had found, and its end, are never heard.
TEST_F(FramesCompareTest, StoppingACountUnderWayLeavesNothingBehind)
{
    constexpr std::int64_t kLong = 3'000'000;
    Bytes movie = MovieOfNumberedFrames(kLong);
    Open(movie);
    ShowFrames();
    for (const std::int64_t frame : {std::int64_t{1}, kLong}) RecordByte(movie, frame, 2) ^= 0x40;
    const std::string other = dir.Write("other.pxr", movie);
    for (const bool byMenu : {true, false}) {
        picker.WillPick(other);
        Trigger(&Command(0));
        if (byMenu)
            Trigger(&Command(3));
        else
            CloseMovie();
        EXPECT_FALSE(Compare().IsComparing());
        // Long enough for the count to have ended, had it gone on.
        QTest::qWait(300);
        EXPECT_EQ(Compare().Differing().Count(), 0);
        EXPECT_FALSE(Frames().CompareLine().isVisibleTo(&Frames()));
        if (!byMenu) break;
    }
}

TEST_F(FramesCompareTest, TheOtherMovieIsOnlyLookedAt)
{
    OpenNumbered();
    const std::string other = dir.Write("other.pxr", Changed());
    const auto modified = std::filesystem::last_write_time(other);
    CompareWith(other);
    ASSERT_TRUE(Compare().IsComparing());
    // No lock: another program may take it to change it while it is compared with.
    FileChannels elsewhere;
    EXPECT_TRUE(elsewhere.OpenForEditing(1, other).Ok());
    EXPECT_TRUE(elsewhere.Close(1).Ok());
    Trigger(&Command(3));
    EXPECT_EQ(testing::TempDir::Read(other), Changed());
    EXPECT_EQ(std::filesystem::last_write_time(other), modified);
    // Nothing was made for it: only the open movie's own files are in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_TRUE(entry.path().filename() == "movie.pxr" || entry.path().filename() == "other.pxr")
            << entry.path();
}

// The markers of the movie compared with play no part: a markers file of its
// that does not read is not reported, neither for another movie nor for the
// open one itself, whose file was reported once already when it opened.
TEST_F(FramesCompareTest, AMarkersFileThatDoesNotReadIsNotReportedAgainByAComparison)
{
    const std::string damaged = "5\ta\n\xFF\n";
    std::ofstream(dir.File("movie.pxr.markers"), std::ios::binary) << damaged;
    prompter.ExpectMessage(MarkerMessages::kMarkersTitle,
                           MarkerMessages::UnreadText("movie.pxr.markers", "it is not UTF-8 text"));
    OpenNumbered();
    ASSERT_TRUE(prompter.Done());
    const std::string other = dir.Write("other.pxr", Changed());
    std::ofstream(other + ".markers", std::ios::binary) << damaged;
    for (const std::string& compared : {other, m_path}) {
        SCOPED_TRACE(compared);
        CompareWith(compared);
        EXPECT_TRUE(Compare().IsComparing());
        EXPECT_TRUE(prompter.Done());
    }
    EXPECT_EQ(MarkedRows(), std::vector<std::int32_t>{}) << "the movie compared with itself";
    EXPECT_EQ(testing::TempDir::Read(other + ".markers"), testing::Bytes(damaged.begin(), damaged.end()));
}

TEST_F(FramesCompareTest, StopComparingClosingTheMovieAndClosingTheWindowEndIt)
{
    enum class End { Stop, CloseMovie, CloseWindow };
    for (const End end : {End::Stop, End::CloseMovie, End::CloseWindow}) {
        OpenNumbered();
        CompareWith(dir.Write("other.pxr", Changed()));
        ASSERT_TRUE(Compare().IsComparing());
        switch (end) {
            case End::Stop:
                Trigger(&Command(3));
                break;
            case End::CloseMovie:
                CloseMovie();
                break;
            case End::CloseWindow:
                Frames().close();
                break;
        }
        EXPECT_FALSE(Compare().IsComparing());
        EXPECT_FALSE(Frames().CompareLine().isVisibleTo(&Frames()));
        EXPECT_TRUE(Compare().Differing().Count() == 0);
        for (int i = 1; i < 4; ++i) EXPECT_FALSE(Command(i).isEnabled());
        if (end != End::Stop) {
            CloseMovie();
            continue;
        }
        EXPECT_TRUE(MarkedRows().empty());
        Grid().GoToFrame(1);
        QTest::keySequence(&Grid(), QKeySequence(Qt::Key_F4));
        EXPECT_EQ(Grid().FocusFrame(), 1) << "F4 after Stop Comparing";
        CloseMovie();
    }
}

TEST_F(FramesCompareTest, AFileThatIsNoMovieIsRefusedAndACancelDoesNothing)
{
    OpenNumbered();
    picker.WillCancel();
    Trigger(&Command(0));
    EXPECT_FALSE(Compare().IsComparing());
    prompter.ExpectMessage(MessageTitles::kInvalidFile, MovieMessages::kInvalidFileText);
    picker.WillPick(dir.Write("notes.pxr", Bytes{'n', 'o', 't', 'e', 's'}));
    Trigger(&Command(0));
    EXPECT_TRUE(prompter.Done());
    EXPECT_FALSE(Compare().IsComparing());
    EXPECT_FALSE(Frames().CompareLine().isVisible());
}

}  // namespace
}  // namespace plix
