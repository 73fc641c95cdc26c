#pragma once

#include <benchmark/benchmark.h>

namespace plix {

// The insertions made through the movie session, with the undo history on,
// and the undo of one; registered beside the plain ones in InsertBench.cpp.
void BM_PeakMemory10MFramesWithHistory(benchmark::State& state);
void BM_InsertAllBytesWithHistory(benchmark::State& state);
void BM_InsertByte2OnlyWithHistory(benchmark::State& state);
void BM_UndoAllBytes(benchmark::State& state);

}  // namespace plix
