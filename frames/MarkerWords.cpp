/*
 * Builds the texts shown or spoken for markers, telling a null note, which means no marker, from
 * an empty one, which is a marker without words.
 */
#include "frames/MarkerWords.h"

#include "common/NumberText.h"

namespace plix::MarkerWords {

std::string FrameCellText(std::int64_t frame, const std::string* note)
{
    // MarkedText brings its own leading comma, so an unmarked frame ends right after its number.
    return "Frame " + TrimmedNumberText(static_cast<double>(frame)) + MarkedText(note);
}

std::string MarkedText(const std::string* note)
{
    if (!note) return {};
    return note->empty() ? ", marker" : ", marker: " + *note;
}

std::string TipText(const std::string& note)
{
    return note.empty() ? "Marker without a note" : note;
}

std::string NoneAfterText(std::int32_t frame)
{
    return "No marker after frame " + TrimmedNumberText(frame) + ".";
}

std::string NoneBeforeText(std::int32_t frame)
{
    return "No marker before frame " + TrimmedNumberText(frame) + ".";
}

std::string ListRowText(std::int32_t frame, const std::string& note)
{
    return TrimmedNumberText(frame) + "  " + note;
}

}  // namespace plix::MarkerWords
