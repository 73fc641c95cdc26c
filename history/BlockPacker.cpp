/*
 * Packs and unpacks single blocks, either with zstd or with RunPacking, as chosen when the packer
 * is made. The zstd contexts are created when first needed and reused, so a call changes the
 * packer's own state even though each block stands alone.
 */
#include "history/BlockPacker.h"

#include "history/RunPacking.h"

#include <zstd.h>

#include <cstring>
#include <new>

namespace plix {

void BlockPacker::FreeContext::operator()(ZSTD_CCtx_s* context) const
{
    ZSTD_freeCCtx(context);
}

void BlockPacker::FreeContext::operator()(ZSTD_DCtx_s* context) const
{
    ZSTD_freeDCtx(context);
}

BlockPacker::BlockPacker(Packing packing) : m_packing(packing) {}

BlockPacker::~BlockPacker() = default;
BlockPacker::BlockPacker(BlockPacker&&) noexcept = default;
BlockPacker& BlockPacker::operator=(BlockPacker&&) noexcept = default;

std::size_t BlockPacker::MaxPackedSize(Packing packing, std::size_t rawSize)
{
    return packing == Packing::Zstd ? ZSTD_compressBound(rawSize) : RunPacking::MaxPackedSize(rawSize);
}

std::optional<std::size_t> BlockPacker::Pack(std::span<const std::uint8_t> raw, std::span<std::uint8_t> out)
{
    if (m_packing == Packing::Runs) {
        m_runs.clear();
        RunPacking::Pack(raw, m_runs);
        // Copies without checking the size: it relies on the caller having given `out` the room
        // MaxPackedSize asks for.
        std::memcpy(out.data(), m_runs.data(), m_runs.size());
        return m_runs.size();
    }
    // Contexts are made on first use, so a packer that only unpacks never holds a packing one.
    if (!m_packContext) {
        m_packContext.reset(ZSTD_createCCtx());
        if (!m_packContext ||
            ZSTD_isError(ZSTD_CCtx_setParameter(m_packContext.get(), ZSTD_c_compressionLevel, kZstdLevel))) {
            // Dropped so that a context without the level set is never used later; the next call
            // starts afresh.
            m_packContext.reset();
            return std::nullopt;
        }
    }
    // With room for the bound, packing fails only for want of memory.
    const std::size_t packed =
        ZSTD_compress2(m_packContext.get(), out.data(), out.size(), raw.data(), raw.size());
    if (ZSTD_isError(packed)) return std::nullopt;
    return packed;
}

bool BlockPacker::Unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> raw)
{
    if (m_packing == Packing::Runs) return RunPacking::Unpack(packed, raw);
    if (!m_unpackContext) {
        m_unpackContext.reset(ZSTD_createDCtx());
        // Thrown instead of returning false, which would report a lack of memory as a damaged
        // block.
        if (!m_unpackContext) throw std::bad_alloc();
    }
    const std::size_t made =
        ZSTD_decompressDCtx(m_unpackContext.get(), raw.data(), raw.size(), packed.data(), packed.size());
    // A block that unpacks without error but to fewer bytes, say 90 where 100 are expected, also
    // counts as damaged.
    return !ZSTD_isError(made) && made == raw.size();
}

}  // namespace plix
