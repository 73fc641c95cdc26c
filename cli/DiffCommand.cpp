#include "cli/DiffCommand.h"

#include "cli/CommandLine.h"
#include "cli/DiffObjects.h"
#include "cli/ExitStatus.h"
#include "cli/OpenedMovie.h"
#include "clip/FrameLines.h"
#include "common/NumberText.h"
#include "inspect/MovieCompare.h"
#include "session/MovieMessages.h"

#include <algorithm>
#include <memory>
#include <span>

namespace plix {
namespace {

// Frames compared and printed per round, as show prints them: bounds the
// text held back whatever the movies' lengths.
constexpr std::int32_t kDiffBlockFrames = 1 << 16;

ComparedMovie Compared(OpenedMovie& movie)
{
    return {[&movie](std::int32_t first, std::span<std::uint8_t> into) {
                return movie.session.ReadRecords(first, into);
            },
            movie.session.FrameCount(), movie.session.Is3Player()};
}

}  // namespace

int RunDiff(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("diff", "A.pxr B.pxr [--from N] [--count K] [--json]",
                     "Prints every frame whose input differs between movies A and B as two lines in\n"
                     "show's form, A's after \"< \" and B's after \"> \"; a frame only one of them has\n"
                     "shows one line; movies of different formats differ in every frame. Exit status\n"
                     "0 when the same, 1 when they differ, 2 on bad usage or trouble.");
    line.Value("from", "N", "The first frame compared (1 unless given).");
    line.Value("count", "K", "How many frames; up to the longer movie's end unless given.");
    line.JsonFlag();
    int status = 0;
    const auto given = line.Parse(arguments, 2, context.out, context.err, status);
    if (!given) return status;
    const auto window = line.FromAndCount(context.err, status);
    if (!window) return status;
    const std::int32_t from = window->from;
    const std::int32_t count = window->count;

    // Both are looked at before a frame is read, so a refused B prints nothing of A.
    const auto a = std::make_unique<OpenedMovie>(context, FromArgument(given->at(0)), OpenedMovie::Use::Read);
    if (!a->Open() || !a->session.LooksFinished()) return ExitStatus::kTrouble;
    const auto b = std::make_unique<OpenedMovie>(context, FromArgument(given->at(1)), OpenedMovie::Use::Read);
    if (!b->Open() || !b->session.LooksFinished()) return ExitStatus::kTrouble;
    MovieCompare compare(Compared(*a), Compared(*b), kDiffBlockFrames);
    const std::int32_t length = compare.Length();
    if (from > length && length > 0) {
        OpenedMovie& longer = a->session.FrameCount() == length ? *a : *b;
        longer.prompter.Error("This movie is only" + NumberText(length) + " frames");
        return ExitStatus::kTrouble;
    }
    const bool json = line.IsSet("json");
    const FrameLines linesOfA(a->session.Is3Player(), length);
    const FrameLines linesOfB(b->session.Is3Player(), length);
    DiffObjects objects(a->session.Is3Player(), b->session.Is3Player());
    const std::int64_t last = std::min<std::int64_t>(length, std::int64_t{from} + count - 1);
    bool differ = false;
    std::string text;
    const CompareOutcome outcome = compare.Run(
        from, static_cast<std::int32_t>(last),
        [&](std::int32_t first, std::int32_t runLast, const ComparedBlock& block) {
            differ = true;
            for (std::int64_t frame = first; frame <= runLast; ++frame) {
                const bool inA = block.InA(frame);
                const bool inB = block.InB(frame);
                if (json) {
                    objects.Append(text, frame,
                                   inA ? DiffObjects::Record(block.RecordOfA(frame)) : std::nullopt,
                                   inB ? DiffObjects::Record(block.RecordOfB(frame)) : std::nullopt);
                    continue;
                }
                if (inA) {
                    text += "< ";
                    linesOfA.Append(text, frame, block.RecordOfA(frame));
                }
                if (inB) {
                    text += "> ";
                    linesOfB.Append(text, frame, block.RecordOfB(frame));
                }
            }
        },
        [&](std::uint64_t) {
            // A block is printed only once it is known to be no change's half.
            if (!a->session.UnchangedSinceLooked() || !b->session.UnchangedSinceLooked()) return false;
            context.out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
            return static_cast<bool>(context.out);
        });
    if (outcome.kind == CompareOutcome::Kind::Failed) {
        context.out.flush();
        (outcome.failedInA ? *a : *b).prompter.Error(MovieMessages::ReadFailureText(outcome.error));
        return ExitStatus::kTrouble;
    }
    if (outcome.kind == CompareOutcome::Kind::Stopped) {
        context.out.flush();
        return ExitStatus::kTrouble;
    }
    if (json) {
        objects.Close(text);
        context.out << text;
    }
    return differ ? ExitStatus::kTheyDiffer : ExitStatus::kDone;
}

}  // namespace plix
