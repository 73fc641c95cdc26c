#include "fileio/FaultSeam.h"

#include "fileio/FileErrorCodes.h"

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
}

void FaultSeam::Disarm()
{
    m_armed = false;
    m_shortWriteDue = false;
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
    return m_code;
}

}  // namespace plix
