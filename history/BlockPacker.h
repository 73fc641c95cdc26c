#pragma once

#include "history/HistoryIndex.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct ZSTD_CCtx_s;
struct ZSTD_DCtx_s;

namespace plix {

// Packs and unpacks the blocks of a data file in one packing. zstd's
// contexts are made once and kept from block to block, since setting up
// their tables costs more than a small block; so one packer serves one
// thread at a time.
class BlockPacker {
public:
    // zstd's fastest level that still finds the long repeats of held input.
    static constexpr int kZstdLevel = 1;

    explicit BlockPacker(Packing packing);
    ~BlockPacker();
    BlockPacker(BlockPacker&&) noexcept;
    BlockPacker& operator=(BlockPacker&&) noexcept;

    Packing Kind() const { return m_packing; }

    // The most a block of `rawSize` bytes can take in `packing`.
    static std::size_t MaxPackedSize(Packing packing, std::size_t rawSize);

    // Packs `raw` into the start of `out`, which has room for
    // MaxPackedSize(Kind(), raw.size()) bytes; how many it took, or nothing
    // when zstd had no memory for it.
    std::optional<std::size_t> Pack(std::span<const std::uint8_t> raw, std::span<std::uint8_t> out);

    // Unpacks into exactly raw.size() bytes; false when `packed` is not the
    // packing of that many bytes (damaged).
    bool Unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> raw);

private:
    struct FreeContext {
        void operator()(ZSTD_CCtx_s* context) const;
        void operator()(ZSTD_DCtx_s* context) const;
    };

    Packing m_packing;
    std::unique_ptr<ZSTD_CCtx_s, FreeContext> m_packContext;
    std::unique_ptr<ZSTD_DCtx_s, FreeContext> m_unpackContext;
    std::vector<std::uint8_t> m_runs;  // RunPacking appends; copied out from here
};

}  // namespace plix
