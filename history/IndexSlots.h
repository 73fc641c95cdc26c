#pragma once

#include "fileio/Result.h"
#include "history/HistoryIndex.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plix {

class FileChannels;

// A history's index, kept in two slots ("index.0", "index.1") written in
// turn: record n goes to slot n % 2, so a write that is cut off leaves the
// other one, with the state before it, intact.
class IndexSlots {
public:
    // `format` must outlive the slots.
    IndexSlots(FileChannels& channels, int channel, const HistoryIndex& format, std::string folder);

    struct Found {
        int present = 0;                        // slots that exist and are not empty
        std::optional<HistoryRecord> newest;    // the newest that reads
        std::vector<std::uint64_t> otherFiles;  // the data files only the other readable slot names
    };
    // Reads both slots. A slot that is missing or empty is one whose first
    // write never began.
    Result<Found> Read();

    struct Committed {
        Status status;
        // The slot holds `record`: durable after success; after a failure,
        // when the write reached the file and could not be taken back.
        bool inFile = false;
    };
    // Rewrites the slot of record.sequence in place. A write that failed
    // after reaching the file is spoiled, so the other slot counts again.
    Committed Commit(const HistoryRecord& record);

    // Both slots are gone (their folder was moved away).
    void Forget() { m_exists = {}; }

private:
    std::string PathOf(std::uint64_t sequence) const;
    Result<std::optional<std::vector<std::uint8_t>>> ReadSlot(std::uint64_t slot);

    FileChannels& m_channels;
    int m_channel;
    const HistoryIndex& m_format;
    std::string m_folder;
    // Whether each slot's file is known to exist with a durable name.
    std::array<bool, 2> m_exists{};
};

}  // namespace plix
