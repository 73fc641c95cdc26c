/*
 * Builds a movie file for benchmarks in a fresh temp directory and removes it again on
 * destruction. The constructor opens the channel, writes the header, then asks RecordMaker for one
 * record per frame and syncs at the end. A fixed seed makes the records repeatable.
 */
#include "bench/BenchMovie.h"

#include "movie/FrameBytes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

namespace plix {
namespace {

// The records of a bench movie in order, from a fixed seed.
class RecordMaker {
public:
    explicit RecordMaker(BenchRecords records) : m_records(records) {}

    FrameBytes Next()
    {
        if (m_left == 0) NewRun();
        --m_left;
        return m_record;
    }

private:
    // Picks the next record and how long it is held. MostlyBlank alternates, starting blank: 200
    // to 999 released frames, then 1 to 32 frames of input. Released gets one run of UINT32_MAX
    // frames, more than a 32-bit frame count can use up.
    void NewRun()
    {
        const bool input =
            m_records == BenchRecords::Runs || (m_records == BenchRecords::MostlyBlank && m_inputNext);
        m_inputNext = !m_inputNext;
        if (!input) {
            m_record = kNothingHeld;
            m_left = m_records == BenchRecords::Released ? UINT32_MAX : 200 + m_random() % 800;
            return;
        }
        // Braced initialisers are evaluated left to right, so the three random draws land in the
        // same bytes with every compiler.
        m_record = {Byte(), Byte(), Byte()};
        m_left = 1 + m_random() % 32;
    }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(m_random()); }

    BenchRecords m_records;
    std::mt19937 m_random{12345};
    FrameBytes m_record{};
    std::uint32_t m_left = 0;
    bool m_inputNext = false;
};

}  // namespace

BenchMovie::BenchMovie(std::int32_t frames, BenchRecords records)
{
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/plix-bench-XXXXXX";
    if (!mkdtemp(dir.data())) throw std::runtime_error("cannot create a directory from " + dir);
    // mkdtemp has replaced the X's in place, so dir is now the real name. Path() is built from
    // m_dir, which must therefore be set before the channel is opened.
    m_dir = dir;
    if (!channels.OpenExclusive(MovieFile::kChannel, Path()))
        throw std::runtime_error("cannot open the movie in " + m_dir);

    std::vector<std::uint8_t> header(MovieFile::MovieHeaderSize, 0);
    std::copy(MovieFile::MovieSignature.begin(), MovieFile::MovieSignature.end(), header.begin());
    header[MovieFile::FormatByteOffset] = MovieFile::ThreePlayerBit;
    if (!channels.Write(MovieFile::kChannel, 0, header)) throw std::runtime_error("cannot write the header");

    // Written in slices so building the file does not raise the peak memory
    // that the benchmarks measure.
    constexpr std::int64_t kSliceFrames = std::int64_t{1} << 18;
    // One maker serves all slices, so a run can cross a slice border and the slice size does not
    // affect the content.
    RecordMaker maker(records);
    std::vector<std::uint8_t> slice;
    for (std::int64_t first = 1; first <= frames; first += kSliceFrames) {
        slice.clear();
        // Frames count from 1. With 300000 frames the first slice holds 1 to 262144 and the second
        // 262145 to 300000; with 0 frames the file is just the header.
        for (std::int64_t frame = first; frame < std::min<std::int64_t>(first + kSliceFrames, frames + 1);
             ++frame) {
            const FrameBytes record = maker.Next();
            slice.insert(slice.end(), record.begin(), record.end());
        }
        if (!channels.Write(MovieFile::kChannel, static_cast<std::uint64_t>(MovieFile::FrameOffset(first)),
                            slice))
            throw std::runtime_error("cannot write the frames");
    }
    if (!channels.Sync(MovieFile::kChannel)) throw std::runtime_error("cannot sync the movie");
}

BenchMovie::~BenchMovie()
{
    (void)channels.Close(MovieFile::kChannel);
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor.
    std::filesystem::remove_all(m_dir, ignored);
}

}  // namespace plix
