// history's rows and undo/redo --to, run as real processes: the rows, with
// the times the steps were made, and going to a row by its number.
#include "cli/tests/CliProcess.h"
#include "session/MovieMessages.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace plix::testing {
namespace {

std::string About(const std::string& file, const std::string& text)
{
    return "plix-tindrel-cli: " + file + ": " + text + "\n";
}

// A movie with three inserts made by the tool; `movies[k]` is the file at row k.
class HistoryRowsProcessTest : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }

    void SetUp() override
    {
        path = dir.Write("rows.pxr", MovieOfNumberedFrames(20));
        movies.push_back(TempDir::Read(path));
        for (const char* start : {"--start=2", "--start=6", "--start=10"}) {
            ASSERT_EQ(Run({"insert", path, start, "--duration=2", "--hold=1:A"}).status, 0);
            movies.push_back(TempDir::Read(path));
        }
    }

    std::string Step(int row) const { return Msg(4 * row - 2); }
    static std::string Msg(int first) { return MovieMessages::OverwriteDescription(first, first + 1); }

    TempDir dir;
    std::string path;
    std::vector<Bytes> movies;
};

TEST_F(HistoryRowsProcessTest, HistoryNumbersTheRowsFromTheMovieAsOpenedWithTheTimeOfEachStep)
{
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(Run({"undo", path}).status, 0);
    const CliRun run = Run({"history", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(WithoutTimes(run.out),
              "0 Opened as it was\n1 " + Step(1) + "\n2 " + Step(2) + "\n3 " + Step(3) + " (undone)\n");
    // The time is the local one, to the second, of when the step was made: before this test's undo.
    const std::string second = run.out.substr(run.out.find("\n2 ") + 3, 19);
    std::tm fields{};
    ASSERT_NE(::strptime(second.c_str(), "%Y-%m-%d %H:%M:%S", &fields), nullptr) << second;
    fields.tm_isdst = -1;
    const std::time_t made = std::mktime(&fields);
    EXPECT_LE(made, before);
    EXPECT_GT(made, before - 60);
}

TEST_F(HistoryRowsProcessTest, UndoAndRedoGoToARowOneStepAfterAnother)
{
    CliRun run = Run({"undo", path, "--to", "0"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Undo " + Step(3) + "\nUndo " + Step(2) + "\nUndo " + Step(1) + "\n");
    EXPECT_EQ(TempDir::Read(path), movies[0]);
    run = Run({"redo", path, "--to=2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Redo " + Step(1) + "\nRedo " + Step(2) + "\n");
    EXPECT_EQ(TempDir::Read(path), movies[2]);
    EXPECT_EQ(WithoutTimes(Run({"history", path}).out),
              "0 Opened as it was\n1 " + Step(1) + "\n2 " + Step(2) + "\n3 " + Step(3) + " (undone)\n");
    // Without --to, one step as before.
    run = Run({"redo", path});
    EXPECT_EQ(run.out, "Redo " + Step(3) + "\n");
    EXPECT_EQ(TempDir::Read(path), movies[3]);
}

TEST_F(HistoryRowsProcessTest, ARowOnTheWrongSideIsRefusedAndABadOneIsAUsageError)
{
    ASSERT_EQ(Run({"undo", path}).status, 0);  // at row 2 of 3
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {{"undo", path, "--to=2"},
         1,
         About(path, "--to 2: the movie is at step 2 of its history; undo goes to steps 0 to 1")},
        {{"undo", path, "--to=3"},
         1,
         About(path, "--to 3: the movie is at step 2 of its history; undo goes to steps 0 to 1")},
        {{"redo", path, "--to=1"},
         1,
         About(path, "--to 1: the movie is at step 2 of its history; redo goes to step 3")},
        {{"redo", path, "--to=4"},
         1,
         About(path, "--to 4: the movie is at step 2 of its history; redo goes to step 3")},
        {{"undo", path, "--to=x"}, 2, ""},
        {{"undo", path, "--to=-1"}, 2, ""},
        {{"undo", path, "--to"}, 2, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.arguments[0] + " " + row.arguments.back());
        const CliRun run = Run(row.arguments);
        EXPECT_EQ(run.status, row.status);
        if (row.status == 2) {
            EXPECT_NE(run.err.find("Usage: plix-tindrel-cli undo MOVIE [--to N]"), std::string::npos)
                << run.err;
        } else {
            EXPECT_EQ(run.err, row.err);
        }
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(TempDir::Read(path), movies[2]);
    }
    // At row 0 there is nothing to take back, whatever the row; redo goes to the last one.
    ASSERT_EQ(Run({"undo", path, "--to=0"}).status, 0);
    const CliRun none = Run({"undo", path, "--to=0"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, About(path, "Nothing to undo"));
    const CliRun first = Run({"redo", path, "--to=3"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(TempDir::Read(path), movies[3]);
}

// Another program changed frames of the oldest step and set the file's time
// back, so that the history still counts on it: the walk back takes the two
// newer steps and stops at that one, with its message.
TEST_F(HistoryRowsProcessTest, TheWalkStopsAtTheFirstStepThatIsRefused)
{
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    Bytes changed = movies[3];
    changed.at(64 + 3 * (2 - 1)) ^= 0x01;  // frame 2, which the first insert wrote
    dir.Write("rows.pxr", changed);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    const CliRun run = Run({"undo", path, "--to=0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Undo " + Step(3) + "\nUndo " + Step(2) + "\n");
    EXPECT_EQ(run.err, About(path, MovieMessages::NotAsLeftText(Step(1), true)));
    Bytes expected = movies[1];
    expected.at(64 + 3 * (2 - 1)) ^= 0x01;
    EXPECT_EQ(TempDir::Read(path), expected);
    EXPECT_EQ(
        WithoutTimes(Run({"history", path}).out),
        "0 Opened as it was\n1 " + Step(1) + "\n2 " + Step(2) + " (undone)\n3 " + Step(3) + " (undone)\n");
}

}  // namespace
}  // namespace plix::testing

namespace plix::testing {
namespace {

// Steps 1 to 3 as above; back at step 1, two more inserts make steps 4 and
// 5 a branch of their own: the list shows the movie's branch first, then
// 2-3 indented and saying where they left it; goto takes the movie to any
// step, undo --to and redo --to go along its branch only.
TEST_F(HistoryRowsProcessTest, AChangeAfterUndoStartsABranchThatGotoReaches)
{
    ASSERT_EQ(Run({"undo", path, "--to=1"}).status, 0);
    for (const char* start : {"--start=14", "--start=18"})
        ASSERT_EQ(Run({"insert", path, start, "--duration=2", "--hold=1:A"}).status, 0);
    const Bytes atStep5 = TempDir::Read(path);
    const std::string later = Msg(14), last = Msg(18);
    EXPECT_EQ(WithoutTimes(Run({"history", path}).out),
              "0 Opened as it was\n1 " + Step(1) + "\n4 " + later + "\n5 " + last + "\n  2 " + Step(2) +
                  " (after 1, undone)\n  3 " + Step(3) + " (undone)\n");
    const QJsonArray rows =
        QJsonDocument::fromJson(QByteArray::fromStdString(Run({"history", path, "--json"}).out)).array();
    ASSERT_EQ(rows.size(), 6);
    const struct {
        int step;
        QJsonValue parent;
        int branch;
        bool done;
    } expected[] = {{0, QJsonValue::Null, 0, true},
                    {1, 0, 0, true},
                    {4, 1, 0, true},
                    {5, 4, 0, true},
                    {2, 1, 1, false},
                    {3, 2, 1, false}};
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        EXPECT_EQ(row["step"].toInt(), expected[i].step) << i;
        EXPECT_EQ(row["parent"], expected[i].parent) << i;
        EXPECT_EQ(row["branch"].toInt(), expected[i].branch) << i;
        EXPECT_EQ(row["done"].toBool(), expected[i].done) << i;
    }

    // Along the movie's branch only.
    CliRun run = Run({"undo", path, "--to=2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              About(path, "--to 2: the movie is at step 5 of its history; undo goes to steps 0, 1, 4"));

    run = Run({"goto", path, "3"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Undo " + last + "\nUndo " + later + "\nRedo " + Step(2) + "\nRedo " + Step(3) + "\n");
    EXPECT_EQ(TempDir::Read(path), movies[3]);
    // Redo after going back follows the branch last taken.
    ASSERT_EQ(Run({"undo", path, "--to=1"}).status, 0);
    run = Run({"redo", path});
    EXPECT_EQ(run.out, "Redo " + Step(2) + "\n");
    run = Run({"goto", path, "5"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TempDir::Read(path), atStep5);
    run = Run({"goto", path, "0"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TempDir::Read(path), movies[0]);

    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } refused[] = {
        {{"goto", path, "6"}, 1, About(path, "the history has no step 6")},
        {{"goto", path, "x"}, 2, ""},
        {{"goto", path}, 2, ""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.arguments.back());
        const CliRun bad = Run(c.arguments);
        EXPECT_EQ(bad.status, c.status);
        if (!c.err.empty()) {
            EXPECT_EQ(bad.err, c.err);
        }
        EXPECT_EQ(TempDir::Read(path), movies[0]) << "nothing changed";
    }
    EXPECT_EQ(Run({"goto", path, "0"}).out, "The movie is at step 0 already\n");
}

}  // namespace
}  // namespace plix::testing
