#include "lookup/MovieAlign.h"

#include "common/ChangeProgress.h"
#include "record/MovieFile.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace plix {
namespace {

constexpr std::int64_t kBlockFrames = 1 << 16;
// Frames of an anchor: long enough that input repeated by chance seldom makes one.
constexpr std::int64_t kAnchorFrames = 32;
constexpr std::int64_t kFirstLookahead = 4096;

struct Failure {
    int error = 0;
};

// One movie's records from frame index `base` (0-based), read a block at a time.
class Side {
public:
    explicit Side(const ComparedMovie& movie) : m_movie(movie), m_count(std::max(0, movie.frameCount)) {}

    bool Start(int& error)
    {
        if (m_count == 0) return true;
        std::uint8_t last[3] = {};
        const Result<std::size_t> read = m_movie.reader(m_count, std::span<std::uint8_t>(last, 3));
        if (!read) {
            error = read.Error();
            return false;
        }
        m_lastLength = static_cast<std::uint32_t>(std::min<std::size_t>(3, read.Value()));
        return true;
    }

    std::int64_t Count() const { return m_count; }

    // Holds frames up to `end` (exclusive, held to the movie's end).
    bool Hold(std::int64_t end, int& error)
    {
        end = std::min(end, m_count);
        while (m_base + Held() < end) {
            const std::int64_t from = m_base + Held();
            const std::int64_t frames = std::min(kBlockFrames, m_count - from);
            const std::size_t at = m_size;
            Grow(at + static_cast<std::size_t>(frames) * 3);
            const Result<std::size_t> read = m_movie.reader(
                static_cast<std::int32_t>(from + 1),
                std::span<std::uint8_t>(m_bytes.get() + at, static_cast<std::size_t>(frames) * 3));
            if (!read) {
                error = read.Error();
                return false;
            }
            m_size = at + static_cast<std::size_t>(frames) * 3;
        }
        return true;
    }

    // Lets frames before `frame` go once they fill half of what is held; a
    // frame past what is held (a stretch looked at a block at a time) is
    // where the next read starts.
    void Release(std::int64_t frame)
    {
        if (frame >= HeldEnd()) {
            m_size = 0;
            m_base = frame;
            return;
        }
        const auto drop = static_cast<std::size_t>(frame - m_base) * 3;
        if (drop == 0 || drop < m_size / 2) return;
        std::memmove(m_bytes.get(), m_bytes.get() + drop, m_size - drop);
        m_size -= drop;
        m_base = frame;
    }

    std::int64_t HeldEnd() const { return m_base + Held(); }
    const std::uint8_t* Bytes(std::int64_t frame) const { return m_bytes.get() + (frame - m_base) * 3; }
    std::uint32_t Key(std::int64_t frame) const { return KeyOf(Bytes(frame), frame); }
    // The record of `frame` read at `r`: its bytes and its length.
    std::uint32_t KeyOf(const std::uint8_t* r, std::int64_t frame) const
    {
        const std::uint32_t length = frame == m_count - 1 ? m_lastLength : 3;
        return r[0] | (std::uint32_t{r[1]} << 8) | (std::uint32_t{r[2]} << 16) | (length << 24);
    }

    // The key of a whole record at `r`, where a byte after it may be read.
    static std::uint32_t WholeKey(const std::uint8_t* r)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::uint32_t word = 0;
            std::memcpy(&word, r, 4);
            return (word & 0xFFFFFFu) | (3u << 24);
        }
        return r[0] | (std::uint32_t{r[1]} << 8) | (std::uint32_t{r[2]} << 16) | (3u << 24);
    }

    // Frames [from, end) read a block at a time into `scratch` and not held,
    // so that a look at a long lookahead needs no more memory than a block:
    // `block(first, frames, records)` in order, until it returns false.
    template <class Block>
    bool Stream(std::int64_t from, std::int64_t end, std::vector<std::uint8_t>& scratch, int& error,
                const Block& block)
    {
        end = std::min(end, m_count);
        scratch.resize(static_cast<std::size_t>(kBlockFrames) * 3 + 1);
        for (std::int64_t first = from; first < end; first += kBlockFrames) {
            const std::int64_t frames = std::min(kBlockFrames, end - first);
            const Result<std::size_t> read =
                m_movie.reader(static_cast<std::int32_t>(first + 1),
                               std::span<std::uint8_t>(scratch.data(), static_cast<std::size_t>(frames) * 3));
            if (!read) {
                error = read.Error();
                return false;
            }
            if (!block(first, frames, scratch.data())) break;
        }
        return true;
    }
    bool ShortLast() const { return m_lastLength != 3; }

private:
    std::int64_t Held() const { return static_cast<std::int64_t>(m_size / 3); }

    // Room for `size` bytes, kept as they are; the new room is left
    // unwritten, since a read fills it at once (clearing it first would
    // cost as much again as the read).
    void Grow(std::size_t size)
    {
        if (size <= m_capacity) return;
        const std::size_t capacity = std::max(size, 2 * m_capacity);
        std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[capacity]);
        if (m_size > 0) std::memcpy(bytes.get(), m_bytes.get(), m_size);
        m_bytes = std::move(bytes);
        m_capacity = capacity;
    }

    const ComparedMovie& m_movie;
    std::int64_t m_count;
    std::uint32_t m_lastLength = 3;
    std::int64_t m_base = 0;
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Whether any of the eight records at `a` equals the one at its offset at
// `b`: the bytes that are equal flagged a word at a time, then looked for
// three in a row where a record starts.
bool AnyOfEightEqual(const std::uint8_t* a, const std::uint8_t* b)
{
    if constexpr (std::endian::native != std::endian::little) {
        for (int record = 0; record < 8; ++record)
            if (std::memcmp(a + 3 * record, b + 3 * record, 3) == 0) return true;
        return false;
    }
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    std::uint32_t equal = 0;  // bit n: byte n equal
    for (int word = 0; word < 3; ++word) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a + 8 * word, 8);
        std::memcpy(&y, b + 8 * word, 8);
        const std::uint64_t d = x ^ y;
        const std::uint64_t zero = ~(((d & kLow7) + kLow7) | d | kLow7);  // the top bit of each zero byte
        equal |= static_cast<std::uint32_t>(((zero >> 7) * 0x0102040810204080ull) >> 56) << (8 * word);
    }
    return (equal & (equal >> 1) & (equal >> 2) & 0x249249u) != 0;
}

// The rounds of a shortest edit script of stretches of n and m frames that
// `memoryBound` bytes of trace hold: rounds 0..d keep (d + 1)^2 entries of 4 bytes.
std::int64_t MostRounds(std::size_t memoryBound, std::int64_t n, std::int64_t m)
{
    std::int64_t most = 0;
    while (4 * (most + 2) * (most + 2) <= static_cast<std::int64_t>(memoryBound)) ++most;
    return std::min(most, n + m);
}

// Whether stretches of n and m frames (their keys `keyOfA(x)`, `keyOfB(y)`)
// are sure to need more than `most` rounds. Frames whose input one side
// lacks cannot all be matched: a bound on the common frames, from a
// histogram of hashed keys, refuses unrelated stretches at once instead of
// after most rounds.
template <class KeyOfA, class KeyOfB>
bool TooUnlike(std::int64_t n, std::int64_t m, std::int64_t most, const KeyOfA& keyOfA, const KeyOfB& keyOfB)
{
    if (std::abs(n - m) > most) return true;
    if (n + m <= 4 * most) return false;
    std::vector<std::int32_t> count(1 << 16, 0);
    const auto bucket = [](std::uint32_t key) { return (key * 2654435761u) >> 16; };
    for (std::int64_t x = 0; x < n; ++x) ++count[bucket(keyOfA(x))];
    std::int64_t common = 0;
    for (std::int64_t y = 0; y < m; ++y)
        if (count[bucket(keyOfB(y))] > 0) --count[bucket(keyOfB(y))], ++common;
    return n + m - 2 * common > most;
}

// The edits of a shortest edit script between a and b, grouped as hunks
// (0-based, relative to the stretch); false when it would take more than
// `most` rounds.
bool ShortestScript(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                    std::int64_t most, std::vector<AlignHunk>& hunks)
{
    const auto n = static_cast<std::int64_t>(a.size());
    const auto m = static_cast<std::int64_t>(b.size());
    std::vector<std::int32_t> v(static_cast<std::size_t>(2 * most + 3), 0);
    const std::int64_t mid = most + 1;
    std::vector<std::int32_t> trace;  // round d's v[-d..d], one after another
    std::int64_t rounds = -1;
    for (std::int64_t d = 0; d <= most && rounds < 0; ++d) {
        for (std::int64_t k = -d; k <= d; k += 2) {
            std::int64_t x = (k == -d || (k != d && v[mid + k - 1] < v[mid + k + 1])) ? v[mid + k + 1]
                                                                                      : v[mid + k - 1] + 1;
            std::int64_t y = x - k;
            while (x < n && y < m && a[x] == b[y]) ++x, ++y;
            v[mid + k] = static_cast<std::int32_t>(x);
            if (x >= n && y >= m) rounds = d;
        }
        trace.insert(trace.end(), v.begin() + mid - d, v.begin() + mid + d + 1);
    }
    if (rounds < 0) return false;
    // Walked back from the end: each round one edit, then the frames equal after it.
    struct Edit {
        std::int64_t x, y;
        bool inserted;
        bool equalAfter;
    };
    std::vector<Edit> edits;
    std::int64_t x = n;
    std::int64_t y = m;
    for (std::int64_t d = rounds; d > 0; --d) {
        const std::int32_t* prev = trace.data() + (d - 1) * (d - 1);  // round d-1 starts there
        const auto at = [&](std::int64_t k) { return std::int64_t{prev[k + d - 1]}; };
        const std::int64_t k = x - y;
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const std::int64_t prevK = down ? k + 1 : k - 1;
        const std::int64_t px = at(prevK);
        const std::int64_t py = px - prevK;
        const std::int64_t ex = down ? px : px + 1;
        const std::int64_t ey = down ? py + 1 : py;
        edits.push_back({px, py, down, x > ex});
        x = px;
        y = py;
        (void)ey;
    }
    std::reverse(edits.begin(), edits.end());
    for (std::size_t e = 0; e < edits.size(); ++e) {
        AlignHunk hunk;
        hunk.aFirst = static_cast<std::int32_t>(edits[e].x);
        hunk.bFirst = static_cast<std::int32_t>(edits[e].y);
        std::uint32_t deleted = 0;
        std::uint32_t inserted = 0;
        for (;; ++e) {
            (edits[e].inserted ? inserted : deleted) += 1;
            if (edits[e].equalAfter || e + 1 == edits.size()) break;
        }
        hunk.aCount = deleted;
        hunk.bCount = inserted;
        hunks.push_back(hunk);
    }
    return true;
}

class Aligner {
public:
    Aligner(const ComparedMovie& a, const ComparedMovie& b, std::size_t memoryBound,
            const MovieAlign::HunkFound& found, ChangeProgress* progress)
        : m_a(a), m_b(b), m_memoryBound(memoryBound), m_found(found), m_progress(progress)
    {
    }

    AlignOutcome Run(bool formatsDiffer)
    {
        m_outcome.formatsDiffer = formatsDiffer;
        if (!m_a.Start(m_outcome.error)) return Fail(true);
        if (!m_b.Start(m_outcome.error)) return Fail(false);
        if (m_progress) m_progress->Begin("Compare the movies", Total(), true);
        if (formatsDiffer) {
            // Across formats the same bytes are other players' buttons: every frame differs.
            if (m_a.Count() + m_b.Count() > 0) Emit(0, m_a.Count(), 0, m_b.Count(), false);
        } else {
            Walk();
        }
        if (m_outcome.kind == CompareOutcome::Kind::Done) HandOutHeld();
        if (m_progress) m_progress->End();
        return m_outcome;
    }

private:
    std::uint64_t Total() const { return static_cast<std::uint64_t>(m_a.Count() + m_b.Count()); }

    AlignOutcome& Fail(bool inA)
    {
        m_outcome.kind = CompareOutcome::Kind::Failed;
        m_outcome.failedInA = inA;
        return m_outcome;
    }

    bool Hold(std::int64_t aEnd, std::int64_t bEnd)
    {
        if (!m_a.Hold(aEnd, m_outcome.error)) return Fail(true), false;
        if (!m_b.Hold(bEnd, m_outcome.error)) return Fail(false), false;
        return true;
    }

    // A hunk is held back until the next one is known: one that follows it
    // with no equal frame between (a stretch set frame by frame, cut where a
    // lookahead ended, and what comes after it) is the same place, so it is
    // joined to it rather than handed out as a second hunk.
    bool Emit(std::int64_t i, std::int64_t aCount, std::int64_t j, std::int64_t bCount, bool notAligned)
    {
        if (m_held && m_held->ALast() + 1 == i + 1 && m_held->BLast() + 1 == j + 1) {
            m_held->aCount = static_cast<std::uint32_t>(m_held->aCount + aCount);
            m_held->bCount = static_cast<std::uint32_t>(m_held->bCount + bCount);
            m_held->notAligned |= notAligned ? 1 : 0;
            return true;
        }
        if (!HandOutHeld()) return false;
        AlignHunk hunk;
        hunk.aFirst = static_cast<std::int32_t>(i + 1);
        hunk.bFirst = static_cast<std::int32_t>(j + 1);
        hunk.aCount = static_cast<std::uint32_t>(aCount);
        hunk.bCount = static_cast<std::uint32_t>(bCount);
        hunk.notAligned = notAligned ? 1 : 0;
        m_held = hunk;
        return true;
    }

    bool HandOutHeld()
    {
        if (!m_held) return true;
        const AlignHunk hunk = *m_held;
        m_held.reset();
        if (hunk.notAligned) m_outcome.allAligned = false;
        ++m_outcome.hunks;
        const std::uint64_t changed = std::min(hunk.aCount, hunk.bCount);
        m_outcome.changed += changed;
        m_outcome.deleted += hunk.aCount - changed;
        m_outcome.inserted += hunk.bCount - changed;
        if (!m_found(hunk)) {
            m_outcome.kind = CompareOutcome::Kind::Stopped;
            return false;
        }
        return true;
    }

    bool Advance(std::int64_t i, std::int64_t j)
    {
        if (m_progress && !m_progress->Advance(static_cast<std::uint64_t>(i + j))) {
            m_outcome.kind = CompareOutcome::Kind::Stopped;
            return false;
        }
        return true;
    }

    bool Same(std::int64_t i, std::int64_t j) const { return m_a.Key(i) == m_b.Key(j); }

    // Passes over equal frames from (i, j), whole blocks by memcmp.
    bool SkipEqual(std::int64_t& i, std::int64_t& j)
    {
        while (i < m_a.Count() && j < m_b.Count()) {
            if (!Hold(i + kBlockFrames, j + kBlockFrames)) return false;
            // The last frames are left to Key, which knows a short record.
            std::int64_t span = std::min({kBlockFrames, m_a.HeldEnd() - i, m_b.HeldEnd() - j,
                                          m_a.Count() - 1 - i, m_b.Count() - 1 - j});
            if (span > 0 &&
                std::memcmp(m_a.Bytes(i), m_b.Bytes(j), static_cast<std::size_t>(span) * 3) == 0) {
                i += span;
                j += span;
            } else {
                // Up to the difference a run of frames at a time, then frame by frame within it.
                constexpr std::int64_t kRun = 64;
                for (; span >= kRun && std::memcmp(m_a.Bytes(i), m_b.Bytes(j), kRun * 3) == 0; span -= kRun)
                    i += kRun, j += kRun;
                const std::int64_t end = std::min(i + std::max<std::int64_t>(span, 1), m_a.Count());
                while (i < end && j < m_b.Count() && Same(i, j)) ++i, ++j;
                if (i < end && j < m_b.Count()) return true;
            }
            m_a.Release(i);
            m_b.Release(j);
            if (!Advance(i, j)) return false;
        }
        return true;
    }

    // Whether B's lookahead from j holds kAnchorFrames frames in a row whose
    // records (hashed to bits) A's lookahead from i holds too: every anchor
    // does, so where none do, no window need be hashed. Unlike stretches
    // seldom hold a few such frames in a row. Both lookaheads are read a
    // block at a time, not held; the bits are cleared again after. False
    // on a failed read.
    bool MayHoldAnchor(std::int64_t i, std::int64_t j, std::int64_t look, bool& may)
    {
        may = false;
        if (m_seen.empty()) {
            // Records hashed to 4 Mi bits (512 KiB, within an eighth of the
            // bound): they fit a cache, and at four bits a frame of the
            // longest lookahead, kAnchorFrames frames in a row that A seems
            // to hold by chance are too rare to cost. A bit some other record
            // set only makes a lookahead hashed that need not have been.
            std::size_t words = std::size_t{1} << 16;
            while (words > 1 && words * 8 > m_memoryBound / 8) words /= 2;
            m_seen.assign(words, 0);
        }
        const int shift = 32 - std::countr_zero(m_seen.size() * 64);
        const auto bit = [shift](std::uint32_t key) {
            return static_cast<std::size_t>((key * 2654435761u) >> shift);
        };
        const bool readA =
            m_a.Stream(i, i + look, m_scratch, m_outcome.error,
                       [&](std::int64_t first, std::int64_t frames, const std::uint8_t* records) {
                           // Whole records read four bytes at a time (the scratch has one
                           // to spare); the last one of the movie may be short.
                           const std::int64_t whole = std::min(frames, m_a.Count() - 1 - first);
                           for (std::int64_t f = 0; f < whole; ++f) {
                               const std::size_t at = bit(Side::WholeKey(records + 3 * f));
                               m_seen[at / 64] |= std::uint64_t{1} << (at % 64);
                           }
                           for (std::int64_t f = std::max<std::int64_t>(whole, 0); f < frames; ++f) {
                               const std::size_t at = bit(m_a.KeyOf(records + 3 * f, first + f));
                               m_seen[at / 64] |= std::uint64_t{1} << (at % 64);
                           }
                           return true;
                       });
        if (!readA) return Fail(true), false;
        // Every run of kAnchorFrames holds kAnchorFrames / 2 frames in a row
        // that start where B's lookahead does or a multiple of them on, so
        // those are looked at from their last: where A does not hold it, only
        // the frames before it can end a run. `run`: the frames A holds in a
        // row up to the last looked at.
        constexpr std::int64_t kStride = kAnchorFrames / 2;
        static_assert(kBlockFrames % kStride == 0, "blocks hold whole strides");
        std::int64_t run = 0;
        const bool readB =
            m_b.Stream(j, j + look, m_scratch, m_outcome.error,
                       [&](std::int64_t first, std::int64_t frames, const std::uint8_t* records) {
                           const auto inA = [&](std::int64_t f) {
                               const std::size_t at = bit(m_b.KeyOf(records + 3 * f, first + f));
                               return (m_seen[at / 64] >> (at % 64) & 1) != 0;
                           };
                           std::int64_t f = 0;
                           for (; f + kStride <= frames && !may; f += kStride) {
                               if (inA(f + kStride - 1)) {
                                   std::int64_t held = 1;
                                   while (held < kStride && inA(f + kStride - 1 - held)) ++held;
                                   run = held == kStride ? run + kStride : held;
                               } else {
                                   std::int64_t lead = 0;
                                   if (run > 0)
                                       while (lead < kStride - 1 && inA(f + lead)) ++lead;
                                   may = run + lead >= kAnchorFrames;
                                   run = 0;
                               }
                               may = may || run >= kAnchorFrames;
                           }
                           for (; f < frames && !may; ++f) {
                               run = inA(f) ? run + 1 : 0;
                               may = run >= kAnchorFrames;
                           }
                           return !may;
                       });
        std::fill(m_seen.begin(), m_seen.end(), 0);
        if (!readB) return Fail(false), false;
        return true;
    }

    // Where frames equal again after (i, j) differ: the first window of A
    // whose frames come once in B's lookahead. False with `found` unset when none.
    bool FindAnchor(std::int64_t i, std::int64_t j, std::int64_t look, std::int64_t& p, std::int64_t& q,
                    bool& found)
    {
        found = false;
        if (!Hold(i + look, j + look)) return false;
        const std::int64_t aEnd = std::min(i + look, m_a.Count());
        const std::int64_t bEnd = std::min(j + look, m_b.Count());
        if (aEnd - i < kAnchorFrames || bEnd - j < kAnchorFrames) return true;
        const auto windows = static_cast<std::size_t>(bEnd - j - kAnchorFrames + 1);
        std::size_t size = 1;
        while (size < 2 * windows) size *= 2;
        // Each slot: the window's hash in the high half, its frame + 1 in the low (0 for two of them).
        std::vector<std::uint64_t> table(size, 0);
        constexpr std::uint64_t kBase = 0x9E3779B97F4A7C15ull;
        std::uint64_t power = 1;
        for (std::int64_t w = 0; w < kAnchorFrames; ++w) power *= kBase;
        const auto roll = [&](Side& side, std::int64_t start, std::int64_t end, auto&& each) {
            std::uint64_t hash = 0;
            for (std::int64_t f = start; f < end; ++f) {
                hash = hash * kBase + side.Key(f) + 1;
                if (f - start >= kAnchorFrames) hash -= (side.Key(f - kAnchorFrames) + 1) * power;
                if (f - start + 1 >= kAnchorFrames && !each(f + 1 - kAnchorFrames, hash)) return;
            }
        };
        const auto tag = [](std::uint64_t hash) { return (hash >> 32) | 1; };
        // A bit of each B window's hash, four per slot: it fits a cache where
        // the table does not, and turns away most windows of unlike stretches
        // without a look into the table.
        const std::size_t bits = 4 * size;
        std::vector<std::uint64_t> inB(bits / 64 + 1, 0);
        const auto bit = [bits](std::uint64_t hash) {
            return static_cast<std::size_t>(hash >> 32) & (bits - 1);
        };
        roll(m_b, j, bEnd, [&](std::int64_t start, std::uint64_t hash) {
            inB[bit(hash) / 64] |= std::uint64_t{1} << (bit(hash) % 64);
            std::size_t slot = hash & (size - 1);
            while (table[slot] != 0 && (table[slot] >> 32) != tag(hash)) slot = (slot + 1) & (size - 1);
            if (table[slot] == 0)
                table[slot] = (tag(hash) << 32) | static_cast<std::uint64_t>(start - j + 1);
            else
                table[slot] = tag(hash) << 32;
            return true;
        });
        roll(m_a, i, aEnd, [&](std::int64_t start, std::uint64_t hash) {
            if ((inB[bit(hash) / 64] >> (bit(hash) % 64) & 1) == 0) return true;
            std::size_t slot = hash & (size - 1);
            while (table[slot] != 0 && (table[slot] >> 32) != tag(hash)) slot = (slot + 1) & (size - 1);
            const std::uint64_t at = table[slot] & 0xFFFFFFFFu;
            if (table[slot] == 0 || at == 0) return true;
            const std::int64_t other = j + static_cast<std::int64_t>(at) - 1;
            for (std::int64_t w = 0; w < kAnchorFrames; ++w)
                if (!Same(start + w, other + w)) return true;
            p = start;
            q = other;
            found = true;
            return false;
        });
        return true;
    }

    // Frames [i, p) of A set against [j, q) of B frame by frame, where they
    // differ too much to align: frame i + k against frame j + k. Each run of
    // offsets that differ is a changed hunk and the longer side's frames past
    // the other's end one more, all not aligned; a run at the stretch's edge
    // joins the hunk beside it (`Emit`), and so does one cut where a block
    // of the frames held ends.
    bool SetFrameByFrame(std::int64_t i, std::int64_t p, std::int64_t j, std::int64_t q)
    {
        const std::int64_t common = std::min(p - i, q - j);
        // Only the last offset can hold a side's last record, which Key
        // tells apart when short; the rest compare their bytes.
        const std::int64_t plain =
            common > 0 && (i + common == m_a.Count() || j + common == m_b.Count()) ? common - 1 : common;
        const auto same = [&](std::int64_t k) {
            if (k == plain) return Same(i + k, j + k);
            const std::uint8_t* x = m_a.Bytes(i + k);
            const std::uint8_t* y = m_b.Bytes(j + k);
            return x[0] == y[0] && x[1] == y[1] && x[2] == y[2];
        };
        for (std::int64_t from = 0; from < common; from += kBlockFrames) {
            const std::int64_t to = std::min(common, from + kBlockFrames);
            if (!Hold(i + to, j + to)) return false;
            // Eight frames at a time first where all are equal or all differ.
            const std::int64_t byEight = std::min(to, plain);
            const auto eight = [&](std::int64_t k) { return k + 8 <= byEight; };
            for (std::int64_t k = from; k < to;) {
                while (eight(k) && std::memcmp(m_a.Bytes(i + k), m_b.Bytes(j + k), 24) == 0) k += 8;
                while (k < to && same(k)) ++k;
                const std::int64_t first = k;
                while (eight(k) && !AnyOfEightEqual(m_a.Bytes(i + k), m_b.Bytes(j + k))) k += 8;
                while (k < to && !same(k)) ++k;
                if (k > first && !Emit(i + first, k - first, j + first, k - first, true)) return false;
            }
            m_a.Release(i + to);
            m_b.Release(j + to);
        }
        if (p - i == q - j) return true;
        return Emit(i + common, p - i - common, j + common, q - j - common, true);
    }

    // Aligns frames [i, p) of A with [j, q) of B and hands out the hunks;
    // `leastEdits` is what the stretch is already known to need at least.
    bool AlignStretch(std::int64_t i, std::int64_t p, std::int64_t j, std::int64_t q, std::int64_t leastEdits)
    {
        // Frames of one side only have one alignment, however many they are.
        if (p == i || q == j) return Emit(i, p - i, j, q - j, false);
        // The stretch's keys and records held, and the trace in what is left.
        const std::size_t held = 7 * static_cast<std::size_t>(p - i + q - j);
        const std::size_t room = m_memoryBound > 2 * held ? m_memoryBound / 2 - held / 2 : 0;
        const std::int64_t most = MostRounds(room, p - i, q - j);
        // Refused before the stretch is held where that is known, and else
        // before the keys are copied: unrelated stretches are the longest.
        if (leastEdits > most) return SetFrameByFrame(i, p, j, q);
        if (!Hold(p, q)) return false;
        const auto keyOfA = [&](std::int64_t x) { return m_a.Key(i + x); };
        const auto keyOfB = [&](std::int64_t y) { return m_b.Key(j + y); };
        if (TooUnlike(p - i, q - j, most, keyOfA, keyOfB)) return SetFrameByFrame(i, p, j, q);
        std::vector<std::uint32_t> a(static_cast<std::size_t>(p - i));
        std::vector<std::uint32_t> b(static_cast<std::size_t>(q - j));
        for (std::int64_t f = i; f < p; ++f) a[f - i] = m_a.Key(f);
        for (std::int64_t f = j; f < q; ++f) b[f - j] = m_b.Key(f);
        std::vector<AlignHunk> hunks;
        if (!ShortestScript(a, b, most, hunks)) return SetFrameByFrame(i, p, j, q);
        for (const AlignHunk& hunk : hunks)
            if (!Emit(i + hunk.aFirst, hunk.aCount, j + hunk.bFirst, hunk.bCount, false)) return false;
        return true;
    }

    void Walk()
    {
        const bool whole =
            m_a.Count() <= MovieAlign::kWholeMovieFrames && m_b.Count() <= MovieAlign::kWholeMovieFrames;
        // Two lookaheads, the anchors' table and the stretch's keys stay within the bound.
        const std::int64_t mostLook =
            std::max<std::int64_t>(kFirstLookahead, static_cast<std::int64_t>(m_memoryBound / 64));
        std::int64_t i = 0;
        std::int64_t j = 0;
        for (;;) {
            if (!SkipEqual(i, j)) return;
            if (i == m_a.Count() && j == m_b.Count()) return;
            if (i == m_a.Count() || j == m_b.Count()) {
                Emit(i, m_a.Count() - i, j, m_b.Count() - j, false);
                return;
            }
            std::int64_t p = m_a.Count();
            std::int64_t q = m_b.Count();
            bool aligned = true;
            std::int64_t leastEdits = 0;
            if (!whole) {
                const auto bothEndsWithin = [&](std::int64_t look) {
                    return i + look >= m_a.Count() && j + look >= m_b.Count();
                };
                std::int64_t look = kFirstLookahead;
                bool hashed = true;
                for (;;) {
                    bool found = false;
                    if (hashed && !FindAnchor(i, j, look, p, q, found)) return;
                    if (found) break;
                    const bool bothEnds = bothEndsWithin(look);
                    if (bothEnds) {
                        p = m_a.Count();
                        q = m_b.Count();
                        break;
                    }
                    if (look >= mostLook) {
                        p = std::min(i + look, m_a.Count());
                        q = std::min(j + look, m_b.Count());
                        aligned = false;
                        break;
                    }
                    if (look == kFirstLookahead) {
                        // A small place is mostly found in the first lookahead. Past
                        // it, the last one the doubling would reach is looked at
                        // first: where it cannot hold an anchor, none before it can,
                        // and none is hashed.
                        std::int64_t last = 2 * look;
                        while (!bothEndsWithin(last) && last < mostLook) last *= 2;
                        bool may = true;
                        if (!MayHoldAnchor(i, j, last, may)) return;
                        if (!may) {
                            // Every kAnchorFrames frames in a row of B hold one A has
                            // nowhere, which only an insertion can place.
                            leastEdits = (std::min(j + last, m_b.Count()) - j) / kAnchorFrames;
                            look = last;
                            hashed = false;
                            continue;
                        }
                    }
                    look *= 2;
                }
            }
            if (!aligned) {
                if (!SetFrameByFrame(i, p, j, q)) return;
            } else if (!AlignStretch(i, p, j, q, leastEdits)) {
                return;
            }
            i = p;
            j = q;
            m_a.Release(i);
            m_b.Release(j);
            if (!Advance(i, j)) return;
        }
    }

    Side m_a;
    Side m_b;
    std::size_t m_memoryBound;
    const MovieAlign::HunkFound& m_found;
    ChangeProgress* m_progress;
    AlignOutcome m_outcome;
    std::optional<AlignHunk> m_held;
    std::vector<std::uint64_t> m_seen;    // MayHoldAnchor's bits, all clear between its calls
    std::vector<std::uint8_t> m_scratch;  // a block of records MayHoldAnchor reads and holds not
};

}  // namespace

MovieAlign::MovieAlign(ComparedMovie a, ComparedMovie b, std::size_t memoryBound)
    : m_a(std::move(a)), m_b(std::move(b)), m_memoryBound(memoryBound)
{
}

AlignOutcome MovieAlign::Run(const HunkFound& found, ChangeProgress* progress)
{
    Aligner aligner(m_a, m_b, m_memoryBound, found, progress);
    return aligner.Run(m_a.threePlayer != m_b.threePlayer);
}

}  // namespace plix
