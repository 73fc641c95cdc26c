#pragma once

#include "record/FrameBytes.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace plix {

inline constexpr char kCliProgram[] = "plix-tindrel-cli";
// The file name that stands for standard input.
inline constexpr char kStandardInput[] = "-";

// What a whole-number option counts, which decides its least value and the
// words for a value that is not one.
enum class WholeKind {
    Frame,       // a frame number, from 1
    Count,       // how many, from 1
    FrameCount,  // how many frames a movie keeps, from 0
    Step,        // a step of the undo history by its number, from 0 (the movie before every step kept)
};

// How many positional arguments a subcommand takes.
struct Positionals {
    Positionals(int exactly) : least(exactly), most(exactly) {}
    Positionals(int least, int most) : least(least), most(most) {}

    int least;
    int most;
};

// One subcommand's command line: its options, its positional names, its help.
class CommandLine {
public:
    CommandLine(std::string name, std::string synopsis, std::string purpose);

    void Value(const QString& name, const QString& valueName, const QString& description);
    void Flag(const QString& name, const QString& description);
    // --json: the command prints JSON (described in the man page) rather than text.
    void JsonFlag();
    // The command reads its movie from standard input when it is named "-";
    // every other command refuses "-" as a usage error.
    // `sentence` is what its help says of "-".
    void ReadsStandardInput(std::string sentence = "MOVIE \"-\" reads the movie from standard input.")
    {
        m_readsStandardInput = true;
        m_standardInputSentence = std::move(sentence);
    }

    // Parses `arguments` (the subcommand's name first). nullopt when the run
    // is over: help printed (status 0) or a usage error (status 2).
    std::optional<QStringList> Parse(const QStringList& arguments, Positionals positionals, std::ostream& out,
                                     std::ostream& err, int& status);

    bool IsSet(const char* name) const;
    std::string Text(const char* name) const;

    // Option `name`'s value as a whole number of that kind, up to 2147483647.
    // nullopt when it is missing or not one, after reporting the usage error
    // (its status in `status`).
    std::optional<std::int32_t> Whole(const char* name, WholeKind kind, std::ostream& err, int& status) const;
    // The same of `text`, given as what `option` names (a positional argument: "STEP").
    std::optional<std::int32_t> WholeOf(const std::string& option, const std::string& text, WholeKind kind,
                                        std::ostream& err, int& status) const;
    // A frame a change puts frames before: a frame number (as Whole's
    // WholeKind::Frame) or one past the last frame there can be, which would
    // append to the longest movie and is the movie's to refuse, not usage.
    std::optional<std::int64_t> FrameBefore(const char* name, std::ostream& err, int& status) const;
    // The same for an option that may be left out, `byDefault` then.
    std::optional<std::int32_t> WholeOr(const char* name, WholeKind kind, std::int32_t byDefault,
                                        std::ostream& err, int& status) const;

    // Option `name`'s input bytes (BytesOption); nullopt when it is not a
    // list of them, after reporting the usage error.
    std::optional<ByteSelection> Bytes(const char* name, std::ostream& err, int& status) const;

    // The frames the commands that read read: --from (frame 1 unless given)
    // and --count (up to the end unless given).
    struct Window {
        std::int32_t from = 1;
        std::int32_t count = 0;
    };
    std::optional<Window> FromAndCount(std::ostream& err, int& status) const;

    // Reports a usage error with the subcommand's synopsis; the exit status.
    int Fail(std::ostream& err, const std::string& message) const;

private:
    std::string Help() const;

    std::string m_name;
    std::string m_synopsis;
    std::string m_purpose;
    QCommandLineParser m_parser;
    bool m_readsStandardInput = false;
    std::string m_standardInputSentence;
};

// The process's arguments for the parsers, each byte one character, so that
// FromArgument gives back the very bytes given whatever the locale: a file
// name that is not UTF-8 names that file.
QStringList ToArguments(const std::vector<std::string>& bytes);
// An argument, or a parser's text quoting one, as the bytes the process was given.
std::string FromArgument(const QString& text);
// What `parser` found wrong with `arguments` (the program's or the
// subcommand's name first), in the tool's words: lower case, no full stop,
// the option as typed with its dashes and in double quotes
// ("unknown option \"--frob\"", "missing value after \"--count\"").
std::string ParserErrorText(const QCommandLineParser& parser, const QStringList& arguments);
// `path` from the current folder when it is relative.
std::string Absolute(const std::string& path);

// What the options' values mean; nullopt for a value that is not one.
// "3" or "2": true for the 3-player format.
std::optional<bool> PlayersOption(const std::string& text);
// "1,2,3" and its parts, each byte once.
std::optional<ByteSelection> BytesOption(const std::string& text);
// What --players says of player 3 in a 2-player movie.
inline constexpr char kNoThirdPlayerText[] =
    "--players: this movie is in the 2-player format, which has no player 3";

}  // namespace plix
