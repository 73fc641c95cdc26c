/*
 * Words markers for cells, tooltips and the line under the grid, with MarkedText as the shared
 * ending.
 */
#include "frames/MarkerWords.h"

#include "common/NumberText.h"
#include "frames/FindWords.h"

namespace plix::MarkerWords {

std::string FrameCellText(std::int64_t frame, const std::string* note)
{
    return "Frame " + TrimmedNumberText(static_cast<double>(frame)) + MarkedText(note);
}

std::string MarkedText(const std::string* note)
{
    // Null means no marker, while an empty note still means one and gives ", marker".
    if (!note) return {};
    return note->empty() ? ", marker" : ", marker: " + *note;
}

std::string TipText(const std::string& note)
{
    return note.empty() ? "Marker without a note" : note;
}

std::string GoneToText(const FindOutcome& found, const std::string* note, FindDirection direction)
{
    // The full stop closes this sentence before WentOnText is appended; no space is put between
    // them here.
    const std::string text = FrameCellText(found.frame, note) + ".";
    return found.wrapped ? text + FramesMessages::WentOnText(direction) : text;
}

}  // namespace plix::MarkerWords
