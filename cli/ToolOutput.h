#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace plix {

// The batch tool's standard output, written with write(2) so that a failure
// is known with its reason: the first failure is kept and everything after
// it is dropped (the stream on it goes bad), so a command stops at once.
class ToolOutput : public std::streambuf {
public:
    explicit ToolOutput(int descriptor) : m_descriptor(descriptor)
    {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
    ToolOutput(const ToolOutput&) = delete;
    ToolOutput& operator=(const ToolOutput&) = delete;

    // Writes what is buffered and closes the descriptor; false when that or
    // any write before failed.
    bool Close();

    // The first failure's strerror text; empty while every write succeeded.
    std::string FailureText() const;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool Drain();
    bool WriteAll(const char* bytes, std::streamsize count);

    int m_descriptor;
    int m_error = 0;  // the errno of the first failure
    std::array<char, 1 << 16> m_buffer{};
};

}  // namespace plix
