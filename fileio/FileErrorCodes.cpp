#include "fileio/FileErrorCodes.h"

#include <cerrno>

namespace plix::FileErrorCodes {
namespace {

struct Row {
    int errnoValue;
    int code;
};

// The one table from system errors to file error codes. The five codes the
// messages name come first; every other errno that a channel operation can
// plausibly meet has a number of its own in 101..199, so a bug report that
// quotes "Error # 104" says which system error it was. An errno missing here
// still gets a distinct number: 1000 + errno.
constexpr Row kTable[] = {
    {ENOENT, FileNotFound},  // the channels turn this into PathNotFound when the directory is missing
    {ENOTDIR, PathNotFound},
    {ENOSPC, DiskFull},
    {EDQUOT, DiskFull},
    {EACCES, PathFileAccessError},
    {EPERM, PathFileAccessError},
    {EROFS, PathFileAccessError},
    {EISDIR, PathFileAccessError},
    {ETXTBSY, PathFileAccessError},
    {ENXIO, PathFileAccessError},  // a socket, or a device without its hardware
    {ENODEV, PathFileAccessError},
    {EIO, 101},             // the device reported an input/output error
    {EMFILE, 102},          // this process has too many files open
    {ENFILE, 103},          // the system has too many files open
    {EFBIG, FileTooLarge},  // the file would grow past the file system's limit
    {ELOOP, 105},           // too many symbolic links in the path
    {ENAMETOOLONG, 106},    // the path or one of its names is too long
    {ENOMEM, 107},          // the kernel ran out of memory
    {EINVAL, 108},          // the file system refused the request as invalid
    {EBADF, 109},           // the channel's descriptor does not allow the operation
    {EBUSY, 110},           // the file system object is in use by the system
    {EEXIST, 111},          // a temporary name was taken
    {EXDEV, 112},           // a rename would cross file systems
    {EOVERFLOW, 113},       // a size or offset does not fit
    {EAGAIN, 114},          // the operation would have blocked
    {EINTR, 115},           // interrupted by a signal
    {ENOLCK, 116},          // the file system cannot hold the lock
    {ESTALE, 117},          // a network file handle went stale
    {EMLINK, 118},          // too many links
    {EOPNOTSUPP, 119},      // the file system does not support the operation
    {EFAULT, 120},          // a bad buffer address
};

constexpr int kUnlistedBase = 1000;

}  // namespace

int FromErrno(int errnoValue)
{
    for (const Row& row : kTable)
        if (row.errnoValue == errnoValue) return row.code;
    return kUnlistedBase + (errnoValue > 0 ? errnoValue : 0);
}

int ToErrno(int code)
{
    for (const Row& row : kTable)
        if (row.code == code) return row.errnoValue;
    return code > kUnlistedBase ? code - kUnlistedBase : 0;
}

}  // namespace plix::FileErrorCodes
