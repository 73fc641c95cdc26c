/*
 * Draws a movie as a table, a row for each frame and a column for each button, and reports clicks,
 * drags and keys as signals without changing the movie itself. Button states come from a row
 * cache, which ReloadVisible fills for the rows in sight and painting then reads. Frames and
 * button columns count from 1; row 0 stands for the captions and column 0 for the frame number.
 * The vertical bar's value is the first visible frame less one, and UpdateScrollRange must run
 * after whatever alters the frame count, columns or widths, since cells are placed by what it
 * works out.
 */
#include "frames/FrameGrid.h"

#include "common/NumberText.h"
#include "frames/CompareMarkPainter.h"
#include "frames/CompareWords.h"
#include "frames/FrameGridAccessible.h"
#include "frames/GridCues.h"
#include "frames/MarkerWords.h"
#include "frames/TextContrast.h"
#include "markers/MarkerSet.h"
#include "record/PatternButtons.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <utility>

namespace plix {
namespace {

// The longest movie's last frame has this many digits.
constexpr int kMostDigits = 10;
// The room on either side of a cell's text.
constexpr int kTextMargin = 6;
// Room either side of a narrowed column's caption.
constexpr int kCaptionMargin = 2;

// Takes red from the high byte, green from the middle and blue from the low one: 0xFF8000 gives
// 255, 128, 0.
QColor FromRgb(std::uint32_t rgb)
{
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

std::uint32_t ToRgb(const QColor& color)
{
    // The mask drops the alpha byte that QColor puts on top, leaving the 24-bit form FromRgb
    // takes.
    return color.rgb() & 0xFFFFFF;
}

// The detour through double loses nothing here, as frame numbers fit in 32 bits.
QString Number(std::int64_t value)
{
    return QString::fromStdString(TrimmedNumberText(static_cast<double>(value)));
}

QString Caption(const FrameColumn& button)
{
    // Buttons count from 1 and the captions from 0. A button outside the table makes at() throw
    // rather than read past the end.
    const std::string_view caption = kButtonCaptions.at(static_cast<std::size_t>(button.Button - 1));
    return QString::fromUtf8(caption.data(), static_cast<int>(caption.size()));
}

// A held button's fill leaves the cell's background showing around it, and
// the lines on its right and bottom edges.
QRect FillRect(const QRect& cell)
{
    // A cell of 20 by 18 pixels gets a fill of 15 by 13: two pixels stay free at the left and top,
    // three at the right and bottom, the outermost of which carries the line.
    return cell.adjusted(2, 2, -3, -3);
}

void PaintCell(QPainter& painter, const QRect& cell, const FrameGrid::CellPaint& paint, const QString& text,
               int flags)
{
    painter.fillRect(cell, FromRgb(paint.background));
    if (paint.fill) painter.fillRect(FillRect(cell), FromRgb(*paint.fill));
    if (text.isEmpty()) return;
    painter.setPen(FromRgb(paint.text));
    painter.drawText(cell.adjusted(kTextMargin, 0, -kTextMargin, 0), flags, text);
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
    // With this bar always shown, the width left for the columns does not jump when a short movie
    // is replaced by a long one.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The columns must exist before ShowNoMovie runs below, because UpdateScrollRange divides by
    // their number.
    m_columns = ButtonColumns(m_threePlayer);
    m_bands = ColumnBands(m_columns);
    lblNoMovie = new QLabel(QStringLiteral("No movie is open."), viewport());
    lblNoMovie->setObjectName(QStringLiteral("lblNoMovie"));
    lblNoMovie->setAlignment(Qt::AlignCenter);
    m_edgeScroll.setInterval(kEdgeScrollMilliseconds);
    connect(&m_edgeScroll, &QTimer::timeout, this, &FrameGrid::ScrollTowardsPointer);
    ShowNoMovie();
}

FrameGrid::~FrameGrid()
{
    // Done in the destructor's body, while the grid's own members still exist.
    ForgetFrameCells(*this);
}

void FrameGrid::ShowMovie(std::int32_t frameCount, bool threePlayer, FrameRowCache::Reader reader)
{
    lblNoMovie->hide();
    m_rows = FrameRowCache(std::move(reader));
    m_rows.Reset(frameCount);
    m_threePlayer = threePlayer;
    m_columns = ButtonColumns(threePlayer);
    m_bands = ColumnBands(m_columns);
    // First 1 and last 0 is the empty range: no frame is both at least 1 and at most 0, so InRange
    // and InLastChange are false for every row until they are set.
    m_rangeFirst = 1;
    m_rangeLast = 0;
    m_hotFirst = 1;
    m_hotLast = 0;
    m_focusFrame = 1;
    m_focusColumn = 1;
    m_anchor = 1;
    // A drag begun in the movie before must not be reported as a run in this one when the button
    // comes up.
    m_drag.reset();
    m_pickingRows = false;
    m_edgeScroll.stop();
    // Cleared so that a read failure in this movie is reported even if the one before was failing
    // too.
    m_failing = false;
    // The bars go back first, so that the new range and the rows loaded next start from frame 1.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollRange();
    ReloadVisible();
    viewport()->update();
}

void FrameGrid::ShowNoMovie()
{
    // The marker set is let go before ShowMovie works out the layout, so that no room is kept for
    // marks that are gone.
    m_markers = nullptr;
    m_markerRoom = 0;
    ShowMovie(0, m_threePlayer,
              [](std::int32_t, std::span<std::uint8_t>) -> Result<std::size_t> { return std::size_t{0}; });
    // Has to follow ShowMovie, which hides the label.
    lblNoMovie->show();
}

// Keeps the cached rows, the scroll position and the range, unlike ShowMovie: the bytes are the
// same and only the button each bit stands for differs. The focused column is clamped in case the
// new format has fewer columns.
void FrameGrid::SetFormat(bool threePlayer)
{
    m_threePlayer = threePlayer;
    m_columns = ButtonColumns(threePlayer);
    m_bands = ColumnBands(m_columns);
    m_focusColumn = std::clamp(m_focusColumn, 1, static_cast<int>(m_columns.size()));
    UpdateScrollRange();
    viewport()->update();
}

void FrameGrid::SetTickedBytes(const ByteSelection& bytes)
{
    // Equal ticks end here, so nothing is repainted and a screen reader is not told of a change
    // that did not happen.
    if (bytes == m_ticked) return;
    const ByteSelection before = std::exchange(m_ticked, bytes);
    viewport()->update();
    if (!QAccessible::isActive()) return;
    // A screen reader hears the bands whose byte changed as check boxes that did.
    for (std::size_t band = 0; band < m_bands.size(); ++band) {
        const auto byte = static_cast<std::size_t>(m_bands[band].byte);
        if (before[byte] == bytes[byte]) continue;
        // In this event a set flag says which state changed, not its new value; the reader asks
        // the band itself whether it is now checked.
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(FrameBandInterface(*this, band), changed);
        QAccessible::updateAccessibility(&event);
    }
}

// A button column is locked when the byte holding its bit is not ticked, so columns sharing a byte
// lock together. The frame number column and any column out of range count as not locked.
bool FrameGrid::IsLocked(int column) const
{
    if (column < 1 || column > static_cast<int>(m_columns.size())) return false;
    return !m_ticked[static_cast<std::size_t>(m_columns[static_cast<std::size_t>(column - 1)].Bit.Byte)];
}

// The range is kept as given, even past the movie's end, and is cut to the frame count only to
// decide on scrolling. With frames 11 to 30 in sight, a range of 25 to 40 leaves the grid where it
// is, while 31 to 40 sets the bar to 30 and brings frame 31 to the top, as far as the bar goes. An
// empty range scrolls nothing.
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

// Marks the frames of the last change. Unlike SetRange it does not scroll to them.
void FrameGrid::SetHot(std::int32_t first, std::int32_t last)
{
    m_hotFirst = first;
    m_hotLast = last;
    viewport()->update();
}

void FrameGrid::FramesChanged(std::int32_t first, std::int32_t last)
{
    // The cached rows have to be forgotten before the reload, or the old bytes would go on being
    // shown. This is for frames that kept their numbers; FramesShifted handles a changed frame
    // count.
    m_rows.Forget(first, last);
    ReloadVisible();
    viewport()->update();
}

void FrameGrid::FramesShifted(std::int32_t first, std::int32_t frameCount)
{
    // Focus and anchor are pulled inside the new count: after a cut from 100 frames to 40, a focus
    // on 70 lands on 40. The drag is dropped because its frame numbers may now mean other frames.
    // The scroll range comes before the reload, since shrinking it can change which rows are in
    // sight.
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
    // Reaches one row past the whole ones, for the row cut off at the bottom: with frame 11 on top
    // and 20 whole rows, frames 11 to 31 are loaded.
    const std::int64_t top = FirstVisibleFrame();
    const std::int64_t last = std::min<std::int64_t>(top + VisibleRows(), FrameCount());
    const int code = m_rows.Load(static_cast<std::int32_t>(top), static_cast<std::int32_t>(last));
    // A failure is reported once, when loading goes from working to failing, and again only after
    // a load has succeeded; scrolling through a bad stretch would otherwise emit at every step.
    // The flag is set before the signal, so a reload made by whoever receives it does not report
    // the same failure again.
    const bool failedNow = code != 0 && !m_failing;
    m_failing = code != 0;
    if (failedNow) emit ReadFailed(code);
}

void FrameGrid::GoToFrame(std::int32_t frame)
{
    // Goes first because it clamps the frame and makes it the anchor, which is the row picked
    // below.
    MoveFocus(frame, m_focusColumn, false);
    // In the middle, so that as much of what comes before it as after it is in sight.
    ScrollToMiddle(m_focusFrame);
    PickRows(m_anchor, m_anchor);
    setFocus(Qt::OtherFocusReason);
}

// Like GoToFrame, but picks no rows and does not take the keyboard focus, so the selection stays
// as it was.
void FrameGrid::CenterOnFrame(std::int32_t frame)
{
    if (FrameCount() < 1) return;
    m_focusFrame = ClampFrame(frame);
    m_anchor = m_focusFrame;
    ScrollToMiddle(m_focusFrame);
    FocusMoved();
    viewport()->update();
}

void FrameGrid::ScrollToMiddle(std::int32_t frame)
{
    const int rows = std::max(VisibleRows(), 1);
    // With 21 rows in sight, frame 100 sets the bar to 100 - 1 - 10 = 89: frame 90 is on top and
    // frame 100 is the eleventh row, in the middle. Near the start the value stops at 0.
    verticalScrollBar()->setValue(static_cast<int>(std::max<std::int64_t>(frame - 1 - (rows - 1) / 2, 0)));
}

int FrameGrid::RowHeight() const
{
    return fontMetrics().height() + 4;
}

// Two rows high: the bands lie in the upper one and the button captions in the lower.
int FrameGrid::HeaderHeight() const
{
    return 2 * RowHeight();
}

// Depends on how many digits the frame count has, so going from 999 frames to 1000 widens this
// column and moves every button column. An empty movie gets room for one digit.
int FrameGrid::FrameColumnWidth() const
{
    return FrameColumnWidthFor(static_cast<int>(TrimmedNumberText(std::max(FrameCount(), 1)).size())) +
           MarkerRoom();
}

int FrameGrid::MarkerRoom() const
{
    return m_markerRoom;
}

int FrameGrid::MarkSize() const
{
    return RowHeight() / 2;
}

// Null when the frame has no marker, so callers test the pointer. The range is checked before the
// narrowing cast, because FrameAt can give rows above the first frame or below the last.
const std::string* FrameGrid::NoteAt(std::int64_t frame) const
{
    if (!m_markers || frame < 1 || frame > FrameCount()) return nullptr;
    return m_markers->Find(static_cast<std::int32_t>(frame));
}

// Only the pointer is kept: the set has to outlive its use here or be replaced by null, and
// changes made inside it must be followed by MarkersChanged.
void FrameGrid::SetMarkers(const MarkerSet* markers)
{
    m_markers = markers;
    MarkersChanged();
}

void FrameGrid::MarkersChanged()
{
    // Every cell's place depends on it, so it is worked out once here.
    // Room for the mark alone: a note shows only in what the number leaves free.
    m_markerRoom = m_markers && !m_markers->Empty() ? MarkSize() + fontMetrics().averageCharWidth() : 0;
    // The frame column may have grown or shrunk, so the button columns and the horizontal range
    // are worked out again.
    UpdateScrollRange();
    viewport()->update();
}

// Digits need not be equally wide in every font, so each is given the widest one's room, and " ?"
// is allowed for because PaintRow adds it to unreadable frames. With digits of 7 pixels, 10 for "
// ?" and 35 for the caption, five digits need 35 + 10 = 45, and 57 with the margins.
int FrameGrid::FrameColumnWidthFor(int digits) const
{
    const QFontMetrics metrics = fontMetrics();
    int widestDigit = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widestDigit = std::max(widestDigit, metrics.horizontalAdvance(QLatin1Char(digit)));
    const int number = digits * widestDigit + metrics.horizontalAdvance(QStringLiteral(" ?"));
    return std::max(number, metrics.horizontalAdvance(QStringLiteral("Frame"))) + 2 * kTextMargin;
}

int FrameGrid::ButtonColumnWidth() const
{
    return m_buttonColumnWidth;
}

// The most a button column is given, however wide the window.
int FrameGrid::RoomyButtonColumnWidth() const
{
    return fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 8;
}

// The least a button column is given: its widest caption, a margin on either side, and one pixel
// for the line on the cell's right edge.
int FrameGrid::NarrowestButtonColumnWidth() const
{
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const FrameColumn& column : m_columns)
        widest = std::max(widest, metrics.horizontalAdvance(Caption(column)));
    return widest + 2 * kCaptionMargin + 1;
}

// The viewport to the right of the frame numbers. Used as a clip, it keeps columns scrolled to the
// left from painting over the numbers, which do not scroll.
QRect FrameGrid::ButtonArea() const
{
    return QRect(FrameColumnWidth(), 0, std::max(0, viewport()->width() - FrameColumnWidth()),
                 viewport()->height());
}

// Signed distance in pixels from the whole rows: negative above them, positive below, 0 inside.
// With a header of 40 and ten rows of 20, y = 39 gives -1 and y = 240 gives 1. A row cut off at
// the bottom counts as outside.
int FrameGrid::EdgeDistance(int y) const
{
    const int bottom = HeaderHeight() + VisibleRows() * RowHeight();
    if (y < HeaderHeight()) return y - HeaderHeight();
    if (y >= bottom) return y - bottom + 1;
    return 0;
}

// 64 bits wide, so that adding rows to it near the largest 32-bit frame number cannot overflow.
std::int64_t FrameGrid::FirstVisibleFrame() const
{
    return static_cast<std::int64_t>(verticalScrollBar()->value()) + 1;
}

// Counts whole rows only, and is 0 when the header fills the viewport. Code that needs a page of
// at least one row takes the larger of this and 1.
int FrameGrid::VisibleRows() const
{
    return std::max(0, (viewport()->height() - HeaderHeight()) / RowHeight());
}

std::int64_t FrameGrid::FrameAt(int y) const
{
    const int offset = y - HeaderHeight();
    // Division rounds towards zero, which would put -1 / 20 in row 0, the first one; taking one
    // off gives row -1 above the rows. The frame returned is not clamped, so callers check it or
    // clamp it themselves.
    const int row = offset >= 0 ? offset / RowHeight() : offset / RowHeight() - 1;
    return FirstVisibleFrame() + row;
}

// Gives 0 for the frame number, 1 and up for the buttons, and -1 left of the viewport or past the
// last column. Scrolling counts for the buttons only: with a frame column of 60, buttons of 20 and
// the bar at 40, x = 65 gives (5 + 40) / 20 + 1 = column 3.
int FrameGrid::ColumnAt(int x) const
{
    if (x < 0) return -1;
    if (x < FrameColumnWidth()) return 0;
    const int column = (x - FrameColumnWidth() + horizontalScrollBar()->value()) / ButtonColumnWidth() + 1;
    return column <= static_cast<int>(m_columns.size()) ? column : -1;
}

std::int32_t FrameGrid::ClampFrame(std::int64_t frame) const
{
    // The upper end is kept at 1 for an empty movie, as std::clamp must not be given an upper end
    // below its lower one. Frame 1 is then the answer even though no such frame exists.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(frame, 1, std::max(FrameCount(), 1)));
}

// The reverse of FrameAt and ColumnAt, with frame 0 standing for the caption row. Column 0 ignores
// the horizontal bar.
QRect FrameGrid::CellRect(std::int64_t frame, int column) const
{
    const int x = column == 0 ? 0
                              : FrameColumnWidth() + (column - 1) * ButtonColumnWidth() -
                                    horizontalScrollBar()->value();
    const int width = column == 0 ? FrameColumnWidth() : ButtonColumnWidth();
    if (frame == 0) return QRect(x, RowHeight(), width, RowHeight());
    const std::int64_t row = frame - FirstVisibleFrame();
    const std::int64_t y = HeaderHeight() + row * RowHeight();
    // A frame hundreds of millions of rows away would give a position too big for an int, so it is
    // held at 65536 pixels above or below, still far out of sight.
    return QRect(x, static_cast<int>(std::clamp<std::int64_t>(y, -0x10000, 0x10000)), width, RowHeight());
}

// Empty means there is no state to tell: not a button column, or a row that is not loaded or could
// not be read. Callers must not take that for a button that is up.
std::optional<bool> FrameGrid::HeldAt(std::int32_t frame, int column) const
{
    if (column < 1 || column > static_cast<int>(m_columns.size())) return {};
    const FrameRowCache::Row row = m_rows.Get(frame);
    if (row.state != FrameRowCache::State::Readable) return {};
    return IsHeld(row.bytes, m_columns[static_cast<std::size_t>(column - 1)].Bit);
}

std::string FrameGrid::CellText(std::int64_t frame, int column) const
{
    // What the row's marks say, after the cell's own words.
    const std::string marks =
        std::string(InLastChange(frame) ? ", last change" : "") +
        (m_compare ? FramesMessages::RowCompareText(*m_compare, frame, FrameCount()) : "");
    if (column == 0) return MarkerWords::FrameCellText(frame, NoteAt(frame)) + marks;
    // The keyboard never rests on the frame number: each cell says the marker too.
    const std::string marked = MarkerWords::MarkedText(NoteAt(frame));
    const FrameColumn& button = m_columns.at(static_cast<std::size_t>(column - 1));
    const std::optional<bool> held = HeldAt(static_cast<std::int32_t>(frame), column);
    const std::string locked = IsLocked(column) ? ", locked" : "";
    if (!held) return UnreadableCellText(frame, button) + locked + marked + marks;
    // The namespace is written out because this member function hides the free function of the
    // same name.
    return plix::CellText(frame, button, *held) + locked + marked + marks;
}

// Keeps the pointer and copies nothing; null ends the marking. When the hunks change in place,
// ComparisonChanged has to be called for them to show.
void FrameGrid::SetComparison(const CompareHunks* hunks)
{
    m_compare = hunks;
    ComparisonChanged();
}

void FrameGrid::ComparisonChanged()
{
    viewport()->update();
    emit DifferingMarksChanged();
}

RowMark FrameGrid::CompareMarkOf(std::int64_t frame) const
{
    return m_compare && frame <= FrameCount() ? m_compare->MarkOf(frame) : RowMark::Same;
}

QRect FrameGrid::DiffersMarkRect(std::int64_t frame) const
{
    const QRect cell = CellRect(frame, 0);
    return QRect(cell.left() + 1, cell.top() + 2, 5, cell.height() - 5);
}

// Takes frames up to one past the last. The line is two pixels high at the top of the frame's row;
// for one past the end it goes to the bottom of the last row instead, just above that row's
// dividing line.
QRect FrameGrid::MissingLineRect(std::int64_t frame) const
{
    // Inside one row's number cell, so that it reads on that cell's background.
    if (frame > FrameCount()) return CellRect(FrameCount(), 0).adjusted(0, RowHeight() - 3, 0, -1);
    return CellRect(frame, 0).adjusted(0, 0, 0, -(RowHeight() - 2));
}

std::optional<std::string> FrameGrid::MissingTipAt(const QPoint& at) const
{
    if (!m_compare || at.y() < HeaderHeight() || ColumnAt(at.x()) != 0) return std::nullopt;
    const std::int64_t frame = FrameAt(at.y());
    const int within = (at.y() - HeaderHeight()) % RowHeight();
    // A few pixels either side of the line: it is thin.
    constexpr int kReach = 4;
    // With rows of 20 pixels, pixel 2 of frame 8's row asks what is missing before frame 8, and
    // pixel 17 what is missing before frame 9. In between, 0 stays and no tip is given.
    std::int64_t before = 0;
    if (within < kReach)
        before = frame;
    else if (within >= RowHeight() - kReach)
        before = frame + 1;
    if (before < 1 || before > FrameCount() + 1) return std::nullopt;
    const std::uint64_t missing = m_compare->MissingBefore(before);
    if (missing == 0) return std::nullopt;
    return FramesMessages::MissingHereText(missing);
}

QRect FrameGrid::BandRect(std::size_t band) const
{
    const ColumnBand& over = m_bands.at(band);
    const QRect first = CellRect(0, over.firstColumn);
    return QRect(first.left(), 0, over.columns * ButtonColumnWidth(), RowHeight());
}

// A band's columns share one byte and lock together, so its first column answers for all of them.
bool FrameGrid::IsBandLocked(std::size_t band) const
{
    return IsLocked(m_bands.at(band).firstColumn);
}

std::string FrameGrid::BandCaption(std::size_t band) const
{
    return plix::BandCaption(m_bands.at(band), m_threePlayer, IsBandLocked(band));
}

// Built from the palette at each call, so a new palette or a disabled window shows at the next
// paint. paintEvent asks once and hands the result down rather than building it for every cell.
GridColors FrameGrid::Colors() const
{
    const QPalette& colors = palette();
    GridPalette roles;
    roles.base = ToRgb(colors.base().color());
    roles.text = ToRgb(colors.text().color());
    roles.button = ToRgb(colors.button().color());
    roles.buttonText = ToRgb(colors.buttonText().color());
    roles.highlight = ToRgb(colors.highlight().color());
    roles.highlightedText = ToRgb(colors.highlightedText().color());
    roles.dark = ToRgb(colors.dark().color());
    roles.enabled = isEnabled();
    return MakeGridColors(roles);
}

// Besides the focused cell this is true for the frame number of its row and the caption of its
// column, but not for the corner where those two headings meet. Without keyboard focus no cell
// qualifies.
bool FrameGrid::IsFocusCell(std::int64_t frame, int column) const
{
    if (!hasFocus() || FrameCount() < 1) return false;
    const bool focusRow = frame == 0 || frame == m_focusFrame;
    const bool focusColumn = column == m_focusColumn || (column == 0 && frame != 0);
    return focusRow && focusColumn;
}

FrameGrid::CellPaint FrameGrid::PaintOf(std::int64_t frame, int column) const
{
    return PaintOf(Colors(), frame, column);
}

// The first match wins: focus, then caption, then unreadable, and the range or the last change
// after those. Captions are settled before the cache is asked, which knows no row 0. The result
// refers into `colors`, which must live as long as it is used.
const ColorPair& FrameGrid::BackgroundOf(const GridColors& colors, std::int64_t frame, int column) const
{
    if (IsFocusCell(frame, column)) return colors.focus;
    if (frame == 0) return colors.header;
    if (m_rows.Get(static_cast<std::int32_t>(frame)).state == FrameRowCache::State::Unreadable)
        return colors.unreadable;
    const bool inRange = InRange(frame);
    const bool hot = InLastChange(frame);
    if (!inRange && !hot) return colors.plain;
    // The frame number shows the row's last-change mark even in the range,
    // whose colour the row's cells show.
    if (column == 0) return hot ? colors.hot : colors.range;
    return inRange ? colors.range : colors.hot;
}

bool FrameGrid::InRange(std::int64_t frame) const
{
    return frame >= m_rangeFirst && frame <= m_rangeLast;
}

bool FrameGrid::InLastChange(std::int64_t frame) const
{
    return frame >= m_hotFirst && frame <= m_hotLast;
}

FrameGrid::CellPaint FrameGrid::PaintOf(const GridColors& colors, std::int64_t frame, int column) const
{
    const ColorPair& behind = BackgroundOf(colors, frame, column);
    CellPaint cell{behind.background, std::nullopt, behind.text};
    if (frame < 1 || column < 1) return cell;
    const auto row = static_cast<std::int32_t>(frame);
    // A running drag replaces the state only where one was read, so an unreadable cell never looks
    // painted.
    std::optional<bool> held = HeldAt(row, column);
    if (held)
        if (const std::optional<bool> painted = DragStateAt(row, column)) held = painted;
    const std::uint32_t player =
        PlayerColor(m_columns[static_cast<std::size_t>(column - 1)].Player, m_threePlayer);
    // The focused cell of a locked column skips this branch and is painted like any other, so that
    // the keyboard's place stays visible.
    if (IsLocked(column) && !IsFocusCell(frame, column)) {
        const LockedCell locked = LockedColors(behind, colors.separators, held.value_or(false), player);
        cell = {locked.cell.background, locked.fill, locked.cell.text};
    } else if (held.value_or(false)) {
        const ColorPair button = HeldCellColors(colors, player);
        cell.fill = button.background;
        cell.text = button.text;
    }
    return cell;
}

FrameGrid::CellPaint FrameGrid::BandPaint(std::size_t band) const
{
    const GridColors colors = Colors();
    // Without a movie the window is disabled and the band greys like every
    // other caption; a locked one shows no player's colour either.
    if (!isEnabled() || IsBandLocked(band))
        return {colors.header.background, std::nullopt, colors.header.text};
    const ColorPair fill = HeldColors(PlayerColor(m_bands.at(band).player, m_threePlayer));
    return {colors.header.background, fill.background, fill.text};
}

std::optional<bool> FrameGrid::DragStateAt(std::int32_t frame, int column) const
{
    // A locked column shows what it holds, not what a drag would make of it.
    if (!m_drag || m_drag->column != column || IsLocked(column)) return std::nullopt;
    // A drag may run upwards, so its ends are sorted for the test alone; the cycle still gets the
    // frame where the drag began, as that is where its pattern starts.
    const std::int32_t low = std::min(m_drag->from, m_drag->to);
    const std::int32_t high = std::max(m_drag->from, m_drag->to);
    if (frame < low || frame > high) return std::nullopt;
    return m_drag->cycle.StateAt(m_drag->from, frame);
}

// Uses the room of a ten-digit number and the widest columns, so the hint does not depend on the
// movie that is open.
QSize FrameGrid::sizeHint() const
{
    // Both formats show 24 button columns: 3 players of 8, or 2 of 12.
    constexpr int kButtonColumns = 24;
    constexpr int kRows = 30;
    const int frame = 2 * frameWidth();
    return {FrameColumnWidthFor(kMostDigits) + kButtonColumns * RoomyButtonColumnWidth() +
                verticalScrollBar()->sizeHint().width() + frame,
            HeaderHeight() + kRows * RowHeight() + frame};
}

void FrameGrid::UpdateScrollRange()
{
    // Every column stays in view as long as each can still show its caption.
    const int room = (viewport()->width() - FrameColumnWidth()) / static_cast<int>(m_columns.size());
    // Set before the rest, which reads it through ButtonColumnWidth. Take a frame column of 80, 24
    // buttons and limits of 15 and 30: a viewport of 560 gives (560 - 80) / 24 = 20, and all
    // columns fit. At 320 the share is 10, raised to 15, so the table is 440 wide and the
    // horizontal bar runs to 120.
    m_buttonColumnWidth = std::clamp(room, NarrowestButtonColumnWidth(), RoomyButtonColumnWidth());
    const int rows = std::max(VisibleRows(), 1);
    // The last value puts the last frame in the bottom whole row: 100 frames with 20 rows give 80,
    // so frames 81 to 100 show.
    verticalScrollBar()->setRange(0, std::max(0, FrameCount() - rows));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);
    const int width = FrameColumnWidth() + static_cast<int>(m_columns.size()) * ButtonColumnWidth();
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(ButtonArea().width());
    horizontalScrollBar()->setSingleStep(ButtonColumnWidth());
}

// Scrolls no farther than needed. With 20 rows from frame 11 on, frame 35 sets the bar to 15 and
// becomes the bottom row; a frame already in a whole row moves nothing. A column below 1 leaves
// the horizontal bar alone.
void FrameGrid::ScrollToShow(std::int32_t frame, int column)
{
    const std::int64_t top = FirstVisibleFrame();
    const int rows = std::max(VisibleRows(), 1);
    if (frame < top)
        verticalScrollBar()->setValue(frame - 1);
    else if (frame >= top + rows)
        verticalScrollBar()->setValue(static_cast<int>(frame - rows));

    if (column < 1) return;
    const int left = (column - 1) * ButtonColumnWidth();
    const int right = left + ButtonColumnWidth();
    int value = horizontalScrollBar()->value();
    if (right > value + ButtonArea().width()) value = right - ButtonArea().width();
    // Where the cell is wider than the room, its left edge shows.
    if (left < value) value = left;
    horizontalScrollBar()->setValue(value);
}

// Takes any frame or column and clamps both, so callers can step past the ends: Page Up on frame 5
// lands on frame 1. With `extend` the anchor stays and the rows from it to the focus are picked;
// without, the anchor follows the focus and nothing is picked, so a plain arrow key leaves the
// selection alone.
void FrameGrid::MoveFocus(std::int64_t frame, int column, bool extend)
{
    if (FrameCount() < 1) return;
    m_focusFrame = ClampFrame(frame);
    m_focusColumn = std::clamp(column, 1, static_cast<int>(m_columns.size()));
    ScrollToShow(m_focusFrame, m_focusColumn);
    if (extend) {
        PickRows(m_anchor, m_focusFrame);
    } else {
        m_anchor = m_focusFrame;
    }
    FocusMoved();
    viewport()->update();
}

// The two ends may come in either order; the signal always carries the lower one first.
void FrameGrid::PickRows(std::int32_t from, std::int32_t to)
{
    emit RowsPicked(std::min(from, to), std::max(from, to));
}

void FrameGrid::FocusMoved()
{
    // Spares the making of a cell interface when nobody listens, and says nothing while the focus
    // is elsewhere, as after CenterOnFrame called from another control.
    if (!hasFocus() || !QAccessible::isActive()) return;
    if (QAccessibleInterface* cell = FrameCellInterface(*this, m_focusFrame, m_focusColumn)) {
        QAccessibleEvent focused(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}

void FrameGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    lblNoMovie->setGeometry(viewport()->rect().adjusted(0, HeaderHeight(), 0, 0));
    // The range goes first: it can move the first visible row, and the reload has to see the final
    // position.
    UpdateScrollRange();
    ReloadVisible();
}

void FrameGrid::scrollContentsBy(int dx, int dy)
{
    (void)dx;
    (void)dy;
    // The distances go unused because the header and the frame numbers stand still while the rest
    // moves, so shifting the old picture would not do. The rows come into the cache before the
    // repaint that needs them.
    ReloadVisible();
    viewport()->update();
}

void FrameGrid::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(viewport());
    const GridColors colors = Colors();
    const std::int64_t top = FirstVisibleFrame();
    // One more than the whole rows, for the one cut off at the bottom; ReloadVisible loads it too.
    const int shown = VisibleRows() + 1;
    for (int row = 0; row < shown; ++row) {
        const std::int64_t frame = top + row;
        if (frame > FrameCount()) break;
        PaintRow(painter, colors, static_cast<std::int32_t>(frame), HeaderHeight() + row * RowHeight());
    }
    // Comes after the rows because its separator lines run down the whole viewport and the rows'
    // fills would cover them.
    PaintHeader(painter, colors);
}

void FrameGrid::PaintHeader(QPainter& painter, const GridColors& colors)
{
    painter.fillRect(QRect(0, 0, viewport()->width(), HeaderHeight()), FromRgb(colors.header.background));
    painter.save();
    painter.setClipRect(ButtonArea());
    for (std::size_t band = 0; band < m_bands.size(); ++band) {
        const QRect room = BandRect(band);
        const QString caption = painter.fontMetrics().elidedText(
            QString::fromStdString(BandCaption(band)), Qt::ElideRight, room.width() - 2 * kTextMargin);
        PaintCell(painter, room, BandPaint(band), caption, Qt::AlignCenter);
    }
    for (int column = 1; column <= static_cast<int>(m_columns.size()); ++column) {
        const FrameColumn& button = m_columns[static_cast<std::size_t>(column - 1)];
        PaintCell(painter, CellRect(0, column), PaintOf(colors, 0, column), Caption(button), Qt::AlignCenter);
        // A player's button 1 starts that player's columns, so the line at its left edge sets the
        // players apart, through the rows as well as the header.
        if (button.Button == 1) {
            painter.setPen(FromRgb(colors.separators));
            const int x = CellRect(0, column).left();
            painter.drawLine(x, 0, x, viewport()->height());
        }
    }
    // The clip has to go before the "Frame" corner is painted, as that lies outside the button
    // area.
    painter.restore();
    PaintCell(painter, QRect(0, 0, FrameColumnWidth(), HeaderHeight()), PaintOf(colors, 0, 0),
              QStringLiteral("Frame"), Qt::AlignCenter);
    painter.setPen(FromRgb(colors.separators));
    painter.drawLine(FrameColumnWidth() - 1, 0, FrameColumnWidth() - 1, viewport()->height());
    painter.drawLine(0, HeaderHeight() - 1, viewport()->width(), HeaderHeight() - 1);
}

void FrameGrid::PaintRow(QPainter& painter, const GridColors& colors, std::int32_t frame, int y)
{
    const bool unreadable = m_rows.Get(frame).state == FrameRowCache::State::Unreadable;
    painter.save();
    painter.setClipRect(ButtonArea());
    for (int column = 1; column <= static_cast<int>(m_columns.size()); ++column) {
        const QRect cell = CellRect(frame, column);
        // Columns scrolled out of sight are skipped before their colours are worked out.
        if (!cell.intersects(ButtonArea())) continue;
        const CellPaint paint = PaintOf(colors, frame, column);
        PaintCell(painter, cell, paint,
                  paint.fill ? Caption(m_columns[static_cast<std::size_t>(column - 1)]) : QString(),
                  Qt::AlignCenter);
        // Hatching marks a row that could not be read without relying on its colour alone.
        if (unreadable)
            painter.fillRect(FillRect(cell), QBrush(FromRgb(colors.separators), Qt::BDiagPattern));
        painter.setPen(FromRgb(colors.lines));
        painter.drawLine(cell.topRight(), cell.bottomRight());
        if (IsFocusCell(frame, column)) PaintFocusRing(painter, cell, colors);
    }
    // The clip ends here, since the frame number and its marks lie to the left of the button area.
    painter.restore();

    QString label = Number(frame);
    if (unreadable) label += QStringLiteral(" ?");
    const QRect numberCell = CellRect(frame, 0);
    const CellPaint numberPaint = PaintOf(colors, frame, 0);
    PaintCell(painter, numberCell, numberPaint, label, Qt::AlignRight | Qt::AlignVCenter);
    PaintRowBars(painter, numberCell, InRange(frame), InLastChange(frame), colors);
    if (const std::string* note = NoteAt(frame)) {
        // Left of the number: the mark, drawn rather than a glyph some
        // fonts lack, then as much of the note as fits.
        const QRect room = numberCell.adjusted(kTextMargin, 0, -(FrameColumnWidth() - MarkerRoom()), 0);
        const int size = MarkSize();
        const QPoint middle(room.left() + size / 2, room.center().y());
        // Corners in order round the diamond, half the mark's size from its middle: top, right,
        // bottom, left.
        const std::array<QPoint, 4> diamond{
            QPoint(middle.x(), middle.y() - size / 2), QPoint(middle.x() + size / 2, middle.y()),
            QPoint(middle.x(), middle.y() + size / 2), QPoint(middle.x() - size / 2, middle.y())};
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(FromRgb(numberPaint.text));
        painter.drawPolygon(diamond.data(), static_cast<int>(diamond.size()));
        painter.restore();
        // The note takes what the number leaves free, and never widens the column.
        const int gap = painter.fontMetrics().averageCharWidth();
        const int number = painter.fontMetrics().horizontalAdvance(label);
        // Worked through for a cell 90 pixels wide, whose right() is 89: with a mark of 10, a gap
        // of 6 and a number of 28, the note starts at 6 + 10 + 6 = 22 and gets 89 - 6 - 28 - 6 -
        // 22 = 27 pixels. When the number leaves nothing, the diamond stands alone.
        const QRect text(room.left() + size + gap, numberCell.top(),
                         numberCell.right() - kTextMargin - number - gap - (room.left() + size + gap),
                         numberCell.height());
        painter.setPen(FromRgb(numberPaint.text));
        if (text.width() > 0)
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(QString::fromStdString(*note), Qt::ElideRight,
                                                              text.width()));
    }
    // In the frame number's own text colour, so it reads on every background the number does.
    if (m_compare) {
        PaintRowMark(painter, DiffersMarkRect(frame), CompareMarkOf(frame), FromRgb(numberPaint.text));
        if (m_compare->MissingBefore(frame) > 0)
            painter.fillRect(MissingLineRect(frame), FromRgb(numberPaint.text));
        // Frames missing after the last one have no following row to be marked on, so the last row
        // shows them at its bottom edge.
        if (frame == FrameCount() && m_compare->MissingBefore(frame + 1) > 0)
            painter.fillRect(MissingLineRect(frame + 1), FromRgb(numberPaint.text));
    }
    painter.setPen(FromRgb(colors.lines));
    painter.drawLine(0, y + RowHeight() - 1, viewport()->width(), y + RowHeight() - 1);
}

void FrameGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Row height, digit widths and the room for the mark all come from the font, so the layout is
    // worked out again.
    if (event->type() == QEvent::FontChange) MarkersChanged();
}

void FrameGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && at.y() >= HeaderHeight() && ColumnAt(at.x()) == 0 &&
        NoteAt(FrameAt(at.y()))) {
        emit MarkDoubleClicked(static_cast<std::int32_t>(FrameAt(at.y())));
        return;
    }
    // Qt sends the second press of a quick pair as a double click. Handing it on as a press keeps
    // fast clicking on a button from losing every other click.
    mousePressEvent(event);
}

bool FrameGrid::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    // Asked first because the line for missing frames shares the frame number column with the
    // notes; close to the line its tip takes the place of the note's.
    if (const std::optional<std::string> missing = MissingTipAt(help->pos())) {
        QToolTip::showText(help->globalPos(), QString::fromStdString(*missing), viewport());
        return true;
    }
    const int column = ColumnAt(help->pos().x());
    std::string tip;
    if (help->pos().y() >= HeaderHeight() && column == 0) {
        if (const std::string* note = NoteAt(FrameAt(help->pos().y()))) tip = MarkerWords::TipText(*note);
    } else if (help->pos().y() < RowHeight() && column >= 1 && FrameCount() > 0) {
        // A band says whose input its byte holds and what a click on it does.
        const auto band = std::find_if(m_bands.begin(), m_bands.end(), [column](const ColumnBand& over) {
            return column >= over.firstColumn && column < over.firstColumn + over.columns;
        });
        if (band != m_bands.end()) tip = BandDescription(*band, m_threePlayer, IsLocked(column));
    }
    if (tip.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), QString::fromStdString(tip), viewport());
    return true;
}

void FrameGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || FrameCount() < 1) return;
    const QPoint at = event->position().toPoint();
    const int column = ColumnAt(at.x());
    if (column < 0) return;
    // Clicks on the header only emit a signal; focus, anchor and selection stay as they are.
    if (at.y() < HeaderHeight()) {
        // The caption row names one button; the band above it the byte its columns are of.
        if (column < 1) return;
        if (at.y() >= RowHeight())
            emit HeaderClicked(column);
        else
            emit BandClicked(m_columns[static_cast<std::size_t>(column - 1)].Bit.Byte);
        return;
    }
    const std::int64_t frame = FrameAt(at.y());
    if (frame < 1 || frame > FrameCount()) return;
    const auto row = static_cast<std::int32_t>(frame);
    setFocus(Qt::MouseFocusReason);
    // Other modifiers are masked out, so the comparisons below hold whatever else is pressed.
    const Qt::KeyboardModifiers keys = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // Ctrl+Shift on a button paints the autofire pattern; elsewhere Shift picks rows.
    const bool autofire = keys == (Qt::ShiftModifier | Qt::ControlModifier) && column != 0;
    if ((keys & Qt::ShiftModifier) && !autofire) {
        // MoveFocus moves the anchor to the clicked row, so the old one is put back afterwards.
        // With the anchor at 10, Shift and a click on 25 picks 10 to 25, and a further one on 5
        // picks 5 to 10.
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
    // Read before the focus moves, which can scroll the grid and load other rows.
    const std::optional<bool> held = HeldAt(row, column);
    MoveFocus(row, column, false);
    // An unreadable cell takes the focus but starts no drag, as there is no state to turn round.
    if (!held) return;
    // A plain press paints the opposite of what the cell holds: a held button is released along
    // the drag, a free one pressed.
    const ButtonCycle cycle = autofire ? m_pattern : DragCycle(!*held, keys == Qt::ControlModifier);
    // So far this is only a preview, which DragStateAt feeds to the painting; the run is reported
    // when the button comes up.
    m_drag = Drag{column, row, row, cycle};
    viewport()->update();
}

void FrameGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag && !m_pickingRows) return;
    // Remembered because the scroll timer has no mouse event to take the position from.
    m_pointerY = event->position().toPoint().y();
    // Past the top or the bottom the grid scrolls on its own until the
    // pointer comes back, however still it is held.
    if (EdgeDistance(m_pointerY) == 0)
        m_edgeScroll.stop();
    else if (!m_edgeScroll.isActive())
        m_edgeScroll.start();
    FollowPointer();
}

void FrameGrid::ScrollTowardsPointer()
{
    const int distance = EdgeDistance(m_pointerY);
    if (distance == 0 || (!m_drag && !m_pickingRows)) return m_edgeScroll.stop();
    // A row a step just past the edge, one more for each row's height farther, at most a page.
    const int rows = std::min(1 + std::abs(distance) / RowHeight(), std::max(VisibleRows(), 1));
    // With rows of 20 pixels, a pointer 1 pixel past the edge moves one row a step, and one 45
    // pixels past it moves 1 + 45 / 20 = 3. The frames slide under a still pointer, so the drag or
    // the picked rows must be brought up to date after each step.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + (distance < 0 ? -rows : rows));
    FollowPointer();
}

void FrameGrid::FollowPointer()
{
    const std::int64_t top = FirstVisibleFrame();
    // Held to the whole rows in sight first and to the movie's frames after that: with frames 11
    // to 30 showing, a pointer far below the window means frame 30, and scrolling is left to the
    // timer.
    const std::int32_t frame =
        ClampFrame(std::clamp<std::int64_t>(FrameAt(m_pointerY), top, top + std::max(VisibleRows(), 1) - 1));
    if (m_drag) {
        m_drag->to = frame;
        viewport()->update();
        return;
    }
    // The anchor is where the picking began and must survive MoveFocus, which would set it to the
    // current row.
    const std::int32_t anchor = m_anchor;
    MoveFocus(frame, m_focusColumn, false);
    m_anchor = anchor;
    PickRows(m_anchor, frame);
}

void FrameGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_pickingRows = false;
    m_edgeScroll.stop();
    if (!m_drag) return;
    // Taken out before the signal goes, so that a repaint caused by the receiver shows the movie's
    // own states and not the preview. `from` may be greater than `to` after a drag upwards.
    const Drag drag = *std::exchange(m_drag, std::nullopt);
    viewport()->update();
    emit RunPainted(drag.column, drag.from, drag.to, drag.cycle);
}

void FrameGrid::keyPressEvent(QKeyEvent* event)
{
    if (FrameCount() < 1) return QAbstractScrollArea::keyPressEvent(event);
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    const int page = std::max(VisibleRows(), 1);
    // Widened to 64 bits so that adding a page near the largest frame number cannot overflow;
    // MoveFocus clamps the result.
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
            // Moving sideways does not extend, even with Shift, so the anchor ends on the focused
            // frame.
            return MoveFocus(frame, m_focusColumn - 1, false);
        case Qt::Key_Right:
            return MoveFocus(frame, m_focusColumn + 1, false);
        case Qt::Key_Home:
            // Without Ctrl, Home and End go along the row to the first or last button; with it
            // they go to the first or last frame, where Shift extends the selection.
            return control ? MoveFocus(1, m_focusColumn, extend) : MoveFocus(frame, 1, false);
        case Qt::Key_End:
            return control ? MoveFocus(FrameCount(), m_focusColumn, extend)
                           : MoveFocus(frame, static_cast<int>(m_columns.size()), false);
        case Qt::Key_Menu:
        case Qt::Key_F10:
            // What a right click on the keyboard's cell does.
            if (event->key() == Qt::Key_Menu || event->modifiers() == Qt::ShiftModifier) {
                // The menu opens at the cell's middle, so the cell is brought into sight first.
                ScrollToShow(m_focusFrame, m_focusColumn);
                emit customContextMenuRequested(CellRect(m_focusFrame, m_focusColumn).center());
                return;
            }
            break;
        case Qt::Key_Space:
            if (event->modifiers() == Qt::NoModifier) {
                ScrollToShow(m_focusFrame, m_focusColumn);
                // Toggles the one focused cell as a run that starts and ends on the same frame.
                // For an unreadable cell nothing is sent, though the key still counts as handled.
                if (const std::optional<bool> held = HeldAt(m_focusFrame, m_focusColumn))
                    emit RunPainted(m_focusColumn, m_focusFrame, m_focusFrame, DragCycle(!*held, false));
                return;
            }
            // What a click on the focused column's caption does.
            if (event->modifiers() == Qt::ControlModifier) {
                ScrollToShow(m_focusFrame, m_focusColumn);
                emit HeaderClicked(m_focusColumn);
                return;
            }
            break;
        default:
            break;
    }
    // Keys the switch did not return from go to the base class, F10 without Shift among them.
    QAbstractScrollArea::keyPressEvent(event);
}

void FrameGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Tells a screen reader which cell has the focus; the repaint is needed because the focus
    // colours and ring show only while the grid has it.
    FocusMoved();
    viewport()->update();
}

void FrameGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // A message box that took the focus must not leave the grid scrolling behind it.
    m_edgeScroll.stop();
    viewport()->update();
}

}  // namespace plix
