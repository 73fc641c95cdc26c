/*
 * Builds the texts shown about a movie: error messages, the descriptions that name a change, and
 * the notes on clips, cancelled work and undo history. The functions keep no state and only join
 * words with numbers. Small helpers settle the wording they share: FramesText for a frame or a
 * range, CountText for singular or plural, PlayersList and PlayersInput for players. Some
 * descriptions are passed on as arguments to other texts, such as CancelledText and
 * UnfinishedText, which put them in quotes.
 */
#include "session/MovieMessages.h"

#include "session/MovieObserver.h"

#include "changes/ButtonCycle.h"
#include "common/NumberText.h"

#include <algorithm>

namespace plix::MovieMessages {

std::string ReadFailureText(int code)
{
    return "Error " + TrimmedNumberText(code) + " when trying to read file";
}

std::string WriteFailureText(int code)
{
    return "Error " + TrimmedNumberText(code) + " when writing to the file";
}

std::string NotSyncedText(ChangeCause cause, int code)
{
    // A cause other than Made or Undone reads as a redo. The disk error follows in the words of
    // WriteFailureText, as in "The undo was made, but it could not be synced to the disk: Error 5
    // when writing to the file".
    const char* what = cause == ChangeCause::Made     ? "The change"
                       : cause == ChangeCause::Undone ? "The undo"
                                                      : "The redo";
    return std::string(what) + " was made, but it could not be synced to the disk: " + WriteFailureText(code);
}

std::string StateWriteDescription(std::uint64_t step)
{
    // The step number is 64 bits wide, and std::to_string prints it exactly, while a double would
    // be exact only up to 2^53.
    return "Write step " + std::to_string(step) + " as a movie";
}

std::string OverwriteDescription(std::int32_t first, std::int32_t last)
{
    return "Insert into frames " + TrimmedNumberText(first) + " to " + TrimmedNumberText(last);
}

namespace {

// "frame 7", "frames 7 to 9"
std::string FramesText(std::int64_t first, std::int64_t last)
{
    // A range of one frame drops the "to" form, so 7 to 7 reads "frame 7".
    if (first == last) return "frame " + TrimmedNumberText(static_cast<double>(first));
    return "frames " + TrimmedNumberText(static_cast<double>(first)) + " to " +
           TrimmedNumberText(static_cast<double>(last));
}

std::string CountText(std::int64_t count, const std::string& one, const std::string& many)
{
    // Only a count of exactly 1 takes the singular, so 0 gives "0 frames".
    return TrimmedNumberText(static_cast<double>(count)) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string InsertFramesDescription(std::int32_t at, std::int32_t count)
{
    return "Insert " + CountText(count, "blank frame", "blank frames") + " at frame " + TrimmedNumberText(at);
}

std::string CloneFramesDescription(std::int32_t first, std::int32_t count, std::int32_t times)
{
    // The last frame is first + count - 1, so 3 frames from 7 read "frames 7 to 9". The sum is
    // widened to 64 bits because first + count can pass the int32 limit before the 1 is taken off.
    const std::string frames = "Clone " + FramesText(first, std::int64_t{first} + count - 1);
    return times == 1 ? frames : frames + " " + CountText(times, "time", "times");
}

std::string DeleteFramesDescription(std::int32_t first, std::int32_t count)
{
    return "Delete " + FramesText(first, std::int64_t{first} + count - 1);
}

std::string AutofireDescription(const std::string& button, int player, std::int32_t first, std::int32_t last,
                                const AutofirePattern& pattern)
{
    const std::string held = TrimmedNumberText(pattern.held) + " held";
    const std::string released = TrimmedNumberText(pattern.released) + " released";
    // The two parts appear in the order they are played: with 2 held, 3 released and startHeld
    // false, the text ends in "3 released, 2 held".
    return "Autofire " + button + " of player " + TrimmedNumberText(player) + " in " +
           FramesText(first, last) + ": " +
           (pattern.startHeld ? held + ", " + released : released + ", " + held);
}

std::string TruncateDescription(std::int32_t frames)
{
    return "Truncate movie to " + CountText(frames, "frame", "frames");
}

std::string ClearFramesDescription(std::int32_t first, std::int32_t last)
{
    return "Clear " + FramesText(first, last);
}

std::string CutFramesDescription(std::int32_t first, std::int32_t last)
{
    return "Cut " + FramesText(first, last);
}

std::string CopyFramesDescription(std::int32_t first, std::int32_t last)
{
    return "Copy " + FramesText(first, last);
}

std::string PasteDescription(PasteMode mode, std::int32_t first, std::int32_t count)
{
    // An insert is named by its count and the frame it goes before, the other modes by the frames
    // they cover: 4 frames at 10 read "Paste 4 frames before frame 10" or "Paste into frames 10 to
    // 13".
    if (mode == PasteMode::Insert)
        return "Paste " + CountText(count, "frame", "frames") + " before frame " + TrimmedNumberText(first);
    const std::string frames = FramesText(first, std::int64_t{first} + count - 1);
    return (mode == PasteMode::Merge ? "Paste merged into " : "Paste into ") + frames;
}

namespace {

// "player 3", "players 2 and 3", "players 1, 2 and 3"
std::string PlayersList(const std::vector<int>& players)
{
    // The list must hold at least one player, since front() and back() need an element.
    if (players.size() == 1) return "player " + TrimmedNumberText(players.front());
    std::string text = "players " + TrimmedNumberText(players.front());
    // The loop adds only the players between the first and the last: for 1, 2 and 3 it adds ", 2",
    // and the return adds " and 3".
    for (std::size_t i = 1; i + 1 < players.size(); ++i) text += ", " + TrimmedNumberText(players[i]);
    return text + " and " + TrimmedNumberText(players.back());
}

// "player 3's input", "the input of players 2 and 3", "the input of players 1, 2 and 3"
std::string PlayersInput(int first, int last)
{
    // Expects first to be no greater than last; otherwise PlayersList would get an empty list.
    std::vector<int> players;
    for (int player = first; player <= last; ++player) players.push_back(player);
    return first == last ? PlayersList(players) + "'s input" : "the input of " + PlayersList(players);
}

}  // namespace

std::string TickedPlayersText(const ByteSelection& bytes, bool threePlayer)
{
    std::vector<std::string> parts;
    // In the 3-player format each byte belongs to one player, so the ticked bytes translate
    // straight into player numbers.
    if (threePlayer) {
        std::vector<int> players;
        for (int player = 1; player <= 3; ++player)
            if (bytes[static_cast<std::size_t>(player - 1)]) players.push_back(player);
        if (!players.empty()) parts.push_back(PlayersList(players));
    } else {
        // Byte 3 holds both players' X, Y, Z and M: a player is whole when
        // their own byte and it are ticked.
        const bool extra = bytes[2];
        std::vector<int> whole;
        std::vector<int> ownOnly;
        std::vector<int> extraOnly;
        for (int player = 1; player <= 2; ++player) {
            const bool own = bytes[static_cast<std::size_t>(player - 1)];
            // With bytes 1 and 3 ticked, player 1 is whole and player 2 has only the shared
            // buttons: "player 1 and X, Y, Z and M of player 2". With bytes 1 and 2 ticked, both
            // players go to ownOnly.
            if (own) (extra ? whole : ownOnly).push_back(player);
            if (!own && extra) extraOnly.push_back(player);
        }
        if (!whole.empty()) parts.push_back(PlayersList(whole));
        if (!ownOnly.empty()) parts.push_back(PlayersList(ownOnly) + " without X, Y, Z and M");
        if (!extraOnly.empty()) parts.push_back("X, Y, Z and M of " + PlayersList(extraOnly));
    }
    if (parts.empty()) return "no player";
    // There are at most two parts: ownOnly is filled only without byte 3, whole and extraOnly only
    // with it. Joining the first and the last therefore loses nothing.
    return parts.size() == 1 ? parts.front() : parts.front() + " and " + parts.back();
}

std::string InsertForBytesDescription(std::int32_t at, std::int32_t count, const std::string& players)
{
    return "Insert " + CountText(count, "blank frame", "blank frames") + " for " + players + " at frame " +
           TrimmedNumberText(at);
}

std::string CloneForBytesDescription(std::int32_t first, std::int32_t count, const std::string& players)
{
    // Passing 1 for times leaves out the repeat count, giving "Clone frames 7 to 9 for player 1".
    return CloneFramesDescription(first, count, 1) + " for " + players;
}

std::string DeleteForBytesDescription(std::int32_t first, std::int32_t count, const std::string& players)
{
    return DeleteFramesDescription(first, count) + " for " + players;
}

std::vector<std::string> PasteLeftOutTexts(int fields, int fieldsPlaced, int playersInFormat,
                                           int playersTicked, bool extraButtonsLeftOut)
{
    std::vector<std::string> texts;
    // Separates the two reasons for leaving input out: fields the format has room for but no
    // ticked player took, and fields beyond the format. With 3 fields, 1 placed, a 2-player format
    // and 1 player ticked, the first text names player 2's input and the second player 3's.
    const int fitting = std::min(fields, playersInFormat);
    if (fieldsPlaced < fitting) {
        const std::string ticked = playersTicked == 0 ? "No player is ticked"
                                   : playersTicked == 1
                                       ? "Only 1 player is ticked"
                                       : "Only " + TrimmedNumberText(playersTicked) + " players are ticked";
        texts.push_back(ticked + ": " + PlayersInput(fieldsPlaced + 1, fitting) +
                        " in the clip was left out.");
    }
    if (fields > playersInFormat)
        texts.push_back("This movie is in the " + TrimmedNumberText(playersInFormat) + "-player format: " +
                        PlayersInput(playersInFormat + 1, fields) + " in the clip was left out.");
    // With no field placed, the texts above already report the clip's input as left out, so the
    // buttons get no line of their own.
    if (extraButtonsLeftOut && fieldsPlaced > 0)
        texts.push_back(
            "This movie is in the 3-player format: the X, Y, Z and M buttons in the clip were left out.");
    return texts;
}

std::string NotInMovieText(std::int64_t first, std::int64_t last, std::int32_t frameCount)
{
    std::string text = FramesText(first, last);
    // Both forms of FramesText begin with a lower-case f, so replacing one character capitalises
    // the sentence: "Frames 120 to 130 are not in the movie, which has 100 frames."
    text[0] = 'F';
    return text + (first == last ? " is" : " are") + " not in the movie, which has " +
           CountText(frameCount, "frame", "frames") + ".";
}

std::string CancelledText(const std::string& description, const std::string& doing)
{
    // The caller's word for the action opens the sentence, as in: Undoing "Delete frame 7" was
    // cancelled.
    return doing + " \"" + description + "\" was cancelled. The movie is as it was before.";
}

std::string FormatDescription(bool to3Player)
{
    return to3Player ? "3-Player format" : "2-Player format";
}

std::string CannotKeepForUndoText(int code)
{
    return "This change cannot be kept for undo (Error " + TrimmedNumberText(code) +
           "). Change the movie anyway?";
}

std::string UnfinishedText(const std::string& description, bool undoing, bool frames)
{
    const std::string what =
        undoing ? "The undo of \"" + description + "\" was" : "The change \"" + description + "\" was";
    // The question follows what would be restored: the frames' contents, or only the format flag.
    const std::string question = frames ? "Restore those frames as they were before it?"
                                        : "Restore the format flag as it was before it?";
    return what + " not finished when the program stopped.\r\n" + question;
}

std::string HistorySetAsideText(HistoryStore::SetAside why, const std::string& moviePath,
                                std::size_t stepsLeft)
{
    // Without a slash, find_last_of gives npos, and adding 1 wraps it to 0, so the whole path is
    // used as the name.
    const std::string name = moviePath.substr(moviePath.find_last_of('/') + 1);
    switch (why) {
        case HistoryStore::SetAside::ChangedElsewhere:
            return "The undo history of " + name +
                   " was set aside: the movie was changed by another program since its last step.";
        case HistoryStore::SetAside::DamagedSteps:
            return "Part of the undo history of " + name + " was damaged and set aside; " +
                   CountText(static_cast<std::int64_t>(stepsLeft), "step remains.", "steps remain.");
        // Leaves the switch for the general text below, which names neither the movie nor a step
        // count.
        case HistoryStore::SetAside::Damaged:
            break;
    }
    return kHistorySetAsideText;
}

std::string StepsForgottenText(std::size_t count)
{
    return CountText(static_cast<std::int64_t>(count), "earlier step of the undo history was forgotten.",
                     "earlier steps of the undo history were forgotten.");
}

std::string BranchesDroppedText(std::size_t branches, std::size_t steps)
{
    // The verb follows the number of branches, not of steps: 1 branch with 3 steps reads "1 older
    // branch, 3 steps, was dropped".
    return CountText(static_cast<std::int64_t>(branches), "older branch", "older branches") + ", " +
           CountText(static_cast<std::int64_t>(steps), "step", "steps") +
           (branches == 1 ? ", was" : ", were") + " dropped to keep the undo history within its limit.";
}

std::string StepTitle(bool undo)
{
    return undo ? "Undo" : "Redo";
}

std::string NotAsLeftText(const std::string& description, bool undo)
{
    return "\"" + description + "\" cannot be " + (undo ? "undone" : "redone") +
           ": the movie there is not as this program left it, so another program has changed it. "
           "Nothing was written.";
}

std::string MovieLengthText(std::int32_t frames)
{
    // Uses the untrimmed NumberText, unlike the other texts here.
    return "Movie Length: " + NumberText(frames) + " frames";
}

}  // namespace plix::MovieMessages
