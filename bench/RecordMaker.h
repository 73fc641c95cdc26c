#pragma once

#include "record/FrameBytes.h"

#include <cstdint>
#include <random>

namespace plix {

// What a bench movie's records hold; each is the same for every run.
enum class BenchRecords {
    Released,     // every button released, one record throughout: old bytes that pack to almost nothing
    Runs,         // pseudo-random input, each held for 1 to 32 frames, as a played movie has it
    MostlyBlank,  // released, with a few frames of input every few hundred frames
};

// The records of a bench movie in order, from a fixed seed.
class RecordMaker {
public:
    explicit RecordMaker(BenchRecords records) : m_records(records) {}

    FrameBytes Next();

private:
    void NewRun();
    std::uint8_t Byte() { return static_cast<std::uint8_t>(m_random()); }

    BenchRecords m_records;
    std::mt19937 m_random{12345};
    FrameBytes m_record{};
    std::uint32_t m_left = 0;
    bool m_inputNext = false;
};

}  // namespace plix
