#pragma once

#include <QLabel>
#include <cstdint>

namespace plix {

// One label of the pattern area (a button, a palette swatch or the current
// colour): opaque, centred caption, and a press with any mouse button reports
// the label's index in its array. The Tab order passes over it, but the
// program may give it the focus: it then shows a focus frame, Space and Enter
// press it, and the arrows, Escape and Tab ask to move or to leave.
class PatternLabel : public QLabel {
    Q_OBJECT

public:
    PatternLabel(int index, QWidget* parent);

    int Index() const { return m_index; }

    void SetBackColor(std::uint32_t rgb);
    std::uint32_t BackColor() const;
    void SetForeColor(std::uint32_t rgb);
    std::uint32_t ForeColor() const;

    // The words that stand in for the colour: tooltip and accessible name.
    void SetSpokenText(const QString& text);
    // A second tooltip line saying how to reach the label from the keyboard.
    void SetKeyHint(const QString& hint);

signals:
    void Pressed(int index);
    // An arrow key while focused: one column left or right (-1, 1) or one row
    // up or down (-1, 1).
    void MoveRequested(int index, int columns, int rows);
    // Escape or Tab while focused, or the focused label was hidden or disabled:
    // the focus should go back where it came from. Tab then moves on from there.
    void LeaveRequested();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetColor(QPalette::ColorRole role, std::uint32_t rgb);
    void UpdateToolTip();

    int m_index;
    QString m_spokenText;
    QString m_keyHint;
};

}  // namespace plix
