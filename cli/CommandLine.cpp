/*
 * Reads and checks the words given to a subcommand. A command declares its options, calls Parse
 * once, and then fetches values through readers that return nothing on failure, after printing the
 * reason and setting the status the command should return. Wrong usage is reported through Fail,
 * so the messages have one form. The free functions below convert arguments between bytes and Qt
 * text, word the parser's errors and read small option values.
 */
#include "cli/CommandLine.h"

#include "cli/CliPrompter.h"
#include "cli/ExitStatus.h"
#include "record/FrameRange.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace plix {
namespace {

// A whole positive number that fits a frame number, as the window's range boxes take them.
std::optional<std::int32_t> FrameNumber(const std::string& text)
{
    if (!IsPositiveWhole(text)) return std::nullopt;
    const double value = FrameNumberValue(text);
    // Compared while still a double, because converting a value outside the 32-bit range is
    // undefined.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

CommandLine::CommandLine(std::string name, std::string synopsis, std::string purpose)
    : m_name(std::move(name)), m_synopsis(std::move(synopsis)), m_purpose(std::move(purpose))
{
    // Makes "-start 5" mean the same as "--start 5" instead of a row of one-letter options.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Not addHelpOption(): its --help-all describes Qt's own options, which a QtCore tool has none of.
    m_parser.addOption(QCommandLineOption(QStringList{"h", "help"}, QStringLiteral("This text.")));
}

void CommandLine::Value(const QString& name, const QString& valueName, const QString& description)
{
    // The value name is what makes Qt expect a value after the option; Flag leaves it out, so its
    // options take none.
    m_parser.addOption(QCommandLineOption(name, description, valueName));
}

void CommandLine::Flag(const QString& name, const QString& description)
{
    m_parser.addOption(QCommandLineOption(name, description));
}

void CommandLine::JsonFlag()
{
    Flag(QStringLiteral("json"), QStringLiteral("Prints JSON instead (its keys: man plix-tindrel-cli)."));
}

// Empty means the command must end now with `status`, which is kDone after --help and kBadUsage
// otherwise. The first argument is the subcommand's name, which the parser skips.
std::optional<QStringList> CommandLine::Parse(const QStringList& arguments, Positionals positionals,
                                              std::ostream& out, std::ostream& err, int& status)
{
    if (!m_parser.parse(arguments)) {
        status = Fail(err, ParserErrorText(m_parser, arguments));
        return std::nullopt;
    }
    // Tested before the words are counted, so --help works without a MOVIE.
    if (m_parser.isSet(QStringLiteral("help"))) {
        out << Help();
        status = ExitStatus::kDone;
        return std::nullopt;
    }
    const QStringList given = m_parser.positionalArguments();
    if (given.size() < positionals.least || given.size() > positionals.most) {
        status = Fail(err, given.size() < positionals.least
                               ? "missing argument"
                               : "unexpected argument \"" + FromArgument(given.back()) + "\"");
        return std::nullopt;
    }
    if (!m_readsStandardInput && given.contains(QString::fromLatin1(kStandardInput))) {
        status = Fail(err,
                      "standard input (\"-\") is read only by info, show, find, diff and take --from; name a "
                      "file (\"./-\" for one called \"-\")");
        return std::nullopt;
    }
    return given;
}

bool CommandLine::IsSet(const char* name) const
{
    return m_parser.isSet(QString::fromLatin1(name));
}

std::string CommandLine::Text(const char* name) const
{
    // An option given twice yields its last value, and one not given yields an empty text.
    return FromArgument(m_parser.value(QString::fromLatin1(name)));
}

std::optional<std::int32_t> CommandLine::Whole(const char* name, WholeKind kind, std::ostream& err,
                                               int& status) const
{
    const std::string option = std::string("--") + name;
    if (!IsSet(name)) {
        status = Fail(err, option + " is missing");
        return std::nullopt;
    }
    return WholeOf(option, Text(name), kind, err, status);
}

// Tries the cases in order: a permitted 0, a number that fits, one that is too large, anything
// else. "2147483648" is therefore reported as too large and "abc" as not a number.
std::optional<std::int32_t> CommandLine::WholeOf(const std::string& option, const std::string& text,
                                                 WholeKind kind, std::ostream& err, int& status) const
{
    // Frame numbers and counts start at 1, so 0 is accepted just for the two kinds where it has a
    // meaning.
    if ((kind == WholeKind::FrameCount || kind == WholeKind::Step) && text == "0") return 0;
    if (const std::optional<std::int32_t> value = FrameNumber(text)) return value;
    // A number too long for a number text ("99999999999999999999") is still a whole number.
    const bool digits = !text.empty() && text.front() != '0' &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (IsPositiveWhole(text) || digits) {
        status = Fail(err, option + ": \"" + text + "\" is too large (at most " +
                               std::to_string(std::numeric_limits<std::int32_t>::max()) + ")");
        return std::nullopt;
    }
    const char* what = kind == WholeKind::Frame   ? "a frame number"
                       : kind == WholeKind::Count ? "a positive whole number"
                                                  : "0 or a positive whole number";
    status = Fail(err, option + ": \"" + text + "\" is not " + what);
    return std::nullopt;
}

// Reads a bound that may lie one past the highest frame number, 2147483648, which is why the
// result has 64 bits. Other values go through Whole with its usual checks.
std::optional<std::int64_t> CommandLine::FrameBefore(const char* name, std::ostream& err, int& status) const
{
    // Converted to double before the 1 is added, since the sum would overflow a 32-bit integer.
    constexpr double kPastLastFrame = double{std::numeric_limits<std::int32_t>::max()} + 1;
    if (IsSet(name) && IsPositiveWhole(Text(name)) && FrameNumberValue(Text(name)) == kPastLastFrame)
        return static_cast<std::int64_t>(kPastLastFrame);
    return Whole(name, WholeKind::Frame, err, status);
}

std::optional<std::int32_t> CommandLine::WholeOr(const char* name, WholeKind kind, std::int32_t byDefault,
                                                 std::ostream& err, int& status) const
{
    // The default is returned as it is, without the checks a typed value gets.
    if (!IsSet(name)) return byDefault;
    return Whole(name, kind, err, status);
}

std::optional<ByteSelection> CommandLine::Bytes(const char* name, std::ostream& err, int& status) const
{
    // An option not given reads as an empty text, which is no list, so a command where it is
    // optional has to ask IsSet first.
    const std::optional<ByteSelection> bytes = BytesOption(Text(name));
    if (!bytes)
        status = Fail(err, std::string("--") + name + ": \"" + Text(name) + "\" is not a list of 1, 2 and 3");
    return bytes;
}

std::optional<CommandLine::Window> CommandLine::FromAndCount(std::ostream& err, int& status) const
{
    const auto from = WholeOr("from", WholeKind::Frame, 1, err, status);
    if (!from) return std::nullopt;
    // Without --count the window has no practical end. Code that adds the two must do so in 64
    // bits: 1 + 2147483647 is already too large for 32.
    const auto count =
        WholeOr("count", WholeKind::Count, std::numeric_limits<std::int32_t>::max(), err, status);
    if (!count) return std::nullopt;
    return Window{*from, *count};
}

// Returns the status as well as printing, so a command can end with "return line.Fail(...)" while
// the readers store it in `status`.
int CommandLine::Fail(std::ostream& err, const std::string& message) const
{
    err << CliPrompter::kPrefix << m_name << ": " << message << '\n'
        << "Usage: " << kCliProgram << ' ' << m_name << ' ' << m_synopsis << '\n'
        << "Try \"" << kCliProgram << ' ' << m_name << " --help\".\n";
    return ExitStatus::kBadUsage;
}

std::string CommandLine::Help() const
{
    std::string options = m_parser.helpText().toStdString();
    // Qt's own usage line names the program's path; ours replaces it.
    const std::size_t blank = options.find("\n\n");
    // Drops everything up to and including the first blank line; if Qt's text has none, it is kept
    // whole.
    if (blank != std::string::npos) options.erase(0, blank + 2);
    const std::string input = m_readsStandardInput ? "\n" + m_standardInputSentence : "";
    return "Usage: " + std::string(kCliProgram) + ' ' + m_name + ' ' + m_synopsis + '\n' + m_purpose + input +
           "\n\n" + options;
}

// Every byte becomes the character of the same number, so a path that is not valid UTF-8 survives:
// byte 0xE9 becomes U+00E9, and FromArgument turns it back into 0xE9.
QStringList ToArguments(const std::vector<std::string>& bytes)
{
    QStringList arguments;
    for (const std::string& argument : bytes) arguments << QString::fromLatin1(argument);
    return arguments;
}

std::string FromArgument(const QString& text)
{
    // The inverse of ToArguments, exact for text made by it; a character above U+00FF has no
    // single byte and would be lost.
    return text.toLatin1().toStdString();
}

namespace {

// The first argument that names the option `name` (without its dashes), as
// typed and without its "=value"; for a letter given among others ("-hx")
// the letter with one dash.
std::string TypedOption(const QString& name, const QStringList& arguments)
{
    // Starts at 1 because the first argument is the program's or subcommand's name.
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        const QString& argument = arguments[at];
        // What follows a bare "--" is no option, even with a leading dash.
        if (argument == QLatin1String("--")) break;
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) continue;
        // "--cuont=3" is compared and shown as "--cuont".
        const QString typed = argument.section(QLatin1Char('='), 0, 0);
        const qsizetype dashes = typed.startsWith(QLatin1String("--")) ? 2 : 1;
        if (typed.mid(dashes) != name) continue;
        // "--=3" names no option: all of it is what was typed.
        return FromArgument(name.isEmpty() ? argument : typed);
    }
    // Appended rather than `"-" + ...`, which g++ 12 at -O3 warns of wrongly (-Wrestrict).
    std::string typed = "-";
    // Reached when no argument matches as a whole: for an unknown x in "-hx" the loop compares
    // "hx" with "x", and the message names "-x".
    typed += FromArgument(name);
    return typed;
}

}  // namespace

// Puts the parser's complaint into the form of the tool's other messages, so that "Missing value
// after '--count'." ends up in lower case, with double quotes and no full stop.
std::string ParserErrorText(const QCommandLineParser& parser, const QStringList& arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) return "unknown option \"" + TypedOption(unknown.front(), arguments) + '"';
    // Qt's other complaints quote the option as typed: "Missing value after '--count'."
    std::string text = FromArgument(parser.errorText());
    const std::size_t open = text.find('\'');
    // Searched from the end, so an apostrophe inside the quoted option is left alone.
    const std::size_t close = text.rfind('\'');
    if (open != std::string::npos && close > open) {
        text[open] = '"';
        text[close] = '"';
    }
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z')
        text.front() = static_cast<char>(text.front() - 'A' + 'a');
    return text;
}

std::string Absolute(const std::string& path)
{
    // An empty path stays empty instead of turning into the current folder.
    if (path.empty() || path.front() == '/') return path;
    std::error_code failed;
    const std::filesystem::path made = std::filesystem::absolute(path, failed);
    // When the current folder cannot be found out, the path is returned as given and nothing is
    // thrown.
    return failed ? path : made.string();
}

// True stands for 3 players and false for 2; any other text gives nothing, and the message is left
// to the caller.
std::optional<bool> PlayersOption(const std::string& text)
{
    if (text == "3") return true;
    if (text == "2") return false;
    return std::nullopt;
}

// Reads a list such as "1,3" into {true, false, true}. The order is free, but a repeated number, a
// blank or an empty text is refused.
std::optional<ByteSelection> BytesOption(const std::string& text)
{
    ByteSelection selection{false, false, false};
    std::size_t at = 0;
    while (true) {
        // Without a further comma the part runs to the end of the text. For "1," the second part
        // starts at the end and is empty, so a trailing comma is refused.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string part = text.substr(at, comma - at);
        if (part.size() != 1 || part[0] < '1' || part[0] > '3') return std::nullopt;
        bool& chosen = selection[static_cast<std::size_t>(part[0] - '1')];
        if (chosen) return std::nullopt;
        chosen = true;
        if (comma == text.size()) return selection;
        at = comma + 1;
    }
}

}  // namespace plix
