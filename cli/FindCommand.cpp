/*
 * Searches a movie for frames by their input or by their markers' notes and prints the frame
 * numbers. The options are reduced to one kind of search before the movie is opened; what depends
 * on its format or length is checked after. Both searches hand their frames to a CheckedOutput,
 * which gathers the text and writes it only while the session says that the file is unchanged. The
 * input search also reports its progress to that object, so each advance writes out what was found
 * so far. The exit status then tells found, not found and trouble apart.
 */
#include "cli/FindCommand.h"

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/HeldButtons.h"
#include "cli/JsonArray.h"
#include "cli/MovieToRead.h"
#include "cli/OpenedMovie.h"
#include "common/ChangeProgress.h"
#include "common/NumberText.h"
#include "lookup/FrameFind.h"
#include "lookup/MarkerFind.h"
#include "markers/MarkerLines.h"
#include "session/MovieMessages.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>

namespace plix {
namespace {

// One button option: its name on the command line, the search it asks for and its help text.
struct KindOption {
    const char* name;
    FindKind kind;
    const char* description;
};

// RunFind goes through this table twice, to declare the options and to read them, so a new button
// search needs a row here and its name in the usage text and the messages.
constexpr std::array<KindOption, 4> kButtonKinds = {{
    {"held", FindKind::Held, "Frames where player P holds button L (\"1:A\")."},
    {"released", FindKind::Released, "Frames where player P does not hold button L."},
    {"pressed", FindKind::Pressed, "Frames where P holds L, released in the frame before."},
    {"let-go", FindKind::LetGo, "Frames where P releases L, held in the frame before."},
}};

// Holds back the numbers found in a block until the block is known to be no
// change's half, as show does with its lines; passes the progress on. With
// `json`, the numbers are one array, an element a line.
class CheckedOutput final : public ChangeProgress {
public:
    // Keeps references to the context and the session, so both must outlive it.
    CheckedOutput(const CommandContext& context, MovieSession& session, bool json)
        : m_context(context), m_session(session), m_json(json)
    {
    }

    // Adds a number to the pending text and writes that out once it reaches kPendingBytes. It
    // returns nothing: callers learn of a failure from Failed() and stop their search by it.
    void Add(std::int32_t frame)
    {
        if (m_json) m_array.Next(m_pending);
        // Without a string of its own: a search may find every frame of the movie.
        char digits[12];
        // Twelve bytes hold any 32-bit number, the longest being the eleven characters of
        // -2147483648.
        m_pending.append(digits, std::to_chars(digits, digits + sizeof digits, frame).ptr);
        if (!m_json) m_pending += '\n';
        // A block of the search may find a million frames: written on before it is all found.
        if (m_pending.size() >= kPendingBytes && !m_failed) Flush();
    }

    // The end of the output: the array's close when there is one.
    bool Finish()
    {
        // Goes into the pending text before the last check, so a movie that changed at the end
        // leaves the array unclosed.
        if (m_json) m_array.Close(m_pending);
        return Flush();
    }

    // False once the movie changed under the search or a write failed.
    bool Flush()
    {
        // Checked before the write: when the file changed, the pending numbers may come from a
        // half-made change, and they are not printed.
        if (!m_session.UnchangedSinceLooked()) {
            m_failed = true;
            return false;
        }
        m_context.out.write(m_pending.data(), static_cast<std::streamsize>(m_pending.size()));
        m_pending.clear();
        if (!m_context.out) m_failed = true;
        return !m_failed;
    }

    // Lets a search's callback stop early, since a Flush inside Add has no other way to report.
    bool Failed() const { return m_failed; }

    // 65536 bytes, which is 8192 numbers of seven digits with their line ends.
    static constexpr std::size_t kPendingBytes = std::size_t{1} << 16;

    void Begin(const std::string& what, std::uint64_t totalFrames, bool cancellable) override
    {
        if (m_context.progress) m_context.progress->Begin(what, totalFrames, cancellable);
    }
    // The pending numbers are written before the caller's progress hears of the advance. False,
    // from a failed Flush or from that progress, asks the search to stop; without a progress only
    // Flush decides.
    bool Advance(std::uint64_t doneFrames) override
    {
        if (!Flush()) return false;
        return !m_context.progress || m_context.progress->Advance(doneFrames);
    }
    void End() override
    {
        if (m_context.progress) m_context.progress->End();
    }

private:
    const CommandContext& m_context;
    MovieSession& m_session;
    bool m_json;
    JsonArray m_array;
    std::string m_pending;
    // Once set it stays set, so every later Flush returns false too.
    bool m_failed = false;
};

}  // namespace

int RunFind(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("find",
                     "MOVIE (--held P:L | --released P:L |\n"
                     "       --pressed P:L | --let-go P:L | --changed | --note TEXT)\n"
                     "       [--from N] [--count K] [--json]",
                     "Prints the number of each frame, from --from on, whose input is what the\n"
                     "option names, one a line: a button L (U D L R A B C S X Y Z M) of player P\n"
                     "held, released, pressed or let go, or any change from the frame before.\n"
                     "Frame 1 has no frame before it, so it is never pressed, let go or changed.\n"
                     "--note finds the frames whose marker's note contains TEXT (A to Z match in\n"
                     "either case).\n"
                     "Exit status 0 when frames were found, 1 when none, 2 on bad usage or trouble.");
    for (const KindOption& option : kButtonKinds)
        line.Value(QString::fromLatin1(option.name), "P:L", QString::fromLatin1(option.description));
    line.Flag("changed", "Frames whose input differs from the frame before.");
    line.Value("note", "TEXT", "Frames with a marker whose note contains TEXT.");
    line.Value("from", "N", "The first frame searched (1 unless given).");
    line.Value("count", "K", "Stops after K frames found; all of them unless given.");
    line.JsonFlag();
    line.ReadsStandardInput();
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;

    // Counts the kinds of search asked for. The loop below adds the button options, and exactly
    // one must remain in the end.
    int kinds = (line.IsSet("changed") ? 1 : 0) + (line.IsSet("note") ? 1 : 0);
    std::optional<HeldButtons::Held> button;
    // No branch below fills this for --changed: the search then runs with FindTarget as it is
    // default-made.
    FindTarget target;
    std::string buttonOption;
    for (const KindOption& option : kButtonKinds) {
        if (!line.IsSet(option.name)) continue;
        ++kinds;
        buttonOption = std::string("--") + option.name;
        std::string error;
        button = HeldButtons::ParseOne(line.Text(option.name), error);
        if (!button) return line.Fail(context.err, buttonOption + ": " + error);
        target = {option.kind, button->player, button->button};
    }
    // Tested after the loop, so a malformed P:L is reported before a surplus option.
    if (kinds != 1)
        return line.Fail(context.err,
                         "give one of --held, --released, --pressed, --let-go, --changed and --note");
    const std::string note = line.Text("note");
    if (!MarkerLines::IsUtf8(note)) return line.Fail(context.err, "--note: the text is not UTF-8");
    const auto window = line.FromAndCount(context.err, status);
    if (!window) return status;
    const std::int32_t from = window->from;
    std::int32_t count = window->count;

    MovieToRead named(context, FromArgument(given->at(0)));
    if (!named.Prepare()) return ExitStatus::kTrouble;
    OpenedMovie movie(named.Context(), named.Path(), OpenedMovie::Use::Read);
    // Messages show Name(), while the movie is opened by Path().
    movie.prompter.AboutFile(named.Name());
    if (!movie.Open() || !movie.session.LooksFinished()) return ExitStatus::kTrouble;
    const bool threePlayer = movie.session.Is3Player();
    if (button) {
        std::string error;
        // Only the check counts here, the bit itself is dropped. It has to wait for the open
        // movie, as the buttons and players that exist depend on the format.
        if (!HeldButtons::BitOf(*button, threePlayer, error))
            return line.Fail(context.err, buttonOption + ": " + error);
    }
    const std::int32_t length = movie.session.FrameCount();
    // An empty movie is let past: even the default --from of 1 lies beyond its length of 0.
    if (from > length && length > 0) {
        movie.prompter.Error("This movie is only" + NumberText(length) + " frames");
        return ExitStatus::kTrouble;
    }

    CheckedOutput output(context, movie.session, line.IsSet("json"));
    if (line.IsSet("note")) {
        // Without this, markers that could not be read would look like a search that found
        // nothing, status 1 instead of 2.
        if (movie.session.MarkersUnread()) return ExitStatus::kTrouble;
        const std::int32_t found =
            MarkerFind::Each(movie.session.Markers(), note, from, length, [&](std::int32_t frame) {
                output.Add(frame);
                // Counts down the frames still wanted. With --count 2 the first find leaves 1 and
                // goes on, the second leaves 0 and stops.
                return --count > 0 && !output.Failed();
            });
        // Reached after a failed Add as well; m_failed is still set then, so this returns false.
        if (!output.Finish()) return ExitStatus::kTrouble;
        return found > 0 ? ExitStatus::kDone : ExitStatus::kNothingFound;
    }
    FrameFind find(target, threePlayer, length, [&movie](std::int32_t first, std::span<std::uint8_t> into) {
        return movie.session.ReadRecords(first, into);
    });
    // This makes the search drive the output's Flush through Advance.
    find.SetProgress(&output);
    std::int32_t found = 0;
    const FindOutcome outcome = find.Each(from, length, [&](std::int32_t frame) {
        output.Add(frame);
        return ++found < window->count && !output.Failed();
    });
    if (outcome.kind == FindOutcome::Kind::Failed) {
        // Sends out the numbers already written before the error message appears.
        context.out.flush();
        movie.prompter.Error(MovieMessages::ReadFailureText(outcome.error));
        return ExitStatus::kTrouble;
    }
    if (output.Failed() || !output.Finish()) return ExitStatus::kTrouble;
    return found > 0 ? ExitStatus::kDone : ExitStatus::kNothingFound;
}

}  // namespace plix
