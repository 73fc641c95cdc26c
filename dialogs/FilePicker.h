#pragma once

#include <string>

namespace plix {

class FileChannels;

// How the chooser holds a file it opens: a movie is changed in place, so it
// is held for reading and writing with an exclusive lock; a pattern is only
// read, so reading with a shared lock is enough and a read-only file loads.
enum class OpenAccess { ExclusiveReadWrite, SharedRead };

// What a command asks of the file chooser: the channel the file is acquired
// on and the chooser's captions. Save mode is any Open button caption other
// than "&Open".
struct FileRequest {
    int channel = 1;
    std::string caption;
    std::string pattern = "*.pxr";
    std::string openButtonCaption = "&Open";
    OpenAccess access = OpenAccess::ExclusiveReadWrite;  // open mode only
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
