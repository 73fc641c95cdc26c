// bookmark, bookmarks, goto --bookmark and unbookmark run as real
// processes: a state named, listed, gone back to and forgotten, each run a
// restart, and what each refuses.
#include "cli/tests/CliProcess.h"
#include "session/BookmarkMessages.h"
#include "session/MovieMessages.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace plix::testing {
namespace {

// A refusal is compared as one whole line, newline included, so an extra word or a second line on
// standard error fails the test.
std::string About(const std::string& file, const std::string& text)
{
    return "plix-tindrel-cli: " + file + ": " + text + "\n";
}

// The listing with each line's local time left out, once it is one.
std::string WithoutTimes(const std::string& listing)
{
    // The tabs on both sides are matched and one is put back, so number, time and name become
    // number, tab, name. A row whose time has another form keeps it and fails the comparison.
    // Tests in this unnamed namespace find this function before the one of the same name in
    // CliProcess.cpp, which reads history rows parted by blanks.
    static const std::regex timed(R"(\t\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t)");
    return std::regex_replace(listing, timed, "\t");
}

// A movie with one insert made by the tool, bookmarked there.
class BookmarkCommandsProcessTest : public ::testing::Test {
protected:
    // Every run of a test gets the same state folder, which is how a later process finds the steps
    // and names an earlier one left.
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }

    // Leaves the history at step 1 with one bookmark there. A failed ASSERT ends the set-up, and
    // the test body is then not run.
    void SetUp() override
    {
        path = dir.Write("marks.pxr", MovieOfNumberedFrames(20));
        opened = TempDir::Read(path);
        // Start 2 and duration 2 cover frames 2 and 3, the pair the goto test expects in this
        // step's description.
        ASSERT_EQ(Run({"insert", path, "--start=2", "--duration=2", "--hold=1:A"}).status, 0);
        inserted = TempDir::Read(path);
        const CliRun named = Run({"bookmark", path, "before the boss, slow route"});
        ASSERT_EQ(named.status, 0) << named.err;
    }

    TempDir dir;
    std::string path;
    // The bytes at step 0 and, below, at step 1; the tests tell by them which state a file holds.
    Bytes opened;
    Bytes inserted;
};

TEST_F(BookmarkCommandsProcessTest, ANamedStateIsListedAndGoneBackToFromAnotherBranch)
{
    // From step 0 the second insert starts a branch of its own: step 2 stands beside step 1, not
    // after it.
    ASSERT_EQ(Run({"undo", path}).status, 0);
    ASSERT_EQ(Run({"insert", path, "--start=10", "--duration=2", "--hold=1:B"}).status, 0);
    ASSERT_EQ(Run({"bookmark", path, "other"}).status, 0);

    CliRun run = Run({"bookmarks", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(WithoutTimes(run.out), "1\tbefore the boss, slow route\n2\tother\n");

    run = Run({"bookmarks", path, "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).array();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toObject()["name"].toString().toStdString(), "before the boss, slow route");
    EXPECT_EQ(list[0].toObject()["step"].toInt(), 1);
    EXPECT_EQ(list[1].toObject()["step"].toInt(), 2);
    // The time differs from run to run, so only its type is checked.
    EXPECT_TRUE(list[0].toObject()["made"].isString());

    run = Run({"goto", path, "--bookmark", "before the boss, slow route"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Steps 1 and 2 meet only at step 0, so the way from 2 to 1 first undoes frames 10 to 11 and
    // then redoes frames 2 to 3.
    EXPECT_EQ(run.out, "Undo " + MovieMessages::OverwriteDescription(10, 11) + "\nRedo " +
                           MovieMessages::OverwriteDescription(2, 3) + "\n");
    EXPECT_TRUE(SameBytes(TempDir::Read(path), inserted));
    run = Run({"goto", path, "--bookmark=before the boss, slow route"});
    EXPECT_EQ(run.out, "The movie is at step 1 already\n");
}

// export and diff take a bookmark for the state it names, as they take its step.
TEST_F(BookmarkCommandsProcessTest, ExportAndDiffReadTheStateABookmarkNames)
{
    // Step 0 gets its name while the movie stands there; the redo then puts the movie back at step
    // 1, which both diffs below compare with.
    ASSERT_EQ(Run({"undo", path}).status, 0);
    ASSERT_EQ(Run({"bookmark", path, "as opened"}).status, 0);
    ASSERT_EQ(Run({"redo", path}).status, 0);
    const struct {
        const char* name;
        const Bytes& state;
    } states[] = {{"before the boss, slow route", inserted}, {"as opened", opened}};
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        const std::string out = dir.File("state.pxr");
        // Both passes export to the same path. Removing the file first makes sure the bytes read
        // below come from this pass.
        std::filesystem::remove(out);
        CliRun run = Run({"export", path, "--bookmark", state.name, out});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(SameBytes(TempDir::Read(out), state.state));
        // The table holds references to the fixture's members, so the address tells which state
        // this is. With the movie at step 1, diff ends with 0 for the bookmark there and with 1
        // for the one at step 0.
        const bool same = &state.state == &inserted;
        run = Run({"diff", path, "--bookmark", state.name, "--summary"});
        EXPECT_EQ(run.status, same ? 0 : 1) << run.err;
        EXPECT_EQ(run.out, Run({"diff", path, out, "--summary"}).out);
    }
    EXPECT_TRUE(SameBytes(TempDir::Read(path), inserted));
}

TEST_F(BookmarkCommandsProcessTest, UnbookmarkForgetsTheNameAndLeavesTheStateAndTheMovie)
{
    CliRun run = Run({"unbookmark", path, "before the boss, slow route"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Run({"bookmarks", path}).out, "");
    EXPECT_EQ(Run({"bookmarks", path, "--json"}).out, "[]\n");
    EXPECT_TRUE(SameBytes(TempDir::Read(path), inserted));
    // Going to step 0 by number shows that the steps outlive the name.
    run = Run({"goto", path, "0"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(SameBytes(TempDir::Read(path), opened));
}

TEST_F(BookmarkCommandsProcessTest, WhatEachRefusesLeavesTheBookmarksAsTheyWere)
{
    const std::string taken = "before the boss, slow route";
    struct Case {
        const char* fault;
        std::vector<std::string> arguments;
        int status;
        std::string err;  // empty: only the status is the point
    };
    // Status 2 is for a command line that is wrong in itself, 1 for a name that is refused or not
    // found. diff differs: its 1 already means a difference, so an unknown bookmark gives 2. A
    // lone byte e9 at the end of a word is not valid UTF-8.
    const std::vector<Case> cases{
        {"a name taken", {"bookmark", path, taken}, 1, About(path, BookmarkMessages::NameTakenText(taken))},
        {"an empty name", {"bookmark", path, ""}, 1, About(path, BookmarkMessages::kNameNotAllowedText)},
        {"a name that is not UTF-8", {"bookmark", path, "caf\xe9"}, 2, ""},
        {"a bookmark not there to go to",
         {"goto", path, "--bookmark", "nobody"},
         1,
         About(path, BookmarkMessages::NoSuchBookmarkText("nobody"))},
        {"a bookmark not there to remove",
         {"unbookmark", path, "nobody"},
         1,
         About(path, BookmarkMessages::NoSuchBookmarkText("nobody"))},
        {"a step and a bookmark at once", {"goto", path, "0", "--bookmark", taken}, 2, ""},
        {"neither a step nor a bookmark", {"goto", path}, 2, ""},
        {"no name", {"bookmark", path}, 2, ""},
        {"a bookmark not there to export",
         {"export", path, "--bookmark", "nobody", dir.File("out.pxr")},
         1,
         About(path, BookmarkMessages::NoSuchBookmarkText("nobody"))},
        {"a bookmark not there to compare with", {"diff", path, "--bookmark", "nobody"}, 2, ""},
        {"a step and a bookmark to export at once",
         {"export", path, "--step", "0", "--bookmark", taken, dir.File("out.pxr")},
         2,
         ""},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.fault);
        const CliRun run = Run(refused.arguments);
        EXPECT_EQ(run.status, refused.status) << run.err;
        if (!refused.err.empty()) {
            EXPECT_EQ(run.err, refused.err);
        }
    }
    // The cases run one after another on one movie, so this check after the loop covers them all.
    EXPECT_EQ(WithoutTimes(Run({"bookmarks", path}).out), "1\t" + taken + "\n");
    EXPECT_TRUE(SameBytes(TempDir::Read(path), inserted));
}

}  // namespace
}  // namespace plix::testing
