#pragma once

#include "record/FrameBytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plix {

// Frames as text, the form `show` prints and a clip is read in: one line a
// frame, "  1000|...RA...|........|........", the frame number, then each
// player's buttons in label order (U D L R A B C S, then X Y Z M in the
// 2-player format), the letter when held and '.' when released.

// Which of players 1, 2 and 3 a text shows.
using PlayerSelection = std::array<bool, 3>;
inline constexpr PlayerSelection kEveryPlayer{true, true, true};

// Appends the player fields of one record: "...RA...|........|........",
// only those of `players`.
void AppendClipFields(std::string& out, const FrameBytes& record, bool threePlayer,
                      const PlayerSelection& players = kEveryPlayer);

// One frame of a clip: the buttons each of its player fields holds, bit
// b - 1 for button b (1..12 in label order).
struct ClipFrame {
    std::array<std::uint16_t, 3> held{};
    bool operator==(const ClipFrame&) const = default;
};

// What every line of a clip has, as its first line set it: how many player
// fields, and how many buttons a field (8 in the 3-player format, 12 in
// the 2-player one).
struct ClipShape {
    int fields = 0;
    int buttons = 0;

    bool ThreePlayer() const { return buttons == 8; }
    bool operator==(const ClipShape&) const = default;
};

// Reads a clip a line at a time, so a clip of any length takes the memory
// of one line. The frame number and spaces are optional; every line must
// have the first line's shape.
class FrameClipReader {
public:
    // The frame on `line` (without its line end; a carriage return before it
    // is allowed); nothing when the line is malformed, and Error() says
    // where and why ("Line 7: ...").
    std::optional<ClipFrame> Read(std::string_view line);

    // After the last line: why the clip as a whole is refused (it holds no
    // frames), or nothing.
    std::string Finish();

    const ClipShape& Shape() const { return m_shape; }
    std::int64_t Frames() const { return m_frames; }
    const std::string& Error() const { return m_error; }

private:
    std::optional<ClipFrame> Refuse(const std::string& why);
    // A line as show prints it after the first ("  1000|...RA...|........"),
    // read without looking for spaces; nothing for every other line, which
    // the general reading then reads or refuses.
    std::optional<ClipFrame> ReadPrinted(std::string_view line) const;
    void SetShape(const ClipShape& shape);

    // The two a printed line's fields may match at each character, the
    // shape's letters and its dots, as words of eight characters (26 at
    // most: three whole words), then the last eight characters as one.
    static constexpr std::size_t kPrintedTail = 3;
    using PrintedWords = std::array<std::uint64_t, kPrintedTail + 1>;

    ClipShape m_shape;
    std::size_t m_printedSize = 0;
    PrintedWords m_printedLetters{};
    PrintedWords m_printedDots{};
    std::int64_t m_line = 0;
    std::int64_t m_frames = 0;
    std::string m_error;
};

// A whole clip as read: its shape and frames.
struct Clip {
    ClipShape shape;
    std::vector<ClipFrame> frames;
};

// Frames handed over at a time while a clip is read, and the blocks its text is read in.
inline constexpr std::size_t kClipRoundFrames = std::size_t{1} << 16;
inline constexpr std::size_t kClipBlockBytes = std::size_t{1} << 20;

// Takes the next frames of a clip as it is read; false stops the reading.
using ClipRound = std::function<bool(std::span<const ClipFrame>)>;

// Reads the clip `in` holds a line at a time, in large blocks, handing its
// frames to `take` in rounds of kClipRoundFrames (so it takes the memory of
// a round whatever its length), and stopping at the first line that does not
// read. Returns why the clip is refused ("Line 7: ...", "cannot be read",
// no frames), or nothing, also when `take` stopped it; `shape` hears the
// lines' shape.
std::string ReadClipRounds(std::istream& in, const ClipRound& take, ClipShape* shape = nullptr);

// Reads the whole clip `in` holds; `error` (as ReadClipRounds says it) says
// why nothing was read.
struct ClipRead {
    std::optional<Clip> clip;
    std::string error;
};
ClipRead ReadClip(std::istream& in);

}  // namespace plix
