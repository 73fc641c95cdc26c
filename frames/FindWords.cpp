/*
 * Words the results of a Find search and the captions of the Find box's buttons. FoundText joins
 * the frame, the target's own description and, when the search wrapped round an end of the movie,
 * the sentence from WentOnText.
 */
#include "frames/FindWords.h"

#include "common/NumberText.h"
#include "record/PatternButtons.h"

namespace plix::FramesMessages {

std::string NotFoundText(const FindTarget& target)
{
    return "No frame of the movie has " + target.Describe() + ".";
}

std::string FoundText(const FindTarget& target, const FindOutcome& found, FindDirection direction)
{
    std::string text = "Frame " + TrimmedNumberText(found.frame) + ": " + target.Describe() + ".";
    if (found.wrapped) text += WentOnText(direction);
    return text;
}

std::string WentOnText(FindDirection direction)
{
    return direction == FindDirection::Forward
               ? " Passed the end of the movie and went on from frame 1."
               : " Passed the start of the movie and went on from its last frame.";
}

}  // namespace plix::FramesMessages

namespace plix {

std::string FindButtonCaption(int button)
{
    // Buttons count from 1 and both tables from 0, so button 1 reads entry 0. A button of 0 would
    // become a huge index, which at() refuses.
    const auto index = static_cast<std::size_t>(button - 1);
    std::string caption(kButtonNames.at(index));
    const char letter = kButtonLetters.at(index);
    if (caption != std::string(1, letter)) caption += std::string(" (") + letter + ")";
    return caption;
}

}  // namespace plix
