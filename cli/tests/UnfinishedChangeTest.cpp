// A change cut short (its old bytes kept, half of it written, never
// finished) is refused by every command that would pass over it until
// recover settles it; the commands that only read write nothing.
#include "cli/tests/CliProcess.h"
#include "fileio/FileChannels.h"
#include "session/MovieMessages.h"
#include "session/tests/CutShortChange.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace plix::testing {
namespace {

// Every file under `folder` with its bytes.
std::map<std::string, Bytes> FilesUnder(const std::string& folder)
{
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = TempDir::Read(entry.path().string());
    return files;
}

// The tool's line for a message about `file`.
std::string About(const std::string& file, const std::string& text)
{
    return "plix-tindrel-cli: " + file + ": " + text + "\n";
}

class UnfinishedChangeTest : public ::testing::Test {
protected:
    void SetUp() override { CutShort(); }

    // The movie, after the tool's insert of `earlier` arguments if any, with
    // an Insert into frames 1 to 4 cut short after `written` bytes (two frames).
    void CutShort(const std::vector<std::string>& earlier = {}, std::size_t written = 6,
                  const std::string& name = "cut.pxr")
    {
        path = dir.Write(name, original);
        std::filesystem::remove_all(dir.File("state"));
        if (!earlier.empty()) {
            std::vector<std::string> arguments = {"insert", path};
            arguments.insert(arguments.end(), earlier.begin(), earlier.end());
            ASSERT_EQ(Run(arguments).status, 0);
        }
        beforeCut = TempDir::Read(path);
        FileChannels channels;
        ASSERT_TRUE(channels.OpenForEditing(1, path));
        left = CutShortInsert(channels, dir.File("state/plix-tindrel"), 1, 4, written);
    }

    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }

    std::string UnfinishedText() const
    {
        const std::string text = MovieMessages::UnfinishedText("Insert into frames 1 to 4", false, true);
        return text.substr(0, text.find("\r\n")) + " " + text.substr(text.find("\r\n") + 2);
    }

    TempDir dir;
    const Bytes original = MovieOfFrames(10);
    Bytes beforeCut;  // the movie before the change cut short
    Bytes left;       // as the change left it
    std::string path;
};

TEST_F(UnfinishedChangeTest, EveryOtherCommandRefusesIt)
{
    const std::string expected =
        About(path, UnfinishedText() + " Nothing was written; run \"plix-tindrel-cli recover " + path +
                        " --restore\" (or --keep) first.");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"insert", path, "--start=5", "--duration=1", "--hold=1:A"},
          {"show", path},
          {"info", path},
          {"undo", path},
          {"format", path, "--players=2"}}) {
        SCOPED_TRACE(arguments.front());
        const CliRun run = Run(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, expected);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(TempDir::Read(path), left);
    }
}

// The command the refusal names works as given, pasted into a shell, whatever
// the movie's path holds.
TEST_F(UnfinishedChangeTest, TheRefusalNamesTheMovieAsAShellTakesItBack)
{
    std::filesystem::create_directories(dir.File("it's a \"movie\" $HOME"));
    CutShort({}, 6, "it's a \"movie\" $HOME/cut `1`.pxr");
    const CliRun refused = Run({"insert", path, "--start=5", "--duration=1", "--hold=1:A"});
    EXPECT_EQ(refused.status, 1);
    const std::string quoted = "'" + dir.Path() + "/it'\\''s a \"movie\" $HOME/cut `1`.pxr'";
    const std::string command = "plix-tindrel-cli recover " + quoted + " --restore";
    EXPECT_EQ(refused.err, About(path, UnfinishedText() + " Nothing was written; run \"" + command +
                                           "\" (or --keep) first."));

    const CliRun recovered =
        RunProgram("/bin/bash", {"-c", "plix-tindrel-cli() { '" + CliPath() + "' \"$@\"; }; " + command},
                   dir.File("state"));
    EXPECT_EQ(recovered.status, 0) << recovered.err;
    EXPECT_EQ(TempDir::Read(path), beforeCut);
}

// Reading settles, repairs and tidies nothing: a data file no index names,
// which an open to change the movie removes, stays too.
TEST_F(UnfinishedChangeTest, TheCommandsThatOnlyReadWriteNothingAndHistoryMarksTheStep)
{
    const std::string stray = dir.Write("stray.old", Bytes{1, 2, 3});
    const std::string folder =
        std::filesystem::path(FilesUnder(dir.File("state")).begin()->first).parent_path();
    std::filesystem::rename(stray, folder + "/99.old");
    const std::map<std::string, Bytes> kept = FilesUnder(dir.File("state"));

    CliRun run = Run({"history", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(WithoutTimes(run.out), "0 Opened as it was\n1 Insert into frames 1 to 4 (unfinished)\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Run({"show", path}).status, 1);
    EXPECT_EQ(Run({"info", path}).status, 1);
    EXPECT_EQ(FilesUnder(dir.File("state")), kept);
    EXPECT_EQ(TempDir::Read(path), left);
}

// Stopped before its first byte, the movie is whole as it was: it is shown,
// and the next change settles the history by itself.
TEST_F(UnfinishedChangeTest, ACutShortChangeThatWroteNothingIsShownAsTheMovieStands)
{
    CutShort({}, 0);
    ASSERT_EQ(left, original);
    const std::string copy = dir.Write("copy.pxr", original);
    CliRun run = Run({"show", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Run({"show", copy}).out);
    run = Run({"info", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Frames: 10\nFormat: 3-player\nSize: 94 bytes\n");
    EXPECT_EQ(WithoutTimes(Run({"history", path}).out),
              "0 Opened as it was\n1 Insert into frames 1 to 4 (unfinished)\n");
    EXPECT_EQ(Run({"insert", path, "--start=5", "--duration=1", "--hold=1:A"}).status, 0);
    EXPECT_EQ(WithoutTimes(Run({"history", path}).out), "0 Opened as it was\n1 Insert into frames 5 to 5\n");
}

TEST_F(UnfinishedChangeTest, RecoverRestoresOrKeeps)
{
    struct Row {
        const char* answer;
        bool restored;
        const char* history;
    };
    const Row rows[] = {
        // Restored, the change stays as a step that can be made again.
        {"--restore", true, "0 Opened as it was\n1 Insert into frames 1 to 4 (undone)\n"},
        {"--keep", false, "0 Opened as it was\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        if (!row.restored) CutShort();
        CliRun run = Run({"recover", path, row.answer});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(TempDir::Read(path), row.restored ? original : left);
        EXPECT_EQ(WithoutTimes(Run({"history", path}).out), row.history);
        // Settled: nothing more to recover, and the movie takes changes again.
        run = Run({"recover", path, "--restore"});
        EXPECT_EQ(run.out, "Nothing to recover\n");
        EXPECT_EQ(Run({"insert", path, "--start=5", "--duration=1", "--hold=1:A"}).status, 0);
    }
    EXPECT_EQ(Run({"recover", path}).status, 2);
    EXPECT_EQ(Run({"recover", path, "--restore", "--keep"}).status, 2);
}

// Cut short before its first byte or after its last, the movie is whole on
// one side, and the step is still unfinished: history says so, and recover
// still settles it as asked rather than finding nothing to do.
TEST_F(UnfinishedChangeTest, AChangeCutShortWholeOnOneSideIsStillRecoveredTheWayAsked)
{
    struct Row {
        const char* name;
        std::size_t written;  // of the change's 12 bytes
        const char* answer;
        bool restored;
        const char* history;
    };
    const Row rows[] = {
        {"nothing written, restored", 0, "--restore", true,
         "0 Opened as it was\n1 Insert into frames 1 to 4 (undone)\n"},
        {"nothing written, kept", 0, "--keep", false, "0 Opened as it was\n"},
        {"all written, restored", 12, "--restore", true,
         "0 Opened as it was\n1 Insert into frames 1 to 4 (undone)\n"},
        {"all written, kept", 12, "--keep", false, "0 Opened as it was\n1 Insert into frames 1 to 4\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CutShort({}, row.written);
        EXPECT_EQ(WithoutTimes(Run({"history", path}).out),
                  "0 Opened as it was\n1 Insert into frames 1 to 4 (unfinished)\n");
        const CliRun run = Run({"recover", path, row.answer});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "") << "there was something to recover";
        EXPECT_EQ(TempDir::Read(path), row.restored ? original : left);
        EXPECT_EQ(WithoutTimes(Run({"history", path}).out), row.history);
    }
}

// A step before the one cut short can still be undone after --keep as long
// as the frames it wrote are as it left them; otherwise it is forgotten and
// the tool says so, the movie settled all the same.
TEST_F(UnfinishedChangeTest, KeepingKeepsTheEarlierStepsWhoseFramesStillFit)
{
    struct Row {
        const char* name;
        int first;  // the earlier insert's frames, two of them
        bool keep;
        std::string history;
        bool forgotten;
    };
    const Row rows[] = {
        {"frames the cut-short change never reached", 8, true,
         "0 Opened as it was\n1 Insert into frames 8 to 9\n", false},
        {"frames of the cut-short change it had not written yet", 3, true,
         "0 Opened as it was\n1 Insert into frames 3 to 4\n", false},
        {"a frame the cut-short change wrote over", 2, true, "0 Opened as it was\n", true},
        {"the same, restored", 2, false,
         "0 Opened as it was\n1 Insert into frames 2 to 3\n2 Insert into frames 1 to 4 (undone)\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CutShort({"--start=" + std::to_string(row.first), "--duration=2", "--hold=1:A"});
        const CliRun run = Run({"recover", path, row.keep ? "--keep" : "--restore"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, row.forgotten ? About(path, MovieMessages::kEarlierStepsForgottenText) : "");
        EXPECT_EQ(WithoutTimes(Run({"history", path}).out), row.history);
        const Bytes settled = row.keep ? left : beforeCut;
        EXPECT_EQ(TempDir::Read(path), settled);
        if (row.forgotten) continue;
        // What is kept is undone exactly: the earlier insert's frames come back as they were.
        EXPECT_EQ(Run({"undo", path}).status, 0);
        Bytes undone = settled;
        const auto frames = std::ptrdiff_t{64 + 3 * (row.first - 1)};
        std::copy_n(original.begin() + frames, 6, undone.begin() + frames);
        EXPECT_EQ(TempDir::Read(path), undone);
    }
}

}  // namespace
}  // namespace plix::testing
