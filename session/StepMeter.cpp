/*
 * Turns the byte counts of a step's chunks into frames for the progress display, and the display's
 * answer into go on or stop.
 */
#include "session/StepMeter.h"

#include "common/ChangeProgress.h"
#include "record/MovieFile.h"

namespace plix {

void StepMeter::Begin(const std::string& what, std::uint64_t totalBytes, bool cancellable)
{
    End();
    m_cancellable = cancellable;
    m_done = 0;
    m_shown = m_progress != nullptr;
    if (m_shown) m_progress->Begin(what, totalBytes / (m_passes * MovieFile::FrameRecordSize), cancellable);
}

void StepMeter::End()
{
    if (m_shown) m_progress->End();
    m_shown = false;
}

ChunkDone StepMeter::Done()
{
    return [this](std::uint64_t bytes) {
        m_done += bytes;
        // With 2 passes over 10 frames, 20 records' worth of bytes go by and Advance ends at 10.
        const bool goOn = !m_shown || m_progress->Advance(m_done / (m_passes * MovieFile::FrameRecordSize));
        return goOn || !m_cancellable;
    };
}

}  // namespace plix
