#include "lookup/FrameFind.h"

#include "common/ChangeProgress.h"
#include "record/MovieFile.h"
#include "record/PatternButtons.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>

namespace plix {
namespace {

// The frames and bytes Scan passes over at one look.
constexpr std::int64_t kGroupFrames = 8;
constexpr std::ptrdiff_t kGroupBytes = kGroupFrames * MovieFile::FrameRecordSize;

}  // namespace

std::string FindTarget::Describe() const
{
    if (kind == FindKind::Changed) return "any change";
    if (kind == FindKind::Note) return "a marker whose note contains \"" + note + "\"";
    std::string text = std::to_string(player) + ':' + kButtonLetters[static_cast<std::size_t>(button - 1)];
    switch (kind) {
        case FindKind::Held:
            return text + " held";
        case FindKind::Released:
            return text + " released";
        case FindKind::Pressed:
            return text + " pressed";
        case FindKind::LetGo:
            return text + " let go";
        case FindKind::Changed:
        case FindKind::Note:
            break;
    }
    return text;
}

bool FindTarget::FitsFormat(bool threePlayer) const
{
    return kind == FindKind::Changed || kind == FindKind::Note ||
           FindButtonBit(player, button, threePlayer).has_value();
}

FrameFind::FrameFind(const FindTarget& target, bool threePlayer, std::int32_t frameCount, RecordReader reader,
                     std::int32_t blockFrames)
    : m_target(target),
      m_frameCount(std::max<std::int32_t>(0, frameCount)),
      m_reader(std::move(reader)),
      m_blockFrames(std::max<std::int32_t>(1, blockFrames))
{
    assert(target.FitsFormat(threePlayer));
    assert(target.kind != FindKind::Note);
    if (target.kind != FindKind::Changed) m_bit = *FindButtonBit(target.player, target.button, threePlayer);
    std::array<std::uint8_t, kGroupBytes> mask{};
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (target.kind == FindKind::Changed) {
            mask[i] = 0xFF;
        } else if (i % MovieFile::FrameRecordSize == static_cast<std::size_t>(m_bit.Byte)) {
            mask[i] = m_bit.Mask();
        }
    std::memcpy(m_groupMask.data(), mask.data(), mask.size());
    // A block and the frame before it: no read grows it past that.
    m_block.reserve((static_cast<std::size_t>(m_blockFrames) + 1) * MovieFile::FrameRecordSize);
}

FindOutcome FrameFind::Next(std::int32_t from, FindDirection direction)
{
    const bool forward = direction == FindDirection::Forward;
    // In 64 bits: the longest movie's frame count plus one does not fit in 32.
    const std::int64_t frames = m_frameCount;
    const std::int64_t at = std::clamp<std::int64_t>(from, 0, frames + 1);
    // The frames before the wrap, then after it, each as first..last.
    const std::int64_t firstPart[2] = {forward ? at + 1 : 1, forward ? frames : at - 1};
    const std::int64_t secondPart[2] = {forward ? 1 : std::max<std::int64_t>(at, 1),
                                        forward ? std::min(at, frames) : frames};
    const auto size = [](const std::int64_t(&part)[2]) {
        return static_cast<std::uint64_t>(std::max<std::int64_t>(0, part[1] - part[0] + 1));
    };
    if (m_progress)
        m_progress->Begin("Find " + m_target.Describe(), size(firstPart) + size(secondPart), true);
    FindOutcome outcome;
    std::uint64_t done = 0;
    const auto take = [&outcome](std::int32_t frame) {
        outcome.frame = frame;
        return false;
    };
    for (const auto* part : {&firstPart, &secondPart}) {
        if (size(*part) == 0) continue;
        const Scanned scanned =
            Scan(static_cast<std::int32_t>((*part)[0]), static_cast<std::int32_t>((*part)[1]), direction,
                 take, done, outcome.error);
        if (scanned == Scanned::Stopped) {
            outcome.kind = FindOutcome::Kind::Found;
            outcome.wrapped = part == &secondPart;
            break;
        }
        if (scanned == Scanned::Cancelled) outcome.kind = FindOutcome::Kind::Cancelled;
        if (scanned == Scanned::Failed) outcome.kind = FindOutcome::Kind::Failed;
        if (scanned != Scanned::Done) break;
    }
    if (m_progress) m_progress->End();
    return outcome;
}

FindOutcome FrameFind::Each(std::int32_t first, std::int32_t last,
                            const std::function<bool(std::int32_t)>& found)
{
    first = std::max(first, 1);
    last = std::min(last, m_frameCount);
    const auto total = static_cast<std::uint64_t>(std::max(0, last - first + 1));
    if (m_progress) m_progress->Begin("Find " + m_target.Describe(), total, true);
    FindOutcome outcome;
    std::uint64_t done = 0;
    if (total > 0) {
        switch (Scan(first, last, FindDirection::Forward, found, done, outcome.error)) {
            case Scanned::Done:
                break;
            case Scanned::Stopped:
                outcome.kind = FindOutcome::Kind::Found;
                break;
            case Scanned::Cancelled:
                outcome.kind = FindOutcome::Kind::Cancelled;
                break;
            case Scanned::Failed:
                outcome.kind = FindOutcome::Kind::Failed;
                break;
        }
    }
    if (m_progress) m_progress->End();
    return outcome;
}

FrameFind::Scanned FrameFind::Scan(std::int32_t first, std::int32_t last, FindDirection direction,
                                   const std::function<bool(std::int32_t)>& found, std::uint64_t& done,
                                   int& error)
{
    const bool forward = direction == FindDirection::Forward;
    const std::int64_t block = m_blockFrames;
    for (std::int64_t at = forward ? first : last; forward ? at <= last : at >= first;
         at += forward ? block : -block) {
        const std::int64_t low = forward ? at : std::max<std::int64_t>(first, at - block + 1);
        const std::int64_t high = forward ? std::min<std::int64_t>(last, at + block - 1) : at;
        // The frame before the block's first too, which the kinds that
        // compare with the frame before need.
        const std::int64_t readFrom = low > 1 ? low - 1 : low;
        m_block.resize(static_cast<std::size_t>(high - readFrom + 1) * MovieFile::FrameRecordSize);
        const Result<std::size_t> read = m_reader(static_cast<std::int32_t>(readFrom), m_block);
        if (!read) {
            error = read.Error();
            return Scanned::Failed;
        }
        const std::uint8_t* records = m_block.data();
        const auto recordOf = [&](std::int64_t frame) {
            return records + static_cast<std::size_t>(frame - readFrom) * MovieFile::FrameRecordSize;
        };
        // Most frames of a movie are no match: they are passed over 8 at a time where one look at their
        // bytes tells, so that a search goes nearly as fast as reading the file.
        const bool compares = m_target.kind != FindKind::Held && m_target.kind != FindKind::Released;
        const std::int64_t lowest = compares ? std::max<std::int64_t>(low, 2) : low;
        for (std::int64_t frame = forward ? low : high; forward ? frame <= high : frame >= low;) {
            const std::int64_t groups =
                frame < lowest ? 0 : (forward ? high - frame + 1 : frame - lowest + 1) / kGroupFrames;
            if (groups > 0) {
                const std::int64_t passed =
                    kGroupFrames * NoMatchGroups(recordOf(forward ? frame : frame - kGroupFrames + 1),
                                                 forward ? kGroupBytes : -kGroupBytes, groups);
                frame += forward ? passed : -passed;
                if (forward ? frame > high : frame < low) break;
            }
            const std::uint8_t* before = frame > 1 ? recordOf(frame - 1) : nullptr;
            if (Matches(recordOf(frame), before) && !found(static_cast<std::int32_t>(frame)))
                return Scanned::Stopped;
            frame += forward ? 1 : -1;
        }
        done += static_cast<std::uint64_t>(high - low + 1);
        if (m_progress && !m_progress->Advance(done)) return Scanned::Cancelled;
    }
    return Scanned::Done;
}

namespace {

std::uint64_t WordAt(const std::uint8_t* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The bits `seen` gives in `groups` groups of 8 records from `from` on (with
// the word 3 bytes before each when `kCompares`), each word under its
// group's mask: 0 when none of them may match.
template <bool kCompares, typename Seen>
std::uint64_t SeenIn(const std::uint8_t* from, std::int64_t groups, const std::array<std::uint64_t, 3>& mask,
                     Seen seen)
{
    std::uint64_t bits[3] = {0, 0, 0};
    for (std::int64_t group = 0; group < groups; ++group, from += kGroupBytes)
        for (std::size_t i = 0; i < 3; ++i) {
            const std::uint8_t* at = from + 8 * i;
            bits[i] |= seen(WordAt(at), kCompares ? WordAt(at - MovieFile::FrameRecordSize) : 0, mask[i]);
        }
    return bits[0] | bits[1] | bits[2];
}

}  // namespace

std::int64_t FrameFind::NoMatchGroups(const std::uint8_t* record, std::ptrdiff_t step,
                                      std::int64_t groups) const
{
    // A match is rare: a stretch of groups (contiguous either way) is looked
    // at in one loop without a branch, then one group at a time once it may
    // hold one. `seen` gives the bits of a word that may make a match (none:
    // no match), from the word and the one 3 bytes earlier, which only the
    // kinds that compare read.
    constexpr std::int64_t kStretch = 32;
    const auto passed = [&](auto seen, auto compares) {
        constexpr bool kCompares = decltype(compares)::value;
        std::int64_t group = 0;
        const std::uint8_t* at = record;
        for (; group + kStretch <= groups; group += kStretch, at += kStretch * step)
            if (SeenIn<kCompares>(step > 0 ? at : at + (kStretch - 1) * step, kStretch, m_groupMask, seen) !=
                0)
                break;
        for (; group < groups && SeenIn<kCompares>(at, 1, m_groupMask, seen) == 0; ++group, at += step) {
        }
        return group;
    };
    switch (m_target.kind) {
        case FindKind::Held:
            // A held button is a 0 bit: none is held where every bit of the mask is set.
            return passed([](std::uint64_t now, std::uint64_t, std::uint64_t mask) { return ~now & mask; },
                          std::false_type{});
        case FindKind::Released:
            return passed([](std::uint64_t now, std::uint64_t, std::uint64_t mask) { return now & mask; },
                          std::false_type{});
        case FindKind::Pressed:
        case FindKind::LetGo:
        case FindKind::Changed:
            // None can happen where the bit (or every byte) is as in the frame before.
            return passed([](std::uint64_t now, std::uint64_t before,
                             std::uint64_t mask) { return (now ^ before) & mask; },
                          std::true_type{});
        case FindKind::Note:
            break;  // found among the markers, never by reading frames
    }
    return 0;
}

bool FrameFind::Matches(const std::uint8_t* record, const std::uint8_t* before) const
{
    // A held button is a 0 bit.
    const auto held = [this](const std::uint8_t* bytes) { return (bytes[m_bit.Byte] & m_bit.Mask()) == 0; };
    switch (m_target.kind) {
        case FindKind::Held:
            return held(record);
        case FindKind::Released:
            return !held(record);
        case FindKind::Pressed:
            return before && !held(before) && held(record);
        case FindKind::LetGo:
            return before && held(before) && !held(record);
        case FindKind::Changed:
            return before && std::memcmp(before, record, MovieFile::FrameRecordSize) != 0;
        case FindKind::Note:
            break;
    }
    return false;
}

}  // namespace plix
