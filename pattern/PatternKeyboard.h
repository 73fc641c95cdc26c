#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>

class QWidget;

namespace plix {

class PatternArea;
class PatternLabel;

// Keyboard painting for a pattern area that the Tab order passes over: a
// shortcut of the window moves the focus onto the button labels and palette
// swatches, the arrows move it over the visible ones, Space and Enter press
// the focused label as the mouse does, and Escape (or Tab) gives the focus
// back to the control it came from. It must not outlive the area; the
// shortcut belongs to the window.
class PatternKeyboard : public QObject {
    Q_OBJECT

public:
    PatternKeyboard(const PatternArea& area, QWidget& window);

    // The shortcut that moves the focus into the area.
    static QKeySequence Shortcut();

    // Moves the focus into the area: onto the label last focused there when
    // it can still be reached, otherwise onto the first button.
    void Enter();

private:
    void Move(int index, int columns, int rows);
    void Leave();
    void FocusLabel(PatternLabel& label);
    // The label at `column` of `row` (0 the buttons, 1 the palette) when the
    // arrows may reach it: shown and enabled in the current format.
    PatternLabel* At(int row, int column) const;
    PatternLabel* Reachable(int index) const;
    bool IsInArea(const QWidget* widget) const;

    const PatternArea& m_area;
    QPointer<QWidget> m_returnTo;
    int m_lastIndex = 1;
};

}  // namespace plix
