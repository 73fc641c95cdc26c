// A change cut short (its old bytes kept, half of it written, never
// finished) is refused by every command until recover settles it.
#include "cli/tests/CliProcess.h"
#include "fileio/FileChannels.h"
#include "movie/HistoryStore.h"
#include "movie/MovieMessages.h"
#include "movie/MaskedWrite.h"
#include "movie/RecordEdits.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace plix::testing {
namespace {

class UnfinishedChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.Write("cut.pxr", original);
        FileChannels channels;
        ASSERT_TRUE(channels.OpenExclusive(1, path));
        HistoryStore store(channels, dir.File("state/plix-tindrel"));
        ASSERT_TRUE(store.Attach(channels.Identity(1).Value()));

        const RecordEdit edit = OverwriteEdit(1, 4, FrameBytes{0, 0, 0}, ByteSelection{true, true, true});
        HistoryStep step{MovieMessages::OverwriteDescription(1, 4), MaskedWrite::Make(edit)};
        step.lengthBefore = original.size();
        step.oldOffset = SpanOf(edit).offset;
        step.oldSize = SpanOf(edit).size;
        ASSERT_TRUE(store.StartStep(step));
        ASSERT_TRUE(store.AppendOld(std::span(original).subspan(step.oldOffset, step.oldSize)));
        ASSERT_TRUE(store.SealStep());
        // The program stops after two of the four frames.
        const Bytes zeros(6, 0);
        ASSERT_TRUE(channels.Write(1, step.oldOffset, zeros));
        ASSERT_TRUE(channels.Sync(1));
        halfWay = original;
        std::fill_n(halfWay.begin() + 64, 6, 0);
    }

    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }

    TempDir dir;
    const Bytes original = MovieOfFrames(10);
    Bytes halfWay;
    std::string path;
};

TEST_F(UnfinishedChangeTest, EveryOtherCommandRefusesIt)
{
    const std::string text = MovieMessages::UnfinishedText("Insert into frames 1 to 4", false, true);
    const std::string expected =
        "plix-tindrel-cli: " + path + ": " + text.substr(0, text.find("\r\n")) + " " +
        text.substr(text.find("\r\n") + 2) +
        " Nothing was written; run \"plix-tindrel-cli recover MOVIE --restore\" (or --keep) "
        "first.\n";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"insert", path, "--start=5", "--duration=1", "--hold=1:A"},
          {"show", path},
          {"undo", path},
          {"format", path, "--players=2"},
          {"history", path}}) {
        SCOPED_TRACE(arguments.front());
        const CliRun run = Run(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, expected);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(TempDir::Read(path), halfWay);
    }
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
        {"--restore", true, "1 Insert into frames 1 to 4 (undone)\n"},
        {"--keep", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        if (!row.restored) SetUp();
        CliRun run = Run({"recover", path, row.answer});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(TempDir::Read(path), row.restored ? original : halfWay);
        EXPECT_EQ(Run({"history", path}).out, row.history);
        // Settled: nothing more to recover, and the movie takes changes again.
        run = Run({"recover", path, "--restore"});
        EXPECT_EQ(run.out, "Nothing to recover\n");
        EXPECT_EQ(Run({"insert", path, "--start=5", "--duration=1", "--hold=1:A"}).status, 0);
    }
    EXPECT_EQ(Run({"recover", path}).status, 2);
    EXPECT_EQ(Run({"recover", path, "--restore", "--keep"}).status, 2);
}

}  // namespace
}  // namespace plix::testing
