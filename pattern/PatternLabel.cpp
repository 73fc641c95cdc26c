#include "pattern/PatternLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace plix {
namespace {

bool IsPlainKey(const QKeyEvent& event)
{
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

PatternLabel::PatternLabel(int index, QWidget* parent) : QLabel(parent), m_index(index)
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    // Neither Tab nor a click stops here; only the pattern area's shortcut does.
    setFocusPolicy(Qt::NoFocus);
}

void PatternLabel::SetBackColor(std::uint32_t rgb)
{
    SetColor(QPalette::Window, rgb);
}

std::uint32_t PatternLabel::BackColor() const
{
    return palette().color(QPalette::Window).rgb() & 0xFFFFFF;
}

void PatternLabel::SetForeColor(std::uint32_t rgb)
{
    SetColor(QPalette::WindowText, rgb);
}

std::uint32_t PatternLabel::ForeColor() const
{
    return palette().color(QPalette::WindowText).rgb() & 0xFFFFFF;
}

void PatternLabel::SetSpokenText(const QString& text)
{
    m_spokenText = text;
    setAccessibleName(text);
    UpdateToolTip();
}

void PatternLabel::SetKeyHint(const QString& hint)
{
    m_keyHint = hint;
    UpdateToolTip();
}

bool PatternLabel::event(QEvent* event)
{
    // Escape on a focused label leaves the pattern area; the window's own
    // Escape shortcut (Exit) must not see it first.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && IsPlainKey(*key)) {
            event->accept();
            return true;
        }
    }
    return QLabel::event(event);
}

void PatternLabel::mousePressEvent(QMouseEvent* event)
{
    // Painting happens on the press, whatever the button or modifiers; the
    // press must not travel on to the window.
    event->accept();
    emit Pressed(m_index);
}

void PatternLabel::keyPressEvent(QKeyEvent* event)
{
    if (!IsPlainKey(*event)) {
        QLabel::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // One press per keystroke, as with the mouse: a held key paints once.
            if (!event->isAutoRepeat()) emit Pressed(m_index);
            break;
        case Qt::Key_Left:
            emit MoveRequested(m_index, -1, 0);
            break;
        case Qt::Key_Right:
            emit MoveRequested(m_index, 1, 0);
            break;
        case Qt::Key_Up:
            emit MoveRequested(m_index, 0, -1);
            break;
        case Qt::Key_Down:
            emit MoveRequested(m_index, 0, 1);
            break;
        case Qt::Key_Escape:
            emit LeaveRequested();
            break;
        default:
            QLabel::keyPressEvent(event);
            return;
    }
    event->accept();
}

bool PatternLabel::focusNextPrevChild(bool next)
{
    // Hiding or disabling the focused label lands here too; then the focus
    // only goes back, it does not move on.
    const bool gone = isHidden() || !isEnabled();
    emit LeaveRequested();
    if (gone) return true;
    return QLabel::focusNextPrevChild(next);
}

void PatternLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    update();
}

void PatternLabel::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    update();
}

void PatternLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    // Two rings inside the grid lines, white then black, so the frame shows
    // on every colour of the palette and on the black buttons.
    QPainter painter(this);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
}

void PatternLabel::SetColor(QPalette::ColorRole role, std::uint32_t rgb)
{
    QPalette colors = palette();
    // The same colour in every group, so a disabled label keeps its look.
    colors.setColor(role, QColor::fromRgb(rgb));
    setPalette(colors);
}

void PatternLabel::UpdateToolTip()
{
    setToolTip(m_keyHint.isEmpty() ? m_spokenText : m_spokenText + QLatin1Char('\n') + m_keyHint);
}

}  // namespace plix
