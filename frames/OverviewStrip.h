#pragma once

#include "fileio/FileChannels.h"
#include "frames/OverviewColors.h"
#include "frames/OverviewCounts.h"
#include "session/MovieObserver.h"

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace plix {

class FrameGrid;
class MovieSession;

// The whole movie at a glance, beside the Frames grid: for each player a lane
// whose strength says how many frames of each stretch hold its input, the
// markers as ticks, the frames that differ from a compared movie as marks
// beside the lanes, and outlines around the highlighted frames and the frames
// the grid shows. A click or drag scrolls the grid there; the wheel scrolls it.
//
// The counts are made on a thread of its own, reading the movie through
// look-only channels of the strip's own in large blocks and handing them over
// through the event queue; the strip fills in as they arrive. After a change
// only the stretches it touched, or from its first moved frame on, are counted
// again, while the strip shows the counts it had.
class OverviewStrip : public QWidget, private MovieObserver {
    Q_OBJECT

public:
    static constexpr int kWidth = 22;

    OverviewStrip(MovieSession& session, FrameGrid& grid, QWidget* parent);
    ~OverviewStrip() override;

    // Which frames first..last hold a frame differing from a compared movie; empty: none.
    using DifferingIn = std::function<bool(std::int32_t first, std::int32_t last)>;
    void SetDiffering(DifferingIn differing);

    // Another program may have changed the movie: it is counted again whole.
    void RecountAll();

    // The counts the strip paints now.
    const OverviewCounts& Counts() const;
    bool IsCounting() const { return m_worker.joinable(); }
    // Record bytes the counting thread has read since the strip was made.
    std::int64_t BytesRead() const { return m_bytesRead; }
    OverviewColors Colors() const;
    // The pixel row under viewport y, and what it holds.
    int RowAt(int y) const;
    OverviewRow RowData(int row) const;
    // The words of the tooltip and the screen reader for row `row`.
    std::string RowText(int row) const;
    // The words for the row last under the pointer; empty when it is not over the strip.
    const std::string& PointerText() const { return m_pointerText; }
    // The frame a click at y goes to: the middle of its row.
    std::int32_t FrameAt(int y) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    using Batch = std::vector<std::pair<std::int32_t, StretchCounts>>;

    void MovieOpened() override;
    void MovieClosed() override;
    void MovieChanged(const ChangeNotice& notice) override;
    void MarkersChanged() override;

    bool OpenChannels();
    // The counts a count may add to: those being made, or a copy of those shown.
    OverviewCounts& Next();
    // Counts every stretch of Next() not known yet, in the background.
    void StartCount();
    void StopCount();
    void OnCounted(std::uint64_t count, const Batch& batch);
    void OnCountEnded(std::uint64_t count);
    void GoTo(int y);
    void PointerAt(int y);

    MovieSession& m_session;
    FrameGrid& m_grid;
    FileChannels m_channels{FileChannels::Reach::LookOnly};
    OverviewCounts m_shown;
    std::optional<OverviewCounts> m_next;
    // The strip shows the counts being made as they arrive (nothing was shown before).
    bool m_live = false;
    DifferingIn m_differing;
    std::string m_pointerText;
    int m_pointerRow = -1;

    std::thread m_worker;
    std::atomic<bool> m_stopCount{false};
    std::atomic<std::int64_t> m_bytesRead{0};
    std::uint64_t m_count = 0;
};

}  // namespace plix
