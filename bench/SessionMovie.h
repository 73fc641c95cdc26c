#pragma once

#include "bench/BenchMovie.h"
#include "bench/SilentPrompter.h"
#include "session/MovieSession.h"

#include <cstdint>

namespace plix {

// A bench movie open in a session with a history folder of its own.
struct SessionMovie {
    explicit SessionMovie(std::int32_t frames, BenchRecords records = BenchRecords::Released);

    BenchMovie bench;
    SilentPrompter prompter;
    MovieSession session;
};

}  // namespace plix
