#pragma once

#include "fileio/FileIdentity.h"
#include "fileio/Result.h"

namespace plix {

class FileChannels;

// The open movie's identity (device, inode, size, time) as this program
// last left it. Read right after each of its own writes; when that read
// fails the new state is unknown, and taken on trust at the next look as
// long as the file held is still the same file.
class MovieIdentity {
public:
    explicit MovieIdentity(FileChannels& channels) : m_channels(channels) {}

    // Reads the identity of the movie on its channel now.
    void Remember();
    // Takes `held` (read later) when the identity is unknown and it is the
    // same file; whether it took it.
    bool TakeOnTrust(const Result<FileIdentity>& held);

    const FileIdentity& Value() const { return m_value; }
    bool Unknown() const { return m_unknown; }

private:
    FileChannels& m_channels;
    FileIdentity m_value;
    bool m_unknown = false;
};

}  // namespace plix
