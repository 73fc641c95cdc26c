/*
 * Compares two movies, or one movie with an earlier state of itself, and prints where they differ.
 * RunDiff settles usage errors first, then prepares and opens both sides, and then takes one of
 * two paths: PrintHunks aligns the frames and prints hunks, while the by-frame path sets equal
 * frame numbers side by side. Both paths collect output in a text buffer that is written and
 * emptied as they go, and both stop when a callback returns false. The exit status tells same,
 * different and trouble apart, so a failed read or write must not end as either of the first two.
 */
#include "cli/DiffCommand.h"

#include "cli/CommandLine.h"
#include "cli/DiffObjects.h"
#include "cli/ExitStatus.h"
#include "cli/FrameObjects.h"
#include "cli/HistoryStateOption.h"
#include "cli/JsonArray.h"
#include "cli/JsonObject.h"
#include "cli/MovieToRead.h"
#include "cli/OpenedMovie.h"
#include "clip/FrameLines.h"
#include "common/NumberText.h"
#include "lookup/MovieAlign.h"
#include "lookup/MovieCompare.h"
#include "session/MovieMessages.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace plix {
namespace {

// Frames compared and printed per round, as show prints them: bounds the
// text held back whatever the movies' lengths.
constexpr std::int32_t kDiffBlockFrames = 1 << 16;

// The reader keeps a reference to the movie, so the movie has to outlive the comparison built from
// it. The frame count and format, by contrast, are taken once, at the time of this call.
ComparedMovie Compared(OpenedMovie& movie)
{
    return {[&movie](std::int32_t first, std::span<std::uint8_t> into) {
                return movie.session.ReadRecords(first, into);
            },
            movie.session.FrameCount(), movie.session.Is3Player()};
}

// A range of frames as diff writes one: "5", "5,9", or the frame before an empty one.
void AppendRange(std::string& out, std::int64_t first, std::int64_t count)
{
    // An empty range has no frame to name, so the one before it stands for the position: first 5
    // with count 0 gives "4". With count 5 the same first gives "5,9".
    if (count == 0) {
        out += std::to_string(first - 1);
        return;
    }
    out += std::to_string(first);
    if (count > 1) out += "," + std::to_string(first + count - 1);
}

const char* KindWord(AlignHunk::Kind kind)
{
    switch (kind) {
        case AlignHunk::Kind::Deleted:
            return "deleted";
        case AlignHunk::Kind::Inserted:
            return "inserted";
        case AlignHunk::Kind::Changed:
            return "changed";
    }
    // Reached only by a value outside the three kinds. With no default label in the switch,
    // compilers can warn when a new kind is added without a word.
    return "";
}

// Reads frames first..first+count-1 of `movie` a block at a time, giving each block to `each`.
bool ForEachBlock(OpenedMovie& movie, std::int64_t first, std::int64_t count,
                  const std::function<bool(std::int64_t, std::span<const std::uint8_t>)>& each)
{
    std::vector<std::uint8_t> records;
    // The last block is cut to what remains: 70000 frames from frame 1 are read as 65536 from
    // frame 1 and 4464 from frame 65537. A count of 0 reads nothing and succeeds, which lets
    // callers pass the empty side of a hunk.
    for (std::int64_t at = first; at < first + count; at += kDiffBlockFrames) {
        const std::int64_t frames = std::min<std::int64_t>(kDiffBlockFrames, first + count - at);
        // A frame takes three bytes. The buffer is sized anew each round because ReadRecords is
        // given its whole length to fill.
        records.assign(static_cast<std::size_t>(frames) * 3, 0);
        const Result<std::size_t> read = movie.session.ReadRecords(static_cast<std::int32_t>(at), records);
        // A read failure is reported here, so callers must only pass the false on and not report
        // it again. False also comes back when `each` asks to stop.
        if (!read) {
            movie.prompter.Error(MovieMessages::ReadFailureText(read.Error()));
            return false;
        }
        if (!each(at, records)) return false;
    }
    return true;
}

// The aligned form: each hunk in diff's normal form, as JSON, or only the numbers.
int PrintHunks(const CommandContext& context, const CommandLine& line, OpenedMovie& a, OpenedMovie& b,
               std::int32_t from, std::int32_t count)
{
    const std::int32_t framesOfA = a.session.FrameCount();
    // The window counts frames of A. An A without frames is let through, since even the default
    // start of 1 lies past its end and B may still have insertions to show.
    if (from > framesOfA && framesOfA > 0) {
        a.prompter.Error("This movie is only" + NumberText(framesOfA) + " frames");
        return ExitStatus::kTrouble;
    }
    const bool json = line.IsSet("json");
    const bool summary = line.IsSet("summary");
    const std::int64_t length = std::max(framesOfA, b.session.FrameCount());
    const FrameLines linesOfA(a.session.Is3Player(), length);
    const FrameLines linesOfB(b.session.Is3Player(), length);
    const FrameObjects objectsOfA(a.session.Is3Player());
    const FrameObjects objectsOfB(b.session.Is3Player());
    // Widened before adding: a start of 2 with a count of 2147483647 would overflow 32 bits.
    const std::int64_t last = std::int64_t{from} + count - 1;
    JsonArray hunks;
    std::string text;
    bool printed = false;
    bool troubled = false;
    // Writes what has been collected and empties the buffer, so that a long hunk is never held
    // whole. False means the stream has failed, and it travels up through ForEachBlock to end the
    // alignment.
    const auto flush = [&] {
        context.out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
        return static_cast<bool>(context.out);
    };
    const auto frames = [&](OpenedMovie& movie, std::int64_t first, std::int64_t frameCount, const char* mark,
                            const FrameLines& lines) {
        return ForEachBlock(movie, first, frameCount,
                            [&](std::int64_t at, std::span<const std::uint8_t> records) {
                                lines.AppendFrames(text, at, records, mark);
                                return flush();
                            });
    };
    const auto side = [&](JsonObject& object, const char* key, OpenedMovie& movie, std::int64_t first,
                          std::int64_t frameCount, const FrameObjects& objects) {
        JsonObject nested = object.Nested(key);
        nested.Number("first", first);
        // An empty side shows as a last one below its first: first 5 with no frames gives last 4
        // and an empty list.
        nested.Number("last", first + frameCount - 1);
        nested.Key("frames");
        JsonArray list;
        const bool read =
            ForEachBlock(movie, first, frameCount, [&](std::int64_t, std::span<const std::uint8_t> records) {
                objects.AppendPlayerObjects(text, list, records);
                return flush();
            });
        list.Close(text);
        nested.Close();
        return read;
    };
    MovieAlign align(Compared(a), Compared(b));
    AlignOutcome numbers;
    const AlignOutcome outcome = align.Run(
        [&](const AlignHunk& hunk) {
            // An insertion covers no frame of A, so the frame it comes before serves as its end
            // when tested against the window.
            const std::int64_t aEnd = hunk.aCount == 0 ? hunk.aFirst : hunk.ALast();
            if (aEnd < from || hunk.aFirst > last + 1) return true;
            printed = true;
            // Tallied here and not taken from the outcome, because hunks outside the window were
            // skipped above and must not count.
            ++numbers.hunks;
            // Frames pair up as far as the shorter side goes and the surplus is deleted or
            // inserted: 3 frames against 5 count as 3 changed and 2 inserted.
            const auto changed = std::min(hunk.aCount, hunk.bCount);
            numbers.changed += changed;
            numbers.deleted += hunk.aCount - changed;
            numbers.inserted += hunk.bCount - changed;
            if (summary) return true;
            bool read = true;
            if (json) {
                hunks.Next(text);
                JsonObject object(text);
                object.Text("kind", KindWord(hunk.HunkKind()));
                object.Flag("aligned", !hunk.notAligned);
                read = side(object, "a", a, hunk.aFirst, hunk.aCount, objectsOfA) &&
                       side(object, "b", b, hunk.bFirst, hunk.bCount, objectsOfB);
                object.Close();
            } else {
                // Builds the heading line: frames 5 and 6 of A removed, with B's position at 5 and
                // no frames there, give "5,6d4".
                AppendRange(text, hunk.aFirst, hunk.aCount);
                text += hunk.HunkKind() == AlignHunk::Kind::Deleted    ? 'd'
                        : hunk.HunkKind() == AlignHunk::Kind::Inserted ? 'a'
                                                                       : 'c';
                AppendRange(text, hunk.bFirst, hunk.bCount);
                text += '\n';
                read = frames(a, hunk.aFirst, hunk.aCount, "< ", linesOfA);
                if (read && hunk.HunkKind() == AlignHunk::Kind::Changed) text += "---\n";
                read = read && frames(b, hunk.bFirst, hunk.bCount, "> ", linesOfB);
            }
            // Remembered apart from the outcome, so that a failed read ends in trouble whatever
            // the alignment itself reports.
            if (!read) troubled = true;
            return read && flush();
        },
        context.progress);
    if (outcome.kind == CompareOutcome::Kind::Failed) {
        // Flushed first so that the hunks already written come out ahead of the error message.
        context.out.flush();
        (outcome.failedInA ? a : b).prompter.Error(MovieMessages::ReadFailureText(outcome.error));
        return ExitStatus::kTrouble;
    }
    if (outcome.kind == CompareOutcome::Kind::Stopped || troubled) {
        context.out.flush();
        return ExitStatus::kTrouble;
    }
    if (summary) {
        text += std::to_string(numbers.hunks) + (numbers.hunks == 1 ? " hunk: " : " hunks: ") +
                std::to_string(numbers.inserted) + " frames inserted, " + std::to_string(numbers.deleted) +
                " deleted, " + std::to_string(numbers.changed) + " changed\n";
    } else if (json) {
        hunks.Close(text);
    }
    if (!flush()) return ExitStatus::kTrouble;
    // These notes go to the error stream, which keeps standard output to the diff itself.
    if (outcome.formatsDiffer)
        context.err << kCliProgram << ": diff: the movies' formats differ, so every frame differs\n";
    else if (!outcome.allAligned)
        context.err << kCliProgram
                    << ": diff: some stretches differ too much to align and are set frame by frame\n";
    // Only hunks inside the window set `printed`, so movies that differ solely outside it count as
    // the same.
    return printed ? ExitStatus::kTheyDiffer : ExitStatus::kDone;
}

}  // namespace

int RunDiff(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("diff",
                     "A.pxr (B.pxr | --step STEP | --bookmark NAME)\n"
                     "       [--from N] [--count K] [--by-frame | --summary] [--json]",
                     "Aligns the frames of movies A and B as diff aligns lines and prints the frames\n"
                     "deleted, inserted and changed in diff's normal form, each frame as show prints\n"
                     "it; --by-frame compares frame N with frame N instead. Movies of different\n"
                     "formats differ in every frame. With --step (or --bookmark), B is A as it was\n"
                     "at that step of its own history (see history). Exit status 0 when the same,\n"
                     "1 when they differ, 2 on bad usage or trouble.");
    AddStateOptions(line, "Compares A with its own state at step STEP, on any branch.");
    line.Value("from", "N", "The first frame compared (1 unless given).");
    line.Value("count", "K", "How many frames; up to the longer movie's end unless given.");
    line.Flag("by-frame", "Compares frame N of A with frame N of B, each frame that differs as two lines.");
    line.Flag("summary", "Prints only how many hunks, and frames inserted, deleted and changed.");
    line.JsonFlag();
    line.ReadsStandardInput("A or B \"-\" reads that movie from standard input.");
    int status = 0;
    const auto given = line.Parse(arguments, Positionals(1, 2), context.out, context.err, status);
    if (!given) return status;
    const bool state = NamesState(line);
    if (state && given->size() == 2) return line.Fail(context.err, "give B.pxr or a state, not both");
    // Past these two checks there are two positionals exactly when no state is named, which is
    // what makes the later at(1) valid.
    if (!state && given->size() == 1) return line.Fail(context.err, "missing argument");
    if (state && given->at(0) == QString::fromLatin1(kStandardInput))
        return line.Fail(context.err, "standard input (\"-\") has no history to take a step from");
    if (!state && given->at(0) == QString::fromLatin1(kStandardInput) &&
        given->at(1) == QString::fromLatin1(kStandardInput))
        return line.Fail(context.err, "standard input (\"-\") holds one movie; name a file for the other");
    if (line.IsSet("by-frame") && (line.IsSet("summary")))
        return line.Fail(context.err, "--summary counts hunks, which --by-frame has none of");
    const auto window = line.FromAndCount(context.err, status);
    if (!window) return status;
    // An empty choice is normal without a state but an error with one, so the next line tests
    // both.
    const std::optional<StateChoice> choice = state ? ChosenState(line, context.err, status) : std::nullopt;
    if (state && !choice) return status;
    const std::int32_t from = window->from;
    const std::int32_t count = window->count;

    // Either may be standard input or a pipe, copied once so it can be read
    // at any frame. Both are looked at before a frame is read, so a refused B
    // prints nothing of A.
    MovieToRead namedA(context, FromArgument(given->at(0)));
    // With a state, this side is left unprepared until A is open, because PrepareState draws on
    // A's history.
    MovieToRead namedB(context, state ? std::string() : FromArgument(given->at(1)));
    if (!namedA.Prepare() || (!state && !namedB.Prepare())) return ExitStatus::kTrouble;
    const auto open = [](const MovieToRead& named) {
        auto movie = std::make_unique<OpenedMovie>(named.Context(), named.Path(), OpenedMovie::Use::Read);
        movie->prompter.AboutFile(named.Name());
        return movie;
    };
    const auto a = open(namedA);
    if (!a->Open() || !a->session.LooksFinished()) return ExitStatus::kTrouble;
    // The state is written out and read as a movie of its own, as diff reads B.
    if (state) {
        const std::optional<std::uint64_t> step = ChosenStep(*a, *choice);
        if (!step || !namedB.PrepareState(*a, *step)) return ExitStatus::kTrouble;
    }
    // Opened only now, since for a state its movie exists only after PrepareState.
    const auto b = open(namedB);
    if (!b->Open() || !b->session.LooksFinished()) return ExitStatus::kTrouble;
    if (!line.IsSet("by-frame")) return PrintHunks(context, line, *a, *b, from, count);
    MovieCompare compare(Compared(*a), Compared(*b), kDiffBlockFrames);
    const std::int32_t length = compare.Length();
    // Unlike the aligned form, the start is measured against the longer movie, as frames that only
    // one movie has are compared too.
    if (from > length && length > 0) {
        OpenedMovie& longer = a->session.FrameCount() == length ? *a : *b;
        longer.prompter.Error("This movie is only" + NumberText(length) + " frames");
        return ExitStatus::kTrouble;
    }
    const bool json = line.IsSet("json");
    const FrameLines linesOfA(a->session.Is3Player(), length);
    const FrameLines linesOfB(b->session.Is3Player(), length);
    DiffObjects objects(a->session.Is3Player(), b->session.Is3Player());
    // Clamping to the length also brings the sum back within 32 bits for the cast below.
    const std::int64_t last = std::min<std::int64_t>(length, std::int64_t{from} + count - 1);
    bool differ = false;
    std::string text;
    const CompareOutcome outcome = compare.Run(
        from, static_cast<std::int32_t>(last),
        [&](std::int32_t first, std::int32_t runLast, const ComparedBlock& block) {
            differ = true;
            // A 64-bit counter can step past runLast even when that is the largest 32-bit number.
            for (std::int64_t frame = first; frame <= runLast; ++frame) {
                const bool inA = block.InA(frame);
                const bool inB = block.InB(frame);
                if (json) {
                    objects.Append(text, frame,
                                   inA ? DiffObjects::Record(block.RecordOfA(frame)) : std::nullopt,
                                   inB ? DiffObjects::Record(block.RecordOfB(frame)) : std::nullopt);
                    continue;
                }
                // Past the end of the shorter movie only one line appears: with 10 frames in A and
                // 12 in B, frame 11 gets just its "> " line.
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
    // Text still held back is dropped here, as its block never passed the check above.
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
