#include "app/frmInputEdit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.plixtindrel.PlixTindrel"));
    plix::frmInputEdit window;
    window.show();
    return application.exec();
}
