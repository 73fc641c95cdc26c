/*
 * Acquires a file in steps on one channel: a read open that fails if the file is missing, then,
 * for exclusive use, a close and a second open for editing. Shared reading keeps the first open as
 * it is. Open turns the step that failed into one message and returns false.
 */
#include "acquire/FileAcquisition.h"

#include "common/MessageTitles.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"

namespace plix {

bool FileAcquisition::Open(const std::string& path, int channel, OpenAccess access)
{
    const Status opened = Acquire(path, channel, access);
    if (!opened) m_prompter.ShowMessage(MessageTitles::kFileIoError, ErrorMessage(opened.Error()));
    return opened.Ok();
}

Status FileAcquisition::Acquire(const std::string& path, int channel, OpenAccess access)
{
    // Nothing is closed on this failure, as the channel may be in use by the caller, whose file
    // has to stay open.
    if (Status exists = m_channels.OpenForReading(channel, path); !exists) return exists;
    if (access == OpenAccess::SharedRead) return Succeeded();
    if (Status closed = m_channels.Close(channel); !closed) return closed;
    // The file may have gone since the test: opening it must not make a new, empty one in its place.
    return m_channels.OpenForEditing(channel, path);
}

std::string FileAcquisition::ErrorMessage(int code)
{
    switch (code) {
        case FileErrorCodes::FileNotFound:
            return "File not found";
        case FileErrorCodes::FileAlreadyOpen:
            return "File already open";
        case FileErrorCodes::DiskFull:
            return "Disk full";
        case FileErrorCodes::PathFileAccessError:
            return "Path/File access error";
        case FileErrorCodes::PathNotFound:
            return "Path not found";
        default:
            // NumberText keeps a place for the sign, so code 57 gives "Error # 57 when opening the
            // file".
            return "Error #" + NumberText(code) + " when opening the file";
    }
}

}  // namespace plix
