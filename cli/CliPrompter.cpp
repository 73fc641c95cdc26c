#include "cli/CliPrompter.h"

#include "record/FormatSwitch.h"
#include "session/MovieMessages.h"

#include <string_view>

namespace plix {
namespace {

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
// byte is one no shell treats specially, else in single quotes (a quote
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

}  // namespace

void CliPrompter::Error(const std::string& text)
{
    m_err << kPrefix << m_file << ": " << OneLine(text) << '\n';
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
        Error(text + " No: nothing was written (--force changes the movie without undo).");
        return false;
    } else if (title == MovieMessages::kUnfinishedTitle) {
        m_askedUnfinished = true;
        if (m_restore) return *m_restore;
    }
    Error(text + " No.");
    return false;
}

}  // namespace plix
