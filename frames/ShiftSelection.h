#pragma once

#include "changes/MovieChange.h"
#include "session/FrameSelection.h"

#include <cstdint>
#include <optional>

namespace plix {

class MovieSession;

// The frames of the movie the selection covers: its range held to frames
// 1..frameCount; none when no frame of the movie is in it.
std::optional<FrameSpan> SelectedFrames(const std::optional<FrameSpan>& range, std::int32_t frameCount);
// The same of `selection` in `session`'s movie; none while no movie is open.
std::optional<FrameSpan> SelectedFrames(const MovieSession& session, const FrameSelection& selection);

// The frames of the range after the movie's last, which a command on
// SelectedFrames leaves out; none when the range ends in the movie or has no
// frame in it.
std::optional<FrameSpan> FramesPastTheEnd(const std::optional<FrameSpan>& range, std::int32_t frameCount);

// What is selected after a change that moved frames, by its metrics and the
// movie's new frame count: the frames it inserted, or else the frame that
// now follows what it removed (the last frame when it removed the end);
// none when the movie has no frames left.
std::optional<FrameSpan> SelectionAfterShift(const ChangeMetrics& made, std::int32_t frameCount);

}  // namespace plix
