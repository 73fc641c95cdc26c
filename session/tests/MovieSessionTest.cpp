/*
 * Drives MovieSession against real files in a temporary folder and checks the movie's bytes, the
 * undo and redo steps, the questions and messages, and the outcome of each call. Most tests go
 * through the fixture: StartProgram builds the channels and the session, OpenPath takes a file
 * through acquiring, checking and entering, and the test then changes, undoes or closes. The state
 * folder stays when the session is replaced, so a second StartProgram stands for a restart.
 * Questions and messages are queued on the prompter before the call that raises them. Faults armed
 * on the channels make a chosen file operation fail.
 */
#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "record/FormatSwitch.h"
#include "session/MovieMessages.h"
#include "session/MovieObserver.h"
#include "session/MovieSession.h"
#include "session/tests/CutShortChange.h"
#include "tests/support/HistoryFolders.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfFrames;
using testing::TempDir;
namespace Msg = MovieMessages;

// Three different values, so a byte written in a neighbour's place shows when the files are
// compared.
constexpr FrameBytes kPattern{0x5A, 0xA5, 0x3C};
constexpr ByteSelection kAllBytes{true, true, true};
// The code an armed fault reports. The tests look for the same number in the text shown to the
// person.
constexpr int kIoError = 57;

// Everything the session told its observers, in order.
class RecordingObserver : public MovieObserver {
public:
    // Never cleared by the fixture, so it runs on across a restart within one test.
    std::vector<std::string> heard;
    // Not owned. StartProgram sets it to the session it has just subscribed to, and it must be set
    // before a format change is heard.
    const MovieSession* session = nullptr;

    void MovieOpened() override { heard.push_back("opened"); }
    void MovieClosed() override { heard.push_back("closed"); }
    void MovieChanged(const ChangeNotice& notice) override
    {
        const ChangeMetrics& m = notice.metrics;
        // The new format is asked of the session, not taken from the notice, so the expected list
        // also shows that the session already has the new flag when it tells its observers.
        if (m.flagChanged)
            heard.push_back(session->Is3Player() ? "3-player" : "2-player");
        else
            heard.push_back("frames " + std::to_string(m.firstFrame) + "-" + std::to_string(m.lastFrame));
    }
};

// `bytes` with the insertion of kPattern into frames first..last written the
// plain way: each selected byte on its own.
Bytes Inserted(Bytes bytes, std::int64_t first, std::int64_t last, const ByteSelection& selection = kAllBytes)
{
    // Frames count from 1 and `last` is included, so 3 to 7 are five frames.
    for (std::int64_t frame = first; frame <= last; ++frame)
        for (std::size_t b = 0; b < 3; ++b) {
            if (!selection[b]) continue;
            // Frames start at offset 64 and take three bytes each: byte 3 of frame 10 is at 64 +
            // 27 + 2 = 93.
            const auto at = static_cast<std::size_t>(64 + 3 * (frame - 1)) + b;
            // A byte past the end lengthens the movie, as the insertion does with a short last
            // record. With 93 bytes, a write at 93 makes 94.
            if (at >= bytes.size()) bytes.resize(at + 1, 0);
            bytes[at] = kPattern[b];
        }
    return bytes;
}

// Writes through a descriptor of its own, as another program would, and can
// put the modification time back so only the bytes tell.
void WriteElsewhere(const std::string& path, std::uint64_t offset, std::uint8_t value, bool keepTime)
{
    struct stat before {};
    // Taken before the write, because the write itself moves the modification time.
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Overwrites one byte in place. With an offset inside the file the size stays the same, so
    // only the time or the byte can give the change away.
    ASSERT_EQ(::pwrite(fd, &value, 1, static_cast<off_t>(offset)), 1);
    // The times are set after the write, or the write would move them again.
    if (keepTime) {
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::futimens(fd, times), 0);
    } else {
        // A file system's clock may not move within one test; make sure it does.
        struct timespec later[2] = {before.st_atim, before.st_mtim};
        // One whole second past the old time, so the difference shows even where a file system
        // keeps times coarsely.
        later[1].tv_sec += 1;
        ASSERT_EQ(::futimens(fd, later), 0);
    }
    ::close(fd);
}

// Gives each test its own folder, prompter and observer. The channels and the session are replaced
// at every StartProgram, while the folder with its movies and histories stays.
class MovieSessionTest : public ::testing::Test {
protected:
    // The first run of the program has the default history limit. Tests that need a small one call
    // StartProgram again with it.
    void SetUp() override { StartProgram(); }

    // A new run of the program: fresh channels and session, the same state folder.
    void StartProgram(std::uint64_t limit = HistoryStore::kDefaultLimitBytes)
    {
        // The session goes before the channels it was built on. Replacing the channels first would
        // leave the old session with a reference to a destroyed object while it is itself taken
        // down.
        session.reset();
        channels = std::make_unique<FileChannels>();
        session = std::make_unique<MovieSession>(*channels, prompter, StateFolder(), limit);
        // Each run has a new session, so the one observer has to subscribe again every time.
        session->Subscribe(observer);
        observer.session = session.get();
    }

    // The same path for every run, which is how a new session finds the history the one before it
    // left.
    std::string StateFolder() const { return dir.File("state"); }

    // Acquires `path` on channel 1 as the chooser does, then opens it.
    bool OpenPath(const std::string& path)
    {
        // The order is fixed: the file must be on the movie's channel before CheckAcquired judges
        // it, and only a Ready answer may go on to EnterOpen. False means that one of the three
        // steps failed, without telling which.
        if (!channels->OpenExclusive(MovieFile::kChannel, path)) return false;
        if (session->CheckAcquired(path) != MovieSession::OpenStep::Ready) return false;
        return session->EnterOpen();
    }

    // A new movie: a history kept for the file it is written over is forgotten first.
    std::string OpenNew(const Bytes& bytes, const std::string& name = "movie.pxr")
    {
        // The rows of a table write over the same name again and again. Steps left by one row
        // would otherwise be looked up for the next row's bytes and could raise a message that its
        // prompter does not expect.
        testing::ForgetHistory(StateFolder(), dir.File(name));
        const std::string path = dir.Write(name, bytes);
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns a string.
        EXPECT_TRUE(OpenPath(path));
        return path;
    }

    std::string UndoText() const
    {
        // The step is null when there is nothing to undo. The empty text stands for that, so a
        // test can compare with "" and needs no check for null.
        const HistoryStep* step = session->UndoStep();
        return step ? step->description : "";
    }
    std::string RedoText() const
    {
        const HistoryStep* step = session->RedoStep();
        return step ? step->description : "";
    }

    // Members are destroyed in reverse order: the session first, then the channels, the observer
    // and the prompter it refers to, and the folder last. Keep the session below everything it
    // uses.
    TempDir dir;
    testing::ScriptedPrompter prompter;
    RecordingObserver observer;
    std::unique_ptr<FileChannels> channels;
    std::unique_ptr<MovieSession> session;
};

TEST_F(MovieSessionTest, OpeningRefusesWhatIsNoEditableMovie)
{
    struct Row {
        const char* name;
        Bytes bytes;
        std::string title, text;
    };
    // Only the case of the first letter differs from a good movie, so this row fails if the
    // signature is compared without regard to case.
    Bytes lowerCase = MovieOfFrames(3);
    lowerCase[0] = 'p';
    const Row rows[] = {
        {"a lower-case signature", lowerCase, "Invalid File", Msg::kInvalidFileText},
        {"three bytes of a signature", Bytes{'P', 'l', 'i'}, "Invalid File", Msg::kInvalidFileText},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.Write("refused.pxr", row.bytes);
        // The same name is written again for each row, and the expectation is queued first because
        // the message comes up inside OpenPath.
        prompter.ExpectMessage(row.title, row.text);
        EXPECT_FALSE(OpenPath(path));
        EXPECT_TRUE(prompter.Done());
        // A refusal has to release the channel as well, since the next row opens its file on the
        // same one.
        EXPECT_FALSE(channels->IsOpen(MovieFile::kChannel));
        EXPECT_FALSE(session->IsOpen());
        EXPECT_EQ(TempDir::Read(path), row.bytes);
    }
    // Looked at after both rows: a movie that was refused is announced neither as opened nor as
    // closed.
    EXPECT_TRUE(observer.heard.empty());
}

TEST_F(MovieSessionTest, InsertUndoAndRedoRestoreTheFileByteForByte)
{
    struct Row {
        const char* name;
        Bytes movie;
        std::int32_t first, last;
        ByteSelection selection;
    };
    // Ten frames end at 64 + 30 = 94 bytes, so this movie has 93. Writing byte 3 of frame 10 makes
    // the file one byte longer, and undo has to make it shorter again, not only put old bytes
    // back.
    Bytes shortLast = MovieOfFrames(10);
    shortLast.pop_back();  // the last record lacks its third byte
    const Row rows[] = {
        {"all bytes of a few frames", MovieOfFrames(20), 3, 7, kAllBytes},
        {"byte 2 only", MovieOfFrames(20), 1, 20, {false, true, false}},
        {"a short last record gains a byte", shortLast, 9, 10, kAllBytes},
        {"bytes 1 and 3 of the short last record", shortLast, 10, 10, {true, false, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenNew(row.movie);
        const std::string path = session->Path();
        // Worked out from the bytes in memory and not read from the file, so it does not depend on
        // the code under test.
        const Bytes after = Inserted(row.movie, row.first, row.last, row.selection);

        // The range and the bytes go in as given. The selection decides which of the three bytes
        // of each frame may change, and the comparison of the whole file shows that the others did
        // not.
        EXPECT_EQ(session->Overwrite(row.first, row.last, kPattern, row.selection),
                  MovieSession::Outcome::Done);
        EXPECT_EQ(TempDir::Read(path), after);
        EXPECT_EQ(UndoText(), Msg::OverwriteDescription(row.first, row.last));
        EXPECT_EQ(RedoText(), "");

        // Undo moves the step from one list to the other: its description leaves UndoText and
        // comes back in RedoText. Comparing whole vectors checks the length along with the bytes.
        EXPECT_EQ(session->Undo(), MovieSession::Outcome::Done);
        EXPECT_EQ(TempDir::Read(path), row.movie) << "cut back to its old length too";
        EXPECT_EQ(UndoText(), "");
        EXPECT_EQ(RedoText(), Msg::OverwriteDescription(row.first, row.last));

        EXPECT_EQ(session->Redo(), MovieSession::Outcome::Done);
        EXPECT_EQ(TempDir::Read(path), after);
        // The next row writes over this file and opens it on the same channel, so the movie must
        // be let go first.
        session->Close();
    }
    EXPECT_TRUE(prompter.Done());
}

TEST_F(MovieSessionTest, ObserversHearEveryChangeOfTheMovie)
{
    // 0x27 has the 3-player bit 0x20 set, so the movie starts in the 3-player format and the
    // switch below is a real change.
    OpenNew(MovieOfFrames(20, 0x27));
    ASSERT_EQ(session->Overwrite(2, 5, kPattern, kAllBytes), MovieSession::Outcome::Done);
    prompter.ExpectQuestion("Warning", FormatWarningText(false), true);
    ASSERT_EQ(session->SwitchFormat(false), MovieSession::FormatOutcome::Switched);
    // The steps come back in reverse: the first undo restores the format, heard as "3-player", and
    // the second the frames, heard as "frames 2-5" just as when they were changed.
    ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
    ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
    session->Close();
    const std::vector<std::string> expected = {"opened",   "frames 2-5", "2-player",
                                               "3-player", "frames 2-5", "closed"};
    EXPECT_EQ(observer.heard, expected);
}

TEST_F(MovieSessionTest, AFormatChangeIsAStepThatUndoTakesBack)
{
    const std::string path = OpenNew(MovieOfFrames(5, 0x27));
    // The last argument is the scripted answer, here Yes. The `false` inside the warning text is
    // the format asked for, the same value that SwitchFormat gets.
    prompter.ExpectQuestion("Warning", FormatWarningText(false), true);
    EXPECT_EQ(session->SwitchFormat(false), MovieSession::FormatOutcome::Switched);
    // Byte 22 holds the flag: 0x27 without 0x20 is 0x07.
    EXPECT_EQ(TempDir::Read(path)[22], 0x07) << "only the 3-player bit changes";
    EXPECT_FALSE(session->Is3Player());
    EXPECT_EQ(UndoText(), "2-Player format");

    EXPECT_EQ(session->Undo(), MovieSession::Outcome::Done);
    // The whole file is compared, so an undo that touched a byte other than the flag would show.
    EXPECT_EQ(TempDir::Read(path), MovieOfFrames(5, 0x27));
    EXPECT_TRUE(session->Is3Player());
    EXPECT_EQ(RedoText(), "2-Player format");
    EXPECT_TRUE(prompter.Done());
}

TEST_F(MovieSessionTest, TheFormatWarningDecidesAndOnlyTheFlagBitChanges)
{
    struct Row {
        const char* name;
        std::uint8_t flag;
        bool to3Player;
        bool answer;
        MovieSession::FormatOutcome outcome;
        std::uint8_t flagAfter;
    };
    // Going to 2-player clears 0x20 (0x27 to 0x07), going to 3-player sets it (0xDF to 0xFF). The
    // other bits of the two start values differ, so a switch that wrote a fixed flag would fail
    // one of the rows.
    const Row rows[] = {
        {"to the 2-player format", 0x27, false, true, MovieSession::FormatOutcome::Switched, 0x07},
        {"to the 3-player format keeps the other bits", 0xDF, true, true,
         MovieSession::FormatOutcome::Switched, 0xFF},
        {"No leaves the file alone", 0x27, false, false, MovieSession::FormatOutcome::Declined, 0x27},
        {"a file already in the format is left silently", 0x07, false, true,
         MovieSession::FormatOutcome::AlreadyInFormat, 0x07},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes movie = MovieOfFrames(4, row.flag);
        const std::string path = OpenNew(movie);
        // Expected in every row, also where the file is in the wanted format already: the warning
        // comes first, and only a Yes leads on to AlreadyInFormat.
        prompter.ExpectQuestion("Warning", FormatWarningText(row.to3Player), row.answer);
        EXPECT_EQ(session->SwitchFormat(row.to3Player), row.outcome);
        EXPECT_TRUE(prompter.Done());
        // Built from the original with only byte 22 replaced, so a write anywhere else shows.
        Bytes expected = movie;
        expected[22] = row.flagAfter;
        EXPECT_EQ(TempDir::Read(path), expected);
        EXPECT_TRUE(session->IsOpen());
        // Only a switch that took place leaves a step. Declining, or finding the format already
        // there, must not add one that undo would offer.
        EXPECT_EQ(UndoText(), row.outcome == MovieSession::FormatOutcome::Switched
                                  ? Msg::FormatDescription(row.to3Player)
                                  : "");
        session->Close();
    }
}

TEST_F(MovieSessionTest, AFailedFormatChangeIsShownWithTheReadWordingAndClosesTheMovie)
{
    struct Row {
        const char* name;
        std::uint64_t movieOperation;  // 1 identity, 2 reads the flag, 3 keeps it for undo, 4 writes, 5 syncs
        // Whether the new flag is in the file although the change is reported as failed. With a
        // failed sync the write before it has been made, so the byte reads 0x07.
        bool flagWritten;
    };
    const Row rows[] = {
        {"the read fails", 2, false},
        {"the write fails", 4, false},
        {"the sync after the write fails", 5, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes movie = MovieOfFrames(4, 0x27);
        const std::string path = OpenNew(movie);
        // Armed after the movie is open, so opening does not use up the count, and for the movie's
        // channel alone, so the operations on the history's files do not shift the numbers in the
        // table.
        channels->Faults().Arm(row.movieOperation, kIoError, FaultSeam::Mode::Transient, MovieFile::kChannel);
        prompter.ExpectQuestion("Warning", FormatWarningText(false), true);
        // The read wording is expected in all three rows, the write and the sync included.
        prompter.ExpectMessage("File I/O Error", Msg::ReadFailureText(kIoError));
        EXPECT_EQ(session->SwitchFormat(false), MovieSession::FormatOutcome::Failed);
        EXPECT_TRUE(prompter.Done());
        // The failure itself closes the movie, so the next row can open its own without a Close
        // here.
        EXPECT_FALSE(session->IsOpen());
        EXPECT_FALSE(channels->IsOpen(MovieFile::kChannel));
        EXPECT_EQ(TempDir::Read(path)[22], row.flagWritten ? 0x07 : 0x27);
    }
}

TEST_F(MovieSessionTest, ANewChangeAfterAnUndoDropsTheRedoSteps)
{
    OpenNew(MovieOfFrames(20));
    ASSERT_EQ(session->Overwrite(1, 2, kPattern, kAllBytes), MovieSession::Outcome::Done);
    ASSERT_EQ(session->Overwrite(5, 6, kPattern, kAllBytes), MovieSession::Outcome::Done);
    ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
    EXPECT_EQ(RedoText(), Msg::OverwriteDescription(5, 6));
    // At this point frames 1-2 are done and 5-6 are undone. The new change takes the place of 5-6,
    // which leaves 1-2 and 9-9.
    ASSERT_EQ(session->Overwrite(9, 9, kPattern, kAllBytes), MovieSession::Outcome::Done);
    EXPECT_EQ(RedoText(), "");
    EXPECT_EQ(UndoText(), Msg::OverwriteDescription(9, 9));
    ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
    // Undoing 9-9 leads back to 1-2. If the dropped step were still in the list, its description
    // could turn up here.
    EXPECT_EQ(UndoText(), Msg::OverwriteDescription(1, 2));
}

TEST_F(MovieSessionTest, TheHistorySurvivesQuittingAndFollowsARenamedMovie)
{
    const Bytes movie = MovieOfFrames(30);
    const std::string path = OpenNew(movie);
    ASSERT_EQ(session->Overwrite(4, 8, kPattern, kAllBytes), MovieSession::Outcome::Done);
    ASSERT_EQ(session->Overwrite(10, 12, kPattern, kAllBytes), MovieSession::Outcome::Done);
    // Leaves one step to undo and one to redo, so the restart has to bring back the place in the
    // list and not just the steps.
    ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
    session->Close();

    StartProgram();
    const std::string renamed = dir.File("renamed.pxr");
    // A rename keeps the file's device and inode, which name its history folder, so the history is
    // found under the new name.
    ASSERT_EQ(::rename(path.c_str(), renamed.c_str()), 0);
    ASSERT_TRUE(OpenPath(renamed));
    EXPECT_EQ(UndoText(), Msg::OverwriteDescription(4, 8));
    EXPECT_EQ(RedoText(), Msg::OverwriteDescription(10, 12));
    ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
    // Frames 10-12 were taken back before the restart, so undoing 4-8 is enough to reach the
    // original bytes.
    EXPECT_EQ(TempDir::Read(renamed), movie);
    EXPECT_TRUE(prompter.Done());
}

// Each step keeps when it was made, by the session's clock, through undo,
// redo and a restart; undoing or redoing it does not make it anew.
TEST_F(MovieSessionTest, EachStepKeepsTheTimeItWasMadeThroughUndoRedoAndARestart)
{
    std::int64_t now = 1'798'134'125'250;
    // The lambda reads `now` by reference, so raising the variable moves the session's clock. The
    // session made after the restart does not get this clock, so the times it shows must come from
    // the stored history.
    session->SetClock([&now] { return now; });
    OpenNew(MovieOfFrames(30));
    ASSERT_EQ(session->Overwrite(4, 8, kPattern, kAllBytes), MovieSession::Outcome::Done);
    now += 61'000;
    prompter.ExpectQuestion("Warning", FormatWarningText(false), true);
    ASSERT_EQ(session->SwitchFormat(false), MovieSession::FormatOutcome::Switched);
    // Moved on once more before undo and redo. A step stamped anew by either would show
    // 1'798'134'247'250 in place of 1'798'134'186'250.
    now += 61'000;
    ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
    ASSERT_EQ(session->Redo(), MovieSession::Outcome::Done);
    // Goes through the fixture's `session` member at each call, so after the restart it reads the
    // new session.
    const auto times = [this] {
        std::vector<std::optional<std::int64_t>> made;
        for (const HistoryStep& step : session->HistorySteps()) made.push_back(step.madeMs);
        return made;
    };
    const std::vector<std::optional<std::int64_t>> expected{1'798'134'125'250, 1'798'134'186'250};
    EXPECT_EQ(times(), expected);
    session->Close();

    StartProgram();
    ASSERT_TRUE(OpenPath(dir.File("movie.pxr")));
    EXPECT_EQ(times(), expected);
    EXPECT_TRUE(prompter.Done());
}

TEST_F(MovieSessionTest, AnotherFileTakingTheNameDoesNotInheritTheHistory)
{
    const std::string path = OpenNew(MovieOfFrames(30));
    ASSERT_EQ(session->Overwrite(4, 8, kPattern, kAllBytes), MovieSession::Outcome::Done);
    session->Close();

    // Asked while the old file still exists, because the folder's name comes from the file's inode
    // and the unlink below takes the file away.
    const std::string folder = testing::HistoryFolderOf(StateFolder(), path);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    StartProgram();
    // The new file may take the old one's inode, and with it the folder of a
    // history that does not fit it.
    const std::string fresh = dir.Write("movie.pxr", MovieOfFrames(30));
    // Whether the inode is used again is up to the file system, so the test takes both courses: a
    // message when the folder is the same, none when it is another. The new movie has no steps to
    // undo or redo in either case.
    if (testing::HistoryFolderOf(StateFolder(), fresh) == folder)
        prompter.ExpectMessage("Undo history",
                               Msg::HistorySetAsideText(HistoryStore::SetAside::ChangedElsewhere, fresh, 0));
    ASSERT_TRUE(OpenPath(fresh));
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(UndoText(), "");
    EXPECT_EQ(RedoText(), "");
}

TEST_F(MovieSessionTest, AMovieChangedWhileClosedStartsWithoutItsOldHistory)
{
    const std::string path = OpenNew(MovieOfFrames(30));
    ASSERT_EQ(session->Overwrite(4, 8, kPattern, kAllBytes), MovieSession::Outcome::Done);
    session->Close();
    // Offset 69 is byte 3 of frame 2, outside the step's frames 4 to 8. The step's own bytes still
    // match the movie, so it is the moved modification time that has to give the change away.
    WriteElsewhere(path, 64 + 5, 0x11, false);
    const std::string folder = testing::HistoryFolderOf(StateFolder(), path);

    // Said once, named by the movie's file name; the history is kept aside, never deleted.
    StartProgram();
    // Spelled out in full, not built with HistorySetAsideText, so that this test also holds the
    // wording and the use of the bare file name.
    prompter.ExpectMessage("Undo history",
                           "The undo history of movie.pxr was set aside: the movie was changed "
                           "by another program since its last step.");
    ASSERT_TRUE(OpenPath(path));
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(UndoText(), "");
    // A result other than 0 means that the folder is gone from its place. The next check finds it
    // under a new name with the step's data file still in it.
    EXPECT_NE(::access(folder.c_str(), F_OK), 0);
    EXPECT_EQ(::access((folder + ".damaged-1/1.old").c_str(), F_OK), 0);
    session->Close();
    // A further run finds no history under the movie's own folder name, so no message is queued
    // for this open.
    StartProgram();
    ASSERT_TRUE(OpenPath(path));
    EXPECT_TRUE(prompter.Done());
}

TEST_F(MovieSessionTest, ADamagedHistoryIsReportedSetAsideAndTheMovieOpensWithoutIt)
{
    const Bytes movie = MovieOfFrames(30);
    const std::string path = OpenNew(movie);
    ASSERT_EQ(session->Overwrite(4, 8, kPattern, kAllBytes), MovieSession::Outcome::Done);
    // The bytes with the change in them. Setting the history aside must not take the change back.
    const Bytes inserted = TempDir::Read(path);
    session->Close();
    struct stat file {};
    ASSERT_EQ(::stat(path.c_str(), &file), 0);
    // The folder is named by device and inode, joined with a dash. This has to stay in step with
    // the way the history store names its folders.
    const std::string folder =
        StateFolder() + "/" + std::to_string(file.st_dev) + "-" + std::to_string(file.st_ino);
    // Both copies of the index flipped in the middle: nothing can be trusted.
    for (const char* name : {"/index.0", "/index.1"}) {
        const int fd = ::open((folder + name).c_str(), O_RDWR);
        // A copy of the index that does not exist has nothing to damage.
        if (fd < 0) continue;
        std::uint8_t byte = 0;
        ASSERT_EQ(::pread(fd, &byte, 1, 20), 1);
        // Flipping all eight bits gives a different value whatever the byte was.
        byte ^= 0xFF;
        ASSERT_EQ(::pwrite(fd, &byte, 1, 20), 1);
        ::close(fd);
    }

    StartProgram();
    prompter.ExpectMessage("Undo history", Msg::kHistorySetAsideText);
    ASSERT_TRUE(OpenPath(path));
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(TempDir::Read(path), inserted) << "the movie is never touched by a damaged history";
    EXPECT_EQ(UndoText(), "");
    EXPECT_NE(::access(folder.c_str(), F_OK), 0) << "the damaged folder was moved aside";

    // The movie goes on with a new history.
    ASSERT_EQ(session->Overwrite(1, 1, kPattern, kAllBytes), MovieSession::Outcome::Done);
    // The file still has the same inode, so the new history takes the folder name that the damaged
    // one had before it was moved.
    EXPECT_EQ(UndoText(), Msg::OverwriteDescription(1, 1));
}

TEST_F(MovieSessionTest, AHistoryWhoseStepsAreNotInTheMovieIsForgottenAtOpen)
{
    // Size and time alike, as when a new file takes a deleted one's inode
    // within one clock tick: only the bytes tell the history is not its own.
    struct Row {
        const char* name;
        bool undoFirst;  // the step next to the movie's state is a redo step
    };
    const Row rows[] = {{"an undoable step", false}, {"a redoable step", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes movie = MovieOfFrames(30);
        // A name for each row, so the second movie does not write over the first.
        const std::string path = OpenNew(movie, row.undoFirst ? "redo.pxr" : "undo.pxr");
        ASSERT_EQ(session->Overwrite(4, 8, kPattern, kAllBytes), MovieSession::Outcome::Done);
        if (row.undoFirst) {
            ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
        }
        session->Close();
        // Offset 79 is byte 1 of frame 6, inside the step's frames 4 to 8. The time is put back,
        // so neither size nor time differs and only a comparison of the step's bytes with the
        // movie can find it.
        WriteElsewhere(path, 64 + 3 * 5, 0x11, true);  // neither the old byte nor the new one

        StartProgram();
        // No message is queued here, unlike in the test where the modification time moved.
        ASSERT_TRUE(OpenPath(path));
        EXPECT_EQ(UndoText(), "");
        EXPECT_EQ(RedoText(), "");
        session->Close();
    }
    EXPECT_TRUE(prompter.Done());
}

// No to an unfinished change keeps the movie as the change left it, and the
// earlier steps whose frames it left as they were; where it did not, they
// are forgotten and the person is told.
TEST_F(MovieSessionTest, NoToAnUnfinishedChangeKeepsTheEarlierStepsWhoseFramesStillFit)
{
    struct Row {
        const char* name;
        // The unfinished change covers frames 1 to 4. An earlier step on 8-9 lies clear of it, and
        // one on 2-3 lies within it.
        std::int32_t first;  // the earlier step's two frames
        bool forgotten;
    };
    const Row rows[] = {
        {"frames the unfinished change never reached", 8, false},
        {"a frame the unfinished change wrote over", 2, true},
    };
    const Bytes movie = MovieOfFrames(10);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartProgram();
        // Named after the step's first frame, so each row has a file of its own.
        const std::string path = OpenNew(movie, std::to_string(row.first) + ".pxr");
        ASSERT_EQ(session->Overwrite(row.first, row.first + 1, kPattern, kAllBytes),
                  MovieSession::Outcome::Done);
        session->Close();
        Bytes left;
        {
            // Stands for a run that stopped in the middle of a change. The block ends its channels
            // before the next run opens the same movie.
            FileChannels stopped;
            ASSERT_TRUE(stopped.OpenForEditing(MovieFile::kChannel, path));
            left = testing::CutShortInsert(stopped, StateFolder(), 1, 4, 6);
        }

        StartProgram();
        // The last argument answers No: keep the movie as the change left it.
        prompter.ExpectQuestion(Msg::kUnfinishedTitle,
                                Msg::UnfinishedText(Msg::OverwriteDescription(1, 4), false, true), false);
        // Queued after the question, because the steps can only be found not to fit once the
        // answer has settled which bytes stay.
        if (row.forgotten) prompter.ExpectMessage("Undo history", Msg::kEarlierStepsForgottenText);
        ASSERT_TRUE(OpenPath(path));
        EXPECT_TRUE(prompter.Done());
        EXPECT_EQ(TempDir::Read(path), left);
        EXPECT_EQ(RedoText(), "");
        if (row.forgotten) {
            EXPECT_EQ(UndoText(), "");
            continue;
        }
        EXPECT_EQ(UndoText(), Msg::OverwriteDescription(row.first, row.first + 1));
        EXPECT_EQ(session->Undo(), MovieSession::Outcome::Done);
        // The expected bytes start from what the unfinished change left, not from the original:
        // undoing the earlier step must not take back the part the person chose to keep.
        Bytes undone = left;
        const auto frames = static_cast<std::ptrdiff_t>(64 + 3 * (row.first - 1));
        // Two frames are 6 bytes. For frame 8 they start at 64 + 21 = 85.
        std::copy_n(movie.begin() + frames, 6, undone.begin() + frames);
        EXPECT_EQ(TempDir::Read(path), undone);
    }
}

// The answer to the unfinished change's question that the history cannot
// record refuses the movie with the write error: changed after that, the
// movie would have the next open put frames back over the changes. The
// history still holds the change, and the next open settles it.
TEST_F(MovieSessionTest, AnAnswerToAnUnfinishedChangeThatCannotBeRecordedRefusesTheMovie)
{
    // Once answered, every write of the history's index fails.
    class FailingIndexPrompter : public testing::ScriptedPrompter {
    public:
        explicit FailingIndexPrompter(FileChannels& channels) : m_channels(channels) {}
        bool AskYesNo(const std::string& title, const std::string& text, Default byDefault) override
        {
            // Armed when the question comes up, so the reading of the index before it goes through
            // and the first operation on the index after it fails. The fault is persistent, so
            // trying again would not help.
            m_channels.Faults().Arm(1, kIoError, FaultSeam::Mode::Persistent, HistoryStore::kIndexChannel);
            return ScriptedPrompter::AskYesNo(title, text, byDefault);
        }

    private:
        // The channels of the session that asks, not a copy, so the fault hits that session. They
        // must outlive this prompter.
        FileChannels& m_channels;
    };
    const Bytes movie = MovieOfFrames(10);
    const std::string question = Msg::UnfinishedText(Msg::OverwriteDescription(1, 4), false, true);
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "keep");
        // Only written, not opened: the blocks below open it on channels of their own, so the
        // fixture's session must not hold it.
        const std::string path = dir.Write(restore ? "restore.pxr" : "keep.pxr", movie);
        Bytes left;
        {
            FileChannels stopped;
            ASSERT_TRUE(stopped.OpenForEditing(MovieFile::kChannel, path));
            left = testing::CutShortInsert(stopped, StateFolder(), 1, 4, 6);
        }
        {
            FileChannels failing;
            FailingIndexPrompter answers(failing);
            // Declared after the channels and the prompter it uses, so it is destroyed before
            // them.
            MovieSession refused(failing, answers, StateFolder());
            answers.ExpectQuestion(Msg::kUnfinishedTitle, question, restore);
            answers.ExpectMessage("File I/O Error", Msg::WriteFailureText(kIoError));
            ASSERT_TRUE(failing.OpenForEditing(MovieFile::kChannel, path));
            EXPECT_EQ(refused.CheckAcquired(path), MovieSession::OpenStep::Refused);
            EXPECT_TRUE(answers.Done());
            EXPECT_FALSE(failing.IsOpen(MovieFile::kChannel));
            // With Yes the old bytes are back in the movie although it is refused, because only
            // the recording of the answer failed. With No the movie stays as the cut left it.
            EXPECT_EQ(TempDir::Read(path), restore ? movie : left);
        }

        // Restored, the movie is whole before the change, as if it never began; kept, it is asked again.
        StartProgram();
        // The history still holds the change as unfinished, so No has to be given a second time.
        // With Yes the movie already has its old bytes and no question is queued.
        if (!restore) prompter.ExpectQuestion(Msg::kUnfinishedTitle, question, false);
        ASSERT_TRUE(OpenPath(path));
        EXPECT_TRUE(prompter.Done());
        EXPECT_EQ(TempDir::Read(path), restore ? movie : left);
        EXPECT_EQ(RedoText(), "");
        EXPECT_EQ(UndoText(), "");
        session->Close();
    }
}

// A run that only reads the movie learns of every change made after it
// looked, by the program holding the movie or by any other, so it never
// passes off frames read meanwhile as the movie's.
TEST_F(MovieSessionTest, ALookAtAHeldMovieSeesEveryChangeMadeSince)
{
    struct Row {
        const char* name;
        std::function<void(const std::string& path)> change;
    };
    // The rows build on each other: the first adds a step on frame 3, the second takes it back.
    // The write from elsewhere comes last, because the holder refuses to change a movie that
    // another program has changed.
    const Row rows[] = {
        {"a change by the holder",
         [&](const std::string&) {
             ASSERT_EQ(session->Overwrite(3, 3, kPattern, kAllBytes), MovieSession::Outcome::Done);
         }},
        {"an undo by the holder",
         [&](const std::string&) { ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done); }},
        {"a write by a program that keeps no history",
         [&](const std::string& path) { WriteElsewhere(path, 64, 0x11, false); }},
    };
    const std::string path = OpenNew(MovieOfFrames(10));
    ASSERT_EQ(session->Overwrite(1, 2, kPattern, kAllBytes), MovieSession::Outcome::Done);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The holder keeps the movie open on the fixture's channels meanwhile. Each row looks
        // afresh, so what the rows before it changed is already part of what this look saw.
        FileChannels lookingChannels(FileChannels::Reach::LookOnly);
        testing::ScriptedPrompter told;
        MovieSession looking(lookingChannels, told, StateFolder());
        ASSERT_TRUE(lookingChannels.OpenForReading(MovieFile::kChannel, path));
        // The counterpart of CheckAcquired for a movie that was opened for reading only.
        ASSERT_EQ(looking.CheckLookedAt(path), MovieSession::OpenStep::Ready);
        ASSERT_TRUE(looking.EnterOpen());
        EXPECT_TRUE(looking.LooksFinished());
        // Asked once before the change as well, so the later false comes from the change and not
        // from the look itself.
        EXPECT_TRUE(looking.UnchangedSinceLooked());

        row.change(path);
        told.ExpectMessage(Msg::kMovieChangedTitle, Msg::kChangeUnderWayText);
        EXPECT_FALSE(looking.UnchangedSinceLooked());
        EXPECT_TRUE(told.Done());
    }
}

TEST_F(MovieSessionTest, AChangeOrReplacementByAnotherProgramIsRefusedWithoutWriting)
{
    struct Row {
        const char* name;
        // A plain function pointer is enough, since these lambdas capture nothing and are handed
        // the folder. The rows of the test above use the session and so need std::function.
        void (*change)(const TempDir& dir, const std::string& path);
    };
    // The rows differ in what the path names afterwards: the same file with another byte, a
    // different file, or nothing. In the last two the session's open file is no longer the one at
    // its path.
    const Row rows[] = {
        {"a byte written elsewhere",
         [](const TempDir&, const std::string& path) { WriteElsewhere(path, 64 + 40, 0x11, false); }},
        {"a new file renamed over the name",
         [](const TempDir& dir, const std::string& path) {
             const std::string fresh = dir.Write("fresh.pxr", MovieOfFrames(30, 0x07));
             ASSERT_EQ(::rename(fresh.c_str(), path.c_str()), 0);
         }},
        {"the movie renamed away",
         [](const TempDir& dir, const std::string& path) {
             ASSERT_EQ(::rename(path.c_str(), dir.File("away.pxr").c_str()), 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = OpenNew(MovieOfFrames(30));
        // Gives Undo a step, so that its refusal below is due to the change from elsewhere and not
        // to an empty history.
        ASSERT_EQ(session->Overwrite(1, 1, kPattern, kAllBytes), MovieSession::Outcome::Done);
        row.change(dir, path);
        // In the last row the path names nothing any more, so the bytes are read from the new
        // name.
        const Bytes before = TempDir::Read(::access(path.c_str(), F_OK) == 0 ? path : dir.File("away.pxr"));

        prompter.ExpectMessage("Movie changed", Msg::kMovieChangedText);
        EXPECT_EQ(session->Overwrite(2, 3, kPattern, kAllBytes), MovieSession::Outcome::Refused);
        // Each call looks at the movie anew and says so again. For SwitchFormat no warning
        // question is queued: it gives up before asking, and its outcome for that is Declined.
        prompter.ExpectMessage("Movie changed", Msg::kMovieChangedText);
        EXPECT_EQ(session->SwitchFormat(false), MovieSession::FormatOutcome::Declined);
        prompter.ExpectMessage("Movie changed", Msg::kMovieChangedText);
        EXPECT_EQ(session->Undo(), MovieSession::Outcome::Refused);
        EXPECT_TRUE(prompter.Done());
        EXPECT_EQ(TempDir::Read(::access(path.c_str(), F_OK) == 0 ? path : dir.File("away.pxr")), before);
        session->Close();
        ::unlink(dir.File("away.pxr").c_str());
    }
}

TEST_F(MovieSessionTest, UndoAndRedoAreRefusedWhenTheFramesAreNoLongerAsLeft)
{
    const Bytes movie = MovieOfFrames(30);
    const std::string path = OpenNew(movie);
    ASSERT_EQ(session->Overwrite(4, 8, kPattern, kAllBytes), MovieSession::Outcome::Done);
    // Same size and time: only the bytes can tell.
    WriteElsewhere(path, 64 + 3 * 5 + 1, 0x11, true);
    // Offset 80 is byte 2 of frame 6, one of the frames 4 to 8 that the step would put back.
    const Bytes changed = TempDir::Read(path);

    prompter.ExpectMessage("Undo", Msg::NotAsLeftText(Msg::OverwriteDescription(4, 8), true));
    EXPECT_EQ(session->Undo(), MovieSession::Outcome::Refused);
    // Four of the five frames are still as the step left them, yet none may be restored: the undo
    // is done whole or not at all.
    EXPECT_EQ(TempDir::Read(path), changed);
    EXPECT_EQ(UndoText(), Msg::OverwriteDescription(4, 8)) << "the step stays";
    EXPECT_TRUE(prompter.Done());
}

TEST_F(MovieSessionTest, AChangeTooLargeForTheHistoryAsksFirst)
{
    // The movie's bytes do not repeat, so they take about their size in the
    // history: two frames' fit, twenty frames' do not.
    StartProgram(64);
    const Bytes movie = MovieOfFrames(40);
    const std::string path = OpenNew(movie);

    // Answered No: the outcome is Refused and not a byte is written.
    prompter.ExpectQuestion("Warning", Msg::kTooLargeForUndoText, false);
    EXPECT_EQ(session->Overwrite(1, 20, kPattern, kAllBytes), MovieSession::Outcome::Refused);
    EXPECT_EQ(TempDir::Read(path), movie);

    ASSERT_EQ(session->Overwrite(1, 2, kPattern, kAllBytes), MovieSession::Outcome::Done);
    // Answered Yes this time, so the change is made without a step, and the step on frames 1-2
    // made just before is forgotten with a message.
    prompter.ExpectQuestion("Warning", Msg::kTooLargeForUndoText, true);
    prompter.ExpectMessage("Undo history", "1 earlier step of the undo history was forgotten.");
    EXPECT_EQ(session->Overwrite(1, 20, kPattern, kAllBytes), MovieSession::Outcome::Done);
    EXPECT_EQ(TempDir::Read(path), Inserted(movie, 1, 20));
    EXPECT_EQ(UndoText(), "") << "older steps cannot be taken back past a change the history lacks";
    EXPECT_TRUE(prompter.Done());
}

// The steps a change without undo forgets are said, undone ones too; with
// none to forget there is nothing to say.
TEST_F(MovieSessionTest, AChangeWithoutUndoSaysHowManyStepsItForgot)
{
    const std::string path = OpenNew(MovieOfFrames(60));
    for (const std::int32_t first : {1, 3, 5})
        ASSERT_EQ(session->Overwrite(first, first + 1, kPattern, kAllBytes), MovieSession::Outcome::Done);
    // Leaves two steps to undo and one to redo. The count of 3 in the message below includes the
    // undone one.
    ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
    session->Close();

    // Too small a limit for twenty frames that do not repeat.
    StartProgram(64);
    ASSERT_TRUE(OpenPath(path));
    // Frames 21 to 40 do not touch the earlier steps' frames 1 to 6, yet those steps are forgotten
    // all the same: a change without a step of its own breaks the chain.
    prompter.ExpectQuestion("Warning", Msg::kTooLargeForUndoText, true);
    prompter.ExpectMessage("Undo history", "3 earlier steps of the undo history were forgotten.");
    EXPECT_EQ(session->Overwrite(21, 40, kPattern, kAllBytes), MovieSession::Outcome::Done);
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(UndoText(), "");
    EXPECT_EQ(RedoText(), "");

    // Takes frames not yet written: 21 to 40 now hold the repeating pattern, which would pack into
    // little and raise no question. No message is queued after it, as there are no steps left to
    // forget.
    prompter.ExpectQuestion("Warning", Msg::kTooLargeForUndoText, true);
    EXPECT_EQ(session->Overwrite(41, 60, kPattern, kAllBytes), MovieSession::Outcome::Done);
    EXPECT_TRUE(prompter.Done());
}

TEST_F(MovieSessionTest, TheLimitDropsTheOldestStepsFirst)
{
    // The data files of two 4-frame steps fit, of three not.
    StartProgram(100);
    OpenNew(MovieOfFrames(40));
    ASSERT_EQ(session->Overwrite(1, 4, kPattern, kAllBytes), MovieSession::Outcome::Done);
    ASSERT_EQ(session->Overwrite(11, 14, kPattern, kAllBytes), MovieSession::Outcome::Done);
    ASSERT_EQ(session->Overwrite(21, 24, kPattern, kAllBytes),
              MovieSession::Outcome::Done);  // drops the first
    // Takes back 21-24 and then 11-14. Nothing is left to undo after that, although frames 1-4
    // still hold the pattern, because their step was dropped.
    ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
    ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
    EXPECT_EQ(UndoText(), "");
}

TEST_F(MovieSessionTest, TheLimitCountsWhatTheHistoryKeepsPacked)
{
    // A movie of a million frames, all but the first 2000 never written:
    // zeros, which pack into little. The first 2000 frames are random, which
    // no packing shrinks.
    constexpr std::int64_t kFrames = 1'000'000;
    // Small beside the 6000 bytes of the first 2000 frames, but ample for a long run of zeros once
    // packed.
    StartProgram(4096);
    Bytes first = MovieOfFrames(2000);
    std::mt19937 random(2000);
    // Starts at 64 to leave the bytes before the frames alone, so the file still opens as a movie.
    // The fixed seed gives the same bytes in every run.
    for (std::size_t at = 64; at < first.size(); ++at) first[at] = static_cast<std::uint8_t>(random());
    const std::string path = dir.Write("sparse.pxr", first);
    // Here truncate makes the file longer, and the added part reads as zeros.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(64 + 3 * kFrames)), 0);
    const Bytes movie = TempDir::Read(path);
    // OpenPath and not OpenNew, because the file has to be lengthened between writing and opening
    // it.
    ASSERT_TRUE(OpenPath(path));

    ASSERT_EQ(session->Overwrite(1, 4, kPattern, kAllBytes), MovieSession::Outcome::Done);
    // Almost 3 MB of old bytes, far over the limit unpacked: kept without a question.
    ASSERT_EQ(session->Overwrite(2001, kFrames, kPattern, kAllBytes), MovieSession::Outcome::Done);
    EXPECT_EQ(UndoText(), Msg::OverwriteDescription(2001, kFrames));

    // 6000 bytes that do not repeat pass the limit, found while they are packed.
    prompter.ExpectQuestion("Warning", Msg::kTooLargeForUndoText, false);
    // Read after the two changes above, since a refusal must leave the movie as it is now and not
    // as it began.
    const Bytes changed = TempDir::Read(path);
    EXPECT_EQ(session->Overwrite(1, 2000, kPattern, kAllBytes), MovieSession::Outcome::Refused);
    EXPECT_EQ(TempDir::Read(path), changed);
    EXPECT_TRUE(prompter.Done());

    // The large step did not push out the small one before it.
    ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
    EXPECT_EQ(UndoText(), Msg::OverwriteDescription(1, 4));
    ASSERT_EQ(session->Undo(), MovieSession::Outcome::Done);
    EXPECT_EQ(TempDir::Read(path), movie);
}

TEST_F(MovieSessionTest, AHistoryThatCannotBeWrittenAsksWithItsCode)
{
    const Bytes movie = MovieOfFrames(20);
    const std::string path = OpenNew(movie);
    // The next operation is the identity check; the history's folder comes after the path's.
    struct Row {
        const char* name;
        bool answer;
        Bytes expected;
    };
    // The order matters: both rows run on the same open movie, and the first expects it untouched,
    // so Yes has to come last.
    const Row rows[] = {
        {"No writes nothing", false, movie},
        {"Yes changes the movie anyway", true, Inserted(movie, 2, 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No channel is named, so the count is not kept to the movie's own operations: the third
        // one belongs to making the history's folder. Arming again for the second row starts a new
        // count.
        channels->Faults().Arm(3, kIoError, FaultSeam::Mode::Transient);
        prompter.ExpectQuestion("Warning", Msg::CannotKeepForUndoText(kIoError), row.answer);
        session->Overwrite(2, 3, kPattern, kAllBytes);
        // Guards the count of 3: if the change took fewer operations, the fault would not be
        // reached and the row would prove nothing.
        EXPECT_TRUE(channels->Faults().Fired());
        EXPECT_TRUE(prompter.Done());
        EXPECT_EQ(TempDir::Read(path), row.expected);
    }
}

// Answers No to every question and keeps what was shown.
class DecliningPrompter : public Prompter {
public:
    // Takes questions and messages in any number, unlike the scripted prompter. The loop below
    // needs that, because which of them come up depends on the operation that fails.
    std::vector<std::string> texts;
    void ShowMessage(const std::string&, const std::string& text) override { texts.push_back(text); }
    bool AskYesNo(const std::string&, const std::string& text, Default) override
    {
        texts.push_back(text);
        return false;
    }
};

TEST_F(MovieSessionTest, EveryFailingOperationOfAnInsertLeavesTheMovieOnOneSideAndTheHistorySayingWhich)
{
    const Bytes movie = MovieOfFrames(50);
    const Bytes after = Inserted(movie, 2, 40);
    // Set once a run ends as Failed and checked after the loop, so the test cannot pass on
    // declined or completed changes alone.
    bool movieWriteCutShort = false;
    // Fails the first operation, then the second, and so on. The loop has no end of its own: it
    // breaks in the run whose fault is never reached, when `nth` is past the last operation.
    for (std::uint64_t nth = 1;; ++nth) {
        SCOPED_TRACE("operation " + std::to_string(nth));
        ASSERT_LT(nth, 200u) << "the insertion never ran out of operations to fail";
        // A new folder for each run, so no history or half-written movie carries over from the
        // failure before.
        TempDir run;
        const std::string path = run.Write("movie.pxr", movie);
        FileChannels ownChannels;
        DecliningPrompter answers;
        {
            MovieSession trial(ownChannels, answers, run.File("state"));
            ASSERT_TRUE(ownChannels.OpenExclusive(MovieFile::kChannel, path));
            ASSERT_EQ(trial.CheckAcquired(path), MovieSession::OpenStep::Ready);
            ASSERT_TRUE(trial.EnterOpen());
            // Armed only after the movie is open, so the count begins with the insertion. It
            // covers the operations on the history's files as well as those on the movie.
            ownChannels.Faults().Arm(nth, kIoError, FaultSeam::Mode::ShortWrite);
            const MovieSession::Outcome outcome = trial.Overwrite(2, 40, kPattern, kAllBytes);
            // The insertion had fewer than `nth` operations, so all of them have been tried. This
            // run must have gone through whole.
            if (!ownChannels.Faults().Fired()) {
                EXPECT_EQ(outcome, MovieSession::Outcome::Done);
                EXPECT_EQ(TempDir::Read(path), after);
                break;
            }
            // The undo or redo below has to run without faults, as must the closing of the movie.
            ownChannels.Faults().Disarm();
            const Bytes left = TempDir::Read(path);
            // The history could not be kept and the prompter said No. The `continue` also skips
            // the later run at the end of the loop.
            if (outcome == MovieSession::Outcome::Refused) {
                EXPECT_EQ(left, movie) << "declined: nothing written";
                continue;
            }
            // A write cut short is put back from the kept old bytes; a
            // failure after the last byte (a sync) leaves the change made.
            // Either way the history says which, and never loses the step.
            movieWriteCutShort = movieWriteCutShort || outcome == MovieSession::Outcome::Failed;
            // A mix of old and new frames is never acceptable, whichever operation failed.
            ASSERT_TRUE(left == movie || left == after);
            // The bytes say on which side the movie is, and the step has to be in the matching
            // list: to undo if the change is in the file, to redo if it was put back. Using the
            // step then proves that its kept bytes are good.
            if (left == after) {
                ASSERT_NE(trial.UndoStep(), nullptr);
                EXPECT_EQ(trial.Undo(), MovieSession::Outcome::Done);
                EXPECT_EQ(TempDir::Read(path), movie);
            } else {
                EXPECT_EQ(trial.UndoStep(), nullptr) << "a change that did not happen is not listed as done";
                ASSERT_NE(trial.RedoStep(), nullptr);
                EXPECT_EQ(trial.Redo(), MovieSession::Outcome::Done);
                EXPECT_EQ(TempDir::Read(path), after);
            }
            // Lets go of the movie, since `ownChannels` lives on to the end of the loop body while
            // `later` opens the same file exclusively.
            trial.Close();
        }
        // And a later run of the program sees a history that agrees with the file.
        FileChannels later;
        // Nothing is scripted: an unfinished change left in the history would bring up a question
        // here.
        testing::ScriptedPrompter quiet;
        MovieSession again(later, quiet, run.File("state"));
        ASSERT_TRUE(later.OpenExclusive(MovieFile::kChannel, path));
        EXPECT_EQ(again.CheckAcquired(path), MovieSession::OpenStep::Ready);
        EXPECT_TRUE(quiet.Done());
    }
    EXPECT_TRUE(movieWriteCutShort) << "no run made the movie's own write fail";
}

}  // namespace
}  // namespace plix
