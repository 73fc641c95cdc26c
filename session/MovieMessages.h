#pragma once

#include "changes/PasteMode.h"
#include "common/MessageTitles.h"
#include "historystore/HistoryStore.h"
#include "record/FrameBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Titles and texts of the message boxes about the open movie, so the window
// and the logic that asks through Prompter show the very same words.
namespace plix {
enum class ChangeCause;
struct AutofirePattern;
}  // namespace plix

namespace plix::MovieMessages {

inline constexpr char kInvalidFileText[] = "File is not a valid PXR file";
inline constexpr char kInvalidEntryTitle[] = "Invalid entry";
inline constexpr char kInvalidEntryText[] = "Please enter valid numbers for Starting frame and/or Duration";
inline constexpr char kInvalidFrameRangeTitle[] = "Invalid frame range";
inline constexpr char kWarningTitle[] = "Warning";

inline constexpr char kMovieChangedTitle[] = "Movie changed";
inline constexpr char kMovieChangedText[] =
    "The movie was changed by another program since it was opened here. Close it and open it again.";
inline constexpr char kTooLargeForUndoText[] =
    "This change is too large to keep for undo. Change the movie anyway?";
inline constexpr char kUnfinishedTitle[] = "Unfinished change";
inline constexpr char kHistoryTitle[] = "Undo history";
inline constexpr char kHistorySetAsideText[] =
    "The undo history kept for this movie is damaged and was set aside. The movie opens without it.";
// Said on opening, `moviePath` the movie's: why its history, or a part of it
// (`stepsLeft` steps then remain), was moved away (DamagedHistory).
std::string HistorySetAsideText(HistoryStore::SetAside why, const std::string& moviePath,
                                std::size_t stepsLeft);
// After a change for which the history's limit dropped `branches` branches
// off the path to the movie's state, `steps` steps in all: "2 older
// branches, 14 steps, were dropped to keep the undo history within its limit."
std::string BranchesDroppedText(std::size_t branches, std::size_t steps);
// After a change the history could not keep, which forgot the `count` steps before it.
std::string StepsForgottenText(std::size_t count);
// After No to restoring an unfinished change, when the steps before it no longer fit the movie.
inline constexpr char kEarlierStepsForgottenText[] =
    "The movie was kept as the unfinished change left it. The earlier changes in its undo history no longer "
    "fit it, so they were forgotten and cannot be undone.";
// A run that only reads the movie found another program changing it.
inline constexpr char kChangeUnderWayText[] =
    "A change is being made to this movie; try again when it is finished";

inline constexpr char kTooLargeShiftText[] =
    "This change is too large to keep for undo, so it cannot be taken back and a crash while it runs could "
    "leave the movie damaged. Change the movie anyway?";
inline constexpr char kCancelledTitle[] = "Cancelled";
inline constexpr char kFrameLimitText[] =
    "A movie can hold at most 2147483647 frames; this change would make it longer.";

// A change, undo (`cause`) or redo that reached the movie, and is in its
// history as made, although the last sync of it failed: "The change was
// made, but it could not be synced to the disk: Error 101 when writing to the file".
std::string NotSyncedText(ChangeCause cause, int code);

// "Insert into frames 10 to 14": how the history names what Insert writes over frames.
std::string OverwriteDescription(std::int32_t first, std::int32_t last);
// What the progress of writing a state of the history as a movie says:
// "Write step 12 as a movie".
std::string StateWriteDescription(std::uint64_t step);
// "Insert 10 blank frames at frame 100"
std::string InsertFramesDescription(std::int32_t at, std::int32_t count);
// "Clone frames 100 to 109", "Clone frame 5 3 times"
std::string CloneFramesDescription(std::int32_t first, std::int32_t count, std::int32_t times);
// "Delete frames 100 to 109"
std::string DeleteFramesDescription(std::int32_t first, std::int32_t count);
// The players whose input the ticked bytes hold: "player 2", "players 1
// and 3"; in the 2-player format byte 3 holds both players' X, Y, Z and M:
// "player 1 and X, Y, Z and M of player 2", "players 1 and 2 without X, Y,
// Z and M"; "no player".
std::string TickedPlayersText(const ByteSelection& bytes, bool threePlayer);
// The shifts of the ticked bytes alone, `players` as TickedPlayersText says
// them: "Insert 3 blank frames for player 2 at frame 10", "Clone frames 3
// to 4 for player 2", "Delete frames 3 to 4 for player 2".
std::string InsertForBytesDescription(std::int32_t at, std::int32_t count, const std::string& players);
std::string CloneForBytesDescription(std::int32_t first, std::int32_t count, const std::string& players);
std::string DeleteForBytesDescription(std::int32_t first, std::int32_t count, const std::string& players);
// Why they are refused on a movie whose last record is short, titled kTickedBytesTitle.
inline constexpr char kTickedBytesTitle[] = "Ticked Bytes";
inline constexpr char kShortLastRecordText[] =
    "The last record of this movie is short, so the ticked bytes cannot be shifted alone. Insert Blank "
    "Frames, Clone Frames and Delete Frames still move whole frames.";
// Autofire of `button` (its caption) of player `player` in frames first..last:
// "Autofire A of player 1 in frames 10 to 40: 2 held, 3 released", the
// cycle's first part first.
std::string AutofireDescription(const std::string& button, int player, std::int32_t first, std::int32_t last,
                                const AutofirePattern& pattern);
// "Truncate movie to 500 frames"
std::string TruncateDescription(std::int32_t frames);
// "Clear frames 10 to 20": every button of the ticked bytes released.
std::string ClearFramesDescription(std::int32_t first, std::int32_t last);
// "Cut frames 10 to 20": copied, then cleared.
std::string CutFramesDescription(std::int32_t first, std::int32_t last);
// "Copy frames 10 to 20": what a long Copy shows while it reads them.
std::string CopyFramesDescription(std::int32_t first, std::int32_t last);
// "Paste into frames 900 to 949", "Paste merged into frames 900 to 949",
// "Paste 50 frames before frame 900"
std::string PasteDescription(PasteMode mode, std::int32_t first, std::int32_t count);

// What a paste could not place, titled kPasteTitle: the clip's players past
// the movie's format or its ticked players, and the buttons of the 2-player
// format in a 3-player movie. Said after the paste; nothing when all fit.
inline constexpr char kPasteTitle[] = "Paste";
std::vector<std::string> PasteLeftOutTexts(int fields, int fieldsPlaced, int playersInFormat,
                                           int playersTicked, bool extraButtonsLeftOut);

// "Frames 5 to 9 are not in the movie, which has 4 frames."
std::string NotInMovieText(std::int64_t first, std::int64_t last, std::int32_t frameCount);
// Said after Cancel: the change, or the undo or redo of it (`cause`), stopped
// and the movie is as it was before it.
std::string CancelledText(const std::string& description, const std::string& doing);
// "2-Player format": how it names a format change.
std::string FormatDescription(bool to3Player);

// "This change cannot be kept for undo (Error 61). Change the movie anyway?"
std::string CannotKeepForUndoText(int code);

// The question asked on opening a movie whose change `description` (or the
// undo of it, when `undoing`) was cut short; `frames` when it wrote frames.
std::string UnfinishedText(const std::string& description, bool undoing, bool frames);

// Undo or redo of `description` refused: the movie no longer holds either
// side of it there. Titled "Undo" or "Redo".
std::string StepTitle(bool undo);
std::string NotAsLeftText(const std::string& description, bool undo);

// "Error 53 when trying to read file": a failed read, and a failed format write.
std::string ReadFailureText(int code);

// "Error 61 when writing to the file": a failed insertion.
std::string WriteFailureText(int code);

// "Movie Length:  100 frames", the count in the untrimmed number text.
std::string MovieLengthText(std::int32_t frames);

}  // namespace plix::MovieMessages
