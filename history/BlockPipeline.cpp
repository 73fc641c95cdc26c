#include "history/BlockPipeline.h"

#include "history/BlockPacker.h"

#include <algorithm>

namespace plix {

BlockPipeline::BlockPipeline(Packing packing, std::size_t blockBytes, std::size_t headBytes,
                             std::size_t threads)
    : m_packing(packing),
      m_blockBytes(blockBytes),
      m_headBytes(headBytes),
      m_maxThreads(std::max<std::size_t>(threads, 1)),
      // Besides one for each thread, one being filled and one being written out.
      m_slots(m_maxThreads + 2)
{
}

BlockPipeline::~BlockPipeline()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

std::span<std::uint8_t> BlockPipeline::Filling()
{
    Slot& slot = m_slots[m_nextFill];
    // Made when first needed and left uninitialised, so that a short region
    // costs only the pages it uses.
    if (!slot.raw) {
        slot.raw.reset(new std::uint8_t[m_blockBytes]);
        slot.packed.reset(
            new std::uint8_t[m_headBytes + BlockPacker::MaxPackedSize(m_packing, m_blockBytes)]);
    }
    return {slot.raw.get(), m_blockBytes};
}

void BlockPipeline::HandOver(std::size_t rawSize)
{
    Slot& slot = m_slots[m_nextFill];
    m_nextFill = (m_nextFill + 1) % m_slots.size();
    slot.rawSize = rawSize;
    m_handed.push_back(&slot);
    {
        const std::lock_guard lock(m_mutex);
        slot.ready = false;
        m_waiting.push_back(&slot);
        // A thread for each block no idle one will take, up to the most.
        if (m_waiting.size() > m_idle && m_threads.size() < m_maxThreads)
            m_threads.emplace_back(&BlockPipeline::Work, this);
    }
    m_wake.notify_one();
}

bool BlockPipeline::OldestPacked()
{
    const std::lock_guard lock(m_mutex);
    return m_handed.front()->ready;
}

std::optional<BlockPipeline::Packed> BlockPipeline::WaitOldest()
{
    Slot& slot = *m_handed.front();
    {
        std::unique_lock lock(m_mutex);
        m_packed.wait(lock, [&] { return slot.ready; });
    }
    if (!slot.packedSize) return std::nullopt;
    return Packed{slot.rawSize, std::span(slot.packed.get(), m_headBytes + *slot.packedSize)};
}

void BlockPipeline::TakeBack()
{
    m_handed.pop_front();
}

void BlockPipeline::Work()
{
    BlockPacker packer(m_packing);
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_wake.wait(lock, [&] { return m_stop || !m_waiting.empty(); });
        --m_idle;
        if (m_stop) return;
        Slot& slot = *m_waiting.front();
        m_waiting.pop_front();
        lock.unlock();
        // The slot is this thread's alone until it is marked ready.
        slot.packedSize = packer.Pack(
            {slot.raw.get(), slot.rawSize},
            {slot.packed.get() + m_headBytes, BlockPacker::MaxPackedSize(m_packing, slot.rawSize)});
        lock.lock();
        slot.ready = true;
        m_packed.notify_all();
    }
}

}  // namespace plix
