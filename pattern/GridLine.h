#pragma once

#include <QWidget>

namespace plix {

// A one-pixel grid line of the pattern area, in the highlight-text colour.
// It lies over the labels' borders but lets presses through to them.
class GridLine : public QWidget {
public:
    explicit GridLine(QWidget* parent);

    // Ends in twips of the parent; the line is horizontal or vertical.
    void SetEnds(int x1, int y1, int x2, int y2);
    void SetX2(int x2);

private:
    int m_x1 = 0;
    int m_y1 = 0;
    int m_y2 = 0;
};

}  // namespace plix
