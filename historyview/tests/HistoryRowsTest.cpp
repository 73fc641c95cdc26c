// The rows the History box and the batch tool list: their numbers, words,
// frames and times, and which is current.
#include "changes/FlagChange.h"
#include "changes/FrameShifts.h"
#include "changes/MaskedWrite.h"
#include "historyview/HistoryRows.h"
#include "historyview/StepTimeText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace plix {
namespace {

// Takes the metrics from real changes rather than made-up ones, so it checks what each kind
// reports together with how that is worded.
TEST(StepFramesText, EachKindNamesTheFramesItCovers)
{
    // Frames 10 to 15 by threes touch 10 and 13, as the next would be 16, hence "10 to 13". Two
    // frames cloned three times make six, so from 5 they end at 5 + 6 - 1 = 10. Four frames
    // deleted at 20 end at 20 + 4 - 1 = 23.
    const struct {
        const char* name;
        MovieChange change;
        const char* frames;
    } cases[] = {
        {"frames changed in place", MaskedWrite::Make(RecordEdit{10, 14, 1, {}, {}}), "10 to 14"},
        {"every third frame: up to the last one touched", MaskedWrite::Make(RecordEdit{10, 15, 3, {}, {}}),
         "10 to 13"},
        {"one frame in place", MaskedWrite::Make(RecordEdit{7, 7, 1, {}, {}}), "7"},
        {"frames inserted", MovieChange(std::make_shared<InsertFrames>(100, 10)), "100 to 109"},
        {"one frame inserted", MovieChange(std::make_shared<InsertFrames>(5, 1)), "5"},
        {"copies placed after the frames cloned", MovieChange(std::make_shared<CloneFrames>(3, 2, 3, 5)),
         "5 to 10"},
        {"frames deleted", MovieChange(std::make_shared<DeleteFrames>(20, 4)), "20 to 23"},
        {"a format switch covers no frame", FlagChange::Make(0x27, 0x07), kNoFramesText},
    };
    for (const auto& row : cases) EXPECT_EQ(StepFramesText(row.change->Metrics()), row.frames) << row.name;
}

// Makes a step whose change is a format switch, so its frames text is kNoFramesText and the row
// tests need only set words and time.
HistoryStep Step(const std::string& words, std::optional<std::int64_t> madeMs)
{
    HistoryStep step{words, FlagChange::Make(0x27, 0x07)};
    step.madeMs = madeMs;
    return step;
}

// One line of steps numbered from 1, as every history without a branch is.
std::vector<StepLink> LineLinks(std::size_t count)
{
    // For 3 this gives 1 after 0, 2 after 1 and 3 after 2, so the step at position i has number i
    // + 1.
    std::vector<StepLink> links;
    for (std::uint64_t i = 1; i <= count; ++i) links.push_back({i, i - 1, 0});
    return links;
}

// Moves the current step along an unbranched history. The rows keep their order, numbers and zero
// indent wherever the movie stands; only the current, undone and unfinished marks change. At step
// 2, for example, row 3 alone is undone.
TEST(HistoryRows, RowZeroIsTheMovieAsOpenedAndEachStepIsTheRowOfItsNumber)
{
    // The second step has no time, to check that a missing one reaches its row as missing.
    const std::vector<HistoryStep> steps = {Step("first", 1000), Step("second", std::nullopt),
                                            Step("third", 3000)};
    const std::vector<StepLink> links = LineLinks(3);
    // The line holds the steps ahead of the movie too, which is why undone rows here are not
    // indented.
    const std::vector<std::size_t> line = {0, 1, 2};
    const struct {
        std::uint64_t current;
        std::optional<std::uint64_t> unfinished;
    } positions[] = {{0, std::nullopt}, {2, std::nullopt}, {3, std::nullopt}, {1, 2}};
    for (const auto& at : positions) {
        SCOPED_TRACE("at step " + std::to_string(at.current));
        const std::vector<HistoryRow> rows = HistoryRows(steps, links, line, at.current, at.unfinished);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].words, "Opened as it was");
        EXPECT_EQ(rows[0].frames, "");
        EXPECT_FALSE(rows[0].madeMs);
        EXPECT_FALSE(rows[0].undone) << "the movie as opened is never to be made again";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].number, i);
            EXPECT_EQ(rows[i].indent, 0u);
            EXPECT_EQ(rows[i].current, i == at.current);
            EXPECT_EQ(rows[i].undone, i > at.current);
            EXPECT_EQ(rows[i].unfinished, at.unfinished == i);
            if (i > 0) {
                EXPECT_EQ(rows[i].parent, i - 1);
                EXPECT_EQ(rows[i].words, steps[i - 1].description);
                EXPECT_EQ(rows[i].madeMs, steps[i - 1].madeMs);
                EXPECT_EQ(rows[i].frames, kNoFramesText);
            }
        }
    }
    // Without steps, row 0 is still listed and is the current one.
    const std::vector<HistoryRow> none = HistoryRows({}, {}, {}, 0, std::nullopt);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].current);
}

// The movie at step 3 of the line 1-2-3; 4 came after 1 and went on to 5
// (last taken) and 7; 6 came after the oldest state; 8 goes on from 3's
// branch-mate 2 but is older than the line.
TEST(HistoryRows, TheMoviesBranchComesFirstAndEachOtherFollowsIndentedFromTheOneItLeft)
{
    std::vector<HistoryStep> steps;
    for (int i = 1; i <= 8; ++i) steps.push_back(Step("step " + std::to_string(i), std::nullopt));
    // The third number decides the way on at a fork off the line: after 4, step 5 with 30 is
    // preferred to 7 with 0, so 5 keeps the indent of 4 and 7 lies one deeper.
    const std::vector<StepLink> links = {{1, 0, 40}, {2, 1, 50}, {3, 2, 60}, {4, 1, 20},
                                         {5, 4, 30}, {6, 0, 10}, {7, 4, 0},  {8, 2, 5}};
    const std::vector<std::size_t> line = {0, 1, 2};
    const std::vector<HistoryRow> rows = HistoryRows(steps, links, line, 3, std::nullopt);
    // From state 0 the stack holds 6 under 1. Taking 1 adds 4 under 2, and taking 2 adds 8 under
    // 3. After 3 the waiting branches come off in turn: 8, then 4 with 5 and 7, and last 6, the
    // earliest fork.
    const struct {
        std::uint64_t number;
        std::size_t indent;
        bool undone;
    } expected[] = {{0, 0, false}, {1, 0, false}, {2, 0, false}, {3, 0, false}, {8, 1, true},
                    {4, 1, true},  {5, 1, true},  {7, 2, true},  {6, 1, true}};
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(rows[i].number, expected[i].number);
        EXPECT_EQ(rows[i].indent, expected[i].indent);
        EXPECT_EQ(rows[i].undone, expected[i].undone);
        EXPECT_EQ(rows[i].current, expected[i].number == 3);
        if (i > 0) {
            EXPECT_EQ(rows[i].words, "step " + std::to_string(expected[i].number));
        }
    }
}

// Runs with the time zone `zone` (a POSIX TZ value, so no zone files are needed).
class InTimeZone {
public:
    explicit InTimeZone(const char* zone)
    {
        // Copied into a string before setenv runs, since the pointer from getenv may not survive
        // the change.
        if (const char* was = std::getenv("TZ")) m_was = was;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~InTimeZone()
    {
        // A TZ that was not set is removed again rather than left empty, as the two can mean
        // different zones.
        if (m_was)
            ::setenv("TZ", m_was->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // A copy would put the old zone back a second time, at the wrong moment.
    InTimeZone(const InTimeZone&) = delete;
    InTimeZone& operator=(const InTimeZone&) = delete;

private:
    std::optional<std::string> m_was;
};

TEST(StepTimeText, LocalTimeFollowsTheZoneAndUtcKeepsTheMilliseconds)
{
    // The second case passes midnight in local time: 22:39:59 plus 5:30 is 04:09:59 the next day.
    // For -1 the time is the second before the epoch plus 999 milliseconds, not zero seconds less
    // one.
    const struct {
        std::int64_t ms;
        const char* utc;
        const char* local;  // five and a half hours east
    } cases[] = {
        {1'798'134'125'250, "2026-12-24T17:42:05.250Z", "2026-12-24 23:12:05"},
        {1'798'151'999'999, "2026-12-24T22:39:59.999Z", "2026-12-25 04:09:59"},
        {0, "1970-01-01T00:00:00.000Z", "1970-01-01 05:30:00"},
        // Before the epoch the milliseconds still count forward from a whole second.
        {-1, "1969-12-31T23:59:59.999Z", "1970-01-01 05:29:59"},
    };
    // POSIX gives the offset to add to local time to reach UTC, so the minus sign means east.
    const InTimeZone east("IST-5:30");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.ms);
        EXPECT_EQ(UtcTimeText(row.ms), row.utc);
        EXPECT_EQ(LocalTimeText(row.ms), row.local);
    }
    // Destroyed before `east`, so the zones are put back in reverse order and the test ends with
    // the TZ it began with.
    const InTimeZone utc("UTC0");
    EXPECT_EQ(LocalTimeText(1'798'134'125'250), "2026-12-24 17:42:05");
}

}  // namespace
}  // namespace plix
