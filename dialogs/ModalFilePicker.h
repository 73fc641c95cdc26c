#pragma once

#include "dialogs/FilePicker.h"

class QWidget;

namespace plix {

class Prompter;

// The real file chooser: a fresh frmFileOpen for each request, centred over
// the window the command names for itself, else the owner, and shown modally.
class ModalFilePicker : public FilePicker {
public:
    ModalFilePicker(QWidget& owner, Prompter& prompter) : m_owner(owner), m_prompter(prompter) {}

    std::string PickFile(const FileRequest& request, FileChannels& channels) override;

private:
    QWidget& m_owner;
    Prompter& m_prompter;
};

}  // namespace plix
