#pragma once

#include "acquire/OpenAccess.h"
#include "fileio/Result.h"

#include <string>

namespace plix {

class FileChannels;
class Prompter;

// Acquiring an existing file to open it, the same for every way a file gets
// named: the file chooser, the window's command line and drops, the batch tool.
class FileAcquisition {
public:
    FileAcquisition(FileChannels& channels, Prompter& prompter) : m_channels(channels), m_prompter(prompter)
    {
    }

    // Tests that the file exists, then holds it on `channel` as `access`
    // says. On failure the channel holds nothing and the message for the
    // failure is shown ("File I/O Error"); false then.
    bool Open(const std::string& path, int channel, OpenAccess access = OpenAccess::ExclusiveReadWrite);

    // The message shown for a failed acquisition, for opening or saving.
    static std::string ErrorMessage(int code);

private:
    Status Acquire(const std::string& path, int channel, OpenAccess access);

    FileChannels& m_channels;
    Prompter& m_prompter;
};

}  // namespace plix
