#include "cli/DiffCommand.h"

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/OpenedMovie.h"
#include "common/NumberText.h"
#include "movie/FrameLines.h"
#include "movie/MovieFile.h"
#include "movie/MovieMessages.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace plix {
namespace {

// As diff: 1 means only that the movies differ, so trouble is 2.
constexpr int kDiffer = 1;
constexpr int kTrouble = 2;

// Frames compared per round: bounds its memory whatever the movies' lengths.
constexpr std::int32_t kDiffChunkFrames = 1 << 18;

// One of the two movies, read a round at a time.
struct Side {
    Side(const CommandContext& context, const std::string& file)
        : movie(context, file, OpenedMovie::Use::Read),
          records(static_cast<std::size_t>(kDiffChunkFrames) * MovieFile::FrameRecordSize)
    {
    }

    // Reads frames first..first+frames-1 (those the movie has); false after reporting a failure.
    bool Read(std::int64_t first, std::int32_t frames)
    {
        const std::int64_t inMovie = std::min<std::int64_t>(frames, movie.session.FrameCount() - first + 1);
        if (inMovie <= 0) return true;
        const std::span<std::uint8_t> chunk(records.data(), static_cast<std::size_t>(inMovie) * 3);
        const Result<std::size_t> read = movie.session.ReadRecords(static_cast<std::int32_t>(first), chunk);
        if (!read) movie.prompter.Error(MovieMessages::ReadFailureText(read.Error()));
        return read.Ok();
    }

    bool Has(std::int64_t frame) const { return frame <= movie.session.FrameCount(); }
    std::span<const std::uint8_t, 3> Record(std::int32_t index) const
    {
        return std::span<const std::uint8_t, 3>(records.data() + 3 * static_cast<std::size_t>(index), 3);
    }

    OpenedMovie movie;
    std::vector<std::uint8_t> records;
};

}  // namespace

int RunDiff(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("diff", "A.pxr B.pxr [--from N] [--count K]",
                     "Prints every frame whose input differs between movies A and B as two lines in\n"
                     "show's form, A's after \"< \" and B's after \"> \"; a frame only one of them has\n"
                     "shows one line; movies of different formats differ in every frame. Exit status\n"
                     "0 when the same, 1 when they differ, 2 on bad usage or trouble.");
    line.Value("from", "N", "The first frame compared (1 unless given).");
    line.Value("count", "K", "How many frames; up to the longer movie's end unless given.");
    int status = 0;
    const auto given = line.Parse(arguments, 2, context.out, context.err, status);
    if (!given) return status;
    const auto fromGiven = line.WholeOr("from", WholeKind::Frame, 1, context.err, status);
    if (!fromGiven) return status;
    const auto countGiven = line.WholeOr("count", WholeKind::Count, std::numeric_limits<std::int32_t>::max(),
                                         context.err, status);
    if (!countGiven) return status;
    const std::int32_t from = *fromGiven;
    const std::int32_t count = *countGiven;

    // Both are looked at before a frame is read, so a refused B prints nothing of A.
    const auto a = std::make_unique<Side>(context, FromArgument(given->at(0)));
    if (!a->movie.Open() || !a->movie.session.LooksFinished()) return kTrouble;
    const auto b = std::make_unique<Side>(context, FromArgument(given->at(1)));
    if (!b->movie.Open() || !b->movie.session.LooksFinished()) return kTrouble;
    const std::int32_t length = std::max(a->movie.session.FrameCount(), b->movie.session.FrameCount());
    if (from > length && length > 0) {
        Side& longer = a->movie.session.FrameCount() == length ? *a : *b;
        longer.movie.prompter.Error("This movie is only" + NumberText(length) + " frames");
        return kTrouble;
    }
    const bool sameFormat = a->movie.session.Is3Player() == b->movie.session.Is3Player();
    const FrameLines linesOfA(a->movie.session.Is3Player(), length);
    const FrameLines linesOfB(b->movie.session.Is3Player(), length);
    const std::int64_t last = std::min<std::int64_t>(length, std::int64_t{from} + count - 1);
    bool differ = false;
    std::string text;
    for (std::int64_t frame = from; frame <= last;) {
        const auto frames =
            static_cast<std::int32_t>(std::min<std::int64_t>(kDiffChunkFrames, last - frame + 1));
        if (!a->Read(frame, frames) || !b->Read(frame, frames)) {
            context.out.flush();
            return kTrouble;
        }
        // A round is printed only once it is known to be no change's half.
        if (!a->movie.session.UnchangedSinceLooked() || !b->movie.session.UnchangedSinceLooked()) {
            context.out.flush();
            return kTrouble;
        }
        text.clear();
        for (std::int32_t i = 0; i < frames; ++i) {
            const std::int64_t at = frame + i;
            const bool inA = a->Has(at);
            const bool inB = b->Has(at);
            // Across formats the same bytes are other players' buttons: every frame differs.
            if (inA && inB && sameFormat && std::memcmp(a->Record(i).data(), b->Record(i).data(), 3) == 0)
                continue;
            differ = true;
            if (inA) {
                text += "< ";
                linesOfA.Append(text, at, a->Record(i));
            }
            if (inB) {
                text += "> ";
                linesOfB.Append(text, at, b->Record(i));
            }
        }
        context.out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!context.out) return kTrouble;
        frame += frames;
    }
    return differ ? kDiffer : ExitStatus::kDone;
}

}  // namespace plix
