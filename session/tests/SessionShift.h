#pragma once

#include "clip/FrameClip.h"
#include "session/MovieSession.h"
#include "tests/support/ReferenceShifts.h"

#include <gtest/gtest.h>

#include <cstdint>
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
            return session.Paste(frame, 0, PasteMode::Insert, read.clip->shape, std::move(read.clip->frames),
                                 ByteSelection{true, true, true});
        }
    }
    return MovieSession::Outcome::Failed;
}

}  // namespace plix::testing
