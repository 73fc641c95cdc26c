// plix-bench-longest-shift: 1,000 frames deleted at frame 1 of the longest
// movie there can be (2,147,483,647 frames, a sparse file of 6 GiB), through
// the session, for a limited time: how many frames a second it moves, the
// memory it holds while it runs, and whether asking to stop stops it.
//
// Three runs, each on a fresh movie: with a history that holds the old
// bytes, asked to stop after the seconds given, then half-way through
// moving the frames; then with the history's usual limit, which they do not
// fit (the session asks to go on without undo), asked to stop after a
// second. Each writes real bytes into its sparse file for as long as it
// goes; the file is deleted after it.
//
//     plix-bench-longest-shift [seconds before asking to stop, default 10]
#include "bench/BenchMemory.h"
#include "common/ChangeProgress.h"
#include "common/Prompter.h"
#include "fileio/FileChannels.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kLongestFrames = MovieFile::kMaxFrameCount;
constexpr std::int32_t kShiftFrames = 1'000;
// How long the change may go on after it was asked to stop before this
// program calls it not stopping.
constexpr double kGraceSeconds = 5;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The first kMarkedFrames records of the movie, each naming its frame, so
// that where they stand tells whether frames moved; the rest read as zeros.
constexpr std::int32_t kMarkedFrames = 2 * kShiftFrames;
std::vector<std::uint8_t> MarkedRecords()
{
    std::vector<std::uint8_t> records;
    for (std::int32_t frame = 1; frame <= kMarkedFrames; ++frame)
        for (int byte = 0; byte < 3; ++byte)
            records.push_back(static_cast<std::uint8_t>(frame >> (8 * byte)));
    return records;
}

// A sparse movie of the longest length in a temp folder of its own, with a
// history folder beside it; the folder goes with the object.
class LongestMovie {
public:
    LongestMovie()
    {
        const char* base = std::getenv("TMPDIR");
        std::string dir = std::string(base && *base ? base : "/tmp") + "/plix-bench-longest-XXXXXX";
        if (!mkdtemp(dir.data())) throw std::runtime_error("cannot create a directory from " + dir);
        m_dir = dir;
        std::vector<char> header(MovieFile::MovieHeaderSize, 0);
        std::copy(MovieFile::MovieSignature.begin(), MovieFile::MovieSignature.end(), header.begin());
        header[MovieFile::FormatByteOffset] = static_cast<char>(MovieFile::ThreePlayerBit);
        std::ofstream file(Path(), std::ios::binary);
        file.write(header.data(), static_cast<std::streamsize>(header.size()));
        const std::vector<std::uint8_t> marked = MarkedRecords();
        file.write(reinterpret_cast<const char*>(marked.data()), static_cast<std::streamsize>(marked.size()));
        file.close();
        if (!file) throw std::runtime_error("cannot write " + Path());
        std::filesystem::resize_file(
            Path(), static_cast<std::uintmax_t>(MovieFile::FrameOffset(kLongestFrames + 1LL)));
    }
    ~LongestMovie() { Remove(); }
    LongestMovie(const LongestMovie&) = delete;
    LongestMovie& operator=(const LongestMovie&) = delete;

    std::string Path() const { return m_dir + "/movie.pxr"; }
    std::string HistoryFolder() const { return m_dir + "/state"; }
    // What the movie takes on disk, in MB.
    double AllocatedMB() const
    {
        struct stat status {};
        return ::stat(Path().c_str(), &status) == 0 ? static_cast<double>(status.st_blocks) * 512 / 1e6 : -1;
    }
    void Remove()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

private:
    std::string m_dir;
};

// Says yes to going on without undo and keeps the messages shown.
class RecordingPrompter : public Prompter {
public:
    void ShowMessage(const std::string& title, const std::string& text) override
    {
        std::printf("  message: %s: %s\n", title.c_str(), text.c_str());
    }
    bool AskYesNo(const std::string& title, const std::string& text, Default) override
    {
        if (text != MovieMessages::kTooLargeShiftText) throw std::runtime_error(title + ": " + text);
        std::printf("  asked (answered Yes): %s\n", text.c_str());
        return true;
    }
};

// When a run asks the change to stop: after some seconds, or once some
// frames are done (the frames of both its stages, keeping and moving).
struct StopAt {
    double seconds = 1e9;
    std::uint64_t frames = UINT64_MAX;
};

// Asks to stop at `stop`; prints the rate and the memory once a second;
// gives up on a change that goes on kGraceSeconds after it was asked to stop.
class TimedProgress : public ChangeProgress {
public:
    TimedProgress(StopAt stop, LongestMovie& movie) : m_stop(stop), m_movie(movie) {}

    void Begin(const std::string& what, std::uint64_t totalFrames, bool cancellable) override
    {
        std::printf("  begin: %s, %llu frames, cancellable %s\n", what.c_str(),
                    static_cast<unsigned long long>(totalFrames), cancellable ? "yes" : "no");
        ResetPeakRss();
        m_startRss = PeakRssSinceResetMiB();
        m_start = Clock::now();
        m_lastReport = 0;
    }
    bool Advance(std::uint64_t doneFrames) override
    {
        const double now = SecondsSince(m_start);
        m_doneFrames = doneFrames;
        if (now - m_lastReport >= 1) {
            m_lastReport = now;
            std::printf(
                "  %5.1f s: %llu frames, %.1f M frames/s, peak %.1f MiB above the start, file %.0f MB\n", now,
                static_cast<unsigned long long>(doneFrames), static_cast<double>(doneFrames) / now / 1e6,
                PeakRssMiBAboveStart(), m_movie.AllocatedMB());
            std::fflush(stdout);
        }
        if (!m_askedAt) {
            if (now < m_stop.seconds && doneFrames < m_stop.frames) return true;
            m_askedAt = now;
            std::printf("  %5.1f s: asked to stop at %llu frames\n", now,
                        static_cast<unsigned long long>(doneFrames));
        }
        if (now >= *m_askedAt + kGraceSeconds) {
            std::printf(
                "  NOT STOPPED %.0f s after it was asked to, at %llu frames; peak %.1f MiB above the "
                "start; ending here\n",
                kGraceSeconds, static_cast<unsigned long long>(doneFrames), PeakRssMiBAboveStart());
            m_movie.Remove();
            std::fflush(stdout);
            std::_Exit(2);
        }
        return false;
    }
    void End() override
    {
        std::printf("  end after %.1f s, %llu frames; peak %.1f MiB above the start\n", SecondsSince(m_start),
                    static_cast<unsigned long long>(m_doneFrames), PeakRssMiBAboveStart());
        if (m_askedAt)
            std::printf("  it went on %.1f s after it was asked to stop\n",
                        SecondsSince(m_start) - *m_askedAt);
    }

private:
    double PeakRssMiBAboveStart() const { return PeakRssSinceResetMiB() - m_startRss; }

    StopAt m_stop;
    LongestMovie& m_movie;
    double m_startRss = 0;
    Clock::time_point m_start;
    double m_lastReport = 0;
    std::uint64_t m_doneFrames = 0;
    std::optional<double> m_askedAt;
};

const char* OutcomeName(MovieSession::Outcome outcome)
{
    switch (outcome) {
        case MovieSession::Outcome::Done:
            return "Done";
        case MovieSession::Outcome::Refused:
            return "Refused";
        case MovieSession::Outcome::Failed:
            return "Failed";
        case MovieSession::Outcome::Cancelled:
            return "Cancelled";
    }
    return "?";
}

// Which marked frames the first ones hold now: 1 as it was, 1001 after the delete.
std::int32_t FirstMark(MovieSession& session)
{
    std::array<std::uint8_t, 3> record{};
    if (!session.ReadRecords(1, record)) return -1;
    return record[0] | record[1] << 8 | record[2] << 16;
}

// One delete of the longest movie, its history held to `historyLimit` bytes.
void DeleteFromLongest(const char* title, StopAt stop, std::uint64_t historyLimit)
{
    std::printf("%s\n", title);
    LongestMovie movie;
    FileChannels channels;
    RecordingPrompter prompter;
    TimedProgress progress(stop, movie);
    MovieSession session(channels, prompter, movie.HistoryFolder(), historyLimit);
    if (!channels.OpenExclusive(MovieFile::kChannel, movie.Path()) ||
        session.CheckAcquired(movie.Path()) != MovieSession::OpenStep::Ready || !session.EnterOpen())
        throw std::runtime_error("the longest movie did not open");
    session.SetProgress(&progress);
    const auto start = Clock::now();
    const MovieSession::Outcome outcome = session.DeleteFrames(1, kShiftFrames);
    std::printf(
        "  outcome %s after %.1f s: %d frames, frame 1 holds marked frame %d, redo step %s, file %.0f MB "
        "on disk\n",
        OutcomeName(outcome), SecondsSince(start), session.FrameCount(), FirstMark(session),
        session.RedoStep() ? "kept" : "none", movie.AllocatedMB());
    session.Close();
}

}  // namespace
}  // namespace plix

int main(int argc, char** argv)
{
    using plix::StopAt;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const std::uint64_t kept = std::uint64_t{8} << 30;
    // Of the frames a change reports, the first half are kept, the second half moved.
    const std::uint64_t whileMoving = std::uint64_t{3} * plix::kLongestFrames / 2;
    try {
        plix::DeleteFromLongest(
            "A history that holds the old bytes (8 GiB), asked to stop after the time given:",
            StopAt{seconds}, kept);
        plix::DeleteFromLongest(
            "The same, asked to stop half-way through moving the frames:", StopAt{1e9, whileMoving}, kept);
        // Last: it may end the program.
        plix::DeleteFromLongest("The history's usual limit, asked to stop after one second:", StopAt{1},
                                plix::HistoryStore::kDefaultLimitBytes);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "plix-bench-longest-shift: %s\n", failure.what());
        return 1;
    }
    return 0;
}
