#pragma once

#include <string>

namespace plix {

// The starting frame, duration and ending frame fields as the range rules see
// them. A window backs this with its text boxes; setting the duration to a
// different text must run the duration-change rule at once, nested, as the
// window's own change notification does.
class FrameRangeFields {
public:
    virtual ~FrameRangeFields() = default;

    virtual std::string StartText() const = 0;
    virtual std::string DurationText() const = 0;
    virtual void SetDurationText(const std::string& text) = 0;
    virtual void SetEndText(const std::string& text) = 0;
};

}  // namespace plix
