// Every kind the history can hold, found through the registry: each is
// encoded and decoded, made, undone and redone, also after a restart,
// against a reference made without the program's code, movie and markers
// both. A kind added to the registry without a case here fails the test.
#include "changes/ByteShift.h"
#include "changes/ChangeRegistry.h"
#include "changes/CompoundChange.h"
#include "changes/DeleteMarkedFrames.h"
#include "changes/FlagChange.h"
#include "changes/FrameShifts.h"
#include "changes/MarkerChange.h"
#include "changes/MaskedWrite.h"
#include "changes/PasteFrames.h"
#include "changes/StepCodec.h"
#include "clip/FrameClip.h"
#include "clip/HeldClip.h"
#include "markers/MarkersFile.h"
#include "session/tests/SessionRun.h"
#include "tests/support/ReferenceByteShifts.h"
#include "tests/support/ReferenceShifts.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace plix {
namespace {

using testing::RecordModel;
using testing::Shift;
using testing::TempDir;
using Outcome = MovieSession::Outcome;

// Long enough for the edits below to land inside the movie, short enough to rebuild for each case.
constexpr std::int32_t kFrames = 20;

// One marker lies before the shifts, which begin at frame 2 or later, one near or inside them and
// one further on, so a marker that wrongly moved, stayed or vanished shows up in the comparison.
RecordModel Start()
{
    return RecordModel::Of(testing::MovieOfNumberedFrames(kFrames),
                           {{1, "one"}, {5, "five"}, {11, "eleven"}});
}

RecordModel Shifted(const Shift& shift)
{
    return testing::ReferenceShift(Start(), shift).movie;
}

// `then` counts frames in the movie that `first` leaves, not in the starting one. The parts of a
// compound are numbered the same way.
RecordModel Shifted(const Shift& first, const Shift& then)
{
    return testing::ReferenceShift(Shifted(first), then).movie;
}

// The ticked bytes shifted; the markers stay where they were.
RecordModel ByteShifted(RecordModel model, const testing::ByteShiftMove& move)
{
    return RecordModel::Of(testing::ReferenceByteShifted(model.File(), move), model.markers);
}

MovieChange Compound(std::vector<MovieChange> parts)
{
    return CompoundChange::Make(parts).value();
}

// Reads the clip from the text of the reference shift itself, so the change and the reference
// cannot differ in the frames they paste.
MovieChange PasteOf(std::int32_t at, const Shift& shift)
{
    std::istringstream text(shift.ClipText());
    const ClipRead read = ReadClip(text);
    EXPECT_TRUE(read.clip) << read.error;
    const ClipShape shape = read.clip->shape;
    return PasteFrames::Make(at, static_cast<std::int32_t>(read.clip->frames.size()), PasteMode::Insert,
                             std::make_shared<const HeldClip>(shape, read.clip->frames),
                             ClipPlacement(shape, true, {true, true, true}))
        .Value();
}

// Holds functions rather than finished objects, so the coverage test can read the ids without
// building a change, and each use builds its change and reference anew.
struct KindCase {
    const char* name;
    std::uint8_t id;  // the registry entry it stands for
    std::function<MovieChange()> make;
    std::function<RecordModel()> after;
};

std::vector<KindCase> Cases()
{
    // The lambdas below capture this by value because they run after the function has returned.
    // Its two frames go in at 4, so the markers at 5 and 11 move to 7 and 13.
    const Shift paste =
        Shift::PasteInsert(4, {"1|UD......|........|.......S", "2|........|....A...|........"},
                           {testing::RecordBytes{0xFC, 0xFF, 0x7F}, {0xFF, 0xEF, 0xFF}});
    return {
        {"a masked write", MaskedWrite::kId,
         [] {
             return MaskedWrite::Make(RecordEdit{2, 6, 2, {0x0F, 0xFF, 0xFF}, {0xA0, 0, 0}});
         },
         [] {
             RecordModel model = Start();
             // Frames count from 1 and records from 0, so frame 2 is records[1]. The low four bits
             // of its first byte stay and the high four become 0xA: 0x37 would turn into 0xA7. A
             // mask of 0xFF with a value of 0 leaves the other two bytes alone.
             for (std::size_t frame : {2, 4, 6})
                 model.records[frame - 1][0] =
                     static_cast<std::uint8_t>((model.records[frame - 1][0] & 0x0F) | 0xA0);
             return model;
         }},
        {"a flag change", FlagChange::kId,
         [] {
             const std::uint8_t flag = Start().header[MovieFile::FormatByteOffset];
             return FlagChange::Make(flag, static_cast<std::uint8_t>(flag ^ MovieFile::ThreePlayerBit));
         },
         [] {
             RecordModel model = Start();
             model.header[MovieFile::FormatByteOffset] ^= MovieFile::ThreePlayerBit;
             return model;
         }},
        {"blank frames before markers", InsertFrames::kId,
         [] { return MovieChange(std::make_shared<InsertFrames>(3, 4)); },
         [] { return Shifted(Shift::InsertBlank(3, 4)); }},
        {"clones before markers", CloneFrames::kId,
         [] { return MovieChange(std::make_shared<CloneFrames>(2, 2, 3, 4)); },
         [] { return Shifted(Shift::Clone(2, 2, 3)); }},
        {"a deletion before markers", DeleteFrames::kId,
         [] { return MovieChange(std::make_shared<DeleteFrames>(2, 2)); },
         [] { return Shifted(Shift::Delete(2, 2)); }},
        {"a paste inserted before markers", PasteFrames::kId, [paste] { return PasteOf(4, paste); },
         [paste] { return Shifted(paste); }},
        {"a marker set", MarkerChange::kId, [] { return MarkerChange::Make(7, std::nullopt, "seven"); },
         [] {
             RecordModel model = Start();
             model.markers[7] = "seven";
             return model;
         }},
        {"a deletion over a marker", DeleteMarkedFrames::kId,
         [] {
             // The deletion carries the marker it removes, since the shortened movie no longer
             // holds it for undo. Frames 4 to 6 go, marker 5 with them, and marker 11 moves to 8.
             MarkerSet removed;
             removed.Set(5, "five");
             return MovieChange(std::make_shared<DeleteMarkedFrames>(4, 3, removed));
         },
         [] { return Shifted(Shift::Delete(4, 3)); }},
        {"player 2's input moved down past markers", ByteShift::kId,
         [] {
             // Only the second byte of each record moves down, by 4 from frame 3, so the movie
             // grows to 24 frames while its markers stay put.
             return ByteShift::Insert({false, true, false}, 3, 4, kFrames);
         },
         [] {
             return ByteShifted(Start(), {testing::ByteShiftKind::Insert, 3, 4, {false, true, false}});
         }},
        {"a compound of a ticked-byte deletion, then blank frames", CompoundChange::kId,
         [] {
             // The first part leaves the markers alone and the second moves them, 5 to 7 and 11 to
             // 13.
             return Compound({ByteShift::Delete({true, false, true}, 4, 3, kFrames),
                              MovieChange(std::make_shared<InsertFrames>(3, 2))});
         },
         [] {
             return testing::ReferenceShift(
                        ByteShifted(Start(), {testing::ByteShiftKind::Delete, 4, 3, {true, false, true}}),
                        Shift::InsertBlank(3, 2))
                 .movie;
         }},
        {"a compound of two shifts", CompoundChange::kId,
         [] {
             // The deletion takes frames 9 and 10 of the 22 that the insertion leaves. Marker 11
             // goes to 13 and back to 11, marker 5 to 7, and the movie ends at 20 frames again, so
             // its length alone would not show the change.
             return Compound({MovieChange(std::make_shared<InsertFrames>(3, 2)),
                              MovieChange(std::make_shared<DeleteFrames>(9, 2))});
         },
         [] { return Shifted(Shift::InsertBlank(3, 2), Shift::Delete(9, 2)); }},
        {"a compound of a write and a marker, nothing moved", CompoundChange::kId,
         [] {
             // A mask of zeros keeps nothing of the old record, so all three bytes of frame 12 are
             // replaced.
             return Compound({MaskedWrite::Make(RecordEdit{12, 12, 1, {0, 0, 0}, {1, 2, 3}}),
                              MarkerChange::Make(12, std::nullopt, "twelve")});
         },
         [] {
             RecordModel model = Start();
             model.records[11] = {1, 2, 3};
             model.markers[12] = "twelve";
             return model;
         }},
        {"a compound replacing marked frames with a paste", CompoundChange::kId,
         [paste] {
             MarkerSet removed;
             removed.Set(5, "five");
             // Three frames go and two come in at the same place: 19 remain, and marker 11 moves
             // to 8, then to 10.
             return Compound(
                 {MovieChange(std::make_shared<DeleteMarkedFrames>(4, 3, removed)), PasteOf(4, paste)});
         },
         [paste] { return Shifted(Shift::Delete(4, 3), paste); }},
    };
}

TEST(RegistryRoundTrip, EveryKindOfTheRegistryHasACase)
{
    // A set, since several cases share the compound's id. Ids are taken to run from 0 without a
    // gap, one for each entry of ParamsSizes.
    std::set<std::uint8_t> covered;
    for (const KindCase& c : Cases()) covered.insert(c.id);
    for (std::size_t id = 0; id < ChangeRegistry::ParamsSizes().size(); ++id)
        EXPECT_TRUE(covered.contains(static_cast<std::uint8_t>(id))) << "kind " << id << " has no case";
}

TEST(RegistryRoundTrip, EveryKindEncodesDecodesMakesUndoesAndRedoesAgainstTheReference)
{
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const MovieChange change = c.make();
        // Ties the case to the id it claims; otherwise a wrong id would count as coverage for a
        // kind that never ran.
        ASSERT_EQ(change->Id(), c.id);
        HistoryStep step{"step", change, 1000};
        const ChangeRegion region = step.Region();
        // Filled in before encoding, so that the comparison of the decoded step covers the place
        // and size of the old bytes too.
        step.oldOffset = region.offset;
        step.oldSize = region.beforeSize;
        const std::optional<HistoryStep> decoded = StepCodec::Decode(StepCodec::Encode(step));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, step);

        TempDir dir;
        const RecordModel before = Start();
        const RecordModel after = c.after();
        const std::string path = dir.Write("movie.pxr", before.File());
        const std::string markers = MarkersFile::PathOf(path);
        // The stream is a temporary that closes at the end of this statement, so the markers are
        // on disk before a session opens the movie.
        std::ofstream(markers, std::ios::binary) << before.MarkersText();
        const auto expect = [&](const RecordModel& side, const char* when) {
            SCOPED_TRACE(when);
            EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), side.File()));
            EXPECT_EQ(TempDir::TextOf(markers), side.MarkersText());
        };
        testing::ScriptedPrompter quiet;
        {
            // The enclosing block ends this run and its channels before the second run opens the
            // same movie exclusively.
            testing::SessionRun run(dir.File("state"), quiet);
            ASSERT_TRUE(run.Open(path));
            ASSERT_EQ(run.session.Apply(change, "step"), Outcome::Done);
            expect(after, "made");
            ASSERT_EQ(run.session.Undo(), Outcome::Done);
            expect(before, "undone");
            ASSERT_EQ(run.session.Redo(), Outcome::Done);
            expect(after, "redone");
        }
        // Read back from the history alone.
        testing::SessionRun restarted(dir.File("state"), quiet);
        ASSERT_TRUE(restarted.Open(path));
        // The first run ended on a redo, so the movie is in its changed state and Undo has to come
        // first.
        ASSERT_EQ(restarted.session.Undo(), Outcome::Done);
        expect(before, "undone after a restart");
        ASSERT_EQ(restarted.session.Redo(), Outcome::Done);
        expect(after, "redone after a restart");
        EXPECT_TRUE(quiet.Done());
    }
}

}  // namespace
}  // namespace plix
