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
    // `passes`: how many times the step goes over its bytes; each counts
    // its share of a frame, so that the total is the frames themselves.
    StepMeter(ChangeProgress* progress, const std::string& what, std::uint64_t totalBytes, bool cancellable,
              std::uint64_t passes = 1)
        : m_progress(progress), m_passes(passes)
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
    std::uint64_t m_passes = 1;
    bool m_shown = false;
    bool m_cancellable = false;
    std::uint64_t m_done = 0;
};

}  // namespace plix
