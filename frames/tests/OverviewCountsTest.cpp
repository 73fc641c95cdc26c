/*
 * Checks how many frames of each stretch of a movie hold input from each player, and the rows and
 * words made from those counts. Movies are built in memory or computed on the fly and read through
 * an OverviewReader; CountStretches hands each stretch's counts to a callback, and the results are
 * set against ReferenceCounts, which walks one frame and one button column at a time. The layout,
 * the reader and the reference must be made for the same number of frames, or stretch indexes
 * would not line up. The row tests put such counts into an OverviewCounts and check that rows and
 * frames map onto each other without gaps.
 */
#include "frames/OverviewCounts.h"

#include "changes/MovieChange.h"
#include "frames/FrameColumns.h"
#include "markers/MarkerSet.h"
#include "record/MovieFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace plix {
namespace {

// Bytes of input per frame, so frame f, counted from 1, starts at byte (f - 1) * 3.
constexpr std::size_t kRecord = 3;

// The records of a movie held in memory; bytes past `recordBytes` read as 0, as MovieFile's do.
struct MemoryMovie {
    // A clear bit is a held button: 0xFF is a byte without input, 0x00 one with all eight held.
    std::vector<std::uint8_t> records;
    std::int32_t frames = 0;

    // The reader keeps a pointer to this movie, so the movie must outlive it and must not be moved
    // while it is in use.
    OverviewReader Reader(std::int64_t* bytesRead = nullptr) const
    {
        return [this, bytesRead](std::int32_t first, std::span<std::uint8_t> into) -> Result<std::size_t> {
            // Zeroed first because the copy below may cover just a part of `into`, or nothing;
            // what it leaves must read as 0 and not as what the caller's buffer held before.
            std::fill(into.begin(), into.end(), std::uint8_t{0});
            const std::size_t from = static_cast<std::size_t>(first - 1) * kRecord;
            // The comparison comes before the subtraction because both sizes are unsigned: a start
            // past the end would wrap to a huge length instead of giving 0.
            const std::size_t have = from < records.size() ? std::min(into.size(), records.size() - from) : 0;
            if (have) std::memcpy(into.data(), records.data() + from, have);
            // Adds the bytes asked for, not the bytes found, so a read past the records still
            // counts in full.
            if (bytesRead) *bytesRead += static_cast<std::int64_t>(into.size());
            return have;
        };
    }
};

// Blank frames, with the given frames' bytes set.
MemoryMovie MovieWith(std::int32_t frames, const std::map<std::int32_t, FrameBytes>& input)
{
    // Filled with 0xFF, since bits are clear when held; a vector of zeros would be a movie with
    // every button down.
    MemoryMovie movie{std::vector<std::uint8_t>(static_cast<std::size_t>(frames) * kRecord, 0xFF), frames};
    for (const auto& [frame, bytes] : input)
        std::copy(bytes.begin(), bytes.end(), movie.records.begin() + (frame - 1) * 3);
    return movie;
}

// The counts frame by frame, from the grid's columns: what a stretch must hold.
std::vector<StretchCounts> ReferenceCounts(const MemoryMovie& movie, const StretchLayout& layout,
                                           bool threePlayer)
{
    // Value-initialised, so a stretch without input stays at zero for each player.
    std::vector<StretchCounts> counts(static_cast<std::size_t>(layout.Stretches()));
    std::vector<std::uint8_t> record(3);
    const OverviewReader read = movie.Reader();
    const std::vector<FrameColumn> columns = ButtonColumns(threePlayer);
    for (std::int32_t frame = 1; frame <= movie.frames; ++frame) {
        (void)read(frame, record);
        // One flag per player, fresh for each frame, so a player holding several buttons is still
        // counted once. With bytes {0xFE, 0xFF, 0xFE} in the 2-player format, two columns set
        // player 1's flag and the frame adds 1.
        std::array<bool, 3> held{};
        for (const FrameColumn& column : columns)
            if (!(record[static_cast<std::size_t>(column.Bit.Byte)] & column.Bit.Mask()))
                held[static_cast<std::size_t>(column.Player - 1)] = true;
        // The flag adds 0 or 1 to the stretch the frame falls in, so a count can't exceed the
        // stretch's frames.
        for (std::size_t p = 0; p < 3; ++p)
            counts[static_cast<std::size_t>(layout.StretchOf(frame))].players[p] += held[p];
    }
    return counts;
}

// Runs CountStretches over stretches `first` to `last`, both included, and gathers what it hands
// over. The result has a place for each stretch of the layout, so those outside the range stay
// zero and indexes match ReferenceCounts.
std::vector<StretchCounts> Counted(const OverviewReader& reader, const StretchLayout& layout,
                                   bool threePlayer, std::int32_t first, std::int32_t last,
                                   std::vector<std::int32_t>* order = nullptr)
{
    std::vector<StretchCounts> counts(static_cast<std::size_t>(layout.Stretches()));
    const Status status = CountStretches(reader, layout, threePlayer, first, last,
                                         [&](std::int32_t stretch, const StretchCounts& found) {
                                             // Stored by the stretch's own index, which would hide
                                             // a wrong order of delivery; `order` records the
                                             // sequence apart from it for the tests that check it.
                                             counts[static_cast<std::size_t>(stretch)] = found;
                                             if (order) order->push_back(stretch);
                                         },
                                         {});
    EXPECT_TRUE(status.Ok());
    return counts;
}

TEST(StretchLayoutTest, StretchesCoverEveryFrameOnceWithinTheBound)
{
    // The sizes take in an empty movie, neighbours on both sides of a likely change of width
    // (65,536 and 65,537), and the largest 32-bit frame number, where adding one to the last frame
    // would overflow.
    for (const std::int32_t frames : {0, 1, 2, 65'536, 65'537, 1'000'000, 100'000'000, 2'147'483'647}) {
        SCOPED_TRACE(frames);
        const StretchLayout layout(frames);
        EXPECT_LE(layout.Stretches(), StretchLayout::kMostStretches);
        // Without frames there is no last stretch to ask about: its index would be -1.
        if (frames == 0) {
            EXPECT_EQ(layout.Stretches(), 0);
            continue;
        }
        EXPECT_EQ(layout.FirstFrame(0), 1);
        EXPECT_EQ(layout.LastFrame(layout.Stretches() - 1), frames);
        // Equal stretches but the last, which is no longer than the others.
        const std::int32_t last = layout.Stretches() - 1;
        // Both ends belong to the stretch, hence the + 1. A movie of 2,000,003 frames in stretches
        // of 32 ends with one of 3 frames, from 2,000,001 on.
        EXPECT_LE(layout.LastFrame(last) - layout.FirstFrame(last) + 1, layout.StretchFrames());
        if (last > 0) {
            EXPECT_EQ(layout.LastFrame(0), layout.StretchFrames());
        }
        EXPECT_EQ(layout.StretchOf(frames), last);
        // Few stretches would make the overview coarse where it need not be.
        if (layout.StretchFrames() > 1) {
            // Widening must not go further than needed: once stretches hold more than one frame,
            // more than half of the allowed number must be in use.
            EXPECT_GT(std::int64_t{layout.Stretches()} * 2, StretchLayout::kMostStretches);
        }
    }
}

TEST(OverviewCountsTest, CountsMatchTheFramesOwnInput)
{
    struct Case {
        const char* movie;
        std::int32_t frames;
        bool threePlayer;
        std::map<std::int32_t, FrameBytes> input;
    };
    // Frames not listed are blank. In two_player_byte_3_split, frame 2 counts for player 1, frame
    // 3 for player 2 and frame 4 for both, so each has 2 frames in the whole movie; read as
    // 3-player, the same bytes of frames 2 and 3 both go to player 3.
    const std::vector<Case> cases = {
        {"one_frame_player_2", 1, true, {{1, {0xFF, 0xFE, 0xFF}}}},
        {"one_blank_frame", 1, false, {}},
        // Byte 3 holds both players' X Y Z M in the 2-player format: its low bits are player 1's.
        {"two_player_byte_3_split",
         5,
         false,
         {{2, {0xFF, 0xFF, 0xFE}}, {3, {0xFF, 0xFF, 0xEF}}, {4, {0x00, 0x00, 0x00}}}},
        {"three_player_byte_3_is_player_3", 5, true, {{2, {0xFF, 0xFF, 0xFE}}, {3, {0xFF, 0xFF, 0xEF}}}},
        // Input only in a few stretches of a movie long enough to have wide ones.
        {"sparse_input_wide_stretches",
         300'001,
         true,
         {{1, {0x7F, 0xFF, 0xFF}},
          {150'000, {0xFF, 0x00, 0xFF}},
          {150'001, {0xFF, 0xFF, 0xFB}},
          {300'001, {0, 0xFF, 0xFF}}}},
        {"sparse_input_two_player",
         300'001,
         false,
         {{65'536, {0xFF, 0xFF, 0x7F}}, {65'537, {0xFE, 0xFF, 0xFF}}}},
        // Stretches of 32 frames, counted sixteen at a time: a player's part in
        // byte 3 alone, at a group's last and first frame and at the stretch's
        // last (counted alone), and both parts of one frame counted once.
        {"two_player_byte_3_parts_in_groups",
         2'000'000,
         false,
         {{48, {0xFF, 0xFF, 0xEF}},
          {49, {0xFF, 0xFF, 0xFE}},
          {64, {0xFF, 0xFF, 0x7F}},
          {100, {0xFE, 0xFF, 0xFE}},
          {101, {0xFF, 0x7F, 0x7F}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        const MemoryMovie movie = MovieWith(c.frames, c.input);
        const StretchLayout layout(c.frames);
        std::vector<std::int32_t> order;
        // The full range is compared with the reference, blank stretches included, so a count that
        // leaks into a neighbouring stretch shows as well as a missing one.
        EXPECT_EQ(Counted(movie.Reader(), layout, c.threePlayer, 0, layout.Stretches() - 1, &order),
                  ReferenceCounts(movie, layout, c.threePlayer));
        // Each stretch once, in order.
        ASSERT_EQ(order.size(), static_cast<std::size_t>(layout.Stretches()));
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<std::int32_t>(i));
    }
}

TEST(OverviewCountsTest, MixedRecordsCountAsFrameByFrameInBothFormats)
{
    // Every byte one of a few values that set a player's bits apart (byte 3's
    // halves above all), so that frames counted sixteen at a time meet each
    // mix; long enough for stretches of 32 frames, which are counted so.
    const std::uint8_t values[] = {0xFF, 0xFE, 0x7F, 0xF0, 0x0F, 0xEF, 0xF7, 0x00};
    // 2,000,003 is no multiple of 32: after 62,500 full stretches 3 frames are left, too few for a
    // group of sixteen, so the end must be counted by another way than the groups.
    MemoryMovie movie = MovieWith(2'000'003, {});
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // product below wraps, which is well defined.
    std::uint32_t seed = 12345;
    for (std::uint8_t& byte : movie.records) {
        seed = seed * 1103515245u + 12345u;
        // Picked by bits 16 to 18, because the low bits of such a generator repeat after very few
        // steps and would give a regular pattern.
        byte = values[(seed >> 16) % 8];
    }
    const StretchLayout layout(movie.frames);
    // Stops the test if the layout changes, since narrower stretches might pass without ever going
    // through the groups.
    ASSERT_EQ(layout.StretchFrames(), 32);
    for (const bool threePlayer : {true, false}) {
        SCOPED_TRACE(threePlayer ? "3-player" : "2-player");
        EXPECT_EQ(Counted(movie.Reader(), layout, threePlayer, 0, layout.Stretches() - 1),
                  ReferenceCounts(movie, layout, threePlayer));
    }
}

TEST(OverviewCountsTest, AShortLastRecordCountsAsTheFileReadsIt)
{
    // Two bytes of the last record are in the file; the missing one reads as 0, every button held.
    MemoryMovie movie = MovieWith(70'000, {});
    // Drops one byte of 210,000, so the reader finds two bytes for frame 70,000 and leaves the
    // third at 0.
    movie.records.resize(movie.records.size() - 1);
    const StretchLayout layout(movie.frames);
    for (const bool threePlayer : {true, false}) {
        const std::vector<StretchCounts> counts =
            Counted(movie.Reader(), layout, threePlayer, 0, layout.Stretches() - 1);
        EXPECT_EQ(counts, ReferenceCounts(movie, layout, threePlayer));
        // Byte 3 is player 3's in the 3-player format and shared by players 1 and 2 in the other,
        // so a different player shows the held buttons. The count is 1 because the rest of the
        // last stretch is blank.
        EXPECT_EQ(counts.back().players[threePlayer ? 2 : 0], 1u);
    }
}

TEST(OverviewCountsTest, ABoundedRangeOfTheLongestMovieReadsOnlyItsStretches)
{
    // The longest movie, sparse: blank but for frames near its start and its very end.
    const std::int32_t frames = 2'147'483'647;
    // Kept as a short list because the records themselves would take over 6 GB; the reader below
    // makes up the blank ones as they are asked for.
    const std::map<std::int32_t, FrameBytes> input = {
        {3, {0xFE, 0xFF, 0xFF}}, {frames - 1, {0xFF, 0xFE, 0xFF}}, {frames, {0xFF, 0xFF, 0x00}}};
    // Fills the buffer with blank records, then lays over it those listed frames that fall inside.
    // Offsets are multiplied in 64 bits, as three times a frame distance can pass the 32-bit
    // range.
    const OverviewReader sparse = [&](std::int32_t first,
                                      std::span<std::uint8_t> into) -> Result<std::size_t> {
        std::fill(into.begin(), into.end(), std::uint8_t{0xFF});
        for (const auto& [frame, bytes] : input)
            if (frame >= first && std::int64_t{frame - first} * 3 < static_cast<std::int64_t>(into.size()))
                std::copy(bytes.begin(), bytes.end(), into.begin() + std::int64_t{frame - first} * 3);
        return into.size();
    };
    const StretchLayout layout(frames);
    ASSERT_EQ(layout.Stretches(), StretchLayout::kMostStretches);
    const std::int32_t last = layout.Stretches() - 1;
    std::int64_t bytes = 0;
    // Wraps the sparse reader to catch any read that starts before the range and to add up what is
    // asked for.
    const OverviewReader counting = [&](std::int32_t first, std::span<std::uint8_t> into) {
        EXPECT_GE(first, layout.FirstFrame(last - 1));
        bytes += static_cast<std::int64_t>(into.size());
        return sparse(first, into);
    };
    const std::vector<StretchCounts> counts = Counted(counting, layout, true, last - 1, last);
    // Exactly the bytes from the first asked stretch to the movie's end: a larger sum would mean
    // reading outside the range or reading a part twice.
    EXPECT_EQ(bytes, (std::int64_t{frames} - layout.FirstFrame(last - 1) + 1) * 3);
    // The last two frames share this stretch: frames - 1 has a button in byte 2 for player 2, the
    // final frame has byte 3 fully held for player 3.
    EXPECT_EQ(counts[static_cast<std::size_t>(last)], (StretchCounts{{0, 1, 1}}));
    EXPECT_EQ(counts[static_cast<std::size_t>(last - 1)], StretchCounts{});
    EXPECT_EQ(Counted(sparse, layout, true, 0, 0)[0], (StretchCounts{{1, 0, 0}}));
}

TEST(OverviewCountsTest, AFailedReadOrAStopEndsTheCountWithoutThePartStretch)
{
    // 600,000 frames take three blocks of up to 262,144, so a failure or a stop at the second
    // leaves one block counted before it and one never reached.
    const MemoryMovie movie = MovieWith(600'000, {});
    const StretchLayout layout(movie.frames);
    int reads = 0;
    std::int32_t lastCounted = -1;
    const Status failed = CountStretches(
        [&](std::int32_t first, std::span<std::uint8_t> into) -> Result<std::size_t> {
            // The first read succeeds and the second fails; the error number must come back
            // unchanged in the status.
            if (++reads == 2) return FileError{57};
            return movie.Reader()(first, into);
        },
        layout, true, 0, layout.Stretches() - 1,
        [&](std::int32_t stretch, const StretchCounts&) { lastCounted = stretch; }, {});
    ASSERT_FALSE(failed.Ok());
    EXPECT_EQ(failed.Error(), 57);
    // Only stretches read whole were handed over.
    EXPECT_LT(layout.LastFrame(lastCounted), (1 << 18) + 1);
    int asked = 0;
    const Status stopped = CountStretches(
        movie.Reader(), layout, true, 0, layout.Stretches() - 1, [](std::int32_t, const StretchCounts&) {},
        [&] { return ++asked < 2; });
    // The first ask says go on and the second says stop, which must end the count as cancelled and
    // not as a success with fewer stretches.
    ASSERT_FALSE(stopped.Ok());
    EXPECT_EQ(stopped.Error(), kCancelled);
}

TEST(OverviewCountsTest, AStopOrAFailedReadAtAnyBlockHandsOverAnExactPrefixAndEnds)
{
    // Five blocks: the stop or the failure meets the helper thread's blocks
    // and the caller's, with a block in flight or none.
    MemoryMovie movie = MovieWith(5 * (1 << 18), {});
    // Steps of 7 through records of 3 bytes put the held button in byte 1, 2 and 3 in turn, so
    // stretches have counts that a lost or doubled block would alter.
    for (std::size_t i = 0; i < movie.records.size(); i += 7) movie.records[i] = 0xF7;
    const StretchLayout layout(movie.frames);
    // Worked out once, outside the loops, since the frame-by-frame walk over 1,310,720 frames is
    // slow and the movie doesn't change.
    const std::vector<StretchCounts> reference = ReferenceCounts(movie, layout, false);
    // Repeated because the timing between the two threads differs from run to run, and one pass
    // might meet a single interleaving.
    for (int round = 0; round < 10; ++round)
        for (const bool stop : {true, false})
            for (int at = 1; at <= 6; ++at) {
                SCOPED_TRACE(testing::Message() << (stop ? "stop at ask " : "fail at read ") << at);
                int asked = 0;
                int reads = 0;
                std::vector<std::int32_t> order;
                const Status status = CountStretches(
                    [&](std::int32_t first, std::span<std::uint8_t> into) -> Result<std::size_t> {
                        // `!stop` is tested first, so a run that checks stopping never fails a
                        // read; the last callback is the mirror image and never stops a run that
                        // checks failing.
                        if (!stop && ++reads == at) return FileError{57};
                        return movie.Reader()(first, into);
                    },
                    layout, false, 0, layout.Stretches() - 1,
                    [&](std::int32_t stretch, const StretchCounts& found) {
                        EXPECT_EQ(found, reference[static_cast<std::size_t>(stretch)]);
                        order.push_back(stretch);
                    },
                    [&] { return !stop || ++asked < at; });
                // Whatever was handed over must be stretches 0, 1, 2 and so on without a gap. An
                // empty list passes, as when the very first ask says stop.
                for (std::size_t i = 0; i < order.size(); ++i)
                    ASSERT_EQ(order[i], static_cast<std::int32_t>(i));
                // Five blocks ask five times and read five times: the sixth never comes.
                if (at == 6) {
                    EXPECT_TRUE(status.Ok());
                    EXPECT_EQ(order.size(), reference.size());
                    continue;
                }
                ASSERT_FALSE(status.Ok());
                EXPECT_EQ(status.Error(), stop ? kCancelled : 57);
                // A count cut short must not have delivered everything, or the error would
                // contradict the result.
                EXPECT_LT(order.size(), reference.size());
            }
}

TEST(OverviewRowsTest, RowsCombineTheirStretchesAndTogetherCoverTheMovie)
{
    const MemoryMovie movie = MovieWith(1'000'003, {{5, {0xFE, 0xFF, 0xFF}}, {999'999, {0xFF, 0xFE, 0xFF}}});
    OverviewCounts counts(movie.frames, true);
    const StretchLayout& layout = counts.Layout();
    const std::vector<StretchCounts> reference = ReferenceCounts(movie, layout, true);
    for (std::int32_t s = 0; s < layout.Stretches(); ++s)
        counts.Set(s, reference[static_cast<std::size_t>(s)]);
    // From one row for the whole movie to more rows than there can be stretches, where some rows
    // must share one.
    for (const int rows : {1, 7, 600, 65'536, 100'000}) {
        SCOPED_TRACE(rows);
        std::int64_t counted = 0;
        std::array<std::int64_t, 3> players{};
        std::int32_t next = 1;
        for (int row = 0; row < rows; ++row) {
            const OverviewRow combined = CombineRow(counts, row, rows);
            // Rows follow on one another; more rows than stretches repeat a stretch.
            if (combined.firstFrame != next) {
                // A row that doesn't start at `next` is allowed only as an exact repeat of the row
                // before. It is left out of the sums, which would otherwise count its frames
                // twice.
                ASSERT_EQ(combined, CombineRow(counts, row - 1, rows));
                continue;
            }
            // RowOfFrame must undo CombineRow at both ends of the row. Repeats are skipped before
            // this, as a frame leads back to the first of the rows showing it.
            EXPECT_EQ(RowOfFrame(layout, combined.firstFrame, rows), row);
            EXPECT_EQ(RowOfFrame(layout, combined.lastFrame, rows), row);
            counted += combined.countedFrames;
            for (std::size_t p = 0; p < 3; ++p) players[p] += combined.players[p];
            next = combined.lastFrame + 1;
        }
        // `next` moves by whole rows, so ending one past the last frame shows that the rows leave
        // no gap.
        EXPECT_EQ(next, movie.frames + 1);
        EXPECT_EQ(counted, movie.frames);
        EXPECT_EQ(players, (std::array<std::int64_t, 3>{1, 1, 0}));
    }
    // A stretch not counted yet adds no frames to its row's share.
    counts.Forget(0, 0);
    // With as many rows as stretches, row 0 is stretch 0 alone, the one just forgotten.
    const OverviewRow first = CombineRow(counts, 0, layout.Stretches());
    EXPECT_EQ(first.countedFrames, 0);
    // No share at all, instead of 0 %: with no counted frames there is nothing to divide by, and 0
    // would claim the player was idle.
    EXPECT_FALSE(first.Share(1).has_value());
    // The later stretches are still known, but a prefix must begin at stretch 0.
    EXPECT_EQ(counts.KnownPrefix(), 0);
}

TEST(OverviewRowsTest, TheRowsWordsNameItsFramesSharesAndMarkers)
{
    MarkerSet markers;
    // The first two markers fall inside the row from 120001 to 122048, so one is named and the
    // other is counted as "1 more"; the third belongs to the row counted in part.
    markers.Set(121'500, "boss door");
    markers.Set(121'600, "chest");
    markers.Set(200'000, "later");
    struct Case {
        const char* row;
        // Holds the first and last frame, the frames counted so far and each player's frames with
        // input. Shares are taken of the counted frames: 1,782 of 2,048 is 87.01 %, shown as 87,
        // and 61 is 2.98 %, shown as 3.
        OverviewRow data;
        int players;
        const char* text;
    };
    for (const Case& c : {
             Case{"shares_and_the_first_marker",
                  {120'001, 122'048, 2'048, {1'782, 61, 0}},
                  2,
                  "Frames 120001 to 122048: player 1 in 87 %, player 2 in 3 %; marker at 121500: boss door "
                  "(and 1 more)"},
             // A single frame of input never reads as none, nor one frame without it as all.
             Case{"nearly_none_and_nearly_all",
                  {1, 1'000, 1'000, {1, 999, 1'000}},
                  3,
                  "Frames 1 to 1000: player 1 in 1 %, player 2 in 99 %, player 3 in 100 %"},
             Case{"one_frame", {7, 7, 1, {1, 0, 0}}, 2, "Frame 7: player 1 in 100 %, player 2 in 0 %"},
             Case{"not_counted", {1, 50, 0, {}}, 2, "Frames 1 to 50: not counted yet"},
             Case{"counted_in_part",
                  {199'001, 201'000, 1'000, {0, 0, 0}},
                  2,
                  "Frames 199001 to 201000: player 1 in 0 %, player 2 in 0 % (counted in part); marker at "
                  "200000: later"},
         }) {
        SCOPED_TRACE(c.row);
        // `players` limits whose shares are named, so a 2-player row says nothing of a third
        // player.
        EXPECT_EQ(OverviewRowText(c.data, c.players, &markers), c.text);
    }
}

}  // namespace
}  // namespace plix
