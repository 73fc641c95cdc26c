#pragma once

namespace plix {

// The process's peak resident size so far (getrusage's ru_maxrss), in MiB.
double PeakRssMiB();

// What is resident now (/proc/self/statm), in MiB.
double CurrentRssMiB();

}  // namespace plix
