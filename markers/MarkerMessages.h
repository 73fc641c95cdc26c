#pragma once

#include <cstdint>
#include <string>

// The words about markers: their history steps and the boxes about the
// markers file, shared by the window and the batch tool.
namespace plix::MarkerMessages {

inline constexpr char kMarkersTitle[] = "Markers";

// "Set marker at frame 7321", "Remove marker at frame 7321", "Edit note at frame 7321"
std::string SetMarkerDescription(std::int32_t frame);
std::string RemoveMarkerDescription(std::int32_t frame);
std::string EditNoteDescription(std::int32_t frame);

// "There is no marker at frame 12."
std::string NoMarkerText(std::int32_t frame);

// Said once, on opening a movie whose markers file `name` does not hold
// markers (`why`: "line 3 does not start with a frame number", "Error 13").
std::string UnreadText(const std::string& name, const std::string& why);
// Asked before the first marker command after that; No leaves the file alone.
std::string StartWithoutMarkersText(const std::string& name);
// Said when another program changed the markers file `name` while the movie
// was open and it was read again, or removed it.
std::string ReadAgainText(const std::string& name);
std::string RemovedText(const std::string& name);
// A step could not replace the markers file `name`: the movie and the file
// were put back as they were.
std::string NotWrittenText(const std::string& name, int code);
// A change kept by no history could not replace the markers file.
std::string NotReplacedText(const std::string& name, int code);
// A step that may change markers was refused: their file did not read.
std::string NotReadText(const std::string& name, int code);
// Opening could not settle the markers file of a change cut short.
std::string NotSettledText(const std::string& name, int code);

}  // namespace plix::MarkerMessages
