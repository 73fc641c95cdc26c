/*
 * Runs copy, cut, clear and the three kinds of paste through the Frames window and checks the
 * movie file, the clipboard, the selection fields, the undo text and the line under the grid. A
 * table of cases is crossed with the ways of giving a command and goes through one parameterised
 * test, which also undoes and redoes each change. The expected movies are built by small helpers
 * on plain byte vectors, apart from the window's own code. The clipboard belongs to the
 * application and not to a movie, so a test that depends on its contents fills it first.
 */
#include "clip/ClipMessages.h"
#include "frames/tests/FramesWindowFixture.h"

#include "frames/ClipboardFrames.h"
#include "frames/FrameClipCommands.h"
#include "session/MovieMessages.h"
#include "tests/support/ReferenceShifts.h"
#include "tests/support/SameBytes.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <tuple>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfFrames;

constexpr std::int64_t kFrames = 20;
// The two format flags differ only in bit 0x20. They go to the movie builders to choose between
// three players with eight buttons and two players with twelve.
constexpr std::uint8_t kThreePlayerFlag = 0x27;
constexpr std::uint8_t kTwoPlayerFlag = 0x07;

// Gives the file offset of a frame's first byte, with frames counted from 1: frame 1 is at 64,
// frame 3 at 70 and frame 20 at 121. Nothing is range-checked, so callers must stay within the
// movie. OffsetOf(last + 1) serves as the end of a copied range.
std::size_t OffsetOf(std::int64_t frame)
{
    return static_cast<std::size_t>(64 + 3 * (frame - 1));
}

// A movie whose frames 3 and 4 hold known buttons: frame 3 player 1's Up and
// player 2's A, frame 4 player 1's Start and every button of player 3.
Bytes KnownMovie(std::uint8_t flag = kThreePlayerFlag)
{
    Bytes movie = MovieOfFrames(kFrames, flag);
    // A clear bit is a held button, and the bits from lowest to highest are U D L R A B C S. So
    // 0xFE is Up, 0xEF is A, 0x7F is Start, 0xFF is nothing held and 0x00 is everything held.
    const std::uint8_t frames[2][3] = {{0xFE, 0xEF, 0xFF}, {0x7F, 0xFF, 0x00}};
    for (std::size_t f = 0; f < 2; ++f)
        for (std::size_t b = 0; b < 3; ++b) movie[OffsetOf(3) + 3 * f + b] = frames[f][b];
    return movie;
}

// The clip the paste cases put on the clipboard, and its frames as records.
const char kClip[] = "1|UD......|........|.......S\n2|........|....A...|........\n";
// The same two frames as kClip, so both must be changed together. U and D clear bits 0 and 1 and
// give 0xFC, S clears bit 7 and gives 0x7F, and A clears bit 4 and gives 0xEF.
const Bytes kClipRecords{0xFC, 0xFF, 0x7F, 0xFF, 0xEF, 0xFF};

// kClip's frames put in before `first`, as the shared reference edits do it.
Bytes PastedBefore(const Bytes& movie, std::int64_t first)
{
    // The reference edit wants whole records, so the flat bytes are cut into threes, which makes
    // two records here.
    std::vector<testing::RecordBytes> records;
    for (std::size_t at = 0; at < kClipRecords.size(); at += 3)
        records.push_back({kClipRecords[at], kClipRecords[at + 1], kClipRecords[at + 2]});
    return testing::ReferenceShifted(movie, testing::Shift::PasteInsert(first, {}, records));
}

// Frames first..last of `movie`, each ticked byte made (old, clip's) -> new, the clip repeated.
template <typename Combine>
Bytes WithClip(Bytes movie, std::int64_t first, std::int64_t last, Combine combine)
{
    for (std::int64_t f = first; f <= last; ++f)
        for (std::size_t b = 0; b < 3; ++b) {
            std::uint8_t& byte = movie[OffsetOf(f) + b];
            // The modulo walks the clip's two frames in turn: for frames 3 to 7 it takes clip
            // frames 1, 2, 1, 2, 1. The 2 is the clip's length, so a longer kClip needs another
            // number here. The old byte is passed first and the clip's second.
            byte = combine(byte, kClipRecords[static_cast<std::size_t>(3 * ((f - first) % 2)) + b]);
        }
    return movie;
}

// Sets the ticked bytes to 0xFF, which holds no button, and leaves the others alone. The movie is
// taken by value, so the caller keeps the original to compare an undo with.
Bytes Released(Bytes movie, std::int64_t first, std::int64_t last, const ByteSelection& bytes)
{
    for (std::int64_t f = first; f <= last; ++f)
        for (std::size_t b = 0; b < 3; ++b)
            if (bytes[b]) movie[OffsetOf(f) + b] = 0xFF;
    return movie;
}

// Asks for the text as another program would. For frames copied by the window this makes them
// produce their text, so a test that counts texts must check the count before calling it.
std::string Clipboard()
{
    return QGuiApplication::clipboard()->text().toStdString();
}

void SetClipboard(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

class FramesClipboardTest : public testing::FramesWindowTest {
protected:
    QAction& Command(const char* name) { return CommandNamed(Frames().Clips().Actions(), name); }
    std::string UndoText() const { return Controls().mnuUndo->text().toStdString(); }
};

using testing::Way;

// One command with its selection, and the movie, clipboard, selection and messages it must leave
// behind.
struct ClipCase {
    const char* name;
    const char* action;
    QKeySequence key;
    ByteSelection bytes;
    const char* start;
    const char* duration;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Each builds
    // its result from the movie the test opened.
    Bytes (*expected)(const Bytes& movie);
    const char* clipboardAfter;  // the clipboard after it: kClip when it only read it
    const char* startAfter;
    const char* durationAfter;
    const char* undo;     // null: the movie did not change
    const char* written;  // how the line under the grid ends
};

// The six commands with their edge cases. The clip has two frames, so a selection of five repeats
// it, a selection of one still receives both frames, and one at frame 20 has room for a single
// frame. An inserting paste uses just the start of the selection and then selects the two frames
// it put in, whatever duration was typed.
const ClipCase kClipCases[] = {
    {"CopyPutsTheFramesAsShowPrintsThem",
     "mnuCopy",
     QKeySequence(Qt::CTRL | Qt::Key_C),
     {true, true, true},
     "3",
     "2",
     [](const Bytes& movie) { return movie; },
     "     3|U.......|....A...|........\n     4|.......S|........|UDLRABCS\n",
     "3",
     "2",
     nullptr,
     ""},
    {"CopyTakesOnlyTheTickedPlayers",
     "mnuCopy",
     QKeySequence(Qt::CTRL | Qt::Key_C),
     {false, false, true},
     "3",
     "2",
     [](const Bytes& movie) { return movie; },
     "     3|........\n     4|UDLRABCS\n",
     "3",
     "2",
     nullptr,
     ""},
    {"CutCopiesThenReleasesTheTickedBytes",
     "mnuCut",
     QKeySequence(Qt::CTRL | Qt::Key_X),
     {true, false, true},
     "3",
     "3",
     [](const Bytes& movie) {
         // Player 2's byte is not ticked, so the A held in frame 3 has to survive the cut.
         return Released(movie, 3, 5, {true, false, true});
     },
     nullptr /* checked against the movie */,
     "3",
     "3",
     "&Undo Cut frames 3 to 5",
     ""},
    {"ClearReleasesTheTickedBytes",
     "mnuClear",
     QKeySequence(Qt::Key_Delete),
     {true, false, true},
     "3",
     "3",
     [](const Bytes& movie) {
         // The movie changes exactly as for Cut. What sets Clear apart is that the clipboard must
         // still hold kClip afterwards.
         return Released(movie, 3, 5, {true, false, true});
     },
     kClip,
     "3",
     "3",
     "&Undo Clear frames 3 to 5",
     ""},
    {"ClearOnlyTheFramesOfARangePastTheEnd",
     "mnuClear",
     QKeySequence(Qt::Key_Delete),
     {false, true, false},
     "19",
     "4",
     [](const Bytes& movie) {
         // Start 19 with duration 4 reaches frame 22, but just 19 and 20 exist and are released.
         // The duration field keeps the 4 that was typed.
         return Released(movie, 19, 20, {false, true, false});
     },
     kClip,
     "19",
     "4",
     "&Undo Clear frames 19 to 20",
     "; frames 21 to 22 of the range were past the end of the movie"},
    {"PasteRepeatsTheClipToTheSelectionsEnd",
     "mnuPaste",
     QKeySequence(Qt::CTRL | Qt::Key_V),
     {true, true, true},
     "3",
     "5",
     [](const Bytes& movie) { return WithClip(movie, 3, 7, [](std::uint8_t, std::uint8_t c) { return c; }); },
     kClip,
     "3",
     "5",
     "&Undo Paste into frames 3 to 7",
     "Pasted 5 frames of 3 players onto players 1, 2 and 3."},
    {"PasteOfAShorterSelectionWritesTheWholeClip",
     "mnuPaste",
     QKeySequence(Qt::CTRL | Qt::Key_V),
     {true, true, true},
     "10",
     "1",
     [](const Bytes& movie) {
         // The one selected frame marks where to start: both clip frames are written, to 10 and
         // 11, and the duration grows from 1 to 2.
         return WithClip(movie, 10, 11, [](std::uint8_t, std::uint8_t c) { return c; });
     },
     kClip,
     "10",
     "2",
     "&Undo Paste into frames 10 to 11",
     "Pasted 2 frames of 3 players onto players 1, 2 and 3."},
    {"PasteStopsAtTheMoviesEndAndSaysSo",
     "mnuPaste",
     QKeySequence(Qt::CTRL | Qt::Key_V),
     {true, true, true},
     "20",
     "1",
     [](const Bytes& movie) {
         // Clip frame 1 lands on frame 20 and clip frame 2 has nowhere to go. The movie does not
         // grow, and the message counts the one frame that fell off.
         return WithClip(movie, 20, 20, [](std::uint8_t, std::uint8_t c) { return c; });
     },
     kClip,
     "20",
     "1",
     "&Undo Paste into frame 20",
     "Pasted 1 frame of 3 players onto players 1, 2 and 3; the paste stopped at the end of the movie, 1 "
     "frame "
     "short."},
    {"PasteMergeKeepsWhatEitherHolds",
     "mnuPasteMerge",
     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V),
     {true, true, true},
     "3",
     "4",
     [](const Bytes& movie) {
         // With held buttons as clear bits, AND keeps what either side holds. In frame 3 player
         // 1's 0xFE and the clip's 0xFC give 0xFC, and player 2's 0xEF and 0xFF give 0xEF, so A
         // stays held where a plain paste would release it. The cast is there because & yields an
         // int.
         return WithClip(movie, 3, 6, [](std::uint8_t old, std::uint8_t c) { return std::uint8_t(old & c); });
     },
     kClip,
     "3",
     "4",
     "&Undo Paste merged into frames 3 to 6",
     "Pasted 4 frames of 3 players onto players 1, 2 and 3."},
    {"PasteInsertPutsTheClipBeforeTheFirstSelectedFrame",
     "mnuPasteInsert",
     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
     {true, true, true},
     "3",
     "5",
     [](const Bytes& movie) { return PastedBefore(movie, 3); },
     kClip,
     "3",
     "2",
     "&Undo Paste 2 frames before frame 3",
     "Pasted 2 frames of 3 players onto players 1, 2 and 3."},
};

class FramesClipCommandTest : public FramesClipboardTest,
                              public ::testing::WithParamInterface<std::tuple<ClipCase, Way>> {};

TEST_P(FramesClipCommandTest, WritesTheMovieAndTheClipboardAsOneUndoableStep)
{
    const auto& [c, way] = GetParam();
    const Bytes movie = KnownMovie();
    Open(movie);
    ShowFrames();
    // Known contents go in before each command, so a case can show that the clipboard was only
    // read, was left alone or was replaced.
    SetClipboard(kClip);
    SelectBytes(c.bytes);
    EnterRange(c.start, c.duration);
    QAction& command = Command(c.action);
    ASSERT_TRUE(command.isEnabled());
    Give(command, way, c.key);
    const Bytes expected = c.expected(movie);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), expected));
    EXPECT_EQ(Start(), c.startAfter);
    EXPECT_EQ(Duration(), c.durationAfter);
    // Taken before the paste in the Cut case below can write a line of its own.
    const std::string written = Written();
    EXPECT_TRUE(written.ends_with(c.written)) << written;
    // Only Cut has no fixed text to compare. Its clipboard is tested by its effect: with the same
    // bytes ticked and the same frames selected, a paste must give back the original movie.
    if (c.clipboardAfter) {
        EXPECT_EQ(Clipboard(), c.clipboardAfter);
    } else {
        // Cut put the frames as they were before it on the clipboard: pasting them back undoes it.
        Trigger(&Command("mnuPaste"));
        EXPECT_TRUE(testing::SameBytes(OnDisk(), movie));
        // Takes that extra paste off again, so that the cut is once more the step the undo checks
        // below look at.
        Undo();
    }
    // Copy changes nothing in the movie, so no undo step may exist and there is nothing to undo or
    // redo.
    if (!c.undo) {
        EXPECT_FALSE(Controls().mnuUndo->isEnabled());
        return;
    }
    EXPECT_EQ(UndoText(), c.undo);
    Settle();
    Undo();
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movie));
    EXPECT_EQ(Start(), c.start);
    EXPECT_EQ(Duration(), c.duration);
    // One Undo() must use up the whole change; a paste recorded frame by frame would leave steps
    // behind.
    EXPECT_FALSE(Controls().mnuUndo->isEnabled()) << "more than one step";
    Redo();
    EXPECT_TRUE(testing::SameBytes(OnDisk(), expected));
    EXPECT_EQ(Start(), c.startAfter);
    EXPECT_EQ(Duration(), c.durationAfter);
}

INSTANTIATE_TEST_SUITE_P(Commands, FramesClipCommandTest, ::testing::ValuesIn(testing::EachWay(kClipCases)),
                         testing::CaseWayName<FramesClipCommandTest::ParamType>);

TEST_F(FramesClipboardTest, TheClipboardOutlivesTheMovieItWasCopiedFrom)
{
    const Bytes source = KnownMovie();
    Open(source, "source.pxr");
    ShowFrames();
    EnterRange("3", "2");
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_C));
    CloseMovie();

    Bytes target = MovieOfFrames(kFrames);
    Open(target, "target.pxr");
    EnterRange("10", "1");
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_V));
    // Offsets 70 to 76, with the end excluded, are the six bytes of frames 3 and 4. They are
    // expected at frame 10 of the other movie, although one frame was selected there.
    std::copy(source.begin() + static_cast<std::ptrdiff_t>(OffsetOf(3)),
              source.begin() + static_cast<std::ptrdiff_t>(OffsetOf(5)),
              target.begin() + static_cast<std::ptrdiff_t>(OffsetOf(10)));
    EXPECT_TRUE(testing::SameBytes(OnDisk(), target));
    EXPECT_EQ(Start(), "10");
    EXPECT_EQ(Duration(), "2");
}

TEST_F(FramesClipboardTest, ACopyKeepsItsFramesAsCopiedAndMakesTheirTextOnlyWhenAProgramAsksForIt)
{
    const Bytes movie = KnownMovie();
    Open(movie);
    ShowFrames();
    EnterRange("3", "2");
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_C));
    // The clipboard owns this object, so the pointer holds only until something else is put on the
    // clipboard. The steps below are a clear and a paste, which leave the contents in place. The
    // cast gives null if the copy had put plain text there.
    const auto* copied = qobject_cast<const ClipboardFrames*>(QGuiApplication::clipboard()->mimeData());
    ASSERT_NE(copied, nullptr);
    // The copied frames change after the Copy.
    Trigger(&Command("mnuClear"));
    // Stops the test if the clear did not work. If frames 3 and 4 still held their old input, the
    // paste could not show whether it took the frames as copied or as they are now.
    const Bytes cleared = Released(movie, 3, 4, {true, true, true});
    ASSERT_TRUE(testing::SameBytes(OnDisk(), cleared));

    EnterRange("10", "1");
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_V));
    // Starts from the cleared movie but takes the pasted frames from the movie as it was at the
    // copy.
    Bytes pasted = cleared;
    std::copy(movie.begin() + static_cast<std::ptrdiff_t>(OffsetOf(3)),
              movie.begin() + static_cast<std::ptrdiff_t>(OffsetOf(5)),
              pasted.begin() + static_cast<std::ptrdiff_t>(OffsetOf(10)));
    EXPECT_TRUE(testing::SameBytes(OnDisk(), pasted));
    // Has to come before the text is asked for below, which raises the count to 1.
    EXPECT_EQ(copied->TextsMade(), 0) << "the paste read the clip's text rather than its records";

    // Another program asks for the text: UTF-8, the copied frames as show prints them.
    const char kCopiedText[] = "     3|U.......|....A...|........\n     4|.......S|........|UDLRABCS\n";
    EXPECT_EQ(copied->data(QStringLiteral("text/plain")).toStdString(), kCopiedText);
    EXPECT_EQ(copied->TextsMade(), 1);
    EXPECT_EQ(Clipboard(), kCopiedText);
}

TEST_F(FramesClipboardTest, PlayerOnesInputCopiedToPlayerTwo)
{
    Bytes movie = KnownMovie();
    Open(movie);
    ShowFrames();
    SelectBytes({true, false, false});
    EnterRange("3", "2");
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_C));
    SelectBytes({false, true, false});
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_V));
    // Bytes are counted from 0 here and frames from 1. The single copied player goes to the single
    // ticked one, so in frame 3 player 2's 0xEF is replaced by player 1's 0xFE.
    for (std::int64_t frame : {3, 4}) RecordByte(movie, frame, 1) = RecordByte(movie, frame, 0);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movie));
}

TEST_F(FramesClipboardTest, TwoPlayerCopyHoldsEachTickedPlayersTwelveButtons)
{
    Bytes movie = MovieOfFrames(kFrames, kTwoPlayerFlag);
    // Player 1 holds U and X, player 2 B and M.
    RecordByte(movie, 2, 0) = 0xFE;
    // 0xDF clears bit 5, which is player 2's B. In the shared byte after it, 0x7E clears bit 0 for
    // player 1's X and bit 7 for player 2's M.
    RecordByte(movie, 2, 1) = 0xDF;
    RecordByte(movie, 2, 2) = 0x7E;
    Open(movie);
    ShowFrames();
    // Byte 3 holds both players' X Y Z M: both are copied.
    SelectBytes({false, false, true});
    EnterRange("2", "1");
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(Clipboard(), "     2|U.......X...|.....B.....M\n");
    // Byte 3 is not ticked now, yet M is still copied: a player counts as ticked by its own byte,
    // and its field carries all twelve buttons.
    SelectBytes({false, true, false});
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(Clipboard(), "     2|.....B.....M\n");
}

// Frames copied in one format and pasted into a movie of the other: the
// players both have get their input, and a message says what had no place.
TEST_F(FramesClipboardTest, APasteIntoTheOtherFormatSaysWhatWasLeftOut)
{
    // The loss runs in both directions: going from three players to two drops a whole player, and
    // going from two to three drops the four buttons that the 3-player format has no bits for.
    const struct {
        const char* name;
        std::uint8_t from;
        std::uint8_t to;
        const char* leftOut;
    } cases[] = {
        {"three_players_into_two", kThreePlayerFlag, kTwoPlayerFlag,
         "This movie is in the 2-player format: player 3's input in the clip was left out."},
        {"two_players_into_three", kTwoPlayerFlag, kThreePlayerFlag,
         "This movie is in the 3-player format: the X, Y, Z and M buttons in the clip were left out."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes source = testing::MovieOfNumberedFrames(kFrames, c.from);
        Open(source, "source.pxr");
        ShowFrames();
        EnterRange("3", "2");
        QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_C));
        CloseMovie();

        Bytes target = MovieOfFrames(kFrames, c.to);
        Open(target, "target.pxr");
        EnterRange("10", "1");
        // The message informs and does not refuse, since the paste still has to be written after
        // it.
        prompter.ExpectMessage(MovieMessages::kPasteTitle, c.leftOut);
        QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_V));
        EXPECT_TRUE(prompter.Done());
        // Players 1 and 2's U..S are bytes 1 and 2 in both formats; byte 3 is written by neither.
        for (const std::int64_t frame : {0, 1})
            for (const int byte : {0, 1})
                RecordByte(target, 10 + frame, byte) =
                    source[OffsetOf(3 + frame) + static_cast<std::size_t>(byte)];
        EXPECT_TRUE(testing::SameBytes(OnDisk(), target));
        EXPECT_EQ(Start(), "10");
        EXPECT_EQ(Duration(), "2");
        // The marked rows must be the two frames written, 10 to 11, and not just the one that was
        // selected.
        EXPECT_EQ(Grid().HotFirst(), 10);
        EXPECT_EQ(Grid().HotLast(), 11);
        EXPECT_EQ(Written(), "Pasted 2 frames of 2 players onto players 1 and 2.");
        CloseMovie();
    }
}

TEST_F(FramesClipboardTest, AClipThatDoesNotReadIsRefusedAndNothingIsWritten)
{
    const Bytes movie = KnownMovie();
    Open(movie);
    ShowFrames();
    EnterRange("3", "2");
    struct Case {
        const char* fault;
        const char* clipboard;
        const char* message;
    };
    // The first line of both faulty clips is well formed, so a paste that wrote while it read
    // would already have changed the movie. The large frame number is one above the 2147483647
    // named in its message.
    const Case cases[] = {
        {"a_bad_second_line", "1|U.......|........|........\n2|U.......|X.......|........\n",
         "Line 2: player field 2 has 'X' at place 1 where 'U' or '.' belongs"},
        {"an_empty_clipboard", "", ClipMessages::kEmptyClipText},
        {"a_frame_number_past_the_last",
         "1|U.......|........|........\n2147483648|U.......|........|........\n",
         "Line 2: the frame number is too large (at most 2147483647)"},
    };
    // Each fault is tried with all three paste keys, nine runs on one open movie. They can share
    // it because a refusal must leave the bytes, the selection and the undo list as they were.
    for (const Case& c : cases)
        for (const QKeySequence& key :
             {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)}) {
            SCOPED_TRACE(std::string(c.fault) + " " + key.toString().toStdString());
            SetClipboard(c.clipboard);
            prompter.ExpectMessage(MovieMessages::kPasteTitle, c.message);
            QTest::keySequence(&Grid(), key);
            EXPECT_TRUE(prompter.Done());
            EXPECT_TRUE(testing::SameBytes(OnDisk(), movie));
            EXPECT_FALSE(Controls().mnuUndo->isEnabled());
            EXPECT_EQ(Start(), "3");
            EXPECT_EQ(Duration(), "2");
        }
}

TEST_F(FramesClipboardTest, WithoutATickedByteOrSelectedFramesTheCommandsAreDisabled)
{
    Open(KnownMovie());
    ShowFrames();
    EnterRange("3", "2");
    // Counts afresh at each call, so the same lambda serves after every change of the ticks or the
    // range. Its begin and end come from separate calls, so Actions() has to hand out the same
    // container each time.
    const auto enabled = [&] {
        return std::count_if(Frames().Clips().Actions().begin(), Frames().Clips().Actions().end(),
                             [](const QAction* action) { return action->isEnabled(); });
    };
    // Copy, cut, clear and the three pastes make six; a new command changes this number. Nothing
    // here fills the clipboard, because the pastes are offered whatever it holds and refuse an
    // empty one with a message.
    EXPECT_EQ(enabled(), 6);
    SelectBytes({false, false, false});
    EXPECT_EQ(enabled(), 0);
    // A byte is ticked again, so that the range past the end is the only thing left to disable the
    // commands. Frame 20, the last one, then has to bring them back.
    SelectBytes({false, true, false});
    EnterRange("21", "1");
    EXPECT_EQ(enabled(), 0);
    EnterRange("20", "1");
    EXPECT_EQ(enabled(), 6);
}

}  // namespace
}  // namespace plix
