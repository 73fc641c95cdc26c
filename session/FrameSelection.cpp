/*
 * Holds the selected frames as texts and the ticked bytes, and tells the listeners when they
 * change. With a writer bound, a set request only goes out to the boxes, and the stored values
 * change when the window calls Update or UpdateBytes. Without one, SetTexts runs the range rules
 * on the stored texts through OwnFields, and SetBytes stores the bytes directly.
 */
#include "session/FrameSelection.h"

#include "common/NumberText.h"
#include "record/FrameRange.h"
#include "record/FrameRangeFields.h"

#include <algorithm>
#include <limits>

namespace plix {
namespace {

std::int32_t FrameOf(const std::string& text)
{
    // Converting a double beyond the int32 range is undefined, so larger values are held to
    // 2147483647. The lower end needs no limit because Frames lets only positive whole numbers
    // through.
    const double value = FrameNumberValue(text);
    return static_cast<std::int32_t>(std::min<double>(value, std::numeric_limits<std::int32_t>::max()));
}

// The range rules over the selection's own texts, for when no boxes are bound.
class OwnFields : public FrameRangeFields {
public:
    OwnFields(std::string& start, std::string& duration, std::string& end)
        : m_start(start), m_duration(duration), m_end(end)
    {
    }
    std::string StartText() const override { return m_start; }
    std::string DurationText() const override { return m_duration; }
    void SetDurationText(const std::string& text) override
    {
        // Setting the same text again does not run the duration rule.
        if (text == m_duration) return;
        m_duration = text;
        RunDurationChangeRule(*this);
    }
    void SetEndText(const std::string& text) override { m_end = text; }

private:
    std::string& m_start;
    std::string& m_duration;
    std::string& m_end;
};

}  // namespace

void FrameSelection::Subscribe(Listener& listener)
{
    m_listeners.push_back(&listener);
}

void FrameSelection::Unsubscribe(Listener& listener)
{
    std::erase(m_listeners, &listener);
}

std::optional<FrameSpan> FrameSelection::Frames() const
{
    if (!IsPositiveWhole(m_start) || !IsPositiveWhole(m_end)) return std::nullopt;
    return FrameSpan{FrameOf(m_start), FrameOf(m_end)};
}

void FrameSelection::Pick(std::int32_t first, std::int32_t last)
{
    // The count includes both ends, so 10 to 14 gives a duration of 5. It is computed in double so
    // that a wide span cannot overflow int32.
    SetTexts(TrimmedNumberText(first), TrimmedNumberText(static_cast<double>(last) - first + 1));
}

void FrameSelection::SetTexts(const std::string& startText, const std::string& durationText)
{
    if (m_writer) {
        m_writer(startText, durationText);
        return;
    }
    OwnFields fields(m_start, m_duration, m_end);
    // The fields refer to the members, so the new start must be stored before its rule runs. The
    // duration follows, so its rule sees the new start.
    m_start = startText;
    RunStartChangeRule(fields);
    fields.SetDurationText(durationText);
    Notify();
}

FrameBytes FrameSelection::WritableBits() const
{
    FrameBytes writable{};
    for (std::size_t b = 0; b < writable.size(); ++b) writable[b] = m_bytes[b] ? 0xFF : 0x00;
    return writable;
}

void FrameSelection::SetBytes(const ByteSelection& bytes)
{
    if (m_bytesWriter) {
        m_bytesWriter(bytes);
        return;
    }
    UpdateBytes(bytes);
}

void FrameSelection::UpdateBytes(const ByteSelection& bytes)
{
    if (bytes == m_bytes) return;
    m_bytes = bytes;
    Notify();
}

void FrameSelection::Update(const std::string& startText, const std::string& durationText,
                            const std::string& endText)
{
    if (startText == m_start && durationText == m_duration && endText == m_end) return;
    m_start = startText;
    m_duration = durationText;
    m_end = endText;
    Notify();
}

void FrameSelection::Notify()
{
    // Listeners must not subscribe or unsubscribe from inside SelectionChanged, since that would
    // change the vector while it is being walked.
    for (Listener* listener : m_listeners) listener->SelectionChanged();
}

}  // namespace plix
