/*
 * Builds the sentences shown while a movie is compared with another and when the user steps
 * between differences. Each function only joins its arguments into text and keeps no state.
 */
#include "frames/CompareWords.h"

#include "common/NumberText.h"
#include "frames/FindWords.h"

namespace plix::FramesMessages {

std::string ComparingText(const std::string& name)
{
    return "Comparing with " + name + "...";
}

// None and one have their own sentences because noun and verb change with the count.
std::string DifferCountText(std::int64_t count, const std::string& name)
{
    if (count == 0) return "No frame differs from " + name + ".";
    if (count == 1) return "1 frame differs from " + name + ".";
    return TrimmedNumberText(static_cast<double>(count)) + " frames differ from " + name + ".";
}

std::string DifferenceFoundText(std::int32_t frame, const std::string& name, bool wrapped,
                                FindDirection direction)
{
    std::string text = "Frame " + TrimmedNumberText(frame) + " differs from " + name + ".";
    // WentOnText follows the full stop directly, so it has to bring its own leading space.
    if (wrapped) text += WentOnText(direction);
    return text;
}

std::string NoDifferenceText(const std::string& name)
{
    return "No frame of the movie differs from " + name + ".";
}

std::string NoDifferenceYetText(const std::string& name)
{
    return "No frame found so far differs from " + name + "; the rest is still being compared.";
}

}  // namespace plix::FramesMessages
