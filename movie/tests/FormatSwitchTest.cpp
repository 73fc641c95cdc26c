/*
 * Tests the change of a movie's controller format at two levels: the call that rewrites the flag
 * byte, and the one around it that asks the user and reports failures. Each case writes a small
 * movie to disk, opens it, runs the call and compares the file afterwards. Injected faults,
 * counted by operation, make a chosen read, write or sync fail.
 */
#include "fileio/FaultSeam.h"
#include "movie/FormatSwitch.h"
#include "movie/tests/OpenMovie.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieBytes;
using testing::OpenMovie;
using testing::ScriptedPrompter;

const char kTo2Player[] =
    "Changing this setting will change the controller format in the movie file.\r\n"
    "This can have undesired effects if the controller data uses the third player.  Continue?";
const char kTo3Player[] =
    "Changing this setting will change the controller format in the movie file.\r\n"
    "This can have undesired effects if the controller data uses the X, Y, Z, or Mode buttons.  Continue?";

// A 76-byte movie with the flag at offset 22. The other bytes are the signature and a fixed
// pattern, so comparing the whole file catches a stray write.
Bytes MovieWithFlag(std::uint8_t flag)
{
    Bytes bytes = MovieBytes(64 + 3 * 4);
    bytes[22] = flag;
    return bytes;
}

// The bit is 0x20: clearing it turns 0x27 into 0x07 and 0xFF into 0xDF, and setting it reverses
// both. The whole file is compared, so a change to another byte fails as well.
TEST(ChangeFormatFlag, FlipsOnlyTheThreePlayerBit)
{
    struct Case {
        const char* why;
        std::uint8_t before;
        bool to3Player;
        std::uint8_t after;
    };
    const Case cases[] = {
        {"3-player 0x27 to 2-player keeps the low bits", 0x27, false, 0x07},
        {"and back again", 0x07, true, 0x27},
        {"every other bit set stays set", 0xFF, false, 0xDF},
        {"0xDF back to 3-player", 0xDF, true, 0xFF},
        {"a bare flag", 0x20, false, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Bytes before = MovieWithFlag(c.before);
        OpenMovie open(before);
        const Result<FlagChange> change = ChangeFormatFlag(open.movie, c.to3Player);
        ASSERT_TRUE(change.Ok()) << change.Error();
        EXPECT_EQ(change.Value(), FlagChange::Switched);
        Bytes expected = before;
        expected[22] = c.after;
        EXPECT_EQ(open.OnDisk(), expected);
    }
}

TEST(ChangeFormatFlag, SwitchingThereAndBackRestoresTheFile)
{
    const Bytes before = MovieWithFlag(0xFF);
    OpenMovie open(before);
    ASSERT_TRUE(ChangeFormatFlag(open.movie, false).Ok());
    ASSERT_TRUE(ChangeFormatFlag(open.movie, true).Ok());
    EXPECT_EQ(open.OnDisk(), before);
}

TEST(ChangeFormatFlag, WritesNothingWhenTheFileHasTheFormatAlready)
{
    struct Case {
        const char* why;
        std::uint8_t flag;
        bool to3Player;
    };
    const Case cases[] = {
        {"a 3-player flag asked for 3-player", 0x27, true},
        {"a 2-player flag asked for 2-player", 0xDF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Bytes before = MovieWithFlag(c.flag);
        OpenMovie open(before);
        // Any write or sync after the read would trip this.
        open.channels.Faults().Arm(2, 75, FaultSeam::Mode::Persistent);
        const Result<FlagChange> change = ChangeFormatFlag(open.movie, c.to3Player);
        ASSERT_TRUE(change.Ok()) << change.Error();
        EXPECT_EQ(change.Value(), FlagChange::AlreadyInFormat);
        // Comparing the bytes alone could not show this, since rewriting the same flag would leave
        // the file equal too. The fault waits at operation 2 because operation 1 is the read,
        // which has to succeed.
        EXPECT_FALSE(open.channels.Faults().Fired());
        open.channels.Faults().Disarm();
        EXPECT_EQ(open.OnDisk(), before);
    }
}

TEST(ChangeFormatFlag, ReportsTheCodeOfAFailedReadWriteOrSync)
{
    struct Case {
        const char* why;
        std::uint64_t failingOperation;
        int code;
        // After a failed sync the byte is already in the file, so the call reports 75 while offset
        // 22 reads 0x07. An error therefore does not mean that the file is unchanged.
        bool flagWritten;
    };
    const Case cases[] = {
        {"the read fails", 1, 57, false},
        {"the write fails", 2, 61, false},
        {"the sync after the write fails", 3, 75, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Bytes before = MovieWithFlag(0x27);
        OpenMovie open(before);
        // Arming comes after the movie is open, so operations 1, 2 and 3 are the read, write and
        // sync of the flag.
        open.channels.Faults().Arm(c.failingOperation, c.code);
        const Result<FlagChange> change = ChangeFormatFlag(open.movie, false);
        ASSERT_FALSE(change.Ok());
        EXPECT_EQ(change.Error(), c.code);
        EXPECT_EQ(open.OnDisk()[22], c.flagWritten ? 0x07 : 0x27);
    }
}

// Equal third and fourth arguments, the window's format and the requested one, end the call with
// no question scripted and the file unchanged.
TEST(SwitchMovieFormat, TheWindowsOwnFormatAsksNothing)
{
    const Bytes before = MovieWithFlag(0x27);
    OpenMovie open(before);
    ScriptedPrompter prompter;
    EXPECT_EQ(SwitchMovieFormat(open.movie, prompter, true, true), SwitchOutcome::NothingToDo);
    EXPECT_EQ(SwitchMovieFormat(open.movie, prompter, false, false), SwitchOutcome::NothingToDo);
    EXPECT_EQ(open.OnDisk(), before);
}

TEST(SwitchMovieFormat, AsksTheWarningForTheRequestedFormat)
{
    struct Case {
        const char* why;
        std::uint8_t before;
        bool to3Player;
        const char* question;
        std::uint8_t after;
    };
    const Case cases[] = {
        {"to the 2-player format", 0x27, false, kTo2Player, 0x07},
        {"to the 3-player format", 0x07, true, kTo3Player, 0x27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        OpenMovie open(MovieWithFlag(c.before));
        ScriptedPrompter prompter;
        prompter.ExpectQuestion("Warning", c.question, true);
        // The window's format is passed as the opposite of the request, since equal values would
        // give NothingToDo instead of the question.
        EXPECT_EQ(SwitchMovieFormat(open.movie, prompter, !c.to3Player, c.to3Player),
                  SwitchOutcome::Switched);
        EXPECT_EQ(open.OnDisk()[22], c.after);
        EXPECT_TRUE(open.channels.IsOpen(1));
    }
}

// A Yes would turn 0x27 into 0x07, so the unchanged bytes show that the answer No stopped the
// write. Declining also leaves the movie open.
TEST(SwitchMovieFormat, NoLeavesTheFileAlone)
{
    const Bytes before = MovieWithFlag(0x27);
    OpenMovie open(before);
    ScriptedPrompter prompter;
    prompter.ExpectQuestion("Warning", kTo2Player, false);
    EXPECT_EQ(SwitchMovieFormat(open.movie, prompter, true, false), SwitchOutcome::Declined);
    EXPECT_EQ(open.OnDisk(), before);
    EXPECT_TRUE(open.channels.IsOpen(1));
}

// The window shows 3-player while the file's 0x07 is already 2-player. The question depends on the
// window's format, so it is still asked; after the Yes, the flag turns out to need no change.
TEST(SwitchMovieFormat, AFileAlreadyInTheFormatIsLeftSilently)
{
    const Bytes before = MovieWithFlag(0x07);
    OpenMovie open(before);
    ScriptedPrompter prompter;
    prompter.ExpectQuestion("Warning", kTo2Player, true);
    EXPECT_EQ(SwitchMovieFormat(open.movie, prompter, true, false), SwitchOutcome::AlreadyInFormat);
    EXPECT_EQ(open.OnDisk(), before);
    EXPECT_TRUE(open.channels.IsOpen(1));
}

TEST(SwitchMovieFormat, AFailureIsShownAndClosesTheMovie)
{
    struct Case {
        const char* why;
        std::uint64_t failingOperation;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"the read fails", 1, 57, "Error 57 when trying to read file"},
        {"the write fails with the read's wording", 2, 61, "Error 61 when trying to read file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Bytes before = MovieWithFlag(0x27);
        OpenMovie open(before);
        open.channels.Faults().Arm(c.failingOperation, c.code);
        ScriptedPrompter prompter;
        prompter.ExpectQuestion("Warning", kTo2Player, true);
        prompter.ExpectMessage("File I/O Error", c.message);
        EXPECT_EQ(SwitchMovieFormat(open.movie, prompter, true, false), SwitchOutcome::Failed);
        // Both failures strike before the flag byte changes, so the movie ends up closed but its
        // file keeps the old contents.
        EXPECT_FALSE(open.channels.IsOpen(1));
        EXPECT_EQ(open.OnDisk(), before);
    }
}

TEST(SwitchMovieFormat, WithoutAMovieTheQuestionComesFirstThenTheFailure)
{
    OpenMovie open(MovieWithFlag(0x27));
    ASSERT_TRUE(open.movie.Close().Ok());
    // The code for reading a closed movie is taken from a direct read, so the expected message
    // follows whatever number that gives.
    const Result<std::uint8_t> unread = open.movie.ReadFormatByte();
    ASSERT_FALSE(unread.Ok());
    ScriptedPrompter prompter;
    prompter.ExpectQuestion("Warning", kTo3Player, true);
    prompter.ExpectMessage("File I/O Error",
                           "Error " + std::to_string(unread.Error()) + " when trying to read file");
    EXPECT_EQ(SwitchMovieFormat(open.movie, prompter, false, true), SwitchOutcome::Failed);
}

}  // namespace
}  // namespace plix
