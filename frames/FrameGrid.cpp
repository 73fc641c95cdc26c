#include "frames/FrameGrid.h"

#include "common/NumberText.h"
#include "frames/FrameGridAccessible.h"
#include "pattern/PatternButtons.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace plix {
namespace {

const QColor kRangeBackground(0xCC, 0xE0, 0xFF);
const QColor kHotBackground(0xFF, 0xF0, 0xB0);
const QColor kUnreadableBackground(0xD8, 0xD8, 0xD8);
const QColor kLineColor(0xC8, 0xC8, 0xC8);

QColor FromRgb(std::uint32_t rgb)
{
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

QString Number(std::int64_t value)
{
    return QString::fromStdString(TrimmedNumberText(static_cast<double>(value)));
}

}  // namespace

FrameGrid::FrameGrid(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_rows([](std::int32_t, std::span<std::uint8_t>) -> Result<std::size_t> { return std::size_t{0}; })
{
    InstallFrameGridAccessibility();
    setObjectName(QStringLiteral("grdFrames"));
    setAccessibleName(QStringLiteral("Frames"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    m_columns = ButtonColumns(m_threePlayer);
    ShowNoMovie();
}

FrameGrid::~FrameGrid()
{
    ForgetFrameCells(*this);
}

void FrameGrid::ShowMovie(std::int32_t frameCount, bool threePlayer, FrameRowCache::Reader reader)
{
    m_rows = FrameRowCache(std::move(reader));
    m_rows.Reset(frameCount);
    m_threePlayer = threePlayer;
    m_columns = ButtonColumns(threePlayer);
    m_rangeFirst = 1;
    m_rangeLast = 0;
    m_hotFirst = 1;
    m_hotLast = 0;
    m_focusFrame = 1;
    m_focusColumn = 1;
    m_anchor = 1;
    m_drag.reset();
    m_pickingRows = false;
    m_failing = false;
    verticalScrollBar()->setValue(0);
    UpdateScrollRange();
    ReloadVisible();
    viewport()->update();
}

void FrameGrid::ShowNoMovie()
{
    ShowMovie(0, m_threePlayer,
              [](std::int32_t, std::span<std::uint8_t>) -> Result<std::size_t> { return std::size_t{0}; });
}

void FrameGrid::SetFormat(bool threePlayer)
{
    m_threePlayer = threePlayer;
    m_columns = ButtonColumns(threePlayer);
    m_focusColumn = std::clamp(m_focusColumn, 1, static_cast<int>(m_columns.size()));
    UpdateScrollRange();
    viewport()->update();
}

void FrameGrid::SetRange(std::int32_t first, std::int32_t last)
{
    m_rangeFirst = first;
    m_rangeLast = last;
    const std::int32_t shownLast = std::min(last, FrameCount());
    if (first <= shownLast) {
        const std::int64_t top = FirstVisibleFrame();
        const std::int64_t bottom = top + std::max(VisibleRows(), 1) - 1;
        // Any part of the range in sight is enough: a selection made in the
        // grid must not scroll away from where it was made.
        if (shownLast < top || first > bottom) verticalScrollBar()->setValue(first - 1);
    }
    viewport()->update();
}

void FrameGrid::SetHot(std::int32_t first, std::int32_t last)
{
    m_hotFirst = first;
    m_hotLast = last;
    viewport()->update();
}

void FrameGrid::FramesChanged(std::int32_t first, std::int32_t last)
{
    m_rows.Forget(first, last);
    ReloadVisible();
    viewport()->update();
}

void FrameGrid::FramesShifted(std::int32_t first, std::int32_t frameCount)
{
    m_rows.Shift(first, frameCount);
    m_focusFrame = ClampFrame(m_focusFrame);
    m_anchor = ClampFrame(m_anchor);
    m_drag.reset();
    UpdateScrollRange();
    ReloadVisible();
    viewport()->update();
}

void FrameGrid::ReloadVisible()
{
    const std::int64_t top = FirstVisibleFrame();
    const std::int64_t last = std::min<std::int64_t>(top + VisibleRows(), FrameCount());
    const int code = m_rows.Load(static_cast<std::int32_t>(top), static_cast<std::int32_t>(last));
    const bool failedNow = code != 0 && !m_failing;
    m_failing = code != 0;
    if (failedNow) emit ReadFailed(code);
}

void FrameGrid::GoToFrame(std::int32_t frame)
{
    m_anchor = ClampFrame(frame);
    MoveFocus(frame, m_focusColumn, false);
    PickRows(m_anchor, m_anchor);
    setFocus(Qt::OtherFocusReason);
}

int FrameGrid::RowHeight() const
{
    return fontMetrics().height() + 4;
}

int FrameGrid::HeaderHeight() const
{
    return 2 * RowHeight();
}

int FrameGrid::FrameColumnWidth() const
{
    return fontMetrics().horizontalAdvance(QStringLiteral("2147483647")) + 12;
}

int FrameGrid::ButtonColumnWidth() const
{
    return fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 8;
}

std::int64_t FrameGrid::FirstVisibleFrame() const
{
    return static_cast<std::int64_t>(verticalScrollBar()->value()) + 1;
}

int FrameGrid::VisibleRows() const
{
    return std::max(0, (viewport()->height() - HeaderHeight()) / RowHeight());
}

std::int64_t FrameGrid::FrameAt(int y) const
{
    const int offset = y - HeaderHeight();
    const int row = offset >= 0 ? offset / RowHeight() : offset / RowHeight() - 1;
    return FirstVisibleFrame() + row;
}

int FrameGrid::ColumnAt(int x) const
{
    x += horizontalScrollBar()->value();
    if (x < 0) return -1;
    if (x < FrameColumnWidth()) return 0;
    const int column = (x - FrameColumnWidth()) / ButtonColumnWidth() + 1;
    return column <= static_cast<int>(m_columns.size()) ? column : -1;
}

std::int32_t FrameGrid::ClampFrame(std::int64_t frame) const
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(frame, 1, std::max(FrameCount(), 1)));
}

QRect FrameGrid::CellRect(std::int64_t frame, int column) const
{
    const int x = (column == 0 ? 0 : FrameColumnWidth() + (column - 1) * ButtonColumnWidth()) -
                  horizontalScrollBar()->value();
    const int width = column == 0 ? FrameColumnWidth() : ButtonColumnWidth();
    if (frame == 0) return QRect(x, RowHeight(), width, RowHeight());
    const std::int64_t row = frame - FirstVisibleFrame();
    const std::int64_t y = HeaderHeight() + row * RowHeight();
    return QRect(x, static_cast<int>(std::clamp<std::int64_t>(y, -0x10000, 0x10000)), width, RowHeight());
}

std::optional<bool> FrameGrid::HeldAt(std::int32_t frame, int column) const
{
    if (column < 1 || column > static_cast<int>(m_columns.size())) return {};
    const FrameRowCache::Row row = m_rows.Get(frame);
    if (row.state != FrameRowCache::State::Readable) return {};
    return IsHeld(row.bytes, m_columns[static_cast<std::size_t>(column - 1)].Bit);
}

std::string FrameGrid::CellText(std::int64_t frame, int column) const
{
    if (column == 0) return "Frame " + TrimmedNumberText(static_cast<double>(frame));
    const FrameColumn& button = m_columns.at(static_cast<std::size_t>(column - 1));
    const std::optional<bool> held = HeldAt(static_cast<std::int32_t>(frame), column);
    if (!held) return UnreadableCellText(frame, button);
    return plix::CellText(frame, button, *held);
}

bool FrameGrid::InDrag(std::int32_t frame, int column) const
{
    if (!m_drag || m_drag->column != column) return false;
    const std::int32_t low = std::min(m_drag->from, m_drag->to);
    const std::int32_t high = std::max(m_drag->from, m_drag->to);
    if (frame < low || frame > high) return false;
    return !m_drag->everyOther || (static_cast<std::int64_t>(frame) - m_drag->from) % 2 == 0;
}

QSize FrameGrid::sizeHint() const
{
    // Both formats show 24 button columns: 3 players of 8, or 2 of 12.
    constexpr int kButtonColumns = 24;
    constexpr int kRows = 30;
    const int frame = 2 * frameWidth();
    return {FrameColumnWidth() + kButtonColumns * ButtonColumnWidth() +
                verticalScrollBar()->sizeHint().width() + frame,
            HeaderHeight() + kRows * RowHeight() + frame};
}

void FrameGrid::UpdateScrollRange()
{
    const int rows = std::max(VisibleRows(), 1);
    verticalScrollBar()->setRange(0, std::max(0, FrameCount() - rows));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);
    const int width = FrameColumnWidth() + static_cast<int>(m_columns.size()) * ButtonColumnWidth();
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void FrameGrid::ScrollToShow(std::int32_t frame)
{
    const std::int64_t top = FirstVisibleFrame();
    const int rows = std::max(VisibleRows(), 1);
    if (frame < top)
        verticalScrollBar()->setValue(frame - 1);
    else if (frame >= top + rows)
        verticalScrollBar()->setValue(static_cast<int>(frame - rows));
}

void FrameGrid::MoveFocus(std::int64_t frame, int column, bool extend)
{
    if (FrameCount() < 1) return;
    m_focusFrame = ClampFrame(frame);
    m_focusColumn = std::clamp(column, 1, static_cast<int>(m_columns.size()));
    ScrollToShow(m_focusFrame);
    if (extend) {
        PickRows(m_anchor, m_focusFrame);
    } else {
        m_anchor = m_focusFrame;
    }
    FocusMoved();
    viewport()->update();
}

void FrameGrid::PickRows(std::int32_t from, std::int32_t to)
{
    emit RowsPicked(std::min(from, to), std::max(from, to));
}

void FrameGrid::FocusMoved()
{
    if (!hasFocus() || !QAccessible::isActive()) return;
    if (QAccessibleInterface* cell = FrameCellInterface(*this, m_focusFrame, m_focusColumn)) {
        QAccessibleEvent focused(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}

void FrameGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
    ReloadVisible();
}

void FrameGrid::scrollContentsBy(int dx, int dy)
{
    (void)dx;
    (void)dy;
    ReloadVisible();
    viewport()->update();
}

void FrameGrid::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(viewport());
    const std::int64_t top = FirstVisibleFrame();
    const int shown = VisibleRows() + 1;
    for (int row = 0; row < shown; ++row) {
        const std::int64_t frame = top + row;
        if (frame > FrameCount()) break;
        PaintRow(painter, static_cast<std::int32_t>(frame), HeaderHeight() + row * RowHeight());
    }
    PaintHeader(painter);
}

void FrameGrid::PaintHeader(QPainter& painter)
{
    const QPalette& colors = palette();
    painter.fillRect(QRect(0, 0, viewport()->width(), HeaderHeight()), colors.button());
    painter.setPen(colors.buttonText().color());
    const QRect frameHeader(CellRect(0, 0).left(), 0, FrameColumnWidth(), HeaderHeight());
    painter.drawText(frameHeader, Qt::AlignCenter, QStringLiteral("Frame"));
    const int perPlayer = ButtonsPerPlayer(m_threePlayer);
    for (int player = 1; player <= PlayerCount(m_threePlayer); ++player) {
        const QRect first = CellRect(0, (player - 1) * perPlayer + 1);
        const QRect band(first.left(), 0, perPlayer * ButtonColumnWidth(), RowHeight());
        painter.setPen(FromRgb(PlayerColor(player, m_threePlayer)));
        painter.drawText(band, Qt::AlignCenter, QStringLiteral("Player %1").arg(player));
    }
    for (int column = 1; column <= static_cast<int>(m_columns.size()); ++column) {
        const FrameColumn& button = m_columns[static_cast<std::size_t>(column - 1)];
        painter.setPen(colors.buttonText().color());
        painter.drawText(CellRect(0, column), Qt::AlignCenter,
                         QString::fromUtf8(kButtonCaptions.at(button.Button - 1).data(),
                                           static_cast<int>(kButtonCaptions.at(button.Button - 1).size())));
        if (button.Button == 1) {
            painter.setPen(colors.dark().color());
            const int x = CellRect(0, column).left();
            painter.drawLine(x, 0, x, viewport()->height());
        }
    }
    painter.setPen(colors.dark().color());
    painter.drawLine(0, HeaderHeight() - 1, viewport()->width(), HeaderHeight() - 1);
}

void FrameGrid::PaintRow(QPainter& painter, std::int32_t frame, int y)
{
    const QPalette& colors = palette();
    const bool inRange = frame >= m_rangeFirst && frame <= m_rangeLast;
    const bool hot = frame >= m_hotFirst && frame <= m_hotLast;
    const FrameRowCache::Row row = m_rows.Get(frame);
    const QRect line(0, y, viewport()->width(), RowHeight());
    if (inRange) painter.fillRect(line, kRangeBackground);
    if (row.state == FrameRowCache::State::Unreadable) painter.fillRect(line, QBrush(kUnreadableBackground));

    // The frame number shows the row's marks even where the cells hold colours.
    const QRect number = CellRect(frame, 0);
    if (hot) painter.fillRect(number, kHotBackground);
    painter.setPen(colors.text().color());
    QString label = Number(frame);
    if (row.state == FrameRowCache::State::Unreadable) label += QStringLiteral(" ?");
    painter.drawText(number.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, label);

    for (int column = 1; column <= static_cast<int>(m_columns.size()); ++column) {
        const QRect cell = CellRect(frame, column);
        const FrameColumn& button = m_columns[static_cast<std::size_t>(column - 1)];
        if (hot && !inRange) painter.fillRect(cell, kHotBackground);
        std::optional<bool> held = HeldAt(frame, column);
        if (held && InDrag(frame, column)) held = m_drag->held;
        if (row.state == FrameRowCache::State::Unreadable) {
            painter.fillRect(cell.adjusted(2, 2, -2, -2), QBrush(colors.dark().color(), Qt::BDiagPattern));
        } else if (held.value_or(false)) {
            painter.setPen(FromRgb(PlayerColor(button.Player, m_threePlayer)));
            painter.drawText(
                cell, Qt::AlignCenter,
                QString::fromUtf8(kButtonCaptions.at(button.Button - 1).data(),
                                  static_cast<int>(kButtonCaptions.at(button.Button - 1).size())));
        }
        painter.setPen(kLineColor);
        painter.drawLine(cell.topRight(), cell.bottomRight());
        if (frame == m_focusFrame && column == m_focusColumn && hasFocus()) {
            painter.setPen(QPen(colors.text().color(), 1, Qt::DotLine));
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
        }
    }
    painter.setPen(kLineColor);
    painter.drawLine(line.bottomLeft(), line.bottomRight());
}

void FrameGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || FrameCount() < 1) return;
    const QPoint at = event->position().toPoint();
    const int column = ColumnAt(at.x());
    if (column < 0) return;
    if (at.y() < HeaderHeight()) {
        // The caption row names one button; the band above it a whole player.
        if (column >= 1 && at.y() >= RowHeight()) emit HeaderClicked(column);
        return;
    }
    const std::int64_t frame = FrameAt(at.y());
    if (frame < 1 || frame > FrameCount()) return;
    const auto row = static_cast<std::int32_t>(frame);
    setFocus(Qt::MouseFocusReason);
    if (event->modifiers() & Qt::ShiftModifier) {
        const std::int32_t anchor = m_anchor;
        MoveFocus(row, column == 0 ? m_focusColumn : column, false);
        m_anchor = anchor;
        PickRows(m_anchor, row);
        return;
    }
    if (column == 0) {
        MoveFocus(row, m_focusColumn, false);
        m_pickingRows = true;
        PickRows(row, row);
        return;
    }
    const std::optional<bool> held = HeldAt(row, column);
    MoveFocus(row, column, false);
    if (!held) return;
    m_drag = Drag{column, row, row, (event->modifiers() & Qt::ControlModifier) != 0, !*held};
    viewport()->update();
}

void FrameGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag && !m_pickingRows) return;
    const int y = event->position().toPoint().y();
    // Past the top or the bottom, the grid scrolls a row a move.
    if (y < HeaderHeight())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    else if (y >= HeaderHeight() + VisibleRows() * RowHeight())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    const std::int64_t top = FirstVisibleFrame();
    const std::int32_t frame =
        ClampFrame(std::clamp<std::int64_t>(FrameAt(y), top, top + std::max(VisibleRows(), 1) - 1));
    if (m_drag) {
        m_drag->to = frame;
        viewport()->update();
        return;
    }
    const std::int32_t anchor = m_anchor;
    MoveFocus(frame, m_focusColumn, false);
    m_anchor = anchor;
    PickRows(m_anchor, frame);
}

void FrameGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_pickingRows = false;
    if (!m_drag) return;
    const Drag drag = *std::exchange(m_drag, std::nullopt);
    viewport()->update();
    emit RunPainted(drag.column, drag.from, drag.to, drag.everyOther, drag.held);
}

void FrameGrid::keyPressEvent(QKeyEvent* event)
{
    if (FrameCount() < 1) return QAbstractScrollArea::keyPressEvent(event);
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    const int page = std::max(VisibleRows(), 1);
    const std::int64_t frame = m_focusFrame;
    switch (event->key()) {
        case Qt::Key_Up:
            return MoveFocus(frame - 1, m_focusColumn, extend);
        case Qt::Key_Down:
            return MoveFocus(frame + 1, m_focusColumn, extend);
        case Qt::Key_PageUp:
            return MoveFocus(frame - page, m_focusColumn, extend);
        case Qt::Key_PageDown:
            return MoveFocus(frame + page, m_focusColumn, extend);
        case Qt::Key_Left:
            return MoveFocus(frame, m_focusColumn - 1, false);
        case Qt::Key_Right:
            return MoveFocus(frame, m_focusColumn + 1, false);
        case Qt::Key_Home:
            return control ? MoveFocus(1, m_focusColumn, extend) : MoveFocus(frame, 1, false);
        case Qt::Key_End:
            return control ? MoveFocus(FrameCount(), m_focusColumn, extend)
                           : MoveFocus(frame, static_cast<int>(m_columns.size()), false);
        case Qt::Key_Space:
            if (event->modifiers() == Qt::NoModifier) {
                ScrollToShow(m_focusFrame);
                if (const std::optional<bool> held = HeldAt(m_focusFrame, m_focusColumn))
                    emit RunPainted(m_focusColumn, m_focusFrame, m_focusFrame, false, !*held);
                return;
            }
            break;
        default:
            break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void FrameGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    FocusMoved();
    viewport()->update();
}

void FrameGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace plix
