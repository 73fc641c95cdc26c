#pragma once

#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace plix::testing {

// The commands that move frames, as every front end gives them.
enum class ShiftKind { InsertBlank, Clone, Delete, Truncate, PasteInsert };

// A frame-moving command as data. `frame`: where blank or pasted frames go
// in, the first frame cloned or deleted, or the frames Truncate keeps.
struct Shift {
    ShiftKind kind = ShiftKind::InsertBlank;
    std::int64_t frame = 1;
    std::int64_t count = 1;  // frames inserted, cloned or deleted
    std::int64_t times = 1;  // copies a clone makes
    // PasteInsert's clip: lines as `show` prints them, and the record each
    // line stands for (worked out by hand, so that no decoder is trusted).
    std::vector<std::string> clipLines;
    std::vector<RecordBytes> clipRecords;

    static Shift InsertBlank(std::int64_t at, std::int64_t count);
    static Shift Clone(std::int64_t first, std::int64_t count, std::int64_t times);
    static Shift Delete(std::int64_t first, std::int64_t count);
    static Shift TruncateTo(std::int64_t frames);
    static Shift PasteInsert(std::int64_t at, std::vector<std::string> lines,
                             std::vector<RecordBytes> records);

    // The clip as the text of a file or the clipboard.
    std::string ClipText() const;
};

// Frame number -> note.
using MarkerMap = std::map<std::int64_t, std::string>;

// What a shift does to the frame numbers: from `first` on, `removed` frames
// go, then `inserted` come in; every later frame moves by the difference.
struct FramesMoved {
    std::int64_t first = 0;
    std::int64_t removed = 0;
    std::int64_t inserted = 0;
};

// The reference: the movie as a vector of records, the shift made on them
// plainly, without any of the program's code.
struct RecordModel {
    Bytes header;
    std::vector<RecordBytes> records;  // the whole ones
    // What follows the last whole record: two bytes are a short last record,
    // a frame of its own; a single byte is no frame.
    Bytes tail;
    MarkerMap markers;

    static RecordModel Of(const Bytes& file, MarkerMap markers = {});
    Bytes File() const;
    std::int64_t FrameCount() const;
    // As the markers file holds them: "FRAME<TAB>NOTE\n" in frame order, "" for none.
    std::string MarkersText() const;
};

// The movie after `shift`, and how its frame numbers moved. A shift the
// program refuses (frames outside the movie) is no reference case: the model
// does not check for it.
struct ShiftResult {
    RecordModel movie;
    FramesMoved moved;
};
ShiftResult ReferenceShift(RecordModel movie, const Shift& shift);
// The bytes alone, for tests whose movie is made in the test.
Bytes ReferenceShifted(const Bytes& file, const Shift& shift);

// The movies the shared cases start from: `wholeFrames` numbered records
// (MovieOfNumberedFrames), then `tailBytes` bytes of one more.
struct ShiftStart {
    std::int64_t wholeFrames = 20;
    int tailBytes = 0;
};

// One shared case: what every front end's frame-moving command must do.
struct ShiftCase {
    const char* name;
    ShiftStart start;
    Shift shift;
    std::string words;  // the step's description, as Undo and the history say it

    RecordModel Before() const;
    ShiftResult After() const { return ReferenceShift(Before(), shift); }
};

// Every shared case. Each starts with markers on frames 1, 5, 10, 11, 20 and
// 21 where the movie has them, so that markers before, on, and after the
// moved frames are all seen.
const std::vector<ShiftCase>& ReferenceShiftCases();

// A case's name as a test name: letters and digits only.
std::string TestNameOf(const ShiftCase& shiftCase);
std::string TestNameOfWords(const std::string& words);

// What a failed parameterised test prints of a case: its name.
inline void PrintTo(const ShiftCase& shiftCase, std::ostream* out)
{
    *out << shiftCase.name;
}

}  // namespace plix::testing
