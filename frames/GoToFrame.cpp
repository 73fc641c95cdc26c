#include "frames/GoToFrame.h"

#include "common/NumberText.h"

#include <cctype>

namespace plix {
namespace {

std::string Number(std::int64_t value)
{
    return TrimmedNumberText(static_cast<double>(value));
}

std::string Trimmed(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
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
    if (frameCount < 1) return GoToRefusal{"The movie has no frames to go to."};
    const std::string typed = Trimmed(text);
    if (typed.empty()) return GoToRefusal{range};
    bool digits = true;
    for (char c : typed) digits = digits && std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (!digits) return GoToRefusal{"\"" + typed + "\" is not a frame number. " + range};
    // Leading zeros are harmless here; only the digits after them count.
    const auto significant = typed.find_first_not_of('0');
    const std::string number = significant == std::string::npos ? "0" : typed.substr(significant);
    const std::string limit = Number(frameCount);
    const bool tooLong = number.size() > limit.size() || (number.size() == limit.size() && number > limit);
    if (number == "0" || tooLong) return GoToRefusal{"The movie has no frame " + number + ". " + range};
    return static_cast<std::int32_t>(std::stol(number));
}

}  // namespace plix
