#pragma once

#include "fileio/Result.h"
#include "record/PatternCells.h"

#include <array>
#include <cstdint>
#include <optional>

namespace plix {

class FileChannels;

// The 8-byte pattern file: "RZK?", a format byte (1 = 3-player), then the
// three rows with held buttons as 1 bits.
class PatternFile {
public:
    static constexpr std::array<std::uint8_t, 4> PatternSignature = {'R', 'Z', 'K', '?'};
    static constexpr std::size_t kFileSize = 8;
    using Bytes = std::array<std::uint8_t, kFileSize>;

    // What follows the signature: the format byte and the three row bytes.
    struct Body {
        std::uint8_t formatByte = 0;
        std::array<std::uint8_t, 3> rows{};

        // Only the value 1 means 3-player; every other value is 2-player.
        bool ThreePlayer() const { return formatByte == 1; }
        PatternCells Cells() const;
    };

    // The whole file for a pattern in the given format.
    static Bytes Encode(const PatternCells& cells, bool threePlayer);

    PatternFile(FileChannels& channels, int channel) : m_channels(channels), m_channel(channel) {}

    // True when the file starts with the signature; a shorter file never does.
    Result<bool> HasPatternSignature();

    // Reads bytes 5 to 8. A file that ends before them is a truncated pattern:
    // nullopt, so nothing is taken from it.
    Result<std::optional<Body>> ReadBody();

    // Writes the encoded pattern at the start of the file.
    Status Write(const PatternCells& cells, bool threePlayer);

private:
    FileChannels& m_channels;
    int m_channel;
};

}  // namespace plix
