/*
 * Logs each box before looking up its answer by title, so even a question that fails the test
 * appears in Shown(); such a question counts as No.
 */
#include "tests/support/RecordingPrompter.h"

#include <gtest/gtest.h>

namespace plix::testing {

void RecordingPrompter::ShowMessage(const std::string& title, const std::string& text)
{
    m_shown.push_back({false, title, text});
}

bool RecordingPrompter::AskYesNo(const std::string& title, const std::string& text, Default)
{
    m_shown.push_back({true, title, text});
    const auto answer = m_answers.find(title);
    if (answer != m_answers.end()) return answer->second;
    ADD_FAILURE() << "unexpected question: \"" << title << "\" / \"" << text << "\"";
    return false;
}

}  // namespace plix::testing
