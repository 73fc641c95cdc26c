#pragma once

#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace plix::testing {

// The commands that shift the ticked bytes alone, as every front end gives them.
enum class ByteShiftKind { Insert, Clone, Delete };

// One of them as data: `count` blank places opened before `frame`, a copy
// of frames frame..frame + count - 1 right after them, or those frames
// taken out, in the bytes `bytes` only.
struct ByteShiftMove {
    ByteShiftKind kind = ByteShiftKind::Insert;
    std::int64_t frame = 1;
    std::int64_t count = 1;
    ByteChoice bytes{};
};

// The reference: the records as three columns of bytes, each ticked column
// shifted plainly, without any of the program's code. The file must hold
// whole records.
Bytes ReferenceByteShifted(const Bytes& file, const ByteShiftMove& move);

// A movie of `frames` whole records in which no two record bytes are the
// same and none is blank, so a byte moved by any distance, or blanked,
// shows; in the 3-player format or the 2-player one.
Bytes MovieOfDistinctBytes(std::int64_t frames, bool threePlayer);

// One shared case: what every front end's command must do.
struct ByteShiftCase {
    const char* name;
    std::int64_t frames;  // of the movie it starts from (MovieOfDistinctBytes)
    bool threePlayer;
    ByteShiftMove move;
    std::string words;  // the step's description, as Undo and the history say it

    Bytes Before() const { return MovieOfDistinctBytes(frames, threePlayer); }
    Bytes After() const { return ReferenceByteShifted(Before(), move); }
};

// Every shared case, in both formats, with markers on frames 1, 5 and 20
// that none of them moves.
const std::vector<ByteShiftCase>& ReferenceByteShiftCases();
inline constexpr char kByteShiftMarkersText[] = "1\tstart\n5\tfive\n20\tlast\n";

// A case's name as a test name: letters and digits only.
std::string TestNameOf(const ByteShiftCase& shiftCase);

inline void PrintTo(const ByteShiftCase& shiftCase, std::ostream* out)
{
    *out << shiftCase.name;
}

}  // namespace plix::testing
