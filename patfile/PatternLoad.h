#pragma once

#include "patfile/PatternFile.h"

#include <optional>

namespace plix {

class Prompter;

// Reads the pattern file open on `file`'s channel; after a failure or a file
// that is no pattern, shows why and gives nothing. The whole body is read
// before anything is decided, so a truncated file changes nothing.
std::optional<PatternFile::Body> ReadPatternFile(PatternFile& file, Prompter& prompter);

// What loading a pattern does to the controller format.
enum class PatternFormatStep {
    Keep,         // the pattern has the window's format
    SetWindow,    // no movie is open: the window takes the pattern's format
    SwitchMovie,  // the user agreed to switch the open movie (which asks again)
    LoadNothing,  // the user declined: the pattern is not loaded
};

// Decides the format step for a pattern `body` loaded into a window showing
// `window3Player`, asking first when a movie is open.
PatternFormatStep DecidePatternFormat(const PatternFile::Body& body, bool window3Player, bool movieOpen,
                                      Prompter& prompter);

}  // namespace plix
