#pragma once

#include "fileio/Result.h"
#include "markers/MarkerSet.h"
#include "record/ChangeMetrics.h"
#include "record/RecordEdit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace plix {

class MovieFile;

// The bytes of the movie a change covers: from `offset` on, `beforeSize`
// bytes of the file before it, `afterSize` after it. What follows the region
// stays as it was, moved by the difference; what precedes it never changes.
struct ChangeRegion {
    std::uint64_t offset = 0;
    std::uint64_t beforeSize = 0;
    std::uint64_t afterSize = 0;

    std::uint64_t LengthAfter(std::uint64_t lengthBefore) const
    {
        return lengthBefore - beforeSize + afterSize;
    }
};

// The before-side of a region, wherever it is kept: the movie itself, or
// the old bytes in the undo history. Positions count from the region's
// start; beyond beforeSize it reads zeros.
class RegionSource {
public:
    virtual ~RegionSource() = default;
    virtual Status Read(std::uint64_t at, std::span<std::uint8_t> into) = 0;
    // The change's added bytes (ChangeKind::AddedSize) from `at` on, zeros
    // beyond them: the kind's own while it is first made, the history's
    // after. A source of a change that adds none refuses.
    virtual Status ReadAdded(std::uint64_t at, std::span<std::uint8_t> into);
};

// Told of each chunk a long write has done (its bytes); answers false to
// stop it, and the writer then returns kCancelled.
using ChunkDone = std::function<bool(std::uint64_t bytes)>;
// Not a file's failure: the person asked to stop.
constexpr int kCancelled = -2;

// One kind of change to a movie: its parameters, the region it covers, and
// how to build its after-side from the before-side, which is everything the
// history needs to keep it, take it back and make it again.
class ChangeKind {
public:
    virtual ~ChangeKind() = default;

    // Its code in the history, and its parameters as the history stores them.
    virtual std::uint8_t Id() const = 0;
    virtual std::vector<std::uint8_t> Params() const = 0;

    virtual ChangeRegion Region(std::uint64_t lengthBefore) const = 0;
    virtual ChangeMetrics Metrics() const = 0;
    // The metrics of each change it is made of, in order: its own alone,
    // but for a compound step's.
    virtual std::vector<ChangeMetrics> PartMetrics() const { return {Metrics()}; }

    // Bytes the after-side takes from neither side of the movie (a pasted
    // clip), too many for the parameters: the history keeps them after the
    // old bytes, and After reads them through RegionSource::ReadAdded.
    // ReadAdded gives them from `at` on (zeros beyond them) in a change made
    // here; one read back from the history knows only their count (and
    // whatever its parameters say), and refuses.
    virtual std::uint64_t AddedSize() const { return 0; }
    virtual Status ReadAdded(std::uint64_t at, std::span<std::uint8_t> into) const;

    // Fills `into` with the region's after-side from `at` on.
    virtual Status After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                         std::span<std::uint8_t> into) const = 0;

    // Makes the change on the movie in place and syncs it, reading what it
    // needs from the movie itself (so in an order that never overwrites a
    // byte before it was read). `done` hears of progress.
    virtual Status Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const;

    // What the session and the views need to know of a change beyond its
    // bytes, each kind answering for itself.
    //
    // Whether it may change the movie's markers: a change that moves frames
    // takes them along, a marker change sets or removes one.
    virtual bool MayChangeMarkers() const { return Metrics().Shifts(); }
    // Whether working its markers out needs its added bytes (notes, the
    // markers a deletion removed) rather than only its metrics.
    virtual bool MarkersNeedAdded() const { return false; }
    // The markers on its after-side from those on its before-side, and
    // back; `added` are its added bytes where MarkersNeedAdded. Frames
    // moving take their markers along; those on deleted frames go.
    virtual MarkerSet MarkersAfter(std::span<const std::uint8_t> added, MarkerSet before) const;
    virtual MarkerSet MarkersBefore(std::span<const std::uint8_t> added, MarkerSet after) const;
    // The frames it writes in place by one record edit, which a view
    // selects when it is undone (an insertion's); none for the others.
    virtual std::optional<RecordEdit> WrittenFrames() const { return std::nullopt; }
    // The format flag byte it leaves on its after-side (`after`) or its
    // before-side; none when it leaves the flag alone.
    virtual std::optional<std::uint8_t> FlagOn(bool after) const
    {
        (void)after;
        return std::nullopt;
    }

protected:
    // Whether after-bytes may be written front to back over the before-bytes
    // (each one taken from its own place or later), or only back to front.
    enum class Order { FrontToBack, BackToFront };
    virtual Order WriteOrder() const { return Order::FrontToBack; }
    // ReadAdded of a kind that holds its added bytes whole (`held`, empty in
    // one read back from the history, which then refuses).
    Status ReadHeld(std::span<const std::uint8_t> held, std::uint64_t at, std::span<std::uint8_t> into) const;
};

// One change as a value: its kind, shared and never changed once made.
class MovieChange {
public:
    explicit MovieChange(std::shared_ptr<const ChangeKind> kind) : m_kind(std::move(kind)) {}

    const ChangeKind& Kind() const { return *m_kind; }
    const ChangeKind* operator->() const { return m_kind.get(); }

    bool operator==(const MovieChange& other) const;

private:
    std::shared_ptr<const ChangeKind> m_kind;
};

}  // namespace plix
