#include "take/HunkTake.h"

#include "changes/ClipPlacement.h"
#include "changes/CompoundChange.h"
#include "changes/DeleteMarkedFrames.h"
#include "changes/FrameShifts.h"
#include "changes/PasteFrames.h"
#include "clip/HeldClip.h"
#include "markers/MarkerSet.h"
#include "record/ButtonLayout.h"
#include "session/MovieSession.h"

#include <algorithm>
#include <memory>
#include <span>

namespace plix {
namespace {

// Whether the last record of the movie is shorter than a frame: a paste
// writes whole records, so such a frame cannot be taken or written exactly.
Result<bool> LastRecordShort(const ComparedMovie& movie)
{
    if (movie.frameCount <= 0) return false;
    std::uint8_t record[3] = {};
    const Result<std::size_t> read = movie.reader(movie.frameCount, std::span<std::uint8_t>(record, 3));
    if (!read) return FileError{read.Error()};
    return read.Value() < 3;
}

// Takes the other movie's frames as records of one format, every button of
// every player placed, so a frame reads back byte for byte.
class Taker {
public:
    Taker(const MarkerSet& markers, const ComparedMovie& other)
        : m_markers(markers),
          m_other(other),
          m_threePlayer(other.threePlayer),
          m_shape{PlayerCount(m_threePlayer), ButtonsPerPlayer(m_threePlayer)},
          m_placement(m_shape, m_threePlayer, ByteSelection{true, true, true})
    {
    }

    // The other movie's frames first..first+count-1 pasted at `at` in `mode`.
    Result<MovieChange> Paste(std::int32_t at, std::int32_t first, std::int32_t count, PasteMode mode) const
    {
        std::vector<std::uint8_t> records(static_cast<std::size_t>(count) * 3);
        const Result<std::size_t> read = m_other.reader(first, records);
        if (!read) return FileError{read.Error()};
        std::vector<ClipFrame> frames(static_cast<std::size_t>(count));
        for (std::size_t f = 0; f < frames.size(); ++f) frames[f] = FrameOf(&records[3 * f]);
        auto clip = std::make_shared<const HeldClip>(m_shape, std::move(frames));
        return PasteFrames::Make(at, count, mode, std::move(clip), m_placement);
    }

    // Deletes frames first..first+count-1, keeping their markers so undo
    // brings them back; later parts never touch the frames before, so the
    // markers as they are now are the ones on these frames.
    MovieChange Delete(std::int32_t first, std::int32_t count) const
    {
        ChangeMetrics metrics;
        metrics.firstFrame = first;
        metrics.framesRemoved = count;
        MarkerSet removed = m_markers;
        removed = removed.Shift(metrics);
        if (removed.Empty()) return MovieChange(std::make_shared<DeleteFrames>(first, count));
        return MovieChange(std::make_shared<DeleteMarkedFrames>(first, count, removed));
    }

private:
    ClipFrame FrameOf(const std::uint8_t* record) const
    {
        ClipFrame frame;
        for (int player = 1; player <= m_shape.fields; ++player)
            for (int button = 1; button <= m_shape.buttons; ++button) {
                const ButtonBit bit = *FindButtonBit(player, button, m_threePlayer);
                // A held button is a 0 bit.
                if ((record[bit.Byte] & bit.Mask()) == 0)
                    frame.held[static_cast<std::size_t>(player - 1)] |= std::uint16_t(1u << (button - 1));
            }
        return frame;
    }

    const MarkerSet& m_markers;
    const ComparedMovie& m_other;
    bool m_threePlayer;
    ClipShape m_shape;
    ClipPlacement m_placement;
};

TakeStep ReadFailed(int error)
{
    TakeStep step;
    step.kind = TakeStep::Kind::ReadFailed;
    step.error = error;
    return step;
}

}  // namespace

ComparedMovie ComparedOf(MovieSession& session)
{
    return {[&session](std::int32_t first, std::span<std::uint8_t> into) {
                return session.ReadRecords(first, into);
            },
            session.FrameCount(), session.Is3Player()};
}

TakeStep MakeTakeStep(const std::vector<AlignHunk>& hunks, MovieSession& movieSession,
                      MovieSession& otherSession)
{
    const ComparedMovie movie = ComparedOf(movieSession);
    const ComparedMovie other = ComparedOf(otherSession);
    const Result<bool> movieShort = LastRecordShort(movie);
    if (!movieShort) return ReadFailed(movieShort.Error());
    const Result<bool> otherShort = LastRecordShort(other);
    if (!otherShort) return ReadFailed(otherShort.Error());
    for (const AlignHunk& hunk : hunks) {
        const bool touchesShort =
            (movieShort.Value() && hunk.aCount > 0 && hunk.ALast() == movie.frameCount) ||
            (otherShort.Value() && hunk.bCount > 0 && hunk.BLast() == other.frameCount);
        if (touchesShort) return {TakeStep::Kind::ShortLastRecord, 0, std::nullopt};
    }

    // From the last hunk back, and within a hunk the frames past the overlap
    // first: each part then leaves the frame numbers of the parts after it.
    const Taker taker(movieSession.Markers(), other);
    std::vector<MovieChange> parts;
    for (auto hunk = hunks.rbegin(); hunk != hunks.rend(); ++hunk) {
        const auto overlap = static_cast<std::int32_t>(std::min(hunk->aCount, hunk->bCount));
        const auto aCount = static_cast<std::int32_t>(hunk->aCount);
        const auto bCount = static_cast<std::int32_t>(hunk->bCount);
        if (aCount > overlap) parts.push_back(taker.Delete(hunk->aFirst + overlap, aCount - overlap));
        if (bCount > overlap) {
            Result<MovieChange> inserted = taker.Paste(hunk->aFirst + overlap, hunk->bFirst + overlap,
                                                       bCount - overlap, PasteMode::Insert);
            if (!inserted) return ReadFailed(inserted.Error());
            parts.push_back(std::move(inserted.Value()));
        }
        if (overlap > 0) {
            Result<MovieChange> written =
                taker.Paste(hunk->aFirst, hunk->bFirst, overlap, PasteMode::Overwrite);
            if (!written) return ReadFailed(written.Error());
            parts.push_back(std::move(written.Value()));
        }
    }
    std::optional<MovieChange> step = CompoundChange::Make(parts);
    if (!step) return {TakeStep::Kind::TooManyPlaces, 0, std::nullopt};
    return {TakeStep::Kind::Made, 0, std::move(step)};
}

std::string TakeDescription(std::size_t places, const std::string& otherName)
{
    return "Take " + std::to_string(places) + (places == 1 ? " place" : " places") + " from " + otherName;
}

}  // namespace plix
