#pragma once

#include "record/FrameRange.h"
#include "record/FrameRangeFields.h"
#include "record/OverwriteRange.h"

#include <string>

namespace plix::testing {

// The three range fields the way the window wires them: giving the start or
// the duration a different text runs its rule at once, nested.
class FakeRangeFields : public FrameRangeFields {
public:
    void SetStartText(const std::string& text)
    {
        if (text == start) return;
        start = text;
        RunStartChangeRule(*this);
    }

    std::string StartText() const override { return start; }
    std::string DurationText() const override { return duration; }

    void SetDurationText(const std::string& text) override
    {
        if (text == duration) return;
        duration = text;
        RunDurationChangeRule(*this);
    }

    void SetEndText(const std::string& text) override { end = text; }

    // What the Insert handler does with a refused range after its message.
    void Apply(const BeyondMovie& correction)
    {
        if (correction.startText) SetStartText(*correction.startText);
        SetDurationText(correction.durationText);
        durationFocused = correction.focusDuration;
    }

    std::string start;
    std::string duration;
    std::string end;
    bool durationFocused = false;
};

}  // namespace plix::testing
