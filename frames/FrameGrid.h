#pragma once

#include "changes/ButtonCycle.h"
#include "frames/ColumnBands.h"
#include "frames/CompareHunks.h"
#include "frames/FrameColumns.h"
#include "frames/FrameRowCache.h"
#include "frames/GridColors.h"
#include "record/FrameBytes.h"

#include <QAbstractScrollArea>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace plix {

class MarkerSet;

// The movie's frames as a grid, one row per frame and one column per button
// of each player, painted by hand: its cost does not grow with the movie's
// length. The scroll bar's value is the first visible frame less one, which
// an int holds for every movie; rows are read on demand through a bounded
// cache. Column 0 is the frame number, which stays in place when the button
// columns (1.., ButtonColumns()) scroll sideways; they narrow down to their
// captions before any leaves the view. Shift+F10 and the Menu key ask for
// the context menu (customContextMenuRequested) at the keyboard's cell, in
// viewport coordinates as a right click gives them.
class FrameGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    // What a cell is painted with: its background, the fill of a held button
    // (inside the background's edge) and the colour of its text, which is
    // drawn on the fill where there is one.
    struct CellPaint {
        std::uint32_t background = 0;
        std::optional<std::uint32_t> fill;
        std::uint32_t text = 0;
    };

    // How often the grid scrolls while a drag holds the pointer past its top or bottom.
    static constexpr int kEdgeScrollMilliseconds = 40;

    explicit FrameGrid(QWidget* parent = nullptr);
    ~FrameGrid() override;

    // Shows a movie of `frameCount` frames, read through `reader`.
    void ShowMovie(std::int32_t frameCount, bool threePlayer, FrameRowCache::Reader reader);
    void ShowNoMovie();
    void SetFormat(bool threePlayer);
    // The movie's markers, shown in the frame-number column: a mark and the
    // start of the note, the note as the cell's tooltip; null for none.
    void SetMarkers(const MarkerSet* markers);
    // They changed: the column makes room for them, or gives it back.
    void MarkersChanged();

    // The bytes ticked now: the columns of the others are painted locked,
    // and their cells and bands say so.
    void SetTickedBytes(const ByteSelection& bytes);
    bool IsLocked(int column) const;

    // The range the boxes name, highlighted and kept in sight; first > last: none.
    void SetRange(std::int32_t first, std::int32_t last);
    // The rows the last change wrote; first > last: none.
    void SetHot(std::int32_t first, std::int32_t last);
    // Frames first..last hold other bytes now: forgets them and reads again
    // only what is visible.
    void FramesChanged(std::int32_t first, std::int32_t last);
    // Frames moved from `first` on and the movie has `frameCount` frames now;
    // only the rows shown are read again.
    void FramesShifted(std::int32_t first, std::int32_t frameCount);
    // Reads the visible rows that are not held (or were unreadable) again.
    void ReloadVisible();
    // Marks the rows as `hunks` says they stand against another movie: a
    // mark beside the frame number, a line where frames of the other are
    // missing, and the cells' words say so. Null: none.
    void SetComparison(const CompareHunks* hunks);
    // What the hunks say changed: the marks are painted again.
    void ComparisonChanged();
    // The mark painted beside `frame`'s number (Same while nothing is compared).
    RowMark CompareMarkOf(std::int64_t frame) const;
    // Where a row's mark is painted, in viewport coordinates.
    QRect DiffersMarkRect(std::int64_t frame) const;
    // Where the line saying frames of the other movie are missing before
    // `frame` is painted (one past the last frame: after the last row).
    QRect MissingLineRect(std::int64_t frame) const;
    // What a drag with Ctrl+Shift paints, from the frame it starts at.
    void SetAutofirePattern(const AutofirePattern& pattern) { m_pattern = pattern.Cycle(); }
    // Moves the keyboard focus and the selection to `frame`, its row in the
    // middle of the view.
    void GoToFrame(std::int32_t frame);
    // Puts the keyboard's cell on `frame` with its row in the middle of the
    // view; the selection stays as it is.
    void CenterOnFrame(std::int32_t frame);

    std::int32_t FrameCount() const { return m_rows.FrameCount(); }
    // "No movie is open.", over the rows while there is none.
    const QLabel& NoMovieLine() const { return *lblNoMovie; }
    bool Is3Player() const { return m_threePlayer; }
    const std::vector<FrameColumn>& Columns() const { return m_columns; }
    const FrameRowCache& Rows() const { return m_rows; }
    std::int64_t FirstVisibleFrame() const;
    // Rows wholly inside the viewport.
    int VisibleRows() const;
    std::int32_t FocusFrame() const { return m_focusFrame; }
    int FocusColumn() const { return m_focusColumn; }
    std::int32_t HotFirst() const { return m_hotFirst; }
    std::int32_t HotLast() const { return m_hotLast; }
    std::int32_t RangeFirst() const { return m_rangeFirst; }
    std::int32_t RangeLast() const { return m_rangeLast; }

    // Where a cell is in viewport coordinates (column 0: the frame number);
    // a header cell of a column when frame is 0.
    QRect CellRect(std::int64_t frame, int column) const;
    // What a screen reader says for a cell: "Frame 1000, player 1, A held",
    // ", locked" in a locked column, then the frame's marker (", marker: boss
    // fight"), ", last change" in a row the last change wrote and how the row
    // stands against a compared movie (", changed").
    std::string CellText(std::int64_t frame, int column) const;

    // The colours the grid paints with now, from its palette.
    GridColors Colors() const;
    // How a cell is painted now; frame 0: the column's caption.
    CellPaint PaintOf(std::int64_t frame, int column) const;
    // The bands over the captions, left to right, and how each is painted.
    const std::vector<ColumnBand>& Bands() const { return m_bands; }
    CellPaint BandPaint(std::size_t band) const;
    QRect BandRect(std::size_t band) const;
    bool IsBandLocked(std::size_t band) const;
    // What the band shows: "Player 2", "Player 2 locked", "Byte 3".
    std::string BandCaption(std::size_t band) const;

    // Wide enough for every button column of either format and the longest
    // movie's frame numbers, 30 rows high.
    QSize sizeHint() const override;

signals:
    // Rows first..last were selected in the grid.
    void RowsPicked(int first, int last);
    // A click, a drag or Space painted `cycle` into button column `column`
    // (1..) over frames from..to (either way), counted from `from`.
    void RunPainted(int column, int from, int to, const ButtonCycle& cycle);
    // The header of button column `column` (1..) was clicked.
    void HeaderClicked(int column);
    // A band over the captions was clicked: byte `byte` (0-based) is to be ticked or unticked.
    void BandClicked(int byte);
    // Visible rows could not be read, after they could (or at first).
    void ReadFailed(int code);
    // A marked frame's mark was double-clicked.
    void MarkDoubleClicked(std::int32_t frame);
    // Which frames differ from a compared movie changed.
    void DifferingMarksChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Drag {
        int column = 0;
        std::int32_t from = 0;
        std::int32_t to = 0;
        ButtonCycle cycle;
    };

    int RowHeight() const;
    int HeaderHeight() const;
    int FrameColumnWidth() const;
    // Room for a frame number of `digits` digits and the unreadable mark.
    int FrameColumnWidthFor(int digits) const;
    // The room for the mark and a note's start, when the movie has markers.
    int MarkerRoom() const;
    // The side of the mark a marked frame shows.
    int MarkSize() const;
    const std::string* NoteAt(std::int64_t frame) const;
    // The tooltip of a line where frames of a compared movie are missing, under viewport point `at`.
    std::optional<std::string> MissingTipAt(const QPoint& at) const;
    // As wide as the room allows, between the narrowest that shows a caption and the roomy one.
    int ButtonColumnWidth() const;
    int RoomyButtonColumnWidth() const;
    int NarrowestButtonColumnWidth() const;
    // Where the button columns show, right of the frame numbers.
    QRect ButtonArea() const;
    // How far viewport y lies above (< 0) or below (> 0) the whole rows; 0 on them.
    int EdgeDistance(int y) const;
    // Frame under viewport y (may be outside the movie), column under x (-1: none).
    std::int64_t FrameAt(int y) const;
    int ColumnAt(int x) const;
    std::int32_t ClampFrame(std::int64_t frame) const;
    std::optional<bool> HeldAt(std::int32_t frame, int column) const;
    // What the drag under way sets the cell to; none when it leaves it.
    std::optional<bool> DragStateAt(std::int32_t frame, int column) const;

    bool InRange(std::int64_t frame) const;
    bool InLastChange(std::int64_t frame) const;
    bool IsFocusCell(std::int64_t frame, int column) const;
    const ColorPair& BackgroundOf(const GridColors& colors, std::int64_t frame, int column) const;
    CellPaint PaintOf(const GridColors& colors, std::int64_t frame, int column) const;

    void UpdateScrollRange();
    // Scrolls `frame`'s row to the middle of the view, as far as the movie allows.
    void ScrollToMiddle(std::int32_t frame);
    // Scrolls the cell fully into view.
    void ScrollToShow(std::int32_t frame, int column);
    void MoveFocus(std::int64_t frame, int column, bool extend);
    void PickRows(std::int32_t from, std::int32_t to);
    void FocusMoved();
    // The drag's run or the picked rows reach the row at m_pointerY, held to the visible rows.
    void FollowPointer();
    void ScrollTowardsPointer();
    void PaintHeader(QPainter& painter, const GridColors& colors);
    void PaintRow(QPainter& painter, const GridColors& colors, std::int32_t frame, int y);

    FrameRowCache m_rows;
    bool m_threePlayer = true;
    std::vector<FrameColumn> m_columns;
    std::vector<ColumnBand> m_bands;
    ByteSelection m_ticked{true, true, true};
    std::int32_t m_rangeFirst = 1;
    std::int32_t m_rangeLast = 0;
    std::int32_t m_hotFirst = 1;
    std::int32_t m_hotLast = 0;
    std::int32_t m_focusFrame = 1;
    int m_focusColumn = 1;
    std::int32_t m_anchor = 1;
    std::optional<Drag> m_drag;
    ButtonCycle m_pattern = AutofirePattern{}.Cycle();
    bool m_pickingRows = false;
    // Where the pointer was last seen in a drag, and the timer that scrolls
    // while it stays past the rows.
    int m_pointerY = 0;
    QTimer m_edgeScroll;
    bool m_failing = false;
    const CompareHunks* m_compare = nullptr;
    const MarkerSet* m_markers = nullptr;
    int m_markerRoom = 0;
    int m_buttonColumnWidth = 0;
    QLabel* lblNoMovie = nullptr;
};

}  // namespace plix
