#include "cli/BatchTool.h"

#include "acquire/FileAcquisition.h"
#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/FrameLines.h"
#include "cli/HeldButtons.h"
#include "cli/OpenedMovie.h"
#include "common/MessageTitles.h"
#include "common/NumberText.h"
#include "fileio/FileChannels.h"
#include "movie/FrameBytes.h"
#include "movie/FrameRange.h"
#include "movie/InsertRange.h"
#include "movie/MovieFile.h"
#include "movie/MovieMessages.h"
#include "movie/MovieSession.h"
#include "movie/RecordEdits.h"
#include "patfile/PatternFile.h"
#include "patfile/PatternLoad.h"
#include "patfile/PatternMessages.h"
#include "pattern/ButtonLayout.h"

#include <QCommandLineParser>
#include <QFile>
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#ifndef PLIX_VERSION
#define PLIX_VERSION "0"
#endif

namespace plix {
namespace {

// Pattern files are read on the window's load channel and written on its save channel.
constexpr int kPatternReadChannel = 2;
constexpr int kPatternWriteChannel = 3;
// Frames of `show` read and printed per round: bounds its memory whatever the movie's length.
constexpr std::int32_t kShowChunkFrames = 1 << 16;

const char kToolUsage[] =
    "Usage: plix-tindrel-cli COMMAND [ARGUMENTS]\n"
    "Changes and shows Plix movies (.pxr) and input patterns (.pat) as the Plix Tindrel window does,\n"
    "with the same undo history.\n"
    "\n"
    "Commands:\n"
    "  info MOVIE                        frame count, format and file size\n"
    "  show MOVIE [--from N] [--count N] one line per frame\n"
    "  insert MOVIE --start N --duration N (--pattern FILE.pat | --hold BUTTONS)\n"
    "         [--bytes 1,2,3] [--mode replace|press|release] [--every K] [--clamp] [--force]\n"
    "  format MOVIE --players 2|3        switches the controller format\n"
    "  pattern FILE.pat [--players 2|3 --hold BUTTONS]  prints or writes a pattern file\n"
    "  undo MOVIE, redo MOVIE, history MOVIE\n"
    "  recover MOVIE --restore|--keep    settles a change that was cut short\n"
    "\n"
    "Options:\n"
    "  -h, --help     this text; COMMAND --help describes one command\n"
    "  -v, --version  the version\n"
    "\n"
    "Exit status: 0 done, 1 the file or the range was refused or a write failed, 2 bad usage.\n";

enum class InsertMode { Replace, Press, Release };

int ExitStatus(MovieSession::Outcome outcome)
{
    return outcome == MovieSession::Outcome::Done ? BatchTool::kDone : BatchTool::kRefused;
}

// The pattern file at `path`, read as Load Pattern reads it; nullopt after the message.
std::optional<PatternFile::Body> ReadPattern(FileChannels& channels, CliPrompter& prompter,
                                             const std::string& path)
{
    if (!FileAcquisition(channels, prompter).Open(path, kPatternReadChannel, OpenAccess::SharedRead))
        return std::nullopt;
    PatternFile file(channels, kPatternReadChannel);
    std::optional<PatternFile::Body> body = ReadPatternFile(file, prompter);
    (void)channels.Close(kPatternReadChannel);
    return body;
}

class Commands {
public:
    Commands(std::ostream& out, std::ostream& err, const std::string& historyFolder)
        : m_out(out), m_err(err), m_historyFolder(historyFolder)
    {
    }

    int Info(const QStringList& arguments);
    int Show(const QStringList& arguments);
    int Insert(const QStringList& arguments);
    int Format(const QStringList& arguments);
    int Pattern(const QStringList& arguments);
    int Undo(const QStringList& arguments, bool undo);
    int History(const QStringList& arguments);
    int Recover(const QStringList& arguments);

private:
    std::ostream& m_out;
    std::ostream& m_err;
    const std::string& m_historyFolder;
};

int Commands::Info(const QStringList& arguments)
{
    CommandLine line("info", "MOVIE", "Prints the movie's frame count, controller format and file size.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, m_out, m_err, status);
    if (!given) return status;
    OpenedMovie movie(m_err, m_historyFolder);
    if (!movie.Open(Absolute(FromArgument(given->at(0))))) return BatchTool::kRefused;
    const Result<std::uint64_t> size = movie.channels.Length(MovieFile::kChannel);
    if (!size) {
        movie.prompter.Error(MovieMessages::ReadFailureText(size.Error()));
        return BatchTool::kRefused;
    }
    m_out << "Frames: " << movie.session.FrameCount() << '\n'
          << "Format: " << (movie.session.Is3Player() ? "3-player" : "2-player") << '\n'
          << "Size: " << size.Value() << " bytes\n";
    return BatchTool::kDone;
}

int Commands::Show(const QStringList& arguments)
{
    CommandLine line("show", "MOVIE [--from N] [--count N]",
                     "Prints one line per frame: FRAME|P1|P2|P3 (3-player) or FRAME|P1|P2 (2-player), each\n"
                     "player's buttons U D L R A B C S (then X Y Z M in the 2-player format), the letter\n"
                     "when held and \".\" when released.");
    line.Value("from", "N", "The first frame shown (1 unless given).");
    line.Value("count", "N", "How many frames; up to the movie's end unless given.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, m_out, m_err, status);
    if (!given) return status;
    std::optional<std::int32_t> from = 1;
    if (line.IsSet("from")) from = FrameNumber(line.Text("from"));
    if (!from) return line.Fail(m_err, "--from: \"" + line.Text("from") + "\" is not a frame number");
    std::optional<std::int32_t> count = std::numeric_limits<std::int32_t>::max();
    if (line.IsSet("count")) count = FrameNumber(line.Text("count"));
    if (!count)
        return line.Fail(m_err, "--count: \"" + line.Text("count") + "\" is not a positive whole number");

    OpenedMovie movie(m_err, m_historyFolder);
    if (!movie.Open(Absolute(FromArgument(given->at(0))))) return BatchTool::kRefused;
    const std::int32_t length = movie.session.FrameCount();
    if (*from > length && length > 0) {
        movie.prompter.Error("This movie is only" + NumberText(length) + " frames");
        return BatchTool::kRefused;
    }
    const std::int64_t last = std::min<std::int64_t>(length, std::int64_t{*from} + *count - 1);
    const FrameLines lines(movie.session.Is3Player(), length);
    std::vector<std::uint8_t> records(static_cast<std::size_t>(kShowChunkFrames) *
                                      MovieFile::FrameRecordSize);
    std::string text;
    for (std::int64_t frame = *from; frame <= last;) {
        const auto frames =
            static_cast<std::int32_t>(std::min<std::int64_t>(kShowChunkFrames, last - frame + 1));
        const std::span<std::uint8_t> chunk(records.data(), static_cast<std::size_t>(frames) * 3);
        const Result<std::size_t> read = movie.session.ReadRecords(static_cast<std::int32_t>(frame), chunk);
        if (!read) {
            m_out.flush();
            movie.prompter.Error(MovieMessages::ReadFailureText(read.Error()));
            return BatchTool::kRefused;
        }
        text.clear();
        for (std::int32_t i = 0; i < frames; ++i)
            lines.Append(text, frame + i, std::span<const std::uint8_t, 3>(chunk.data() + 3 * i, 3));
        m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
        frame += frames;
    }
    m_out.flush();
    return m_out ? BatchTool::kDone : BatchTool::kRefused;
}

int Commands::Insert(const QStringList& arguments)
{
    CommandLine line("insert",
                     "MOVIE --start N --duration N (--pattern FILE.pat | --hold BUTTONS) [--bytes 1,2,3]\n"
                     "       [--mode replace|press|release] [--every K] [--clamp] [--force]",
                     "Writes a pattern into frames start..start+duration-1, as the window's Insert does.\n"
                     "BUTTONS names held buttons per player, e.g. 1:RA,2:B (letters as show prints them).\n"
                     "A range past the movie's end is refused unless --clamp trims it to the end.\n"
                     "A change the undo history cannot keep is refused unless --force is given.");
    line.Value("start", "N", "The starting frame.");
    line.Value("duration", "N", "How many frames.");
    line.Value("pattern", "FILE.pat", "The pattern file to write.");
    line.Value("hold", "BUTTONS", "The buttons to write, e.g. 1:RA,2:B.");
    line.Value("bytes", "1,2,3", "The input bytes written (all three unless given).");
    line.Value("mode", "MODE",
               "replace (the whole selected bytes, the default), press (holds the named buttons, keeps\n"
               "every other bit) or release (releases the named buttons, keeps every other bit).");
    line.Value("every", "K", "Writes only every K-th frame of the range, from the first.");
    line.Flag("clamp", "Trims a range that reaches past the end to the movie's end.");
    line.Flag("force", "Makes a change the undo history cannot keep, without undo.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, m_out, m_err, status);
    if (!given) return status;

    std::string startText = line.Text("start");
    std::string durationText = line.Text("duration");
    if (!line.IsSet("start")) return line.Fail(m_err, "--start is missing");
    if (!line.IsSet("duration")) return line.Fail(m_err, "--duration is missing");
    if (!IsPositiveWhole(startText))
        return line.Fail(m_err, "--start: \"" + startText + "\" is not a frame number");
    if (!IsPositiveWhole(durationText))
        return line.Fail(m_err, "--duration: \"" + durationText + "\" is not a positive whole number");
    if (line.IsSet("pattern") == line.IsSet("hold"))
        return line.Fail(m_err, "give one of --pattern and --hold");
    std::optional<HeldButtons> held;
    if (line.IsSet("hold")) {
        std::string error;
        held = HeldButtons::Parse(line.Text("hold"), error);
        if (!held) return line.Fail(m_err, "--hold: " + error);
    }
    std::optional<ByteSelection> selection = ByteSelection{true, true, true};
    if (line.IsSet("bytes")) selection = BytesOption(line.Text("bytes"));
    if (!selection)
        return line.Fail(m_err, "--bytes: \"" + line.Text("bytes") + "\" is not a list of 1, 2 and 3");
    const std::map<std::string, InsertMode> modes = {
        {"replace", InsertMode::Replace}, {"press", InsertMode::Press}, {"release", InsertMode::Release}};
    InsertMode mode = InsertMode::Replace;
    if (line.IsSet("mode")) {
        const auto found = modes.find(line.Text("mode"));
        if (found == modes.end())
            return line.Fail(m_err, "--mode: \"" + line.Text("mode") + "\" is not a mode");
        mode = found->second;
    }
    std::optional<std::int32_t> every = 1;
    if (line.IsSet("every")) every = FrameNumber(line.Text("every"));
    if (!every)
        return line.Fail(m_err, "--every: \"" + line.Text("every") + "\" is not a positive whole number");

    OpenedMovie movie(m_err, m_historyFolder);
    if (line.IsSet("force")) movie.prompter.GoOnWithoutUndo();
    if (!movie.Open(Absolute(FromArgument(given->at(0))))) return BatchTool::kRefused;
    const bool threePlayer = movie.session.Is3Player();

    PatternCells cells{};
    if (held) {
        std::string error;
        const std::optional<PatternCells> made = held->Cells(threePlayer, error);
        if (!made) return line.Fail(m_err, "--hold: " + error);
        cells = *made;
    } else {
        const std::optional<PatternFile::Body> body =
            ReadPattern(movie.channels, movie.prompter, Absolute(line.Text("pattern")));
        if (!body) return BatchTool::kRefused;
        // The window asks whether to switch the movie; no one is here to agree.
        if (DecidePatternFormat(*body, threePlayer, true, movie.prompter) != PatternFormatStep::Keep)
            return BatchTool::kRefused;
        cells = body->Cells();
    }

    InsertRangeCheck range =
        CheckInsertRange(startText, EndingFrameText(startText, durationText), movie.session.FrameCount());
    if (const auto* beyond = std::get_if<BeyondMovie>(&range)) {
        if (!line.IsSet("clamp")) {
            movie.prompter.Error(beyond->prompt);
            return BatchTool::kRefused;
        }
        // The window's correction: the starting frame (when past the end) and the duration.
        if (beyond->startText) startText = *beyond->startText;
        durationText = beyond->durationText;
        range =
            CheckInsertRange(startText, EndingFrameText(startText, durationText), movie.session.FrameCount());
        if (!std::holds_alternative<InRange>(range)) {
            // Only an empty movie has no frame to trim to.
            movie.prompter.Error(beyond->prompt);
            return BatchTool::kRefused;
        }
    }
    const InRange& frames = std::get<InRange>(range);
    const FrameBytes bytes = BuildFrameBytes(cells);
    if (mode == InsertMode::Replace && *every == 1)
        return ExitStatus(movie.session.Insert(frames.first, frames.last, bytes, *selection));

    RecordEdit edit = InsertEdit(frames.first, frames.last, bytes, *selection);
    edit.every = *every;
    std::string description = MovieMessages::InsertDescription(frames.first, frames.last);
    for (std::size_t b = 0; b < bytes.size(); ++b) {
        if (!(*selection)[b] || mode == InsertMode::Replace) continue;
        // A held button is a 0 bit: press clears the named bits, release sets them.
        const auto named = static_cast<std::uint8_t>(~bytes[b]);
        edit.keep[b] = mode == InsertMode::Press ? static_cast<std::uint8_t>(~named) : 0xFF;
        edit.set[b] = mode == InsertMode::Press ? 0 : named;
    }
    if (mode == InsertMode::Press) description += ", press";
    if (mode == InsertMode::Release) description += ", release";
    if (*every > 1) description += ", every" + NumberText(*every) + " frames";
    return ExitStatus(movie.session.Edit(edit, description));
}

int Commands::Format(const QStringList& arguments)
{
    CommandLine line("format", "MOVIE --players 2|3",
                     "Switches the movie to the 2-player or 3-player format as the Controller menu does:\n"
                     "only the format bit of the flag byte changes.");
    line.Value("players", "2|3", "The format.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, m_out, m_err, status);
    if (!given) return status;
    if (!line.IsSet("players")) return line.Fail(m_err, "--players is missing");
    const std::optional<bool> to3Player = PlayersOption(line.Text("players"));
    if (!to3Player) return line.Fail(m_err, "--players: \"" + line.Text("players") + "\" is not 2 or 3");

    OpenedMovie movie(m_err, m_historyFolder);
    movie.prompter.AgreeToFormatChange();
    if (!movie.Open(Absolute(FromArgument(given->at(0))))) return BatchTool::kRefused;
    // Already in that format: the window's menu would not ask either.
    if (movie.session.Is3Player() == *to3Player) return BatchTool::kDone;
    const MovieSession::FormatOutcome outcome = movie.session.SwitchFormat(*to3Player);
    return outcome == MovieSession::FormatOutcome::Switched ||
                   outcome == MovieSession::FormatOutcome::AlreadyInFormat
               ? BatchTool::kDone
               : BatchTool::kRefused;
}

int Commands::Pattern(const QStringList& arguments)
{
    CommandLine line("pattern", "FILE.pat [--players 2|3 --hold BUTTONS]",
                     "With --players and --hold, writes the pattern file as Save Pattern does (the old file\n"
                     "is replaced only by a complete new one); without them, prints the file.");
    line.Value("players", "2|3", "The pattern's format.");
    line.Value("hold", "BUTTONS", "The held buttons, e.g. 1:RA,2:B.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, m_out, m_err, status);
    if (!given) return status;
    const std::string path = Absolute(FromArgument(given->at(0)));
    FileChannels channels;
    CliPrompter prompter(m_err);

    if (!line.IsSet("players") && !line.IsSet("hold")) {
        const std::optional<PatternFile::Body> body = ReadPattern(channels, prompter, path);
        if (!body) return BatchTool::kRefused;
        const bool threePlayer = body->ThreePlayer();
        const FrameBytes record = BuildFrameBytes(body->Cells());
        m_out << "Players: " << (threePlayer ? 3 : 2) << '\n'
              << "Hold: " << HeldButtons::Describe(body->Cells(), threePlayer) << '\n'
              << "Buttons: " << FrameLines(threePlayer, 1).Fields(record) << '\n';
        return BatchTool::kDone;
    }
    if (!line.IsSet("players") || !line.IsSet("hold"))
        return line.Fail(m_err, "give both --players and --hold");
    const std::optional<bool> threePlayer = PlayersOption(line.Text("players"));
    if (!threePlayer) return line.Fail(m_err, "--players: \"" + line.Text("players") + "\" is not 2 or 3");
    std::string error;
    const std::optional<HeldButtons> held = HeldButtons::Parse(line.Text("hold"), error);
    if (!held) return line.Fail(m_err, "--hold: " + error);
    const std::optional<PatternCells> cells = held->Cells(*threePlayer, error);
    if (!cells) return line.Fail(m_err, "--hold: " + error);

    if (Status acquired = channels.OpenReplacing(kPatternWriteChannel, path); !acquired) {
        prompter.Error(FileAcquisition::ErrorMessage(acquired.Error()));
        return BatchTool::kRefused;
    }
    const Status written = PatternFile(channels, kPatternWriteChannel).Write(*cells, *threePlayer);
    const Status closed = channels.Close(kPatternWriteChannel);
    if (!written || !closed) {
        prompter.Error(PatternMessages::kWriteErrorText);
        return BatchTool::kRefused;
    }
    return BatchTool::kDone;
}

int Commands::Undo(const QStringList& arguments, bool undo)
{
    CommandLine line(undo ? "undo" : "redo", "MOVIE",
                     undo ? "Takes back the movie's last change, whichever program made it."
                          : "Makes the change taken back last again.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, m_out, m_err, status);
    if (!given) return status;
    OpenedMovie movie(m_err, m_historyFolder);
    if (!movie.Open(Absolute(FromArgument(given->at(0))))) return BatchTool::kRefused;
    const HistoryStep* step = undo ? movie.session.UndoStep() : movie.session.RedoStep();
    if (!step) {
        movie.prompter.Error(undo ? "Nothing to undo" : "Nothing to redo");
        return BatchTool::kRefused;
    }
    const std::string description = step->description;
    const int done = ExitStatus(undo ? movie.session.Undo() : movie.session.Redo());
    if (done == BatchTool::kDone) m_out << MovieMessages::StepTitle(undo) << ' ' << description << '\n';
    return done;
}

int Commands::History(const QStringList& arguments)
{
    CommandLine line("history", "MOVIE",
                     "Lists the movie's undo history, oldest first; steps taken back are marked (undone).");
    int status = 0;
    const auto given = line.Parse(arguments, 1, m_out, m_err, status);
    if (!given) return status;
    OpenedMovie movie(m_err, m_historyFolder);
    if (!movie.Open(Absolute(FromArgument(given->at(0))))) return BatchTool::kRefused;
    const std::vector<HistoryStep>& steps = movie.session.HistorySteps();
    for (std::size_t i = 0; i < steps.size(); ++i)
        m_out << i + 1 << ' ' << steps[i].description << (i < movie.session.AppliedSteps() ? "" : " (undone)")
              << '\n';
    return BatchTool::kDone;
}

int Commands::Recover(const QStringList& arguments)
{
    CommandLine line(
        "recover", "MOVIE --restore|--keep",
        "Settles a change that was cut short (the window asks about it when it opens the movie):\n"
        "--restore puts those frames back as they were before it, --keep leaves them as they are.");
    line.Flag("restore", "Restores the movie as it was before the unfinished change.");
    line.Flag("keep", "Keeps the movie as it is and forgets the unfinished change.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, m_out, m_err, status);
    if (!given) return status;
    if (line.IsSet("restore") == line.IsSet("keep"))
        return line.Fail(m_err, "give one of --restore and --keep");
    OpenedMovie movie(m_err, m_historyFolder);
    movie.session.SetAskAboutUnfinished(true);
    movie.prompter.AnswerUnfinished(line.IsSet("restore"));
    if (!movie.Open(Absolute(FromArgument(given->at(0))))) return BatchTool::kRefused;
    if (!movie.prompter.AskedAboutUnfinished()) m_out << "Nothing to recover\n";
    return BatchTool::kDone;
}

}  // namespace

BatchTool::BatchTool(std::ostream& out, std::ostream& err, std::string historyFolder)
    : m_out(out), m_err(err), m_historyFolder(std::move(historyFolder))
{
}

int BatchTool::Run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringList{"v", "version"});
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(arguments)) {
        m_err << CliPrompter::kPrefix << parser.errorText().toStdString() << '\n' << kToolUsage;
        return kBadUsage;
    }
    if (parser.isSet(help)) {
        m_out << kToolUsage;
        return kDone;
    }
    if (parser.isSet(version)) {
        m_out << kCliProgram << ' ' << PLIX_VERSION << '\n';
        return kDone;
    }
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) {
        m_err << CliPrompter::kPrefix << "no command given\n" << kToolUsage;
        return kBadUsage;
    }

    Commands commands(m_out, m_err, m_historyFolder);
    using Command = std::function<int(const QStringList&)>;
    const std::map<std::string, Command> table = {
        {"info", [&](const QStringList& a) { return commands.Info(a); }},
        {"show", [&](const QStringList& a) { return commands.Show(a); }},
        {"insert", [&](const QStringList& a) { return commands.Insert(a); }},
        {"format", [&](const QStringList& a) { return commands.Format(a); }},
        {"pattern", [&](const QStringList& a) { return commands.Pattern(a); }},
        {"undo", [&](const QStringList& a) { return commands.Undo(a, true); }},
        {"redo", [&](const QStringList& a) { return commands.Undo(a, false); }},
        {"history", [&](const QStringList& a) { return commands.History(a); }},
        {"recover", [&](const QStringList& a) { return commands.Recover(a); }},
    };
    const auto found = table.find(rest.front().toStdString());
    if (found == table.end()) {
        m_err << CliPrompter::kPrefix << "unknown command \"" << FromArgument(rest.front()) << "\"\n"
              << kToolUsage;
        return kBadUsage;
    }
    return found->second(rest);
}

}  // namespace plix
