/*
 * Puts edits, changes and pastes into words for the line under the grid. PlayersEditText sorts a
 * format's buttons by the masks of an edit; the preview of Insert and the report of a written
 * change both end with its words, so a pattern reads the same before and after it is written. The
 * texts that start with a semicolon are pieces to be added to a sentence already there.
 */
#include "frames/EditWords.h"

#include "changes/RecordEdits.h"
#include "common/NumberText.h"
#include "frames/ButtonEdits.h"
#include "frames/FrameColumns.h"
#include "pattern/PlayerWords.h"
#include "record/OverwriteRange.h"
#include "record/PatternButtons.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace plix {
namespace {

std::string Joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

std::string Counted(std::int64_t count, const std::string& one, const std::string& many)
{
    return TrimmedNumberText(static_cast<double>(count)) + " " + (count == 1 ? one : many);
}

std::int32_t LastWritten(const RecordEdit& edit)
{
    // The end is never put before the start, so RunText is not given a run that ends before it
    // begins.
    return static_cast<std::int32_t>(std::max<std::int64_t>(LastTouchedFrame(edit), edit.first));
}

}  // namespace

std::string PlayersEditText(const RecordEdit& edit, bool threePlayer)
{
    std::vector<std::string> players;
    for (int player = 1; player <= PlayerCount(threePlayer); ++player) {
        std::vector<std::string> held;
        std::vector<std::string> released;
        std::vector<std::string> unchanged;
        for (int button = 1; button <= ButtonsPerPlayer(threePlayer); ++button) {
            // The loops stay within the players and buttons of the format, which is what allows
            // the result to be used without a test.
            const ButtonBit at = *FindButtonBit(player, button, threePlayer);
            const auto b = static_cast<std::size_t>(at.Byte);
            const std::string caption(kButtonCaptions.at(button - 1));
            const bool kept = (edit.keep[b] & at.Mask()) != 0;
            const bool setToOne = (edit.set[b] & at.Mask()) != 0;
            // A bit of 1 means released and 0 means held. `set` is looked at first, so a bit in
            // both masks counts as released; a bit in neither is written as 0, which is held.
            if (setToOne)
                released.push_back(caption);
            else if (kept)
                unchanged.push_back(caption);
            else
                held.push_back(caption);
        }
        std::string words;
        // With nothing left unchanged the held buttons are enough, as the rest must be released.
        // Otherwise each group is named: > held, A released and the rest kept give "> held, A
        // released, others unchanged".
        if (unchanged.empty()) {
            words = held.empty() ? "released" : Joined(held, " ");
        } else if (held.empty() && released.empty()) {
            words = "unchanged";
        } else {
            std::vector<std::string> groups;
            if (!held.empty()) groups.push_back(Joined(held, " ") + " held");
            if (!released.empty()) groups.push_back(Joined(released, " ") + " released");
            groups.push_back("others unchanged");
            words = Joined(groups, ", ");
        }
        players.push_back("player " + TrimmedNumberText(player) + " " + words);
    }
    return Joined(players, "; ");
}

std::string OverwritePreviewText(const std::string& startText, const std::string& endText,
                                 std::int32_t frameCount, const FrameBytes& bytes,
                                 const ByteSelection& selection, bool threePlayer)
{
    const OverwriteRangeCheck check = CheckOverwriteRange(startText, endText, frameCount);
    if (std::holds_alternative<NoRange>(check)) return "Insert needs a Starting Frame and a Duration";
    if (std::holds_alternative<BeyondMovie>(check)) return "Insert: the range runs past the end of the movie";
    // Both answers without a usable range have returned by now, so std::get finds the InRange it
    // needs and does not throw.
    const InRange& range = std::get<InRange>(check);
    return "The pattern would write " + RunText({range.first, range.last, 1}) + ": " +
           PlayersEditText(OverwriteEdit(range.first, range.last, bytes, selection), threePlayer);
}

std::string WrittenText(const ChangeNotice& notice, std::int32_t frameCount, bool threePlayer)
{
    const ChangeMetrics& moved = notice.metrics;
    // Only an undo is worded as taking back; a redo reads like the change made the first time.
    const bool tookBack = notice.cause == ChangeCause::Undone;
    if (moved.Shifts()) {
        // The net move: 10 frames removed and none inserted give -10, told as "moved up 10".
        const std::int64_t by = std::int64_t{moved.framesInserted} - moved.framesRemoved;
        const std::string words = tookBack ? "Took back " + notice.step.description : notice.step.description;
        // A change at the end of the movie, Truncate always, has no frames after it.
        const bool followed = std::int64_t{moved.firstFrame} + moved.framesInserted <= frameCount;
        if (by == 0 || !followed) return words;
        return words + ": the frames after it moved " + (by > 0 ? "down " : "up ") +
               TrimmedNumberText(static_cast<double>(by > 0 ? by : -by));
    }
    const std::optional<RecordEdit> edit = notice.step.change->WrittenFrames();
    // A change that gives no written frames is told by its description alone.
    if (!edit) return tookBack ? "Took back " + notice.step.description : notice.step.description;
    const RecordEdit& frames = *edit;
    const std::string written = "Wrote " + RunText({frames.first, LastWritten(frames), frames.every});
    // The edit comes from the step itself, so after an undo its buttons are the ones taken back,
    // not those now in the movie; only the frames are named.
    if (tookBack) return written + " (took back " + notice.step.description + ")";
    return written + " (" + notice.step.description + "): " + PlayersEditText(frames, threePlayer);
}

std::string CaptionClickInMovieText(const FrameSpan& inMovie)
{
    return "; a click on a caption writes only " + RunText({inMovie.first, inMovie.last, 1}) + ", " +
           (inMovie.first == inMovie.last ? "the one" : "those") + " in the movie";
}

std::string PastTheEndText(const FrameSpan& pastTheEnd)
{
    return "; " + RunText({pastTheEnd.first, pastTheEnd.last, 1}) + " of the range " +
           (pastTheEnd.first == pastTheEnd.last ? "was" : "were") + " past the end of the movie";
}

std::string PasteStoppedText(std::int64_t pastTheEnd)
{
    return "; the paste stopped at the end of the movie, " +
           TrimmedNumberText(static_cast<double>(pastTheEnd)) + (pastTheEnd == 1 ? " frame" : " frames") +
           " short";
}

std::string PastedText(std::int64_t frames, int clipPlayers, int playersWritten, std::int64_t pastTheEnd)
{
    // A clip with no player is worded apart, as "0 players" would read oddly, and a
    // `playersWritten` of 0 leaves out the "onto" part.
    const std::string of = clipPlayers == 0 ? "no player" : Counted(clipPlayers, "player", "players");
    std::string text = "Pasted " + Counted(frames, "frame", "frames") + " of " + of;
    if (playersWritten != 0) text += " onto " + PlayersText(playersWritten);
    if (pastTheEnd > 0) text += PasteStoppedText(pastTheEnd);
    // The full stop comes last so that the piece on stopping short fits inside the sentence: 16
    // frames, 1 clip player, mask 3 and 4 past the end give "Pasted 16 frames of 1 player onto
    // players 1 and 2; the paste stopped at the end of the movie, 4 frames short."
    return text + ".";
}

}  // namespace plix
