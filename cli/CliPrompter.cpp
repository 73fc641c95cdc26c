/*
 * Answers the program's messages and questions from switches set before the run instead of from a
 * person. Both overrides recognise a case by comparing the title, and sometimes the whole text,
 * with the shared message constants, so a reworded question falls through to No. What is printed
 * goes through Error as one line on the error stream.
 */
#include "cli/CliPrompter.h"

#include "movie/FormatSwitch.h"
#include "movie/MovieMessages.h"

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

}  // namespace

void CliPrompter::Error(const std::string& text)
{
    m_err << kPrefix << m_file << ": " << OneLine(text) << '\n';
}

void CliPrompter::ShowMessage(const std::string& title, const std::string& text)
{
    if (title == MovieMessages::kUnfinishedTitle) {
        Error(text +
              " Nothing was written; run \"plix-tindrel-cli recover MOVIE --restore\" (or --keep) first.");
        return;
    }
    Error(text);
}

bool CliPrompter::AskYesNo(const std::string& title, const std::string& text, Default)
{
    // This test must come before the next branch, which takes every other question under the same
    // title.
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
