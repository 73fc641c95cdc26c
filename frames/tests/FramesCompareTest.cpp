// Compare with Movie through the real Frames window: the rows marked as the
// alignment finds them, the lines where frames are missing, the count under
// the grid, Next and Previous Difference from place to place, Take From
// Other Movie, counting again after a change, and the other movie only
// looked at.
#include "frames/tests/FramesCompareFixture.h"

#include "common/MessageTitles.h"
#include "fileio/FileChannels.h"
#include "frames/FrameCompareCommands.h"
#include "frames/HistoryStateChoice.h"
#include "frames/frmBookmarks.h"
#include "frames/frmHistoryState.h"
#include "markers/MarkerMessages.h"
#include "record/ButtonLayout.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "tests/support/SameBytes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>

namespace plix {
namespace {

using testing::Bytes;
using testing::FramesCompareTest;
using testing::kFrames;
using testing::MovieOfNumberedFrames;
using testing::Way;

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
        {"mnuTakeFromOther", "Take F&rom Other Movie", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
        {"mnuCompareWithState", "Compare with &History State...", QKeySequence()},
        {"mnuCompareWithBookmark", "Compare with Boo&kmark...", QKeySequence()},
    };
    // The markers' own commands come first; the comparison's end the menu.
    const QList<QAction*> all = menus[2]->menu()->actions();
    ASSERT_GE(all.size(), 8);
    EXPECT_TRUE(all[all.size() - 8]->isSeparator());
    const QList<QAction*> items = all.mid(all.size() - 7);
    ASSERT_EQ(Compare().Actions().size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(items[i], &Command(i));
        EXPECT_EQ(items[i]->objectName().toStdString(), expected[i].name);
        EXPECT_EQ(items[i]->text().toStdString(), expected[i].text);
        EXPECT_EQ(items[i]->shortcut(), expected[i].key) << expected[i].text;
        // Only the two that start a comparison until there is one (no bookmark yet for the third).
        EXPECT_EQ(items[i]->isEnabled(), i == 0 || i == 5) << expected[i].text;
    }
    EXPECT_FALSE(Frames().CompareLine().isVisible());
    CompareWith(dir.Write("other.pxr", Changed()));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(items[i]->isEnabled()) << expected[i].text;
    EXPECT_EQ(picker.Requests().back().caption, "Compare with PXR file");
}

TEST_F(FramesCompareTest, RowsThatDifferAreMarkedCountedAndSaidToAScreenReader)
{
    OpenNumbered();
    CompareWith(dir.Write("other.pxr", Changed()));
    ASSERT_TRUE(Compare().IsComparing());
    // The three frames only the other movie has are missing at the end.
    EXPECT_EQ(CountLine(), "3 places differ from other.pxr: 3 frames deleted, 3 changed");
    EXPECT_TRUE(Frames().CompareLine().isVisible());
    EXPECT_EQ(MarkedRows(), (std::vector<std::int32_t>{5, 6, 50}));

    // The bar beside the frame number, in the number's colour, on the marked rows alone.
    Settle();
    const QImage image = Grid().viewport()->grab().toImage();
    for (const std::int64_t frame : {4, 5, 6, 7}) {
        const QPoint at = Grid().DiffersMarkRect(frame).center();
        const QRgb expected =
            Differs(frame) ? Grid().PaintOf(frame, 0).text : Grid().PaintOf(frame, 0).background;
        EXPECT_EQ(image.pixel(at) & 0xFFFFFF, expected & 0xFFFFFF) << "frame " << frame;
    }

    Grid().GoToFrame(5);
    EXPECT_EQ(FocusedCellText(), Grid().CellText(5, Grid().FocusColumn()));
    EXPECT_TRUE(FocusedCellText().ends_with(", changed")) << FocusedCellText();
    EXPECT_EQ(Grid().CellText(5, 0), "Frame 5, changed");
    Grid().GoToFrame(7);
    EXPECT_FALSE(FocusedCellText().ends_with(", changed")) << FocusedCellText();
    EXPECT_EQ(Grid().CellText(7, 0), "Frame 7");
    EXPECT_EQ(Grid().CellText(100, 0), "Frame 100, 3 frames deleted after it");
}

TEST_F(FramesCompareTest, NextAndPreviousDifferenceGoFromPlaceToPlaceAndSayWhenTheyWrap)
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
            std::int32_t first;
            std::int32_t last;
            std::string line;
        };
        const std::string passedEnd = " Passed the end of the movie and went on from frame 1.";
        const std::string passedStart = " Passed the start of the movie and went on from its last frame.";
        // The frames only the other movie has, past the open movie's end, highlight its last frame.
        const std::string missing = "3 frames of other.pxr are missing after frame 100.";
        const Step steps[] = {
            {true, 5, 6, "Frames 5 to 6 differ from other.pxr."},
            {true, 50, 50, "Frame 50 differs from other.pxr."},
            {true, 100, 100, missing},
            {true, 5, 6, "Frames 5 to 6 differ from other.pxr." + passedEnd},
            {false, 100, 100, missing + passedStart},
            {false, 50, 50, "Frame 50 differs from other.pxr."},
        };
        for (const Step& step : steps) {
            Give(step.forward ? next : previous, way, step.forward ? nextKey : previousKey);
            EXPECT_EQ(Grid().FocusFrame(), step.first) << step.line;
            EXPECT_EQ(Grid().RangeFirst(), step.first) << step.line;
            EXPECT_EQ(Grid().RangeLast(), step.last) << step.line;
            EXPECT_EQ(Written(), step.line);
            EXPECT_EQ(Controls().txtStart->text().toStdString(), std::to_string(step.first));
        }
        // From a frame between places.
        Grid().GoToFrame(20);
        Give(previous, way, previousKey);
        EXPECT_EQ(Grid().FocusFrame(), 5);
        CloseMovie();
    }
}

// Each row's mark, its words and its shape: the bar's left edge and middle
// tell a solid bar (changed), an outlined one (inserted) and the thin line
// joining the hunks of one place apart; the line above frame 20 says that
// old.pxr's frames 20 to 22 are missing there.
TEST_F(FramesCompareTest, RowsAreMarkedInsertedOrChangedAndMissingFramesDrawALine)
{
    Open(MovieOf(Edited()));
    ShowFrames();
    CompareWith(dir.Write("old.pxr", MovieOf(Numbered(1, 100))));
    EXPECT_EQ(CountLine(), "5 places differ from old.pxr: 3 frames inserted, 3 deleted, 6 changed");
    const struct {
        std::int64_t frame;
        RowMark mark;
        const char* words;
    } rows[] = {
        {19, RowMark::Same, "Frame 19"},
        {20, RowMark::Same, "Frame 20, 3 frames deleted before it"},
        {38, RowMark::Inserted, "Frame 38, inserted"},
        {40, RowMark::Inserted, "Frame 40, inserted"},
        {41, RowMark::Same, "Frame 41"},
        {60, RowMark::Changed, "Frame 60, changed"},
        {61, RowMark::WithinPlace, "Frame 61"},
        {62, RowMark::WithinPlace, "Frame 62"},
        {63, RowMark::Changed, "Frame 63, changed"},
        {64, RowMark::Same, "Frame 64"},
        {82, RowMark::Same, "Frame 82"},
        {89, RowMark::Same, "Frame 89"},
        {91, RowMark::WithinPlace, "Frame 91"},
        {97, RowMark::WithinPlace, "Frame 97"},
        {98, RowMark::Changed, "Frame 98, changed"},
        {99, RowMark::Same, "Frame 99"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.words);
        EXPECT_EQ(Grid().CompareMarkOf(row.frame), row.mark);
        EXPECT_EQ(Grid().CellText(row.frame, 0), row.words);
        Grid().GoToFrame(static_cast<std::int32_t>(row.frame));
        Settle();
        const QImage image = Grid().viewport()->grab().toImage();
        const QRect bar = Grid().DiffersMarkRect(row.frame);
        const QRgb text = Grid().PaintOf(row.frame, 0).text & 0xFFFFFF;
        const QRgb background = Grid().PaintOf(row.frame, 0).background & 0xFFFFFF;
        const bool edge = row.mark == RowMark::Changed || row.mark == RowMark::Inserted;
        const bool middle = row.mark == RowMark::Changed || row.mark == RowMark::WithinPlace;
        EXPECT_EQ(image.pixel(bar.left(), bar.center().y()) & 0xFFFFFF, edge ? text : background);
        EXPECT_EQ(image.pixel(bar.center()) & 0xFFFFFF, middle ? text : background);
        const bool line = row.frame == 20;
        EXPECT_EQ(image.pixel(Grid().MissingLineRect(row.frame).center()) & 0xFFFFFF,
                  line ? text : background);
    }

    // The line's tooltip says it in the same words; the row under it has none.
    Grid().GoToFrame(20);
    const struct {
        QPoint at;
        std::string tip;
    } tips[] = {{Grid().CellRect(21, 0).center(), ""},
                {Grid().MissingLineRect(20).center(), "3 frames deleted here"}};
    for (const auto& tip : tips) {
        QHelpEvent help(QEvent::ToolTip, tip.at, Grid().viewport()->mapToGlobal(tip.at));
        QApplication::sendEvent(Grid().viewport(), &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text().toStdString() : "", tip.tip);
    }
    QToolTip::hideText();
    // A screen reader hears it on every cell of the row.
    Grid().GoToFrame(38);
    EXPECT_TRUE(FocusedCellText().ends_with(", inserted")) << FocusedCellText();
    Grid().GoToFrame(20);
    EXPECT_TRUE(FocusedCellText().ends_with(", 3 frames deleted before it")) << FocusedCellText();
}

// Hunks fewer than 8 equal frames apart are one place: F4 highlights it
// whole, and Shift+F4 from inside it goes to its start.
TEST_F(FramesCompareTest, NextDifferenceHighlightsEachPlaceWholeAndADeletionTheFrameAfterIt)
{
    Open(MovieOf(Edited()));
    ShowFrames();
    CompareWith(dir.Write("old.pxr", MovieOf(Numbered(1, 100))));
    const std::string passedEnd = " Passed the end of the movie and went on from frame 1.";
    const std::string passedStart = " Passed the start of the movie and went on from its last frame.";
    const PlaceStep steps[] = {
        {1, true, 20, 20, "3 frames of old.pxr are missing before frame 20."},
        {20, true, 38, 40, "Frames 38 to 40 differ from old.pxr."},
        {38, true, 60, 63, "Frames 60 to 63 differ from old.pxr."},
        {61, true, 80, 81, "Frames 80 to 81 differ from old.pxr."},
        {80, true, 90, 98, "Frames 90 to 98 differ from old.pxr."},
        {90, true, 20, 20, "3 frames of old.pxr are missing before frame 20." + passedEnd},
        {20, false, 90, 98, "Frames 90 to 98 differ from old.pxr." + passedStart},
        {62, false, 60, 63, "Frames 60 to 63 differ from old.pxr."},
        {60, false, 38, 40, "Frames 38 to 40 differ from old.pxr."},
    };
    ExpectPlaces(steps);
}

// Against 10 frames, frame 2 of them other: too long a stretch to align, so
// compared frame with frame, where frames 3 to 10 are equal; frame 2 and
// frames 11 to the last are two places, and the open movie's frame count
// plus one does not fit in 32 bits.
TEST_F(FramesCompareTest, NextAndPreviousDifferenceReachTheLastFrameOfTheLongestMovie)
{
    constexpr std::int32_t kLast = 2147483647;
    OpenMovieAt(WriteSparseMovie("long.pxr", kLast));
    ShowFrames();
    picker.WillPick(WriteSparseMovie("short.pxr", 10, {{2, {0x01, 0x00, 0x00}}}));
    Trigger(&Command(0));
    WaitForCount(120000);
    EXPECT_EQ(CountLine(),
              "2 places differ from short.pxr: 2147483637 frames inserted, 1 changed; where they "
              "differ too much to align, frame is compared with frame");
    const std::string second = "Frame 2 differs from short.pxr.";
    const std::string toTheEnd = "Frames 11 to 2147483647 differ from short.pxr.";
    const PlaceStep steps[] = {
        {1, false, 11, kLast, toTheEnd + " Passed the start of the movie and went on from its last frame."},
        {kLast, true, 2, 2, second + " Passed the end of the movie and went on from frame 1."},
        {1, true, 2, 2, second},
        {2, true, 11, kLast, toTheEnd},
        {kLast, false, 11, kLast, toTheEnd},
        {11, false, 2, 2, second},
    };
    ExpectPlaces(steps);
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
    // Player 2's byte, which no frame of the other movie holds: frame 10 can only be changed.
    ClickCell(10, Column(2, 1));
    WaitForCount();
    // Frame 10 is fewer than 8 equal frames after 6: one place with 5 and 6.
    EXPECT_EQ(CountLine(), "3 places differ from other.pxr: 3 frames deleted, 4 changed");
    EXPECT_EQ(MarkedRows(), (std::vector<std::int32_t>{5, 6, 10, 50}));
    Undo();
    WaitForCount();
    EXPECT_EQ(CountLine(), "3 places differ from other.pxr: 3 frames deleted, 3 changed");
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
        EXPECT_EQ(CountLine(), "3 places differ from other.pxr: 3 frames deleted, 3 changed");
        EXPECT_EQ(MarkedRows(), (std::vector<std::int32_t>{5, 6, 50}));
        QTest::keyClick(&Grid(), Qt::Key_F4);
        EXPECT_EQ(Grid().FocusFrame(), 50);
    }
    EXPECT_EQ(Grid().CellText(5, 0), "Frame 5, marker, changed");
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
        {5, "Frame 5, marker: boss fight, changed", ", marker: boss fight, changed"},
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
    EXPECT_EQ(Grid().CellText(6, 1), "Frame 6, player 1, Up held, changed");
}

TEST_F(FramesCompareTest, TheOtherMovieChangedIsCountedAgainWhenTheWindowIsActiveAgain)
{
    OpenNumbered();
    const std::string other = dir.Write("other.pxr", Changed());
    CompareWith(other);
    EXPECT_EQ(CountLine(), "3 places differ from other.pxr: 3 frames deleted, 3 changed");
    // Another program makes it the same as the open movie but for frame 70, and one frame longer.
    Bytes now = MovieOfNumberedFrames(kFrames + 1);
    RecordByte(now, 70, 2) ^= 0x80;
    dir.Write("other.pxr", now);
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(CountLine(), "3 places differ from other.pxr: 3 frames deleted, 3 changed")
        << "only the Frames window's activation looks";
    QApplication::setActiveWindow(&Frames());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Frames()));
    WaitForCount();
    EXPECT_EQ(CountLine(), "2 places differ from other.pxr: 1 frame deleted, 1 changed");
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
    EXPECT_EQ(CountLine(), "1 place differs from other.pxr: 1 frame changed");
    EXPECT_EQ(Compare().Hunks().Size(), 1u);
    EXPECT_EQ(Compare().Hunks().MarkOf(1), RowMark::Same);
    EXPECT_EQ(Compare().Hunks().MarkOf(kLong), RowMark::Changed);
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
        EXPECT_TRUE(Compare().Hunks().Empty());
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
        EXPECT_TRUE(Compare().Hunks().Empty());
        for (int i = 1; i < 5; ++i) EXPECT_FALSE(Command(i).isEnabled());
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

// Compare with History State...: the step typed into its box (the movie's
// own by default) is written to a folder in $TMPDIR and compared with as a
// movie, named by its step; a step the history lacks is refused with the box
// kept open, and the folder goes when the comparison ends.
TEST_F(FramesCompareTest, ComparingWithAHistoryStateNamesItsStepAndLeavesNothingBehind)
{
    OpenNumbered();
    ASSERT_EQ(window.Session().DeleteFrames(20, 3), MovieSession::Outcome::Done);
    ASSERT_EQ(window.Session().InsertFrames(5, 2), MovieSession::Outcome::Done);
    const QByteArray temporary = qgetenv("TMPDIR");
    std::filesystem::create_directories(dir.File("tmp"));
    qputenv("TMPDIR", QByteArray::fromStdString(dir.File("tmp")));
    const Bytes now = OnDisk();

    frmHistoryState& box = Compare().StateBox();
    const auto typeStep = [&](const char* step) {
        box.StepField().setText(QString::fromLatin1(step));
        QTest::keyClick(&box.StepField(), Qt::Key_Return);
        WaitForCount();
    };
    Trigger(&Command(5));
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(box.StepField().text().toStdString(), "2");
    prompter.ExpectMessage(FramesMessages::kHistoryStateTitle, "The history has no step 7.");
    typeStep("7");
    EXPECT_TRUE(prompter.Done());
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(Compare().IsComparing());
    typeStep("1");
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(CountLine(), "1 place differs from step 1: 2 frames inserted");
    EXPECT_EQ(MarkedRows(), (std::vector<std::int32_t>{5, 6}));
    EXPECT_FALSE(std::filesystem::is_empty(dir.File("tmp")));

    Trigger(&Command(5));
    typeStep("0");
    EXPECT_EQ(CountLine(), "2 places differ from step 0: 2 frames inserted, 3 deleted");
    Trigger(&Command(3));
    EXPECT_FALSE(Compare().IsComparing());
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));
    EXPECT_TRUE(testing::SameBytes(OnDisk(), now));
    EXPECT_EQ(window.Session().CurrentStep(), 2u);
    qputenv("TMPDIR", temporary);
}

// Compare with Bookmark...: there only while the movie has a bookmark; the
// one chosen in its list is compared with as Compare with History State
// compares with its step, named by the bookmark, and Cancel compares nothing.
TEST_F(FramesCompareTest, ComparingWithABookmarkNamesItAndCancelComparesNothing)
{
    OpenNumbered();
    QAction& compare = Command(6);
    EXPECT_FALSE(compare.isEnabled());
    ASSERT_EQ(window.Session().DeleteFrames(20, 3), MovieSession::Outcome::Done);
    ASSERT_TRUE(window.Session().AddBookmark("before the boss"));
    EXPECT_TRUE(compare.isEnabled());
    ASSERT_EQ(window.Session().InsertFrames(5, 2), MovieSession::Outcome::Done);
    ASSERT_TRUE(window.Session().AddBookmark("now"));
    const QByteArray temporary = qgetenv("TMPDIR");
    std::filesystem::create_directories(dir.File("tmp"));
    qputenv("TMPDIR", QByteArray::fromStdString(dir.File("tmp")));
    const Bytes now = OnDisk();

    frmBookmarks& box = Compare().BookmarkBox();
    QTreeWidget& list = box.List();
    const auto choose = [&](int row) {
        Trigger(&compare);
        ASSERT_TRUE(box.isVisible());
        list.setCurrentItem(list.topLevelItem(row));
        QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        EXPECT_FALSE(box.isVisible());
        WaitForCount();
    };

    Trigger(&compare);
    ASSERT_TRUE(box.isVisible());
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(frmBookmarks::kNameColumn).toStdString(), "before the boss");
    EXPECT_EQ(list.topLevelItem(0)->text(frmBookmarks::kStepColumn).toStdString(), "1");
    EXPECT_EQ(list.topLevelItem(1)->text(frmBookmarks::kStepColumn).toStdString(), "2");
    EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("cmdRename")), nullptr);
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(Compare().IsComparing());
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));

    choose(0);
    ASSERT_TRUE(Compare().IsComparing());
    EXPECT_EQ(CountLine(), "1 place differs from bookmark \"before the boss\": 2 frames inserted");
    EXPECT_EQ(MarkedRows(), (std::vector<std::int32_t>{5, 6}));
    choose(1);
    EXPECT_EQ(CountLine(), "No frame differs from bookmark \"now\".");
    EXPECT_TRUE(MarkedRows().empty());
    Trigger(&Command(3));
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));
    EXPECT_TRUE(testing::SameBytes(OnDisk(), now));
    EXPECT_EQ(window.Session().CurrentStep(), 2u);

    for (const char* name : {"before the boss", "now"}) ASSERT_TRUE(window.Session().RemoveBookmark(name));
    EXPECT_FALSE(compare.isEnabled());
    Trigger(&compare);
    EXPECT_FALSE(box.isVisible());
    qputenv("TMPDIR", temporary);
}

}  // namespace
}  // namespace plix
