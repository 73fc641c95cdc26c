/*
 * Makes two movies to compare, either B as A with a list of edits or both of unrelated random
 * records. For an edited pair, B's records come from a second run of A's maker, with records
 * skipped or random ones put in at each edit, so neither movie is read to make the other. Fixed
 * seeds make the random records repeat from run to run.
 */
#include "bench/MoviePair.h"

#include "bench/RecordMaker.h"

#include <random>

namespace plix {
namespace {

FrameBytes RandomRecord(std::mt19937& random)
{
    const std::uint32_t bits = random();
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16)};
}

std::int32_t EditedLength(std::int32_t frames, const std::vector<PairEdit>& edits)
{
    std::int64_t length = frames;
    for (const PairEdit& edit : edits) length += edit.added - edit.removed;
    return static_cast<std::int32_t>(length);
}

// A's records with the edits made: A's own maker, passed over where frames are removed.
class EditedRecords {
public:
    // Edits must be sorted by `at`, counted in A's frames from 0, and none may start inside
    // another's removed range: one that is passed over never matches and holds back those after
    // it.
    explicit EditedRecords(const std::vector<PairEdit>& edits) : m_edits(edits) {}

    FrameBytes Next()
    {
        if (m_added > 0) {
            --m_added;
            return RandomRecord(m_random);
        }
        // With at 10, removed 3, added 2, B takes A's first 10 records, two random ones, then A's
        // 14th. An edit that only removes falls through to the next edit or record.
        while (m_edit < m_edits.size() && m_edits[m_edit].at == m_frame) {
            const PairEdit& edit = m_edits[m_edit++];
            for (std::int32_t f = 0; f < edit.removed; ++f) (void)m_base.Next();
            m_frame += edit.removed;
            if (edit.added > 0) {
                m_added = edit.added - 1;
                return RandomRecord(m_random);
            }
        }
        ++m_frame;
        return m_base.Next();
    }

private:
    std::vector<PairEdit> m_edits;
    RecordMaker m_base{BenchRecords::Runs};
    std::mt19937 m_random{99};
    std::size_t m_edit = 0;
    std::int64_t m_frame = 0;
    std::int32_t m_added = 0;
};

}  // namespace

MoviePair::MoviePair(std::int32_t frames, const std::vector<PairEdit>& edits)
    : m_framesOfA(frames),
      m_framesOfB(EditedLength(frames, edits)),
      m_a(std::make_unique<BenchMovie>(frames, BenchRecords::Runs)),
      m_b(std::make_unique<BenchMovie>(m_framesOfB,
                                       [records = EditedRecords(edits)]() mutable { return records.Next(); }))
{
}

MoviePair::MoviePair(std::int32_t frames)
    : m_framesOfA(frames),
      m_framesOfB(frames),
      m_a(std::make_unique<BenchMovie>(
          frames, [random = std::mt19937(1)]() mutable { return RandomRecord(random); })),
      m_b(std::make_unique<BenchMovie>(frames,
                                       [random = std::mt19937(2)]() mutable { return RandomRecord(random); }))
{
}

// The reader refers to the movie without owning it, so the pair must outlive the result.
ComparedMovie MoviePair::Compared(BenchMovie& movie, std::int32_t frames)
{
    return {[&movie](std::int32_t first, std::span<std::uint8_t> into) {
                return movie.movie.Read(static_cast<std::uint64_t>(MovieFile::FrameOffset(first)), into);
            },
            frames, true};
}

}  // namespace plix
