/*
 * Asks the user, then rewrites one bit of the movie's format byte and turns the result into an
 * outcome for the window. The switch returns early when the formats match or the user declines;
 * otherwise the byte is read, written and synced in that order. A file error at one of these steps
 * is shown and the movie is then closed.
 */
#include "movie/FormatSwitch.h"

#include "common/Prompter.h"
#include "movie/MovieFile.h"
#include "movie/MovieMessages.h"

#include <cstdint>

namespace plix {

std::string FormatWarningText(bool to3Player)
{
    const std::string ending = to3Player ? "the controller data uses the X, Y, Z, or Mode buttons.  Continue?"
                                         : "the controller data uses the third player.  Continue?";
    return "Changing this setting will change the controller format in the movie file.\r\n"
           "This can have undesired effects if " +
           ending;
}

Result<FlagChange> ChangeFormatFlag(MovieFile& movie, bool to3Player)
{
    const Result<std::uint8_t> flag = movie.ReadFormatByte();
    if (!flag) return FileError{flag.Error()};
    const bool is3Player = (flag.Value() & MovieFile::ThreePlayerBit) != 0;
    // The file's own flag decides here, whatever format the caller believed it had. The arithmetic
    // below relies on this return: subtracting the bit when it is already clear would borrow from
    // other bits.
    if (is3Player == to3Player) return FlagChange::AlreadyInFormat;

    // The bit is known to be clear (or set), so adding (or taking away) its
    // value changes that bit alone.
    const auto changed = static_cast<std::uint8_t>(to3Player ? flag.Value() + MovieFile::ThreePlayerBit
                                                             : flag.Value() - MovieFile::ThreePlayerBit);
    const Status written = movie.WriteFormatByte(changed);
    if (!written) return FileError{written.Error()};
    const Status synced = movie.Sync();
    if (!synced) return FileError{synced.Error()};
    return FlagChange::Switched;
}

SwitchOutcome SwitchMovieFormat(MovieFile& movie, Prompter& prompter, bool current3Player, bool want3Player)
{
    if (current3Player == want3Player) return SwitchOutcome::NothingToDo;
    if (!prompter.AskYesNo(MovieMessages::kWarningTitle, FormatWarningText(want3Player)))
        return SwitchOutcome::Declined;

    const Result<FlagChange> change = ChangeFormatFlag(movie, want3Player);
    if (!change) {
        // The message is built from the first error, before the close whose own result is dropped.
        prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(change.Error()));
        // The movie stays unusable until reopened; a failing close leaves nothing more to do.
        (void)movie.Close();
        return SwitchOutcome::Failed;
    }
    return change.Value() == FlagChange::Switched ? SwitchOutcome::Switched : SwitchOutcome::AlreadyInFormat;
}

}  // namespace plix
