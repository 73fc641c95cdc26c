#pragma once

#include <string>

namespace plix {

// Every modal message box of the program goes through this: windows hold a
// real one, tests answer with a scripted one. Texts use "\r\n" line breaks.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A message with an OK button and no icon.
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;

    // The answer a question's default button gives, the one Enter picks. Whoever asks knows which answer is
    // safe: a question whose Yes goes ahead at a cost (a change that cannot be undone) defaults to No.
    enum class Default { Yes, No };

    // A Yes/No question with no icon; true for Yes.
    virtual bool AskYesNo(const std::string& title, const std::string& text, Default byDefault) = 0;
};

}  // namespace plix
