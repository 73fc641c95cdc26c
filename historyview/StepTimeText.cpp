/*
 * Writes a step's time as text, local or UTC, by splitting it into whole seconds for the C library
 * and the milliseconds left over.
 */
#include "historyview/StepTimeText.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace plix {
namespace {

// Whole seconds and the milliseconds after them; a time before the epoch
// still counts its milliseconds forward.
struct Split {
    std::time_t seconds;
    int millis;
};

// Division rounds toward zero, so a negative rest is moved up by a second: -1250 gives -1 and
// -250, then -2 and 750.
Split SplitMs(std::int64_t ms)
{
    std::int64_t seconds = ms / 1000;
    std::int64_t millis = ms % 1000;
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    return {static_cast<std::time_t>(seconds), static_cast<int>(millis)};
}

std::string Formatted(const std::tm& fields, const char* format)
{
    std::array<char, 64> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), format, &fields);
    return std::string(text.data(), length);
}

}  // namespace

std::string LocalTimeText(std::int64_t madeMs)
{
    const Split at = SplitMs(madeMs);
    std::tm fields{};
    // A time the C library cannot turn into a date gives empty text.
    if (!localtime_r(&at.seconds, &fields)) return {};
    return Formatted(fields, "%Y-%m-%d %H:%M:%S");
}

std::string UtcTimeText(std::int64_t madeMs)
{
    const Split at = SplitMs(madeMs);
    std::tm fields{};
    if (!gmtime_r(&at.seconds, &fields)) return {};
    std::array<char, 8> millis{};
    // The calendar fields hold no milliseconds, so they are added behind the formatted text,
    // padded to three digits: 5 becomes ".005Z".
    std::snprintf(millis.data(), millis.size(), ".%03dZ", at.millis);
    return Formatted(fields, "%Y-%m-%dT%H:%M:%S") + millis.data();
}

}  // namespace plix
