#include "app/NamedFile.h"
#include "app/frmInputEdit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>

#ifndef PLIX_VERSION
#define PLIX_VERSION "0"
#endif

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("plix-tindrel"));
    QApplication::setApplicationVersion(QStringLiteral(PLIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.plixtindrel.PlixTindrel"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes controller input patterns into Plix movies (.pxr)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A movie (.pxr) to open or a pattern file (.pat) to load."),
                                 QStringLiteral("[FILE]"));
    // Qt has already taken its own options (-platform, -display, ...) out of
    // argv. Each byte is one character for the parser, so the file named
    // comes back as the very bytes given, whatever the locale.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLatin1(argv[i]);
    if (!parser.parse(arguments) || parser.positionalArguments().size() > 1) {
        const QString why = parser.positionalArguments().size() > 1
                                ? QStringLiteral("Only one file can be opened.")
                                : parser.errorText();
        std::fprintf(stderr, "plix-tindrel: %s\n%s", why.toLatin1().constData(),
                     qPrintable(parser.helpText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();

    plix::frmInputEdit window;
    window.show();
    if (!parser.positionalArguments().isEmpty()) {
        const std::string path = parser.positionalArguments().front().toLatin1().toStdString();
        // As if chosen once the window is up: its messages sit over it.
        QTimer::singleShot(0, &window, [&window, path] { plix::OpenNamedFile(window, path); });
    }
    return application.exec();
}
