/*
 * Writes held buttons from a pattern file or from --hold into a range of frames. The options are
 * checked before the movie is opened; then the buttons become cells in the movie's format, the
 * range is checked against the frame count and trimmed if --clamp allows, and the cells become the
 * bytes of a frame. Replacing in every frame goes through the session's Overwrite; press, release
 * and --every go through Edit, with a RecordEdit that says which bits to keep and set in each
 * byte.
 */
#include "cli/InsertCommand.h"

#include "changes/RecordEdits.h"
#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/HeldButtons.h"
#include "cli/MovieChangeRun.h"
#include "cli/OpenedMovie.h"
#include "cli/ReadPattern.h"
#include "common/NumberText.h"
#include "record/FrameBytes.h"
#include "record/FrameRange.h"
#include "record/OverwriteRange.h"
#include "record/PatternCells.h"
#include "session/MovieMessages.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <variant>

namespace plix {
namespace {

enum class InsertMode { Replace, Press, Release };

// `word` as a shell reads it back: quoted unless every character is one no shell gives a meaning of its own.
std::string ShellWord(const std::string& word)
{
    // An empty word is not plain, because a shell would drop it; it comes back as ''. The cast is
    // needed because isalnum is undefined for negative char values.
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("%+,-./:=@_", c);
    });
    if (plain) return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the word closes the quoting, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

int RunInsert(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("insert",
                     "MOVIE --start N --duration N\n"
                     "       (--pattern FILE.pat | --hold BUTTONS) [--bytes 1,2,3]\n"
                     "       [--mode replace|press|release] [--every K] [--clamp] [--force]",
                     "Writes a pattern into frames start..start+duration-1, as the window's Insert\n"
                     "does. BUTTONS names held buttons per player, e.g. 1:RA,2:B (letters as show\n"
                     "prints them).\n"
                     "A range past the movie's end is refused unless --clamp trims it to the end.\n"
                     "A change the undo history cannot keep is refused unless --force is given.");
    line.Value("start", "N", "The starting frame.");
    line.Value("duration", "N", "How many frames.");
    line.Value("pattern", "FILE.pat", "The pattern file to write.");
    line.Value("hold", "BUTTONS", "The buttons to write, e.g. 1:RA,2:B.");
    line.Value("bytes", "1,2,3", "The input bytes written (all three unless given).");
    line.Value("mode", "MODE",
               "replace (the whole selected bytes, the default), press (holds the named buttons, keeps "
               "every other bit) or release (releases the named buttons, keeps every other bit).");
    line.Value("every", "K", "Writes only every K-th frame of the range, from the first.");
    line.Flag("clamp", "Trims a range that reaches past the end to the movie's end.");
    AddForceFlag(line);
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;

    // Checked as numbers; the range is then judged from the texts, as the window judges its boxes.
    if (!line.Whole("start", WholeKind::Frame, context.err, status)) return status;
    if (!line.Whole("duration", WholeKind::Count, context.err, status)) return status;
    // Kept as texts because the range check takes texts, and not const because --clamp puts
    // corrected ones in their place.
    std::string startText = line.Text("start");
    std::string durationText = line.Text("duration");
    // Equal means both or neither were given.
    if (line.IsSet("pattern") == line.IsSet("hold"))
        return line.Fail(context.err, "give one of --pattern and --hold");
    std::optional<HeldButtons> held;
    if (line.IsSet("hold")) {
        std::string error;
        // A badly written value fails here, before the movie is opened; whether the format has the
        // buttons can be judged only once the movie's format is known.
        held = HeldButtons::Parse(line.Text("hold"), error);
        if (!held) return line.Fail(context.err, "--hold: " + error);
    }
    std::optional<ByteSelection> selection = ByteSelection{true, true, true};
    // An empty selection comes only from a --bytes value that could not be read, whose status is
    // returned next; without the option all three bytes stay selected.
    if (line.IsSet("bytes")) selection = line.Bytes("bytes", context.err, status);
    if (!selection) return status;
    const std::map<std::string, InsertMode> modes = {
        {"replace", InsertMode::Replace}, {"press", InsertMode::Press}, {"release", InsertMode::Release}};
    InsertMode mode = InsertMode::Replace;
    if (line.IsSet("mode")) {
        // Matched exactly as typed, so "Press" is not a mode.
        const auto found = modes.find(line.Text("mode"));
        if (found == modes.end())
            return line.Fail(context.err, "--mode: \"" + line.Text("mode") + "\" is not a mode");
        mode = found->second;
    }
    // Without --every the step is 1, which is each frame of the range.
    const auto every = line.WholeOr("every", WholeKind::Count, 1, context.err, status);
    if (!every) return status;

    const std::string movieFile = FromArgument(given->at(0));
    OpenedMovie movie(context, movieFile);
    if (!OpenForChange(movie, context, line)) return ExitStatus::kRefused;
    const bool threePlayer = movie.session.Is3Player();

    PatternCells cells{};
    if (held) {
        std::string error;
        const std::optional<PatternCells> made = held->Cells(threePlayer, error);
        // A button the movie's format lacks ends as a usage error, though the movie is open by
        // now; nothing has been written.
        if (!made) return line.Fail(context.err, "--hold: " + error);
        cells = *made;
    } else {
        // Its messages, and the question about its format, name the pattern file.
        const std::string patternFile = line.Text("pattern");
        movie.prompter.AboutFile(patternFile);
        const std::optional<PatternFile::Body> body =
            ReadPattern(movie.channels, movie.prompter, Absolute(patternFile));
        if (!body) return ExitStatus::kRefused;
        // The window asks whether to switch the movie; a script says which format it wants.
        if (body->ThreePlayer() != threePlayer) {
            const std::string players = body->ThreePlayer() ? "3" : "2";
            movie.prompter.Error("This pattern is for use with " + players +
                                 "-player format, the movie is in " + (threePlayer ? "3" : "2") +
                                 "-player format. Nothing was written; run \"" + kCliProgram + " format " +
                                 ShellWord(movieFile) + " --players " + players + "\" first.");
            return ExitStatus::kRefused;
        }
        cells = body->Cells();
        // The range messages below concern the movie again, so the prompter goes back to its name.
        movie.prompter.AboutFile(movieFile);
    }

    // The last frame comes from start + duration - 1: start 10 with duration 5 covers frames 10 to
    // 14.
    OverwriteRangeCheck range =
        CheckOverwriteRange(startText, EndingFrameText(startText, durationText), movie.session.FrameCount());
    if (const auto* beyond = std::get_if<BeyondMovie>(&range)) {
        if (!line.IsSet("clamp")) {
            movie.prompter.Error(beyond->prompt);
            return ExitStatus::kRefused;
        }
        // The window's correction: the starting frame (when past the end) and the duration.
        if (beyond->startText) startText = *beyond->startText;
        durationText = beyond->durationText;
        range = CheckOverwriteRange(startText, EndingFrameText(startText, durationText),
                                    movie.session.FrameCount());
        if (!std::holds_alternative<InRange>(range)) {
            // Only an empty movie has no frame to trim to.
            movie.prompter.Error(beyond->prompt);
            return ExitStatus::kRefused;
        }
    }
    // A range beyond the movie has been refused or trimmed by now. std::get throws on anything but
    // InRange, so the number checks on both texts near the top matter here.
    const InRange& frames = std::get<InRange>(range);
    const FrameBytes bytes = BuildFrameBytes(cells);
    // With every frame written and whole bytes replaced there are no masks or steps to set, so the
    // session's plain overwrite does.
    if (mode == InsertMode::Replace && *every == 1)
        return ExitStatusOf(movie.session.Overwrite(frames.first, frames.last, bytes, *selection));

    // Starts as the edit that replaces whole bytes. With replace and --every only the step below
    // changes; press and release also get new masks in the loop.
    RecordEdit edit = OverwriteEdit(frames.first, frames.last, bytes, *selection);
    // Counted from the first frame of the range: with K = 3, frames 10 to 20 are written at 10,
    // 13, 16 and 19.
    edit.every = *every;
    std::string description = MovieMessages::OverwriteDescription(frames.first, frames.last);
    for (std::size_t b = 0; b < bytes.size(); ++b) {
        // Unselected bytes keep the masks OverwriteEdit gave them, and so does every byte in
        // replace mode.
        if (!(*selection)[b] || mode == InsertMode::Replace) continue;
        // A held button is a 0 bit: press clears the named bits, release sets them.
        const auto named = static_cast<std::uint8_t>(~bytes[b]);
        // The masks work as (old & keep) | set. If bytes[b] is 0xEE, named is 0x11: press keeps
        // 0xEE and sets 0, turning 0xFF into 0xEE, while release keeps 0xFF and sets 0x11, turning
        // 0xEE into 0xFF. Bits outside `named` come through unchanged either way.
        edit.keep[b] = mode == InsertMode::Press ? static_cast<std::uint8_t>(~named) : 0xFF;
        edit.set[b] = mode == InsertMode::Press ? 0 : named;
    }
    // Added to the text passed with the edit, so a press or release can be told from a plain
    // overwrite of the same frames.
    if (mode == InsertMode::Press) description += ", press";
    if (mode == InsertMode::Release) description += ", release";
    if (*every > 1) description += ", every" + NumberText(*every) + " frames";
    return ExitStatusOf(movie.session.Edit(edit, description));
}

}  // namespace plix
