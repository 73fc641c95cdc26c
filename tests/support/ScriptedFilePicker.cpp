/*
 * Plays back a queue of answers to file choosers. A test queues its answers before the action that
 * asks for a file; PickFile then takes the front one and confirms it through FileChooser. An
 * answer left over at destruction fails the test, as does a request that finds the queue empty.
 */
#include "tests/support/ScriptedFilePicker.h"

#include "dialogs/FileChooser.h"

#include <gtest/gtest.h>

namespace plix::testing {

ScriptedFilePicker::~ScriptedFilePicker()
{
    for (const std::string& path : m_script)
        ADD_FAILURE() << "scripted file never asked for: \"" << path << "\"";
}

void ScriptedFilePicker::WillPick(std::string path)
{
    m_script.push_back(std::move(path));
}

void ScriptedFilePicker::WillCancel()
{
    m_script.emplace_back();
}

std::string ScriptedFilePicker::PickFile(const FileRequest& request, FileChannels& channels)
{
    m_requests.push_back(request);
    if (m_script.empty()) {
        ADD_FAILURE() << "unexpected file chooser: \"" << request.caption << "\"";
        return {};
    }
    const std::string path = m_script.front();
    m_script.pop_front();
    // The empty entry WillCancel queued; WillPick("") would cancel too.
    if (path.empty()) return {};
    const std::size_t slash = path.find_last_of('/');
    // The directory keeps its slash: "/a.pxr" splits into "/" and "a.pxr".
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return FileChooser(channels, m_prompter)
        .Confirm(directory, name, request.channel, request.openButtonCaption, request.access,
                 request.saveExtension);
}

}  // namespace plix::testing
