#pragma once

#include "dialogs/FilePicker.h"

class QWidget;

namespace plix {

class FileChannels;
class Prompter;

// The real file chooser: a fresh frmFileOpen for each request, centred over
// the owner and shown modally.
class ModalFilePicker : public FilePicker {
public:
    ModalFilePicker(QWidget& owner, FileChannels& channels, Prompter& prompter)
        : m_owner(owner), m_channels(channels), m_prompter(prompter)
    {
    }

    std::string PickFile(const FileRequest& request) override;

private:
    QWidget& m_owner;
    FileChannels& m_channels;
    Prompter& m_prompter;
};

}  // namespace plix
