/*
 * Copies a clip from a stream that can be read once into a temporary file, then serves its frames
 * from there in any order. From writes each round as ReadClipRounds hands it over and builds a
 * SpooledClip only when the clip was accepted and every write succeeded. The raw ClipFrame bytes
 * are stored, so a frame's index gives its place in the file.
 */
#include "cli/SpooledClip.h"

#include "cli/TemporaryFolder.h"
#include "fileio/FileErrorCodes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>

namespace plix {
namespace {

// A file no other program can open, gone when closed; -1 with errno set when none can be made.
int OpenUnnamed()
{
    const std::string folder = TemporaryFolder();
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These three errors lead on to the named file; any other failure goes back with its errno.
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return unnamed;
    // A file system without unnamed files: a named one, removed at once.
    std::string path = folder + "/plix-tindrel-clip-XXXXXX";
    // mkostemp fills in the Xs in place, so path then holds the name to unlink.
    const int named = ::mkostemp(path.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(path.c_str());
    return named;
}

bool WriteAll(int descriptor, const char* bytes, std::size_t size)
{
    // write may take only part of the bytes, so the loop goes on from where it stopped.
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

SpooledClip::SpooledClip(const ClipShape& shape, std::int64_t frames, int descriptor)
    : ClipSource(shape, frames), m_descriptor(descriptor)
{
}

SpooledClip::~SpooledClip()
{
    ::close(m_descriptor);
}

SpooledClip::Spooled SpooledClip::From(std::istream& in)
{
    Spooled spooled;
    const int descriptor = OpenUnnamed();
    if (descriptor < 0) {
        spooled.notKept = std::strerror(errno);
        return spooled;
    }
    std::int64_t frames = 0;
    int failure = 0;
    ClipShape shape;
    spooled.refused = ReadClipRounds(
        in,
        [&](std::span<const ClipFrame> round) {
            if (!WriteAll(descriptor, reinterpret_cast<const char*>(round.data()), round.size_bytes())) {
                // Saved at once, before a later call can change errno.
                failure = errno;
                return false;
            }
            frames += static_cast<std::int64_t>(round.size());
            return true;
        },
        &shape);
    if (failure != 0) spooled.notKept = std::strerror(failure);
    // No clip owns the descriptor yet, so a failure has to close it here.
    if (failure != 0 || !spooled.refused.empty()) {
        ::close(descriptor);
        return spooled;
    }
    spooled.clip.reset(new SpooledClip(shape, frames, descriptor));
    return spooled;
}

Status SpooledClip::Read(std::int64_t first, std::span<ClipFrame> into) const
{
    auto* bytes = reinterpret_cast<char*>(into.data());
    std::size_t size = into.size_bytes();
    auto at = static_cast<off_t>(static_cast<std::size_t>(first) * sizeof(ClipFrame));
    while (size > 0) {
        const ssize_t got = ::pread(m_descriptor, bytes, size, at);
        if (got < 0 && errno == EINTR) continue;
        // A file that ends too soon returns 0 without setting errno, so EIO is reported instead.
        if (got <= 0) return FileError{FileErrorCodes::FromErrno(got < 0 ? errno : EIO)};
        bytes += got;
        size -= static_cast<std::size_t>(got);
        at += got;
    }
    return Succeeded();
}

}  // namespace plix
