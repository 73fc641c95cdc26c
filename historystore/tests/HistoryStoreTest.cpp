/*
 * Drives HistoryStore against real files in a temp dir and checks that what a store says in memory
 * is what a fresh store reads from disk. Helpers take a step through StartStep, AppendOld,
 * SealStep and Finish; ContentsOf reads the outcome back, and Reopened does so through a new
 * store. A store must be attached first, and a started change must be finished or resolved before
 * the next one starts. Other tests spoil files between two opens, or arm a fault at the nth file
 * operation and raise n until a run ends without meeting it.
 */
#include "historystore/HistoryStore.h"

#include "changes/FlagChange.h"
#include "changes/MaskedWrite.h"
#include "changes/StepCodec.h"
#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "history/Crc32.h"
#include "history/DamagedHistory.h"
#include "history/IndexSlots.h"
#include "history/MovieStateFolder.h"
#include "history/tests/VersionOneHistory.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedUser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::TempDir;

constexpr int kMisuse = 108;  // the code the store gives a call its state does not allow

// The standard fixes the numbers mt19937 gives for a seed, so a test can call Pattern again with
// the same arguments instead of keeping the bytes. Random bytes hardly pack, which the tests of
// the size limit count on.
Bytes Pattern(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// The old offset is 64 plus 3 bytes for each frame before `first`: frame 1 lies at 64, frame 5 at
// 76. `oldSize` is independent of the frames given and must equal the count of old bytes then
// handed over, or the store refuses to seal.
HistoryStep InsertStep(std::int32_t first, std::int32_t last, std::uint64_t oldSize)
{
    HistoryStep step{"Insert into frames " + std::to_string(first) + " to " + std::to_string(last),
                     MaskedWrite::Make(RecordEdit{first, last, 2, {0x00, 0xF0, 0xFF}, {0x12, 0x03, 0x00}})};
    step.lengthBefore = 1000 + oldSize;
    step.oldOffset = 64 + 3 * static_cast<std::uint64_t>(first - 1);
    step.oldSize = oldSize;
    return step;
}

// Keeps exactly one old byte, so callers pass a single byte along with it.
HistoryStep FlagStep(std::uint8_t before, std::uint8_t after)
{
    HistoryStep step{after ? "3-Player format" : "2-Player format", FlagChange::Make(before, after)};
    step.lengthBefore = 76;
    step.oldOffset = 22;
    step.oldSize = 1;
    return step;
}

// What a store holds, all of it read back through its interface.
struct Contents {
    // The steps of the current branch only. Steps on other branches show up in AllSteps and in the
    // folder's files, not here.
    std::vector<HistoryStep> steps;
    std::vector<Bytes> olds;
    // How many of `steps`, from the front, the movie has in it; those after are the redo steps.
    std::size_t applied = 0;
    Unfinished pending = Unfinished::None;

    bool operator==(const Contents&) const = default;
};

// Lets a failed comparison print something readable. The old bytes are left out, as they can run
// to megabytes.
std::ostream& operator<<(std::ostream& out, const Contents& c)
{
    out << c.steps.size() << " steps, applied " << c.applied << ", pending " << static_cast<int>(c.pending);
    for (const HistoryStep& step : c.steps) out << "; " << step.description << " (" << step.oldSize << ")";
    return out;
}

// Reads on from the count it has so far until the store gives 0 bytes, which marks the end. The
// usual chunk does not divide a block of 1 MiB, so its second read, 700,000 to 1,400,000, crosses
// the block end at 1,048,576. On a failure it records the error and returns what it has.
Bytes ReadOld(HistoryStore& store, std::size_t index, std::size_t chunk = 700'000)
{
    Bytes all;
    Bytes buffer(chunk);
    for (;;) {
        const Result<std::size_t> got = store.ReadOld(index, all.size(), buffer);
        EXPECT_TRUE(got) << "reading old bytes failed with " << (got ? 0 : got.Error());
        if (!got || got.Value() == 0) return all;
        all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got.Value()));
    }
}

Contents ContentsOf(HistoryStore& store)
{
    Contents c{store.Steps(), {}, store.Applied(), store.Pending()};
    // The index is the place on the current branch, the same as in Steps, not the number in the
    // data file's name.
    for (std::size_t i = 0; i < c.steps.size(); ++i) c.olds.push_back(ReadOld(store, i));
    return c;
}

// A movie in a temp dir (never written by the store) and its state folder.
struct Fixture {
    // Must stay the first member: the paths below are made from it, and members are initialised in
    // the order declared.
    TempDir dir;
    std::string movie = dir.Write("movie.pxr", Bytes(80, 0x11));
    std::string state = dir.File("state");
    FileChannels channels;

    // Asks the file anew at each call, so the identity follows whatever a test has done to the
    // movie since.
    FileIdentity Now() { return channels.IdentityOf(movie).Value(); }
    // Named by device and inode alone. A movie whose size or time changed still leads to the same
    // folder, where the store then compares the rest of the identity.
    std::string Folder()
    {
        return state + "/" + std::to_string(Now().device) + "-" + std::to_string(Now().inode);
    }
    std::vector<std::string> FolderEntries()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted to compare them with a
        // written list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Writes a file into the movie's history folder, as something else might have left it.
    void Put(const std::string& name, const Bytes& bytes)
    {
        // Write takes a path relative to the temp dir, so the dir's own path and the slash after
        // it are cut off.
        dir.Write(Folder().substr(dir.Path().size() + 1) + "/" + name, bytes);
    }

    // What a fresh program would find.
    Contents Reopened(bool* setAside = nullptr, std::optional<FileIdentity> now = std::nullopt)
    {
        FileChannels fresh;
        HistoryStore store(fresh, state);
        const Result<HistoryStore::AttachReport> report = store.Attach(now ? *now : Now());
        EXPECT_TRUE(report) << "attach failed with " << (report ? 0 : report.Error());
        // Any reason for setting aside counts as true, and a failed attach gives false.
        if (setAside) *setAside = report && report.Value().setAside;
        return ContentsOf(store);
    }
};

// Leaves the step sealed but not finished, so the store's pending state is Applying until Finish
// or Resolve. The first call that fails ends it, and its error is what the caller gets.
Status Add(HistoryStore& store, const HistoryStep& step, const Bytes& old, std::size_t chunk = 1 << 20)
{
    if (Status started = store.StartStep(step); !started) return started;
    // For empty `old` the loop does not run, and the step is sealed with no AppendOld at all.
    for (std::size_t at = 0; at < old.size(); at += chunk) {
        const std::size_t count = std::min(chunk, old.size() - at);
        if (Status appended = store.AppendOld(std::span(old).subspan(at, count)); !appended) return appended;
    }
    return store.SealStep();
}

// What `old` takes on disk as a step's data file: what the limit counts.
std::uint64_t StoredSize(const Bytes& old)
{
    // The size on disk depends on how the bytes pack, so it is measured on a throwaway store
    // instead of worked out. The first step of a new history has its bytes in 1.old.
    Fixture f;
    HistoryStore store(f.channels, f.state);
    EXPECT_TRUE(store.Attach(f.Now()));
    EXPECT_TRUE(Add(store, InsertStep(1, 1, old.size()), old));
    return std::filesystem::file_size(f.Folder() + "/1.old");
}

// `after` is the identity the movie has once the change is in it. A failed ASSERT here leaves this
// helper only, and the test that called it runs on.
void AddFinished(HistoryStore& store, const HistoryStep& step, const Bytes& old, const FileIdentity& after)
{
    ASSERT_TRUE(Add(store, step, old));
    ASSERT_TRUE(store.Finish(after));
}

// Moves back one step in two calls, since StartUndo only records the intent and Finish moves the
// position.
void Undo(HistoryStore& store, const FileIdentity& after)
{
    ASSERT_TRUE(store.StartUndo());
    ASSERT_TRUE(store.Finish(after));
}

// Follows four steps, one undone, through detach, reopen and odd reads, then checks that a redo or
// undo cut short is found again as unfinished.
TEST(HistoryStore, StepsOldBytesAndStateSurviveAFreshStore)
{
    Fixture f;
    // Add passes 1 MiB at a time, so this goes in as three full pieces and one of 5 bytes.
    const Bytes big = Pattern(3 * (1 << 20) + 5, 1);  // fed in pieces, as the movie is read
    const Bytes flag{0x00};
    const Bytes small = Pattern(7, 2);
    HistoryStore store(f.channels, f.state);
    ASSERT_TRUE(store.Attach(f.Now()));
    // Attaching a movie with no history is no error and gives an empty one.
    EXPECT_EQ(ContentsOf(store), Contents{});

    AddFinished(store, InsertStep(1, 1'000'000, big.size()), big, f.Now());
    AddFinished(store, FlagStep(0, 1), flag, f.Now());
    AddFinished(store, InsertStep(5, 5, 0), {}, f.Now());  // wholly past the end: nothing overwritten
    AddFinished(store, InsertStep(2, 4, small.size()), small, f.Now());
    Undo(store, f.Now());
    // Four steps but three applied: the undone one keeps its place and its old bytes for a redo.
    const Contents expected{{InsertStep(1, 1'000'000, big.size()), FlagStep(0, 1), InsertStep(5, 5, 0),
                             InsertStep(2, 4, small.size())},
                            {big, flag, {}, small},
                            3,
                            Unfinished::None};
    EXPECT_EQ(ContentsOf(store), expected);
    store.Detach();
    EXPECT_FALSE(store.Attached());
    EXPECT_EQ(f.Reopened(), expected);

    // Reading in odd pieces, from any offset, and past the end.
    ASSERT_TRUE(store.Attach(f.Now()));
    EXPECT_EQ(ReadOld(store, 0, 4099), big);
    Bytes two(2);
    // Only one byte is left at that offset, so a buffer of two is filled by one.
    EXPECT_EQ(store.ReadOld(0, big.size() - 1, two).Value(), 1u);
    EXPECT_EQ(two[0], big.back());
    // Past the end is 0 bytes and not an error, which is how the ReadOld helper finds its end.
    EXPECT_EQ(store.ReadOld(0, big.size() + 10, two).Value(), 0u);
    EXPECT_EQ(store.ReadOld(1, 0, two).Value(), 1u) << "switching steps reads the other step's file";
    EXPECT_EQ(two[0], 0x00);
    // Valid indexes run from 0 to 3, and one beyond is a wrong call.
    EXPECT_EQ(store.ReadOld(4, 0, two).Error(), kMisuse);

    // Unfinished work is kept as such.
    ASSERT_TRUE(store.StartRedo());
    // The count of applied steps is still 3: a redo counts only once it is finished.
    Contents redoing = expected;
    redoing.pending = Unfinished::Applying;
    EXPECT_EQ(f.Reopened(), redoing);
    ASSERT_TRUE(store.Finish(f.Now()));
    ASSERT_TRUE(store.StartUndo());
    Contents undoing = expected;
    // The redo was finished in between, making it 4. The undo that has only started does not lower
    // it yet.
    undoing.applied = 4;
    undoing.pending = Unfinished::Reverting;
    EXPECT_EQ(f.Reopened(), undoing);
}

// The bytes read back must not depend on how the caller cut them up, neither on the way in nor on
// the way out.
TEST(HistoryStore, OldBytesComeBackWhateverChunksTheyCameIn)
{
    const std::size_t size = (5 << 20) / 2 + 3;  // three blocks, the last one short
    Bytes mixed = Pattern(size, 3);
    // The repeating stretch covers both block ends, at 1,048,576 and 2,097,152, with random bytes
    // before and after it. Packing thus meets a change of kind within a block and a run cut by a
    // block's end.
    for (std::size_t i = 900'000; i < 2'300'000; ++i)
        mixed[i] = static_cast<std::uint8_t>(i % 3);  // a run over a block end
    const struct {
        const char* why;
        Bytes old;
        std::size_t chunk;
    } cases[] = {
        {"random bytes in odd chunks", Pattern(size, 4), 4099},
        {"a run across blocks in chunks a byte over a block", mixed, (1 << 20) + 1},
        {"the same in whole blocks", mixed, 1 << 20},
        {"all in one go", mixed, size},
        {"held input one byte at a time", Bytes(3000, 0xFF), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Fixture f;
        HistoryStore store(f.channels, f.state);
        ASSERT_TRUE(store.Attach(f.Now()));
        ASSERT_TRUE(Add(store, InsertStep(1, 9, c.old.size()), c.old, c.chunk));
        ASSERT_TRUE(store.Finish(f.Now()));
        // The read size differs from all the write sizes above, so reads do not line up with the
        // pieces that came in.
        EXPECT_EQ(ReadOld(store, 0, 333'333), c.old);
        const Contents found = f.Reopened();
        ASSERT_EQ(found.olds.size(), 1u);
        EXPECT_EQ(found.olds[0], c.old);
    }
}

// Steps 1 to 3 with two undone leave the movie at step 1. The new step takes number 4 and parent
// 1, so 2 and 3 become a branch beside it and lose nothing.
TEST(HistoryStore, ANewStepAfterUndoStartsABranchAndTheUndoneStepsKeepTheirFiles)
{
    Fixture f;
    HistoryStore store(f.channels, f.state);
    ASSERT_TRUE(store.Attach(f.Now()));
    for (int i = 1; i <= 3; ++i) AddFinished(store, InsertStep(i, i, 3), Pattern(3, i), f.Now());
    Undo(store, f.Now());
    Undo(store, f.Now());
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"1.old", "2.old", "3.old", "index.0", "index.1"}));

    ASSERT_TRUE(Add(store, FlagStep(1, 0), Bytes{1}));
    // Until the step is finished the movie counts as being at its parent.
    EXPECT_EQ(store.Applied(), 1u) << "the new step is the one being made";
    EXPECT_EQ(store.Pending(), Unfinished::Applying);
    ASSERT_TRUE(store.Finish(f.Now()));
    // The current branch is the new one; the undone steps 2 and 3 stay on theirs.
    const Contents expected{
        {InsertStep(1, 1, 3), FlagStep(1, 0)}, {Pattern(3, 1), Bytes{1}}, 2, Unfinished::None};
    EXPECT_EQ(ContentsOf(store), expected);
    // Steps gives the two on the current branch, AllSteps all four in the order made.
    EXPECT_EQ(store.AllSteps().size(), 4u);
    // Position 3 is the fourth step made. Its parent is 1 and not 3, since it was made from the
    // state after step 1.
    EXPECT_EQ(store.Links()[3].number, 4u);
    EXPECT_EQ(store.Links()[3].parent, 1u);
    EXPECT_EQ(store.Current(), 4u);
    EXPECT_EQ(f.FolderEntries(),
              (std::vector<std::string>{"1.old", "2.old", "3.old", "4.old", "index.0", "index.1"}));
    EXPECT_EQ(f.Reopened(), expected);
}

// Works through the limit in stages: exactly full, one step over, over with an undone step at
// hand, nearly full from one step, and one step that can never fit.
TEST(HistoryStore, TheLimitDropsTheOldestStepsFirst)
{
    // The limit counts what the data files take on disk.
    const std::uint64_t limit =
        StoredSize(Pattern(40, 1)) + StoredSize(Pattern(40, 2)) + StoredSize(Pattern(20, 3));
    Fixture f;
    HistoryStore store(f.channels, f.state, limit);
    ASSERT_TRUE(store.Attach(f.Now()));
    AddFinished(store, InsertStep(1, 1, 40), Pattern(40, 1), f.Now());
    AddFinished(store, InsertStep(2, 2, 40), Pattern(40, 2), f.Now());
    AddFinished(store, InsertStep(3, 3, 20), Pattern(20, 3), f.Now());
    EXPECT_EQ(store.Steps().size(), 3u) << "exactly at the limit all stay";

    // About 40 + 40 + 20 + 30 bytes is over a limit of about 100. Without the oldest step 90
    // remain, so one drop is enough.
    AddFinished(store, InsertStep(4, 4, 30), Pattern(30, 4), f.Now());
    Contents expected{{InsertStep(2, 2, 40), InsertStep(3, 3, 20), InsertStep(4, 4, 30)},
                      {Pattern(40, 2), Pattern(20, 3), Pattern(30, 4)},
                      3,
                      Unfinished::None};
    EXPECT_EQ(ContentsOf(store), expected);
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"2.old", "3.old", "4.old", "index.0", "index.1"}));
    EXPECT_EQ(f.Reopened(), expected);

    // Undone steps count too, and go first as redo steps.
    Undo(store, f.Now());
    // Steps 2, 3 and 4 hold 40, 20 and 30 bytes, and 50 more make 140. Dropping the undone step 4
    // leaves 110, still too much, so the oldest on the path, step 2, goes as well and 70 remain.
    AddFinished(store, InsertStep(5, 5, 50), Pattern(50, 5), f.Now());
    expected = {
        {InsertStep(3, 3, 20), InsertStep(5, 5, 50)}, {Pattern(20, 3), Pattern(50, 5)}, 2, Unfinished::None};
    EXPECT_EQ(f.Reopened(), expected);

    // A step near the whole limit stands alone; one past it is refused untouched.
    ASSERT_GT(StoredSize(Pattern(150, 6)) + StoredSize(Pattern(50, 5)), limit);
    ASSERT_GT(StoredSize(Pattern(200, 7)), limit);
    AddFinished(store, InsertStep(6, 6, 150), Pattern(150, 6), f.Now());
    EXPECT_EQ(store.Steps().size(), 1u);
    const Contents before = ContentsOf(store);
    // The refusal must come before anything is dropped: making room would cost the one step left
    // and still not be enough.
    EXPECT_EQ(Add(store, InsertStep(7, 7, 200), Pattern(200, 7)).Error(), FileErrorCodes::FileTooLarge);
    EXPECT_EQ(ContentsOf(store), before);
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"6.old", "index.0", "index.1"}));
    EXPECT_EQ(f.Reopened(), before);
}

// The limit is held against the packed size while the bytes come in. A large but repetitive step
// passes, and one that packs badly is stopped at its first block, before the rest is read.
TEST(HistoryStore, AStepIsRefusedAsSoonAsWhatItKeepsPassesTheLimit)
{
    Fixture f;
    HistoryStore store(f.channels, f.state, 64 << 10);
    ASSERT_TRUE(store.Attach(f.Now()));
    // Ten megabytes of input held all along pack into far less than the limit.
    const Bytes held(10 << 20, 0xFF);
    AddFinished(store, InsertStep(1, 3'500'000, held.size()), held, f.Now());
    const Contents kept = ContentsOf(store);
    ASSERT_EQ(kept.steps.size(), 1u);
    EXPECT_EQ(kept.olds[0], held);

    // Bytes that do not repeat: their first block alone passes the limit.
    const Bytes noise = Pattern(3 << 20, 8);
    ASSERT_TRUE(store.StartStep(InsertStep(9, 9, noise.size())));
    // 1 MiB of random bytes against a limit of 64 KiB: the error comes from this append and does
    // not wait for SealStep.
    EXPECT_EQ(store.AppendOld(std::span(noise).first(1 << 20)).Error(), FileErrorCodes::FileTooLarge);
    // The failed append ended the step, so a further one is refused just as with no step started.
    EXPECT_EQ(store.AppendOld(std::span(noise).subspan(1 << 20, 1 << 20)).Error(), kMisuse)
        << "the step was given up";
    // The half-written data file of the step given up is gone too.
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"1.old", "index.0", "index.1"}));
    EXPECT_EQ(ContentsOf(store), kept);
    EXPECT_EQ(f.Reopened(), kept);
}

// The files of the version 1 history under `base`, as that build left them.
void PutVersionOneHistory(TempDir& dir, const std::string& base)
{
    // The folder is named from a fixed identity, so no movie file has to exist for it. Tests that
    // use this history attach with that same identity.
    const MovieStateFolder folder(base, testing::kVersionOneMovie);
    const auto put = [&](const std::string& name, std::span<const std::uint8_t> bytes) {
        dir.Write(folder.Entry(name).substr(dir.Path().size() + 1), Bytes(bytes.begin(), bytes.end()));
    };
    ASSERT_EQ(::mkdir(base.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(folder.Path().c_str(), 0700), 0);
    put("index.0", testing::kVersionOneIndex0);
    put("index.1", testing::kVersionOneIndex1);
    put("1.old", testing::kVersionOneData1);
    put("2.old", testing::kVersionOneData2);
}

// The expected steps are spelled out by hand, so the test also notices if decoding were to change
// what an old index means.
TEST(HistoryStore, AHistoryAsVersionOneWroteItReadsOn)
{
    TempDir dir;
    const std::string base = dir.File("state");
    const MovieStateFolder folder(base, testing::kVersionOneMovie);
    PutVersionOneHistory(dir, base);

    HistoryStep insert{"Insert into frames 2 to 9",
                       MaskedWrite::Make(RecordEdit{2, 9, 3, {0x00, 0xF0, 0xFF}, {0x12, 0x03, 0x00}})};
    insert.lengthBefore = 80;
    insert.oldOffset = 67;
    insert.oldSize = 16;
    HistoryStep flag{"2-Player format", FlagChange::Make(0x27, 0x07)};
    flag.lengthBefore = 80;
    flag.oldOffset = 22;
    flag.oldSize = 1;
    Bytes old(16);
    // The values 0x40 to 0x44 over and over for 16 bytes, ending on 0x40.
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(0x40 + i % 5);

    FileChannels channels;
    HistoryStore store(channels, base);
    const Result<HistoryStore::AttachReport> report = store.Attach(testing::kVersionOneMovie);
    ASSERT_TRUE(report);
    EXPECT_FALSE(report.Value().setAside);
    // One of the two steps is applied, and the flag step is there to redo.
    EXPECT_EQ(ContentsOf(store), (Contents{{insert, flag}, {old, {0x27}}, 1, Unfinished::None}));
    // Attaching alone does not rewrite the old index; the slot still has its bytes as put there.
    EXPECT_EQ(TempDir::Read(folder.Entry("index.0")),
              Bytes(std::begin(testing::kVersionOneIndex0), std::end(testing::kVersionOneIndex0)));

    // And it goes on: the redo is written to the other slot, both steps stay.
    ASSERT_TRUE(store.StartRedo());
    ASSERT_TRUE(store.Finish(testing::kVersionOneMovie));
    store.Detach();
    ASSERT_TRUE(store.Attach(testing::kVersionOneMovie));
    EXPECT_EQ(ContentsOf(store), (Contents{{insert, flag}, {old, {0x27}}, 2, Unfinished::None}));
}

// Its steps have no time and their old bytes are packed in runs; a step
// made since keeps its own time and packs its bytes with zstd, and the index
// that holds it says both (version 3) from then on, while the old step still
// reads as it was packed.
TEST(HistoryStore, AStepMadeAfterAVersionOneHistoryKeepsItsTimeAndPackingBesideStepsOfNone)
{
    TempDir dir;
    const std::string base = dir.File("state");
    const MovieStateFolder folder(base, testing::kVersionOneMovie);
    PutVersionOneHistory(dir, base);
    FileChannels channels;
    {
        HistoryStore store(channels, base);
        ASSERT_TRUE(store.Attach(testing::kVersionOneMovie));
        // The history is at its first step with the second undone, so this one becomes number 3
        // with parent 1, and its bytes go into 3.old.
        HistoryStep timed = FlagStep(0x27, 0x07);
        timed.madeMs = 1'798'134'125'250;
        AddFinished(store, timed, {0x27}, testing::kVersionOneMovie);
    }
    HistoryStore store(channels, base);
    ASSERT_TRUE(store.Attach(testing::kVersionOneMovie));
    ASSERT_EQ(store.Steps().size(), 2u) << "the undone step is on a branch of its own";
    ASSERT_EQ(store.AllSteps().size(), 3u);
    // The order made: position 1 is the undone step, which the current branch no longer shows.
    EXPECT_EQ(store.AllSteps()[1].description, "2-Player format");
    EXPECT_EQ(store.Steps()[0].description, "Insert into frames 2 to 9");
    // No time was kept for it, and it reads as no time rather than as 0.
    EXPECT_EQ(store.Steps()[0].madeMs, std::nullopt);
    EXPECT_EQ(store.Steps()[1].madeMs, 1'798'134'125'250);
    Bytes old(16);
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(0x40 + i % 5);
    // One store reads both packings side by side, the first file in runs and the new one in zstd.
    EXPECT_EQ(ContentsOf(store).olds, (std::vector<Bytes>{old, {0x27}}));
    // The old data file is not packed anew when the history goes on.
    EXPECT_EQ(TempDir::Read(folder.Entry("1.old")),
              Bytes(std::begin(testing::kVersionOneData1), std::end(testing::kVersionOneData1)));
    // The new step's file: its one block's header (8 bytes), then a zstd frame.
    const Bytes made = TempDir::Read(folder.Entry("3.old"));
    // Guards the slice below, which ends at byte 12.
    ASSERT_GE(made.size(), 12u);
    // The number 0xFD2FB528 in little-endian order, with which a zstd frame starts.
    EXPECT_EQ(Bytes(made.begin() + 8, made.begin() + 12), (Bytes{0x28, 0xB5, 0x2F, 0xFD}));
    // Both slots were written since: the step sealed (sequence 7) and finished
    // (8), as version 4, which a branch needs.
    for (const char* slot : {"index.0", "index.1"})
        EXPECT_EQ(TempDir::Read(folder.Entry(slot)).at(HistoryIndex::kMagicBytes), 4) << slot;
}

// A data file may go only when neither index slot names it. The slot before the newest counts as
// well, since a reader falls back to it if the newest is cut short.
TEST(HistoryStore, DataFilesNoSlotNamesAreRemovedWhenAttaching)
{
    Fixture f;
    Bytes third;
    {
        // A new step dropped again (a change kept as a crash left it), and
        // the program stops before the dropped step's file went.
        HistoryStore store(f.channels, f.state);
        ASSERT_TRUE(store.Attach(f.Now()));
        AddFinished(store, InsertStep(1, 1, 3), Pattern(3, 1), f.Now());
        AddFinished(store, InsertStep(2, 2, 3), Pattern(3, 2), f.Now());
        Undo(store, f.Now());
        ASSERT_TRUE(Add(store, FlagStep(0, 1), {0}));
        // Taken now because Resolve removes the file, and the test puts it back to stand for a
        // program killed before the removal.
        third = TempDir::Read(f.Folder() + "/3.old");
        ASSERT_TRUE(store.Resolve(false, f.Now()));
    }
    // Killed after that index write, before the dropped step's file went: the
    // slot before still names it. Killed while saving the next step's bytes,
    // and somewhen before that: files nothing names. And what is not ours.
    f.Put("3.old", third);
    // Numbered files that no slot names, one with the next number and one far ahead.
    f.Put("4.old", Pattern(30, 4));
    f.Put("17.old", Pattern(30, 17));
    // Close to the store's own names without being them: a leading zero, a longer ending, a third
    // slot. These have to stay.
    for (const char* name : {"notes", "5.old.part", "05.old", "index.2"}) f.Put(name, {1});
    const Contents settled{
        {InsertStep(1, 1, 3), InsertStep(2, 2, 3)}, {Pattern(3, 1), Pattern(3, 2)}, 1, Unfinished::None};

    HistoryStore store(f.channels, f.state);
    ASSERT_TRUE(store.Attach(f.Now()));
    EXPECT_EQ(ContentsOf(store), settled);
    // 4.old and 17.old are gone. 3.old stays, because the older slot still names it.
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"05.old", "1.old", "2.old", "3.old", "5.old.part",
                                                           "index.0", "index.1", "index.2", "notes"}));
    // Once a newer index is durable, the slot before no longer names it either.
    ASSERT_TRUE(store.StartRedo());
    // StartRedo wrote its index over the older slot. Now neither slot names 3.old, so it goes in
    // the same call, before the redo is finished.
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"05.old", "1.old", "2.old", "5.old.part",
                                                           "index.0", "index.1", "index.2", "notes"}));
    ASSERT_TRUE(store.Finish(f.Now()));
    Contents redone = settled;
    redone.applied = 2;
    EXPECT_EQ(f.Reopened(), redone);
}

// Fails the first operation, then the second and so on, on a fresh fixture for each, until a run
// has fewer operations than that.
TEST(HistoryStore, EveryFailingOperationOfAStepIsReportedButClosingTheIndex)
{
    // A step in a new history makes the movie's folder and the first index
    // slot, the next one the second slot, a third neither. Every new name
    // is synced into its folder before the index counts on it, and a sync
    // that fails fails the step. Only the index's close comes after the
    // step is durable.
    for (int before = 0; before < 3; ++before) {
        SCOPED_TRACE(std::to_string(before) + " steps before");
        int unreported = 0;
        for (std::uint64_t n = 1;; ++n) {
            SCOPED_TRACE("operation " + std::to_string(n) + " failing");
            Fixture f;
            HistoryStore store(f.channels, f.state);
            ASSERT_TRUE(store.Attach(f.Now()));
            for (int i = 1; i <= before; ++i) AddFinished(store, InsertStep(i, i, 3), Pattern(3, i), f.Now());
            // Read before the fault is armed, so that looking at the state does not use up
            // operations of the count.
            const Contents was = f.Reopened();
            f.channels.Faults().Arm(n, 57);
            const Status added = Add(store, InsertStep(9, 9, 3), Pattern(3, 9));
            const bool fired = f.channels.Faults().Fired();
            f.channels.Faults().Disarm();
            // The step took fewer than n operations, so all of them have had their turn. This has
            // to come before the check of `added`, or the clean run would count as unreported.
            if (!fired) {
                EXPECT_TRUE(added);
                break;
            }
            // The fault fired and the step was reported as done all the same. That is right only
            // where the step is already durable.
            if (added) {
                ++unreported;
                continue;
            }
            EXPECT_EQ(added.Error(), 57);
            // A reported failure means the step is not there: a fresh store finds just the steps
            // from before.
            EXPECT_EQ(f.Reopened(), was);
        }
        // Exactly one for each number of earlier steps: the close of the index.
        EXPECT_EQ(unreported, 1);
    }
}

TEST(HistoryStore, EveryNewNameIsSyncedIntoItsFolderBeforeTheIndexCountsOnIt)
{
    // A folder one may write in but not read cannot be synced (a sync needs
    // it open), so where a sync is made the call fails with 75, and where
    // one is missing it would succeed.
    const struct {
        const char* why;
        bool baseUnreadable;  // else the movie's own folder
        bool stepBefore;      // so both index slots are there already
        bool step;            // else a commit that adds no data file
    } cases[] = {
        {"the movie's folder, made in the base", true, false, true},
        {"a step's data file", false, true, true},
        {"a new index slot", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Fixture f;
        // Another user must be able to pass through the temp dir to reach the state folder in it.
        ASSERT_EQ(::chmod(f.dir.Path().c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(f.state.c_str(), 0700), 0);
        if (c.stepBefore) {
            HistoryStore store(f.channels, f.state);
            ASSERT_TRUE(store.Attach(f.Now()));
            AddFinished(store, FlagStep(0, 1), {0}, f.Now());
            // The slots exist and the other user may write them, so the only thing in the way is
            // the sync of the folder.
            for (const std::string& name : f.FolderEntries())
                ASSERT_EQ(::chmod((f.Folder() + "/" + name).c_str(), 0666), 0);
        } else if (!c.baseUnreadable) {
            // Made beforehand, so the call does not have to make the movie's folder and only the
            // new slot is left to sync.
            ASSERT_EQ(::mkdir(f.Folder().c_str(), 0700), 0);
        }
        // Read while the rights are still plain; the same read after they are put back must give
        // the same.
        const Contents was = f.Reopened();
        // 0333 lets a user make names in the folder and pass through it, but not open it for
        // reading.
        ASSERT_EQ(::chmod(f.state.c_str(), c.baseUnreadable ? 0333 : 0755), 0);
        if (!c.baseUnreadable) {
            ASSERT_EQ(::chmod(f.Folder().c_str(), 0333), 0);
        }
        {
            // Root passes over permission bits, so the calls run as a user without its rights. The
            // block ends before the chmod calls below, which need them back.
            testing::UnprivilegedUser user;
            if (!user.SkipReason().empty()) GTEST_SKIP() << user.SkipReason();
            HistoryStore store(f.channels, f.state);
            ASSERT_TRUE(store.Attach(f.Now()));
            // Clear writes an index without a data file, which leaves the index slot as the only
            // new name.
            const Status done =
                c.step ? Add(store, InsertStep(1, 1, 3), Pattern(3, 1)) : store.Clear(f.Now());
            EXPECT_EQ(done.Error(), FileErrorCodes::PathFileAccessError);
        }
        // Rights go back before the checks, which have to list and read both folders.
        ASSERT_EQ(::chmod(f.state.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(f.Folder().c_str(), 0755), 0);
        EXPECT_EQ(f.Reopened(), was);
        const std::vector<std::string> left = f.FolderEntries();
        // The number of data files equals the number of steps, so the refused step left none
        // behind.
        EXPECT_EQ(std::ranges::count_if(left, [](const std::string& name) { return name.ends_with(".old"); }),
                  static_cast<std::ptrdiff_t>(was.steps.size()));
    }
}

// Steps that keep no bytes still add to the index and take a file each, so the count has its own
// bound beside the bytes.
TEST(HistoryStore, TheStepCountIsBoundedEvenForStepsWithoutOldBytes)
{
    constexpr std::size_t kSteps = 20;
    Fixture f;
    HistoryStore store(f.channels, f.state, HistoryStore::kDefaultLimitBytes, kSteps);
    ASSERT_TRUE(store.Attach(f.Now()));
    // Makes 22 steps against a bound of 20.
    for (std::int32_t i = 1; i <= static_cast<std::int32_t>(kSteps) + 2; ++i)
        AddFinished(store, InsertStep(i, i, 0), {}, f.Now());
    // 20 data files and the two index slots.
    EXPECT_EQ(f.FolderEntries().size(), kSteps + 2) << "their files went with them";
    const Contents found = f.Reopened();
    ASSERT_EQ(found.steps.size(), kSteps);
    EXPECT_EQ(found.applied, kSteps);
    EXPECT_EQ(found.steps.front(), InsertStep(3, 3, 0)) << "the two oldest went";
    EXPECT_EQ(found.steps.back(), InsertStep(kSteps + 2, kSteps + 2, 0));
}

// A refused call must change nothing, neither in the store nor on disk. In the table the earlier
// calls only set the scene; the status judged is that of the last one.
TEST(HistoryStore, CallsOutOfOrderAreRefusedAndLeaveNoFileBehind)
{
    const struct {
        const char* why;
        std::function<Status(HistoryStore&, const FileIdentity&)> call;
    } cases[] = {
        {"undo with nothing done", [](HistoryStore& s, const FileIdentity&) { return s.StartUndo(); }},
        {"redo with nothing undone",
         [](HistoryStore& s, const FileIdentity& now) {
             (void)Add(s, FlagStep(0, 1), {0});
             (void)s.Finish(now);
             // The one step is applied, so nothing lies ahead to redo.
             return s.StartRedo();
         }},
        {"a new step while one is unfinished",
         [](HistoryStore& s, const FileIdentity&) {
             (void)Add(s, FlagStep(0, 1), {0});
             // Add sealed a step without finishing it, which blocks a new one until Finish or
             // Resolve.
             return s.StartStep(FlagStep(1, 0));
         }},
        {"undo while a change is unfinished",
         [](HistoryStore& s, const FileIdentity&) {
             (void)Add(s, FlagStep(0, 1), {0});
             return s.StartUndo();
         }},
        {"resolve with nothing unfinished",
         [](HistoryStore& s, const FileIdentity& now) { return s.Resolve(true, now); }},
        {"more old bytes than the step keeps",
         [](HistoryStore& s, const FileIdentity&) {
             (void)s.StartStep(InsertStep(1, 1, 3));
             (void)s.AppendOld(Bytes{1, 2});
             // Two bytes are in and two more make 4 where the step said 3. The whole piece is
             // refused.
             return s.AppendOld(Bytes{3, 4});
         }},
        {"fewer old bytes than the step keeps",
         [](HistoryStore& s, const FileIdentity&) {
             (void)s.StartStep(InsertStep(1, 1, 3));
             (void)s.AppendOld(Bytes{1, 2});
             // Sealing with 2 of 3 bytes would record a step that cannot be undone in full.
             return s.SealStep();
         }},
        {"old bytes with no step started",
         [](HistoryStore& s, const FileIdentity&) { return s.AppendOld(Bytes{1}); }},
        {"a description too long to keep",
         [](HistoryStore& s, const FileIdentity&) {
             // One byte over the longest description allowed.
             HistoryStep step = FlagStep(0, 1);
             step.description.assign(HistoryStore::kMaxDescriptionBytes + 1, 'x');
             return s.StartStep(step);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Fixture f;
        HistoryStore store(f.channels, f.state);
        ASSERT_TRUE(store.Attach(f.Now()));
        EXPECT_EQ(c.call(store, f.Now()).Error(), kMisuse);
        // Whatever was under way stays recorded as it was, with no stray file.
        const Contents now = ContentsOf(store);
        // The folder is there only if some call came far enough to write. Its names are checked
        // before Reopened, whose attach would remove a stray data file and hide it.
        if (::access(f.Folder().c_str(), F_OK) == 0) {
            for (const std::string& name : f.FolderEntries())
                EXPECT_TRUE(name.starts_with("index.") || (name == "1.old" && !now.steps.empty())) << name;
        }
        EXPECT_EQ(f.Reopened(), now);
    }

    FileChannels channels;
    // Never attached, so there is no folder to work in and its calls are refused before any file
    // is touched.
    HistoryStore detached(channels, "/nonexistent");
    EXPECT_EQ(detached.StartStep(FlagStep(0, 1)).Error(), kMisuse);
    EXPECT_EQ(detached.Finish({}).Error(), kMisuse);
    EXPECT_TRUE(detached.Steps().empty());
}

// Changes one bit and keeps the length, so only a check of the content can notice.
Bytes Flipped(Bytes bytes, std::size_t at)
{
    bytes[at] ^= 0x40;
    return bytes;
}

// Overwrites a little-endian field and makes the index's checksum right again,
// as a damaged length field would look if the damage were made on purpose.
Bytes WithField(Bytes index, std::size_t at, std::uint64_t value, int size)
{
    // Lowest byte first. The checksum is worked out again over all but the last four bytes and
    // stored there, so the index passes that check and the field itself has to be refused.
    for (int i = 0; i < size; ++i) index[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    const std::uint32_t crc = Crc32::Of(std::span(index).first(index.size() - 4));
    for (int i = 0; i < 4; ++i) index[index.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return index;
}

// However the damage looks, the outcome is the same: the folder is moved aside whole, the movie
// stays as it is, and the store starts empty and usable.
TEST(HistoryStore, ADamagedHistoryIsSetAsideAndTheStoreStartsEmpty)
{
    // Index layout: magic 8, version 4, length 4, sequence 8, identity 32, applied 8 (at 56), pending 1
    // (at 64), next id 8, count 4 (at 73), then the first step's description length (at 77). "index"
    // damages both of its slots alike.
    const struct {
        const char* why;
        std::string file;
        // Gets the file's bytes and gives the spoiled ones; null stands for deleting the file.
        std::function<Bytes(const Bytes&)> damage;
    } cases[] = {
        {"a flipped bit in the index", "index", [](const Bytes& b) { return Flipped(b, b.size() / 2); }},
        {"a flipped bit in the index's checksum", "index",
         [](const Bytes& b) { return Flipped(b, b.size() - 1); }},
        {"a truncated index", "index", [](const Bytes& b) { return Bytes(b.begin(), b.end() - 1); }},
        {"an index cut to a few bytes", "index",
         [](const Bytes& b) { return Bytes(b.begin(), b.begin() + 3); }},
        {"an index of another kind", "index", [](const Bytes& b) { return WithField(b, 0, 0x58, 1); }},
        {"an index of a later version", "index", [](const Bytes& b) { return WithField(b, 8, 2, 4); }},
        {"a step count of four billion", "index",
         [](const Bytes& b) { return WithField(b, 73, 0xFFFFFFFF, 4); }},
        {"a description length of four gigabytes", "index",
         [](const Bytes& b) { return WithField(b, 77, 0xFFFFFFFF, 4); }},
        {"more applied steps than steps", "index", [](const Bytes& b) { return WithField(b, 56, 3, 8); }},
        {"an unknown unfinished state", "index", [](const Bytes& b) { return WithField(b, 64, 7, 1); }},
        {"an index of random bytes", "index", [](const Bytes& b) { return Pattern(b.size(), 9); }},
        {"a huge index", "index", [](const Bytes&) { return Bytes(5 << 20, 0x20); }},
        {"a flipped bit in a step's old bytes", "2.old", [](const Bytes& b) { return Flipped(b, 100); }},
        {"a flipped bit in a step's trailer", "2.old",
         [](const Bytes& b) { return Flipped(b, b.size() - 9); }},
        {"a truncated data file", "2.old", [](const Bytes& b) { return Bytes(b.begin(), b.end() - 1); }},
        {"a data file cut to its old bytes", "2.old",
         [](const Bytes& b) { return Bytes(b.begin(), b.end() - 20); }},
        {"a data file with a byte added", "2.old",
         [](const Bytes& b) {
             Bytes longer = b;
             longer.push_back(0);
             return longer;
         }},
        // The newest step's, so that no step is left to undo or redo without it.
        {"an empty data file", "2.old", [](const Bytes&) { return Bytes{}; }},
        {"a missing data file", "2.old", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Fixture f;
        const Bytes movieBefore = TempDir::Read(f.movie);
        {
            HistoryStore store(f.channels, f.state);
            ASSERT_TRUE(store.Attach(f.Now()));
            AddFinished(store, FlagStep(0, 1), {0}, f.Now());
            AddFinished(store, InsertStep(1, 100, 300), Pattern(300, 1), f.Now());
        }
        // Both slots are spoiled, because one good slot would be enough to read the history from.
        const std::vector<std::string> files = c.file == "index"
                                                   ? std::vector<std::string>{"index.0", "index.1"}
                                                   : std::vector<std::string>{c.file};
        for (const std::string& file : files) {
            const std::string path = f.Folder() + "/" + file;
            if (c.damage) {
                // Written outside the history folder and then renamed over the file, so no extra
                // name turns up in the folder when it is compared later.
                f.dir.Write("damaged", c.damage(TempDir::Read(path)));
                ASSERT_EQ(::rename(f.dir.File("damaged").c_str(), path.c_str()), 0);
            } else {
                ASSERT_EQ(::unlink(path.c_str()), 0);
            }
        }
        // The folder as damaged, to compare with what is moved aside.
        const std::vector<std::string> left = f.FolderEntries();

        HistoryStore store(f.channels, f.state);
        const Result<HistoryStore::AttachReport> report = store.Attach(f.Now());
        ASSERT_TRUE(report);
        // The step damaged in the "2.old" cases is the newest with both applied, so there is no
        // way past it, and these count as wholly damaged too.
        EXPECT_EQ(report.Value().setAside, HistoryStore::SetAside::Damaged);
        EXPECT_EQ(ContentsOf(store), Contents{});
        EXPECT_EQ(TempDir::Read(f.movie), movieBefore) << "the movie is never touched";
        const std::string aside = f.Folder() + ".damaged-1";
        // The folder is gone and not emptied: a new one is made when the next step is written.
        EXPECT_NE(::access(f.Folder().c_str(), F_OK), 0) << "the damaged folder is moved away";
        std::vector<std::string> moved;
        for (const auto& entry : std::filesystem::directory_iterator(aside))
            moved.push_back(entry.path().filename().string());
        std::sort(moved.begin(), moved.end());
        EXPECT_EQ(moved, left) << "everything in it is kept for a look";

        // The store works on afresh, and a second damage goes beside the first.
        AddFinished(store, FlagStep(1, 0), {1}, f.Now());
        // The new history holds only its own step and nothing carried over from the damaged one.
        EXPECT_EQ(f.Reopened(), (Contents{{FlagStep(1, 0)}, {{1}}, 1, Unfinished::None}));
        store.Detach();
        // Both slots again, now three bytes that are no index at all.
        for (const char* slot : {"/index.0", "/index.1"}) {
            f.dir.Write("damaged", {1, 2, 3});
            ASSERT_EQ(::rename(f.dir.File("damaged").c_str(), (f.Folder() + slot).c_str()), 0);
        }
        bool setAside = false;
        EXPECT_EQ(f.Reopened(&setAside), Contents{});
        EXPECT_TRUE(setAside);
        // The number goes up, so the first folder set aside is not written over.
        EXPECT_EQ(::access((f.Folder() + ".damaged-2").c_str(), F_OK), 0);
    }
}

// Every file of the movie's history folder with its bytes.
std::vector<std::pair<std::string, Bytes>> FolderFiles(Fixture& f)
{
    // Comparing this before and after a call shows that nothing was added, removed or rewritten.
    std::vector<std::pair<std::string, Bytes>> files;
    for (const std::string& name : f.FolderEntries())
        files.emplace_back(name, TempDir::Read(f.Folder() + "/" + name));
    return files;
}

// A store that only looks, beside one that writes (another program holding
// the movie): it reads the history as it stands, unfinished step and all,
// removes, moves and writes nothing, and sees when the other store wrote.
TEST(HistoryStore, LookingReadsTheHistoryAsItStandsAndSeesEveryLaterWrite)
{
    // One store writes while a second only looks. The second must notice each write, keep what it
    // read until it looks again, and leave the folder alone even where Attach would clean up or
    // set aside.
    Fixture f;
    HistoryStore writer(f.channels, f.state);
    FileChannels lookingChannels(FileChannels::Reach::LookOnly);
    HistoryStore looking(lookingChannels, f.state);
    // Looking works without a folder as well and gives an empty history.
    ASSERT_TRUE(looking.Look(f.Now()));
    EXPECT_EQ(ContentsOf(looking), Contents{});
    EXPECT_TRUE(looking.UnchangedOnDisk().Value()) << "no history yet, and still none";

    ASSERT_TRUE(writer.Attach(f.Now()));
    AddFinished(writer, InsertStep(1, 1, 3), Pattern(3, 1), f.Now());
    EXPECT_FALSE(looking.UnchangedOnDisk().Value()) << "the first step";
    ASSERT_TRUE(Add(writer, FlagStep(0, 1), {0}));
    // A stray that Attach would remove, to show that Look does not.
    f.Put("17.old", Pattern(30, 17));
    const auto files = FolderFiles(f);

    ASSERT_TRUE(looking.Look(f.Now()));
    // The step under way is listed but not counted: two steps, one applied.
    const Contents unfinished{
        {InsertStep(1, 1, 3), FlagStep(0, 1)}, {Pattern(3, 1), {0}}, 1, Unfinished::Applying};
    EXPECT_EQ(ContentsOf(looking), unfinished);
    EXPECT_TRUE(looking.UnchangedOnDisk().Value());
    EXPECT_EQ(FolderFiles(f), files) << "a data file no slot names stays, and nothing is written";
    ASSERT_TRUE(writer.Finish(f.Now()));
    // Finish wrote an index, so what was looked at is no longer the newest.
    EXPECT_FALSE(looking.UnchangedOnDisk().Value()) << "the step finished";
    EXPECT_EQ(ContentsOf(looking), unfinished) << "what was read stays as read";

    // Damaged, the history is left where it is for the next Attach to set
    // aside: the newest step's file, which every other step is reached past.
    writer.Detach();
    f.dir.Write("damaged", Flipped(TempDir::Read(f.Folder() + "/2.old"), 10));
    ASSERT_EQ(::rename(f.dir.File("damaged").c_str(), (f.Folder() + "/2.old").c_str()), 0);
    const auto damaged = FolderFiles(f);
    const Result<HistoryStore::AttachReport> report = looking.Look(f.Now());
    ASSERT_TRUE(report);
    // The steps are unusable, so the store holds none, but nothing was moved and so nothing is
    // reported.
    EXPECT_FALSE(report.Value().setAside);
    EXPECT_EQ(ContentsOf(looking), Contents{});
    EXPECT_EQ(FolderFiles(f), damaged);
    EXPECT_TRUE(looking.UnchangedOnDisk().Value());
    bool setAside = false;
    // The next real attach does the move that the look left undone.
    EXPECT_EQ(f.Reopened(&setAside), Contents{});
    EXPECT_TRUE(setAside);
}

// Five steps, each's data file "<i + 1>.old", `applied` of them undoable,
// with the data files of `damaged` (indexes into the steps) spoiled.
struct FiveSteps {
    // Makes five steps, undoes down to `applied`, and spoils data files only after the store is
    // detached. The index stays good, so a later attach can see which steps are hit.
    explicit FiveSteps(Fixture& f, std::size_t applied, const std::vector<std::size_t>& damaged)
    {
        HistoryStore store(f.channels, f.state);
        EXPECT_TRUE(store.Attach(f.Now()));
        for (std::int32_t i = 0; i < 5; ++i) {
            steps.push_back(InsertStep(i + 1, i + 1, 3));
            olds.push_back(Pattern(3, static_cast<std::uint32_t>(i)));
            AddFinished(store, steps.back(), olds.back(), f.Now());
        }
        while (store.Applied() > applied) Undo(store, f.Now());
        store.Detach();
        for (const std::size_t i : damaged) {
            const std::string path = f.Folder() + "/" + std::to_string(i + 1) + ".old";
            // One flipped bit, with the file's length unchanged.
            const Bytes spoiled = Flipped(TempDir::Read(path), 10);
            EXPECT_EQ(::unlink(path.c_str()), 0);
            f.dir.Write(path.substr(f.dir.Path().size() + 1), spoiled);
        }
    }
    // Steps [first, end), `applied` of them undoable.
    Contents Kept(std::size_t first, std::size_t end, std::size_t applied) const
    {
        // A run of steps in which `applied` counts from `first`: Kept(2, 5, 1) is steps 3, 4 and 5
        // with only step 3 applied.
        Contents c;
        c.steps.assign(steps.begin() + static_cast<std::ptrdiff_t>(first),
                       steps.begin() + static_cast<std::ptrdiff_t>(end));
        c.olds.assign(olds.begin() + static_cast<std::ptrdiff_t>(first),
                      olds.begin() + static_cast<std::ptrdiff_t>(end));
        c.applied = applied;
        return c;
    }
    std::vector<HistoryStep> steps;
    std::vector<Bytes> olds;
};

// The record a folder set aside holds, read as the store reads its own.
std::optional<HistoryRecord> AsideRecord(const std::string& aside)
{
    // Goes through IndexSlots with the store's own format, so the slots in the set-aside folder
    // must still read as an index. Gives nothing when they do not.
    FileChannels channels;
    const HistoryIndex format(StepCodec::ParamBytes());
    IndexSlots slots(channels, HistoryStore::kIndexChannel, format, aside);
    const Result<IndexSlots::Found> found = slots.Read();
    if (!found) return std::nullopt;
    return found.Value().newest;
}

std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted, so callers can compare with a list in order.
    std::sort(names.begin(), names.end());
    return names;
}

// A step whose data file does not read costs the steps that cannot be
// reached from the movie's state without passing it, and no more.
TEST(HistoryStore, ADamagedDataFileSetsAsideOnlyTheStepsBeyondIt)
{
    // What stays is the run around the movie's position. It starts after the last damaged step
    // among the applied ones and ends before the first damaged redo step. With 4 applied and
    // indexes 0 and 2 damaged it is [3, 5), and 4 - 3 = 1 of them is applied.
    const struct {
        const char* why;
        std::size_t applied;
        std::vector<std::size_t> damaged;
        std::size_t first, end, appliedAfter;  // the steps kept
    } cases[] = {
        {"an undoable step keeps the newer ones", 3, {1}, 2, 5, 1},
        {"the oldest step keeps every other", 5, {0}, 1, 5, 4},
        {"a redo step keeps the older ones", 3, {3}, 0, 3, 3},
        {"the first redo step keeps every undoable one", 3, {3, 4}, 0, 3, 3},
        {"with every step undone, a redo step keeps those before it", 0, {2}, 0, 2, 0},
        {"damage on both sides keeps the run between", 2, {0, 4}, 1, 4, 1},
        {"of two undoable ones the newer counts", 4, {0, 2}, 3, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Fixture f;
        const FiveSteps made(f, c.applied, c.damaged);
        const Bytes movieBefore = TempDir::Read(f.movie);
        const Contents expected = made.Kept(c.first, c.end, c.appliedAfter);

        HistoryStore store(f.channels, f.state);
        const Result<HistoryStore::AttachReport> report = store.Attach(f.Now());
        ASSERT_TRUE(report);
        // A reason of its own: part of the history is still here, unlike with Damaged.
        EXPECT_EQ(report.Value().setAside, HistoryStore::SetAside::DamagedSteps);
        EXPECT_EQ(ContentsOf(store), expected);
        EXPECT_EQ(TempDir::Read(f.movie), movieBefore);

        // The dropped steps' files are moved aside with the index as it was; the kept ones stay.
        std::vector<std::string> stayed = {"index.0", "index.1"};
        // Good steps beyond the damaged one are moved as well, since the movie cannot get to them
        // any more.
        std::vector<std::string> moved;
        for (std::size_t i = 0; i < 5; ++i)
            (i >= c.first && i < c.end ? stayed : moved).push_back(std::to_string(i + 1) + ".old");
        std::sort(stayed.begin(), stayed.end());
        EXPECT_EQ(f.FolderEntries(), stayed);
        const std::string aside = f.Folder() + ".damaged-1";
        std::vector<std::string> asideEntries = EntriesOf(aside);
        // The aside folder holds index slots too, which are looked at below; here only the data
        // files are compared.
        std::erase_if(asideEntries, [](const std::string& name) { return name.starts_with("index."); });
        EXPECT_EQ(asideEntries, moved);
        const std::optional<HistoryRecord> asideRecord = AsideRecord(aside);
        ASSERT_TRUE(asideRecord);
        // The index set aside still tells of all five steps, not only of those moved.
        EXPECT_EQ(asideRecord->steps.size(), 5u);
        // Numbers run from 1 along one line, so the current step's number equals the count
        // applied, and is 0 with everything undone.
        EXPECT_EQ(asideRecord->current, c.applied);

        // Settled once: the next open finds the rest as it is and says nothing.
        bool setAside = true;
        // The index kept no longer names the damaged step, so there is nothing to report again.
        EXPECT_EQ(f.Reopened(&setAside), expected);
        EXPECT_FALSE(setAside);
        // And the steps kept go on as any: undo all the way, then a new step.
        while (store.Applied() > 0) Undo(store, f.Now());
        // Made from the oldest state, so it starts a branch of its own, and the current branch
        // shows this step alone.
        AddFinished(store, FlagStep(0, 1), {0}, f.Now());
        EXPECT_EQ(f.Reopened(), (Contents{{FlagStep(0, 1)}, {{0}}, 1, Unfinished::None}));
    }
}

// What the movie's state cannot reach without passing a damaged file leaves
// no step, or leaves out the unfinished step recovery needs: the whole
// history goes, as a damaged index does.
TEST(HistoryStore, DamageThatLeavesNothingUsableSetsTheWholeHistoryAside)
{
    // In these cases the run around the movie's position is empty. With 2 applied and indexes 1
    // and 2 damaged it would start and end at 2.
    const struct {
        const char* why;
        std::size_t applied;
        std::vector<std::size_t> damaged;
    } cases[] = {
        {"the newest undoable step and the first redo step", 2, {1, 2}},
        {"the newest step, all applied", 5, {4}},
        {"the first step, all undone", 0, {0}},
        {"every step", 3, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Fixture f;
        const FiveSteps made(f, c.applied, c.damaged);
        bool setAside = false;
        EXPECT_EQ(f.Reopened(&setAside), Contents{});
        EXPECT_TRUE(setAside);
        EXPECT_NE(::access(f.Folder().c_str(), F_OK), 0);
        // Five data files and two index slots.
        EXPECT_EQ(EntriesOf(f.Folder() + ".damaged-1").size(), 7u) << "everything is kept for a look";
    }

    // With a redo cut short, the step under way must survive, since recovery needs its old bytes.
    // Damage to an older step costs only the steps up to that one.
    for (const bool ownFileDamaged : {false, true}) {
        SCOPED_TRACE(ownFileDamaged ? "the unfinished step's own file" : "an older step's file");
        Fixture f;
        const FiveSteps made(f, 4, {});
        Contents unfinished;
        {
            HistoryStore store(f.channels, f.state);
            ASSERT_TRUE(store.Attach(f.Now()));
            ASSERT_TRUE(store.StartRedo());  // cut short: the program stops here
            unfinished = ContentsOf(store);
        }
        // Four steps are applied and the fifth is being redone, so its bytes are in 5.old.
        const std::string path = f.Folder() + (ownFileDamaged ? "/5.old" : "/2.old");
        const Bytes spoiled = Flipped(TempDir::Read(path), 10);
        ASSERT_EQ(::unlink(path.c_str()), 0);
        f.dir.Write(path.substr(f.dir.Path().size() + 1), spoiled);

        HistoryStore store(f.channels, f.state);
        const Result<HistoryStore::AttachReport> report = store.Attach(f.Now());
        ASSERT_TRUE(report);
        if (ownFileDamaged) {
            // The unfinished step cannot be recovered without its file, and a history that left it
            // out would hide that the movie may be half written.
            EXPECT_EQ(report.Value().setAside, HistoryStore::SetAside::Damaged);
            EXPECT_EQ(ContentsOf(store), Contents{});
        } else {
            EXPECT_EQ(report.Value().setAside, HistoryStore::SetAside::DamagedSteps);
            // Step 2 is damaged, so steps 3 to 5 stay. Of the four applied, the first two are gone
            // and 2 remain.
            Contents rest = made.Kept(2, 5, 2);
            rest.pending = Unfinished::Applying;
            EXPECT_EQ(ContentsOf(store), rest);
            // The shortened history can still be resolved as any other: the step stays as a redo
            // step and only the pending state goes.
            ASSERT_TRUE(store.Resolve(true, f.Now()));
            rest.pending = Unfinished::None;
            EXPECT_EQ(f.Reopened(), rest);
        }
    }
}

// A store that only looks holds what Attach would keep, moving and saying nothing.
TEST(HistoryStore, LookingAtAPartlyDamagedHistoryHoldsTheRestAndLeavesItsFiles)
{
    // The same damage is one of the partly damaged cases for Attach, with 3 applied and index 1
    // spoiled. Look must come to the same steps by leaving the rest out in memory.
    Fixture f;
    const FiveSteps made(f, 3, {1});
    const std::vector<std::pair<std::string, Bytes>> files = FolderFiles(f);
    FileChannels lookingChannels(FileChannels::Reach::LookOnly);
    HistoryStore looking(lookingChannels, f.state);
    const Result<HistoryStore::AttachReport> report = looking.Look(f.Now());
    ASSERT_TRUE(report);
    EXPECT_FALSE(report.Value().setAside);
    // The steps after the damaged one, with step 3 as the only one applied.
    EXPECT_EQ(ContentsOf(looking), made.Kept(2, 5, 1));
    EXPECT_EQ(FolderFiles(f), files);
    EXPECT_NE(::access((f.Folder() + ".damaged-1").c_str(), F_OK), 0);
}

// Moving part of a history aside takes several operations; a failure at any
// of them leaves the store detached and the next attach finds the same rest.
TEST(HistoryStore, EveryFailingOperationOfSettingPartAsideEndsWithTheSameRest)
{
    // The loop covers the plain run too: the break comes after the checks, so the first n that
    // does not fire is still checked.
    for (const FaultSeam::Mode mode : {FaultSeam::Mode::Transient, FaultSeam::Mode::Persistent}) {
        for (std::uint64_t n = 1;; ++n) {
            SCOPED_TRACE("operation " + std::to_string(n) + " failing, mode " +
                         std::to_string(static_cast<int>(mode)));
            Fixture f;
            const FiveSteps made(f, 3, {1});
            const Contents expected = made.Kept(2, 5, 1);
            // Channels apart from the fixture's, so the fault counts only operations of this
            // attach and not those of the setup.
            FileChannels channels;
            HistoryStore store(channels, f.state);
            channels.Faults().Arm(n, 57, mode);
            const Result<HistoryStore::AttachReport> report = store.Attach(f.Now());
            const bool fired = channels.Faults().Fired();
            channels.Faults().Disarm();
            // A fault may hit an operation whose failure the attach can bear. Then the store must
            // hold the full rest; half a result is not allowed.
            if (report)
                EXPECT_EQ(ContentsOf(store), expected);
            else
                EXPECT_FALSE(store.Attached());
            // Wherever the move stopped, a later attach completes it or finds it complete.
            EXPECT_EQ(f.Reopened(), expected);
            if (!fired) break;
        }
    }
}

// Every set-aside folder keeps its number; each new one takes the next and
// removes those before the newest DamagedHistory::kKeptAside, so a movie
// often changed elsewhere never piles them up.
TEST(HistoryStore, OnlyTheNewestSetAsideFoldersStay)
{
    // The highest number there is 1000, so the four rounds make 1001 to 1004 and the newest three
    // stay. 7, 1000 and 1001 are removed. The name ending in "x" has no number and is left alone.
    Fixture f;
    // As an earlier build may have left them, one of them damaged at random.
    for (const char* left : {".damaged-7", ".damaged-1000", ".damaged-x"}) {
        std::filesystem::create_directories(f.Folder() + left);
        f.dir.Write(f.Folder().substr(f.dir.Path().size() + 1) + left + "/1.old", Bytes{4});
    }
    HistoryStore store(f.channels, f.state);
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(store.Attach(f.Now()));
        AddFinished(store, FlagStep(0, 1), {static_cast<std::uint8_t>(round)}, f.Now());
        store.Detach();
        FileIdentity other = f.Now();
        // One nanosecond is enough to make it another movie state, and the step recorded before no
        // longer fits.
        other.modifiedNs += 1;
        const Result<HistoryStore::AttachReport> report = store.Attach(other);
        ASSERT_TRUE(report);
        EXPECT_EQ(report.Value().setAside, HistoryStore::SetAside::ChangedElsewhere);
        store.Detach();
    }
    // The folder's own name, without the state path, to which the endings are added.
    const std::string leaf = f.Folder().substr(f.state.size() + 1);
    std::vector<std::string> expected = {leaf + ".damaged-1002", leaf + ".damaged-1003",
                                         leaf + ".damaged-1004", leaf + ".damaged-x"};
    // The list above is written for three kept folders, so a change of the constant stops the test
    // here.
    ASSERT_EQ(DamagedHistory::kKeptAside, 3);
    // The movie's own folder is missing from the list, as the last round moved it aside and wrote
    // nothing after.
    EXPECT_EQ(EntriesOf(f.state), expected);
    for (const char* kept : {".damaged-1002", ".damaged-1003", ".damaged-1004"}) {
        SCOPED_TRACE(kept);
        // The data file is 1.old in each: a history begun after a set-aside numbers its files from
        // 1 again.
        EXPECT_EQ(EntriesOf(f.Folder() + kept), (std::vector<std::string>{"1.old", "index.0", "index.1"}));
        const std::optional<HistoryRecord> record = AsideRecord(f.Folder() + kept);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->steps.size(), 1u);
    }
}

// The two slots are written in turn, so a write cut off spoils only the one being written. The
// store then goes on from the other, one write back, and does not call this damage.
TEST(HistoryStore, AnIndexWriteCutOffLeavesTheStateBeforeIt)
{
    // After two finished steps the newest state is in index.0, the one before it (the second step
    // being made) in index.1.
    const Contents newest{
        {FlagStep(0, 1), InsertStep(1, 100, 300)}, {{0}, Pattern(300, 1)}, 2, Unfinished::None};
    Contents before = newest;
    // One write earlier the second step was sealed but not finished.
    before.applied = 1;
    before.pending = Unfinished::Applying;
    const struct {
        const char* why;
        std::function<void(const std::string& folder)> damage;
        Contents found;
    } cases[] = {
        {"the newest slot cut short",
         [](const std::string& d) { ASSERT_EQ(::truncate((d + "/index.0").c_str(), 40), 0); }, before},
        {"the newest slot emptied",
         [](const std::string& d) { ASSERT_EQ(::truncate((d + "/index.0").c_str(), 0), 0); }, before},
        {"the newest slot gone",
         [](const std::string& d) { ASSERT_EQ(::unlink((d + "/index.0").c_str()), 0); }, before},
        {"an older, longer tail after the newest",
         [](const std::string& d) {
             // Stands for a shorter index written over a longer one: the bytes after its end
             // belong to the earlier write and have to be ignored.
             const Bytes tail(500, 0x77);
             const std::string path = d + "/index.0";
             Bytes bytes = TempDir::Read(path);
             bytes.insert(bytes.end(), tail.begin(), tail.end());
             const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
             ASSERT_GE(fd, 0);
             // Must be written in full, or the case would test a cut-off index instead.
             ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
             ::close(fd);
         },
         newest},
        {"the older slot damaged",
         [](const std::string& d) { ASSERT_EQ(::truncate((d + "/index.1").c_str(), 9), 0); }, newest},
        {"both slots emptied: a first write never begun",
         [](const std::string& d) {
             // Two empty slots read as no history yet. Slots with a few bytes that make no index
             // count as damaged instead, as the test above with three bytes shows.
             ASSERT_EQ(::truncate((d + "/index.0").c_str(), 0), 0);
             ASSERT_EQ(::truncate((d + "/index.1").c_str(), 0), 0);
         },
         Contents{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Fixture f;
        {
            HistoryStore store(f.channels, f.state);
            ASSERT_TRUE(store.Attach(f.Now()));
            AddFinished(store, FlagStep(0, 1), {0}, f.Now());
            AddFinished(store, InsertStep(1, 100, 300), Pattern(300, 1), f.Now());
        }
        // Makes sure the setup is as described before a slot is spoiled.
        ASSERT_EQ(f.Reopened(), newest);
        c.damage(f.Folder());
        bool setAside = true;
        EXPECT_EQ(f.Reopened(&setAside), c.found);
        // Falling back to the other slot is normal working and is not reported.
        EXPECT_FALSE(setAside);

        // Writing on goes on from there, and leaves both slots readable.
        HistoryStore store(f.channels, f.state);
        ASSERT_TRUE(store.Attach(f.Now()));
        const Contents found = ContentsOf(store);
        // In the cases that fall back, the second step is unfinished, and a new step would be
        // refused until that is resolved.
        if (found.pending != Unfinished::None) {
            ASSERT_TRUE(store.Resolve(false, f.Now()));
        }
        AddFinished(store, FlagStep(1, 0), {1}, f.Now());
        Contents expected = found;
        // Steps past the applied ones are off the new step's branch. After a fallback one step is
        // applied, so the result is that step and the new one. With both steps finished it is
        // three.
        expected.steps.erase(expected.steps.begin() + static_cast<std::ptrdiff_t>(expected.applied),
                             expected.steps.end());
        expected.olds.resize(expected.applied);
        expected.steps.push_back(FlagStep(1, 0));
        expected.olds.push_back({1});
        expected.applied = expected.steps.size();
        expected.pending = Unfinished::None;
        EXPECT_EQ(f.Reopened(), expected);
    }
}

TEST(HistoryStore, AMovieChangedElsewhereHasItsHistorySetAsideUnlessAChangeWasUnfinished)
{
    // A finished history fits only the movie state it recorded. Any other size or time means
    // something else wrote the movie, and the old bytes would go back into the wrong content.
    const struct {
        const char* why;
        std::function<FileIdentity(FileIdentity)> change;
    } cases[] = {
        {"another size", [](FileIdentity i) { return ++i.size, i; }},
        {"another modification time", [](FileIdentity i) { return i.modifiedNs += 1, i; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Fixture f;
        HistoryStore store(f.channels, f.state);
        ASSERT_TRUE(store.Attach(f.Now()));
        AddFinished(store, FlagStep(0, 1), {0}, f.Now());
        store.Detach();
        const FileIdentity recorded = f.Now();
        const std::vector<std::pair<std::string, Bytes>> files = FolderFiles(f);

        // Looking moves nothing and says nothing; the store holds no step that no longer fits.
        FileChannels lookingChannels(FileChannels::Reach::LookOnly);
        HistoryStore looking(lookingChannels, f.state);
        // The looking store judges as Attach does and so holds no steps, but the folder stays and
        // no reason is given.
        const Result<HistoryStore::AttachReport> looked = looking.Look(c.change(recorded));
        ASSERT_TRUE(looked);
        EXPECT_FALSE(looked.Value().setAside);
        EXPECT_TRUE(looking.Steps().empty());
        EXPECT_EQ(FolderFiles(f), files);

        const Result<HistoryStore::AttachReport> report = store.Attach(c.change(recorded));
        ASSERT_TRUE(report);
        EXPECT_EQ(report.Value().setAside, HistoryStore::SetAside::ChangedElsewhere);
        EXPECT_TRUE(store.Steps().empty());
        EXPECT_NE(::access(f.Folder().c_str(), F_OK), 0);
        std::vector<std::pair<std::string, Bytes>> moved;
        // The files are read back from the aside folder one by one, under the names they had.
        for (const auto& [name, bytes] : files)
            moved.emplace_back(name, TempDir::Read(f.Folder() + ".damaged-1/" + name));
        EXPECT_EQ(moved, files) << "kept whole for a look";

        // Said once: the movie starts a new history, which fits it.
        bool setAside = true;
        // Opened with the changed identity again: the old history is out of the way, so there is
        // nothing more to set aside.
        EXPECT_EQ(f.Reopened(&setAside, c.change(recorded)), Contents{});
        EXPECT_FALSE(setAside);
    }

    Fixture f;
    HistoryStore store(f.channels, f.state);
    ASSERT_TRUE(store.Attach(f.Now()));
    AddFinished(store, FlagStep(0, 1), {0}, f.Now());
    const FileIdentity recorded = f.Now();
    // Mid-change, the movie's state says nothing: it was being written.
    ASSERT_TRUE(Add(store, FlagStep(1, 0), {1}));
    const Contents unfinished = ContentsOf(store);
    bool setAside = true;
    // The identity differs here too, but a change is pending, so the history is kept: it is what
    // recovery has to work with.
    EXPECT_EQ(f.Reopened(&setAside, cases[0].change(recorded)), unfinished);
    EXPECT_FALSE(setAside);
    // Drops the unfinished step, so that Clear below starts from a settled store.
    ASSERT_TRUE(store.Resolve(false, recorded));

    // A history with no step left has nothing to set aside: it just starts afresh.
    ASSERT_TRUE(store.Clear(recorded));
    store.Detach();
    const Bytes grown(81, 0x22);
    f.dir.Write("movie.pxr", grown);
    // Without a difference in identity the attach below would prove nothing.
    ASSERT_NE(f.Now(), recorded);
    const Result<HistoryStore::AttachReport> report = store.Attach(f.Now());
    ASSERT_TRUE(report);
    EXPECT_FALSE(report.Value().setAside);
    AddFinished(store, InsertStep(1, 1, 3), {1, 2, 3}, f.Now());
    // Steps 1 and 2 used the first two file numbers. The number goes on to 3 because a cleared
    // history keeps counting, unlike one begun after a set-aside.
    EXPECT_EQ(f.FolderEntries(), (std::vector<std::string>{"3.old", "index.0", "index.1"}));
    EXPECT_EQ(f.Reopened(), (Contents{{InsertStep(1, 1, 3)}, {{1, 2, 3}}, 1, Unfinished::None}));
    // The history had no steps when the movie changed, so no folder was set aside at all.
    EXPECT_NE(::access((f.Folder() + ".damaged-1").c_str(), F_OK), 0);
}

TEST(HistoryStore, ResolvingAnUnfinishedChangeKeepsOrDropsItsStep)
{
    // All cases start with a and b applied and c undone, and differ in what was cut short and in
    // how it was resolved.
    const auto a = InsertStep(1, 1, 3);
    const auto b = InsertStep(2, 2, 3);
    const auto c = InsertStep(3, 3, 3);
    const struct {
        const char* why;
        std::function<void(HistoryStore&, const FileIdentity&)> interrupt;  // from a, b applied and c undone
        // True when the movie is back at the state before the change that was cut short, false
        // when it is left as the crash left it.
        bool restored;
        // The current branch afterwards. A restored new step is ahead of the position, so two
        // steps are applied of three. An undo left as it is loses b, and c with it, because c was
        // made after b.
        Contents after;
    } cases[] = {
        {"a new change restored stays as a redo step",
         [&](HistoryStore& s, const FileIdentity&) { ASSERT_TRUE(Add(s, FlagStep(0, 1), {0})); },
         true,
         {{a, b, FlagStep(0, 1)}, {Pattern(3, 1), Pattern(3, 2), {0}}, 2, Unfinished::None}},
        {"a new change kept as it is is dropped, and the undone step stays",
         [&](HistoryStore& s, const FileIdentity&) { ASSERT_TRUE(Add(s, FlagStep(0, 1), {0})); },
         false,
         {{a, b, c}, {Pattern(3, 1), Pattern(3, 2), Pattern(3, 3)}, 2, Unfinished::None}},
        {"a redo restored stays a redo step",
         [](HistoryStore& s, const FileIdentity&) { ASSERT_TRUE(s.StartRedo()); },
         true,
         {{a, b, c}, {Pattern(3, 1), Pattern(3, 2), Pattern(3, 3)}, 2, Unfinished::None}},
        {"a redo kept as it is drops that step",
         [](HistoryStore& s, const FileIdentity&) { ASSERT_TRUE(s.StartRedo()); },
         false,
         {{a, b}, {Pattern(3, 1), Pattern(3, 2)}, 2, Unfinished::None}},
        {"an undo restored leaves its step undoable",
         [](HistoryStore& s, const FileIdentity&) { ASSERT_TRUE(s.StartUndo()); },
         true,
         {{a, b, c}, {Pattern(3, 1), Pattern(3, 2), Pattern(3, 3)}, 2, Unfinished::None}},
        {"an undo kept as it is drops its step and the redo steps",
         [](HistoryStore& s, const FileIdentity&) { ASSERT_TRUE(s.StartUndo()); },
         false,
         {{a}, {Pattern(3, 1)}, 1, Unfinished::None}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.why);
        Fixture f;
        {
            HistoryStore store(f.channels, f.state);
            ASSERT_TRUE(store.Attach(f.Now()));
            AddFinished(store, a, Pattern(3, 1), f.Now());
            AddFinished(store, b, Pattern(3, 2), f.Now());
            AddFinished(store, c, Pattern(3, 3), f.Now());
            Undo(store, f.Now());
            // Leaves the change pending as the store goes out of scope, so the next one meets it
            // as after a crash.
            t.interrupt(store, f.Now());
        }  // the program stops here

        // The recovery writes the movie, so its identity changes.
        f.dir.Write("movie.pxr", Bytes(90, 0x33));
        HistoryStore store(f.channels, f.state);
        // The movie was rewritten just above and has another identity, but with a change pending
        // the history is not set aside.
        ASSERT_TRUE(store.Attach(f.Now()));
        EXPECT_NE(store.Pending(), Unfinished::None);
        // Records the movie's new identity, which is why Reopened below finds a history that fits.
        ASSERT_TRUE(store.Resolve(t.restored, f.Now()));
        EXPECT_EQ(ContentsOf(store), t.after);
        EXPECT_EQ(f.Reopened(), t.after);
    }
}

// The states a scenario may leave on disk, in the order it passes them.
struct Scenario {
    const char* name;
    // Runs before any fault is armed, and once more for each operation tried.
    std::function<void(HistoryStore&, const FileIdentity&)> setUp;
    // Calls in the order a program makes them. The state after each one is a valid thing to find
    // on disk.
    std::vector<std::function<Status(HistoryStore&, const FileIdentity&)>> stages;
};

// First passes through a scenario without faults and notes the state before and after each stage.
// Then it fails each operation in turn, in three ways, and demands that disk and store agree on
// one of those states and nothing in between.
TEST(HistoryStore, EveryFailingFileOperationLeavesTheHistoryBeforeOrAfterAStage)
{
    const Bytes old = Pattern(2 * (1 << 20) + 3, 7);
    // Ends with steps 1 and 2 applied and step 3 undone, so there is something to undo, to redo
    // and to drop.
    const auto history = [](HistoryStore& s, const FileIdentity& now) {
        AddFinished(s, InsertStep(1, 1, 40), Pattern(40, 1), now);
        AddFinished(s, InsertStep(2, 2, 40), Pattern(40, 2), now);
        AddFinished(s, InsertStep(3, 3, 40), Pattern(40, 3), now);
        Undo(s, now);
    };
    const Scenario scenarios[] = {
        {"a new step, dropping a redo step and the oldest for the limit",
         history,
         {[&](HistoryStore& s, const FileIdentity&) {
             // One stage from StartStep to SealStep: a failure in between must leave the history
             // as if the step had never begun.
             return Add(s, InsertStep(9, 9, old.size()), old, 1 << 20);
         }}},
        {"an undo",
         history,
         {[](HistoryStore& s, const FileIdentity&) { return s.StartUndo(); },
          [](HistoryStore& s, const FileIdentity& now) { return s.Finish(now); }}},
        {"a redo",
         history,
         {[](HistoryStore& s, const FileIdentity&) { return s.StartRedo(); },
          [](HistoryStore& s, const FileIdentity& now) { return s.Finish(now); }}},
        {"a resolved change, restored",
         [&](HistoryStore& s, const FileIdentity& now) {
             history(s, now);
             // Left unfinished on purpose, so that the stage has something to resolve.
             ASSERT_TRUE(Add(s, FlagStep(0, 1), {0}));
         },
         {[](HistoryStore& s, const FileIdentity& now) { return s.Resolve(true, now); }}},
        {"a resolved undo, kept as it is",
         [&](HistoryStore& s, const FileIdentity& now) {
             history(s, now);
             ASSERT_TRUE(s.StartUndo());
         },
         {[](HistoryStore& s, const FileIdentity& now) { return s.Resolve(false, now); }}},
        {"a cleared history", history, {[](HistoryStore& s, const FileIdentity& now) {
             return s.Clear(now);
         }}},
    };
    // An operation can fail in different ways, and the state left has to be valid after each of
    // them.
    const FaultSeam::Mode modes[] = {FaultSeam::Mode::Transient, FaultSeam::Mode::Persistent,
                                     FaultSeam::Mode::ShortWrite};
    // Room for the large step and one of the small ones. Added to three small steps, it first
    // pushes out the undone step 3 and then step 1, so step 2 and the new one are left.
    const std::uint64_t limit = StoredSize(old) + StoredSize(Pattern(40, 1));
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // The states passed without failures: before, then after each stage.
        std::vector<Contents> states;
        {
            Fixture f;
            HistoryStore store(f.channels, f.state, limit);
            ASSERT_TRUE(store.Attach(f.Now()));
            scenario.setUp(store, f.Now());
            states.push_back(f.Reopened());
            for (const auto& stage : scenario.stages) {
                ASSERT_TRUE(stage(store, f.Now()));
                states.push_back(f.Reopened());
            }
            // A scenario whose end equals its start could not show whether anything had been done.
            ASSERT_NE(states.front(), states.back());
        }
        for (const FaultSeam::Mode mode : modes) {
            for (std::uint64_t n = 1;; ++n) {
                SCOPED_TRACE("operation " + std::to_string(n) + " failing, mode " +
                             std::to_string(static_cast<int>(mode)));
                Fixture f;
                HistoryStore store(f.channels, f.state, limit);
                ASSERT_TRUE(store.Attach(f.Now()));
                scenario.setUp(store, f.Now());
                // Asked before arming, since asking uses the same channels and could meet the
                // fault itself.
                const FileIdentity now = f.Now();
                f.channels.Faults().Arm(n, 57, mode);
                // Stops at the first failure, as a caller would: finishing a change that did not
                // start makes no sense.
                for (const auto& stage : scenario.stages)
                    if (!stage(store, now)) break;
                const bool fired = f.channels.Faults().Fired();
                f.channels.Faults().Disarm();

                bool setAside = true;
                const Contents found = f.Reopened(&setAside);
                // A failed write is not damage, so a fresh store must accept what it finds.
                EXPECT_FALSE(setAside);
                EXPECT_NE(std::find(states.begin(), states.end(), found), states.end()) << found;
                // The store that met the fault must not run ahead of its files or fall behind
                // them.
                EXPECT_EQ(ContentsOf(store), found) << "the store must say what its files say";
                if (!fired) {
                    // No operation failed, so the scenario must have gone all the way.
                    EXPECT_EQ(found, states.back());
                    break;
                }
                // Whatever failed, the store carries on from where it stands.
                if (found.pending == Unfinished::None && found != states.back()) {
                    // Run from the first stage again, without a fault. This fits only a settled
                    // store: with a change pending, StartUndo or StartRedo would be refused, so
                    // those states are left out.
                    for (const auto& stage : scenario.stages) ASSERT_TRUE(stage(store, now));
                    EXPECT_EQ(f.Reopened(), states.back());
                }
            }
        }
    }
}

// A read that fails says nothing about the bytes on disk. Attach must pass the error on and leave
// the folder alone, or one bad moment would cost the user the history.
TEST(HistoryStore, AFailingReadWhileAttachingNeverSetsTheHistoryAside)
{
    Fixture f;
    {
        HistoryStore store(f.channels, f.state);
        ASSERT_TRUE(store.Attach(f.Now()));
        // Three blocks of random bytes, so checking the data file takes several reads and a fault
        // can hit between them.
        AddFinished(store, InsertStep(1, 1, 3 << 20), Pattern(3 << 20, 1), f.Now());
        AddFinished(store, FlagStep(0, 1), {0}, f.Now());
        // Leaves an undo pending, so the test also shows that the unfinished state outlives a
        // failed attach.
        ASSERT_TRUE(store.StartUndo());
    }
    const Contents kept = f.Reopened();
    ASSERT_EQ(kept.pending, Unfinished::Reverting);
    // Taken once through the fixture's channels, outside the operations counted below.
    const FileIdentity now = f.Now();
    for (const FaultSeam::Mode mode : {FaultSeam::Mode::Transient, FaultSeam::Mode::Persistent}) {
        for (std::uint64_t n = 1;; ++n) {
            SCOPED_TRACE("operation " + std::to_string(n) + " failing, mode " +
                         std::to_string(static_cast<int>(mode)));
            FileChannels channels;
            HistoryStore store(channels, f.state);
            channels.Faults().Arm(n, 57, mode);
            const Result<HistoryStore::AttachReport> report = store.Attach(now);
            const bool fired = channels.Faults().Fired();
            channels.Faults().Disarm();
            // Either the attach got through, and then it holds everything, or it gives the fault's
            // own code and stays detached.
            if (report) {
                EXPECT_FALSE(report.Value().setAside);
                EXPECT_EQ(ContentsOf(store), kept);
            } else {
                EXPECT_EQ(report.Error(), 57);
                EXPECT_FALSE(store.Attached());
            }
            // Checked after each fault, so an attach that had moved or removed something before
            // failing would show here.
            EXPECT_EQ(f.Reopened(), kept);
            if (!fired) break;
        }
    }
}

}  // namespace
}  // namespace plix
