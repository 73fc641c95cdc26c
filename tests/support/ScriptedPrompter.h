#pragma once

#include "common/Prompter.h"

#include <deque>
#include <string>
#include <vector>

namespace plix::testing {

// Answers message boxes from a script. Every box shown must be the next one
// expected, with the same title and text; anything else fails the test.
class ScriptedPrompter : public Prompter {
public:
    struct Box {
        bool question = false;  // false: an OK message
        std::string title;
        std::string text;
        bool answerYes = false;
    };

    ~ScriptedPrompter() override;

    void ExpectMessage(std::string title, std::string text);
    void ExpectQuestion(std::string title, std::string text, bool answerYes);

    // True when every expected box has been shown.
    bool Done() const { return m_expected.empty(); }

    // Every box shown so far, in order.
    const std::vector<Box>& Shown() const { return m_shown; }

    void ShowMessage(const std::string& title, const std::string& text) override;
    // The default button is left to the window tests of QtPrompter.
    bool AskYesNo(const std::string& title, const std::string& text, Default) override;

private:
    bool Take(bool question, const std::string& title, const std::string& text);

    std::deque<Box> m_expected;
    std::vector<Box> m_shown;
};

}  // namespace plix::testing
