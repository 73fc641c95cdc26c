#pragma once

#include "fileio/Result.h"

#include <string>

namespace plix {

class MovieFile;
class Prompter;

// The "Warning" question asked before switching to the 3-player format
// (`to3Player`) or to the 2-player format.
std::string FormatWarningText(bool to3Player);

enum class FlagChange {
    Switched,         // the flag bit was rewritten and synced
    AlreadyInFormat,  // the file already had the requested format; nothing written
};

// Reads the format flag byte and, unless its ThreePlayerBit already gives the
// requested format, writes it back with only that bit changed and syncs.
Result<FlagChange> ChangeFormatFlag(MovieFile& movie, bool to3Player);

enum class SwitchOutcome {
    NothingToDo,      // the window already shows the requested format; nothing asked
    Declined,         // the user answered No
    AlreadyInFormat,  // asked, but the file's flag already gave that format
    Switched,         // the file now has the requested format
    Failed,           // the failure was shown and channel 1 closed
};

// The file side of a format change from `current3Player` to `want3Player`:
// asks through `prompter`, changes the flag, reports a failure and closes the
// movie after one. Only on Switched does the window take the new format.
SwitchOutcome SwitchMovieFormat(MovieFile& movie, Prompter& prompter, bool current3Player, bool want3Player);

}  // namespace plix
