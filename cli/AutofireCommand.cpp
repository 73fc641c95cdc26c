/*
 * Runs the autofire subcommand, which writes one button into a range of frames in a repeating
 * pattern. The options are read one by one, and a reader that fails has already printed its
 * message and set the status that is then returned. What can be judged from the words alone is
 * settled before the movie is opened; the button's bit comes after that, since it depends on
 * whether the movie has 3 players.
 */
#include "cli/AutofireCommand.h"

#include "changes/ButtonCycle.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/HeldButtons.h"
#include "cli/MovieChangeRun.h"
#include "cli/OpenedMovie.h"
#include "record/PatternButtons.h"
#include "session/MovieMessages.h"

#include <algorithm>
#include <optional>
#include <string>

namespace plix {
namespace {

// --held and --released: a count from 1 to AutofirePattern::kMostFrames.
std::optional<std::int32_t> PatternFrames(const CommandLine& line, const char* name, std::ostream& err,
                                          int& status)
{
    const std::optional<std::int32_t> frames = line.Whole(name, WholeKind::Count, err, status);
    // Passes on both a good count and a missing one; in the second case Whole has already reported
    // the problem and set the status.
    if (!frames || *frames <= AutofirePattern::kMostFrames) return frames;
    status = line.Fail(err, std::string("--") + name + ": \"" + line.Text(name) + "\" is more than " +
                                std::to_string(AutofirePattern::kMostFrames));
    return std::nullopt;
}

}  // namespace

int RunAutofire(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("autofire",
                     "MOVIE --start N --duration K --button P:L\n"
                     "       --held H --released R [--start-released] [--force]",
                     "Writes button L (U D L R A B C S X Y Z M) of player P into frames N..N+K-1\n"
                     "as the Frames window's Autofire does: held for H frames, then released for\n"
                     "R frames, over and over from frame N (from the released frames with\n"
                     "--start-released). Every other bit stays as it was.\n"
                     "A change the undo history cannot keep is refused unless --force is given.");
    line.Value("start", "N", "The first frame written.");
    line.Value("duration", "K", "How many frames are written.");
    line.Value("button", "P:L", "The button, e.g. 1:A.");
    // The range is spelled out in this text while the check uses AutofirePattern::kMostFrames, so
    // the two must be changed together.
    line.Value("held", "H", "Frames held in each turn, 1 to 999.");
    line.Value("released", "R", "Frames released in each turn, 1 to 999.");
    line.Flag("start-released", "Starts with the released frames.");
    AddForceFlag(line);
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    const auto start = line.Whole("start", WholeKind::Frame, context.err, status);
    if (!start) return status;
    const auto duration = line.Whole("duration", WholeKind::Count, context.err, status);
    if (!duration) return status;
    if (!line.IsSet("button")) return line.Fail(context.err, "--button is missing");
    std::string error;
    const std::optional<HeldButtons::Held> button = HeldButtons::ParseOne(line.Text("button"), error);
    if (!button) return line.Fail(context.err, "--button: " + error);
    const auto held = PatternFrames(line, "held", context.err, status);
    if (!held) return status;
    const auto released = PatternFrames(line, "released", context.err, status);
    if (!released) return status;
    // The last value says whether the pattern begins held, hence the negation. With --held 2
    // --released 3 from frame 10, frames 10 and 11 are held and 12 to 14 released;
    // --start-released releases 10 to 12 first.
    const AutofirePattern pattern{*held, *released, !line.IsSet("start-released")};

    OpenedMovie movie(context, FromArgument(given->at(0)));
    if (!OpenForChange(movie, context, line)) return ExitStatus::kRefused;
    const std::optional<ButtonBit> bit = HeldButtons::BitOf(*button, movie.session.Is3Player(), error);
    if (!bit) return line.Fail(context.err, "--button: " + error);
    // Added in 64 bits because the sum can pass the 32-bit limit: frame 2147483647 with a duration
    // of 2 ends at 2147483648.
    const std::int64_t last = std::int64_t{*start} + *duration - 1;
    // The description names the last frame inside the movie: start 95 and duration 20 give 114,
    // shown as 100 when the movie has 100 frames. Buttons count from 1 and the captions from 0.
    const std::string description = MovieMessages::AutofireDescription(
        std::string(kButtonCaptions.at(static_cast<std::size_t>(button->button - 1))), button->player, *start,
        static_cast<std::int32_t>(std::min<std::int64_t>(last, movie.session.FrameCount())), pattern);
    // The session gets the duration as given; the cut to the movie's length above is for the
    // description alone.
    return ExitStatusOf(movie.session.Autofire(*start, *duration, *bit, pattern, description));
}

}  // namespace plix
