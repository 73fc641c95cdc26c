#include "cli/CliPrompter.h"

#include "acquire/FileAcquisition.h"
#include "cli/FileWords.h"
#include "fileio/FileErrorCodes.h"
#include "record/FormatSwitch.h"
#include "session/MovieMessages.h"

#include <string_view>

namespace plix {
namespace {

// Only the pair "\r\n" becomes a blank; a lone '\r' or '\n' is kept. At the last character compare
// sees one character, so it cannot match.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            line += ' ';
            ++i;
        } else {
            line += text[i];
        }
    }
    return line;
}

// `path` as a shell takes it back as one word: left as it is when every
// byte is one no shell gives a meaning of its own, else in single quotes (a quote
// itself closed, escaped and opened again). A leading "-" would read as an
// option, so the path then names the same file from "./".
std::string ShellWord(const std::string& path)
{
    static constexpr std::string_view kPlain =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-./+,:=@%";
    const std::string word = path.starts_with('-') ? "./" + path : path;
    if (!word.empty() && word.find_first_not_of(kPlain) == std::string::npos) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The code a "cannot be kept for undo (Error N)" question names; 0 for any other text.
int StepNotKeptCode(const std::string& text)
{
    static constexpr std::string_view kCode = "(Error ";
    const std::size_t at = text.find(kCode);
    if (at == std::string::npos) return 0;
    const std::size_t digits = at + kCode.size();
    const std::size_t end = text.find(')', digits);
    if (end == std::string::npos || end == digits || end - digits > 6 ||
        text.find_first_not_of("0123456789", digits) != end)
        return 0;
    const int code = std::stoi(text.substr(digits, end - digits));
    return text == MovieMessages::CannotKeepForUndoText(code) ? code : 0;
}

}  // namespace

void CliPrompter::Error(const std::string& text)
{
    std::string line = FileWords::WithCodeReasons(OneLine(text));
    // Opening says only that the file could not be had; its kind says why.
    if (text == FileAcquisition::ErrorMessage(FileErrorCodes::PathFileAccessError) ||
        text == FileAcquisition::ErrorMessage(FileErrorCodes::FileNotFound)) {
        if (const std::string problem = FileWords::KindProblem(m_file); !problem.empty())
            line += ": " + problem;
    }
    m_err << kPrefix << FileWords::ShownName(m_file) << ": " << FileWords::EscapeControls(line) << '\n';
}

std::string CliPrompter::WhereStepsAreKept(const std::string& text) const
{
    if (m_stateFolder.empty() || StepNotKeptCode(text) == 0) return text;
    std::string named = FileWords::WithCodeReasons(text);
    named.insert(named.find(')'), " in the state folder " + m_stateFolder);
    return named;
}

void CliPrompter::ShowMessage(const std::string& title, const std::string& text)
{
    if (title == MovieMessages::kUnfinishedTitle) {
        Error(text + " Nothing was written; run \"plix-tindrel-cli recover " + ShellWord(m_file) +
              " --restore\" (or --keep) first.");
        return;
    }
    Error(text);
}

bool CliPrompter::AskYesNo(const std::string& title, const std::string& text, Default)
{
    if (title == MovieMessages::kWarningTitle &&
        (text == FormatWarningText(true) || text == FormatWarningText(false))) {
        if (m_formatAgreed) return true;
    } else if (title == MovieMessages::kWarningTitle) {
        // The questions before a change the history cannot keep.
        if (m_withoutUndo) return true;
        Error(WhereStepsAreKept(text) + " No: nothing was written (--force changes the movie without undo).");
        return false;
    } else if (title == MovieMessages::kUnfinishedTitle) {
        m_askedUnfinished = true;
        if (m_restore) return *m_restore;
    }
    Error(text + " No.");
    return false;
}

}  // namespace plix
