// Build-time tool: renders the application icon in the hicolor sizes from the same drawing the About
// window shows, so the two cannot drift apart.
// Usage: plix-render-icons OUTPUT_DIR ICON_NAME SIZE...  (writes OUTPUT_DIR/NxN/apps/ICON_NAME.png)
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include "dialogs/AppPicture.h"

namespace {

bool WriteIcon(const QString& outputDir, const QString& iconName, int edge)
{
    const QString sizeDir = QStringLiteral("%1/%2x%2/apps").arg(outputDir).arg(edge);
    if (!QDir().mkpath(sizeDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(sizeDir));
        return false;
    }
    const QString path = QStringLiteral("%1/%2.png").arg(sizeDir, iconName);
    if (!plix::DrawAppPicture(QSize(edge, edge)).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Painting may need fonts, which need a GUI application; the build has no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: plix-render-icons OUTPUT_DIR ICON_NAME SIZE...\n");
        return EXIT_FAILURE;
    }
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool isNumber = false;
        const int edge = args[i].toInt(&isNumber);
        if (!isNumber || edge <= 0) {
            std::fprintf(stderr, "not an icon size: %s\n", qPrintable(args[i]));
            return EXIT_FAILURE;
        }
        if (!WriteIcon(args[1], args[2], edge)) {
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}
