#include "app/BoxColors.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

namespace plix {

void SetBoxBackground(QLineEdit& box, BoxBackground background)
{
    // The toolkit has no caption colour roles: the text-box base stands for
    // the window background, Midlight for the inactive caption text grey.
    const QPalette::ColorRole role =
        background == BoxBackground::WindowBackground ? QPalette::Base : QPalette::Midlight;
    const QColor color = QApplication::palette(&box).color(QPalette::Active, role);
    QPalette colors = box.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colors.setColor(group, QPalette::Base, color);
    box.setPalette(colors);
}

}  // namespace plix
