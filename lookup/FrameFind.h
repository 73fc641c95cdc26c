#pragma once

#include "fileio/Result.h"
#include "record/ButtonLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plix {

class ChangeProgress;

// What a search looks for in each frame. Pressed, LetGo and Changed compare
// a frame with the one before, so frame 1 never has them.
enum class FindKind {
    Held,      // the button is held in the frame
    Released,  // the button is not held
    Pressed,   // released in the frame before, held in this one
    LetGo,     // held in the frame before, released in this one
    Changed,   // any input byte differs from the frame before
    Note,      // a marker whose note contains the text (MarkerFind; no input is read)
};

struct FindTarget {
    FindKind kind = FindKind::Changed;
    int player = 1;         // 1..3; the button kinds only
    int button = 1;         // 1..12 in label order (U D L R A B C S X Y Z M)
    std::string note = {};  // Note only: the text a note contains

    // "1:A pressed", "any change": the target as the batch tool names it.
    std::string Describe() const;
    // Whether the format has the player and button (always, for Changed and Note).
    bool FitsFormat(bool threePlayer) const;
};

enum class FindDirection { Forward, Backward };

// Frame records from frame `first` on into `into`, bytes past the end of
// the file as 0; how many came from the file (MovieSession::ReadRecords).
using RecordReader = std::function<Result<std::size_t>(std::int32_t first, std::span<std::uint8_t> into)>;

struct FindOutcome {
    enum class Kind { Found, NotFound, Cancelled, Failed };
    Kind kind = Kind::NotFound;
    std::int32_t frame = 0;  // Found: the frame
    bool wrapped = false;    // Found: only after passing the movie's end (or start)
    int error = 0;           // Failed: the file error code
};

// Finds frames of a movie by their input. Reads the movie in large blocks
// straight from the file, so a search over millions of frames takes about as
// long as reading them, and reports each block to a ChangeProgress, which
// may stop it.
class FrameFind {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{4} << 20;

    // `target` must fit the format and look for input (not Note). `blockFrames`
    // is how many frames one read covers.
    FrameFind(const FindTarget& target, bool threePlayer, std::int32_t frameCount, RecordReader reader,
              std::int32_t blockFrames = static_cast<std::int32_t>(kBlockBytes / 3));

    // Reported to from Begin to End of every search; null for none.
    void SetProgress(ChangeProgress* progress) { m_progress = progress; }

    // The first matching frame after `from` in `direction`; past the last
    // (or first) frame it goes on from the other end, up to `from` itself.
    // `from` 0 forward (or frameCount + 1 backward) searches the whole movie
    // once.
    FindOutcome Next(std::int32_t from, FindDirection direction);

    // Every matching frame of first..last in ascending order, each given to
    // `found` until it returns false. NotFound when the range was searched
    // whole, Found when `found` stopped it.
    FindOutcome Each(std::int32_t first, std::int32_t last, const std::function<bool(std::int32_t)>& found);

private:
    enum class Scanned { Done, Stopped, Cancelled, Failed };

    // Frames first..last (first <= last) in `direction`, each match given to
    // `found` until it returns false; `done` counts the frames looked at
    // since Begin, for the progress.
    Scanned Scan(std::int32_t first, std::int32_t last, FindDirection direction,
                 const std::function<bool(std::int32_t)>& found, std::uint64_t& done, int& error);
    bool Matches(const std::uint8_t* record, const std::uint8_t* before) const;
    // How many groups of 8 frames, the first at `record` and each `step`
    // bytes (24 or -24) from the one before, in a row hold no match, at most
    // `groups`: one look at each group's 24 bytes (and, for the kinds that
    // compare, the 3 before, which must be there) tells. A group it cannot
    // tell of ends the row.
    std::int64_t NoMatchGroups(const std::uint8_t* record, std::ptrdiff_t step, std::int64_t groups) const;

    FindTarget m_target;
    ButtonBit m_bit;
    // The target's bit in each of 8 records, as three words of their 24 bytes (every bit for Changed).
    std::array<std::uint64_t, 3> m_groupMask{};
    std::int32_t m_frameCount = 0;
    RecordReader m_reader;
    std::int32_t m_blockFrames = 0;
    ChangeProgress* m_progress = nullptr;
    std::vector<std::uint8_t> m_block;
};

}  // namespace plix
