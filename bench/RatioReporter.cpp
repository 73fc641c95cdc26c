/*
 * Collects the times and counters of benchmarks as they are reported, then prints how they compare
 * once the runs are over. ReportRuns fills two maps by name while the console table is printed as
 * usual. Finalize reads the maps at the end, so a ratio can join benchmarks reported at different
 * times. A benchmark that did not run has no entry, and the ratios that need it are left out. The
 * targets are text for the reader: nothing here compares a figure with them.
 */
#include "bench/RatioReporter.h"

#include <cstdio>

namespace plix {
namespace {

// The adjusted time is in the run's own unit, so dividing by that unit's multiplier makes runs in
// different units comparable: 250 in milliseconds becomes 250 / 1000 = 0.25.
double Seconds(const benchmark::BenchmarkReporter::Run& run)
{
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        // The function name leaves out arguments and iteration counts, so it matches the plain
        // names looked up in Finalize; a later run under the same name replaces the earlier
        // figures.
        const std::string name = run.run_name.function_name;
        m_seconds[name] = Seconds(run);
        // The key joins both names, as in BM_Shift10MRuns/write_ms, so equal counter names of
        // different benchmarks stay apart.
        for (const auto& [counter, value] : run.counters) m_counters[name + "/" + counter] = value;
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    // Prints nothing unless both names have a time and the lower one is above zero, so the calls
    // below need not check which benchmarks ran. 0.9 s over 0.3 s prints 3.00.
    const auto ratio = [this](const char* over, const char* under) {
        const auto top = m_seconds.find(over);
        const auto bottom = m_seconds.find(under);
        if (top == m_seconds.end() || bottom == m_seconds.end() || bottom->second <= 0) return;
        std::printf("%-34s / %-34s = %8.2f\n", over, under, top->second / bottom->second);
    };
    std::printf(
        "\nRatios (targets: insertions and undo, history or not, <= 3 x the sequential write; naive >= 100 x "
        "each "
        "insertion)\n");
    ratio("BM_InsertAllBytes", "BM_SequentialWrite");
    ratio("BM_InsertByte2Only", "BM_SequentialWrite");
    ratio("BM_InsertAllBytesWithHistory", "BM_SequentialWrite");
    ratio("BM_InsertByte2OnlyWithHistory", "BM_SequentialWrite");
    ratio("BM_UndoAllBytes", "BM_SequentialWrite");
    ratio("BM_CliInsert10MFramesVaried", "BM_ProcessSequentialWrite10MFrames");
    ratio("BM_CliInsert10MFramesReleased", "BM_ProcessSequentialWrite10MFrames");
    // Asking with count adds no entry, as operator[] would, so a benchmark that did not run is not
    // taken for one that did.
    if (m_seconds.count("BM_CliPaste1MFrames") || m_seconds.count("BM_Xxd1MFrames")) {
        std::printf(
            "\nRatios (targets: paste <= 3 x (the write of its 3,000,000 bytes + show writing its clip); "
            "show <= 1 x xxd -c 3 over the same movie)\n");
        // The limit is the sum of two benchmarks, which the lambda cannot take, so the three are
        // looked up by hand: 0.6 s over 0.1 s + 0.2 s prints 2.00.
        const auto write = m_seconds.find("BM_ProcessSequentialWrite1MFrames");
        const auto show = m_seconds.find("BM_CliShowClip1MFrames");
        const auto paste = m_seconds.find("BM_CliPaste1MFrames");
        if (write != m_seconds.end() && show != m_seconds.end() && paste != m_seconds.end())
            std::printf("%-34s / %-34s = %8.2f\n", "BM_CliPaste1MFrames", "(write + show of its clip)",
                        paste->second / (write->second + show->second));
        ratio("BM_CliShowClip1MFrames", "BM_Xxd1MFrames");
    }
    if (m_seconds.count("BM_CliShowJson1MFrames") || m_seconds.count("BM_CliFindJson1MFrames")) {
        std::printf("\nRatios (targets: show --json and find --json <= 1 x xxd -c 3 over the same movie)\n");
        ratio("BM_CliShowJson1MFrames", "BM_Xxd1MFrames");
        ratio("BM_CliFindJson1MFrames", "BM_Xxd1MFrames");
    }
    if (m_seconds.count("BM_CliDiffUnrelated1M") || m_seconds.count("BM_CliDiffJsonUnrelated1M")) {
        std::printf(
            "\nRatios (targets, two unrelated 1,000,000-frame movies: diff <= 1 x show of both; diff --json "
            "<= 1 "
            "x xxd -c 3 of both)\n");
        ratio("BM_CliDiffUnrelated1M", "BM_CliShowBothUnrelated1M");
        ratio("BM_CliDiffJsonUnrelated1M", "BM_XxdBothUnrelated1M");
    }
    // Only the explanation is printed here: the benchmarks work out these figures themselves, and
    // they appear in the counter list at the end.
    if (m_counters.count("BM_AlignThreeHunks10M/align_x_read") ||
        m_counters.count("BM_Align1000Hunks100M/align_x_read") ||
        m_counters.count("BM_AlignUnrelated1M/align_x_read"))
        std::printf(
            "\nAlignment: the align_x_read counters are the median alignment's time over the median read of "
            "both "
            "files (targets: 3 hunks in 10,000,000 frames <= 2, 1,000 hunks in 100,000,000 <= 4 with "
            "align_peak_over_start_MiB <= 64, unrelated 1,000,000-frame movies <= 4)\n");
    // The slow way is on top here, so a larger figure is the better one, unlike in the ratios
    // above.
    ratio("BM_NaiveSingleByteWrites", "BM_InsertAllBytes");
    ratio("BM_NaiveSingleByteWrites", "BM_InsertByte2Only");
    // Either benchmark is enough for the heading, while each ratio still needs both of its own.
    if (m_seconds.count("BM_FramesOpenPaint1K") || m_seconds.count("BM_FramesJumpPaint1K")) {
        std::printf(
            "\nRatios (targets: the Frames window on the longest movie <= 1.5 x on a 1,000-frame one)\n");
        ratio("BM_FramesOpenPaint2G", "BM_FramesOpenPaint1K");
        ratio("BM_FramesJumpPaint2G", "BM_FramesJumpPaint1K");
    }
    if (m_counters.count("BM_Find100MFramesNoMatch/warm_find_speed_over_read"))
        std::printf(
            "\nFind: the *_find_speed_over_read counters are the median read's time over the median "
            "search's, "
            "warm and cold cache (target >= 0.5), find_peak_over_start_MiB its peak memory above its "
            "start\n");
    if (m_seconds.count("BM_BranchSwitchWalk")) {
        std::printf(
            "\nRatios (targets: a switch between two branches of 10 steps <= 1.2 x those steps one by "
            "one)\n");
        ratio("BM_BranchSwitchWalk", "BM_BranchSwitchStepByStep");
    }
    if (m_seconds.count("BM_FramesScrollNoMarkers")) {
        std::printf("\nRatios (targets: a movie with 10,000 markers opened and scrolled <= 1.2 x without)\n");
        ratio("BM_FramesScroll10KMarkers", "BM_FramesScrollNoMarkers");
    }
    if (m_counters.count("BM_Shift10MRuns/write_ms") || m_counters.count("BM_Shift10MMostlyBlank/write_ms"))
        std::printf(
            "\nFrame shifts: the *_x_write counters are each operation's median over the median of the "
            "write of the 30,000,000 bytes that move (target <= 3), *_peak_MiB its peak memory above its "
            "start (target <= 64)\n");
    std::printf("\n");
    // The map is ordered by name, so the counters of one benchmark stand together.
    for (const auto& [name, value] : m_counters) std::printf("%-53s = %8.2f\n", name.c_str(), value);
    std::printf(
        "(targets: the peak memory of each 10,000,000-frame insertion under 64 MiB above its start; the "
        "Frames "
        "window at most 32 MiB above the main window; a 1,000,000-frame change read again by the grid only "
        "in the blocks it shows, 768 bytes each, and a shift of a 10,000,000-frame movie likewise; the batch "
        "tool's show at most 16 MiB and at least 20 "
        "MB/s; paste's peak at most 64 MiB whatever the clip's length; a 5,000,000-frame Copy held and at "
        "its "
        "peak at most 1.2 x its records above its start)\n");
}

}  // namespace plix
