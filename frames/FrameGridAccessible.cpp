/*
 * Gives screen readers a tree for a FrameGrid: the widget's own interface on top, its visible
 * cells and its bands as flat children below. Qt gets the top interface from the installed
 * factory; that interface turns child indexes into frames, columns and bands and fetches the
 * children through the two lookup functions near the end. These keep one shared map of registered
 * interfaces, so a cell or band keeps its pointer while its entry lasts. Children store only their
 * position and read the grid afresh at each query. ForgetFrameCells removes what the map holds for
 * one grid.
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

// A part of the grid with no children of its own, and no object: a cell or a band.
class GridPartAccessible : public QAccessibleInterface {
public:
    explicit GridPartAccessible(FrameGrid& grid) : m_grid(&grid) {}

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

protected:
    // Turns null by itself when the grid is destroyed. The children can outlive the grid, since
    // Qt's accessibility cache owns them, so each query tests this first.
    QPointer<FrameGrid> m_grid;
};

class FrameCellAccessible : public GridPartAccessible {
public:
    FrameCellAccessible(FrameGrid& grid, std::int64_t frame, int column)
        : GridPartAccessible(grid), m_frame(frame), m_column(column)
    {
    }

    // Depends on the grid alone, not on scrolling, so Registered goes on handing out the same
    // interface after the cell has left the view.
    bool isValid() const override { return !m_grid.isNull(); }

    QString text(QAccessible::Text kind) const override
    {
        if (!m_grid || (kind != QAccessible::Name && kind != QAccessible::Value)) return {};
        if (kind == QAccessible::Value) return {};
        return QString::fromStdString(m_grid->CellText(m_frame, m_column));
    }

    QRect rect() const override
    {
        if (!m_grid) return {};
        const QRect cell = m_grid->CellRect(m_frame, m_column);
        // The cell's rectangle is relative to the viewport, while accessibility wants screen
        // coordinates. Only the corner needs mapping; the size carries over.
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
        if (m_grid && m_grid->hasFocus() && m_grid->FocusFrame() == m_frame &&
            m_grid->FocusColumn() == m_column)
            state.focused = true;
        // Selection goes by whole frames, so the cells of a frame in the range are selected in
        // every column, the frame number included. Both ends belong to the range.
        if (m_grid && m_frame >= m_grid->RangeFirst() && m_frame <= m_grid->RangeLast())
            state.selected = true;
        return state;
    }

private:
    std::int64_t m_frame;
    int m_column;
};

class FrameBandAccessible : public GridPartAccessible, public QAccessibleActionInterface {
public:
    FrameBandAccessible(FrameGrid& grid, std::size_t band) : GridPartAccessible(grid), m_band(band) {}

    // The number of bands can change while an interface is held. An index past the end makes it
    // invalid, which keeps the methods below from indexing Bands() out of range and makes
    // Registered replace it.
    bool isValid() const override { return !m_grid.isNull() && m_band < m_grid->Bands().size(); }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid()) return {};
        if (kind == QAccessible::Name) return QString::fromStdString(m_grid->BandCaption(m_band));
        if (kind == QAccessible::Description)
            return QString::fromStdString(
                BandDescription(m_grid->Bands()[m_band], m_grid->Is3Player(), m_grid->IsBandLocked(m_band)));
        return {};
    }

    QRect rect() const override
    {
        if (!isValid()) return {};
        const QRect band = m_grid->BandRect(m_band);
        return QRect(m_grid->viewport()->mapToGlobal(band.topLeft()), band.size());
    }

    QAccessible::Role role() const override { return QAccessible::CheckBox; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.checkable = true;
        // The check mark is the reverse of the lock: a ticked byte is an unlocked band. An invalid
        // band reads as unchecked.
        state.checked = isValid() && !m_grid->IsBandLocked(m_band);
        state.disabled = !m_grid || !m_grid->isEnabled();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters because the class has two bases: the action base lies at another
        // address than the object's first base, and the caller gets a bare void pointer that it
        // can't adjust itself.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {toggleAction()}; }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name != toggleAction() || !isValid()) return {};
        // Bytes count from 0 and the keys from 1, so the band of byte 0 answers to Alt+1. The byte
        // comes from the band, not from the band's index.
        return {QStringLiteral("Alt+%1").arg(m_grid->Bands()[m_band].byte + 1)};
    }
    void doAction(const QString& name) override
    {
        // What a click on the band does.
        if (name == toggleAction() && isValid() && m_grid->isEnabled())
            emit m_grid->BandClicked(m_grid->Bands()[m_band].byte);
    }

private:
    std::size_t m_band;
};

class FrameGridAccessible : public QAccessibleWidget {
public:
    explicit FrameGridAccessible(FrameGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    // The cast holds because FrameGridFactory makes this interface only for objects that Qt
    // reports as plix::FrameGrid.
    FrameGrid& Grid() const { return *static_cast<FrameGrid*>(widget()); }

    int ColumnCount() const { return static_cast<int>(Grid().Columns().size()) + 1; }
    int RowCount() const
    {
        // Near the end of the movie fewer rows are filled than fit. With 100 frames, frame 91 on
        // top and room for 20 rows, min(20, 100 - 91 + 1) gives 10. The clamp below covers a top
        // frame past the end, which would give a negative count.
        const std::int64_t rows =
            std::min<std::int64_t>(Grid().VisibleRows(), static_cast<std::int64_t>(Grid().FrameCount()) -
                                                             Grid().FirstVisibleFrame() + 1);
        return static_cast<int>(std::max<std::int64_t>(rows, 0));
    }

    int BandCount() const { return static_cast<int>(Grid().Bands().size()); }

    int CellCount() const { return RowCount() * ColumnCount(); }

    // The visible cells row by row, then the bands.
    int childCount() const override { return CellCount() + BandCount(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) return nullptr;
        // With 4 columns and 10 rows, index 13 is row 13 / 4 = 3, column 13 % 4 = 1, and index 40
        // is band 0. ColumnCount() is at least 1, so the division is defined. The numbering
        // follows the view, so scrolling gives an index another frame.
        if (index >= CellCount())
            return FrameBandInterface(Grid(), static_cast<std::size_t>(index - CellCount()));
        return FrameCellInterface(Grid(), Grid().FirstVisibleFrame() + index / ColumnCount(),
                                  index % ColumnCount());
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Comparing pointers works only because the lookup functions return the interface already
        // registered for a cell. The search also creates interfaces for the cells it passes that
        // have none yet.
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }

    QAccessibleInterface* focusChild() const override
    {
        // The focused cell is returned even when it is scrolled out of view; it then has no child
        // index.
        if (!Grid().hasFocus() || Grid().FrameCount() < 1) return nullptr;
        return FrameCellInterface(Grid(), Grid().FocusFrame(), Grid().FocusColumn());
    }
};

QAccessibleInterface* FrameGridFactory(const QString& className, QObject* object)
{
    // Qt offers a factory the names of the object's class and its base classes in turn. Null means
    // "not mine" and lets Qt go on looking.
    if (className == QLatin1String("plix::FrameGrid") && object && object->isWidgetType())
        return new FrameGridAccessible(static_cast<FrameGrid*>(object));
    return nullptr;
}

// One interface per cell (and band: frame -1, its index as the column)
// asked for, so a screen reader that holds one sees it stay the same;
// dropped when too many gather.
struct CellKey {
    const FrameGrid* grid;
    std::int64_t frame;
    int column;
    auto operator<=>(const CellKey&) const = default;
};
std::map<CellKey, QAccessible::Id>& CellIds()
{
    static std::map<CellKey, QAccessible::Id> ids;
    return ids;
}
// Counts the cells and bands of all grids together, as they share one map.
constexpr std::size_t kMaxCellInterfaces = 4096;

}  // namespace

void InstallFrameGridAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(FrameGridFactory);
        return true;
    }();
    (void)installed;
}

namespace {

// Returns the live interface for `key`, or makes one with `make`, which runs only when none can be
// reused. Pointers are looked up by id each time, so an interface that Qt has deleted meanwhile is
// not returned.
template <typename Make>
QAccessibleInterface* Registered(const CellKey& key, const Make& make)
{
    auto& ids = CellIds();
    if (const auto found = ids.find(key); found != ids.end()) {
        if (QAccessibleInterface* held = QAccessible::accessibleInterface(found->second);
            held && held->isValid())
            return held;
        ids.erase(found);
    }
    // The limit empties the whole map rather than its oldest entries. It comes before `make`, so
    // the new interface is not among those deleted, but pointers returned by earlier calls are
    // dead afterwards.
    if (ids.size() >= kMaxCellInterfaces) {
        for (const auto& [cell, id] : ids) QAccessible::deleteAccessibleInterface(id);
        ids.clear();
    }
    QAccessibleInterface* made = make();
    // Registering passes ownership to Qt; the map keeps just the id, which is also what deletes
    // the interface later.
    ids.emplace(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

}  // namespace

QAccessibleInterface* FrameCellInterface(FrameGrid& grid, std::int64_t frame, int column)
{
    return Registered({&grid, frame, column}, [&] { return new FrameCellAccessible(grid, frame, column); });
}

QAccessibleInterface* FrameBandInterface(FrameGrid& grid, std::size_t band)
{
    // Frames count from 1, so -1 keeps a band apart from the cells: band 2 has the key (grid, -1,
    // 2).
    return Registered({&grid, -1, static_cast<int>(band)},
                      [&] { return new FrameBandAccessible(grid, band); });
}

void ForgetFrameCells(const FrameGrid& grid)
{
    // The grid's address is only compared, never followed. The interface is deleted before its
    // entry goes, as the entry holds the only id kept here.
    std::erase_if(CellIds(), [&grid](const auto& entry) {
        if (entry.first.grid != &grid) return false;
        QAccessible::deleteAccessibleInterface(entry.second);
        return true;
    });
}

}  // namespace plix
