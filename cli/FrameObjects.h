#pragma once

#include "cli/JsonArray.h"
#include "clip/FrameClip.h"
#include "clip/FrameLines.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plix {

class JsonObject;

// What `show --json` prints: an array of one object per frame,
// {"frame":1000,"p1":"RA","p2":"","p3":""}, each player's held buttons as
// the letters `show` prints, in label order ("p3" only in the 3-player
// format); only the `players` chosen.
class FrameObjects {
public:
    explicit FrameObjects(bool threePlayer, const PlayerSelection& players = kEveryPlayer);

    // Appends frame `frame`'s object, whose record is `record` (3 bytes).
    void Append(std::string& out, std::int64_t frame, std::span<const std::uint8_t, 3> record);
    // Appends the objects of frames `first` on, whose records are `records`
    // (3 bytes each): show prints a movie's frames by the million.
    void AppendFrames(std::string& out, std::int64_t first, std::span<const std::uint8_t> records);
    // Appends the end of the array.
    void Close(std::string& out) const;
    // Adds the players' fields of `record` to `object`.
    void AddPlayers(JsonObject& object, std::span<const std::uint8_t, 3> record) const;
    // Appends to `list` an object of each record's players alone, as
    // AddPlayers gives them: the frames of one side of diff's hunk.
    void AppendPlayerObjects(std::string& out, JsonArray& list, std::span<const std::uint8_t> records) const;

private:
    // AppendFrames of a slice short enough to make room for at once.
    void AppendSlice(std::string& out, std::int64_t first, std::span<const std::uint8_t> records);
    // Writes the players' keys and letters of `record` at `at`, which has
    // room for kMostPlayersBytes; returns the end.
    char* WritePlayers(char* at, std::span<const std::uint8_t, 3> record) const;

    // ,"p1":"UDLRABCSXYZM" three times at most.
    static constexpr std::size_t kMostPlayersBytes = 3 * 20;

    // The letters come from show's tables: a field's held buttons are its
    // characters other than '.', and its '|' ends it.
    FrameLines m_lines;
    // The digit of each player shown, in order.
    std::vector<char> m_shown;
    JsonArray m_array;
};

}  // namespace plix
