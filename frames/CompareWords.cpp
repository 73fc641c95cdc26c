/*
 * Builds the sentences shown and read out about a comparison from what CompareHunks and
 * ComparePlace report. The functions keep no state: each call reads the counts as they are then
 * and returns a new string. RowCompareText returns a piece that starts with a comma, or nothing,
 * and so can be added straight after a cell's own text.
 */
#include "frames/CompareWords.h"

#include "common/NumberText.h"
#include "frames/FindWords.h"

namespace plix::FramesMessages {
namespace {

std::string Number(std::uint64_t count)
{
    // A double holds whole numbers exactly up to 2 to the 53rd, far above what frames numbered in
    // 32 bits can add up to.
    return TrimmedNumberText(static_cast<double>(count));
}

std::string Frames(std::uint64_t count)
{
    return Number(count) + (count == 1 ? " frame" : " frames");
}

std::string Players(bool threePlayer)
{
    return threePlayer ? "3 players" : "2 players";
}

// Across formats, where every frame differs: how many do.
std::string DifferCountText(std::int64_t count, const std::string& name)
{
    if (count == 0) return "No frame differs from " + name + ".";
    if (count == 1) return "1 frame differs from " + name + ".";
    return TrimmedNumberText(static_cast<double>(count)) + " frames differ from " + name + ".";
}

}  // namespace

std::string ComparingText(const std::string& name)
{
    return "Comparing with " + name + "...";
}

std::string CountLineText(const CompareHunks& hunks, const std::string& name)
{
    // Across formats the three counts are summed into one number, and neither places nor kinds of
    // difference are named. This must come before the Empty test, as the answer here rests on the
    // counts and not on the hunks kept.
    if (hunks.FormatsDiffer())
        return DifferCountText(
            static_cast<std::int64_t>(hunks.FramesInserted() + hunks.FramesDeleted() + hunks.FramesChanged()),
            name);
    if (hunks.Empty()) return "No frame differs from " + name + ".";
    std::string text = Number(hunks.Places()) + (hunks.Places() == 1 ? " place differs" : " places differ") +
                       " from " + name + ":";
    // The first number names what it counts; the others follow it.
    bool first = true;
    const auto part = [&](std::uint64_t count, const char* what) {
        if (count == 0) return;
        // Zero counts are left out and do not use up `first`, so the word "frames" goes to the
        // first count printed, whichever it is. With 2 places, 3 frames inserted, none deleted and
        // 1 changed the line reads "2 places differ from X: 3 frames inserted, 1 changed".
        text += (first ? " " + Frames(count) : ", " + Number(count)) + " " + what;
        first = false;
    };
    part(hunks.FramesInserted(), "inserted");
    part(hunks.FramesDeleted(), "deleted");
    part(hunks.FramesChanged(), "changed");
    if (!hunks.AllAligned()) text += "; where they differ too much to align, frame is compared with frame";
    return text;
}

std::string PlaceFoundText(const ComparePlace& place, const std::string& name, bool wrapped,
                           FindDirection direction)
{
    std::string text;
    // With no differing row in the open movie, `first` is only the neighbour of the gap: 100
    // missing frames at frame 41 give "100 frames of X are missing before frame 41."
    if (!place.rows)
        text = Frames(place.missing) + " of " + name + (place.missing == 1 ? " is" : " are") + " missing " +
               (place.atEnd ? "after" : "before") + " frame " +
               Number(static_cast<std::uint64_t>(place.first)) + ".";
    else if (place.first == place.last)
        text = "Frame " + Number(static_cast<std::uint64_t>(place.first)) + " differs from " + name + ".";
    else
        text = "Frames " + Number(static_cast<std::uint64_t>(place.first)) + " to " +
               Number(static_cast<std::uint64_t>(place.last)) + " differ from " + name + ".";
    if (wrapped) text += WentOnText(direction);
    return text;
}

std::string NoDifferenceText(const std::string& name)
{
    return "No frame of the movie differs from " + name + ".";
}

std::string NoDifferenceYetText(const std::string& name)
{
    return "No frame found so far differs from " + name + "; the rest is still being compared.";
}

std::string MissingHereText(std::uint64_t missing)
{
    return Frames(missing) + " deleted here";
}

std::string RowCompareText(const CompareHunks& hunks, std::int64_t frame, std::int32_t frameCount)
{
    std::string text;
    switch (hunks.MarkOf(frame)) {
        case RowMark::Changed:
            text = ", changed";
            break;
        case RowMark::Inserted:
            text = ", inserted";
            break;
        case RowMark::Same:
        // A row between two hunks is itself equal, so it gets no word of its own, though it may be
        // painted.
        case RowMark::WithinPlace:
            break;
    }
    if (const std::uint64_t before = hunks.MissingBefore(frame))
        text += ", " + Frames(before) + " deleted before it";
    // Only the last row asks about the gap behind it; on any other row that gap is told by the
    // next row as "deleted before it". Asking for frame + 1 is how MissingBefore is asked about
    // the end of the movie.
    if (frame == frameCount)
        if (const std::uint64_t after = hunks.MissingBefore(frame + 1))
            text += ", " + Frames(after) + " deleted after it";
    return text;
}

std::string TakeFormatsDifferText(const std::string& name, bool otherThreePlayer, bool threePlayer)
{
    return name + " is a movie of " + Players(otherThreePlayer) + " and this one of " + Players(threePlayer) +
           ": its bytes mean other buttons here. Switch one's format first.";
}

std::string TakeWhileCountingText(const std::string& name)
{
    return "The movie is still being compared with " + name +
           "; take from it once the count under the grid is done.";
}

std::string NothingToTakeText(const std::string& name)
{
    return "No place the highlighted frames touch differs from " + name + ".";
}

std::string TakeTooManyText(std::size_t places)
{
    return Number(places) + " places are too many for one step; highlight fewer at a time.";
}

}  // namespace plix::FramesMessages
