#pragma once

#include "fileio/FileIdentity.h"
#include "fileio/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plix {

class FaultSeam;

// The numbered file channels 1..5 through which the program reaches files.
// Every failure comes back as a file error code; nothing here shows anything.
// Paths are byte strings (UTF-8 on a usual desktop) passed to the system as is.
class FileChannels {
public:
    static constexpr int kFirstChannel = 1;
    // Channels 4 and 5 are the undo history's (its index and a step's bytes).
    static constexpr int kLastChannel = 5;

    // What the channels may do to files. Looking only, they read files that
    // another program may hold and be changing without getting in its way:
    // opening for reading takes no lock, and every operation that would
    // create, write, remove or rename something fails with 75 and touches
    // nothing.
    enum class Reach { Full, LookOnly };

    explicit FileChannels(Reach reach = Reach::Full);
    ~FileChannels();  // closes every channel; a pending replacement is discarded
    FileChannels(const FileChannels&) = delete;
    FileChannels& operator=(const FileChannels&) = delete;

    // Opens an existing regular file for reading; 53 when it does not exist.
    // It holds a shared lock on it, which keeps out anyone who would change
    // it, unless the channels only look.
    Status OpenForReading(int channel, const std::string& path);

    // Opens an existing regular file for reading and writing, never shortening
    // it, and holds an exclusive lock on it until the channel is closed: a file
    // the user named, to change in place. 53 when it does not exist (also when
    // it was there a moment ago), 55 when this or another process holds it.
    Status OpenForEditing(int channel, const std::string& path);

    // OpenForEditing for a file of the program's own (the undo history's),
    // created empty when it is missing.
    Status OpenExclusive(int channel, const std::string& path);

    // Opens a new temporary file beside `target` for writing. Closing the
    // channel after writes that all succeeded syncs it and renames it over
    // the target in one step; after any failed write closing discards it, so
    // the old target (or none) remains. 55 when the target is held open,
    // 75 when it exists but is not a regular file or the rename could not
    // replace it (see CheckReplaceable).
    Status OpenReplacing(int channel, const std::string& target);

    // Whether a new file could be renamed over `target` by this process, by
    // the rules the rename applies: a directory it may write to, not
    // append-only; in a sticky directory a file of its own or a directory of
    // its own; a file neither append-only nor immutable. 75 when not. A
    // question only: the fault seam does not count it.
    static Status CheckReplaceable(const std::string& target);

    // Reads up to into.size() bytes at `offset`; returns how many were read.
    // Reaching past the end is no failure: the count is just smaller.
    Result<std::size_t> Read(int channel, std::uint64_t offset, std::span<std::uint8_t> into);

    // Writes all of `bytes` at `offset`; at or past the end the file grows.
    // A short write fails with 61.
    Status Write(int channel, std::uint64_t offset, std::span<const std::uint8_t> bytes);

    Result<std::uint64_t> Length(int channel);

    // Makes what was written on the channel durable.
    Status Sync(int channel);

    // Closes the channel; a channel that holds no file is left alone and
    // reports success. For a replacing channel this is where the target is
    // replaced, and where that replacement's failure is reported.
    Status Close(int channel);

    bool IsOpen(int channel) const;

    // Closes the channel without replacing anything: a pending replacement's
    // temporary file is removed and its target left as it was (a write that
    // was to replace it could not be made whole for some other cause than a
    // write of its own).
    void Discard(int channel);

    // Whether a lock held elsewhere, in this process or another, would keep
    // the file on the channel from being acquired to change it.
    Result<bool> HeldElsewhere(int channel);

    // Removes a file by path.
    Status Delete(const std::string& path);
    // Removes an empty folder by path.
    Status RemoveFolder(const std::string& path);

    // Cuts the file on the channel to `length` bytes (an undo of a change that
    // lengthened it).
    Status Truncate(int channel, std::uint64_t length);

    // The identity of the file open on the channel, and of the file a path
    // names now (links followed).
    Result<FileIdentity> Identity(int channel);
    Result<FileIdentity> IdentityOf(const std::string& path);

    // Creates a folder and its missing parents, private to the user (0700).
    Status MakeDirectories(const std::string& path);

    // Renames a file or folder within its file system.
    Status Rename(const std::string& from, const std::string& to);

    // Makes the entries of a folder durable: a file created in it (or a
    // folder made in it) survives a power cut only once this succeeded.
    Status SyncFolder(const std::string& path);

    // The names in a folder, "." and ".." left out, in no particular order.
    Result<std::vector<std::string>> FolderEntries(const std::string& path);

    // The test seam for making operations fail; inert unless a test arms it.
    FaultSeam& Faults();

private:
    struct Channel;
    Channel* Slot(int channel);
    Status Open(int channel, const std::string& path, int flags, short lockType);
    // 75 when the channels only look: nothing may change.
    Status MayChange() const;
    static Status WriteAll(Channel& open, std::uint64_t offset, std::span<const std::uint8_t> bytes);
    static Status CloseDescriptor(Channel& open);
    static Status Replace(Channel& open);

    std::array<std::unique_ptr<Channel>, kLastChannel> m_channels;
    std::unique_ptr<FaultSeam> m_faults;
    Reach m_reach;
};

}  // namespace plix
