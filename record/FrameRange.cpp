#include "record/FrameRange.h"

#include "common/NumberText.h"
#include "record/FrameRangeFields.h"

#include <charconv>
#include <cmath>

namespace plix {
namespace {

// The value of a text that is a number as a whole, 0 for any other text.
// Every text NumberText can produce parses here, so comparing with it below
// decides validity.
double SpelledNumber(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && stop == end ? value : 0;
}

}  // namespace

bool IsPositiveWhole(const std::string& text)
{
    if (text.empty()) return false;
    const double value = SpelledNumber(text);
    // "INF" is its own number text, so the finite test is needed, not implied.
    if (!std::isfinite(value) || text != TrimmedNumberText(value)) return false;
    return value == std::trunc(value) && value > 0;
}

double FrameNumberValue(const std::string& text)
{
    return SpelledNumber(text);
}

std::string EndingFrameText(const std::string& startText, const std::string& durationText)
{
    if (!IsPositiveWhole(startText) || !IsPositiveWhole(durationText)) return {};
    return TrimmedNumberText(FrameNumberValue(startText) + FrameNumberValue(durationText) - 1);
}

void RunStartChangeRule(FrameRangeFields& fields)
{
    if (!IsPositiveWhole(fields.DurationText())) fields.SetDurationText("1");
    // Read both again: the nested duration rule may have changed the duration.
    fields.SetEndText(EndingFrameText(fields.StartText(), fields.DurationText()));
}

void RunDurationChangeRule(FrameRangeFields& fields)
{
    fields.SetEndText(EndingFrameText(fields.StartText(), fields.DurationText()));
}

}  // namespace plix
