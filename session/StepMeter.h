#pragma once

#include "changes/MovieChange.h"

#include <cstdint>
#include <string>

namespace plix {

class ChangeProgress;

// Tells the progress display how far a step has come, in frames, and
// whether the person asked to stop. Without a progress it only counts.
class StepMeter {
public:
    explicit StepMeter(ChangeProgress* progress) : m_progress(progress) {}
    StepMeter(ChangeProgress* progress, const std::string& what, std::uint64_t totalBytes, bool cancellable)
        : m_progress(progress)
    {
        Begin(what, totalBytes, cancellable);
    }
    ~StepMeter() { End(); }
    StepMeter(const StepMeter&) = delete;
    StepMeter& operator=(const StepMeter&) = delete;

    // A progress of its own for each part that is shown as one: a question
    // between two parts comes when none shows.
    void Begin(const std::string& what, std::uint64_t totalBytes, bool cancellable);
    void End();

    ChunkDone Done();

private:
    ChangeProgress* m_progress;
    bool m_shown = false;
    bool m_cancellable = false;
    std::uint64_t m_done = 0;
};

}  // namespace plix
