/*
 * Prints a pattern file or writes a new one, depending on whether the format and the held buttons
 * are given. Printing reads the cells back and shows them as a button list and as frame fields.
 * Writing turns the button text into cells for the chosen format and checks all of it before the
 * file is opened for replacement, so a usage error leaves an existing file alone.
 */
#include "cli/PatternCommand.h"

#include "acquire/FileAcquisition.h"
#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/HeldButtons.h"
#include "cli/ReadPattern.h"
#include "clip/FrameLines.h"
#include "fileio/FileChannels.h"
#include "patfile/PatternFile.h"
#include "patfile/PatternMessages.h"
#include "record/FrameBytes.h"

#include <optional>

namespace plix {
namespace {

// Pattern files are written on the window's save channel.
constexpr int kPatternWriteChannel = 3;

}  // namespace

int RunPattern(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("pattern", "FILE.pat [--players 2|3 --hold BUTTONS]",
                     "With --players and --hold, writes the pattern file as Save Pattern does\n"
                     "(the old file is replaced only by a complete new one); without them, prints\n"
                     "the file.");
    line.Value("players", "2|3", "The pattern's format.");
    line.Value("hold", "BUTTONS", "The held buttons, e.g. 1:RA,2:B.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    const std::string file = FromArgument(given->at(0));
    const std::string path = Absolute(file);
    FileChannels channels;
    CliPrompter prompter(context.err, file);

    if (!line.IsSet("players") && !line.IsSet("hold")) {
        const std::optional<PatternFile::Body> body = ReadPattern(channels, prompter, path);
        if (!body) return ExitStatus::kRefused;
        const bool threePlayer = body->ThreePlayer();
        // The cells are turned into a frame's bytes so that FrameLines can print them in the form
        // it gives a movie's frames.
        const FrameBytes record = BuildFrameBytes(body->Cells());
        context.out << "Players: " << (threePlayer ? 3 : 2) << '\n'
                    << "Hold: " << HeldButtons::Describe(body->Cells(), threePlayer) << '\n'
                    << "Buttons: " << FrameLines(threePlayer, 1).Fields(record) << '\n';
        return ExitStatus::kDone;
    }
    // Reached when at least one option is set, so this catches one given without the other.
    if (!line.IsSet("players") || !line.IsSet("hold"))
        return line.Fail(context.err, "give both --players and --hold");
    // The value says whether there are three players, so "2" gives false and is still valid; the
    // test that follows asks only whether there is a value.
    const std::optional<bool> threePlayer = PlayersOption(line.Text("players"));
    if (!threePlayer)
        return line.Fail(context.err, "--players: \"" + line.Text("players") + "\" is not 2 or 3");
    std::string error;
    const std::optional<HeldButtons> held = HeldButtons::Parse(line.Text("hold"), error);
    if (!held) return line.Fail(context.err, "--hold: " + error);
    // Parsing and placing are separate steps, since text that reads well may name buttons the
    // chosen format has no cell for.
    const std::optional<PatternCells> cells = held->Cells(*threePlayer, error);
    if (!cells) return line.Fail(context.err, "--hold: " + error);

    // From here the channel is open and has to be closed on each way out.
    if (Status acquired = channels.OpenReplacing(kPatternWriteChannel, path); !acquired) {
        prompter.Error(FileAcquisition::ErrorMessage(acquired.Error()));
        return ExitStatus::kRefused;
    }
    const Status written = PatternFile(channels, kPatternWriteChannel).Write(*cells, *threePlayer);
    // Closed before either result is tested, so a failed write does not leave the channel open and
    // an error that shows only at the close is still reported.
    const Status closed = channels.Close(kPatternWriteChannel);
    if (!written || !closed) {
        prompter.Error(PatternMessages::kWriteErrorText);
        return ExitStatus::kRefused;
    }
    return ExitStatus::kDone;
}

}  // namespace plix
