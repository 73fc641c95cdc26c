/*
 * Hands out one record per call, drawing a new one and its length whenever the current run is used
 * up.
 */
#include "bench/RecordMaker.h"

namespace plix {

FrameBytes RecordMaker::Next()
{
    if (m_left == 0) NewRun();
    --m_left;
    return m_record;
}

void RecordMaker::NewRun()
{
    const bool input =
        m_records == BenchRecords::Runs || (m_records == BenchRecords::MostlyBlank && m_inputNext);
    // Starting from false, MostlyBlank begins with a blank run.
    m_inputNext = !m_inputNext;
    if (!input) {
        m_record = kNothingHeld;
        m_left = m_records == BenchRecords::Released ? UINT32_MAX : 200 + m_random() % 800;
        return;
    }
    m_record = {Byte(), Byte(), Byte()};
    m_left = 1 + m_random() % 32;
}

}  // namespace plix
