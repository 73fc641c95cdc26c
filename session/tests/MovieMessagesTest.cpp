/*
 * Compares the texts that MovieMessages builds with literal sentences, one table of cases to each
 * test. The functions are called directly, without a session or a file, so a failure here points
 * at the wording or its number and plural rules. A wording changed on purpose has to be changed in
 * these tables too.
 */
#include "session/MovieMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace plix {
namespace {

// The number texts differ: the length keeps the sign place, codes do not.
TEST(MovieMessages, PutEachNumberInItsOwnForm)
{
    struct Case {
        // Named in the trace of a failure, since all rows are compared by the same line.
        const char* why;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"a count that is not negative gets two blanks after the colon", MovieMessages::MovieLengthText(100),
         "Movie Length:  100 frames"},
        {"an empty movie", MovieMessages::MovieLengthText(0), "Movie Length:  0 frames"},
        {"a negative count gets one blank and its minus", MovieMessages::MovieLengthText(-1),
         "Movie Length: -1 frames"},
        {"a read failure shows the code as plain digits", MovieMessages::ReadFailureText(53),
         "Error 53 when trying to read file"},
        {"a write failure shows the code as plain digits", MovieMessages::WriteFailureText(61),
         "Error 61 when writing to the file"},
        {"a negative code keeps its minus", MovieMessages::WriteFailureText(-7),
         "Error -7 when writing to the file"},
        {"branches dropped for the limit, with all their steps", MovieMessages::BranchesDroppedText(2, 14),
         "2 older branches, 14 steps, were dropped to keep the undo history within its limit."},
        {"one branch of one step", MovieMessages::BranchesDroppedText(1, 1),
         "1 older branch, 1 step, was dropped to keep the undo history within its limit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.text, c.expected);
    }
}

// In the 2-player format byte 3 holds both players' X, Y, Z and M, so a
// byte alone may hold part of a player, or parts of two.
TEST(MovieMessages, TickedPlayersNameWhatTheTickedBytesHoldOfEachPlayer)
{
    struct Case {
        // The entries stand for bytes 1, 2 and 3. In the 3-player format each byte is one player.
        // In the 2-player format bytes 1 and 2 belong to players 1 and 2 and byte 3 to both, so
        // {true, false, true} holds all of player 1 but only X, Y, Z and M of player 2.
        ByteSelection bytes;
        bool threePlayer;
        const char* expected;
    };
    const Case cases[] = {
        {{false, true, false}, true, "player 2"},
        {{true, false, true}, true, "players 1 and 3"},
        {{true, true, true}, true, "players 1, 2 and 3"},
        {{false, false, false}, true, "no player"},
        {{true, true, true}, false, "players 1 and 2"},
        {{true, false, false}, false, "player 1 without X, Y, Z and M"},
        {{true, true, false}, false, "players 1 and 2 without X, Y, Z and M"},
        {{false, false, true}, false, "X, Y, Z and M of players 1 and 2"},
        {{true, false, true}, false, "player 1 and X, Y, Z and M of player 2"},
        {{false, true, true}, false, "player 2 and X, Y, Z and M of player 1"},
        {{false, false, false}, false, "no player"},
    };
    // The compared texts tell which row failed, except for "no player", which both formats give.
    for (const Case& c : cases)
        EXPECT_EQ(MovieMessages::TickedPlayersText(c.bytes, c.threePlayer), c.expected);
}

}  // namespace
}  // namespace plix
