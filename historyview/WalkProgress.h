#pragma once

#include "common/ChangeProgress.h"

#include <cstdint>
#include <string>

namespace plix {

// One progress for a walk of several undos or redos: each begins and ends
// its own part, and the person sees one progress over all of them (one box,
// which comes up once the walk, not each step, has run long enough).
class WalkProgress : public ChangeProgress {
public:
    // `shown` is the session's progress; `totalFrames` what every step
    // together reports (MovieSession::ReplayFrames).
    WalkProgress(ChangeProgress& shown, const std::string& what, std::uint64_t totalFrames);
    ~WalkProgress() override;
    WalkProgress(const WalkProgress&) = delete;
    WalkProgress& operator=(const WalkProgress&) = delete;

    void Begin(const std::string& what, std::uint64_t totalFrames, bool cancellable) override;
    bool Advance(std::uint64_t doneFrames) override;
    void End() override;

private:
    ChangeProgress& m_shown;
    std::uint64_t m_totalFrames;
    std::uint64_t m_doneBefore = 0;  // the frames of the parts already over
    std::uint64_t m_partFrames = 0;
};

}  // namespace plix
