#include "pattern/GridLine.h"

#include "common/WindowGeometry.h"

namespace plix {

GridLine::GridLine(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setBackgroundRole(QPalette::HighlightedText);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void GridLine::SetEnds(int x1, int y1, int x2, int y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_y2 = y2;
    SetX2(x2);
}

void GridLine::SetX2(int x2)
{
    // Both end points are drawn, as a pen of one pixel would.
    setGeometry(QRect(QPoint(TwipsToPixels(m_x1), TwipsToPixels(m_y1)),
                      QPoint(TwipsToPixels(x2), TwipsToPixels(m_y2))));
}

}  // namespace plix
