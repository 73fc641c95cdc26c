#include "cli/TerminalProgress.h"

namespace plix {

TerminalProgress::TerminalProgress(std::ostream& terminal, Clock clock)
    : m_terminal(terminal), m_clock(std::move(clock)), m_buffer(*this), m_messages(&m_buffer)
{
}

void TerminalProgress::Begin(const std::string& what, std::uint64_t totalFrames, bool)
{
    m_what = what;
    m_total = totalFrames;
    m_done = 0;
    m_drawn = 0;
}

bool TerminalProgress::Advance(std::uint64_t doneFrames)
{
    // A change of no whole frame (the format flag) has nothing to count.
    if (m_total == 0) return true;
    m_done = doneFrames;
    // The first count shows at once; after that the line changes only as often as a person can read it.
    if (!m_lineOpen || m_clock() - m_drawnAt >= kRedrawInterval) Draw();
    return true;
}

void TerminalProgress::End()
{
    // The last count the line shows is where the change stopped.
    if (m_drawn != m_done) Draw();
    CloseLine();
}

void TerminalProgress::Draw()
{
    const std::string line =
        m_what + ": " + std::to_string(m_done) + " of " + std::to_string(m_total) + " frames";
    // One write for the whole line, so the terminal never shows half of it.
    m_terminal << (m_lineOpen ? "\r" + line : line) << std::flush;
    m_lineOpen = true;
    m_drawn = m_done;
    m_drawnAt = m_clock();
}

void TerminalProgress::CloseLine()
{
    if (!m_lineOpen) return;
    m_terminal << '\n' << std::flush;
    m_lineOpen = false;
}

TerminalProgress::MessageBuffer::int_type TerminalProgress::MessageBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    m_progress.CloseLine();
    m_progress.m_terminal.put(traits_type::to_char_type(c));
    return m_progress.m_terminal ? c : traits_type::eof();
}

std::streamsize TerminalProgress::MessageBuffer::xsputn(const char* text, std::streamsize size)
{
    m_progress.CloseLine();
    m_progress.m_terminal.write(text, size);
    return m_progress.m_terminal ? size : 0;
}

int TerminalProgress::MessageBuffer::sync()
{
    m_progress.m_terminal.flush();
    return m_progress.m_terminal ? 0 : -1;
}

}  // namespace plix
