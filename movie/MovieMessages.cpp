/*
 * Builds the message texts and step descriptions about the open movie as plain strings, keeping no
 * state. Two local helpers choose singular or plural wording for the texts that use them. Numbers
 * are trimmed before being joined in, except in the movie length.
 */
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

std::string OverwriteDescription(std::int32_t first, std::int32_t last)
{
    return "Insert into frames " + TrimmedNumberText(first) + " to " + TrimmedNumberText(last);
}

namespace {

// "frame 7", "frames 7 to 9"
std::string FramesText(std::int64_t first, std::int64_t last)
{
    // A range of one frame takes the singular form, so 7 to 7 gives "frame 7".
    if (first == last) return "frame " + TrimmedNumberText(static_cast<double>(first));
    return "frames " + TrimmedNumberText(static_cast<double>(first)) + " to " +
           TrimmedNumberText(static_cast<double>(last));
}

std::string CountText(std::int64_t count, const std::string& one, const std::string& many)
{
    // Zero takes the plural, so truncating to nothing reads "Truncate movie to 0 frames".
    return TrimmedNumberText(static_cast<double>(count)) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string InsertFramesDescription(std::int32_t at, std::int32_t count)
{
    return "Insert " + CountText(count, "blank frame", "blank frames") + " at frame " + TrimmedNumberText(at);
}

std::string CloneFramesDescription(std::int32_t first, std::int32_t count, std::int32_t times)
{
    // Widened to 64 bits before adding, so first + count cannot overflow; first 5 and count 3 give
    // "Clone frames 5 to 7".
    const std::string frames = "Clone " + FramesText(first, std::int64_t{first} + count - 1);
    // The count is left out for a single copy; with times 2 the text ends in " 2 times".
    return times == 1 ? frames : frames + " " + CountText(times, "time", "times");
}

std::string DeleteFramesDescription(std::int32_t first, std::int32_t count)
{
    return "Delete " + FramesText(first, std::int64_t{first} + count - 1);
}

std::string TruncateDescription(std::int32_t frames)
{
    return "Truncate movie to " + CountText(frames, "frame", "frames");
}

std::string NotInMovieText(std::int64_t first, std::int64_t last, std::int32_t frameCount)
{
    std::string text = FramesText(first, last);
    // Both forms from FramesText start with a lower-case f, so replacing one character capitalises
    // the sentence: "Frame 12 is not in the movie, which has 10 frames."
    text[0] = 'F';
    return text + (first == last ? " is" : " are") + " not in the movie, which has " +
           CountText(frameCount, "frame", "frames") + ".";
}

std::string CancelledText(const std::string& description, const std::string& doing)
{
    // The caller's opening words must fit before the quoted description, as "The undo of" does.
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
    // The session passes false for frames when the step changed the format flag, so the question
    // names what would be put back.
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
    // The untrimmed number brings its own leading space, which gives two spaces after the colon.
    return "Movie Length: " + NumberText(frames) + " frames";
}

}  // namespace plix::MovieMessages
