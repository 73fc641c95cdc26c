#include "session/StepWriter.h"

#include "changes/RegionWriter.h"
#include "fileio/FileChannels.h"
#include "historystore/HistoryStore.h"
#include "markers/MarkerLines.h"
#include "markers/MarkersFile.h"
#include "record/MovieFile.h"
#include "session/KeptStepSource.h"
#include "session/MovieIdentity.h"
#include "session/MovieObserver.h"
#include "session/StepMeter.h"

#include <algorithm>
#include <vector>

namespace plix {
namespace {

constexpr std::size_t kChunkBytes = kRegionChunkBytes;

StepSide Other(StepSide side)
{
    return side == StepSide::Before ? StepSide::After : StepSide::Before;
}

// Whether the markers file reads as `markers` (none for no file); not when it does not read.
bool FileHolds(FileChannels& channels, const std::string& path, const MarkerSet& markers)
{
    const Result<std::optional<MarkerLines::Parsed>> read = MarkersFile::Read(channels, path);
    if (!read) return false;
    if (!read.Value()) return markers.Empty();
    return read.Value()->problem.empty() && read.Value()->markers == markers;
}

HistoryStore::CompanionBytes CompanionOf(const MarkerSides& markers)
{
    return {MarkerLines::Format(markers.before), MarkerLines::Format(markers.after)};
}

}  // namespace

StepWriter::StepWriter(FileChannels& channels, MovieFile& movie, HistoryStore& history,
                       MovieIdentity& identity)
    : m_channels(channels), m_movie(movie), m_history(history), m_identity(identity)
{
}

Status StepWriter::Keep(const HistoryStep& step, const MarkerSides* markers, StepMeter& meter)
{
    if (Status started = m_history.StartStep(step); !started) return started;
    const ChunkDone done = meter.Done();
    const std::uint64_t added = step.change->AddedSize();
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, std::max(step.oldSize, added))));
    // The old bytes from the movie, then what the movie cannot give back,
    // read from the change a chunk at a time: undo and redo after a restart
    // rebuild the after-side from the history alone.
    const auto append = [&](std::uint64_t size, auto&& read) -> Status {
        for (std::uint64_t at = 0; at < size;) {
            const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - at));
            const std::span<std::uint8_t> chunk(buffer.data(), length);
            Status appended = read(at, chunk);
            if (appended) appended = m_history.AppendOld(chunk);
            if (appended && !done(length)) appended = FileError{kCancelled};
            if (!appended) {
                m_history.AbandonStep();
                return appended;
            }
            at += length;
        }
        return Succeeded();
    };
    const auto fromMovie = [&](std::uint64_t at, std::span<std::uint8_t> chunk) -> Status {
        const Result<std::size_t> read = m_movie.Read(step.oldOffset + at, chunk);
        return read ? Succeeded() : Status(FileError{read.Error()});
    };
    const auto fromChange = [&](std::uint64_t at, std::span<std::uint8_t> chunk) {
        return step.change->ReadAdded(at, chunk);
    };
    if (Status old = append(step.oldSize, fromMovie); !old) return old;
    if (Status kept = append(added, fromChange); !kept) return kept;
    if (!markers) return m_history.SealStep();
    const HistoryStore::CompanionBytes companion = CompanionOf(*markers);
    return m_history.SealStep(&companion);
}

Status StepWriter::StartReplay(bool undo, const MarkerSides* markers)
{
    std::optional<HistoryStore::CompanionBytes> companion;
    if (markers) companion = CompanionOf(*markers);
    const HistoryStore::CompanionBytes* sides = companion ? &*companion : nullptr;
    return undo ? m_history.StartUndo(sides) : m_history.StartRedo(sides);
}

StepWriter::Outcome StepWriter::Go(std::size_t index, ChangeCause cause, const MarkerSides* markers,
                                   const std::string& markersPath, StepMeter& meter)
{
    const HistoryStep step = m_history.Steps()[index];
    const StepSide from = cause == ChangeCause::Undone ? StepSide::After : StepSide::Before;
    const StepSide to = Other(from);
    Outcome outcome;
    outcome.written = cause == ChangeCause::Made
                          ? step.change->Apply(m_movie, step.lengthBefore, meter.Done())
                          : WriteSide(step, to, index, &meter);
    m_identity.Remember();
    bool there = outcome.written.Ok();
    if (!there && outcome.written.Error() != kCancelled) {
        // A failure may strike after the last byte, in the sync: then the
        // movie holds the change, and putting it back would lose it for nothing.
        const Result<Sides> sides = Compare(step, index);
        there = sides && sides.Value().On(to);
        outcome.syncFailed = there;
    }
    if (there && markers) {
        if (Status written = MarkersFile::Write(m_channels, markersPath, markers->On(to)); !written) {
            outcome.written = written;
            outcome.markersFailed = true;
            outcome.syncFailed = false;
            there = false;
        }
    }
    if (!there) {
        outcome.side = PutBack(step, index, cause, from, markers, markersPath, outcome);
        return outcome;
    }
    outcome.side = to;
    outcome.reached = true;
    outcome.finishFailed = !m_history.Finish(m_identity.Value());
    return outcome;
}

StepSide StepWriter::PutBack(const HistoryStep& step, std::size_t index, ChangeCause cause, StepSide from,
                             const MarkerSides* markers, const std::string& markersPath, Outcome& outcome)
{
    // Cancel always goes back, and a new change cancelled is forgotten, as
    // when Cancel comes before the movie is touched: the history is as it
    // was. A failed one stays, to be made again.
    const bool keepStep = !(outcome.written.Error() == kCancelled && cause == ChangeCause::Made);
    const Result<Sides> sides = Compare(step, index);
    Status settled = Succeeded();
    if (!sides || !sides.Value().On(from)) {
        settled = WriteSide(step, from, index);
        m_identity.Remember();
    }
    // Only a write of the markers that failed may have left them changed,
    // and only one that failed after its rename did: a file whose folder
    // cannot take a new one is still as it was, and writing it again would
    // only fail again and leave the step unfinished.
    if (settled && outcome.markersFailed && !FileHolds(m_channels, markersPath, markers->On(from)))
        settled = MarkersFile::Write(m_channels, markersPath, markers->On(from));
    if (!settled) {
        // Neither side, and it cannot be put back: it stays unfinished for
        // the next open to settle, both files to one side.
        if (!outcome.markersFailed) outcome.written = settled;
        outcome.historyFailure = settled.Error();
        m_history.Detach();
        return from;
    }
    if (Status resolved = m_history.Resolve(keepStep, m_identity.Value()); !resolved) {
        outcome.historyFailure = resolved.Error();
        m_history.Detach();
    }
    return from;
}

Status StepWriter::MakeUnkept(const HistoryStep& step, StepMeter& meter)
{
    const Status written = step.change->Apply(m_movie, step.lengthBefore, meter.Done());
    m_identity.Remember();
    return written;
}

Status StepWriter::WriteSide(const HistoryStep& step, StepSide side, std::size_t index, StepMeter* meter)
{
    return WriteKeptSide(m_movie, m_history, m_history.Line()[index], step, side,
                         meter ? meter->Done() : ChunkDone{});
}

Status StepWriter::SettleMarkers(StepSide side, const std::string& markersPath)
{
    const Result<std::optional<HistoryStore::CompanionBytes>> companion = m_history.PendingCompanion();
    if (!companion) return FileError{companion.Error()};
    if (!companion.Value()) return Succeeded();
    const std::string& text = side == StepSide::Before ? companion.Value()->before : companion.Value()->after;
    return MarkersFile::Write(m_channels, markersPath, MarkerLines::Parse(text).markers);
}

Result<StepWriter::Sides> StepWriter::Compare(const HistoryStep& step, std::size_t index, StepMeter* meter)
{
    const Result<std::uint64_t> length = m_channels.Length(MovieFile::kChannel);
    if (!length) return FileError{length.Error()};
    Sides sides;
    sides.allBefore = length.Value() == step.lengthBefore;
    sides.allAfter = length.Value() == step.LengthAfter();

    const ChangeRegion region = step.Region();
    KeptStepSource kept(m_history, m_history.Line()[index], step);
    MovieRegionSource movie(
        m_movie, ChangeRegion{region.offset, length.Value() - std::min(length.Value(), region.offset), 0});
    const ChunkDone done = meter ? meter->Done() : ChunkDone{};
    const std::uint64_t size = std::max(region.beforeSize, region.afterSize);
    std::vector<std::uint8_t> now(static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, size)));
    std::vector<std::uint8_t> side(now.size());
    for (std::uint64_t at = 0; at < size && (sides.allBefore || sides.allAfter);) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(now.size(), size - at));
        const auto equalOver = [&](std::uint64_t end) {
            const auto count =
                static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(chunk, end - std::min(end, at)));
            return std::equal(now.begin(), now.begin() + count, side.begin());
        };
        if (Status read = movie.Read(at, std::span(now).first(chunk)); !read) return FileError{read.Error()};
        if (sides.allBefore) {
            if (Status read = kept.Read(at, std::span(side).first(chunk)); !read)
                return FileError{read.Error()};
            sides.allBefore = equalOver(region.beforeSize);
        }
        if (sides.allAfter) {
            if (Status built = step.change->After(region, kept, at, std::span(side).first(chunk)); !built)
                return FileError{built.Error()};
            sides.allAfter = equalOver(region.afterSize);
        }
        if (done && !done(chunk)) return FileError{kCancelled};
        at += chunk;
    }
    return sides;
}

}  // namespace plix
