#pragma once

namespace plix {

// The process's peak resident size so far (getrusage's ru_maxrss), in MiB.
double PeakRssMiB();

// Starts the peak resident size afresh from what is resident now
// (/proc/self/clear_refs), so that PeakRssSinceResetMiB tells the peak of
// what runs after it alone.
void ResetPeakRss();
// The peak resident size since the last ResetPeakRss (VmHWM), in MiB.
double PeakRssSinceResetMiB();

// What is resident now (/proc/self/statm), in MiB.
double CurrentRssMiB();

// What the heap holds in use now (glibc's mallinfo2), in MiB: unlike the
// resident size, it drops again when memory is freed and grows when freed
// memory is used again.
double HeapInUseMiB();

}  // namespace plix
