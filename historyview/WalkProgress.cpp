#include "historyview/WalkProgress.h"

#include <algorithm>

namespace plix {

WalkProgress::WalkProgress(ChangeProgress& shown, const std::string& what, std::uint64_t totalFrames)
    : m_shown(shown), m_totalFrames(totalFrames)
{
    // Every undo and redo can be stopped and put back, so the walk can too.
    m_shown.Begin(what, totalFrames, true);
}

WalkProgress::~WalkProgress()
{
    m_shown.End();
}

void WalkProgress::Begin(const std::string&, std::uint64_t totalFrames, bool)
{
    End();
    m_partFrames = totalFrames;
}

bool WalkProgress::Advance(std::uint64_t doneFrames)
{
    return m_shown.Advance(std::min(m_doneBefore + std::min(doneFrames, m_partFrames), m_totalFrames));
}

void WalkProgress::End()
{
    // A part that ended early (refused, or done in fewer frames) still counts whole.
    m_doneBefore += m_partFrames;
    m_partFrames = 0;
}

}  // namespace plix
