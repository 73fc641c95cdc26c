/*
 * Runs tables of cases through the two functions that decide which players a copy covers and which
 * frames a paste writes. Each case's `fault` text is printed when it fails, which tells the rows
 * of a table apart.
 */
#include "frames/ClipFrames.h"

#include <gtest/gtest.h>

#include <limits>

namespace plix {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(CopiedPlayers, AreTheTickedBytesPlayers)
{
    struct Case {
        const char* fault;
        ByteSelection bytes;
        bool threePlayer;
        PlayerSelection players;
    };
    // The same ticked byte means different players by movie kind: byte 3 is player 3 in a
    // three-player movie but counts for both players in a two-player one.
    const Case cases[] = {
        {"three_player_byte_is_its_player", {false, true, false}, true, {false, true, false}},
        {"three_player_every_byte", {true, true, true}, true, {true, true, true}},
        {"two_player_byte_1_is_player_1", {true, false, false}, false, {true, false, false}},
        {"two_player_byte_2_is_player_2", {false, true, false}, false, {false, true, false}},
        {"two_player_byte_3_holds_both_players_buttons", {false, false, true}, false, {true, true, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(CopiedPlayers(c.bytes, c.threePlayer), c.players) << c.fault;
}

TEST(PasteTargetOf, WritesTheClipOrTheLongerRangeUpToTheMovieEnd)
{
    struct Case {
        const char* fault;
        FrameSpan range;
        std::int64_t clipFrames;
        std::int32_t frameCount;
        PasteMode mode;
        PasteTarget target;
    };
    // Targets read as first frame, frames written and frames past the end. Five frames pasted at
    // 18 of 20 fill 18 to 20 and leave 2 over; the range 15 to 30 spans 16 frames, of which 6 fit
    // and 10 don't. At kMax, adding the clip's length to the first frame would overflow 32 bits.
    const Case cases[] = {
        {"one_frame_selected_takes_the_whole_clip", {3, 3}, 5, 20, PasteMode::Overwrite, {3, 5, 0}},
        {"a_longer_range_repeats_the_clip", {3, 12}, 4, 20, PasteMode::Merge, {3, 10, 0}},
        {"the_clip_stops_at_the_end", {18, 18}, 5, 20, PasteMode::Overwrite, {18, 3, 2}},
        {"a_range_past_the_end_stops_there", {15, 30}, 2, 20, PasteMode::Overwrite, {15, 6, 10}},
        {"insert_takes_the_clip_whatever_the_range", {3, 12}, 4, 20, PasteMode::Insert, {3, 4, 0}},
        {"the_last_frame_of_the_longest_movie", {kMax, kMax}, 2, kMax, PasteMode::Overwrite, {kMax, 1, 1}},
    };
    for (const Case& c : cases) {
        const PasteTarget target = PasteTargetOf(c.range, c.clipFrames, c.frameCount, c.mode);
        EXPECT_EQ(target.first, c.target.first) << c.fault;
        EXPECT_EQ(target.count, c.target.count) << c.fault;
        EXPECT_EQ(target.pastTheEnd, c.target.pastTheEnd) << c.fault;
    }
}

}  // namespace
}  // namespace plix
