#include "frames/EditWords.h"

#include "changes/FlagChange.h"
#include "changes/FrameShifts.h"
#include "changes/MaskedWrite.h"
#include "frames/ButtonEdits.h"

#include <gtest/gtest.h>

namespace plix {
namespace {

// Player 1 holds > and A (bits 3 and 4 of byte 1 cleared); nothing else.
constexpr FrameBytes kRightAndA{0xE7, 0xFF, 0xFF};

TEST(EditWordsTest, InsertPreviewSaysWhatEachPlayerGets)
{
    EXPECT_EQ(
        OverwritePreviewText("1000", "1499", 5000, kRightAndA, {true, false, true}, true),
        "The pattern would write frames 1000 to 1499: player 1 > A; player 2 unchanged; player 3 released");
    EXPECT_EQ(OverwritePreviewText("7", "7", 10, kRightAndA, {false, true, false}, true),
              "The pattern would write frame 7: player 1 unchanged; player 2 released; player 3 unchanged");
}

TEST(EditWordsTest, TwoPlayerBytesSharedByBothPlayersAreNamedPerButton)
{
    // Byte 3 holds X Y Z M of both players: player 1's X is bit 0, player 2's M bit 7.
    const FrameBytes bytes{0xFF, 0xFE, 0x7E};
    EXPECT_EQ(OverwritePreviewText("1", "2", 2, bytes, {true, true, true}, false),
              "The pattern would write frames 1 to 2: player 1 X; player 2 ^ M");
    EXPECT_EQ(OverwritePreviewText("1", "2", 2, bytes, {true, false, false}, false),
              "The pattern would write frames 1 to 2: player 1 ^ v < > A B C S released, others unchanged; "
              "player 2 "
              "unchanged");
    EXPECT_EQ(OverwritePreviewText("1", "2", 2, bytes, {false, false, true}, false),
              "The pattern would write frames 1 to 2: player 1 X held, Y Z M released, others unchanged; "
              "player 2 M held, X "
              "Y Z released, others unchanged");
}

TEST(EditWordsTest, InsertPreviewWithoutAUsableRange)
{
    // Blank fields are told apart from a range that is filled in but does not fit.
    EXPECT_EQ(OverwritePreviewText("", "", 10, kRightAndA, {true, true, true}, true),
              "Insert needs a Starting Frame and a Duration");
    // Frame 11 is one past the end of a 10-frame movie. The preview refuses the range instead of
    // shortening it.
    EXPECT_EQ(OverwritePreviewText("5", "11", 10, kRightAndA, {true, true, true}, true),
              "Insert: the range runs past the end of the movie");
}

TEST(EditWordsTest, SingleButtonEditsNameOnlyTheirButton)
{
    // Byte 0, bit 4 is player 1's A. The edit masks one bit, so even player 1 has "others
    // unchanged".
    EXPECT_EQ(PlayersEditText(ButtonEdit({5, 5, 1}, ButtonBit{0, 4}, true), true),
              "player 1 A held, others unchanged; player 2 unchanged; player 3 unchanged");
    // In the two-player layout the third byte's bit 7 belongs to player 2, so no player 3 is
    // named.
    EXPECT_EQ(PlayersEditText(ButtonEdit({5, 5, 1}, ButtonBit{2, 7}, false), false),
              "player 1 unchanged; player 2 M released, others unchanged");
}

TEST(EditWordsTest, WrittenTextNamesTheStepAndWhatItMoved)
{
    // Every 2nd frame from 10 to 19 is 10, 12, 14, 16 and 18. The step's own name keeps the 19
    // that was asked for, while the text about what was written ends at 18.
    const HistoryStep hold{"Hold A of player 1 in every 2nd frame of 10 to 19",
                           MaskedWrite::Make(ButtonEdit({10, 19, 2}, ButtonBit{0, 4}, true))};
    const ChangeMetrics inPlace = hold.change->Metrics();
    EXPECT_EQ(
        WrittenText({ChangeCause::Made, inPlace, hold}, 1000, true),
        "Wrote every 2nd frame of 10 to 18 (Hold A of player 1 in every 2nd frame of 10 to 19): player 1 A "
        "held, others unchanged; player 2 unchanged; player 3 unchanged");
    // An undo of an in-place write covers the same frames, so the metrics are passed unreversed.
    // The text names no buttons here.
    EXPECT_EQ(
        WrittenText({ChangeCause::Undone, inPlace, hold}, 1000, true),
        "Wrote every 2nd frame of 10 to 18 (took back Hold A of player 1 in every 2nd frame of 10 to 19)");

    // DeleteFrames takes the first frame and a count: 100 and 10 cover frames 100 to 109.
    const HistoryStep deleted{"Delete frames 100 to 109",
                              MovieChange(std::make_shared<DeleteFrames>(100, 10))};
    const ChangeMetrics shift = deleted.change->Metrics();
    EXPECT_EQ(WrittenText({ChangeCause::Made, shift, deleted}, 990, true),
              "Delete frames 100 to 109: the frames after it moved up 10");
    // Undoing a delete puts frames back, so the metrics must be reversed first; that turns "up 10"
    // into "down 10".
    EXPECT_EQ(WrittenText({ChangeCause::Undone, shift.Reversed(), deleted}, 1000, true),
              "Took back Delete frames 100 to 109: the frames after it moved down 10");

    // A format change writes no frame, so the step's name is the whole text.
    const HistoryStep format{"2-Player format", FlagChange::Make(0x27, 0x07)};
    EXPECT_EQ(WrittenText({ChangeCause::Redone, format.change->Metrics(), format}, 1000, false),
              "2-Player format");
}

TEST(EditWordsTest, WrittenTextMovesNoFramesAfterAChangeAtTheEnd)
{
    struct Case {
        const char* fault;
        HistoryStep step;
        ChangeCause cause;
        std::int32_t frameCount;  // after it
        const char* text;
    };
    // The movie has 20 frames, so deleting 18 to 20 leaves 17 and nothing behind the gap to move.
    const HistoryStep deleteEnd{"Delete frames 18 to 20", MovieChange(std::make_shared<DeleteFrames>(18, 3))};
    const HistoryStep truncate{"Truncate movie to 4 frames",
                               MovieChange(std::make_shared<DeleteFrames>(5, 16))};
    // The copies go before frame 21, which is past the end, so the movie grows to 23 frames and
    // none shifts.
    const HistoryStep cloneEnd{"Clone frames 18 to 20",
                               MovieChange(std::make_shared<CloneFrames>(18, 3, 1, 21))};
    // A short last record stays last: the copies go before it, and it moves.
    const HistoryStep cloneBeforeShort{"Clone frames 18 to 20",
                                       MovieChange(std::make_shared<CloneFrames>(18, 3, 1, 20))};
    const Case cases[] = {
        {"deleted_the_last_frames", deleteEnd, ChangeCause::Made, 17, "Delete frames 18 to 20"},
        {"put_back_the_last_frames", deleteEnd, ChangeCause::Undone, 20, "Took back Delete frames 18 to 20"},
        {"deleted_them_again", deleteEnd, ChangeCause::Redone, 17, "Delete frames 18 to 20"},
        {"truncated", truncate, ChangeCause::Made, 4, "Truncate movie to 4 frames"},
        {"truncation_taken_back", truncate, ChangeCause::Undone, 20, "Took back Truncate movie to 4 frames"},
        {"cloned_the_last_frames", cloneEnd, ChangeCause::Made, 23, "Clone frames 18 to 20"},
        {"cloned_before_a_short_last_record", cloneBeforeShort, ChangeCause::Made, 23,
         "Clone frames 18 to 20: the frames after it moved down 3"},
    };
    for (const Case& c : cases) {
        const ChangeMetrics metrics = c.step.change->Metrics();
        // Metrics describe the change as made, so an undo has to hand over the reversed ones, as
        // the frame count in each case is the one after the undo.
        const ChangeNotice notice{c.cause, c.cause == ChangeCause::Undone ? metrics.Reversed() : metrics,
                                  c.step};
        EXPECT_EQ(WrittenText(notice, c.frameCount, true), c.text) << c.fault;
    }
}

TEST(EditWordsTest, ARangePastTheEndIsSaidToBeWorkedOnOnlyInTheMovie)
{
    EXPECT_EQ(CaptionClickInMovieText({18, 20}),
              "; a click on a caption writes only frames 18 to 20, those in the movie");
    EXPECT_EQ(CaptionClickInMovieText({20, 20}),
              "; a click on a caption writes only frame 20, the one in the movie");
    // These tails are appended to another sentence, hence the leading semicolon, and each has its
    // own singular wording.
    EXPECT_EQ(PastTheEndText({21, 22}), "; frames 21 to 22 of the range were past the end of the movie");
    EXPECT_EQ(PastTheEndText({21, 21}), "; frame 21 of the range was past the end of the movie");
    // The argument is how many frames of the paste did not fit, not where it stopped.
    EXPECT_EQ(PasteStoppedText(4), "; the paste stopped at the end of the movie, 4 frames short");
    EXPECT_EQ(PasteStoppedText(1), "; the paste stopped at the end of the movie, 1 frame short");
}

// Bit p - 1 of the written players stands for player p.
TEST(EditWordsTest, APasteNamesHowManyOfTheClipsPlayersWentOntoWhichOfTheMovies)
{
    const struct {
        std::int64_t frames;
        int clipPlayers;
        int written;
        std::int64_t pastTheEnd;
        const char* text;
    } cases[] = {
        {300, 1, 0b011, 0, "Pasted 300 frames of 1 player onto players 1 and 2."},
        {1, 2, 0b110, 0, "Pasted 1 frame of 2 players onto players 2 and 3."},
        {5, 1, 0b010, 0, "Pasted 5 frames of 1 player onto player 2."},
        {5, 3, 0b111, 0, "Pasted 5 frames of 3 players onto players 1, 2 and 3."},
        {7, 2, 0b101, 3,
         "Pasted 7 frames of 2 players onto players 1 and 3; the paste stopped at the end of the movie, 3 "
         "frames "
         "short."},
        // Inserted frames with nothing of the clip: no ticked byte holds a button it has.
        {4, 0, 0, 0, "Pasted 4 frames of no player."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PastedText(c.frames, c.clipPlayers, c.written, c.pastTheEnd), c.text);
}

}  // namespace
}  // namespace plix
