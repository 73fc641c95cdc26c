#pragma once

#include "acquire/OpenAccess.h"

#include <string>

namespace plix {

class FileChannels;

// What a command asks of the file chooser: the channel the file is acquired
// on and the chooser's captions. Save mode is any Open button caption other
// than "&Open".
struct FileRequest {
    int channel = 1;
    std::string caption;
    std::string pattern = "*.pxr";
    std::string openButtonCaption = "&Open";
    OpenAccess access = OpenAccess::ExclusiveReadWrite;  // open mode only
    std::string folder = {};  // where the chooser starts; empty: the current folder
    std::string saveExtension = ".pat";  // save mode: added to a name that does not end in it
};

// Shows a file chooser for one command. Returns strFileName: empty when the
// user cancelled; otherwise that file is open on request.channel of the
// caller's `channels`, and the caller owns the channel.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    virtual std::string PickFile(const FileRequest& request, FileChannels& channels) = 0;
};

}  // namespace plix
