#include "movie/MovieMessages.h"

#include "common/NumberText.h"

namespace plix::MovieMessages {

std::string ReadFailureText(int code)
{
    return "Error " + TrimmedNumberText(code) + " when trying to read file";
}

std::string WriteFailureText(int code)
{
    return "Error " + TrimmedNumberText(code) + " when writing to the file";
}

std::string InsertDescription(std::int32_t first, std::int32_t last)
{
    return "Insert into frames " + TrimmedNumberText(first) + " to " + TrimmedNumberText(last);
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
    const std::string question = frames ? "Restore those frames as they were before it?"
                                        : "Restore the format flag as it was before it?";
    return what + " not finished when the program stopped.\r\n" + question;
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
    return "Movie Length: " + NumberText(frames) + " frames";
}

}  // namespace plix::MovieMessages
