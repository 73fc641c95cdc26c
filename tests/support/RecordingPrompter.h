#pragma once

#include "common/Prompter.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace plix::testing {

// Answers every question by its title and records every box, for runs whose
// boxes depend on where a fault strikes: the run is judged afterwards from
// what was shown. A question with a title it has no answer for fails the test.
class RecordingPrompter : public Prompter {
public:
    struct Box {
        bool question = false;
        std::string title;
        std::string text;

        bool operator==(const Box&) const = default;
        // What a failed comparison prints.
        friend void PrintTo(const Box& box, std::ostream* out)
        {
            *out << (box.question ? "question " : "message ") << '"' << box.title << "\" / \"" << box.text
                 << '"';
        }
    };

    void Answer(const std::string& title, bool yes) { m_answers[title] = yes; }

    const std::vector<Box>& Shown() const { return m_shown; }

    void ShowMessage(const std::string& title, const std::string& text) override;
    bool AskYesNo(const std::string& title, const std::string& text, Default) override;

private:
    std::map<std::string, bool> m_answers;
    std::vector<Box> m_shown;
};

}  // namespace plix::testing
