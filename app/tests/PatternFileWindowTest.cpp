/*
 * Drives the window's pattern Load and Save commands with files in a temporary directory and
 * checks what each leaves in the editor, the layout, the files and the message boxes. A test puts
 * the window into a known state, scripts the boxes it expects and then clicks; the file choice
 * passes through `faults`, which can arm a read, write or close failure for that one command.
 * TearDown then checks that both pattern channels are closed and that the scripted boxes all came.
 * The second fixture opens a movie first, because then the format belongs to the movie file and a
 * load may have to ask before changing it.
 */
#include "app/MovieCommands.h"
#include "app/frmInputEdit.h"
#include "fileio/FaultSeam.h"
#include "fileio/FileErrorCodes.h"
#include "pattern/PatternArea.h"
#include "pattern/PatternLabel.h"
#include "record/FormatSwitch.h"
#include "session/MovieSession.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedUser.h"
#include "tests/support/WindowDriver.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::TempDir;

// The open movie sits on channel 1, so the pattern commands are expected on two channels of their
// own and can run beside it.
constexpr int kLoadChannel = 2;
constexpr int kSaveChannel = 3;

// The cells a file with these row bytes describes; built bit by bit here so
// that a reversed bit order or swapped rows in the program shows.
PatternCells CellsOf(std::uint8_t row1, std::uint8_t row2, std::uint8_t row3)
{
    PatternCells cells{};
    const std::uint8_t rows[] = {row1, row2, row3};
    // Bit 0 of a row byte is the row's first cell: a first row of 0x12 (bits 1 and 4) sets
    // cells[0][1] and cells[0][4] and leaves that row's other six clear.
    for (int row = 0; row < 3; ++row)
        for (int bit = 0; bit < 8; ++bit) cells[row][bit] = (rows[row] & (1u << bit)) != 0;
    return cells;
}

// The whole file: four signature bytes, the format byte, then one byte for each of the three rows.
// The format byte is 1 for 3-player; the load tests expect 0 and 7 alike to mean 2-player.
Bytes PatternBytes(std::uint8_t formatByte, std::uint8_t row1, std::uint8_t row2, std::uint8_t row3)
{
    return {'R', 'Z', 'K', '?', formatByte, row1, row2, row3};
}

// A movie of two frames whose header bytes all differ from 0, so a write to
// the wrong byte shows; `flag` is the format flag byte.
Bytes MovieBytes(std::uint8_t flag)
{
    Bytes movie = {'P', 'l', 'i', 'x'};
    // Each header byte from 4 to 63 holds its own offset, so a byte changed by mistake is easy to
    // place in a failure.
    for (std::uint8_t b = 4; b < 64; ++b) movie.push_back(b);
    // Replaces the 22 that the loop put here. Bit 0x20 of this byte marks a 3-player movie; the
    // other bits must survive a format change.
    movie[22] = flag;
    // Six bytes for two frames, three to a frame, each with a single different bit clear; with the
    // 64 header bytes the movie is 70 bytes long.
    for (std::uint8_t b : {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF}) movie.push_back(b);
    return movie;
}

PatternCells AllHeld()
{
    PatternCells cells{};
    for (auto& row : cells) row.fill(true);
    return cells;
}

// Hands the file over as the chooser does, then arms the window's fault seam,
// so that operation 1 is the command's own first use of the channel.
class FaultAfterPick : public FilePicker {
public:
    explicit FaultAfterPick(FilePicker& inner) : m_inner(inner) {}

    // Only notes the fault; nothing can fail until the next PickFile passes it on. So call this
    // before the click, and once for each command that is to fail.
    void Arm(std::uint64_t nth, int code, FaultSeam::Mode mode, int onlyChannel = FaultSeam::kAnyChannel)
    {
        m_fault = Fault{nth, code, mode, onlyChannel};
    }

    std::string PickFile(const FileRequest& request, FileChannels& channels) override
    {
        std::string path = m_inner.PickFile(request, channels);
        // The inner chooser has finished by now, so operations it made on the channels are not
        // counted towards `nth`.
        if (m_fault) channels.Faults().Arm(m_fault->nth, m_fault->code, m_fault->mode, m_fault->onlyChannel);
        // One Arm serves one pick, even a cancelled one; without this a later command in the same
        // test would fail as well.
        m_fault.reset();
        return path;
    }

private:
    struct Fault {
        std::uint64_t nth;
        int code;
        FaultSeam::Mode mode;
        int onlyChannel;
    };
    // Held by reference, so the inner chooser must outlive this object.
    FilePicker& m_inner;
    std::optional<Fault> m_fault;
};

// The window asks `faults`, which asks the driver's scripted chooser.
class PatternFileWindowTest : public ::testing::Test, public testing::WindowDriver<> {
protected:
    // The base is constructed before the member `faults`, so it is handed the address of an object
    // not yet alive and must not call through it until this constructor is done.
    PatternFileWindowTest() : WindowDriver(testing::ShowWindow::No, &faults) {}

    // A fatal failure here makes gtest skip the test body, so no test clicks in a window that
    // never became active.
    void SetUp() override { ASSERT_TRUE(ShowAndWaitUntilActive()); }

    void TearDown() override
    {
        // Whatever the path, neither pattern channel outlives its command.
        EXPECT_FALSE(window.Channels().IsOpen(kLoadChannel));
        EXPECT_FALSE(window.Channels().IsOpen(kSaveChannel));
        EXPECT_TRUE(prompter.Done()) << "an expected message box was not shown";
    }

    void ClickLoad(const std::string& path) { ClickPicking(Controls().cmdLoad, path); }
    void ClickSave(const std::string& path) { ClickPicking(Controls().cmdSave, path); }

    // The user's way of changing the format while no movie is open.
    void ShowFormat(bool threePlayer)
    {
        ClickFormatBox(threePlayer);
        // ASSERT returns from this helper only; the calling test runs on after a failure.
        ASSERT_EQ(window.Editor().Is3Player(), threePlayer);
    }

    // The pattern as the window holds it, set as the user's presses would.
    void HoldPattern(const PatternCells& cells)
    {
        // Drawing after setting leaves the buttons in the colours of this pattern, so a later load
        // that changes the cells without repainting is caught by ExpectDrawn.
        window.Editor().SetCells(cells);
        window.DrawPattern();
    }

    // The format, the check box and the layout all agree on `threePlayer`.
    void ExpectLayout(bool threePlayer)
    {
        EXPECT_EQ(window.Editor().Is3Player(), threePlayer);
        EXPECT_EQ(window.Controls().chk3Player->isChecked(), threePlayer);
        // Buttons 9 to 12 belong to the 2-player layout alone. isVisibleTo asks whether a button
        // would show within the window, whatever the state of the window itself.
        for (int k = 9; k <= 12; ++k)
            EXPECT_EQ(window.Pattern().Label(k).isVisibleTo(&window), !threePlayer) << "button " << k;
    }

    // Every shown button is painted for the pattern the editor now holds.
    void ExpectDrawn()
    {
        const PatternEditor& editor = window.Editor();
        // In the 3-player layout buttons 9 to 12 are hidden, so their colours are not checked.
        const int buttons = editor.Is3Player() ? 8 : 12;
        for (int k = 1; k <= buttons; ++k)
            EXPECT_EQ(window.Pattern().Label(k).ForeColor(), editor.ShownColor(editor.ButtonColorIndex(k)))
                << "button " << k << " not repainted";
    }

    FaultAfterPick faults{picker};
};

TEST_F(PatternFileWindowTest, ChooserRequestsNameChannelCaptionsAndMode)
{
    // A cancelled pick is still recorded, so both requests can be examined without any file. Load
    // is clicked first, hence it is request 0 and Save request 1.
    picker.WillCancel();
    Click(window.Controls().cmdLoad);
    picker.WillCancel();
    Click(window.Controls().cmdSave);

    // Fatal, because the lines below index both requests.
    ASSERT_EQ(picker.Requests().size(), 2u);
    const FileRequest& load = picker.Requests()[0];
    EXPECT_EQ(load.channel, kLoadChannel);
    EXPECT_EQ(load.caption, "Open PAT file");
    EXPECT_EQ(load.pattern, "*.pat");
    EXPECT_EQ(load.openButtonCaption, "&Open");
    EXPECT_EQ(load.access, OpenAccess::SharedRead) << "loading only reads";
    const FileRequest& save = picker.Requests()[1];
    EXPECT_EQ(save.channel, kSaveChannel);
    EXPECT_EQ(save.caption, "Save PAT file");
    EXPECT_EQ(save.pattern, "*.pat");
    EXPECT_EQ(save.openButtonCaption, "&Save");
}

TEST_F(PatternFileWindowTest, CancelChangesNothingAndCreatesNothing)
{
    // The window starts in 3-player format, so a 2-player window with a pattern that is not empty
    // shows up any reset to the starting state.
    const PatternCells held = CellsOf(0x12, 0x34, 0x56);
    ShowFormat(false);
    HoldPattern(held);

    picker.WillCancel();
    Click(window.Controls().cmdLoad);
    picker.WillCancel();
    Click(window.Controls().cmdSave);

    EXPECT_EQ(window.Editor().Cells(), held);
    ExpectLayout(false);
    EXPECT_TRUE(dir.Entries().empty());
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(PatternFileWindowTest, SavedPatternLoadsBackInBothFormats)
{
    // Every row byte has bits at both ends and is no mirror of another row.
    const PatternCells held = CellsOf(0xA5, 0x3C, 0x81);
    for (const bool threePlayer : {true, false}) {
        SCOPED_TRACE(threePlayer ? "3-player" : "2-player");
        // A separate name for each format, so the second save meets no existing file and brings no
        // overwrite question.
        const std::string path = dir.File(threePlayer ? "three.pat" : "two.pat");
        ShowFormat(threePlayer);
        HoldPattern(held);
        ClickSave(path);
        EXPECT_EQ(TempDir::Read(path), PatternBytes(threePlayer ? 1 : 0, 0xA5, 0x3C, 0x81));
        EXPECT_EQ(window.Editor().Cells(), held) << "saving changed the pattern";

        // Without a step between save and load the check below would pass even if nothing were
        // read, since the editor would still hold the same cells.
        Click(window.Controls().cmdReset);
        ClickLoad(path);
        EXPECT_EQ(window.Editor().Cells(), held);
        ExpectLayout(threePlayer);
        ExpectDrawn();
    }
    EXPECT_TRUE(prompter.Shown().empty());
}

// A pattern in a shared folder or on read-only media: the user may read it,
// not write it, and it loads all the same.
TEST_F(PatternFileWindowTest, AReadOnlyPatternOfAnotherUserLoads)
{
    // Others may enter the directory and read from it but not create files there; 0444 below then
    // lets nobody write the file through its permissions.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const Bytes pattern = PatternBytes(0, 0x81, 0x42, 0x3C);
    const std::string path = dir.Write("shared.pat", pattern);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // The file is 2-player, so starting from 3-player makes the load switch the layout as well.
    ShowFormat(true);
    {
        // The inner block limits the other user to the click; the checks below run after this
        // object is gone.
        testing::UnprivilegedUser user;
        if (!user.SkipReason().empty()) GTEST_SKIP() << user.SkipReason();
        ClickLoad(path);
    }
    EXPECT_TRUE(prompter.Shown().empty());
    EXPECT_EQ(window.Editor().Cells(), CellsOf(0x81, 0x42, 0x3C));
    ExpectLayout(false);
    ExpectDrawn();
    EXPECT_EQ(TempDir::Read(path), pattern);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the permission, set-id and sticky
    // bits, so the value compares directly with 0444.
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}

TEST_F(PatternFileWindowTest, EmptyAndFullPatternsSaveAsTheirEightBytes)
{
    // Each row's text names the mistake that the row would reveal, so the trace of a failure reads
    // as its likely cause.
    const struct {
        const char* fault;
        PatternCells cells;
        bool threePlayer;
        Bytes expected;
    } cases[] = {
        {"empty 2-player pattern not all zero rows", PatternCells{}, false, PatternBytes(0, 0, 0, 0)},
        {"empty 3-player pattern without format byte 1", PatternCells{}, true, PatternBytes(1, 0, 0, 0)},
        {"full 3-player pattern not all 255", AllHeld(), true, PatternBytes(1, 255, 255, 255)},
        {"full 2-player pattern not all 255", AllHeld(), false, PatternBytes(0, 255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ShowFormat(c.threePlayer);
        HoldPattern(c.cells);
        const std::string path = dir.File("p.pat");
        // All rows share one path; the file of the row before would otherwise bring the overwrite
        // question, which is not scripted here. Removing a file that does not exist is no error.
        std::filesystem::remove(path);
        ClickSave(path);
        EXPECT_EQ(TempDir::Read(path), c.expected);
    }
}

TEST_F(PatternFileWindowTest, SavingOverAnExistingFileAsksFirst)
{
    // Thirteen bytes against the eight of a pattern: writing in place without cutting the file
    // would leave the last five behind.
    const Bytes old = {'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's', '!'};
    const struct {
        const char* fault;
        bool overwrite;
        Bytes expected;
    } cases[] = {
        {"Yes leaves the old, longer contents", true, PatternBytes(1, 0x0F, 0, 0x80)},
        {"No still replaces the file", false, old},
    };
    // The format is never set here, so the saved format byte of 1 comes from the window's starting
    // 3-player format.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string path = dir.Write("old.pat", old);
        HoldPattern(CellsOf(0x0F, 0, 0x80));
        prompter.ExpectQuestion(
            "Overwrite file?", "Warning - the file " + path + " already exists.\r\nDo you want to overwrite?",
            c.overwrite);
        ClickSave(path);
        EXPECT_EQ(TempDir::Read(path), c.expected);
        // Whatever the answer, no second file may remain beside the old one.
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.pat"});
    }
}

TEST_F(PatternFileWindowTest, FilesWithoutTheExactSignatureAreRejected)
{
    // A file too short for its four signature bytes counts as invalid, not as a read error; the
    // read error begins at four bytes, as the truncation test shows. The eight-byte rows carry
    // format 0 and full rows, so accepting one would change both the layout and the cells.
    const struct {
        const char* why;
        Bytes bytes;
    } rejected[] = {
        {"an empty file", {}},
        {"shorter than the signature", {'R', 'Z', 'K'}},
        {"signature in lower case", {'r', 'z', 'k', '?', 0, 0xFF, 0xFF, 0xFF}},
        {"last signature byte changed", {'R', 'Z', 'K', '!', 0, 0xFF, 0xFF, 0xFF}},
        {"first signature byte changed", {'Q', 'Z', 'K', '?', 0, 0xFF, 0xFF, 0xFF}},
        {"a movie file", {'P', 'l', 'i', 'x', 0, 0xFF, 0xFF, 0xFF}},
    };
    const PatternCells held = CellsOf(0x01, 0x02, 0x04);
    HoldPattern(held);
    for (const auto& c : rejected) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.Write("bad.pat", c.bytes);
        prompter.ExpectMessage("Invalid File", "File is not a valid Plix PAT file");
        ClickLoad(path);
        // The 2-player format byte must not have switched the window either.
        EXPECT_EQ(window.Editor().Cells(), held);
        ExpectLayout(true);
        EXPECT_EQ(TempDir::Read(path), c.bytes) << "loading wrote to the file";
    }
}

TEST_F(PatternFileWindowTest, TruncatedPatternIsAReadErrorThatChangesNothing)
{
    const Bytes full = PatternBytes(0, 0xFF, 0xFF, 0xFF);
    const PatternCells held = CellsOf(0x80, 0x40, 0x20);
    HoldPattern(held);
    // Lengths 4 to 7 have the whole signature but lack part of the rest. From length 5 on the
    // 2-player format byte is there, and from 6 on a full row too, yet neither may reach the
    // window before everything has been read.
    for (std::size_t length = 4; length < full.size(); ++length) {
        SCOPED_TRACE("file of " + std::to_string(length) + " bytes");
        const std::string path = dir.Write("short.pat", Bytes(full.begin(), full.begin() + length));
        prompter.ExpectMessage("File I/O Error", "Error reading from file");
        ClickLoad(path);
        EXPECT_EQ(window.Editor().Cells(), held);
        ExpectLayout(true);
    }
}

TEST_F(PatternFileWindowTest, BytesAfterTheEighthAreIgnored)
{
    // Twelve bytes, the first eight a complete 3-player pattern; the four extra ones must bring
    // neither an error nor a change to the rows.
    const std::string path =
        dir.Write("long.pat", {'R', 'Z', 'K', '?', 1, 0x81, 0x42, 0x24, 0xFF, 0xFF, 0, 'x'});
    ClickLoad(path);
    EXPECT_EQ(window.Editor().Cells(), CellsOf(0x81, 0x42, 0x24));
    ExpectLayout(true);
    ExpectDrawn();
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(PatternFileWindowTest, WithoutAMovieTheWindowTakesThePatternsFormatUnasked)
{
    // Only format byte 1 gives the 3-player layout. A 7 is loaded as 2-player, both from a
    // 3-player window, which must switch, and from a 2-player one, which must stay.
    const struct {
        const char* fault;
        bool window3Player;
        std::uint8_t formatByte;
        bool loaded3Player;
    } cases[] = {
        {"2-player pattern leaves the 3-player layout", true, 0, false},
        {"3-player pattern leaves the 2-player layout", false, 1, true},
        {"format byte 7 taken as 3-player", true, 7, false},
        {"format byte 7 switches a 2-player window", false, 7, false},
        {"matching 3-player format changes the layout", true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ShowFormat(c.window3Player);
        // Every row loads the same cells, so without emptying the pattern a load that did nothing
        // would pass from the second row on.
        HoldPattern(PatternCells{});
        ClickLoad(dir.Write("p.pat", PatternBytes(c.formatByte, 0x11, 0x22, 0x44)));
        ExpectLayout(c.loaded3Player);
        EXPECT_EQ(window.Editor().Cells(), CellsOf(0x11, 0x22, 0x44));
        ExpectDrawn();
    }
    EXPECT_TRUE(prompter.Shown().empty()) << "a question was asked with no movie open";
}

TEST_F(PatternFileWindowTest, FailedReadAfterTheSignatureChangesNothing)
{
    // Operation 1 is the read of the signature and operation 2 the read of the format byte and
    // rows.
    const struct {
        const char* fault;
        std::uint64_t nth;
        FaultSeam::Mode mode;
    } cases[] = {
        {"signature read failure ignored", 1, FaultSeam::Mode::Transient},
        {"body read failure ignored", 2, FaultSeam::Mode::Transient},
        {"body read failure switched the format first", 2, FaultSeam::Mode::Persistent},
    };
    const PatternCells held = CellsOf(0x03, 0x30, 0xC0);
    HoldPattern(held);
    // The file itself is complete, so an error can come only from the armed fault, and its format
    // and rows both differ from what the window holds.
    const std::string path = dir.Write("p.pat", PatternBytes(0, 0xFF, 0xFF, 0xFF));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        faults.Arm(c.nth, FileErrorCodes::PathFileAccessError, c.mode);
        prompter.ExpectMessage("File I/O Error", "Error reading from file");
        ClickLoad(path);
        // Shows that the command got as far as the chosen operation, so the message box was not
        // caused by something earlier.
        EXPECT_TRUE(window.Channels().Faults().Fired());
        // A fault left armed could strike the load of the next row.
        window.Channels().Faults().Disarm();
        EXPECT_EQ(window.Editor().Cells(), held);
        ExpectLayout(true);
    }
}

TEST_F(PatternFileWindowTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary)
{
    const Bytes old = PatternBytes(0, 0x11, 0x22, 0x33);
    // Operation 1 is the write and operation 2 the close. Keeping the old bytes through a short
    // write means that the target may be replaced only once the new contents are written and
    // closed without error.
    const struct {
        const char* fault;
        bool existing;
        std::uint64_t nth;
        FaultSeam::Mode mode;
    } cases[] = {
        {"failed write reported as saved", true, 1, FaultSeam::Mode::Transient},
        {"half-written file replaced the old one", true, 1, FaultSeam::Mode::ShortWrite},
        {"failed close reported as saved", true, 2, FaultSeam::Mode::Transient},
        {"failed write left a new file behind", false, 1, FaultSeam::Mode::ShortWrite},
        {"failed close left a new file behind", false, 2, FaultSeam::Mode::Transient},
    };
    HoldPattern(AllHeld());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string path = dir.File("keep.pat");
        std::filesystem::remove(path);
        if (c.existing) {
            // The old file brings the overwrite question, answered with Yes, so the save goes
            // ahead and fails at the armed operation and not for want of consent.
            dir.Write("keep.pat", old);
            prompter.ExpectQuestion(
                "Overwrite file?",
                "Warning - the file " + path + " already exists.\r\nDo you want to overwrite?", true);
        }
        faults.Arm(c.nth, FileErrorCodes::DiskFull, c.mode);
        prompter.ExpectMessage("File I/O Error", "Error writing to file");
        ClickSave(path);
        EXPECT_TRUE(window.Channels().Faults().Fired());
        window.Channels().Faults().Disarm();
        if (c.existing) {
            EXPECT_EQ(TempDir::Read(path), old);
            EXPECT_EQ(dir.Entries(), std::vector<std::string>{"keep.pat"});
        } else {
            EXPECT_TRUE(dir.Entries().empty());
        }
        EXPECT_EQ(window.Editor().Cells(), AllHeld());
    }
}

// With a movie open the pattern's format is the movie's to change.
class PatternFileWithMovieTest : public PatternFileWindowTest {
protected:
    void OpenMovie(std::uint8_t flag)
    {
        // The qualifier is needed: this method hides the base's of the same name, and an
        // unqualified call would find only this one.
        m_moviePath = WindowDriver::OpenMovie(MovieBytes(flag));
        ASSERT_TRUE(window.Session().IsOpen());
    }

    // Reads the file while the movie may still be open, so a flag changed in memory but not yet on
    // disk shows as a difference.
    Bytes MovieOnDisk() const { return TempDir::Read(m_moviePath); }

    std::string m_moviePath;
};

TEST_F(PatternFileWithMovieTest, FormatQuestionDecidesWhatTheLoadChanges)
{
    // No to the format question drops the rows and leaves everything as it was. Yes loads the rows
    // whatever the Warning brings, but the layout and the flag change only if that is answered Yes
    // too. The number in the question is the format byte plus 2, so 7 reads as "9" though it loads
    // as 2-player. In the flag only bit 0x20 moves: 0x27 becomes 0x07 and 0xDF becomes 0xFF.
    const struct {
        const char* fault;
        std::uint8_t movieFlag;
        std::uint8_t formatByte;
        const char* players;
        bool changeFormat;
        std::optional<bool> warningAnswer;  // none when the Warning must not come
        bool rowsLoaded;
        bool loaded3Player;
        std::uint8_t flagAfter;
    } cases[] = {
        {"No still loads the rows", 0x27, 0, "2", false, std::nullopt, false, true, 0x27},
        {"No still asks the movie's Warning", 0xFF, 7, "9", false, std::nullopt, false, true, 0xFF},
        {"declined Warning drops the rows", 0x27, 0, "2", true, false, true, true, 0x27},
        {"declined Warning still switches the window", 0x07, 1, "3", true, false, true, false, 0x07},
        {"Yes and Yes leaves the movie's flag", 0x27, 7, "9", true, true, true, false, 0x07},
        {"Yes and Yes keeps the 2-player movie", 0xDF, 1, "3", true, true, true, true, 0xFF},
    };
    const PatternCells held = CellsOf(0x01, 0x02, 0x03);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        OpenMovie(c.movieFlag);
        const bool movie3Player = (c.movieFlag & 0x20) != 0;
        // Opening the movie must already have set its own format; the checks after the load rest
        // on that starting point.
        ExpectLayout(movie3Player);
        HoldPattern(held);

        prompter.ExpectQuestion("Inconsistent format",
                                std::string("This pattern is for use with ") + c.players +
                                    "-player format.\r\nDo you want to change to this format?",
                                c.changeFormat);
        // The argument is the format being changed to, the opposite of the movie's, since each
        // row's pattern disagrees with its movie.
        if (c.warningAnswer)
            prompter.ExpectQuestion("Warning", FormatWarningText(!movie3Player), *c.warningAnswer);
        ClickLoad(dir.Write("p.pat", PatternBytes(c.formatByte, 0x5A, 0xC3, 0x0F)));

        EXPECT_EQ(window.Editor().Cells(), c.rowsLoaded ? CellsOf(0x5A, 0xC3, 0x0F) : held);
        ExpectLayout(c.loaded3Player);
        ExpectDrawn();
        EXPECT_EQ(window.Controls().mnu3Player->isChecked(), c.loaded3Player);
        EXPECT_EQ(window.Controls().mnu2Player->isChecked(), !c.loaded3Player);
        // The whole file is compared, so a write to any byte but 22 fails too.
        Bytes expected = MovieBytes(c.movieFlag);
        expected[22] = c.flagAfter;
        EXPECT_EQ(MovieOnDisk(), expected);
        EXPECT_TRUE(window.Session().IsOpen());
        EXPECT_TRUE(window.Channels().IsOpen(1)) << "the movie was closed";

        Click(window.Controls().cmdOpen);  // close it for the next row
        ASSERT_FALSE(window.Session().IsOpen());
    }
}

TEST_F(PatternFileWithMovieTest, PatternInTheMoviesFormatLoadsUnasked)
{
    // Flag 0x07 has bit 0x20 clear, a 2-player movie, and format byte 0 agrees with it, so there
    // is nothing to ask.
    OpenMovie(0x07);
    ClickLoad(dir.Write("p.pat", PatternBytes(0, 0x80, 0x01, 0x10)));
    EXPECT_EQ(window.Editor().Cells(), CellsOf(0x80, 0x01, 0x10));
    ExpectLayout(false);
    ExpectDrawn();
    EXPECT_EQ(MovieOnDisk(), MovieBytes(0x07));
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(PatternFileWithMovieTest, TruncatedPatternAsksNothingAndLeavesTheMovie)
{
    // The movie is 3-player and the cut file says 2-player, so acting on the format byte before
    // the rows are read would bring the format question. Only the read error is scripted.
    OpenMovie(0x27);
    const PatternCells held = CellsOf(0x0F, 0xF0, 0x3C);
    HoldPattern(held);
    prompter.ExpectMessage("File I/O Error", "Error reading from file");
    ClickLoad(dir.Write("short.pat", {'R', 'Z', 'K', '?', 0, 0xFF}));
    EXPECT_EQ(window.Editor().Cells(), held);
    ExpectLayout(true);
    EXPECT_EQ(MovieOnDisk(), MovieBytes(0x27));
}

TEST_F(PatternFileWithMovieTest, FailedFormatChangeStillLoadsTheRows)
{
    OpenMovie(0x27);
    // The movie's second operation, after its identity is checked: the flag read.
    faults.Arm(2, FileErrorCodes::PathFileAccessError, FaultSeam::Mode::Transient, 1);
    // Both questions are answered Yes before the movie is touched, so the failure comes after the
    // user's consent; the armed error code appears as 75 in the last box.
    prompter.ExpectQuestion(
        "Inconsistent format",
        "This pattern is for use with 2-player format.\r\nDo you want to change to this format?", true);
    prompter.ExpectQuestion("Warning", FormatWarningText(false), true);
    prompter.ExpectMessage("File I/O Error", "Error 75 when trying to read file");
    ClickLoad(dir.Write("p.pat", PatternBytes(0, 0x24, 0x42, 0x81)));

    // The rows were read before the format change was tried, so they stay loaded, while the layout
    // and the flag on disk keep the 3-player format.
    EXPECT_EQ(window.Editor().Cells(), CellsOf(0x24, 0x42, 0x81));
    ExpectLayout(true);
    ExpectDrawn();
    EXPECT_EQ(MovieOnDisk(), MovieBytes(0x27));
    // Unlike a declined Warning, which leaves the movie open, a failed change closes it.
    EXPECT_FALSE(window.Channels().IsOpen(1)) << "the failed change keeps the movie open";
}

}  // namespace
}  // namespace plix
