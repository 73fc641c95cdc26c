/*
 * Copies differences from one movie into another as a single change. RunTake checks the options,
 * opens the other movie for reading, and lets RunMovieChange open the movie to be changed and call
 * Take with its session. Take aligns the two, keeps the hunks that touch the wanted frames, builds
 * one step from them and applies it. Problems found in Take are reported through the other movie's
 * prompter, so their messages are about that file.
 */
#include "cli/TakeCommand.h"

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/MovieChangeRun.h"
#include "cli/MovieToRead.h"
#include "cli/OpenedMovie.h"
#include "lookup/MovieAlign.h"
#include "session/MovieMessages.h"
#include "take/HunkTake.h"

#include <QFileInfo>
#include <span>
#include <vector>

namespace plix {
namespace {

// The hunk touches frames from..last of the first movie: it holds one of
// them, or its insertion goes next to one.
bool Touches(const AlignHunk& hunk, std::int64_t from, std::int64_t last)
{
    // Both ends count, since an insertion at from goes in front of it and one at last + 1 follows
    // last. For frames 10 to 12, aFirst may be 10 to 13.
    if (hunk.aCount == 0) return hunk.aFirst >= from && hunk.aFirst <= last + 1;
    // Plain overlap of two closed ranges: a hunk of frames 8 to 10 touches 10 to 12, one starting
    // at 13 does not.
    return hunk.aFirst <= last && hunk.ALast() >= from;
}

MovieSession::Outcome Take(const CommandContext& context, MovieSession& movie, OpenedMovie& other,
                           const std::string& otherName, std::int64_t from, std::int64_t last)
{
    CliPrompter& say = other.prompter;
    // Checked before the alignment, so that movies that cannot be mixed cost no reading of their
    // frames.
    if (movie.Is3Player() != other.session.Is3Player()) {
        say.Error(std::string("its format (") + (other.session.Is3Player() ? "3" : "2") +
                  " players) is not the movie's (" + (movie.Is3Player() ? "3" : "2") +
                  " players); switch one with format first");
        return MovieSession::Outcome::Refused;
    }
    std::vector<AlignHunk> hunks;
    MovieAlign align(ComparedOf(movie), ComparedOf(other.session));
    const AlignOutcome outcome = align.Run(
        [&](const AlignHunk& hunk) {
            // True is returned for skipped hunks too, so the alignment runs on to the later ones.
            if (Touches(hunk, from, last)) hunks.push_back(hunk);
            return true;
        },
        context.progress);
    if (outcome.kind == CompareOutcome::Kind::Failed) {
        say.Error(MovieMessages::ReadFailureText(outcome.error));
        return MovieSession::Outcome::Failed;
    }
    if (outcome.kind == CompareOutcome::Kind::Stopped) return MovieSession::Outcome::Cancelled;
    // Counts as success: no history step is made when the movies agree in the wanted frames.
    if (hunks.empty()) {
        context.out << "Nothing to take\n";
        return MovieSession::Outcome::Done;
    }

    movie.FollowMarkersFile();
    const TakeStep step = MakeTakeStep(hunks, movie, other.session);
    switch (step.kind) {
        case TakeStep::Kind::Made:
            break;
        case TakeStep::Kind::ReadFailed:
            say.Error(MovieMessages::ReadFailureText(step.error));
            return MovieSession::Outcome::Failed;
        case TakeStep::Kind::ShortLastRecord:
            say.Error("a short last record would be taken or written, and frames are taken only whole");
            return MovieSession::Outcome::Refused;
        case TakeStep::Kind::TooManyPlaces:
            say.Error(std::to_string(hunks.size()) +
                      " places are too many for one step; take fewer at a time " +
                      "with --from-frame and --count");
            return MovieSession::Outcome::Refused;
    }
    // Reached only with Kind::Made, as the other cases return, so step.change is there to be read.
    return movie.Apply(*step.change, TakeDescription(hunks.size(), otherName));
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
    // Without a range, 1 to kMaxFrameCount lets through all hunks, even an insertion after the
    // movie's last frame.
    std::int64_t from = 1;
    std::int64_t last = MovieFile::kMaxFrameCount;
    if (line.IsSet("from-frame")) {
        const auto first = line.Whole("from-frame", WholeKind::Frame, context.err, status);
        if (!first) return status;
        const auto count = line.Whole("count", WholeKind::Count, context.err, status);
        if (!count) return status;
        from = *first;
        // N = 10 and K = 3 give last = 12; the sum is widened first so that large values do not
        // overflow 32 bits.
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
    // The lambda borrows other, otherName and the range, which live until RunTake returns, so it
    // must not be kept past this call.
    return RunMovieChange(context, line, given->at(0), [&](MovieSession& session) {
        return Take(context, session, other, otherName, from, last);
    });
}

}  // namespace plix
