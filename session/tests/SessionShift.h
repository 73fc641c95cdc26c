#pragma once

#include "clip/FrameClip.h"
#include "clip/HeldClip.h"
#include "session/MovieSession.h"
#include "tests/support/ReferenceByteShifts.h"
#include "tests/support/ReferenceShifts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>

namespace plix::testing {

// `shift` through the session's own command for it; a paste reads its clip
// as the window and the batch tool do.
inline MovieSession::Outcome MakeShift(MovieSession& session, const Shift& shift)
{
    const auto frame = static_cast<std::int32_t>(shift.frame);
    const auto count = static_cast<std::int32_t>(shift.count);
    switch (shift.kind) {
        case ShiftKind::InsertBlank:
            return session.InsertFrames(frame, count);
        case ShiftKind::Clone:
            return session.CloneFrames(frame, count, static_cast<std::int32_t>(shift.times));
        case ShiftKind::Delete:
            return session.DeleteFrames(frame, count);
        case ShiftKind::Truncate:
            return session.Truncate(frame);
        case ShiftKind::PasteInsert: {
            std::istringstream text(shift.ClipText());
            ClipRead read = ReadClip(text);
            EXPECT_TRUE(read.clip) << read.error;
            if (!read.clip) return MovieSession::Outcome::Failed;
            return session.Paste(
                frame, 0, PasteMode::Insert,
                std::make_shared<const HeldClip>(read.clip->shape, std::move(read.clip->frames)),
                ByteSelection{true, true, true});
        }
    }
    return MovieSession::Outcome::Failed;
}

// `move` through the session's own command for it.
inline MovieSession::Outcome MakeByteShift(MovieSession& session, const ByteShiftMove& move)
{
    const auto frame = static_cast<std::int32_t>(move.frame);
    const auto count = static_cast<std::int32_t>(move.count);
    switch (move.kind) {
        case ByteShiftKind::Insert:
            return session.InsertFramesForBytes(frame, count, move.bytes);
        case ByteShiftKind::Clone:
            return session.CloneFramesForBytes(frame, count, move.bytes);
        case ByteShiftKind::Delete:
            return session.DeleteFramesForBytes(frame, count, move.bytes);
    }
    return MovieSession::Outcome::Failed;
}

// What a view hears of it on a movie of `frames` frames: the frames from the
// first whose ticked bytes move to the end hold other input, and an
// insertion's or clone's frames come after them.
inline ChangeMetrics ByteShiftMetrics(const ByteShiftMove& move, std::int64_t frames)
{
    ChangeMetrics metrics;
    const std::int64_t first = move.kind == ByteShiftKind::Clone ? move.frame + move.count : move.frame;
    metrics.firstFrame = static_cast<std::int32_t>(first);
    if (move.kind == ByteShiftKind::Delete) {
        metrics.lastFrame = static_cast<std::int32_t>(frames);
        return metrics;
    }
    metrics.framesRemoved = static_cast<std::int32_t>(frames - first + 1);
    metrics.framesInserted = static_cast<std::int32_t>(frames - first + 1 + move.count);
    return metrics;
}

}  // namespace plix::testing
