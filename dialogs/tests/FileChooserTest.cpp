/*
 * Checks how the file chooser turns a folder, a typed name and a button caption into a path, and
 * then into an open channel. The first tests feed tables to the static path and mode functions,
 * which touch no file. The later ones call Confirm with real FileChannels on a temporary folder
 * and a prompter scripted beforehand, so the expected message or question must be set before
 * Confirm runs. They judge the outcome by the returned name (empty when nothing was acquired), the
 * state of the channel and what is on disk. A save reaches the target at Close, not at Confirm or
 * Write, so the new contents are read back after the channel is closed.
 */
#include "dialogs/FileChooser.h"

#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedUser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace plix {
namespace {

using testing::Bytes;
using testing::ScriptedPrompter;
using testing::TempDir;

// Both arrays are eight bytes long and share the first four, so a mix-up of old and new contents
// shows from the fifth byte on, not in the length.
const Bytes kOld{'P', 'A', 'T', 'T', 1, 2, 3, 4};
const Bytes kNew{'P', 'A', 'T', 'T', 0, 9, 9, 9};

// The path in the question is the final one, folder and save extension included: confirming "old"
// in save mode asks about the full path ending in "/old.pat".
std::string OverwriteQuestion(const std::string& path)
{
    return "Warning - the file " + path + " already exists.\r\nDo you want to overwrite?";
}

TEST(FileChooser, ComposesThePathWithExactlyOneSeparator)
{
    const struct {
        const char* why;
        const char* directory;
        const char* name;
        const char* path;
    } cases[] = {
        {"the root directory already ends in the separator", "/", "movie.pxr", "/movie.pxr"},
        {"any other directory gets one inserted", "/home/me/movies", "movie.pxr",
         "/home/me/movies/movie.pxr"},
        {"a directory given with its separator gets no second one", "/home/me/", "a.pat", "/home/me/a.pat"},
        {"an empty name leaves the directory and its separator", "/home/me", "", "/home/me/"},
        {"the name is used as typed, blanks and all", "/tmp", " my file .PXR ", "/tmp/ my file .PXR "},
        {"a separator elsewhere in the directory does not count", "/a/b", "c", "/a/b/c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FileChooser::ComposePath(c.directory, c.name), c.path);
    }
}

TEST(FileChooser, ANameFromTheRootOrTheHomeFolderIgnoresTheDirectory)
{
    const struct {
        const char* why;
        const char* name;
        const char* home;
        const char* path;
    } cases[] = {
        {"a name starting with the separator is taken as it stands", "/home/u/x.pat", "/h", "/home/u/x.pat"},
        {"the root itself", "/", "/h", "/"},
        {"\"~/\" starts at the home folder", "~/x.pat", "/home/u", "/home/u/x.pat"},
        {"\"~/\" with deeper folders", "~/a/b.pxr", "/home/u", "/home/u/a/b.pxr"},
        {"a home folder ending in the separator gets no second one", "~/x", "/home/u/", "/home/u/x"},
        {"a home folder that is the root", "~/x", "/", "/x"},
        {"a lone tilde is an ordinary name", "~", "/home/u", "/d/~"},
        {"another user's tilde is an ordinary name", "~u/x", "/home/u", "/d/~u/x"},
        {"a blank before the separator makes it an ordinary name", " /x", "/home/u", "/d/ /x"},
        {"a relative path composes as ever", "sub/x.pat", "/home/u", "/d/sub/x.pat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // With "/d" as the directory in each row, an expected path that starts with "/d/" means
        // the name was taken as relative, and one without it means the directory was dropped.
        EXPECT_EQ(FileChooser::ComposePath("/d", c.name, c.home), c.path);
    }
}

// The comparison covers the last four characters without regard to case. "/d/xpat" ends in "xpat",
// which is not ".pat", so it becomes "/d/xpat.pat"; "pat" has just three characters, so there is
// no such ending to compare and the extension is added.
TEST(FileChooser, SaveModeAppendsPatUnlessTheNameEndsInIt)
{
    const struct {
        const char* why;
        const char* path;
        const char* saved;
    } cases[] = {
        {"upper case .PAT is kept", "/d/A.PAT", "/d/A.PAT"},
        {"lower case .pat is kept", "/d/a.pat", "/d/a.pat"},
        {"mixed case .Pat is kept", "/d/a.Pat", "/d/a.Pat"},
        {"no extension gets .pat", "/d/a", "/d/a.pat"},
        {"another extension gets .pat after it", "/d/a.pxr", "/d/a.pxr.pat"},
        {"only the end counts: .pat.bak gets .pat", "/d/a.pat.bak", "/d/a.pat.bak.pat"},
        {"the dot is part of the test", "/d/xpat", "/d/xpat.pat"},
        {"an empty name saves as .pat", "/d/", "/d/.pat"},
        {"a path shorter than the extension", "pat", "pat.pat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FileChooser::WithSaveExtension(c.path), c.saved);
    }
    // A movie saved (the History box's Save as Movie...) asks for ".pxr".
    EXPECT_EQ(FileChooser::WithSaveExtension("/d/a", ".pxr"), "/d/a.pxr");
    EXPECT_EQ(FileChooser::WithSaveExtension("/d/a.PXR", ".pxr"), "/d/a.PXR");
    // The extension passed in takes the place of ".pat" and does not join it, so a name ending in
    // ".pat" counts as having no extension here.
    EXPECT_EQ(FileChooser::WithSaveExtension("/d/a.pat", ".pxr"), "/d/a.pat.pxr");
}

// Save mode is the fallback: a caption that differs from "&Open" in case or lacks the ampersand
// selects saving, with its added extension and overwrite question.
TEST(FileChooser, OnlyTheExactOpenCaptionMeansOpenMode)
{
    EXPECT_FALSE(FileChooser::IsSaveMode("&Open"));
    EXPECT_TRUE(FileChooser::IsSaveMode("&Save"));
    EXPECT_TRUE(FileChooser::IsSaveMode("&open")) << "the comparison is case-sensitive";
    EXPECT_TRUE(FileChooser::IsSaveMode("Open"));
}

// Open mode hands the composed path, as typed, to the acquisition every
// named file goes through, with the access the command asked for.
TEST(FileChooser, OpenModeAcquiresTheComposedPathWithTheRequestedAccess)
{
    TempDir dir;
    const std::string path = dir.Write("pattern.pat", kOld);
    FileChannels channels;
    ScriptedPrompter prompter;
    FileChooser chooser(channels, prompter);
    // An ASSERT, because the writes and closes below mean nothing unless channel 1 was acquired.
    ASSERT_EQ(chooser.Confirm(dir.Path(), "pattern.pat", 1, "&Open"), path);
    EXPECT_TRUE(channels.Write(1, 4, Bytes{7})) << "held for reading and writing";
    EXPECT_TRUE(channels.Close(1));

    ASSERT_EQ(chooser.Confirm(dir.Path() + "/", "pattern.pat", 2, "&Open", OpenAccess::SharedRead), path);
    // The write on channel 1 went through these same channels, so their reach allows changes; what
    // refuses this one is the access channel 2 was opened with.
    EXPECT_FALSE(channels.Write(2, 0, kNew)) << "held for reading only";
    EXPECT_TRUE(channels.Close(2));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pattern.pat"}) << "open mode appends no extension";
}

// A file the save could not put in place is refused before the overwrite
// question, which a Yes could not honour; the user's own file is replaced.
TEST(FileChooser, SaveModeRefusesAFileItCannotReplaceWithoutAsking)
{
    TempDir dir;
    // Search permission for others lets the user switched to below reach the two folders inside.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.File("shared").c_str(), 0755), 0);
    // Set by chmod because mkdir masks the mode with the umask. In this sticky folder anyone may
    // add files, but replacing one takes the file's owner, the folder's owner or a process with
    // CAP_FOWNER.
    ASSERT_EQ(::chmod(dir.File("shared").c_str(), 01777), 0);
    // Here the refusal comes from the folder itself: others have no write permission, so the
    // access check on the parent fails before ownership matters.
    ASSERT_EQ(::mkdir(dir.File("closed").c_str(), 0755), 0);
    // Both files are written before the user is switched, so they belong to somebody else
    // afterwards. Moving these lines below the switch would make them the user's own.
    dir.Write("shared/theirs.pat", kOld);
    dir.Write("closed/theirs.pat", kOld);
    testing::UnprivilegedUser user;
    if (!user.SkipReason().empty()) GTEST_SKIP() << user.SkipReason();
    if (!user.Switched()) GTEST_SKIP() << "another user's file can only be made by root";
    // Written after the switch, so the new user owns it and the sticky folder lets that user
    // replace it.
    const std::string mine = dir.Write("shared/mine.pat", kOld);

    for (const char* folder : {"shared", "closed"}) {
        SCOPED_TRACE(folder);
        FileChannels channels;
        ScriptedPrompter prompter;
        prompter.ExpectMessage("File I/O Error", "Path/File access error");
        FileChooser chooser(channels, prompter);
        // The typed name has no extension; save mode makes it "theirs.pat", which is the file that
        // exists.
        EXPECT_EQ(chooser.Confirm(dir.File(folder), "theirs", 3, "&Save"), "");
        EXPECT_TRUE(prompter.Done());
        EXPECT_FALSE(channels.IsOpen(3));
        EXPECT_EQ(TempDir::Read(dir.File(folder) + "/theirs.pat"), kOld);
    }

    FileChannels channels;
    ScriptedPrompter prompter;
    prompter.ExpectQuestion("Overwrite file?", OverwriteQuestion(mine), true);
    FileChooser chooser(channels, prompter);
    ASSERT_EQ(chooser.Confirm(dir.File("shared"), "mine", 3, "&Save"), mine);
    ASSERT_TRUE(channels.Write(3, 0, kNew));
    EXPECT_TRUE(channels.Close(3));
    EXPECT_EQ(TempDir::Read(mine), kNew);
}

// Each failure shows its message, returns an empty name and leaves the
// channel and the files as they were.
TEST(FileChooser, AFailedConfirmShowsTheMessageAndAcquiresNothing)
{
    const struct {
        const char* why;
        // May be null for a row that needs no preparation; the loop tests for that before calling
        // it.
        std::function<void(const TempDir&, FileChannels&)> setUp;
        // Appended to the temporary folder's path as it stands, so "" means that folder itself and
        // "/gone" a folder inside it that does not exist.
        const char* directory;  // inside the temp dir
        const char* name;
        const char* caption;
        const char* message;
    } cases[] = {
        {"open mode: a missing file", nullptr, "", "none.pxr", "&Open", "File not found"},
        {"open mode: an empty name opens the directory itself", nullptr, "", "", "&Open",
         "Path/File access error"},
        {"save mode: a held file is not asked about, and not replaced",
         [](const TempDir& d, FileChannels& c) { ASSERT_TRUE(c.OpenExclusive(1, d.Write("held.pat", {1}))); },
         "", "held.pat", "&Save", "File already open"},
        {"save mode: a directory with the name is not replaced",
         [](const TempDir& d, FileChannels&) { ASSERT_EQ(::mkdir(d.File("dir.pat").c_str(), 0700), 0); }, "",
         "dir.pat", "&Save", "Path/File access error"},
        {"save mode: a missing directory", nullptr, "/gone", "new", "&Save", "Path not found"},
        {"save mode: a full disk when creating",
         [](const TempDir&, FileChannels& c) { c.Faults().Arm(2, FileErrorCodes::DiskFull); }, "", "new",
         "&Save", "Disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        // Declared after the folder and so destroyed before it, which closes the file one row
        // holds on channel 1 while the folder object still exists.
        FileChannels channels;
        if (c.setUp) c.setUp(dir, channels);
        // Taken after setUp, so that the files and folders it makes count as the starting state
        // and not as something Confirm left behind.
        const std::vector<std::string> before = dir.Entries();
        const bool channel2WasOpen = channels.IsOpen(2);
        ScriptedPrompter prompter;
        prompter.ExpectMessage("File I/O Error", c.message);
        FileChooser chooser(channels, prompter);
        EXPECT_EQ(chooser.Confirm(dir.Path() + c.directory, c.name, 2, c.caption), "");
        EXPECT_EQ(channels.IsOpen(2), channel2WasOpen);
        EXPECT_EQ(dir.Entries(), before);
    }
}

// Another program takes the movie away between the test that it exists and the exclusive open: nothing is
// acquired, the open makes no empty file in its place, and the message says what happened.
TEST(FileChooser, AFileGoneBeforeTheExclusiveOpenIsNotCreated)
{
    const struct {
        const char* why;
        std::function<void(const TempDir&)> takeAway;
        const char* message;
        std::vector<std::string> entries;
    } cases[] = {
        {"removed",
         [](const TempDir& d) { ASSERT_EQ(::unlink(d.File("movie.pxr").c_str()), 0); },
         "File not found",
         {}},
        {"renamed",
         [](const TempDir& d) {
             ASSERT_EQ(::rename(d.File("movie.pxr").c_str(), d.File("kept.pxr").c_str()), 0);
         },
         "File not found",
         {"kept.pxr"}},
        {"replaced by a link to nothing",
         [](const TempDir& d) {
             // The name still exists after this, but as a link whose target does not. An open that
             // may create would follow the link and make "elsewhere.pxr".
             ASSERT_EQ(::unlink(d.File("movie.pxr").c_str()), 0);
             ASSERT_EQ(::symlink("elsewhere.pxr", d.File("movie.pxr").c_str()), 0);
         },
         "File not found",
         {"movie.pxr"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        dir.Write("movie.pxr", kOld);
        FileChannels channels;
        // The test open, its close, then the exclusive open.
        channels.Faults().RunBefore(
            3, [&] { c.takeAway(dir); }, 2);
        ScriptedPrompter prompter;
        prompter.ExpectMessage("File I/O Error", c.message);
        FileChooser chooser(channels, prompter);
        // OpenExclusive passes O_CREAT and would put an empty file where the movie was; an open
        // without that flag fails with ENOENT, which becomes "File not found" because the parent
        // folder is still there.
        EXPECT_EQ(chooser.Confirm(dir.Path(), "movie.pxr", 2, "&Open"), "");
        // Proves that the file was there until the third operation on channel 2, so the failure
        // comes from the exclusive open and not from the earlier test.
        EXPECT_TRUE(channels.Faults().Fired());
        EXPECT_FALSE(channels.IsOpen(2));
        EXPECT_EQ(dir.Entries(), c.entries);
        struct stat info {};
        // lstat looks at the name itself without following links, so it fails just when nothing at
        // all was made there.
        EXPECT_NE(::lstat(dir.File("elsewhere.pxr").c_str(), &info), 0) << "made through the link";
    }
}

TEST(FileChooser, SaveModeCreatesANewFileWithoutAsking)
{
    TempDir dir;
    FileChannels channels;
    ScriptedPrompter prompter;
    FileChooser chooser(channels, prompter);
    const std::string path = chooser.Confirm(dir.Path(), "fresh", 3, "&Save");
    EXPECT_EQ(path, dir.File("fresh.pat"));
    ASSERT_TRUE(channels.IsOpen(3));
    ASSERT_TRUE(channels.Write(3, 0, kNew));
    // Until Close renames it into place, a replacement lives under a temporary name beside the
    // target, so reading "fresh.pat" any earlier would find no file.
    ASSERT_TRUE(channels.Close(3));
    EXPECT_EQ(TempDir::Read(path), kNew);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"fresh.pat"});
}

TEST(FileChooser, SaveModeAsksBeforeReplacingAndNoKeepsTheFile)
{
    TempDir dir;
    const std::string path = dir.Write("old.Pat", kOld);
    FileChannels channels;
    ScriptedPrompter prompter;
    // The last argument is the scripted answer, here No. No message is scripted with it, since
    // declining is not an error.
    prompter.ExpectQuestion("Overwrite file?", OverwriteQuestion(path), false);
    FileChooser chooser(channels, prompter);
    // "old.Pat" already ends in the extension apart from case, so the path asked about keeps the
    // spelling as typed.
    EXPECT_EQ(chooser.Confirm(dir.Path(), "old.Pat", 3, "&Save"), "");
    EXPECT_FALSE(channels.IsOpen(3));
    EXPECT_EQ(TempDir::Read(path), kOld);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.Pat"});
}

TEST(FileChooser, SaveModeYesReplacesTheFileOnlyWhenTheWritesSucceed)
{
    const struct {
        const char* why;
        bool failWrite;
        Bytes after;
    } cases[] = {
        {"a complete save replaces the old contents", false, kNew},
        {"a failed write keeps the old contents, byte for byte", true, kOld},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const std::string path = dir.Write("old.pat", kOld);
        FileChannels channels;
        ScriptedPrompter prompter;
        prompter.ExpectQuestion("Overwrite file?", OverwriteQuestion(path), true);
        FileChooser chooser(channels, prompter);
        ASSERT_EQ(chooser.Confirm(dir.Path(), "old", 3, "&Save"), path);
        // The Yes has been given and the channel is open, yet the target is untouched, because new
        // bytes go to the temporary file.
        EXPECT_EQ(TempDir::Read(path), kOld) << "nothing is lost at the question";
        // Armed after Confirm, whose own operations are counted too and would use up the fault.
        // Number 1 is the next counted operation, which is the Write below.
        if (c.failWrite) channels.Faults().Arm(1, FileErrorCodes::DiskFull);
        EXPECT_EQ(static_cast<bool>(channels.Write(3, 0, kNew)), !c.failWrite);
        // The fault hits one operation, so Close itself is not made to fail. The channel remembers
        // the failed write, and Close returns that code before the rename; destroying the channel
        // then deletes the temporary file.
        EXPECT_EQ(static_cast<bool>(channels.Close(3)), !c.failWrite);
        EXPECT_EQ(TempDir::Read(path), c.after);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.pat"});
    }
}

}  // namespace
}  // namespace plix
