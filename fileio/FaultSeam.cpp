/*
 * Counts file operations down to a chosen one, then returns an error code or runs a stored action;
 * arming replaces whatever was armed before, and Next() comes here only while armed.
 */
#include "fileio/FaultSeam.h"

#include "fileio/FileErrorCodes.h"

#include <utility>

namespace plix {

void FaultSeam::Arm(std::uint64_t nth, int code, Mode mode, int onlyChannel)
{
    m_onlyChannel = onlyChannel;
    m_armed = true;
    m_fired = false;
    m_shortWriteDue = false;
    m_countdown = nth == 0 ? 1 : nth;
    m_code = mode == Mode::ShortWrite ? FileErrorCodes::DiskFull : code;
    m_mode = mode;
    m_action = nullptr;
}

void FaultSeam::RunBefore(std::uint64_t nth, std::function<void()> action, int onlyChannel)
{
    Arm(nth, 0, Mode::Transient, onlyChannel);
    m_action = std::move(action);
}

void FaultSeam::Disarm()
{
    m_armed = false;
    m_shortWriteDue = false;
    m_action = nullptr;
}

int FaultSeam::CountDown()
{
    m_shortWriteDue = false;
    if (m_countdown > 1) {
        --m_countdown;
        return 0;
    }
    m_fired = true;
    m_shortWriteDue = m_mode == Mode::ShortWrite;
    if (m_mode != Mode::Persistent) m_armed = false;
    // Disarmed and emptied first, so file operations made by the action itself are neither counted
    // nor able to run it again.
    if (m_action) std::exchange(m_action, nullptr)();
    return m_code;
}

}  // namespace plix
