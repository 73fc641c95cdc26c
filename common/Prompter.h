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

    // A Yes/No question with Yes as the default button and no icon; true for Yes.
    virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
};

}  // namespace plix
