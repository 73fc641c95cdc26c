#include "history/RunPacking.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace plix::RunPacking {
namespace {

// A tag below 0x80 is followed by tag + 1 literal bytes; 0x80 | (d - 1) by a
// 4-byte little-endian length: that many bytes repeat those d places back.
constexpr std::size_t kMaxLiteral = 128;
constexpr std::uint8_t kRepeatTag = 0x80;
constexpr std::size_t kMaxDistance = 8;
// Shorter repeats cost more as a token than as literals after one.
constexpr std::size_t kMinRepeat = 16;
// Where nothing repeats, looks grow apart (up to this far), so bytes
// without repeats cost little more than their copy; a long run is still
// found at most this late.
constexpr std::size_t kMaxStride = 256;

std::uint64_t Load64(const std::uint8_t* p)
{
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

void PutLiterals(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out)
{
    for (std::size_t at = 0; at < bytes.size(); at += kMaxLiteral) {
        const std::size_t count = std::min(kMaxLiteral, bytes.size() - at);
        out.push_back(static_cast<std::uint8_t>(count - 1));
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
}

// How far the bytes from `at` on repeat those `distance` places back.
std::size_t RepeatLength(const std::uint8_t* p, std::size_t at, std::size_t size, std::size_t distance)
{
    std::size_t length = 0;
    while (at + length + 8 <= size) {
        // Eight bytes at a time; where they differ, the first differing byte
        // is the first set byte of the difference in memory order.
        const std::uint64_t differ = Load64(p + at + length) ^ Load64(p + at + length - distance);
        if (differ != 0) {
            const int bits = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                        : std::countl_zero(differ);
            return length + static_cast<std::size_t>(bits / 8);
        }
        length += 8;
    }
    while (at + length < size && p[at + length] == p[at + length - distance]) ++length;
    return length;
}

// For each distance, the place in one period of each of 16 bytes.
constexpr auto kPeriodPlace = [] {
    std::array<std::array<std::uint8_t, 16>, kMaxDistance + 1> places{};
    for (std::size_t distance = 1; distance <= kMaxDistance; ++distance)
        for (std::size_t i = 0; i < 16; ++i) places[distance][i] = static_cast<std::uint8_t>(i % distance);
    return places;
}();
// The most whole periods in 16 bytes, for each distance.
constexpr auto kStride = [] {
    std::array<std::uint8_t, kMaxDistance + 1> strides{};
    for (std::size_t distance = 1; distance <= kMaxDistance; ++distance)
        strides[distance] = static_cast<std::uint8_t>(16 / distance * distance);
    return strides;
}();

// Makes `count` bytes at `to` repeat the `distance` bytes before it, writing
// nothing beyond `room` (at least `count`) bytes from `to`.
void Repeat(std::uint8_t* to, std::size_t distance, std::size_t count, std::size_t room)
{
    // The run's first 16 bytes, made from its period, start again every
    // whole number of periods: stored there, never read back, they cost a
    // short run (the usual one) no more than a store or two. What a store
    // puts past the run's end, whatever follows writes over.
    const std::uint8_t* period = to - distance;
    std::uint8_t first[16];
    for (std::size_t i = 0; i < sizeof first; ++i) first[i] = period[kPeriodPlace[distance][i]];
    std::size_t at = 0;
    for (; at < count && at + sizeof first <= room; at += kStride[distance])
        std::memcpy(to + at, first, sizeof first);
    for (; at < count; ++at) to[at] = *(to + at - distance);
}

}  // namespace

void Pack(std::span<const std::uint8_t> raw, std::vector<std::uint8_t>& out)
{
    const std::uint8_t* p = raw.data();
    const std::size_t size = raw.size();
    std::size_t literalFrom = 0;
    std::size_t at = kMaxDistance;
    std::size_t misses = 0;
    while (at + kMinRepeat <= size) {
        const std::uint64_t here = Load64(p + at);
        std::size_t best = 0;
        std::size_t bestDistance = 0;
        for (std::size_t distance = 1; distance <= kMaxDistance; ++distance) {
            if (Load64(p + at - distance) != here) continue;
            // It is longer than the best so far only if it also repeats the
            // byte where that one stops: a long run is measured once, not
            // again for every distance it also repeats at.
            if (best != 0 && (at + best == size || p[at + best] != p[at + best - distance])) continue;
            const std::size_t length = RepeatLength(p, at, size, distance);
            if (length > best) {
                best = length;
                bestDistance = distance;
            }
            if (at + best == size) break;
        }
        if (best < kMinRepeat) {
            // A repeat that starts before the next look is still caught
            // there, a few bytes late.
            at += std::min(kMaxStride, 8 * (1 + misses / 32));
            ++misses;
            continue;
        }
        misses = 0;
        PutLiterals(raw.subspan(literalFrom, at - literalFrom), out);
        for (std::size_t left = best; left > 0;) {
            const std::size_t count = std::min<std::size_t>(left, UINT32_MAX);
            out.push_back(static_cast<std::uint8_t>(kRepeatTag | (bestDistance - 1)));
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
            left -= count;
        }
        at += best;
        literalFrom = at;
    }
    PutLiterals(raw.subspan(literalFrom), out);
}

bool Unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> raw)
{
    std::size_t in = 0;
    std::size_t made = 0;
    while (in < packed.size()) {
        const std::uint8_t tag = packed[in++];
        if (tag < kRepeatTag) {
            const std::size_t count = std::size_t{tag} + 1;
            if (count > packed.size() - in || count > raw.size() - made) return false;
            // A short one is copied as 16 bytes where both sides have room;
            // whatever follows writes over the rest.
            if (count <= 16 && packed.size() - in >= 16 && raw.size() - made >= 16)
                std::memcpy(raw.data() + made, packed.data() + in, 16);
            else
                std::memcpy(raw.data() + made, packed.data() + in, count);
            in += count;
            made += count;
            continue;
        }
        const std::size_t distance = std::size_t{tag & 0x7Fu} + 1;
        if (distance > kMaxDistance || packed.size() - in < 4 || distance > made) return false;
        std::size_t count = 0;
        for (int i = 0; i < 4; ++i) count |= std::size_t{packed[in + static_cast<std::size_t>(i)]} << (8 * i);
        in += 4;
        if (count > raw.size() - made) return false;
        Repeat(raw.data() + made, distance, count, raw.size() - made);
        made += count;
    }
    return made == raw.size();
}

}  // namespace plix::RunPacking
