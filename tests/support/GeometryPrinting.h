#pragma once

#include <QPoint>
#include <QRect>

#include <ostream>

// Readable failures: points as x,y and rectangles as x,y wxh. GoogleTest
// finds them beside Qt's types, in the global namespace.
inline void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << point.x() << "," << point.y();
}

inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}
