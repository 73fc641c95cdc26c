// The batch tool says in words what was wrong with a file it was named:
// what kind of file was there, the system's reason for an error code, a
// name that is empty, and a clip's control bytes escaped.
#include "cli/tests/CliProcess.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedUser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace plix::testing {
namespace {

// Runs the built tool on folders, devices, pipes, link loops, empty names, a malformed clip and a
// locked state folder, and compares its standard error with the exact line expected. The small
// helpers build that line, file contents and shell words. The fixture holds the temporary folder
// and starts the tool either directly or through a shell script, the latter where a test needs
// pipes or background writers. Tests that name a good movie in a refused change also read it back
// to see that its bytes stayed the same.
std::string About(const std::string& file, const std::string& text)
{
    return "plix-tindrel-cli: " + file + ": " + text + "\n";
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Makes one shell word of any text: inside single quotes the shell expands nothing, and a single
// quote is written by closing, escaping and opening again, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class FileWordsProcessTest : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }
    // The script finds the tool's path in the shell variable CLI and must expand it as "$CLI", in
    // double quotes, so that a path with spaces stays one word. The status returned is that of the
    // script's last command or its exit.
    CliRun Shell(const std::string& script)
    {
        return RunProgram("/bin/sh", {"-c", "CLI=" + Quoted(CliPath()) + "; " + script}, dir.File("state"));
    }

    TempDir dir;
};

TEST_F(FileWordsProcessTest, WhatWasNamedInsteadOfAMovieIsSaid)
{
    const Bytes movie = MovieOfFrames(4);
    const std::string good = dir.Write("good.pxr", movie);
    const std::string folder = dir.File("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string loop = dir.File("loop");
    // Each link names the other, so following either never reaches a file. The first can be made
    // before its target exists, as symlink does not look at the target.
    ASSERT_EQ(::symlink((loop + "2").c_str(), loop.c_str()), 0);
    ASSERT_EQ(::symlink(loop.c_str(), (loop + "2").c_str()), 0);
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string isFolder = "Path/File access error: is a directory";
    const std::string notRegular = "Path/File access error: is not a regular file";
    const std::string looped = "Error # 105 when opening the file: too many levels of symbolic links";
    const std::string empty = "File not found: the name is empty";
    const std::vector<std::string> insert = {"--start=1", "--duration=1", "--hold=1:A"};
    // Takes the words by value, so the shared option lists stay unchanged from case to case.
    const auto with = [](std::vector<std::string> words, const std::vector<std::string>& more) {
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    const struct {
        const char* why;
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {"a folder read", {"info", folder}, About(folder, isFolder)},
        {"a folder changed", with({"insert", folder}, insert), About(folder, isFolder)},
        {"a folder's history", {"history", folder}, About(folder, isFolder)},
        {"a folder compared", {"diff", good, folder}, About(folder, isFolder)},
        {"a folder as the pattern",
         with({"insert", good, "--pattern", folder}, {"--start=1", "--duration=1"}), About(folder, isFolder)},
        {"a device read", {"show", "/dev/null"}, About("/dev/null", notRegular)},
        {"a device changed",
         {"insert-frames", "/dev/null", "--at=1", "--count=1"},
         About("/dev/null", notRegular)},
        // Without a writer it would wait for one: it is refused before it is opened.
        {"a pipe changed", {"delete-frames", fifo, "--start=1", "--duration=1"}, About(fifo, notRegular)},
        {"a pipe's history", {"history", fifo}, About(fifo, notRegular)},
        {"a loop of links read", {"info", loop}, About(loop, looped)},
        {"a loop of links changed", with({"insert", loop}, insert), About(loop, looped)},
        {"an empty name read", {"show", ""}, About("\"\"", empty)},
        {"an empty name changed", {"truncate", "", "--frames=1"}, About("\"\"", empty)},
        {"an empty second movie", {"diff", good, ""}, About("\"\"", empty)},
        {"an empty pattern name", with({"insert", good, "--pattern", ""}, {"--start=1", "--duration=1"}),
         About("\"\"", empty)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const CliRun run = Run(c.arguments);
        // For diff, status 1 already means that the movies differ, so trouble with a file is 2;
        // the other commands here report it as 1.
        EXPECT_EQ(run.status, c.arguments.front() == "diff" ? 2 : 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // Several cases name the good movie beside the bad file, some of them as the movie to change,
    // so this shows that the refusal came before any write.
    EXPECT_EQ(TempDir::Read(good), movie);
}

// info, show and find take "-" for standard input, and so a pipe by its name
// (a process substitution, /dev/stdin); messages name it as given.
TEST_F(FileWordsProcessTest, TheCommandsThatReadStandardInputReadANamedPipe)
{
    const std::string movie = dir.Write("movie.pxr", MovieOfFrames(3));
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The writer runs in the background because opening a FIFO for writing blocks until a reader
    // opens it. In the foreground, cat would wait for a reader that the script had not started
    // yet.
    const std::string feed = "cat " + Quoted(movie) + " > " + Quoted(fifo) + " & ";
    for (const char* command : {"info", "show", "find"}) {
        SCOPED_TRACE(command);
        // find needs a kind of match to look for, while info and show are run with --json; an
        // empty string here stands for those two.
        const std::string options = std::string(command) == "find" ? " --released 1:A" : "";
        const CliRun direct = Run({command, movie, options.empty() ? "--json" : "--released=1:A"});
        // The tool's status is saved before wait, which would replace it with its own, and wait
        // collects the background cat before the next round uses the same FIFO.
        const CliRun piped = Shell(feed + "\"$CLI\" " + command + " " + Quoted(fifo) +
                                   (options.empty() ? " --json" : options) + "; s=$?; wait; exit $s");
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.out, direct.out);
        EXPECT_EQ(piped.err, "");
    }
    // The first run gets a device as /dev/stdin, the second a pipe. The first's standard output
    // passes through cat into the captured output, so the exact text expected below also shows
    // that it printed nothing there; the script's status is the second run's.
    const CliRun stdinByName = Shell("\"$CLI\" info /dev/stdin < /dev/null | cat; cat " + Quoted(movie) +
                                     " | \"$CLI\" info /dev/stdin");
    EXPECT_EQ(stdinByName.status, 0) << stdinByName.err;
    // 73 bytes are the 64 of the header and 3 frames of 3 bytes.
    EXPECT_EQ(stdinByName.out, "Frames: 3\nFormat: 3-player\nSize: 73 bytes\n");
    // What the pipe held is judged as a movie, and named as the pipe.
    const CliRun notMovie =
        Shell("echo hello > " + Quoted(fifo) + " & \"$CLI\" show " + Quoted(fifo) + "; s=$?; wait; exit $s");
    EXPECT_EQ(notMovie.status, 1);
    EXPECT_EQ(notMovie.err, About(fifo, "File is not a valid PXR file"));
}

TEST_F(FileWordsProcessTest, AControlByteInAClipLineIsShownEscaped)
{
    const Bytes movie = MovieOfFrames(4);
    const std::string path = dir.Write("movie.pxr", movie);
    // The second line has the right width of 8 places, so only its contents are wrong. It holds
    // two control bytes, at places 3 and 5, and the message names the first.
    const std::string clip = dir.Write("clip.txt", Text("........\n..\x01.\x7f...\n"));
    const CliRun run = Run({"paste", path, "--start=1", "--clip", clip});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, About(clip, "Line 2: player field 1 has '\\x01' at place 3 where 'L' or '.' belongs"));
    EXPECT_EQ(TempDir::Read(path), movie);
}

// A step that cannot be kept names the state folder that refused it.
TEST_F(FileWordsProcessTest, AStepTheStateFolderCannotKeepNamesIt)
{
    // Made before the switch, so they are another user's when the test runs as root.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const Bytes movie = MovieOfFrames(4);
    const std::string path = dir.Write("movie.pxr", movie);
    // The other user may write the movie and its folder, so a refusal can only come from the state
    // folder.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const std::string state = dir.File("locked");
    // Without write permission the tool cannot make its plix-tindrel subfolder in here.
    ASSERT_EQ(::mkdir(state.c_str(), 0555), 0);
    UnprivilegedUser user;
    if (!user.SkipReason().empty()) GTEST_SKIP() << user.SkipReason();
    // Calls RunCli directly, since the fixture's Run would use its own state folder instead of the
    // locked one.
    const CliRun run = RunCli({"insert", path, "--start=1", "--duration=1", "--hold=1:A"}, state);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, About(path,
                             "This change cannot be kept for undo (Error 75: permission denied in the "
                             "state folder " +
                                 state +
                                 "/plix-tindrel). Change the movie anyway? No: nothing was written "
                                 "(--force changes the movie without undo)."));
    EXPECT_EQ(TempDir::Read(path), movie);
}

}  // namespace
}  // namespace plix::testing
