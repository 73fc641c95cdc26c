/*
 * Works out what a shift of selected record bytes must do to a movie, and lists cases that tests
 * can share. The records are split into three columns; the chosen ones are shifted, then all three
 * are brought to one length and woven back behind the unchanged header. Insert and Clone lengthen
 * the movie, while Delete keeps its length and fills the end with blanks. A case computes its
 * before and after bytes with these functions, so changing them changes what is expected.
 */
#include "tests/support/ReferenceByteShifts.h"

#include "tests/support/ReferenceShifts.h"

#include <stdexcept>

namespace plix::testing {
namespace {

constexpr std::size_t kHeaderSize = 64;
constexpr std::uint8_t kBlank = 0xFF;

using Column = std::vector<std::uint8_t>;
using Index = Column::difference_type;

// Frames count from 1 and columns from 0. The frame after the last maps to the column's end, which
// lets Insert append: frame 21 of 20 gives index 20.
Index At(std::int64_t frame)
{
    return static_cast<Index>(frame - 1);
}

}  // namespace

Bytes ReferenceByteShifted(const Bytes& file, const ByteShiftMove& move)
{
    // The size test comes first, because the unsigned subtraction would wrap for a file shorter
    // than the header.
    if (file.size() < kHeaderSize || (file.size() - kHeaderSize) % 3 != 0)
        throw std::invalid_argument("the reference shifts whole records only");
    const std::size_t frames = (file.size() - kHeaderSize) / 3;
    // 20 frames with Insert or Clone of 3 become 23; with Delete of 3 they stay 20.
    const std::size_t grown = frames + (move.kind == ByteShiftKind::Delete ? 0 : move.count);
    std::vector<Column> columns(3);
    for (std::size_t b = 0; b < 3; ++b) {
        Column& column = columns[b];
        for (std::size_t frame = 0; frame < frames; ++frame)
            column.push_back(file[kHeaderSize + 3 * frame + b]);
        if (move.bytes[b]) {
            switch (move.kind) {
                case ByteShiftKind::Insert:
                    column.insert(column.begin() + At(move.frame), static_cast<std::size_t>(move.count),
                                  kBlank);
                    break;
                case ByteShiftKind::Clone: {
                    // The copy is needed because a vector cannot insert a range of its own
                    // elements. Clone of 2 at frame 3 takes indexes 2 and 3 and puts them at index
                    // 4, giving frames 3, 4, 3, 4, 5.
                    const Column copy(column.begin() + At(move.frame),
                                      column.begin() + At(move.frame + move.count));
                    column.insert(column.begin() + At(move.frame + move.count), copy.begin(), copy.end());
                    break;
                }
                case ByteShiftKind::Delete:
                    // Delete of 3 at frame 5 erases indexes 4 to 6, so old frame 8 becomes frame 5
                    // and the resize below blanks frames 18 to 20.
                    column.erase(column.begin() + At(move.frame),
                                 column.begin() + At(move.frame + move.count));
                    break;
            }
        }
        // Frames added at the end are blank in the bytes not moved, the
        // frames left at the end blank in the moved ones.
        column.resize(grown, kBlank);
    }
    Bytes after(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kHeaderSize));
    // One byte from each column in turn rebuilds a record, which works because the resize gave the
    // columns equal length.
    for (std::size_t frame = 0; frame < grown; ++frame)
        for (const Column& column : columns) after.push_back(column[frame]);
    return after;
}

Bytes MovieOfDistinctBytes(std::int64_t frames, bool threePlayer)
{
    // Starts as a bare header whose flag selects the format; the records follow. Values stay
    // distinct up to 83 frames (249 bytes); the shared cases use 20.
    Bytes bytes = MovieOfLength(kHeaderSize, threePlayer ? 0x27 : 0x07);
    // 1 to 251 in turn: a prime period, so only a shift of a multiple of 251
    // frames would hide, and never a blank byte.
    for (std::int64_t at = 0; at < 3 * frames; ++at) bytes.push_back(static_cast<std::uint8_t>(at % 251 + 1));
    return bytes;
}

std::string TestNameOf(const ByteShiftCase& shiftCase)
{
    return TestNameOfWords(shiftCase.name);
}

namespace {

ByteShiftMove Insert(std::int64_t at, std::int64_t count, ByteChoice bytes)
{
    return {ByteShiftKind::Insert, at, count, bytes};
}
ByteShiftMove Clone(std::int64_t first, std::int64_t count, ByteChoice bytes)
{
    return {ByteShiftKind::Clone, first, count, bytes};
}
ByteShiftMove Delete(std::int64_t first, std::int64_t count, ByteChoice bytes)
{
    return {ByteShiftKind::Delete, first, count, bytes};
}

// Byte 3 is player 3's input in the 3-player format, but X, Y, Z and M of players 1 and 2 in the
// other, so the same choice is worded differently by format.
constexpr ByteChoice kPlayer1{true, false, false};
constexpr ByteChoice kPlayer2{false, true, false};
constexpr ByteChoice kByte3{false, false, true};
constexpr ByteChoice kBytes1And3{true, false, true};
constexpr ByteChoice kBytes2And3{false, true, true};
constexpr ByteChoice kBytes1And2{true, true, false};

}  // namespace

const std::vector<ByteShiftCase>& ReferenceByteShiftCases()
{
    static const std::vector<ByteShiftCase> cases{
        {"player 2 moved down in the middle", 20, true, Insert(5, 3, kPlayer2),
         "Insert 3 blank frames for player 2 at frame 5"},
        {"players 1 and 3 moved down from the first frame", 20, true, Insert(1, 2, kBytes1And3),
         "Insert 2 blank frames for players 1 and 3 at frame 1"},
        {"one place before the last frame", 20, true, Insert(20, 1, kPlayer1),
         "Insert 1 blank frame for player 1 at frame 20"},
        {"places appended after the last frame", 20, true, Insert(21, 2, kByte3),
         "Insert 2 blank frames for player 3 at frame 21"},
        {"player 2 cloned in the middle", 20, true, Clone(3, 2, kPlayer2),
         "Clone frames 3 to 4 for player 2"},
        {"the first frame cloned for players 2 and 3", 20, true, Clone(1, 1, kBytes2And3),
         "Clone frame 1 for players 2 and 3"},
        {"the last frames cloned for player 1", 20, true, Clone(19, 2, kPlayer1),
         "Clone frames 19 to 20 for player 1"},
        {"player 2 moved up in the middle", 20, true, Delete(5, 3, kPlayer2),
         "Delete frames 5 to 7 for player 2"},
        {"players 1 and 3 deleted up to the end", 20, true, Delete(18, 3, kBytes1And3),
         "Delete frames 18 to 20 for players 1 and 3"},
        {"every frame of player 3 deleted", 20, true, Delete(1, 20, kByte3),
         "Delete frames 1 to 20 for player 3"},

        {"both players' X Y Z M moved down", 20, false, Insert(4, 2, kByte3),
         "Insert 2 blank frames for X, Y, Z and M of players 1 and 2 at frame 4"},
        {"players 1 and 2 without X Y Z M moved down", 20, false, Insert(3, 1, kBytes1And2),
         "Insert 1 blank frame for players 1 and 2 without X, Y, Z and M at frame 3"},
        {"player 1 and player 2's X Y Z M moved up", 20, false, Delete(2, 3, kBytes1And3),
         "Delete frames 2 to 4 for player 1 and X, Y, Z and M of player 2"},
        {"player 2 without X Y Z M cloned", 20, false, Clone(6, 3, kPlayer2),
         "Clone frames 6 to 8 for player 2 without X, Y, Z and M"},
        {"places appended for player 2 and player 1's X Y Z M", 20, false, Insert(21, 3, kBytes2And3),
         "Insert 3 blank frames for player 2 and X, Y, Z and M of player 1 at frame 21"},
    };
    return cases;
}

}  // namespace plix::testing
