#pragma once

#include <QImage>
#include <QSize>

namespace plix {

// The program's picture (About window, desktop icons): a game pad on a strip
// of film, in the palette's colours, drawn to fill `size`. 24-bit colour
// (Format_RGB888); a null image for an empty size.
QImage DrawAppPicture(QSize size);

}  // namespace plix
