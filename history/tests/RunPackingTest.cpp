/*
 * Checks that packing and unpacking give back the same bytes, that repeating content shrinks, and
 * that damaged packings are refused. Small builders make random, periodic and joined inputs, and
 * Packed turns them into the packings that both tests unpack again. The expected size is part of
 * what Unpack checks: it comes from the length of the output buffer, so a buffer one byte off has
 * to fail.
 */
#include "history/RunPacking.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace plix {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Random(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// The period must not be empty, since its size is the divisor. The last repeat may be cut: 4099
// bytes of a nine-byte period are 455 whole repeats and four bytes more.
Bytes Periodic(std::size_t size, const Bytes& period)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = period[i % period.size()];
    return bytes;
}

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Packs behind a marker byte and takes the marker off again, so callers get the packing alone and
// every use also checks that Pack leaves earlier output untouched.
Bytes Packed(const Bytes& raw)
{
    Bytes packed{0xAA};  // packing appends: what was there stays
    RunPacking::Pack(raw, packed);
    EXPECT_EQ(packed.front(), 0xAA);
    packed.erase(packed.begin());
    return packed;
}

TEST(RunPacking, EveryKindOfContentComesBackExactlyAndRunsShrink)
{
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // Where random bytes and a run are joined, the limit is the 200,000 random bytes, which cannot
    // shrink, plus 2,000 for everything else. A packer that gave up looking for runs after much
    // random data would go far past it.
    const struct {
        const char* why;
        Bytes raw;
        std::size_t packedAtMost;  // 0: only the general bound
    } cases[] = {
        {"nothing", {}, 0},
        {"one byte", {7}, 0},
        {"shorter than a look", Bytes(7, 0), 0},
        {"a run just long enough", Bytes(24, 0), 0},
        {"a held input: one byte for a mebibyte", Bytes(kMiB, 0xFF), 32},
        {"a three-byte record repeated", Periodic(kMiB, {0x12, 0x03, 0x00}), 32},
        {"the longest period kept as a run", Periodic(kMiB, {1, 2, 3, 4, 5, 6, 7, 8}), 32},
        {"a period too long for a run stays literal", Periodic(4099, {1, 2, 3, 4, 5, 6, 7, 8, 9}), 0},
        {"random bytes", Random(kMiB + 3, 1), 0},
        {"a run after much random is still found", Joined({Random(200'000, 2), Bytes(800'000, 0)}),
         200'000 + 2'000},
        {"random after a run", Joined({Bytes(800'000, 0), Random(200'000, 3)}), 200'000 + 2'000},
        {"runs of every length near the shortest kept",
         [] {
             Bytes b;
             // Each run follows one to five random bytes: for length 7 these are 7 % 5 + 1 = 3,
             // then the value 7 seven times.
             for (std::size_t run = 1; run < 40; ++run) {
                 const Bytes noise = Random(run % 5 + 1, static_cast<std::uint32_t>(run));
                 b.insert(b.end(), noise.begin(), noise.end());
                 b.insert(b.end(), run, static_cast<std::uint8_t>(run));
             }
             return b;
         }(),
         0},
        {"runs of every period and length, each between other bytes",
         [] {
             Bytes b;
             for (std::size_t distance = 1; distance <= 8; ++distance) {
                 for (std::size_t run = 1; run <= 48; ++run) {
                     // The seed differs for each pair, as run stays below 100: distance 3 with run
                     // 20 gives 320. The period is written once and then continued for run bytes,
                     // so that pair makes 23 bytes.
                     const Bytes period = Random(distance, static_cast<std::uint32_t>(distance * 100 + run));
                     b.insert(b.end(), period.begin(), period.end());
                     for (std::size_t i = 0; i < run; ++i) b.push_back(period[i % distance]);
                 }
             }
             return b;
         }(),
         0},
        {"runs that change period mid-way",
         Joined({Periodic(1000, {1, 2}), Periodic(1001, {3, 4, 5}), Bytes(999, 9), Periodic(1003, {1, 2})}),
         64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Bytes packed = Packed(c.raw);
        EXPECT_LE(packed.size(), RunPacking::MaxPackedSize(c.raw.size()));
        if (c.packedAtMost) {
            EXPECT_LE(packed.size(), c.packedAtMost);
        }
        // The buffer starts out filled with 0x5A, not zeros, so that zeros which Unpack failed to
        // write would show.
        Bytes back(c.raw.size(), 0x5A);
        EXPECT_TRUE(RunPacking::Unpack(packed, back));
        EXPECT_EQ(back, c.raw);
    }
}

TEST(RunPacking, DamagedPackingsAreRefusedWithoutReadingOrWritingOutOfBounds)
{
    // These 1150 bytes mix random stretches with runs of two different periods, so the cuts and
    // changed bytes below fall into both literals and repeats.
    const Bytes raw = Joined({Random(300, 4), Bytes(500, 0), Periodic(300, {1, 2, 3}), Random(50, 5)});
    const Bytes packed = Packed(raw);

    // Every cut, and a wrong expected size, fails.
    for (std::size_t cut = 0; cut < packed.size(); ++cut) {
        SCOPED_TRACE(cut);
        Bytes back(raw.size());
        EXPECT_FALSE(RunPacking::Unpack(std::span(packed).first(cut), back));
    }
    Bytes shorter(raw.size() - 1);
    EXPECT_FALSE(RunPacking::Unpack(packed, shorter));
    Bytes longer(raw.size() + 1);
    EXPECT_FALSE(RunPacking::Unpack(packed, longer));

    // Any changed byte either fails or yields some bytes; it never strays (the sanitizers watch).
    for (std::size_t at = 0; at < packed.size(); ++at) {
        // A value may equal the byte already there, and a changed literal still unpacks, so
        // neither result can be demanded; the call itself is the test.
        for (const std::uint8_t value : {0x00, 0x7F, 0x80, 0x87, 0x88, 0xFF}) {
            Bytes changed = packed;
            changed[at] = value;
            Bytes back(raw.size());
            (void)RunPacking::Unpack(changed, back);
        }
    }

    // Each packing is built by hand to break the one rule its words name, with the size a caller
    // would expect. The last holds four literals, 1 to 4, where only three bytes are expected.
    const struct {
        const char* why;
        Bytes packed;
        std::size_t rawSize;
    } crafted[] = {
        {"a repeat with nothing before it", {0x80, 4, 0, 0, 0}, 4},
        {"a repeat reaching further back than what was made", {0x01, 1, 2, 0x82, 4, 0, 0, 0}, 6},
        {"a repeat longer than what is left", {0x00, 1, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}, 10},
        {"a repeat further back than a run can be",
         {0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8F, 4, 0, 0, 0},
         20},
        {"a repeat whose length is cut off", {0x00, 1, 0x80, 4, 0}, 5},
        {"literals past the expected size", {0x03, 1, 2, 3, 4}, 3},
    };
    for (const auto& c : crafted) {
        SCOPED_TRACE(c.why);
        Bytes back(c.rawSize);
        EXPECT_FALSE(RunPacking::Unpack(c.packed, back));
    }
}

}  // namespace
}  // namespace plix
