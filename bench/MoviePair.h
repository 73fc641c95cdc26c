#pragma once

#include "bench/BenchMovie.h"
#include "lookup/MovieCompare.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plix {

// Where B parts from A: from A's frame index `at` (0-based), `removed` of
// A's frames give way to `added` other ones (both: a change).
struct PairEdit {
    std::int64_t at = 0;
    std::int32_t removed = 0;
    std::int32_t added = 0;
};

// Two bench movies to align, each in a temp folder of its own.
class MoviePair {
public:
    // A holds `frames` records as a played movie has them; B the same with
    // `edits` (in A's order, apart from each other and from the end) made,
    // the frames they add random.
    MoviePair(std::int32_t frames, const std::vector<PairEdit>& edits);
    // Two movies of `frames` random records each, unrelated.
    explicit MoviePair(std::int32_t frames);

    // Each as a comparison reads it, through its channels.
    ComparedMovie A() const { return Compared(*m_a, m_framesOfA); }
    ComparedMovie B() const { return Compared(*m_b, m_framesOfB); }
    const BenchMovie& MovieA() const { return *m_a; }
    const BenchMovie& MovieB() const { return *m_b; }

private:
    static ComparedMovie Compared(BenchMovie& movie, std::int32_t frames);

    std::int32_t m_framesOfA;
    std::int32_t m_framesOfB;
    std::unique_ptr<BenchMovie> m_a;
    std::unique_ptr<BenchMovie> m_b;
};

}  // namespace plix
