/*
 * Builds the sentences about markers and their file from a frame number, a file name, a reason or
 * an error code. The functions keep no state and show nothing themselves; MovieMarkers hands the
 * ones it uses to its Prompter. File names are put in as given, so a caller passes the short name,
 * as MovieMarkers does with Name().
 */
#include "markers/MarkerMessages.h"

#include "common/NumberText.h"

namespace plix::MarkerMessages {

std::string SetMarkerDescription(std::int32_t frame)
{
    return "Set marker at frame " + TrimmedNumberText(frame);
}

std::string RemoveMarkerDescription(std::int32_t frame)
{
    return "Remove marker at frame " + TrimmedNumberText(frame);
}

std::string EditNoteDescription(std::int32_t frame)
{
    return "Edit note at frame " + TrimmedNumberText(frame);
}

std::string NoMarkerText(std::int32_t frame)
{
    return "There is no marker at frame " + TrimmedNumberText(frame) + ".";
}

// `why` lands in the middle of a sentence, so it must be a fragment without a final period, like
// the problems of MarkerLines::Parse.
std::string UnreadText(const std::string& name, const std::string& why)
{
    return "The markers file " + name + " could not be read: " + why +
           ". Its markers are not shown; it is left as it is.";
}

// Worded as a question for Yes or No, where Yes means the file's present content may be lost.
std::string StartWithoutMarkersText(const std::string& name)
{
    return "The markers file " + name +
           " could not be read, so its markers are not shown. Start with no markers, replacing that file?";
}

std::string ReadAgainText(const std::string& name)
{
    return "The markers file " + name + " was changed by another program. Its markers were read again.";
}

std::string RemovedText(const std::string& name)
{
    return "The markers file " + name + " was removed by another program. The movie now has no markers.";
}

std::string NotWrittenText(const std::string& name, int code)
{
    return "Error " + TrimmedNumberText(code) + " when writing the markers file " + name +
           "; the movie and its markers were left as they were.";
}

// Unlike NotWrittenText this says nothing of the movie: MovieMarkers::Replace uses it after taking
// the new markers, with only the file left behind.
std::string NotReplacedText(const std::string& name, int code)
{
    return "Error " + TrimmedNumberText(code) + " when writing the markers file " + name +
           "; it still holds the markers from before the change.";
}

std::string NotReadText(const std::string& name, int code)
{
    return "Error " + TrimmedNumberText(code) + " when reading the markers file " + name +
           "; nothing was changed.";
}

std::string NotSettledText(const std::string& name, int code)
{
    return "Error " + TrimmedNumberText(code) + " when writing the markers file " + name +
           "; the change cut short is settled when the movie is opened again.";
}

}  // namespace plix::MarkerMessages
