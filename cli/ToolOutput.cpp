/*
 * Gathers output in a fixed buffer and passes it to write(2) when it fills, is synced or is
 * closed. The first errno stays in m_error, and WriteAll then refuses all further bytes. Close has
 * to be called to send the last buffered text.
 */
#include "cli/ToolOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plix {

bool ToolOutput::Close()
{
    const bool drained = Drain();
    // A close failure is recorded only after a successful drain, so it cannot replace an earlier
    // error.
    if (::close(m_descriptor) != 0 && drained) m_error = errno;
    return m_error == 0;
}

std::string ToolOutput::FailureText() const
{
    return m_error == 0 ? std::string() : std::strerror(m_error);
}

ToolOutput::int_type ToolOutput::overflow(int_type c)
{
    if (!Drain()) return traits_type::eof();
    // An eof argument asks only for the drain and adds no character.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize ToolOutput::xsputn(const char* text, std::streamsize count)
{
    if (count > epptr() - pptr()) {
        if (!Drain()) return 0;
        // Too large to buffer: written as it stands.
        if (count >= epptr() - pptr()) return WriteAll(text, count) ? count : 0;
    }
    std::memcpy(pptr(), text, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
}

int ToolOutput::sync()
{
    return Drain() ? 0 : -1;
}

bool ToolOutput::Drain()
{
    const bool written = WriteAll(pbase(), pptr() - pbase());
    // The buffer is emptied even when writing failed, which drops the unsent text.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return written;
}

bool ToolOutput::WriteAll(const char* bytes, std::streamsize count)
{
    if (m_error != 0) return false;
    while (count > 0) {
        const ssize_t written = ::write(m_descriptor, bytes, static_cast<std::size_t>(count));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            m_error = errno;
            return false;
        }
        bytes += written;
        count -= written;
    }
    return true;
}

}  // namespace plix
