#pragma once

#include "session/MovieObserver.h"

#include <ostream>
#include <vector>

namespace plix::testing {

// A change notice as an observer heard it, kept past the call.
struct HeardNotice {
    ChangeCause cause = ChangeCause::Made;
    ChangeMetrics metrics;
    bool finished = true;

    bool operator==(const HeardNotice&) const = default;
};

inline void PrintTo(const HeardNotice& notice, std::ostream* out)
{
    const ChangeMetrics& m = notice.metrics;
    *out << (notice.cause == ChangeCause::Made     ? "made"
             : notice.cause == ChangeCause::Undone ? "undone"
                                                   : "redone")
         << " frames " << m.firstFrame << ".." << m.lastFrame << " -" << m.framesRemoved << " +"
         << m.framesInserted << (m.flagChanged ? " flag" : "") << (notice.finished ? "" : " (stopped)");
}

// Keeps every change notice a session sends.
class NoticeRecorder : public MovieObserver {
public:
    void MovieChanged(const ChangeNotice& notice) override
    {
        heard.push_back({notice.cause, notice.metrics, notice.finished});
    }

    std::vector<HeardNotice> heard;
};

}  // namespace plix::testing
