/*
 * Switches an open movie between the 3-player and 2-player formats and checks that one bit of the
 * byte at offset 22 changes in the file while the rest stays as it was. Each test opens a movie
 * with a chosen flag byte, queues the message boxes it expects, and then chooses a menu item or
 * calls SwitchFormat directly. Afterwards it compares the file with a copy of the original bytes
 * and checks that editor, marks, box and layout agree. Changes by another program are imitated by
 * writing to the movie's channel, and failures by arming the fault seam for a numbered operation.
 */
#include "app/tests/MovieWindowTestFixture.h"
#include "fileio/FaultSeam.h"
#include "fileio/FileErrorCodes.h"
#include "record/FormatSwitch.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <array>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfFrames;
using testing::TempDir;
namespace Msg = MovieMessages;

// The tests arm the seam with this code and expect the same code in the message, which shows that
// it reaches the user unchanged.
constexpr int kIoError = 57;

class FormatMenuTest : public testing::MovieWindowTest {
protected:
    using MovieWindowTest::OpenMovie;
    // Declaring this overload would hide the base class's OpenMovie, so the using declaration
    // above is needed for the call with m_movie to find it. The function returns void because
    // ASSERT_TRUE requires it; a failure there leaves only this helper, not the calling test.
    void OpenMovie(std::uint8_t flag)
    {
        m_movie = MovieOfFrames(20, flag);
        m_path = OpenMovie(m_movie);
        ASSERT_TRUE(window.Session().IsOpen());
    }

    // A click on the item, which flips its own mark before the command runs.
    void Choose(bool threePlayer) { Trigger(threePlayer ? Controls().mnu3Player : Controls().mnu2Player); }

    // Has to be called before the switch, since the scripted prompter answers the question while
    // the command is still running.
    void ExpectWarning(bool to3Player, bool answerYes)
    {
        prompter.ExpectQuestion("Warning", FormatWarningText(to3Player), answerYes);
    }

    // The format, the marks, the box and the layout all show `threePlayer`.
    void ExpectWindowFormat(bool threePlayer)
    {
        // Both marks are checked, so a menu with two marked items or with none fails as well.
        EXPECT_EQ(window.Editor().Is3Player(), threePlayer);
        EXPECT_EQ(Controls().mnu3Player->isChecked(), threePlayer);
        EXPECT_EQ(Controls().mnu2Player->isChecked(), !threePlayer);
        EXPECT_EQ(Controls().chk3Player->isChecked(), threePlayer);
        EXPECT_EQ(Shows2PlayerLayout(), !threePlayer);
    }

    Bytes WithFlag(std::uint8_t flag) const
    {
        // Only the flag differs from the bytes the movie was opened with, so comparing the file
        // with the result also proves that no other byte was touched.
        Bytes bytes = m_movie;
        bytes[22] = flag;
        return bytes;
    }

    Bytes OnDisk() const { return TempDir::Read(m_path); }

    Bytes m_movie;
    std::string m_path;
};

TEST_F(FormatMenuTest, SwitchingRewritesBit5AloneAndBackRestoresTheFile)
{
    struct Row {
        const char* name;
        std::uint8_t flag;
        std::uint8_t switched;
    };
    // Bit 5 is 0x20: 0x27 - 0x20 = 0x07 and 0xFF - 0x20 = 0xDF. The rows with the other seven bits
    // set catch a switch that writes a fixed flag byte instead of changing the one bit.
    const Row rows[] = {
        {"3-player 0x27 becomes 0x07", 0x27, 0x07},
        {"2-player 0x07 becomes 0x27", 0x07, 0x27},
        {"all bits 0xFF become 0xDF", 0xFF, 0xDF},
        {"all bits but 5, 0xDF, become 0xFF", 0xDF, 0xFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenMovie(row.flag);
        const bool from3 = (row.flag & 0x20) != 0;
        // Gives the window something to lose: frames 3 to 3 + 4 - 1 = 6 and an unticked byte 2,
        // all of which must survive the switch.
        EnterRange("3", "4");
        Click(Controls().chkByte2);

        ExpectWarning(!from3, true);
        Choose(!from3);
        EXPECT_TRUE(prompter.Done());
        EXPECT_EQ(OnDisk(), WithFlag(row.switched));
        ExpectWindowFormat(!from3);
        // Nothing else on the window moves.
        EXPECT_EQ(Controls().txtStart->text(), QStringLiteral("3"));
        EXPECT_EQ(Controls().txtEnd->text(), QStringLiteral("6"));
        EXPECT_FALSE(Controls().chkByte2->isChecked());
        EXPECT_FALSE(Controls().chk3Player->isEnabled());
        EXPECT_EQ(Controls().lblFrame[3]->text(), QStringLiteral("Movie Length:  20 frames"));
        EXPECT_TRUE(window.Session().IsOpen());

        // The way back asks its own question, with the text for the other direction, and must
        // restore the file exactly.
        ExpectWarning(from3, true);
        Choose(from3);
        EXPECT_EQ(OnDisk(), m_movie);
        ExpectWindowFormat(from3);
        Click(Controls().cmdOpen);
    }
}

TEST_F(FormatMenuTest, TheItemOfTheCurrentFormatAsksNothingAndKeepsItsMark)
{
    for (std::uint8_t flag : {std::uint8_t{0x27}, std::uint8_t{0x07}}) {
        const bool threePlayer = (flag & 0x20) != 0;
        SCOPED_TRACE(threePlayer ? "3-player movie" : "2-player movie");
        OpenMovie(flag);
        // No question is queued here. The click has already taken the mark off the current
        // format's item, so the command must put it back even though there is nothing to switch.
        Choose(threePlayer);
        // The same request without a click, so no mark has been flipped beforehand.
        window.Movie().SwitchFormat(threePlayer);
        EXPECT_EQ(OnDisk(), m_movie);
        ExpectWindowFormat(threePlayer);
        Click(Controls().cmdOpen);
    }
}

TEST_F(FormatMenuTest, AnsweringNoChangesNothingAndLeavesNoStrayMark)
{
    OpenMovie(0x27);
    ExpectWarning(false, false);
    // The click marks the 2-player item before the question is asked. After a No, that mark has to
    // go and the 3-player one has to stay.
    Choose(false);
    EXPECT_EQ(OnDisk(), m_movie);
    ExpectWindowFormat(true);
}

TEST_F(FormatMenuTest, SwitchFormatIsWhatTheMenuDoes)
{
    OpenMovie(0x07);
    ExpectWarning(true, true);
    // No click flips a mark here, so the command itself must set both marks along with the format.
    window.Movie().SwitchFormat(true);
    EXPECT_EQ(OnDisk(), WithFlag(0x27));
    ExpectWindowFormat(true);
}

TEST_F(FormatMenuTest, AFileAlreadyInTheRequestedFormatIsAskedAboutAndLeftAlone)
{
    OpenMovie(0x27);
    // Another program has cleared the bit since the movie was opened, and
    // put the file's time back, so only the flag itself tells.
    struct stat opened {};
    // The times must be taken before the write below, which changes them.
    ASSERT_EQ(::stat(m_path.c_str(), &opened), 0);
    const std::array<std::uint8_t, 1> cleared{0x07};
    ASSERT_TRUE(window.Channels().Write(1, 22, cleared));
    // utimensat expects the access time first and the modification time second. Both are kept to
    // the nanosecond, so the file's time is the same as at the opening.
    const struct timespec times[2] = {opened.st_atim, opened.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, m_path.c_str(), times, 0), 0);
    // Read after the outside change, so the comparison shows whether the switch itself wrote
    // anything.
    const Bytes before = OnDisk();

    // The window still holds the movie for 3-player and therefore asks. After the Yes the flag
    // turns out to be 2-player already, nothing is written, and the window keeps showing 3-player.
    ExpectWarning(false, true);
    Choose(false);
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(OnDisk(), before);
    ExpectWindowFormat(true);
}

TEST_F(FormatMenuTest, AFlagChangedByAnotherProgramIsRefusedAsAChangedMovie)
{
    OpenMovie(0x27);
    const std::array<std::uint8_t, 1> cleared{0x07};
    // The same outside change as in the test above, but the file's time is not put back, and that
    // is enough for the movie to count as changed.
    ASSERT_TRUE(window.Channels().Write(1, 22, cleared));
    const Bytes before = OnDisk();

    // Only this message is queued and no question, so the change must be noticed before the format
    // warning would be asked.
    prompter.ExpectMessage("Movie changed", Msg::kMovieChangedText);
    Choose(false);
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(OnDisk(), before);
    ExpectWindowFormat(true);
    EXPECT_TRUE(window.Session().IsOpen()) << "the window stays; Close works as usual";
}

TEST_F(FormatMenuTest, AFailedSwitchClosesTheMovieButLeavesTheWindowInItsState)
{
    struct Row {
        const char* name;
        // Operations on the movie's channel: 1 takes its identity, 2 reads
        // the flag, 3 reads it for the undo history, 4 writes it, 5 syncs.
        int operation;
        // When only the sync fails, the new flag is already in the file: it then holds 0x07
        // although the window goes on showing 3-player.
        bool flagWritten;
    };
    const Row rows[] = {
        {"the flag cannot be read", 2, false},
        {"the flag cannot be written", 4, false},
        {"the written flag cannot be synced", 5, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenMovie(0x27);
        EnterRange("2", "3");
        // Armed after the opening, so that the count starts with the switch and not with the reads
        // made by Open. The last argument limits the counting to channel 1.
        window.Channels().Faults().Arm(row.operation, kIoError, FaultSeam::Mode::Transient, 1);
        ExpectWarning(false, true);
        prompter.ExpectMessage("File I/O Error", Msg::ReadFailureText(kIoError));
        Choose(false);
        ASSERT_TRUE(prompter.Done());

        EXPECT_FALSE(IsChannel1Open());
        EXPECT_EQ(OnDisk(), row.flagWritten ? WithFlag(0x07) : m_movie);
        ExpectWindowFormat(true);
        EXPECT_FALSE(window.Session().IsOpen());
        EXPECT_EQ(Controls().cmdOpen->text(), QStringLiteral("Cl&ose"))
            << "the window stays in its movie state";
        EXPECT_TRUE(Controls().cmdInsert->isEnabled());
        EXPECT_TRUE(Controls().mnu2Player->isEnabled());

        // Insert and a further switch fail with their own messages...
        prompter.ExpectMessage("File I/O Error", Msg::WriteFailureText(FileErrorCodes::BadChannelNumber));
        // The channel is closed by now, so the insert fails with the bad channel code and not with
        // the armed one, and the start stays at 2.
        Click(Controls().cmdInsert);
        EXPECT_EQ(Controls().txtStart->text(), QStringLiteral("2"));
        // The window still shows 3-player, so the switch asks its question again before the read
        // of the flag fails.
        ExpectWarning(false, true);
        prompter.ExpectMessage("File I/O Error", Msg::ReadFailureText(FileErrorCodes::BadChannelNumber));
        Choose(false);
        EXPECT_TRUE(prompter.Done());
        ExpectWindowFormat(true);

        // ...and Close still closes, without a message.
        Click(Controls().cmdOpen);
        ExpectNoMovieState(true);
    }
}

}  // namespace
}  // namespace plix
