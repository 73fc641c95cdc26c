/*
 * Checks boxes against a queue in the order they were expected. Both kinds of box go through
 * Take(), which logs the box, removes the front entry and returns its answer. Entries still queued
 * at destruction fail the test.
 */
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace plix::testing {

ScriptedPrompter::~ScriptedPrompter()
{
    for (const Box& box : m_expected)
        ADD_FAILURE() << "expected box never shown: \"" << box.title << "\" / \"" << box.text << "\"";
}

void ScriptedPrompter::ExpectMessage(std::string title, std::string text)
{
    m_expected.push_back({false, std::move(title), std::move(text), false});
}

void ScriptedPrompter::ExpectQuestion(std::string title, std::string text, bool answerYes)
{
    m_expected.push_back({true, std::move(title), std::move(text), answerYes});
}

void ScriptedPrompter::ShowMessage(const std::string& title, const std::string& text)
{
    Take(false, title, text);
}

bool ScriptedPrompter::AskYesNo(const std::string& title, const std::string& text, Default)
{
    return Take(true, title, text);
}

bool ScriptedPrompter::Take(bool question, const std::string& title, const std::string& text)
{
    // Logged as a No first; the scripted answer replaces it once an entry is found.
    m_shown.push_back({question, title, text, false});
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected " << (question ? "question" : "message") << ": \"" << title << "\" / \""
                      << text << "\"";
        return false;
    }
    const Box box = m_expected.front();
    m_expected.pop_front();
    // A mismatch is reported without stopping, and the entry is used up regardless, so later boxes
    // are compared with the entries that follow.
    EXPECT_EQ(box.question, question) << "box \"" << title << "\"";
    EXPECT_EQ(box.title, title);
    EXPECT_EQ(box.text, text);
    m_shown.back().answerYes = box.answerYes;
    return box.answerYes;
}

}  // namespace plix::testing
