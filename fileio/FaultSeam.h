#pragma once

#include <cstdint>
#include <functional>

namespace plix {

// Lets a test make the Nth file-channel operation from now fail. Counted
// operations: every open, read, write, length, sync, truncate, identity, lock query,
// delete, folder creation, folder sync, folder listing and rename, and every
// close of a channel that holds a file.
class FaultSeam {
public:
    enum class Mode {
        Transient,   // only the Nth operation fails
        Persistent,  // the Nth and every later operation fail
        ShortWrite,  // the Nth operation, if a write, writes part of its bytes, then fails with 61;
                     // any other operation fails as Transient with 61
    };

    // Arms the seam: operation number `nth` (1 = the next one) fails with `code`.
    // With `onlyChannel`, only the operations on that channel are counted
    // (and fail), so a test can name "the movie's third operation" whatever
    // the undo history does in between.
    void Arm(std::uint64_t nth, int code, Mode mode = Mode::Transient, int onlyChannel = kAnyChannel);

    // Arms the seam to run `action` just before operation number `nth`, which then goes ahead: how a test
    // puts what another program does (a file removed or renamed) between two operations. Counted as Arm
    // counts; replaces an armed fault.
    void RunBefore(std::uint64_t nth, std::function<void()> action, int onlyChannel = kAnyChannel);

    void Disarm();

    // Whether an armed fault (or action) has fired since the seam was last armed.
    bool Fired() const { return m_fired; }

    static constexpr int kAnyChannel = 0;

    // Called by the channels before each counted operation on `channel` (an
    // operation on a path has none): the code to fail with, or 0 to go ahead.
    // Disarmed, this is one test and nothing else.
    int Next(int channel = kAnyChannel)
    {
        return m_armed && (m_onlyChannel == kAnyChannel || channel == m_onlyChannel) ? CountDown() : 0;
    }

    // True when the failure just returned by Next() asks for a short write.
    bool ShortWriteDue() const { return m_shortWriteDue; }

private:
    int CountDown();

    bool m_armed = false;
    bool m_fired = false;
    bool m_shortWriteDue = false;
    std::uint64_t m_countdown = 0;
    int m_code = 0;
    int m_onlyChannel = kAnyChannel;
    Mode m_mode = Mode::Transient;
    std::function<void()> m_action;
};

}  // namespace plix
