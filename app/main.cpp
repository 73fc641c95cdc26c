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

// Qt's own options, which the QApplication takes out of the command line wherever they stand, even after
// "--", with one dash or two; one that takes a value takes the next word, and only those marked also take
// it after "=". The xcb platform's are taken only where it is the platform.
struct QtOption {
    const char* name;
    bool takesValue;
    bool valueAfterEquals;
    bool xcbOnly;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true, false, false},
    {"platformpluginpath", true, false, false},
    {"platformtheme", true, false, false},
    {"plugin", true, false, false},
    {"qwindowgeometry", true, false, false},
    {"qwindowicon", true, false, false},
    {"qwindowtitle", true, false, false},
    {"session", true, false, false},
    {"qmljsdebugger", true, true, false},
    {"style", true, true, false},
    {"stylesheet", true, true, false},
    {"reverse", false, false, false},
    {"widgetcount", false, false, false},
    {"testability", false, false, false},
    {"qdevel", false, false, false},
    {"display", true, false, true},
    {"geometry", true, false, true},
    {"title", true, false, true},
    {"icon", true, false, true},
    {"name", true, false, true},
    {"visual", true, false, true},
    {"nograb", false, false, true},
    {"dograb", false, false, true},
};

// The word after one or two dashes; empty for a word that is no option.
QString OptionName(const QString& word)
{
    if (word.startsWith(QLatin1String("--"))) return word.mid(2);
    if (word.startsWith(QLatin1Char('-'))) return word.mid(1);
    return {};
}

// The platform the QApplication will load: the -platform given, else QT_QPA_PLATFORM, else Qt's default.
bool PlatformIsXcb(const QStringList& arguments)
{
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb"));
    for (qsizetype at = 1; at + 1 < arguments.size(); ++at)
        if (OptionName(arguments[at]) == QLatin1String("platform")) platform = arguments[at + 1];
    for (const QString& choice : platform.split(QLatin1Char(';')))
        if (choice.section(QLatin1Char(':'), 0, 0) == QLatin1String("xcb")) return true;
    return false;
}

// The command line as the window judges it, each byte one character: Qt's own options left out, as the
// QApplication will take them, and "--" too, which ends nothing since Qt takes its options after it.
QStringList WindowArguments(int argc, char** argv)
{
    QStringList given;
    for (int i = 0; i < argc; ++i) given << QString::fromLatin1(argv[i]);
    const bool xcb = PlatformIsXcb(given);
    QStringList kept;
    for (qsizetype at = 0; at < given.size(); ++at) {
        const QString& word = given[at];
        if (at > 0 && word == QLatin1String("--")) continue;
        const QString name = at == 0 ? QString() : OptionName(word);
        const QtOption* own = nullptr;
        bool withEquals = false;
        for (const QtOption& option : kQtOptions) {
            if (option.xcbOnly && !xcb) continue;
            if (name == QLatin1String(option.name)) own = &option;
            if (option.valueAfterEquals && name.startsWith(QLatin1String(option.name) + QLatin1Char('='))) {
                own = &option;
                withEquals = true;
            }
        }
        // One that needs a value and has none is not Qt's, and so unknown.
        if (own && own->takesValue && !withEquals && at + 1 == given.size()) own = nullptr;
        if (!own) {
            kept << word;
            continue;
        }
        if (own->takesValue && !withEquals) ++at;
    }
    return kept;
}

// The usage error of a command line the window does not take (status 2), or nothing.
void RefuseABadCommandLine(QCommandLineParser& parser, const QStringList& arguments)
{
    const bool parsed = parser.parse(arguments);
    if (parsed && parser.positionalArguments().size() <= 1) return;
    const QString why = parser.positionalArguments().size() > 1
                            ? QStringLiteral("Only one file can be opened.")
                            : parser.errorText();
    std::fprintf(stderr, "plix-tindrel: %s\n%s", why.toLatin1().constData(), qPrintable(parser.helpText()));
    std::exit(2);
}

// Judges the command line and answers --help and --version before any window system is asked for, so that
// a usage error and they work without a display. --help-all lists Qt's window options, which only a
// QApplication adds: that one is made on the offscreen platform, which needs no display either.
void AnswerBeforeTheWindowSystem(int argc, char** argv)
{
    // QCoreApplication takes its own options out of what it is given; the QApplication is to see them all.
    std::vector<char*> copy(argv, argv + argc + 1);
    int count = argc;
    const QCoreApplication core(count, copy.data());
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    RefuseABadCommandLine(parser, WindowArguments(argc, argv));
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
    // argv; judged again all the same, as it was before. Each byte is one
    // character for the parser, so the file named comes back as the very
    // bytes given, whatever the locale.
    RefuseABadCommandLine(parser, WindowArguments(argc, argv));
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
