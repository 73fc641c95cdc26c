#pragma once

#include "common/Prompter.h"

#include <stdexcept>
#include <string>

namespace plix {

// The benchmarks ask nothing of a person; a box would be a failure.
class SilentPrompter : public Prompter {
public:
    void ShowMessage(const std::string& title, const std::string& text) override
    {
        throw std::runtime_error(title + ": " + text);
    }
    bool AskYesNo(const std::string& title, const std::string& text, Default) override
    {
        throw std::runtime_error(title + ": " + text);
    }
};

}  // namespace plix
