#pragma once

#include "movie/FrameClip.h"

#include <cstdint>
#include <span>
#include <string>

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

    // The player fields alone: "...RA...|........|........".
    std::string Fields(std::span<const std::uint8_t, 3> record) const;

private:
    void AppendFields(std::string& out, std::span<const std::uint8_t, 3> record) const;

    bool m_threePlayer = true;
    PlayerSelection m_players;
    int m_width = 0;
};

}  // namespace plix
