#include "fileio/FileChannels.h"

#include "fileio/FaultSeam.h"
#include "fileio/FileErrorCodes.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>

namespace plix {

using namespace FileErrorCodes;

// One open channel. It owns its descriptor, and for a replacing channel the
// temporary file, so no path out of the channels leaves either behind.
struct FileChannels::Channel {
    int fd = -1;
    std::string tempPath;  // non-empty while a replacement is pending
    std::string target;    // the file the replacement goes over, links resolved
    mode_t targetMode = 0;
    int failure = 0;  // the first failed write or sync of a replacement

    Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    ~Channel()
    {
        if (fd >= 0) ::close(fd);
        if (!tempPath.empty()) ::unlink(tempPath.c_str());
    }
};

namespace {

constexpr int kMaxLinkHops = 40;
// The temporary file's name: short and fixed, so that it fits wherever the
// target's own name does, and hidden from the chooser's file list.
constexpr const char* kTemporaryName = ".plix-XXXXXX";

Status Failed(int code)
{
    return FileError{code};
}

Status FailedErrno()
{
    return Failed(FromErrno(errno));
}

std::string ParentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A path's failure code: a missing file in a missing directory is the
// directory's fault, which the errno alone cannot tell.
int PathFailure(int errnoValue, const std::string& path)
{
    if (errnoValue == ENOENT && !IsDirectory(ParentOf(path))) return PathNotFound;
    return FromErrno(errnoValue);
}

// Opens without blocking (a FIFO would wait for a writer) and keeps only
// regular files, so devices, FIFOs and directories are refused unharmed.
Result<int> OpenRegular(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return FileError{PathFailure(errno, path)};
    struct stat info {};
    int code = 0;
    if (::fstat(fd, &info) != 0)
        code = FromErrno(errno);
    else if (!S_ISREG(info.st_mode))
        code = PathFileAccessError;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        code = FromErrno(errno);
    if (code == 0) return fd;
    ::close(fd);
    return FileError{code};
}

struct flock WholeFile(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

// An open-file-description lock belongs to this descriptor alone: unlike a
// process lock it survives another descriptor of the file being closed, and
// it also keeps out the other channels of this process. Linux has no
// mandatory locks, so only programs that ask for locks are kept out.
Status Lock(int fd, short type)
{
    struct flock lock = WholeFile(type);
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return Succeeded();
    if (errno == EAGAIN || errno == EACCES) return Failed(FileAlreadyOpen);
    return FailedErrno();
}

// Whether another descriptor, here or in another process, holds a lock on
// the file that a writer would have to wait for.
Result<bool> LockedElsewhere(int fd)
{
    struct flock lock = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return FileError{FromErrno(errno)};
    return lock.l_type != F_UNLCK;
}

// Follows symbolic links to the path they finally name, which need not exist
// yet, so replacing through a link replaces what the link points to.
Result<std::string> FinalTarget(std::string path)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) return FileError{FromErrno(errno)};
        link.resize(static_cast<std::size_t>(length));
        path = link.starts_with('/') ? link : ParentOf(path) + "/" + link;
    }
    return FileError{FromErrno(ELOOP)};
}

// Whether this process may delete or replace other users' files in a sticky
// directory. When the answer cannot be had, the rename itself decides.
bool MayOverrideOwners()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return true;
    return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

// The file attribute flags of an existing file or directory (chattr's), or 0
// when they cannot be read.
unsigned AttributeFlags(const std::string& path, int typeFlag)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | typeFlag);
    if (fd < 0) return 0;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = 0;
    ::close(fd);
    return static_cast<unsigned>(flags);
}

// The checks rename(2) makes before putting a new file over `target` (its
// links already followed), made up front so that a replacement that cannot
// succeed is refused when it is acquired, not after it was written. Only a
// certain refusal counts; anything unclear is left to the rename.
int ReplaceFailure(const std::string& target)
{
    const std::string directory = ParentOf(target);
    if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return PathFailure(errno, target);
    if (AttributeFlags(directory, O_DIRECTORY) & FS_APPEND_FL) return PathFileAccessError;

    struct stat file {};
    struct stat folder {};
    if (::lstat(target.c_str(), &file) != 0 || ::stat(directory.c_str(), &folder) != 0) return 0;
    // In a sticky directory only the file's owner, the directory's owner or
    // a privileged process may replace a file.
    const uid_t user = ::geteuid();
    if ((folder.st_mode & S_ISVTX) && file.st_uid != user && folder.st_uid != user && !MayOverrideOwners())
        return PathFileAccessError;
    if (S_ISREG(file.st_mode) && (AttributeFlags(target, 0) & (FS_APPEND_FL | FS_IMMUTABLE_FL)))
        return PathFileAccessError;
    return 0;
}

mode_t CreationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool OffsetFits(std::uint64_t offset, std::size_t count)
{
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    return offset <= kMax && count <= kMax - offset;
}

// 0, or the errno that kept the folder's entries from being made durable.
int FsyncFolder(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

void SyncDirectory(const std::string& directory)
{
    // The rename has happened by now; a failure here cannot be undone and the
    // new contents are in place, so it is not reported as a lost write.
    (void)FsyncFolder(directory);
}

}  // namespace

FileChannels::FileChannels(Reach reach) : m_faults(std::make_unique<FaultSeam>()), m_reach(reach) {}

FileChannels::~FileChannels() = default;

FileChannels::Channel* FileChannels::Slot(int channel)
{
    if (channel < kFirstChannel || channel > kLastChannel) return nullptr;
    return m_channels[static_cast<std::size_t>(channel - kFirstChannel)].get();
}

bool FileChannels::IsOpen(int channel) const
{
    if (channel < kFirstChannel || channel > kLastChannel) return false;
    return m_channels[static_cast<std::size_t>(channel - kFirstChannel)] != nullptr;
}

FaultSeam& FileChannels::Faults()
{
    return *m_faults;
}

Status FileChannels::MayChange() const
{
    return m_reach == Reach::Full ? Succeeded() : Failed(PathFileAccessError);
}

Result<bool> FileChannels::HeldElsewhere(int channel)
{
    if (const int code = m_faults->Next(channel)) return FileError{code};
    Channel* open = Slot(channel);
    if (!open) return FileError{BadChannelNumber};
    return LockedElsewhere(open->fd);
}

Status FileChannels::OpenForReading(int channel, const std::string& path)
{
    return Open(channel, path, O_RDONLY, F_RDLCK);
}

Status FileChannels::OpenForEditing(int channel, const std::string& path)
{
    return Open(channel, path, O_RDWR, F_WRLCK);
}

Status FileChannels::OpenExclusive(int channel, const std::string& path)
{
    return Open(channel, path, O_RDWR | O_CREAT, F_WRLCK);
}

Status FileChannels::Open(int channel, const std::string& path, int flags, short lockType)
{
    if (const int code = m_faults->Next(channel)) return Failed(code);
    if (channel < kFirstChannel || channel > kLastChannel) return Failed(BadChannelNumber);
    if (IsOpen(channel)) return Failed(FileAlreadyOpen);
    if ((flags & O_ACCMODE) != O_RDONLY)
        if (Status allowed = MayChange(); !allowed) return allowed;

    auto opened = std::make_unique<Channel>();
    const Result<int> fd = OpenRegular(path, flags);
    if (!fd) return Failed(fd.Error());
    opened->fd = fd.Value();
    // Looking only, a reader must not keep the program that holds the file from changing it.
    if (m_reach == Reach::Full)
        if (Status locked = Lock(opened->fd, lockType); !locked) return locked;
    m_channels[static_cast<std::size_t>(channel - kFirstChannel)] = std::move(opened);
    return Succeeded();
}

Status FileChannels::OpenReplacing(int channel, const std::string& target)
{
    if (const int code = m_faults->Next(channel)) return Failed(code);
    if (channel < kFirstChannel || channel > kLastChannel) return Failed(BadChannelNumber);
    if (IsOpen(channel)) return Failed(FileAlreadyOpen);
    if (Status allowed = MayChange(); !allowed) return allowed;

    const Result<std::string> final = FinalTarget(target);
    if (!final) return Failed(final.Error());
    auto opened = std::make_unique<Channel>();
    opened->target = final.Value();
    opened->targetMode = CreationMode();

    if (::access(opened->target.c_str(), F_OK) == 0 || errno != ENOENT) {
        const Result<int> existing = OpenRegular(opened->target, O_RDONLY);
        if (!existing) return Failed(existing.Error());
        struct stat info {};
        const int statResult = ::fstat(existing.Value(), &info);
        const Result<bool> held = LockedElsewhere(existing.Value());
        ::close(existing.Value());
        if (statResult != 0) return FailedErrno();
        if (!held) return Failed(held.Error());
        if (held.Value()) return Failed(FileAlreadyOpen);
        opened->targetMode = info.st_mode & 07777;
    }

    if (const int code = ReplaceFailure(opened->target)) return Failed(code);

    std::string temp = ParentOf(opened->target) + "/" + kTemporaryName;
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Failed(PathFailure(errno, temp));
    opened->fd = fd;
    opened->tempPath = temp;
    if (Status locked = Lock(fd, F_WRLCK); !locked) return locked;
    m_channels[static_cast<std::size_t>(channel - kFirstChannel)] = std::move(opened);
    return Succeeded();
}

Status FileChannels::CheckReplaceable(const std::string& target)
{
    const Result<std::string> final = FinalTarget(target);
    if (!final) return Failed(final.Error());
    if (const int code = ReplaceFailure(final.Value())) return Failed(code);
    return Succeeded();
}

Result<std::size_t> FileChannels::Read(int channel, std::uint64_t offset, std::span<std::uint8_t> into)
{
    if (const int code = m_faults->Next(channel)) return FileError{code};
    Channel* open = Slot(channel);
    if (!open) return FileError{BadChannelNumber};
    if (!OffsetFits(offset, into.size())) return FileError{FromErrno(EOVERFLOW)};

    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got =
            ::pread(open->fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FileError{FromErrno(errno)};
        if (got == 0) break;  // the end of the file
        done += static_cast<std::size_t>(got);
    }
    return done;
}

Status FileChannels::Write(int channel, std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    const int injected = m_faults->Next(channel);
    Channel* open = Slot(channel);
    if (!open) return Failed(injected ? injected : BadChannelNumber);
    if (Status allowed = MayChange(); !allowed) return allowed;
    const Status written = injected ? Failed(injected) : WriteAll(*open, offset, bytes);
    if (injected && m_faults->ShortWriteDue()) {
        // Stands in for a disk that fills up part-way through.
        const std::span<const std::uint8_t> part = bytes.first(bytes.size() / 2);
        (void)WriteAll(*open, offset, part);
    }
    if (!written && open->failure == 0) open->failure = written.Error();
    return written;
}

Status FileChannels::WriteAll(Channel& open, std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    if (!OffsetFits(offset, bytes.size())) return Failed(FromErrno(EFBIG));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::pwrite(open.fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return FailedErrno();
        if (put == 0) return Failed(DiskFull);  // no progress at all: nothing more will fit
        done += static_cast<std::size_t>(put);
    }
    return Succeeded();
}

Result<std::uint64_t> FileChannels::Length(int channel)
{
    if (const int code = m_faults->Next(channel)) return FileError{code};
    Channel* open = Slot(channel);
    if (!open) return FileError{BadChannelNumber};
    struct stat info {};
    if (::fstat(open->fd, &info) != 0) return FileError{FromErrno(errno)};
    return static_cast<std::uint64_t>(info.st_size);
}

Status FileChannels::Sync(int channel)
{
    const int injected = m_faults->Next(channel);
    Channel* open = Slot(channel);
    if (!open) return Failed(injected ? injected : BadChannelNumber);
    const Status synced =
        injected ? Failed(injected) : (::fsync(open->fd) == 0 ? Succeeded() : FailedErrno());
    if (!synced && open->failure == 0) open->failure = synced.Error();
    return synced;
}

Status FileChannels::Close(int channel)
{
    if (!IsOpen(channel)) return Succeeded();
    const int injected = m_faults->Next(channel);
    std::unique_ptr<Channel> closing =
        std::move(m_channels[static_cast<std::size_t>(channel - kFirstChannel)]);
    if (injected) return Failed(injected);  // a replacement is discarded with the channel
    return closing->tempPath.empty() ? CloseDescriptor(*closing) : Replace(*closing);
}

void FileChannels::Discard(int channel)
{
    if (IsOpen(channel)) m_channels[static_cast<std::size_t>(channel - kFirstChannel)].reset();
}

Status FileChannels::CloseDescriptor(Channel& open)
{
    const int result = ::close(open.fd);
    open.fd = -1;
    return result == 0 || errno == EINTR ? Succeeded() : FailedErrno();
}

Status FileChannels::Replace(Channel& open)
{
    if (open.failure != 0) return Failed(open.failure);
    if (::fchmod(open.fd, open.targetMode) != 0 || ::fsync(open.fd) != 0) return FailedErrno();

    // Someone may have acquired the target since this channel was opened.
    const Result<int> existing = OpenRegular(open.target, O_RDONLY);
    if (existing) {
        const Result<bool> held = LockedElsewhere(existing.Value());
        ::close(existing.Value());
        if (!held) return Failed(held.Error());
        if (held.Value()) return Failed(FileAlreadyOpen);
    } else if (existing.Error() != FileNotFound) {
        return Failed(existing.Error());
    }

    if (Status closed = CloseDescriptor(open); !closed) return closed;
    if (::rename(open.tempPath.c_str(), open.target.c_str()) != 0) return FailedErrno();
    open.tempPath.clear();
    SyncDirectory(ParentOf(open.target));
    return Succeeded();
}

Status FileChannels::Delete(const std::string& path)
{
    if (const int code = m_faults->Next()) return Failed(code);
    if (Status allowed = MayChange(); !allowed) return allowed;
    if (::unlink(path.c_str()) != 0) return Failed(PathFailure(errno, path));
    return Succeeded();
}

Status FileChannels::RemoveFolder(const std::string& path)
{
    if (const int code = m_faults->Next()) return Failed(code);
    if (Status allowed = MayChange(); !allowed) return allowed;
    if (::rmdir(path.c_str()) != 0) return Failed(PathFailure(errno, path));
    return Succeeded();
}

}  // namespace plix

namespace plix {

namespace {

// Creates one folder; one that is there already is fine, anything else in
// its place is not: a parent that is a file makes the path unreachable (76),
// as it does for an open, and the folder itself is refused as a file (75).
int MakeOneDirectory(const std::string& path, bool isParent)
{
    if (::mkdir(path.c_str(), 0700) == 0) {
        // A folder whose own entry could vanish in a power cut would take the
        // files later made durable inside it along.
        SyncDirectory(ParentOf(path));
        return 0;
    }
    const int error = errno;
    if (error == EEXIST) return IsDirectory(path) ? 0 : isParent ? PathNotFound : PathFileAccessError;
    return PathFailure(error, path);
}

}  // namespace

Status FileChannels::Truncate(int channel, std::uint64_t length)
{
    const int injected = m_faults->Next(channel);
    Channel* open = Slot(channel);
    if (!open) return Failed(injected ? injected : BadChannelNumber);
    if (Status allowed = MayChange(); !allowed) return allowed;
    Status cut = Succeeded();
    if (injected)
        cut = Failed(injected);
    else if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        cut = Failed(FromErrno(EFBIG));
    else if (::ftruncate(open->fd, static_cast<off_t>(length)) != 0)
        cut = FailedErrno();
    if (!cut && open->failure == 0) open->failure = cut.Error();
    return cut;
}

Result<FileIdentity> FileChannels::Identity(int channel)
{
    if (const int code = m_faults->Next(channel)) return FileError{code};
    Channel* open = Slot(channel);
    if (!open) return FileError{BadChannelNumber};
    struct stat info {};
    if (::fstat(open->fd, &info) != 0) return FileError{FromErrno(errno)};
    return IdentityFrom(info);
}

Result<FileIdentity> FileChannels::IdentityOf(const std::string& path)
{
    if (const int code = m_faults->Next()) return FileError{code};
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileError{PathFailure(errno, path)};
    return IdentityFrom(info);
}

Status FileChannels::MakeDirectories(const std::string& path)
{
    if (const int code = m_faults->Next()) return Failed(code);
    if (Status allowed = MayChange(); !allowed) return allowed;
    if (path.empty()) return Failed(FileNotFound);
    // Parents first, each as its own mkdir, so a folder made by someone else
    // meanwhile is simply found.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (path[slash - 1] == '/') continue;
        if (const int code = MakeOneDirectory(path.substr(0, slash), true)) return Failed(code);
    }
    if (path.back() == '/') return Succeeded();
    if (const int code = MakeOneDirectory(path, false)) return Failed(code);
    return Succeeded();
}

Status FileChannels::SyncFolder(const std::string& path)
{
    if (const int code = m_faults->Next()) return Failed(code);
    if (Status allowed = MayChange(); !allowed) return allowed;
    if (const int error = FsyncFolder(path)) return Failed(PathFailure(error, path));
    return Succeeded();
}

Result<std::vector<std::string>> FileChannels::FolderEntries(const std::string& path)
{
    if (const int code = m_faults->Next()) return FileError{code};
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return FileError{PathFailure(errno, path)};
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    const int error = errno;
    ::closedir(folder);
    if (error != 0) return FileError{FromErrno(error)};
    return names;
}

Status FileChannels::Rename(const std::string& from, const std::string& to)
{
    if (const int code = m_faults->Next()) return Failed(code);
    if (Status allowed = MayChange(); !allowed) return allowed;
    if (::rename(from.c_str(), to.c_str()) == 0) {
        SyncDirectory(ParentOf(to));
        return Succeeded();
    }
    const int error = errno;
    struct stat info {};
    if (error == ENOENT && ::lstat(from.c_str(), &info) == 0) return Failed(PathFailure(error, to));
    return Failed(PathFailure(error, from));
}

}  // namespace plix
