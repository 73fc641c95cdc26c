/*
 * Presents the grid to screen readers as a table whose children are the visible cells, numbered
 * row by row. Qt asks the installed factory for the grid's interface, and that interface hands out
 * cells through FrameCellInterface(), which keeps one registered interface per grid, frame and
 * column. Cells store no text or position: they ask the grid at each call, so their answers follow
 * edits and scrolling. The map of ids is shared between grids, so ForgetFrameCells() picks out the
 * entries of the one that goes away.
 */
#include "frames/FrameGridAccessible.h"

#include "frames/FrameGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <map>
#include <utility>

namespace plix {
namespace {

class FrameCellAccessible : public QAccessibleInterface {
public:
    FrameCellAccessible(FrameGrid& grid, std::int64_t frame, int column)
        : m_grid(&grid), m_frame(frame), m_column(column)
    {
    }

    bool isValid() const override { return !m_grid.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_grid.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!m_grid || (kind != QAccessible::Name && kind != QAccessible::Value)) return {};
        // The cell's words are given as its name alone; a value would have a reader say them twice
        // or say something else.
        if (kind == QAccessible::Value) return {};
        return QString::fromStdString(m_grid->CellText(m_frame, m_column));
    }

    QRect rect() const override
    {
        if (!m_grid) return {};
        const QRect cell = m_grid->CellRect(m_frame, m_column);
        // CellRect() answers in viewport coordinates, so the viewport, not the grid around it,
        // does the mapping to the screen.
        return QRect(m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override
    {
        return m_column == 0 ? QAccessible::RowHeader : QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        // Focus needs both the widget's keyboard focus and the exact cell; the grid remembers its
        // focus cell while another widget has the keyboard.
        if (m_grid && m_grid->hasFocus() && m_grid->FocusFrame() == m_frame &&
            m_grid->FocusColumn() == m_column)
            state.focused = true;
        // The column is not compared: selection covers whole rows. An empty range has first >
        // last, so no frame passes both tests.
        if (m_grid && m_frame >= m_grid->RangeFirst() && m_frame <= m_grid->RangeLast())
            state.selected = true;
        return state;
    }

private:
    // Turns null when the grid is destroyed, which makes isValid() false for a cell interface that
    // is still held.
    QPointer<FrameGrid> m_grid;
    std::int64_t m_frame;
    int m_column;
};

class FrameGridAccessible : public QAccessibleWidget {
public:
    explicit FrameGridAccessible(FrameGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    FrameGrid& Grid() const { return *static_cast<FrameGrid*>(widget()); }

    int ColumnCount() const { return static_cast<int>(Grid().Columns().size()) + 1; }
    int RowCount() const
    {
        // The last page may be short: with 100 frames, first visible 91 and room for 30 rows, the
        // count is min(30, 10) = 10.
        const std::int64_t rows =
            std::min<std::int64_t>(Grid().VisibleRows(), static_cast<std::int64_t>(Grid().FrameCount()) -
                                                             Grid().FirstVisibleFrame() + 1);
        return static_cast<int>(std::max<std::int64_t>(rows, 0));
    }

    // The visible cells, row by row.
    int childCount() const override { return RowCount() * ColumnCount(); }

    // Indexes count from the first visible row, so scrolling gives the same index another frame.
    // With 9 columns and frame 91 on top, index 10 is row 1, column 1: frame 92's first button.
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) return nullptr;
        return FrameCellInterface(Grid(), Grid().FirstVisibleFrame() + index / ColumnCount(),
                                  index % ColumnCount());
    }

    // Comparing pointers works because FrameCellInterface() returns the held interface for a cell
    // it has met before. The search creates interfaces for the cells it passes that have none yet.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }

    QAccessibleInterface* focusChild() const override
    {
        if (!Grid().hasFocus() || Grid().FrameCount() < 1) return nullptr;
        // Built from the frame itself rather than a child index, since the focused row may be
        // scrolled out of view.
        return FrameCellInterface(Grid(), Grid().FocusFrame(), Grid().FocusColumn());
    }
};

// Qt passes the class name from the meta-object, which includes the namespace. Null for other
// classes leaves them to Qt's other factories.
QAccessibleInterface* FrameGridFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("plix::FrameGrid") && object && object->isWidgetType())
        return new FrameGridAccessible(static_cast<FrameGrid*>(object));
    return nullptr;
}

// One interface per cell asked for, so a screen reader that holds one sees
// it stay the same; dropped when too many gather.
struct CellKey {
    const FrameGrid* grid;
    std::int64_t frame;
    int column;
    auto operator<=>(const CellKey&) const = default;
};
// Holds ids rather than pointers: Qt owns a registered interface, and looking up its id tells
// whether it still exists.
std::map<CellKey, QAccessible::Id>& CellIds()
{
    static std::map<CellKey, QAccessible::Id> ids;
    return ids;
}
constexpr std::size_t kMaxCellInterfaces = 4096;

}  // namespace

void InstallFrameGridAccessibility()
{
    // The static's initializer runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(FrameGridFactory);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* FrameCellInterface(FrameGrid& grid, std::int64_t frame, int column)
{
    auto& ids = CellIds();
    const CellKey key{&grid, frame, column};
    if (const auto found = ids.find(key); found != ids.end()) {
        if (QAccessibleInterface* held = QAccessible::accessibleInterface(found->second);
            held && held->isValid())
            return held;
        // The id no longer leads to a live cell; its entry must go, because emplace() below would
        // not replace it.
        ids.erase(found);
    }
    // Everything is dropped at once, cells of other grids included, and pointers handed out
    // earlier end with them. Cells asked for afterwards are made anew.
    if (ids.size() >= kMaxCellInterfaces) {
        for (const auto& [cell, id] : ids) QAccessible::deleteAccessibleInterface(id);
        ids.clear();
    }
    auto* cell = new FrameCellAccessible(grid, frame, column);
    // Registering hands ownership to Qt; from here on the cell is deleted through its id.
    ids.emplace(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

void ForgetFrameCells(const FrameGrid& grid)
{
    // The grid serves as an address to compare and nothing is read from it, so this also works
    // while the grid is being destroyed.
    std::erase_if(CellIds(), [&grid](const auto& entry) {
        if (entry.first.grid != &grid) return false;
        QAccessible::deleteAccessibleInterface(entry.second);
        return true;
    });
}

}  // namespace plix
