/*
 * Turns lines of frame text into a change of the movie's input. The options are checked first,
 * then the whole clip is read, and only then does RunMovieChange open the movie, so a bad option
 * or clip leaves the movie alone. What depends on the movie's format waits for the callback, where
 * the session can tell 2 from 3 players. There the chosen players become bytes, and the session
 * does the paste.
 */
#include "cli/PasteCommand.h"

#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/FileWords.h"
#include "cli/MovieChangeRun.h"
#include "cli/SpooledClip.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plix {
namespace {

// Reads the clip, which the paste reads again; a malformed one (or one that
// does not read) is refused with its message (`name` first) on `err`, before
// the movie opens.
std::shared_ptr<const ClipSource> ReadNamedClip(std::istream& in, const std::string& name, std::ostream& err,
                                                int& status)
{
    SpooledClip::Spooled read = SpooledClip::From(in);
    // The two failures are kept apart: text that was refused, and a clip that read well but could
    // not be stored. On success `status` is left as it was.
    if (!read.refused.empty()) {
        err << CliPrompter::kPrefix << name << ": " << FileWords::EscapeControls(read.refused) << '\n';
        // A clip that does not read (a folder, a failing disk) is a file refused, not a malformed one.
        status = in.bad() ? ExitStatus::kRefused : ExitStatus::kBadUsage;
    } else if (!read.clip) {
        err << CliPrompter::kPrefix << name << ": cannot be kept in a temporary file: " << read.notKept
            << '\n';
        status = ExitStatus::kRefused;
    }
    return std::move(read.clip);
}

// The players named as the bytes that hold them: in the 2-player format
// byte 3 holds both players' X Y Z M, so only both players name it.
ByteSelection PlayersBytes(const ByteSelection& players, bool threePlayer)
{
    if (threePlayer) return players;
    // Players 1 and 2 together give all three bytes. Player 1 alone gives only byte 1, since
    // writing byte 3 would change player 2's buttons as well. players[2] is not looked at here;
    // the caller has already refused a third player.
    return {players[0], players[1], players[0] && players[1]};
}

}  // namespace

int RunPaste(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("paste",
                     "MOVIE --start N [--duration K]\n"
                     "       [--insert | --merge] [--bytes 1,2,3 | --players LIST] [--clip FILE]\n"
                     "       [--force]",
                     "Writes frames as show prints them (FRAME|P1|P2|P3, the frame number and\n"
                     "spaces optional), read from FILE or standard input, over frames N..N+K-1\n"
                     "(K: the clip's length unless given; a shorter clip repeats), the clip's\n"
                     "player fields going to the ticked players in order (a clip of one field to\n"
                     "each). --merge keeps every button held that the frame or the clip holds;\n"
                     "--insert puts the frames in before frame N.\n"
                     "A malformed clip is refused with its line number, and nothing is written.\n"
                     "A change the undo history cannot keep is refused unless --force is given.");
    line.Value("start", "N", "The first frame written, or the frame the clip goes before.");
    line.Value("duration", "K", "How many frames (the clip's length unless given).");
    line.Flag("insert", "Inserts the frames before frame N, blank in the bytes not written.");
    line.Flag("merge", "Holds each button the frame or the clip holds.");
    line.Value("bytes", "1,2,3", "The input bytes written (all three unless given).");
    line.Value("players", "LIST",
               "The players written, e.g. 1,3 (in the 2-player format byte 3, both players' "
               "X Y Z M, only when both are named).");
    line.Value("clip", "FILE", "The clip to read (standard input unless given).");
    AddForceFlag(line);
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    const auto start = line.Whole("start", WholeKind::Frame, context.err, status);
    if (!start) return status;
    // Starts at 0 and not empty, because an empty value below means that --duration was given but
    // refused. The 0 goes on to Paste when the option is left out.
    std::optional<std::int32_t> duration = 0;
    if (line.IsSet("duration")) duration = line.Whole("duration", WholeKind::Count, context.err, status);
    if (!duration) return status;
    if (line.IsSet("insert") && line.IsSet("merge"))
        return line.Fail(context.err, "give one of --insert and --merge");
    if (line.IsSet("bytes") && line.IsSet("players"))
        return line.Fail(context.err, "give one of --bytes and --players");
    // Both options are lists of numbers from 1 to 3 and share one parser: "1,3" gives {true,
    // false, true} either way. For --players these are still players, turned into bytes once the
    // format is known.
    const char* ticked = line.IsSet("players") ? "players" : "bytes";
    // With neither option given, this stays as it is and all three bytes are written.
    std::optional<ByteSelection> selection = ByteSelection{true, true, true};
    if (line.IsSet(ticked)) selection = line.Bytes(ticked, context.err, status);
    if (!selection) return status;
    // Insert and merge together were refused above, so the order of these tests does not matter.
    const PasteMode mode = line.IsSet("insert")  ? PasteMode::Insert
                           : line.IsSet("merge") ? PasteMode::Merge
                                                 : PasteMode::Overwrite;

    std::shared_ptr<const ClipSource> clip;
    if (line.IsSet("clip")) {
        const std::string name = line.Text("clip");
        // A pipe or a device is a stream like standard input; a folder opens but never reads.
        std::string why;
        if (FileWords::KindOf(name) != FileWords::FileKind::Other) why = FileWords::KindProblem(name);
        // Cleared so that a value left by an earlier call is not taken for the reason this open
        // failed.
        errno = 0;
        std::ifstream file;
        if (why.empty()) file.open(Absolute(name), std::ios::binary);
        if (why.empty() && !file && errno != 0) why = FileWords::SystemReason(errno);
        // Both tests are needed: a name refused for its kind leaves `file` unopened but in a good
        // state, while an open can fail without errno giving a reason. In that case the message
        // ends after "cannot be read".
        if (!why.empty() || !file) {
            context.err << CliPrompter::kPrefix << FileWords::ShownName(name) << ": cannot be read"
                        << (why.empty() ? "" : ": " + why) << '\n';
            return ExitStatus::kRefused;
        }
        clip = ReadNamedClip(file, name, context.err, status);
    } else {
        // Without --clip the frames come from standard input, which is read to the same rules and
        // named so in messages.
        clip = ReadNamedClip(std::cin, "standard input", context.err, status);
    }
    // No clip means ReadNamedClip has written its message and set `status`.
    if (!clip) return status;

    // The clip is handed over as a shared pointer, so the paste can read it again after the input
    // stream has ended.
    return RunMovieChange(context, line, given->at(0), [&](MovieSession& session) {
        const bool threePlayer = session.Is3Player();
        // Only the open movie tells its format, so player 3 cannot be refused while the options
        // are read. With --bytes the third entry means byte 3, which a 2-player movie has, so the
        // test applies to --players alone.
        if (line.IsSet("players") && !threePlayer && (*selection)[2]) {
            context.err << CliPrompter::kPrefix << FromArgument(given->at(0)) << ": " << kNoThirdPlayerText
                        << '\n';
            return MovieSession::Outcome::Refused;
        }
        // In a 3-player movie each player has a byte of their own, so the selection passes through
        // unchanged.
        const ByteSelection bytes =
            line.IsSet("players") ? PlayersBytes(*selection, threePlayer) : *selection;
        return session.Paste(*start, *duration, mode, clip, bytes);
    });
}

}  // namespace plix
