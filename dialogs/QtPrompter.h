#pragma once

#include "common/Prompter.h"

class QWidget;

namespace plix {

// Shows the program's message boxes as modal QMessageBoxes over `owner`, or
// over the window of the owner's that is active.
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* owner) : m_owner(owner) {}

    void ShowMessage(const std::string& title, const std::string& text) override;
    bool AskYesNo(const std::string& title, const std::string& text, Default byDefault) override;

private:
    QWidget* Owner() const;

    QWidget* m_owner;
};

}  // namespace plix
