#pragma once

#include "movie/FrameBytes.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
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

    ClipShape m_shape;
    std::int64_t m_line = 0;
    std::int64_t m_frames = 0;
    std::string m_error;
};

// A whole clip as read: its shape and frames.
struct Clip {
    ClipShape shape;
    std::vector<ClipFrame> frames;
};

// Reads the clip `in` holds a line at a time, stopping at the first line that
// does not read; `error` ("Line 7: ...", "cannot be read") says why nothing
// was read.
struct ClipRead {
    std::optional<Clip> clip;
    std::string error;
};
ClipRead ReadClip(std::istream& in);

}  // namespace plix
