#pragma once

#include "dialogs/FilePicker.h"

#include <deque>
#include <string>
#include <vector>

namespace plix {
class FileChannels;
class Prompter;
}  // namespace plix

namespace plix::testing {

// Stands in for the file chooser window: each request takes the next scripted
// path and confirms it through the real chooser logic (so acquiring, the
// overwrite question and the failure messages all happen as in the window).
// A failed confirm is followed by Cancel; an unexpected request fails the test.
class ScriptedFilePicker : public FilePicker {
public:
    explicit ScriptedFilePicker(Prompter& prompter) : m_prompter(prompter) {}
    ~ScriptedFilePicker() override;

    // The next request picks `path`.
    void WillPick(std::string path);
    // The next request is cancelled.
    void WillCancel();

    // Every request made so far.
    const std::vector<FileRequest>& Requests() const { return m_requests; }

    std::string PickFile(const FileRequest& request, FileChannels& channels) override;

private:
    Prompter& m_prompter;
    std::deque<std::string> m_script;  // "" cancels
    std::vector<FileRequest> m_requests;
};

}  // namespace plix::testing
