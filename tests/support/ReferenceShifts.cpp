/*
 * Models a movie as header, whole records, leftover bytes and markers, and applies one frame shift
 * to it as the result tests expect. ReferenceShift edits the records first, and the edit reports
 * where frames went or came; the markers are then renumbered from that report alone, so a wrong
 * report misplaces markers even when the bytes are right. Two leftover bytes count as a last
 * frame, a single one does not. Ranges are not checked: a shift must fit the movie, except that an
 * insertion past the end is pulled back and truncating to a greater length changes nothing.
 */
#include "tests/support/ReferenceShifts.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace plix::testing {

namespace {

constexpr std::size_t kHeaderSize = 64;
constexpr std::uint8_t kBlank = 0xFF;
constexpr RecordBytes kBlankRecord{kBlank, kBlank, kBlank};

using Index = std::vector<RecordBytes>::difference_type;

Index At(std::int64_t frame)
{
    return static_cast<Index>(frame - 1);
}

// Frames from `moved.first` on: the removed ones lose their markers, the
// later ones move by the difference.
MarkerMap MovedMarkers(const MarkerMap& markers, const FramesMoved& moved)
{
    // With 2 frames inserted at 10, markers 1 and 5 stay while 10, 11 and 20 become 12, 13 and 22.
    // With frames 5 to 14 deleted, markers 5, 10 and 11 go and 20 becomes 10. Inserted frames get
    // no markers, even as copies of marked ones.
    MarkerMap after;
    for (const auto& [frame, note] : markers) {
        if (frame < moved.first)
            after.emplace(frame, note);
        else if (frame >= moved.first + moved.removed)
            after.emplace(frame - moved.removed + moved.inserted, note);
    }
    return after;
}

bool HasShortLast(const RecordModel& movie)
{
    return movie.tail.size() == 2;
}

FramesMoved Insert(RecordModel& movie, std::int64_t at, const std::vector<RecordBytes>& inserted)
{
    // Frames appended go before a short last record (or a trailing byte), which stays last.
    const std::int64_t place =
        std::min<std::int64_t>(at, static_cast<std::int64_t>(movie.records.size()) + 1);
    movie.records.insert(movie.records.begin() + At(place), inserted.begin(), inserted.end());
    // With 20 whole records and a short one, inserting at 22 lands at 21. The clamped place is
    // reported, so a marker on the short record moves with it: 21 becomes 23 for 2 frames.
    return {place, 0, static_cast<std::int64_t>(inserted.size())};
}

FramesMoved Clone(RecordModel& movie, std::int64_t first, std::int64_t count, std::int64_t times)
{
    const auto whole = static_cast<std::int64_t>(movie.records.size());
    const std::int64_t last = first + count - 1;
    // `last` may name the short record, which is not in `records`, so the range stops at the last
    // whole one. Cloning the short record alone starts with an empty block.
    std::vector<RecordBytes> block(movie.records.begin() + At(first),
                                   movie.records.begin() + At(std::min(last, whole) + 1));
    const bool takesShortLast = HasShortLast(movie) && last == whole + 1;
    if (!takesShortLast) {
        // Every copy goes in right after the original; being equal, their order does not matter.
        // Cloning 3 to 4 once reports 5 as the first new frame, so markers on 3 and 4 stay with
        // the originals and later ones move by 2.
        for (std::int64_t copy = 0; copy < times; ++copy)
            movie.records.insert(movie.records.begin() + At(last + 1), block.begin(), block.end());
        return {last + 1, 0, count * times};
    }
    // The copies hold the short record completed with blank bytes; they go
    // before the block, so the short record itself stays last and the new
    // frames start where it was.
    block.push_back({movie.tail[0], movie.tail[1], kBlank});
    // Cloning 20 to 21 of 21 puts record 20 and the completed record before the old record 20. The
    // file then reads 20, 21, 20, 21, with the two-byte original at the end as frame 23.
    for (std::int64_t copy = 0; copy < times; ++copy)
        movie.records.insert(movie.records.begin() + At(first), block.begin(), block.end());
    // Counting from the short record's old place leaves a marker on 20 where it is and moves the
    // one on 21 to 23, following the short record.
    return {whole + 1, 0, count * times};
}

FramesMoved Delete(RecordModel& movie, std::int64_t first, std::int64_t count)
{
    const auto whole = static_cast<std::int64_t>(movie.records.size());
    const std::int64_t last = first + count - 1;
    // When only the short record is deleted, this range is empty and clearing the tail does the
    // work. Deleting 19 to 21 erases indexes 18 and 19 here, then clears the tail.
    movie.records.erase(movie.records.begin() + At(first),
                        movie.records.begin() + At(std::min(last, whole) + 1));
    // A trailing byte is no frame: no deletion takes it.
    if (HasShortLast(movie) && last == whole + 1) movie.tail.clear();
    return {first, count, 0};
}

}  // namespace

Shift Shift::InsertBlank(std::int64_t at, std::int64_t count)
{
    Shift shift;
    shift.kind = ShiftKind::InsertBlank;
    shift.frame = at;
    shift.count = count;
    return shift;
}

Shift Shift::Clone(std::int64_t first, std::int64_t count, std::int64_t times)
{
    Shift shift;
    shift.kind = ShiftKind::Clone;
    shift.frame = first;
    shift.count = count;
    shift.times = times;
    return shift;
}

Shift Shift::Delete(std::int64_t first, std::int64_t count)
{
    Shift shift;
    shift.kind = ShiftKind::Delete;
    shift.frame = first;
    shift.count = count;
    return shift;
}

// For a truncation `frame` holds the length to keep, not a position, and ReferenceShift does not
// read `count`.
Shift Shift::TruncateTo(std::int64_t frames)
{
    Shift shift;
    shift.kind = ShiftKind::Truncate;
    shift.frame = frames;
    return shift;
}

Shift Shift::PasteInsert(std::int64_t at, std::vector<std::string> lines, std::vector<RecordBytes> records)
{
    Shift shift;
    shift.kind = ShiftKind::PasteInsert;
    shift.frame = at;
    // Taken before the move below empties `records`. The lines are the same frames as text and
    // must agree with the records, since nothing here compares them.
    shift.count = static_cast<std::int64_t>(records.size());
    shift.clipLines = std::move(lines);
    shift.clipRecords = std::move(records);
    return shift;
}

std::string Shift::ClipText() const
{
    std::string text;
    for (const std::string& line : clipLines) text += line + "\n";
    return text;
}

// A file of 126 bytes splits into a 64-byte header, 20 records and a tail of 2. One shorter than
// 64 bytes becomes all header, and `at` then equals its size, so no record is read. File() joins
// the parts in the same order, so an unshifted movie comes back byte for byte.
RecordModel RecordModel::Of(const Bytes& file, MarkerMap markers)
{
    RecordModel movie;
    const std::size_t header = std::min(file.size(), kHeaderSize);
    movie.header.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(header));
    std::size_t at = header;
    for (; at + 3 <= file.size(); at += 3) movie.records.push_back({file[at], file[at + 1], file[at + 2]});
    movie.tail.assign(file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    movie.markers = std::move(markers);
    return movie;
}

Bytes RecordModel::File() const
{
    Bytes file = header;
    for (const RecordBytes& record : records) file.insert(file.end(), record.begin(), record.end());
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
}

std::int64_t RecordModel::FrameCount() const
{
    return static_cast<std::int64_t>(records.size()) + (HasShortLast(*this) ? 1 : 0);
}

std::string RecordModel::MarkersText() const
{
    std::string text;
    for (const auto& [frame, note] : markers) text += std::to_string(frame) + "\t" + note + "\n";
    return text;
}

// Takes the movie by value, so the caller's model stays as it was and can be compared with the
// result.
ShiftResult ReferenceShift(RecordModel movie, const Shift& shift)
{
    FramesMoved moved;
    switch (shift.kind) {
        case ShiftKind::InsertBlank:
            moved = Insert(movie, shift.frame,
                           std::vector<RecordBytes>(static_cast<std::size_t>(shift.count), kBlankRecord));
            break;
        case ShiftKind::PasteInsert:
            moved = Insert(movie, shift.frame, shift.clipRecords);
            break;
        case ShiftKind::Clone:
            moved = Clone(movie, shift.frame, shift.count, shift.times);
            break;
        case ShiftKind::Delete:
            moved = Delete(movie, shift.frame, shift.count);
            break;
        case ShiftKind::Truncate: {
            const std::int64_t frames = movie.FrameCount();
            // Truncating is deleting the rest: 20 frames cut to 10 lose frames 11 to 20. At or
            // above the present length the report is an empty change after the last frame, so even
            // the largest length allocates nothing.
            moved = shift.frame < frames ? Delete(movie, shift.frame + 1, frames - shift.frame)
                                         : FramesMoved{frames + 1, 0, 0};
            break;
        }
    }
    movie.markers = MovedMarkers(movie.markers, moved);
    return {std::move(movie), moved};
}

Bytes ReferenceShifted(const Bytes& file, const Shift& shift)
{
    return ReferenceShift(RecordModel::Of(file), shift).movie.File();
}

RecordModel ShiftCase::Before() const
{
    // A partial record is cut from a full one, so its bytes carry that frame's number like the
    // rest. With 20 whole frames and 2 tail bytes, 21 are made (127 bytes) and the file is cut to
    // 126.
    const std::int64_t numbered = start.wholeFrames + (start.tailBytes > 0 ? 1 : 0);
    Bytes file = MovieOfNumberedFrames(numbered);
    file.resize(kHeaderSize + static_cast<std::size_t>(3 * start.wholeFrames + start.tailBytes));
    RecordModel movie = RecordModel::Of(file);
    // Markers past the end are left out: of the starts below, only the one with a short last
    // record has a frame 21 to mark. A single trailing byte does not make one.
    for (const auto& [frame, note] :
         MarkerMap{{1, "start"}, {5, "a"}, {10, "b"}, {11, "c"}, {20, "d"}, {21, "e"}})
        if (frame <= movie.FrameCount()) movie.markers.emplace(frame, note);
    return movie;
}

std::string TestNameOf(const ShiftCase& shiftCase)
{
    return TestNameOfWords(shiftCase.name);
}

// Drops everything but letters and digits and capitalises what follows a gap: "cloned 3 times"
// gives Cloned3Times. Names that differ only in spacing or punctuation can come out the same, so
// case names must differ by more than that.
std::string TestNameOfWords(const std::string& words)
{
    std::string name;
    bool upper = true;
    for (const char c : words) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

namespace {

constexpr ShiftStart kWhole{20, 0};
constexpr ShiftStart kShortLast{20, 2};  // frame 21 holds two bytes of three: it counts
constexpr ShiftStart kTrailingByte{20, 1};
constexpr ShiftStart kHeaderOnly{0, 0};

// Player 1's Up and Down and player 3's Start, then player 2's A: records
// are active low, one byte a player, Up in bit 0 up to Start in bit 7.
Shift PasteTwoAt(std::int64_t at)
{
    // The lines and the records must say the same: U and D clear bits 0 and 1 (0xFC), S clears bit
    // 7 (0x7F) and A clears bit 4 (0xEF).
    return Shift::PasteInsert(at, {"1|UD......|........|.......S", "2|........|....A...|........"},
                              {RecordBytes{0xFC, 0xFF, 0x7F}, RecordBytes{0xFF, 0xEF, 0xFF}});
}
Shift InsertBlank(std::int64_t at, std::int64_t count)
{
    return Shift::InsertBlank(at, count);
}
Shift Clone(std::int64_t first, std::int64_t count, std::int64_t times)
{
    return Shift::Clone(first, count, times);
}
Shift Delete(std::int64_t first, std::int64_t count)
{
    return Shift::Delete(first, count);
}
Shift TruncateTo(std::int64_t frames)
{
    return Shift::TruncateTo(frames);
}

}  // namespace

// A case gives its name, the start, the shift and the expected wording. The wording uses the place
// where frames really land, so appending at 22 behind a short record reads as frame 21, and it
// says "times" only for more than one copy.
const std::vector<ShiftCase>& ReferenceShiftCases()
{
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    static const std::vector<ShiftCase> cases{
        {"blank frames at the first frame", kWhole, InsertBlank(1, 3), "Insert 3 blank frames at frame 1"},
        {"blank frames before a marked frame", kWhole, InsertBlank(10, 2),
         "Insert 2 blank frames at frame 10"},
        {"blank frames in the middle", kWhole, InsertBlank(3, 5), "Insert 5 blank frames at frame 3"},
        {"a blank frame before the last frame", kWhole, InsertBlank(20, 1),
         "Insert 1 blank frame at frame 20"},
        {"blank frames appended after the last frame", kWhole, InsertBlank(21, 4),
         "Insert 4 blank frames at frame 21"},
        {"blank frames in a movie without frames", kHeaderOnly, InsertBlank(1, 2),
         "Insert 2 blank frames at frame 1"},

        {"the first frame cloned once", kWhole, Clone(1, 1, 1), "Clone frame 1"},
        {"frames cloned once", kWhole, Clone(3, 2, 1), "Clone frames 3 to 4"},
        {"the first frames cloned 3 times", kWhole, Clone(1, 3, 3), "Clone frames 1 to 3 3 times"},
        {"marked frames cloned twice", kWhole, Clone(5, 2, 2), "Clone frames 5 to 6 2 times"},
        {"the last frame cloned once", kWhole, Clone(20, 1, 1), "Clone frame 20"},
        {"the last frame cloned twice", kWhole, Clone(20, 1, 2), "Clone frame 20 2 times"},
        {"the last frames cloned once", kWhole, Clone(18, 3, 1), "Clone frames 18 to 20"},
        {"the last frames cloned 3 times", kWhole, Clone(18, 3, 3), "Clone frames 18 to 20 3 times"},

        {"every frame deleted", kWhole, Delete(1, 20), "Delete frames 1 to 20"},
        {"the first frame deleted", kWhole, Delete(1, 1), "Delete frame 1"},
        {"the last frame deleted", kWhole, Delete(20, 1), "Delete frame 20"},
        {"frames up to the end deleted", kWhole, Delete(18, 3), "Delete frames 18 to 20"},
        {"frames in the middle deleted with their markers", kWhole, Delete(5, 10), "Delete frames 5 to 14"},
        {"marked frames deleted", kWhole, Delete(10, 2), "Delete frames 10 to 11"},
        {"unmarked frames deleted before a marker", kWhole, Delete(12, 3), "Delete frames 12 to 14"},

        {"truncated to 0 frames", kWhole, TruncateTo(0), "Truncate movie to 0 frames"},
        {"truncated to a marked frame", kWhole, TruncateTo(10), "Truncate movie to 10 frames"},
        {"truncated before marked frames", kWhole, TruncateTo(8), "Truncate movie to 8 frames"},
        {"truncated to its length", kWhole, TruncateTo(20), "Truncate movie to 20 frames"},
        {"truncated to more than its length", kWhole, TruncateTo(30), "Truncate movie to 30 frames"},
        {"truncated to the frame limit", kWhole, TruncateTo(kLimit), "Truncate movie to 2147483647 frames"},

        {"two frames pasted before a marked frame", kWhole, PasteTwoAt(11), "Paste 2 frames before frame 11"},
        {"two frames pasted before the first frame", kWhole, PasteTwoAt(1), "Paste 2 frames before frame 1"},

        {"appended frames go before a short last record", kShortLast, InsertBlank(22, 2),
         "Insert 2 blank frames at frame 21"},
        {"blank frames in the middle keep a short last record last", kShortLast, InsertBlank(5, 1),
         "Insert 1 blank frame at frame 5"},
        {"deleting frames in the middle keeps a short last record last", kShortLast, Delete(3, 2),
         "Delete frames 3 to 4"},
        {"cloning frames before a short last record", kShortLast, Clone(1, 2, 1), "Clone frames 1 to 2"},
        {"cloning a range that ends in the short last record keeps the frames in order", kShortLast,
         Clone(20, 2, 1), "Clone frames 20 to 21"},
        {"cloning that range 3 times", kShortLast, Clone(19, 3, 3), "Clone frames 19 to 21 3 times"},
        {"cloning the short last record alone", kShortLast, Clone(21, 1, 3), "Clone frame 21 3 times"},
        {"deleting the short last record", kShortLast, Delete(21, 1), "Delete frame 21"},
        {"deleting up to the end takes the short last record", kShortLast, Delete(19, 3),
         "Delete frames 19 to 21"},
        {"truncating before the short last record", kShortLast, TruncateTo(20),
         "Truncate movie to 20 frames"},
        {"truncating to its length keeps the short last record", kShortLast, TruncateTo(21),
         "Truncate movie to 21 frames"},
        {"pasting before the short last record", kShortLast, PasteTwoAt(21),
         "Paste 2 frames before frame 21"},

        {"appended frames go before a trailing byte", kTrailingByte, InsertBlank(21, 1),
         "Insert 1 blank frame at frame 21"},
        {"cloning the last frame keeps a trailing byte last", kTrailingByte, Clone(20, 1, 1),
         "Clone frame 20"},
        {"deleting the last frame keeps a trailing byte", kTrailingByte, Delete(20, 1), "Delete frame 20"},
        {"truncating to 0 frames keeps a trailing byte", kTrailingByte, TruncateTo(0),
         "Truncate movie to 0 frames"},
    };
    return cases;
}

}  // namespace plix::testing
