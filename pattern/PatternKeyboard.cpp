/*
 * Moves the keyboard focus over a grid of labels and hands it back afterwards. The constructor
 * connects the shortcut to Enter and the move and leave signals of the grid's labels to Move and
 * Leave. Enter remembers the widget that had the focus, which Leave later restores. Enter and Move
 * look up their target through At and finish in FocusLabel, which records the index the next Enter
 * tries first.
 */
#include "pattern/PatternKeyboard.h"

#include "pattern/PatternArea.h"
#include "pattern/PatternLabel.h"
#include "record/PatternButtons.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

namespace plix {
namespace {

// The arrows walk a grid of two rows: the buttons over the palette.
constexpr int kRowFirstIndex[] = {1, kFirstSwatch};
constexpr int kRowLength[] = {kButtonCount, kColorCount};

// Does no range check: an index in neither row still gets a row, so IsInArea tests the ranges
// itself.
int RowOf(int index)
{
    return index >= kFirstSwatch ? 1 : 0;
}

}  // namespace

PatternKeyboard::PatternKeyboard(const PatternArea& area, QWidget& window) : m_area(area)
{
    auto* shortcut = new QShortcut(Shortcut(), &window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &PatternKeyboard::Enter);

    const QString hint =
        QStringLiteral("%1: paint with the keyboard (arrows move, Space presses, Esc leaves)")
            .arg(Shortcut().toString(QKeySequence::NativeText));
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < kRowLength[row]; ++column) {
            PatternLabel& label = m_area.Label(kRowFirstIndex[row] + column);
            label.SetKeyHint(hint);
            connect(&label, &PatternLabel::MoveRequested, this, &PatternKeyboard::Move);
            connect(&label, &PatternLabel::LeaveRequested, this, &PatternKeyboard::Leave);
        }
    }
}

QKeySequence PatternKeyboard::Shortcut()
{
    // P for pattern; no caption of the window uses it as its access key.
    return QKeySequence(Qt::ALT | Qt::Key_P);
}

void PatternKeyboard::Enter()
{
    QWidget* focus = QApplication::focusWidget();
    // Using the shortcut while a label already has the focus must keep the earlier widget, or
    // Leave would return to a label.
    if (!IsInArea(focus)) m_returnTo = focus;
    PatternLabel* target = Reachable(m_lastIndex);
    if (!target) target = At(0, 0);
    if (target) FocusLabel(*target);
}

void PatternKeyboard::Move(int index, int columns, int rows)
{
    const int row = RowOf(index) + rows;
    if (row < 0 || row > 1) return;
    // Down from button 12 starts at column 11 and steps back while At gives null, which covers
    // hidden labels as well as columns past the row's end.
    int column = index - kRowFirstIndex[RowOf(index)] + columns;
    // Down from a button past the last swatch lands on the last swatch.
    if (rows != 0)
        while (column > 0 && !At(row, column)) --column;
    // Left and Right do not search further: if the neighbour is missing, hidden or disabled, the
    // focus stays put.
    if (PatternLabel* target = At(row, column)) FocusLabel(*target);
}

void PatternKeyboard::Leave()
{
    QWidget* back = m_returnTo;
    // The QPointer reads as null once its widget is destroyed. Without a usable widget to return
    // to, the focus is merely taken off the label.
    if (back && back->isEnabled() && back->isVisible()) {
        back->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    if (IsInArea(focus)) focus->clearFocus();
}

void PatternKeyboard::FocusLabel(PatternLabel& label)
{
    m_lastIndex = label.Index();
    label.setFocus(Qt::ShortcutFocusReason);
}

PatternLabel* PatternKeyboard::At(int row, int column) const
{
    // The row must be 0 or 1, since it indexes the arrays unchecked; a column outside the row is
    // allowed and gives null.
    if (column < 0 || column >= kRowLength[row]) return nullptr;
    PatternLabel& label = m_area.Label(kRowFirstIndex[row] + column);
    return !label.isHidden() && label.isEnabled() ? &label : nullptr;
}

PatternLabel* PatternKeyboard::Reachable(int index) const
{
    const int row = RowOf(index);
    return At(row, index - kRowFirstIndex[row]);
}

bool PatternKeyboard::IsInArea(const QWidget* widget) const
{
    const auto* label = qobject_cast<const PatternLabel*>(widget);
    if (!label) return false;
    const int index = label->Index();
    const bool walked = (index >= 1 && index <= kButtonCount) ||
                        (index >= kFirstSwatch && index < kFirstSwatch + kColorCount);
    // Comparing addresses rejects a label that has the same index but belongs to another area.
    return walked && &m_area.Label(index) == label;
}

}  // namespace plix
