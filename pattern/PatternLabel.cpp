#include "pattern/PatternLabel.h"

#include <QMouseEvent>

namespace plix {

PatternLabel::PatternLabel(int index, QWidget* parent) : QLabel(parent), m_index(index)
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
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
    setToolTip(text);
    setAccessibleName(text);
}

void PatternLabel::mousePressEvent(QMouseEvent* event)
{
    // Painting happens on the press, whatever the button or modifiers; the
    // press must not travel on to the window.
    event->accept();
    emit Pressed(m_index);
}

void PatternLabel::SetColor(QPalette::ColorRole role, std::uint32_t rgb)
{
    QPalette colors = palette();
    // The same colour in every group, so a disabled label keeps its look.
    colors.setColor(role, QColor::fromRgb(rgb));
    setPalette(colors);
}

}  // namespace plix
