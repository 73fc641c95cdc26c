/*
 * Reads the process's memory use from the kernel and the C library and converts it to MiB.
 * ResetPeakRss and PeakRssSinceResetMiB belong together: the first lowers the kernel's high-water
 * mark to the present size, the second reads the mark reached since. Nothing is cached between
 * calls.
 */
#include "bench/BenchMemory.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace plix {

double PeakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

void ResetPeakRss()
{
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs) throw std::runtime_error("cannot reset the peak resident size");
    std::fputs("5", refs);
    // The write is buffered, so it may reach the kernel only here, and a refusal shows in the
    // result of fclose.
    if (std::fclose(refs) != 0) throw std::runtime_error("cannot reset the peak resident size");
}

double PeakRssSinceResetMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // in kB
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

double CurrentRssMiB()
{
    long pages = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        // The total size comes first and is read just to get to the resident count; an unreadable
        // file yields 0, not an exception.
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double HeapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    // uordblks leaves out blocks that malloc mapped separately, so hblkhd is added to count large
    // buffers.
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

}  // namespace plix
