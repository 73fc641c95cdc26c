#pragma once

namespace plix {

// The process's peak resident size so far (getrusage's ru_maxrss), in MiB.
double PeakRssMiB();

// What is resident now (/proc/self/statm), in MiB.
double CurrentRssMiB();

// What the heap holds in use now (glibc's mallinfo2), in MiB: unlike the
// resident size, it drops again when memory is freed and grows when freed
// memory is used again.
double HeapInUseMiB();

}  // namespace plix
