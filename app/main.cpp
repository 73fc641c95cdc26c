#include "app/NamedFile.h"
#include "app/frmInputEdit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef PLIX_VERSION
#define PLIX_VERSION "0"
#endif

namespace {

const QString kHelpAllOption = QStringLiteral("help-all");

void DescribeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Writes controller input patterns into Plix movies (.pxr)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A movie (.pxr) to open or a pattern file (.pat) to load."),
                                 QStringLiteral("[FILE]"));
}

// Qt prints the help and the version with fputs and leaves by exit(), so a full disk or a closed pipe only
// shows when the buffered text is flushed on the way out.
void ReportLostOutput()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
    std::fprintf(stderr, "plix-tindrel: write error: %s\n", std::strerror(errno));
    std::_Exit(1);
}

// --help, --help-all and --version in Qt's words; returns when none was given.
void AnswerInformationOptions(QCommandLineParser& parser)
{
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    // Only process() lists Qt's own options too.
    if (parser.isSet(kHelpAllOption)) parser.process(QCoreApplication::arguments());
}

// Answers --help and --version before any window system is asked for, so that they work without a display.
// --help-all lists Qt's window options, which only a QApplication adds: that one is made on the offscreen
// platform, which needs no display either.
void AnswerBeforeTheWindowSystem(int argc, char** argv)
{
    // QCoreApplication takes its own options out of what it is given; the QApplication is to see them all.
    std::vector<char*> arguments(argv, argv + argc + 1);
    int count = argc;
    const QCoreApplication core(count, arguments.data());
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    // Qt's window options (-platform, ...) are unknown here: a command line with them is judged once the
    // QApplication has taken them out.
    if (!parser.parse(QCoreApplication::arguments())) return;
    if (parser.isSet(kHelpAllOption)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    AnswerInformationOptions(parser);
}

}  // namespace

int main(int argc, char** argv)
{
    std::atexit(ReportLostOutput);
    QCoreApplication::setApplicationName(QStringLiteral("plix-tindrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLIX_VERSION));
    AnswerBeforeTheWindowSystem(argc, argv);

    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.plixtindrel.PlixTindrel"));

    QCommandLineParser parser;
    DescribeCommandLine(parser);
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
    AnswerInformationOptions(parser);

    plix::frmInputEdit window;
    window.show();
    if (!parser.positionalArguments().isEmpty()) {
        const std::string path = parser.positionalArguments().front().toLatin1().toStdString();
        // As if chosen once the window is up: its messages sit over it.
        QTimer::singleShot(0, &window, [&window, path] { plix::OpenNamedFile(window, path); });
    }
    return application.exec();
}
