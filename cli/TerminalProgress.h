#pragma once

#include "common/ChangeProgress.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

namespace plix {

// How far a change has come, for a person watching the terminal: one line
// "<what>: N of M frames", drawn again over itself with "\r" at most every
// kRedrawInterval and ended with a newline. Whatever the run writes to
// Messages() while the line is open starts on a line of its own. A batch run
// has no Cancel button, so it never asks to stop.
class TerminalProgress final : public ChangeProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kRedrawInterval{250};

    explicit TerminalProgress(std::ostream& terminal, Clock clock = &std::chrono::steady_clock::now);
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // The terminal for every other message of the run.
    std::ostream& Messages() { return m_messages; }

    void Begin(const std::string& what, std::uint64_t totalFrames, bool cancellable) override;
    bool Advance(std::uint64_t doneFrames) override;
    void End() override;

private:
    // Passes everything on to the terminal, first ending an open progress line.
    class MessageBuffer : public std::streambuf {
    public:
        explicit MessageBuffer(TerminalProgress& progress) : m_progress(progress) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize size) override;
        int sync() override;

    private:
        TerminalProgress& m_progress;
    };

    void Draw();
    void CloseLine();

    std::ostream& m_terminal;
    Clock m_clock;
    MessageBuffer m_buffer;
    std::ostream m_messages;
    std::string m_what;
    std::uint64_t m_total = 0;
    std::uint64_t m_done = 0;
    // What the line on the terminal shows, while one is open.
    bool m_lineOpen = false;
    std::uint64_t m_drawn = 0;
    std::chrono::steady_clock::time_point m_drawnAt;
};

}  // namespace plix
