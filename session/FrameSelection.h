#pragma once

#include "record/FrameBytes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plix {

// Frames first..last.
struct FrameSpan {
    std::int32_t first = 1;
    std::int32_t last = 0;
    bool operator==(const FrameSpan&) const = default;
};

// The frames and input bytes the next change works on: the starting frame,
// duration and ending frame texts and the ticked bytes, as the main
// window's boxes hold them. Every view reads and picks frames through this
// one object; a window that shows it binds its boxes, and without one (the
// batch tool) it runs the range rules itself.
class FrameSelection {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void SelectionChanged() = 0;
    };
    // Sets the boxes' starting frame, then duration text, each running its
    // rules as if typed; the window reports the outcome back through Update.
    using BoxWriter = std::function<void(const std::string& startText, const std::string& durationText)>;
    // Ticks the byte boxes as given; the window reports them back through UpdateBytes.
    using ByteWriter = std::function<void(const ByteSelection& bytes)>;

    void Subscribe(Listener& listener);
    void Unsubscribe(Listener& listener);
    void BindBoxes(BoxWriter writer, ByteWriter bytesWriter = {})
    {
        m_writer = std::move(writer);
        m_bytesWriter = std::move(bytesWriter);
    }

    const std::string& StartText() const { return m_start; }
    const std::string& DurationText() const { return m_duration; }
    const std::string& EndText() const { return m_end; }
    const ByteSelection& Bytes() const { return m_bytes; }
    // The bits an edit from a view may change: every bit of a ticked byte.
    // An unticked byte's buttons are locked.
    FrameBytes WritableBits() const;

    // The frames when the starting and ending texts are both frame numbers,
    // each held to what a frame number can be.
    std::optional<FrameSpan> Frames() const;

    // Selects frames first..last, as a pick in a view does.
    void Pick(std::int32_t first, std::int32_t last);
    // The starting frame and duration as typed.
    void SetTexts(const std::string& startText, const std::string& durationText);
    // Ticks the bytes, as a view's toggle does: through the bound boxes when there are some.
    void SetBytes(const ByteSelection& bytes);

    // What the bound boxes say now, after their rules ran.
    void Update(const std::string& startText, const std::string& durationText, const std::string& endText);
    void UpdateBytes(const ByteSelection& bytes);

private:
    void Notify();

    std::string m_start;
    std::string m_duration;
    std::string m_end;
    ByteSelection m_bytes{};
    BoxWriter m_writer;
    ByteWriter m_bytesWriter;
    std::vector<Listener*> m_listeners;
};

}  // namespace plix
