/*
 * Opens a bench movie in a session, or throws.
 */
#include "bench/SessionMovie.h"

#include <stdexcept>

namespace plix {

SessionMovie::SessionMovie(std::int32_t frames, BenchRecords records)
    : bench(frames, records), session(bench.channels, prompter, bench.HistoryFolder())
{
    // EnterOpen runs only after CheckAcquired has answered Ready.
    if (session.CheckAcquired(bench.Path()) != MovieSession::OpenStep::Ready || !session.EnterOpen())
        throw std::runtime_error("the bench movie did not open");
}

}  // namespace plix
