// The write-ahead of both of a step's files on its own, with no session,
// prompter or window: what it leaves in the movie, the markers file and
// the history, and what it says of it.
#include "changes/FrameShifts.h"
#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "historystore/HistoryStore.h"
#include "markers/MarkerLines.h"
#include "markers/MarkersFile.h"
#include "record/MovieFile.h"
#include "session/MovieIdentity.h"
#include "session/MovieObserver.h"
#include "session/StepMeter.h"
#include "session/StepWriter.h"
#include "tests/support/ReferenceShifts.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace plix {
namespace {

using testing::TempDir;

// The step under test puts 3 frames in at frame 2, ahead of both markers, so each moves on by 3: 5
// becomes 8 and 9 becomes 12.
constexpr char kBefore[] = "5\tfive\n9\tnine\n";
constexpr char kAfter[] = "8\tfive\n12\tnine\n";

class StepWriterTest : public ::testing::Test {
protected:
    // Does by hand what the writer needs done first: the movie is open before a step is kept, and
    // the identity is remembered before its value is used to attach the history.
    void SetUp() override
    {
        movieBytes = testing::MovieOfNumberedFrames(12);
        path = dir.Write("movie.pxr", movieBytes);
        std::ofstream(MarkersFile::PathOf(path), std::ios::binary) << kBefore;
        ASSERT_TRUE(channels.OpenForEditing(MovieFile::kChannel, path));
        identity.Remember();
        ASSERT_TRUE(history.Attach(identity.Value()));
        step.lengthBefore = movieBytes.size();
        const ChangeRegion region = step.Region();
        step.oldOffset = region.offset;
        step.oldSize = region.beforeSize;
        // Both sides come from parsing the same texts the tests compare the file with, so a pass
        // also needs the markers written back in exactly that form, tabs and line ends included.
        sides.before = MarkerLines::Parse(kBefore).markers;
        sides.after = MarkerLines::Parse(kAfter).markers;
    }
    std::string MarkersOnDisk() const { return TempDir::TextOf(MarkersFile::PathOf(path)); }

    // The order matters: members are built from the top down, and history takes its path from dir,
    // while movie, history, identity and writer are all given channels.
    TempDir dir;
    testing::Bytes movieBytes;
    std::string path;
    FileChannels channels;
    MovieFile movie{channels};
    HistoryStore history{channels, dir.File("state")};
    MovieIdentity identity{channels};
    StepWriter writer{channels, movie, history, identity};
    HistoryStep step{"Insert 3 blank frames at frame 2", MovieChange(std::make_shared<InsertFrames>(2, 3))};
    MarkerSides sides;
    StepMeter meter{nullptr};
};

TEST_F(StepWriterTest, AStepChangesBothFilesAndIsFinishedOnlyThen)
{
    ASSERT_TRUE(writer.Keep(step, &sides, meter));
    EXPECT_EQ(history.Pending(), Unfinished::Applying) << "recorded before either file changes";
    EXPECT_EQ(MarkersOnDisk(), kBefore);
    const StepWriter::Outcome outcome =
        writer.Go(0, ChangeCause::Made, &sides, MarkersFile::PathOf(path), meter);
    EXPECT_TRUE(outcome.written);
    EXPECT_TRUE(outcome.reached);
    EXPECT_EQ(outcome.side, StepSide::After);
    EXPECT_TRUE(testing::SameBytes(TempDir::Read(path),
                                   testing::ReferenceShifted(movieBytes, testing::Shift::InsertBlank(2, 3))));
    EXPECT_EQ(MarkersOnDisk(), kAfter);
    EXPECT_EQ(history.Pending(), Unfinished::None);
    EXPECT_EQ(history.Applied(), 1u);

    // An undo replays a step the history already has, so StartReplay takes the place of Keep
    // before Go.
    ASSERT_TRUE(writer.StartReplay(true, &sides));
    const StepWriter::Outcome undone =
        writer.Go(0, ChangeCause::Undone, &sides, MarkersFile::PathOf(path), meter);
    EXPECT_TRUE(undone.reached);
    EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), movieBytes));
    EXPECT_EQ(MarkersOnDisk(), kBefore);
    EXPECT_EQ(history.Applied(), 0u);
}

TEST_F(StepWriterTest, AMarkersFileThatCannotBeReplacedPutsTheMovieBackAndLeavesTheStepToRedo)
{
    ASSERT_TRUE(writer.Keep(step, &sides, meter));
    // Its close syncs the new file and renames it over the old one.
    channels.Faults().Arm(3, 5, FaultSeam::Mode::Transient, MarkersFile::kWriteChannel);
    // The fault is tied to the markers' write channel, so the movie's own writes, those that put
    // it back included, do not meet it.
    const StepWriter::Outcome outcome =
        writer.Go(0, ChangeCause::Made, &sides, MarkersFile::PathOf(path), meter);
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.markersFailed);
    EXPECT_FALSE(outcome.reached);
    EXPECT_EQ(outcome.side, StepSide::Before);
    EXPECT_EQ(outcome.historyFailure, 0);
    EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), movieBytes));
    EXPECT_EQ(MarkersOnDisk(), kBefore);
    EXPECT_EQ(history.Pending(), Unfinished::None);
    // One step kept and none applied is what leaves it to be redone.
    EXPECT_EQ(history.Applied(), 0u);
    EXPECT_EQ(history.Steps().size(), 1u);
}

TEST_F(StepWriterTest, SettlingAStepCutShortWritesTheMarkersOfTheSideTheMovieIsSettledTo)
{
    ASSERT_TRUE(writer.Keep(step, &sides, meter));
    // Go is not called here, so the file still holds the before text. After comes first for that
    // reason: starting with Before would pass even if nothing were written, while this way both
    // rounds must change the file.
    for (const StepSide side : {StepSide::After, StepSide::Before}) {
        ASSERT_TRUE(writer.SettleMarkers(side, MarkersFile::PathOf(path)));
        EXPECT_EQ(MarkersOnDisk(), side == StepSide::After ? kAfter : kBefore);
    }
    // Once settled, the sides are gone with the step under way.
    ASSERT_TRUE(history.Resolve(true, identity.Value()));
    // With the file gone, any write would bring it back, so its absence below shows that the call
    // succeeds without writing.
    std::filesystem::remove(MarkersFile::PathOf(path));
    ASSERT_TRUE(writer.SettleMarkers(StepSide::After, MarkersFile::PathOf(path)));
    EXPECT_FALSE(std::filesystem::exists(MarkersFile::PathOf(path)));
}

}  // namespace
}  // namespace plix
