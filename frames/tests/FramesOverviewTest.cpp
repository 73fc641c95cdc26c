// The overview strip beside the Frames grid through the real window: its
// counts against the movie on disk, after every kind of change, its undo and
// redo and a change by another program; a click, a drag and the wheel; its
// tooltip and what a screen reader hears; the contrast of its cues; View >
// Overview remembered.
#include "frames/tests/FramesWindowFixture.h"

#include "frames/FrameColumns.h"
#include "frames/FrameCompareCommands.h"
#include "frames/OverviewStrip.h"
#include "frames/TextContrast.h"
#include "history/MovieStateFolder.h"
#include "record/FormatSwitch.h"
#include "record/RecordEdit.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "tests/support/HistoryFolders.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>

namespace plix {
namespace {

using testing::Bytes;

// Long enough for stretches of several frames (4 each), so that a change
// touching a few must not make the strip read them all again.
constexpr std::int64_t kFrames = 200'000;

// Tests open a movie with OpenShown, change something, then usually call WaitForCount before they
// read the strip, because counting can still be under way when a change returns.
// ExpectCountsOfDisk takes only the division into stretches from the strip and recounts the held
// input from the file's bytes.
class FramesOverviewTest : public testing::FramesWindowTest {
protected:
    OverviewStrip& Strip() { return Frames().Overview(); }
    MovieSession& Session() { return window.Session(); }

    void SwitchFormat(bool to3Player)
    {
        // The accepting answer has to be registered before SwitchFormat runs, because the question
        // comes up inside that call.
        prompter.ExpectQuestion(MovieMessages::kWarningTitle, FormatWarningText(to3Player), true);
        ASSERT_EQ(Session().SwitchFormat(to3Player), MovieSession::FormatOutcome::Switched);
        WaitForCount();
    }

    // A blank movie but for input of player 1 in frames 10..20 and of player 2 in 150,000..150,003.
    static Bytes Movie(std::uint8_t flag = 0x27)
    {
        // A clear bit is a held button, so 0xFF is a blank byte and 0xFE or 0x7F holds exactly one
        // button. RecordByte takes frames from 1 and bytes from 0. Player 1 is thus counted in 11
        // frames, which stretches of 4 starting at frame 1 split into 3 (10..12), 4 (13..16) and 4
        // (17..20).
        Bytes movie = testing::MovieOfFrames(kFrames, flag);
        std::fill(movie.begin() + 64, movie.end(), std::uint8_t{0xFF});
        for (std::int64_t frame = 10; frame <= 20; ++frame) RecordByte(movie, frame, 0) = 0xFE;
        for (std::int64_t frame = 150'000; frame <= 150'003; ++frame) RecordByte(movie, frame, 1) = 0x7F;
        return movie;
    }

    void OpenShown(const Bytes& movie = Movie())
    {
        // A file of an earlier test may have had this one's inode: its history is not this movie's.
        m_path = dir.Write("movie.pxr", movie);
        // This has to stand between the write, which gives the file its identity, and the open,
        // which would pick up any history kept for it.
        testing::ForgetHistory(MovieStateFolder::DefaultBase(), m_path);
        OpenMovieAt(m_path);
        ShowFrames();
        WaitForCount();
    }

    void WaitForCount()
    {
        // qWaitFor keeps processing events while it polls, so the count can go on; it gives up
        // after 10 seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Strip().IsCounting(); }, 10000))
            << "the count never ended";
        Settle();
    }

    // Every stretch the strip holds is known and as the file on disk has it.
    void ExpectCountsOfDisk()
    {
        const Bytes disk = OnDisk();
        // Bit 0x20 of byte 22 marks the 3-player format: 0x27 has it, 0x07 does not.
        const bool threePlayer = (disk.at(22) & 0x20) != 0;
        const OverviewCounts& counts = Strip().Counts();
        // Records of 3 bytes start at offset 64. For 200,000 frames, 600,064 - 63 = 600,001, and
        // the division drops the remainder to give 200,000.
        const std::int32_t frames = static_cast<std::int32_t>((disk.size() - 63) / 3);
        ASSERT_EQ(counts.Layout(), StretchLayout(frames));
        ASSERT_EQ(counts.Is3Player(), threePlayer);
        std::vector<StretchCounts> reference(static_cast<std::size_t>(counts.Layout().Stretches()));
        for (std::int32_t frame = 1; frame <= frames; ++frame) {
            std::array<bool, 3> held{};
            // A player holding several buttons still counts once for the frame, so the flags are
            // gathered over all columns before anything is added. In the 2-player format byte 3
            // has columns of both players, so the player has to come from the column and not from
            // the byte's position.
            for (const FrameColumn& column : ButtonColumns(threePlayer))
                if (!(disk.at(static_cast<std::size_t>(64 + 3 * (frame - 1) + column.Bit.Byte)) &
                      column.Bit.Mask()))
                    held[static_cast<std::size_t>(column.Player - 1)] = true;
            for (std::size_t p = 0; p < 3; ++p)
                reference[static_cast<std::size_t>(counts.Layout().StretchOf(frame))].players[p] += held[p];
        }
        for (std::int32_t s = 0; s < counts.Layout().Stretches(); ++s) {
            // Asked before the counts are compared, so that a stretch not yet read fails as
            // unknown and not as a wrong number.
            ASSERT_TRUE(counts.Known(s)) << "stretch " << s;
            ASSERT_EQ(counts.At(s), reference[static_cast<std::size_t>(s)]) << "stretch " << s;
        }
    }
};

TEST_F(FramesOverviewTest, TheWholeMovieIsCountedOnceInTheBackground)
{
    OpenShown();
    ExpectCountsOfDisk();
    // Equality and not a bound: 600,000 bytes means that each 3-byte record was read once and the
    // 64 bytes before them were not counted as read.
    EXPECT_EQ(Strip().BytesRead(), 3 * kFrames);
    EXPECT_LE(Strip().width(), 24);
    EXPECT_EQ(Strip().focusPolicy(), Qt::NoFocus);
    // Beside the grid, the movie's whole length top to bottom.
    EXPECT_GE(Strip().geometry().left(), Grid().geometry().right());
    EXPECT_EQ(Strip().RowData(0).firstFrame, 1);
    EXPECT_EQ(Strip().RowData(Strip().height() - 1).lastFrame, kFrames);
}

TEST_F(FramesOverviewTest, EachKindOfChangeItsUndoAndRedoLeaveTheCountsOfTheFile)
{
    struct Case {
        const char* change;
        std::function<MovieSession::Outcome(MovieSession&)> make;
        // Most record bytes a change, its undo or its redo may read again; 0: no bound but the movie.
        std::int64_t mostRead;
    };
    // The cases build on each other, since each ends with its change redone: the deletion at frame
    // 12 already works on 200,008 frames. A mostRead of -1 demands that nothing is read. The 21
    // frames of the second edit touch at most 6 stretches of 4, so a bound of 7 stretches, 84
    // bytes, leaves one to spare. The insertion at 199,000 leaves about 1,010 frames from there to
    // the end, within the 1,100 allowed.
    const std::vector<Case> cases = {
        // Frames 15..16 in place: the stretch they are in (4 frames) and no other.
        {"in_place_edit",
         [](MovieSession& s) {
             return s.Edit(RecordEdit{15, 16, 1, {0xFF, 0xFF, 0xFF}, {0, 0, 0}}, "clear");
         },
         12},
        {"edit_across_stretches",
         [](MovieSession& s) {
             return s.Edit(RecordEdit{149'990, 150'010, 1, {0x00, 0xFF, 0xFF}, {0xFF, 0, 0}}, "x");
         },
         3 * 4 * 7},
        {"insert_near_the_end", [](MovieSession& s) { return s.InsertFrames(199'000, 8); }, 3 * 1'100},
        {"delete_at_the_start", [](MovieSession& s) { return s.DeleteFrames(12, 5); }, 0},
        // Enough frames that the stretches become longer: everything is counted again.
        {"insert_that_widens_the_stretches", [](MovieSession& s) { return s.InsertFrames(100, 70'000); }, 0},
        {"marker_only", [](MovieSession& s) { return s.SetMarker(30, "note"); }, -1},
    };
    OpenShown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        for (const char* step : {"made", "undone", "redone"}) {
            SCOPED_TRACE(step);
            // BytesRead is a running total, so each step is measured as a difference from here.
            const std::int64_t before = Strip().BytesRead();
            const std::string s = step;
            const MovieSession::Outcome outcome = s == "made"     ? c.make(Session())
                                                  : s == "undone" ? Session().Undo()
                                                                  : Session().Redo();
            ASSERT_EQ(outcome, MovieSession::Outcome::Done);
            WaitForCount();
            ExpectCountsOfDisk();
            const std::int64_t read = Strip().BytesRead() - before;
            if (c.mostRead < 0) {
                EXPECT_EQ(read, 0);
            } else if (c.mostRead > 0) {
                EXPECT_LE(read, c.mostRead);
            }
            // Holds for every case, also those with mostRead 0: a step may cost one pass over the
            // movie but not two.
            EXPECT_LE(read, static_cast<std::int64_t>(OnDisk().size()));
        }
    }
}

TEST_F(FramesOverviewTest, AShiftNeverShowsHalfMadeCounts)
{
    OpenShown();
    ASSERT_EQ(Session().DeleteFrames(1, 100), MovieSession::Outcome::Done);
    // The old counts or the new ones, each whole, never a mix while the count runs.
    const OverviewCounts& shown = Strip().Counts();
    // Read straight after the deletion, with no wait between, because a wait would let the count
    // finish and hide a partly filled state. A known prefix as long as the layout means that no
    // stretch is missing.
    EXPECT_EQ(shown.KnownPrefix(), shown.Layout().Stretches());
    WaitForCount();
    ExpectCountsOfDisk();
}

TEST_F(FramesOverviewTest, AFormatSwitchCountsTheOtherPlayers)
{
    OpenShown();
    SwitchFormat(false);
    ExpectCountsOfDisk();
    EXPECT_FALSE(Strip().Counts().Is3Player());
}

TEST_F(FramesOverviewTest, FramesChangedByAnotherProgramAreCountedWhenTheWindowIsActiveAgain)
{
    OpenShown();
    {
        // The inner block closes the stream, and so flushes it, before the write time is set
        // below; a later flush would overwrite that time. The offset is the first byte of frame
        // 100,000, as records count from frame 1.
        std::fstream file(m_path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(64 + 3 * 99'999);
        file.put(static_cast<char>(0x00));
    }
    // The file keeps its size, so its time is moved clearly forward, beyond what a coarse file
    // system clock could round away.
    std::filesystem::last_write_time(m_path,
                                     std::filesystem::last_write_time(m_path) + std::chrono::seconds(2));
    // Going to the main window first makes the return to Frames a real activation.
    QApplication::setActiveWindow(&window);
    QApplication::setActiveWindow(&Frames());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frames()));
    WaitForCount();
    ExpectCountsOfDisk();
    // The byte 0x00 holds all eight buttons of player 1, yet the stretch counts 1, because frames
    // are counted and not buttons.
    EXPECT_EQ(Strip().Counts().At(Strip().Counts().Layout().StretchOf(100'000)).players[0], 1u);
}

TEST_F(FramesOverviewTest, AClickOrDragScrollsTheGridThereAndLeavesTheHighlight)
{
    OpenShown();
    ClickCell(5, 1);
    const std::int32_t rangeFirst = Grid().RangeFirst();
    const std::int32_t rangeLast = Grid().RangeLast();
    // Three quarters down stands for about frame 150,000, far from the clicked cell in frame 5, so
    // the grid has to scroll.
    const int y = Strip().height() * 3 / 4;
    QTest::mouseClick(&Strip(), Qt::LeftButton, {}, QPoint(5, y));
    const std::int32_t frame = Strip().FrameAt(y);
    EXPECT_GT(frame, 100'000);
    EXPECT_EQ(Grid().FocusFrame(), frame);
    // That row in the middle.
    const std::int64_t middle = Grid().FirstVisibleFrame() + (Grid().VisibleRows() - 1) / 2;
    // With 21 visible rows from frame 100 the middle is 100 + 20 / 2 = 110. An even number of rows
    // has no exact middle, hence the tolerance of one.
    EXPECT_LE(std::abs(middle - frame), 1);
    EXPECT_EQ(Grid().RangeFirst(), rangeFirst);
    EXPECT_EQ(Grid().RangeLast(), rangeLast);
    EXPECT_NE(QApplication::focusWidget(), &Strip());

    // A drag follows the pointer.
    QTest::mousePress(&Strip(), Qt::LeftButton, {}, QPoint(5, 2));
    const QPoint end(5, Strip().height() / 2);
    // Built by hand so that the left button is reported as held: a move has no button of its own,
    // and the pressed one belongs in the set of buttons.
    QMouseEvent move(QEvent::MouseMove, end, Strip().mapToGlobal(end), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&Strip(), &move);
    QTest::mouseRelease(&Strip(), Qt::LeftButton, {}, end);
    EXPECT_EQ(Grid().FocusFrame(), Strip().FrameAt(end.y()));
    EXPECT_EQ(Grid().RangeFirst(), rangeFirst);

    // The wheel scrolls the grid.
    const int value = Grid().verticalScrollBar()->value();
    // An angle of -120 is one notch towards the user, which scrolls down and so raises the scroll
    // bar's value.
    QWheelEvent wheel(QPointF(5, 5), Strip().mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Strip(), &wheel);
    EXPECT_GT(Grid().verticalScrollBar()->value(), value);
}

TEST_F(FramesOverviewTest, TheTooltipAndAScreenReaderNameTheRowsFramesAndWhatTheyHold)
{
    OpenShown();
    ASSERT_EQ(Session().SetMarker(15, "boss door"), MovieSession::Outcome::Done);
    WaitForCount();
    const OverviewRow first = Strip().RowData(0);
    const int players = 3;
    const std::string expected = OverviewRowText(first, players, &Session().Markers());
    // The expected text comes from the same function the strip's text is compared with, so these
    // two checks make sure it really names the player and the marker.
    EXPECT_NE(expected.find("player 1 in "), std::string::npos) << expected;
    EXPECT_NE(expected.find("; marker at 15: boss door"), std::string::npos) << expected;
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 0), Strip().mapToGlobal(QPoint(5, 0)));
    QApplication::sendEvent(&Strip(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), expected);

    QTest::mouseMove(&Strip(), QPoint(5, 0));
    // A move with no button held is a hover; the description is read after it and has to be that
    // of row 0.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 0), Strip().mapToGlobal(QPointF(5, 0)), Qt::NoButton,
                     Qt::NoButton, {});
    QApplication::sendEvent(&Strip(), &move);
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(&Strip());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->text(QAccessible::Name).toStdString(), "Overview");
    EXPECT_EQ(strip->text(QAccessible::Description).toStdString(), expected);
}

TEST_F(FramesOverviewTest, EveryCueStandsOutInTheDefaultAndADarkPalette)
{
    OpenShown();
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x2B2B2B));
    dark.setColor(QPalette::Text, QColor(0xE6E6E6));
    dark.setColor(QPalette::Highlight, QColor(0x2A82DA));
    for (const bool darkPalette : {false, true}) {
        SCOPED_TRACE(darkPalette ? "dark" : "default");
        // Set on the window and not on the strip, so the strip has to take its colours from the
        // palette it inherits.
        if (darkPalette) Frames().setPalette(dark);
        for (const std::uint8_t flag : {std::uint8_t{0x27}, std::uint8_t{0x07}}) {
            if (flag == 0x07) {
                // The lanes are checked in both formats; the switch back after the inner loop lets
                // the next palette start from 3 players again.
                SwitchFormat(false);
            }
            const OverviewColors colors = Strip().Colors();
            std::vector<std::uint32_t> cues(colors.lanes.begin(), colors.lanes.end());
            cues.insert(cues.end(),
                        {colors.marker, colors.differs, colors.view, colors.range, colors.progress});
            for (const std::uint32_t cue : cues)
                EXPECT_GE(ContrastRatio(cue, colors.background), 3.0) << std::hex << cue;
            EXPECT_NE(colors.view, colors.range);
        }
        SwitchFormat(true);
    }
}

TEST_F(FramesOverviewTest, ComparedDifferencesAreMarkedBesideTheLanes)
{
    Bytes other = Movie();
    // The only difference from the opened movie: byte 3 of frame 190,000 goes from 0xFF to 0x00.
    RecordByte(other, 190'000, 2) = 0x00;
    const std::string otherPath = settingsDir.Write("other.pxr", other);
    OpenShown();
    picker.WillPick(otherPath);
    Trigger(Frames().Compare().Actions().at(0));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Frames().Compare().IsCounting(); }, 10000));
    Settle();
    QImage painted(Strip().size(), QImage::Format_RGB32);
    Strip().render(&painted);
    const OverviewColors colors = Strip().Colors();
    // The strip's own mapping from frame to row is used, so the check holds at whatever height the
    // window gives it.
    const int row = RowOfFrame(Strip().Counts().Layout(), 190'000, Strip().height());
    const int x = OverviewStrip::kWidth - 3;
    // The mask drops the alpha byte, which the colours being compared do not carry. A quarter of
    // the way down, near frame 50,000, the movies agree, so the same column must not show the cue
    // there.
    EXPECT_EQ(painted.pixel(x, row) & 0xFFFFFF, colors.differs);
    EXPECT_NE(painted.pixel(x, Strip().height() / 4) & 0xFFFFFF, colors.differs);
}

class FramesOverviewSettingsTest : public FramesOverviewTest {};

TEST_F(FramesOverviewSettingsTest, ViewOverviewFollowsMarkersAndIsRemembered)
{
    OpenShown(testing::MovieOfFrames(10));
    const std::string path = m_path;
    const QList<QAction*> menus = Frames().findChild<QMenuBar*>(QStringLiteral("mnuFrames"))->actions();
    ASSERT_GE(menus.size(), 2);
    EXPECT_EQ(menus.at(menus.size() - 2)->text(), QStringLiteral("&Markers"));
    EXPECT_EQ(menus.back()->text(), QStringLiteral("&View"));
    QAction& overview = Frames().OverviewAction();
    EXPECT_TRUE(overview.isCheckable());
    EXPECT_TRUE(overview.isChecked());
    EXPECT_TRUE(Frames().Overview().isVisible());
    overview.trigger();
    EXPECT_FALSE(Frames().Overview().isVisible());

    // Another run keeps it hidden.
    CloseMovie();
    window.close();
    // A second window in the same process stands for the next run; it can know of the hidden strip
    // only from what the first one stored.
    testing::WindowDriver<> next;
    next.OpenMovieAt(path);
    next.Trigger(next.Controls().mnuFrames);
    frmFrames* frames = next.window.View().Frames();
    ASSERT_NE(frames, nullptr);
    EXPECT_FALSE(frames->OverviewAction().isChecked());
    // isHidden is true only for a widget that was itself hidden, while isVisible would also be
    // false just because its window was not shown.
    EXPECT_TRUE(frames->Overview().isHidden());
    frames->OverviewAction().trigger();
    EXPECT_TRUE(frames->Overview().isVisible());
}

}  // namespace
}  // namespace plix
