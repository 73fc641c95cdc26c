#include "cli/TakeCommand.h"

#include "changes/ClipPlacement.h"
#include "changes/CompoundChange.h"
#include "changes/DeleteMarkedFrames.h"
#include "changes/FrameShifts.h"
#include "changes/PasteFrames.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/MovieChangeRun.h"
#include "cli/MovieToRead.h"
#include "cli/OpenedMovie.h"
#include "clip/HeldClip.h"
#include "lookup/MovieAlign.h"
#include "record/ButtonLayout.h"
#include "session/MovieMessages.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace plix {
namespace {

ComparedMovie Compared(MovieSession& session)
{
    return {[&session](std::int32_t first, std::span<std::uint8_t> into) {
                return session.ReadRecords(first, into);
            },
            session.FrameCount(), session.Is3Player()};
}

// Whether the last record of the movie is shorter than a frame: a paste
// writes whole records, so such a frame cannot be taken or written exactly.
Result<bool> LastRecordShort(MovieSession& session)
{
    if (session.FrameCount() <= 0) return false;
    std::uint8_t record[3] = {};
    const Result<std::size_t> read = session.ReadRecords(session.FrameCount(), record);
    if (!read) return read.Error();
    return read.Value() < 3;
}

// The hunk touches frames from..last of the first movie: it holds one of
// them, or its insertion goes next to one.
bool Touches(const AlignHunk& hunk, std::int64_t from, std::int64_t last)
{
    if (hunk.aCount == 0) return hunk.aFirst >= from && hunk.aFirst <= last + 1;
    return hunk.aFirst <= last && hunk.ALast() >= from;
}

// Takes OTHER's frames as records of one format, every button of every
// player placed, so a frame reads back byte for byte.
class Taker {
public:
    Taker(MovieSession& movie, OpenedMovie& other)
        : m_movie(movie),
          m_other(other),
          m_threePlayer(movie.Is3Player()),
          m_shape{PlayerCount(m_threePlayer), ButtonsPerPlayer(m_threePlayer)},
          m_placement(m_shape, m_threePlayer, ByteSelection{true, true, true})
    {
    }

    // OTHER's frames first..first+count-1 pasted at `at` in `mode`; nothing
    // after reporting a failed read.
    std::optional<MovieChange> Paste(std::int32_t at, std::int32_t first, std::int32_t count, PasteMode mode)
    {
        std::vector<std::uint8_t> records(static_cast<std::size_t>(count) * 3);
        const Result<std::size_t> read = m_other.session.ReadRecords(first, records);
        if (!read) return Failed(read.Error());
        std::vector<ClipFrame> frames(static_cast<std::size_t>(count));
        for (std::size_t f = 0; f < frames.size(); ++f) frames[f] = FrameOf(&records[3 * f]);
        auto clip = std::make_shared<const HeldClip>(m_shape, std::move(frames));
        Result<MovieChange> change = PasteFrames::Make(at, count, mode, std::move(clip), m_placement);
        if (!change) return Failed(change.Error());
        return std::move(change.Value());
    }

    // Deletes frames first..first+count-1, keeping their markers so undo
    // brings them back; later parts never touch the frames before, so the
    // markers as they are now are the ones on these frames.
    MovieChange Delete(std::int32_t first, std::int32_t count) const
    {
        MarkerSet removed = m_movie.Markers();
        ChangeMetrics metrics;
        metrics.firstFrame = first;
        metrics.framesRemoved = count;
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

    std::optional<MovieChange> Failed(int error)
    {
        m_other.prompter.Error(MovieMessages::ReadFailureText(error));
        return std::nullopt;
    }

    MovieSession& m_movie;
    OpenedMovie& m_other;
    bool m_threePlayer;
    ClipShape m_shape;
    ClipPlacement m_placement;
};

std::string Description(std::size_t hunks, const std::string& otherName)
{
    return "Take " + std::to_string(hunks) + (hunks == 1 ? " place" : " places") + " from " + otherName;
}

MovieSession::Outcome Take(const CommandContext& context, MovieSession& movie, OpenedMovie& other,
                           const std::string& otherName, std::int64_t from, std::int64_t last)
{
    CliPrompter& say = other.prompter;
    if (movie.Is3Player() != other.session.Is3Player()) {
        say.Error(std::string("its format (") + (other.session.Is3Player() ? "3" : "2") +
                  " players) is not the movie's (" + (movie.Is3Player() ? "3" : "2") +
                  " players); switch one with format first");
        return MovieSession::Outcome::Refused;
    }
    std::vector<AlignHunk> hunks;
    MovieAlign align(Compared(movie), Compared(other.session));
    const AlignOutcome outcome = align.Run(
        [&](const AlignHunk& hunk) {
            if (Touches(hunk, from, last)) hunks.push_back(hunk);
            return true;
        },
        context.progress);
    if (outcome.kind == CompareOutcome::Kind::Failed) {
        say.Error(MovieMessages::ReadFailureText(outcome.error));
        return MovieSession::Outcome::Failed;
    }
    if (outcome.kind == CompareOutcome::Kind::Stopped) return MovieSession::Outcome::Cancelled;
    if (hunks.empty()) {
        context.out << "Nothing to take\n";
        return MovieSession::Outcome::Done;
    }

    const Result<bool> movieShort = LastRecordShort(movie);
    const Result<bool> otherShort = LastRecordShort(other.session);
    if (!movieShort || !otherShort) {
        say.Error(MovieMessages::ReadFailureText(!movieShort ? movieShort.Error() : otherShort.Error()));
        return MovieSession::Outcome::Failed;
    }
    for (const AlignHunk& hunk : hunks) {
        const bool touchesShort =
            (movieShort.Value() && hunk.aCount > 0 && hunk.ALast() == movie.FrameCount()) ||
            (otherShort.Value() && hunk.bCount > 0 && hunk.BLast() == other.session.FrameCount());
        if (touchesShort) {
            say.Error("a short last record would be taken or written, and frames are taken only whole");
            return MovieSession::Outcome::Refused;
        }
    }

    // From the last hunk back, and within a hunk the frames past the overlap
    // first: each part then leaves the frame numbers of the parts after it.
    movie.FollowMarkersFile();
    Taker taker(movie, other);
    std::vector<MovieChange> parts;
    for (auto hunk = hunks.rbegin(); hunk != hunks.rend(); ++hunk) {
        const auto overlap = static_cast<std::int32_t>(std::min(hunk->aCount, hunk->bCount));
        const auto aCount = static_cast<std::int32_t>(hunk->aCount);
        const auto bCount = static_cast<std::int32_t>(hunk->bCount);
        if (aCount > overlap) parts.push_back(taker.Delete(hunk->aFirst + overlap, aCount - overlap));
        if (bCount > overlap) {
            auto inserted = taker.Paste(hunk->aFirst + overlap, hunk->bFirst + overlap, bCount - overlap,
                                        PasteMode::Insert);
            if (!inserted) return MovieSession::Outcome::Failed;
            parts.push_back(std::move(*inserted));
        }
        if (overlap > 0) {
            auto written = taker.Paste(hunk->aFirst, hunk->bFirst, overlap, PasteMode::Overwrite);
            if (!written) return MovieSession::Outcome::Failed;
            parts.push_back(std::move(*written));
        }
    }
    const std::optional<MovieChange> step = CompoundChange::Make(parts);
    if (!step) {
        say.Error(std::to_string(hunks.size()) + " places are too many for one step; take fewer at a time " +
                  "with --from-frame and --count");
        return MovieSession::Outcome::Refused;
    }
    return movie.Apply(*step, Description(hunks.size(), otherName));
}

}  // namespace

int RunTake(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("take", "MOVIE --from OTHER [--from-frame N --count K]\n       [--force]",
                     "Makes MOVIE what OTHER is where diff's alignment of the two finds them\n"
                     "apart, or only in the places touching frames N..N+K-1 of MOVIE: frames only\n"
                     "MOVIE has are deleted, frames only OTHER has are inserted, and changed frames\n"
                     "take OTHER's records, all as one step that one undo takes back. OTHER is only\n"
                     "read; movies of different formats are refused.\n"
                     "A change the undo history cannot keep is refused unless --force is given.");
    line.Value("from", "OTHER", "The movie whose frames are taken; \"-\" reads it from standard input.");
    line.Value("from-frame", "N", "The first frame of MOVIE whose places are taken.");
    line.Value("count", "K", "How many frames of MOVIE from N on.");
    AddForceFlag(line);
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    if (!line.IsSet("from")) return line.Fail(context.err, "--from OTHER names the movie taken from");
    if (line.IsSet("from-frame") != line.IsSet("count"))
        return line.Fail(context.err, "give --from-frame and --count together");
    std::int64_t from = 1;
    std::int64_t last = MovieFile::kMaxFrameCount;
    if (line.IsSet("from-frame")) {
        const auto first = line.Whole("from-frame", WholeKind::Frame, context.err, status);
        if (!first) return status;
        const auto count = line.Whole("count", WholeKind::Count, context.err, status);
        if (!count) return status;
        from = *first;
        last = std::int64_t{*first} + *count - 1;
    }

    // OTHER is looked at as diff looks at it (standard input or a pipe copied
    // once), before MOVIE is opened, so a refused OTHER leaves MOVIE and its
    // history untouched.
    MovieToRead namedOther(context, line.Text("from"));
    if (!namedOther.Prepare()) return ExitStatus::kRefused;
    OpenedMovie other(namedOther.Context(), namedOther.Path(), OpenedMovie::Use::Read);
    other.prompter.AboutFile(namedOther.Name());
    if (!other.Open() || !other.session.LooksFinished()) return ExitStatus::kRefused;
    const std::string otherName =
        namedOther.Name() == kStandardInput
            ? "standard input"
            : QFileInfo(QString::fromStdString(namedOther.Name())).fileName().toStdString();
    return RunMovieChange(context, line, given->at(0), [&](MovieSession& session) {
        return Take(context, session, other, otherName, from, last);
    });
}

}  // namespace plix
