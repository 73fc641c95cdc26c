#pragma once

#include "cli/JsonArray.h"
#include "clip/FrameClip.h"

#include <cstdint>
#include <span>
#include <string>

namespace plix {

class JsonObject;

// What `show --json` prints: an array of one object per frame,
// {"frame":1000,"p1":"RA","p2":"","p3":""}, each player's held buttons as
// the letters `show` prints, in label order ("p3" only in the 3-player
// format); only the `players` chosen.
class FrameObjects {
public:
    explicit FrameObjects(bool threePlayer, const PlayerSelection& players = kEveryPlayer)
        : m_threePlayer(threePlayer), m_players(players)
    {
    }

    // Appends frame `frame`'s object, whose record is `record` (3 bytes).
    void Append(std::string& out, std::int64_t frame, std::span<const std::uint8_t, 3> record);
    // Appends the end of the array.
    void Close(std::string& out) const;
    // Adds the players' fields of `record` to `object`.
    void AddPlayers(JsonObject& object, std::span<const std::uint8_t, 3> record) const;

private:
    bool m_threePlayer;
    PlayerSelection m_players;
    JsonArray m_array;
};

}  // namespace plix
