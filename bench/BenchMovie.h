#pragma once

#include "bench/RecordMaker.h"
#include "fileio/FileChannels.h"
#include "record/MovieFile.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plix {

// A movie of `frames` records in a fresh temp directory, open on channel 1;
// the directory goes with the object.
class BenchMovie {
public:
    explicit BenchMovie(std::int32_t frames, BenchRecords records = BenchRecords::Released);
    // Its records from `next`, asked once a frame in order.
    BenchMovie(std::int32_t frames, const std::function<FrameBytes()>& next);
    ~BenchMovie();
    BenchMovie(const BenchMovie&) = delete;
    BenchMovie& operator=(const BenchMovie&) = delete;

    // The movie's folder and path, and a folder beside it for its undo history.
    const std::string& Folder() const { return m_dir; }
    std::string Path() const { return m_dir + "/movie.pxr"; }
    std::string HistoryFolder() const { return m_dir + "/state"; }

    FileChannels channels;
    MovieFile movie{channels};

private:
    std::string m_dir;
};

}  // namespace plix
