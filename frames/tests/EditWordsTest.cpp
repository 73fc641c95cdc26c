#include "frames/EditWords.h"

#include "frames/ButtonEdits.h"
#include "movie/FlagChange.h"
#include "movie/FrameShifts.h"
#include "movie/MaskedWrite.h"

#include <gtest/gtest.h>

namespace plix {
namespace {

// Player 1 holds > and A (bits 3 and 4 of byte 1 cleared); nothing else.
constexpr FrameBytes kRightAndA{0xE7, 0xFF, 0xFF};

TEST(EditWordsTest, InsertPreviewSaysWhatEachPlayerGets)
{
    EXPECT_EQ(OverwritePreviewText("1000", "1499", 5000, kRightAndA, {true, false, true}, true),
              "Insert writes frames 1000 to 1499: player 1 > A; player 2 unchanged; player 3 released");
    EXPECT_EQ(OverwritePreviewText("7", "7", 10, kRightAndA, {false, true, false}, true),
              "Insert writes frame 7: player 1 unchanged; player 2 released; player 3 unchanged");
}

TEST(EditWordsTest, TwoPlayerBytesSharedByBothPlayersAreNamedPerButton)
{
    // Byte 3 holds X Y Z M of both players: player 1's X is bit 0, player 2's M bit 7.
    const FrameBytes bytes{0xFF, 0xFE, 0x7E};
    EXPECT_EQ(OverwritePreviewText("1", "2", 2, bytes, {true, true, true}, false),
              "Insert writes frames 1 to 2: player 1 X; player 2 ^ M");
    EXPECT_EQ(OverwritePreviewText("1", "2", 2, bytes, {true, false, false}, false),
              "Insert writes frames 1 to 2: player 1 ^ v < > A B C S released, others unchanged; player 2 "
              "unchanged");
    EXPECT_EQ(
        OverwritePreviewText("1", "2", 2, bytes, {false, false, true}, false),
        "Insert writes frames 1 to 2: player 1 X held, Y Z M released, others unchanged; player 2 M held, X "
        "Y Z released, others unchanged");
}

TEST(EditWordsTest, InsertPreviewWithoutAUsableRange)
{
    EXPECT_EQ(OverwritePreviewText("", "", 10, kRightAndA, {true, true, true}, true),
              "Insert needs a Starting Frame and a Duration");
    EXPECT_EQ(OverwritePreviewText("5", "11", 10, kRightAndA, {true, true, true}, true),
              "Insert: the range runs past the end of the movie");
}

TEST(EditWordsTest, SingleButtonEditsNameOnlyTheirButton)
{
    EXPECT_EQ(PlayersEditText(ButtonEdit({5, 5, 1}, ButtonBit{0, 4}, true), true),
              "player 1 A held, others unchanged; player 2 unchanged; player 3 unchanged");
    EXPECT_EQ(PlayersEditText(ButtonEdit({5, 5, 1}, ButtonBit{2, 7}, false), false),
              "player 1 unchanged; player 2 M released, others unchanged");
}

TEST(EditWordsTest, WrittenTextNamesTheStepAndWhatItMoved)
{
    const HistoryStep hold{"Hold A of player 1 in every 2nd frame of 10 to 19",
                           MaskedWrite::Make(ButtonEdit({10, 19, 2}, ButtonBit{0, 4}, true))};
    const ChangeMetrics inPlace = hold.change->Metrics();
    EXPECT_EQ(WrittenText({ChangeCause::Made, inPlace, hold}, true),
              "Wrote every 2nd frame of 10 to 18 (Hold A of player 1 in every 2nd frame of 10 to 19): player 1 A "
              "held, others unchanged; player 2 unchanged; player 3 unchanged");
    EXPECT_EQ(WrittenText({ChangeCause::Undone, inPlace, hold}, true),
              "Wrote every 2nd frame of 10 to 18 (took back Hold A of player 1 in every 2nd frame of 10 to 19)");

    const HistoryStep deleted{"Delete frames 100 to 109", MovieChange(std::make_shared<DeleteFrames>(100, 10))};
    const ChangeMetrics shift = deleted.change->Metrics();
    EXPECT_EQ(WrittenText({ChangeCause::Made, shift, deleted}, true),
              "Delete frames 100 to 109: the frames after it moved up 10");
    EXPECT_EQ(WrittenText({ChangeCause::Undone, shift.Reversed(), deleted}, true),
              "Took back Delete frames 100 to 109: the frames after it moved down 10");

    const HistoryStep format{"2-Player format", FlagChange::Make(0x27, 0x07)};
    EXPECT_EQ(WrittenText({ChangeCause::Redone, format.change->Metrics(), format}, false), "2-Player format");
}

}  // namespace
}  // namespace plix
