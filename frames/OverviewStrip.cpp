/*
 * Paints the open movie's input counts as a narrow strip beside the frame grid, and scrolls that
 * grid on a click or drag. Session notices lead to StartCount, whose thread reads the stretches
 * still unknown and posts them back; OnCounted puts them in m_next, and OnCountEnded turns m_next
 * into m_shown. Counts picks one of these two for painting, texts and clicks alike. Both are
 * touched on the window's thread alone, but the worker reads through m_channels, so a count has to
 * be stopped before those channels are closed or reopened.
 */
#include "frames/OverviewStrip.h"

#include "frames/FrameGrid.h"
#include "markers/MarkerSet.h"
#include "record/MovieFile.h"
#include "session/MovieSession.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>

namespace plix {
namespace {

// How often the counting thread hands what it counted to the window.
constexpr auto kReportEvery = std::chrono::milliseconds(100);
// The compare marks' column at the right edge, and the room around the lanes.
constexpr int kDiffersWidth = 3;
constexpr int kEdge = 1;

QColor FromRgb(std::uint32_t rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

// QColor::rgb sets the top byte to 0xFF, which the mask takes off: 0xFF336699 becomes 0x336699.
std::uint32_t ToRgb(const QColor& color)
{
    return static_cast<std::uint32_t>(color.rgb()) & 0xFFFFFFu;
}

// What a screen reader asks of the strip: its name, and the row under the pointer.
class OverviewAccessible : public QAccessibleWidget {
public:
    explicit OverviewAccessible(QWidget* strip) : QAccessibleWidget(strip, QAccessible::Chart) {}

    QString text(QAccessible::Text which) const override
    {
        // The cast holds because OverviewFactory makes this object for an OverviewStrip only.
        const auto& strip = static_cast<const OverviewStrip&>(*widget());
        if (which == QAccessible::Name) return QStringLiteral("Overview");
        if (which == QAccessible::Description || which == QAccessible::Value)
            return QString::fromStdString(strip.PointerText());
        return QAccessibleWidget::text(which);
    }
};

// Qt passes the meta object's class name, so the namespace belongs in the comparison. Null tells
// Qt that this factory has nothing for the class.
QAccessibleInterface* OverviewFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("plix::OverviewStrip") && object && object->isWidgetType())
        return new OverviewAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

OverviewStrip::OverviewStrip(MovieSession& session, FrameGrid& grid, QWidget* parent)
    : QWidget(parent), m_session(session), m_grid(grid)
{
    // The static installs the factory once per process, however many strips are made.
    static const bool installed = [] {
        QAccessible::installFactory(OverviewFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("ovwFrames"));
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves arrive only while a button is down, and PointerAt would miss a plain
    // hover.
    setMouseTracking(true);
    setFixedWidth(kWidth);
    // Qt then leaves the old pixels in place, so paintEvent has to fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_session.Subscribe(*this);
    // A movie already open was announced before the strip subscribed, so it is taken up here.
    if (m_session.IsOpen()) MovieOpened();
}

OverviewStrip::~OverviewStrip()
{
    m_session.Unsubscribe(*this);
    // The worker uses this object's members, and destroying a std::thread that is still joinable
    // ends the program.
    StopCount();
}

QSize OverviewStrip::sizeHint() const
{
    return {kWidth, 100};
}

void OverviewStrip::SetDiffering(DifferingIn differing)
{
    m_differing = std::move(differing);
    update();
}

// The reference points into a member, so it is good only until the next notice or the end of the
// count.
const OverviewCounts& OverviewStrip::Counts() const
{
    return m_next && m_live ? *m_next : m_shown;
}

OverviewColors OverviewStrip::Colors() const
{
    GridPalette roles;
    roles.base = ToRgb(palette().base().color());
    roles.text = ToRgb(palette().text().color());
    roles.highlight = ToRgb(palette().highlight().color());
    return MakeOverviewColors(roles, Counts().Is3Player());
}

bool OverviewStrip::OpenChannels()
{
    // The worker may be in the middle of a read on the channel closed next.
    StopCount();
    (void)m_channels.Close(MovieFile::kChannel);
    return m_session.IsOpen() && m_channels.OpenForReading(MovieFile::kChannel, m_session.Path()).Ok();
}

void OverviewStrip::MovieOpened()
{
    // These empty counts stay when the channel cannot be opened, which leaves the strip as bare
    // background.
    m_shown = OverviewCounts(0, m_session.Is3Player());
    m_next.reset();
    if (!OpenChannels()) return update();
    m_next = OverviewCounts(m_session.FrameCount(), m_session.Is3Player());
    m_live = true;
    StartCount();
}

void OverviewStrip::MovieClosed()
{
    // Joined before its channel closes.
    StopCount();
    (void)m_channels.Close(MovieFile::kChannel);
    m_shown = OverviewCounts();
    m_next.reset();
    update();
}

void OverviewStrip::RecountAll()
{
    if (!OpenChannels()) return;
    // The old counts show until the new ones are made.
    m_live = m_shown.Layout().Stretches() == 0;
    m_next = OverviewCounts(m_session.FrameCount(), m_session.Is3Player());
    StartCount();
}

OverviewCounts& OverviewStrip::Next()
{
    if (!m_next) {
        // Working on a copy keeps m_shown on screen unchanged until OnCountEnded replaces it.
        m_next = m_shown;
        m_live = false;
    }
    return *m_next;
}

// Drops the counts the change made stale, then has StartCount count what is unknown. A change of
// the flag drops everything, a shift or an unfinished change everything from its first frame's
// stretch on, and a change in place only the stretches it covers.
void OverviewStrip::MovieChanged(const ChangeNotice& notice)
{
    const ChangeMetrics& moved = notice.metrics;
    if (!m_channels.IsOpen(MovieFile::kChannel)) return;
    const std::int32_t frames = m_session.FrameCount();
    // What was being counted is finished with the new bytes; unheard counts stay unknown.
    StopCount();
    if (moved.flagChanged) {
        // Other bits are other players': nothing counted holds.
        if (!m_next) m_live = false;
        m_next = OverviewCounts(frames, m_session.Is3Player());
    } else if (moved.Shifts() || !notice.finished) {
        // Next also makes sure that m_next holds a value, which the assignment at the end of this
        // branch needs.
        const OverviewCounts before = Next();
        const std::int32_t from = std::max(moved.firstFrame, 1);
        OverviewCounts after(frames, m_session.Is3Player());
        // Stretches wholly before the first moved frame keep their counts, when the stretches stay the same.
        if (after.Layout().StretchFrames() == before.Layout().StretchFrames() &&
            before.Layout().FrameCount() > 0) {
            // The stretch holding the first moved frame is itself counted again. With stretches of
            // 100 frames and a first moved frame of 250, stretches 0 and 1 are kept. Frames added
            // after the end are held to the old last frame, because its stretch may have been only
            // partly full.
            const std::int32_t keep =
                std::min(before.Layout().StretchOf(std::min(from, before.Layout().FrameCount())),
                         after.Layout().Stretches());
            for (std::int32_t s = 0; s < keep; ++s)
                if (before.Known(s)) after.Set(s, before.At(s));
        }
        *m_next = std::move(after);
    } else if (moved.firstFrame <= moved.lastFrame) {
        OverviewCounts& next = Next();
        const StretchLayout& layout = next.Layout();
        if (layout.FrameCount() > 0)
            next.Forget(layout.StretchOf(std::clamp(moved.firstFrame, 1, layout.FrameCount())),
                        layout.StretchOf(std::clamp(moved.lastFrame, 1, layout.FrameCount())));
    }
    // This also resumes a count that StopCount broke off above, even when the notice itself
    // touched no stretch.
    if (m_next) StartCount();
}

void OverviewStrip::MarkersChanged()
{
    update();
}

// Needs m_next to hold a value. The worker gets copies of the ranges and the layout, so the
// window's thread can go on changing m_next while it runs.
void OverviewStrip::StartCount()
{
    StopCount();
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    const OverviewCounts& next = *m_next;
    // Neighbouring unknown stretches are joined into one range, so that they are read together. If
    // only stretch 2 of 0..3 is known, the ranges are 0..1 and 3..3.
    for (std::int32_t s = 0; s < next.Layout().Stretches();) {
        if (next.Known(s)) {
            ++s;
            continue;
        }
        std::int32_t last = s;
        while (last + 1 < next.Layout().Stretches() && !next.Known(last + 1)) ++last;
        ranges.emplace_back(s, last);
        s = last + 1;
    }
    // With nothing left to count, m_next becomes m_shown at once and no thread is started.
    if (ranges.empty()) return OnCountEnded(m_count);
    // Cleared only after StopCount has joined the former worker, which could otherwise miss its
    // order to stop.
    m_stopCount = false;
    const std::uint64_t count = m_count;
    m_worker = std::thread([this, count, ranges, layout = next.Layout(), threePlayer = next.Is3Player()] {
        const OverviewReader reader = [this](std::int32_t first, std::span<std::uint8_t> into) {
            m_bytesRead += static_cast<std::int64_t>(into.size());
            return MovieFile(m_channels)
                .Read(static_cast<std::uint64_t>(MovieFile::FrameOffset(first)), into);
        };
        Batch batch;
        auto reported = std::chrono::steady_clock::now();
        // Runs on the worker, but the queued call runs on the window's thread. The batch is moved
        // into that call, and the worker goes on with an empty one.
        const auto report = [&] {
            QMetaObject::invokeMethod(
                this, [this, count, counted = std::move(batch)] { OnCounted(count, counted); },
                Qt::QueuedConnection);
            batch.clear();
            reported = std::chrono::steady_clock::now();
        };
        for (const auto& [first, last] : ranges) {
            const Status counted = CountStretches(
                reader, layout, threePlayer, first, last,
                [&batch](std::int32_t stretch, const StretchCounts& found) {
                    batch.emplace_back(stretch, found);
                },
                [&] {
                    // Returning false breaks the count off, which keeps the wait in StopCount
                    // short.
                    if (m_stopCount) return false;
                    if (!batch.empty() && std::chrono::steady_clock::now() - reported >= kReportEvery)
                        report();
                    return true;
                });
            // A failed read leaves its stretches uncounted; the grid says why when it meets them.
            if (!counted) break;
        }
        // Sends what was found since the last report. Queued calls arrive in the order they were
        // posted, so OnCountEnded comes after the last batch.
        if (!batch.empty()) report();
        QMetaObject::invokeMethod(
            this, [this, count] { OnCountEnded(count); }, Qt::QueuedConnection);
    });
    update();
}

// Has to run on the window's thread, as a worker cannot join itself. Without a worker it only
// raises the count number, so it can be called at any time.
void OverviewStrip::StopCount()
{
    m_stopCount = true;
    if (m_worker.joinable()) m_worker.join();
    // What it reported and has not been heard yet is dropped.
    ++m_count;
}

void OverviewStrip::OnCounted(std::uint64_t count, const Batch& batch)
{
    // A call queued before StopCount still arrives afterwards, but with the former number: a batch
    // of count 5 is dropped once m_count is 6.
    if (count != m_count || !m_next) return;
    for (const auto& [stretch, counts] : batch) m_next->Set(stretch, counts);
    if (m_live) update();
}

void OverviewStrip::OnCountEnded(std::uint64_t count)
{
    if (count != m_count) return;
    // The worker has posted its last call by now, so the join is brief; after it IsCounting is
    // false.
    StopCount();
    // Stretches left out by a failed read move over as unknown, and the next change that starts a
    // count tries them again.
    if (m_next) m_shown = std::move(*m_next);
    m_next.reset();
    m_live = false;
    update();
}

// During a drag y can lie outside the strip: at a height of 300, -5 gives row 0 and 340 gives row
// 299. A height of 0 counts as one row.
int OverviewStrip::RowAt(int y) const
{
    return std::clamp(y, 0, std::max(height(), 1) - 1);
}

OverviewRow OverviewStrip::RowData(int row) const
{
    return CombineRow(Counts(), row, std::max(height(), 1));
}

std::string OverviewStrip::RowText(int row) const
{
    const OverviewCounts& counts = Counts();
    if (counts.Layout().Stretches() < 1) return {};
    return OverviewRowText(RowData(row), counts.Is3Player() ? 3 : 2,
                           m_session.IsOpen() ? &m_session.Markers() : nullptr);
}

std::int32_t OverviewStrip::FrameAt(int y) const
{
    const OverviewRow row = RowData(RowAt(y));
    // The sum is made in 64 bits because two large frame numbers can overflow 32. A row of frames
    // 101..110 gives 105.
    return static_cast<std::int32_t>((std::int64_t{row.firstFrame} + row.lastFrame) / 2);
}

void OverviewStrip::GoTo(int y)
{
    if (Counts().Layout().Stretches() < 1 || m_grid.FrameCount() < 1) return;
    m_grid.CenterOnFrame(FrameAt(y));
}

void OverviewStrip::PointerAt(int y)
{
    const int row = RowAt(y);
    // Moves within a row end here, so a screen reader is told once per row and not for each pixel.
    if (row == m_pointerRow) return;
    m_pointerRow = row;
    m_pointerText = RowText(row);
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void OverviewStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    GoTo(event->position().toPoint().y());
    event->accept();
}

void OverviewStrip::mouseMoveEvent(QMouseEvent* event)
{
    PointerAt(event->position().toPoint().y());
    // A move event carries no button of its own, so the buttons held down are asked for.
    if (event->buttons() & Qt::LeftButton) GoTo(event->position().toPoint().y());
    event->accept();
}

void OverviewStrip::leaveEvent(QEvent* event)
{
    // RowAt never gives -1, so coming back to the same row makes its text and announces it again.
    m_pointerRow = -1;
    m_pointerText.clear();
    QWidget::leaveEvent(event);
}

void OverviewStrip::wheelEvent(QWheelEvent* event)
{
    // The grid's scroll bar scrolls as the wheel over the grid would.
    QCoreApplication::sendEvent(m_grid.verticalScrollBar(), event);
}

bool OverviewStrip::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::string text = RowText(RowAt(help->pos().y()));
        // Hiding takes away a tooltip left over from another row.
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), this);
        return true;
    }
    return QWidget::event(event);
}

void OverviewStrip::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    const OverviewColors colors = Colors();
    const QColor background = FromRgb(colors.background);
    painter.fillRect(rect(), background);
    const OverviewCounts& counts = Counts();
    const StretchLayout& layout = counts.Layout();
    const int rows = std::max(height(), 1);
    if (layout.Stretches() < 1) return;

    const int players = counts.Is3Player() ? 3 : 2;
    // Both edges, the compare column and two spare pixels come off the width: 22 - 2 - 3 - 2 = 15.
    // With one pixel between lanes, two players get lanes of 7 pixels and three get lanes of 4.
    const int lanesWidth = kWidth - 2 * kEdge - kDiffersWidth - 2;
    const int lane = (lanesWidth - (players - 1)) / players;
    const int differsX = kWidth - kEdge - kDiffersWidth - 1;
    const MarkerSet* markers = m_session.IsOpen() ? &m_session.Markers() : nullptr;
    std::vector<int> ticks;
    for (int y = 0; y < rows; ++y) {
        const OverviewRow row = CombineRow(counts, y, rows);
        for (int p = 1; p <= players; ++p) {
            const std::optional<double> share = row.Share(p);
            // A row without a share keeps the background, which sets it apart from one counted as
            // holding no input.
            if (!share) continue;
            painter.fillRect(
                kEdge + 1 + (p - 1) * (lane + 1), y, lane, 1,
                FromRgb(LaneColor(colors.background, colors.lanes[static_cast<std::size_t>(p - 1)], *share)));
        }
        if (m_differing && m_differing(row.firstFrame, row.lastFrame))
            painter.fillRect(differsX, y, kDiffersWidth, 1, FromRgb(colors.differs));
        if (markers) {
            // Next looks after the frame it is given, so the search starts one earlier to include
            // the row's first frame.
            const std::optional<std::int32_t> marked = markers->Next(row.firstFrame - 1);
            if (marked && *marked <= row.lastFrame) ticks.push_back(y);
        }
    }
    // A tick has a line of the background on either side, whatever lane it crosses.
    for (int y : ticks) painter.fillRect(0, y - 1, kWidth, 3, background);
    // Drawn after all the backgrounds, or ticks on neighbouring rows would wipe each other out:
    // the background for row 41 covers rows 40..42.
    for (int y : ticks) painter.fillRect(0, y, kWidth, 1, FromRgb(colors.marker));

    // Takes 64-bit ends, as the last visible row can lie past the movie. With 1000 frames, 50
    // visible rows from frame 991 end at 1040, which is held to 1000. A ring of background inside
    // the coloured one sets it off from the lanes.
    const auto outline = [&](std::int64_t first, std::int64_t last, int inset, std::uint32_t color) {
        const std::int32_t from =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(first, 1, layout.FrameCount()));
        const std::int32_t to =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(last, from, layout.FrameCount()));
        const int top = RowOfFrame(layout, from, rows) - 1;
        const int bottom = std::max(RowOfFrame(layout, to, rows) + 1, top + 2);
        const QRect box(inset, top, kWidth - 2 * inset, bottom - top + 1);
        painter.setPen(background);
        painter.drawRect(box.adjusted(1, 1, -2, -2));
        painter.setPen(FromRgb(color));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    };
    if (m_grid.RangeFirst() <= m_grid.RangeLast())
        outline(m_grid.RangeFirst(), m_grid.RangeLast(), 0, colors.range);
    const std::int64_t top = m_grid.FirstVisibleFrame();
    // The inset of 2 puts this outline inside the range's two rings, so both can be seen where
    // they meet.
    outline(top, top + std::max(m_grid.VisibleRows(), 1) - 1, 2, colors.view);

    if (IsCounting() && m_next) {
        const std::int32_t known = m_next->KnownPrefix();
        // The row is worked out with the painted layout, so the line is left out while the counts
        // being made are laid out differently.
        if (known < layout.Stretches() && m_next->Layout() == layout) {
            const int y = RowOfFrame(layout, layout.FirstFrame(known), rows);
            painter.fillRect(0, y, kWidth, 1, FromRgb(colors.progress));
        }
    }
}

}  // namespace plix
