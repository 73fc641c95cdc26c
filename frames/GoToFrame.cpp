/*
 * Turns the text typed into the Go to frame box into a frame number or a refusal worded for the
 * user, and words the message for rows that cannot be read. ReadTypedNumber does the parsing and
 * the range check; only the sentences are made here.
 */
#include "frames/GoToFrame.h"

#include "common/NumberText.h"
#include "frames/TypedNumber.h"

namespace plix {
namespace {

std::string Number(std::int64_t value)
{
    return TrimmedNumberText(static_cast<double>(value));
}

}  // namespace

std::string FramesMessages::UnreadableText(int code)
{
    return "Error " + Number(code) +
           " when trying to read frames of the movie. They are shown as unreadable until they can be read "
           "again.";
}

GoToCheck CheckGoToFrame(const std::string& text, std::int32_t frameCount)
{
    const std::string range = "Type a frame number from 1 to " + Number(frameCount) + ".";
    // Refused before the text is looked at, since the hint would otherwise offer frames "from 1 to
    // 0".
    if (frameCount < 1) return GoToRefusal{"The movie has no frames to go to."};
    const TypedNumber typed = ReadTypedNumber(text, frameCount);
    switch (typed.kind) {
        case TypedNumber::Kind::Number:
            return typed.value;
        case TypedNumber::Kind::Empty:
            // Blank text has nothing to quote back, so it gets the bare hint below.
            break;
        case TypedNumber::Kind::NotDigits:
            return GoToRefusal{"\"" + typed.typed + "\" is not a frame number. " + range};
        case TypedNumber::Kind::OutOfRange:
            return GoToRefusal{"The movie has no frame " + typed.digits + ". " + range};
    }
    return GoToRefusal{range};
}

}  // namespace plix
