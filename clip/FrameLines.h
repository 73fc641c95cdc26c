#pragma once

#include "clip/FrameClip.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plix {

// The lines `show` prints: "  1000|...RA...|........|........", the frame
// number right-aligned, then each player's buttons in label order, the
// letter when held and '.' when released, as the frame decoder reads them.
class FrameLines {
public:
    // `lastFrame` is the movie's length: it sets the width of the numbers
    // (at least 6), so every line of one movie lines up.
    // `players` are the players whose fields are shown.
    FrameLines(bool threePlayer, std::int64_t lastFrame, const PlayerSelection& players = kEveryPlayer);

    // Appends the line of frame `frame`, whose record is `record` (3 bytes).
    void Append(std::string& out, std::int64_t frame, std::span<const std::uint8_t, 3> record) const;
    // Appends the lines of frames `first` on, whose records are `records`
    // (3 bytes each): a movie's frames are printed by the million. Each line
    // starts with `mark` (diff's "< " and "> ").
    void AppendFrames(std::string& out, std::int64_t first, std::span<const std::uint8_t> records,
                      std::string_view mark = "") const;

    // The player fields alone: "...RA...|........|........".
    std::string Fields(std::span<const std::uint8_t, 3> record) const;

    // Room for the widest fields, "UDLRABCSXYZM|UDLRABCSXYZM" or three of 8.
    static constexpr std::size_t kFieldsRoom = 32;
    // The characters of the fields; WriteFields writes kFieldsRoom all the same.
    std::size_t FieldsWidth() const { return m_fieldsWidth; }
    // The fields of `record` into `into` (kFieldsRoom bytes of room), for
    // writers of other forms that take their letters from the same tables.
    void WriteFields(char* into, std::span<const std::uint8_t, 3> record) const;

private:
    using FieldsRow = std::array<char, kFieldsRoom>;

    int m_width = 0;
    std::size_t m_fieldsWidth = 0;
    // For each input byte and each of its values, the characters of the
    // fields it decides and zeros elsewhere: every character of a line is
    // decided by one byte, so a line's fields are the three rows or-ed.
    std::vector<FieldsRow> m_rows;
};

}  // namespace plix
