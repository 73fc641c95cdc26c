#include "history/BlockPipeline.h"

#include "history/BlockPacker.h"

#include <algorithm>
#include <new>

namespace plix {

BlockPipeline::BlockPipeline(Packing packing, std::size_t blockBytes, std::size_t headBytes,
                             std::size_t threads, Work work)
    : m_packing(packing),
      m_work(work),
      m_blockBytes(blockBytes),
      m_headBytes(headBytes),
      m_maxThreads(std::max<std::size_t>(threads, 1)),
      // Besides one for each thread, one being filled and one the caller
      // is busy with (writing it out, or reading from it).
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

BlockPipeline::Slot& BlockPipeline::NextSlot()
{
    Slot& slot = m_slots[m_nextFill];
    // Made when first needed and left uninitialised, so that a short region
    // costs only the pages it uses.
    if (!slot.raw) {
        slot.raw.reset(new std::uint8_t[m_blockBytes]);
        slot.packed.reset(
            new std::uint8_t[m_headBytes + BlockPacker::MaxPackedSize(m_packing, m_blockBytes)]);
    }
    return slot;
}

std::span<std::uint8_t> BlockPipeline::Filling()
{
    return {NextSlot().raw.get(), m_blockBytes};
}

std::span<std::uint8_t> BlockPipeline::FillingPacked()
{
    return {NextSlot().packed.get() + m_headBytes, BlockPacker::MaxPackedSize(m_packing, m_blockBytes)};
}

void BlockPipeline::HandOver(std::size_t rawSize)
{
    Slot& slot = m_slots[m_nextFill];
    slot.rawSize = rawSize;
    Queue(slot);
}

void BlockPipeline::HandOverPacked(std::size_t packedSize, std::size_t rawSize)
{
    Slot& slot = m_slots[m_nextFill];
    slot.rawSize = rawSize;
    slot.packedSize = packedSize;
    Queue(slot);
}

void BlockPipeline::Queue(Slot& slot)
{
    m_nextFill = (m_nextFill + 1) % m_slots.size();
    m_handed.push_back(&slot);
    {
        const std::lock_guard lock(m_mutex);
        slot.ready = false;
        slot.failed = false;
        m_waiting.push_back(&slot);
        // A thread for each block no idle one will take, up to the most.
        if (m_waiting.size() > m_idle && m_threads.size() < m_maxThreads)
            m_threads.emplace_back(&BlockPipeline::Run, this);
    }
    m_wake.notify_one();
}

bool BlockPipeline::OldestPacked()
{
    const std::lock_guard lock(m_mutex);
    return m_handed.front()->ready;
}

BlockPipeline::Slot& BlockPipeline::WaitFront()
{
    Slot& slot = *m_handed.front();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return slot.ready; });
    return slot;
}

std::optional<BlockPipeline::Packed> BlockPipeline::WaitOldest()
{
    const Slot& slot = WaitFront();
    if (slot.failed) return std::nullopt;
    return Packed{slot.rawSize, std::span(slot.packed.get(), m_headBytes + slot.packedSize)};
}

std::optional<std::span<const std::uint8_t>> BlockPipeline::WaitOldestUnpacked()
{
    const Slot& slot = WaitFront();
    if (slot.failed) return std::nullopt;
    return std::span<const std::uint8_t>(slot.raw.get(), slot.rawSize);
}

void BlockPipeline::TakeBack()
{
    m_handed.pop_front();
}

void BlockPipeline::Drop()
{
    std::unique_lock lock(m_mutex);
    for (Slot* slot : m_waiting) slot->ready = true;
    m_waiting.clear();
    m_done.wait(lock,
                [&] { return std::ranges::all_of(m_handed, [](const Slot* slot) { return slot->ready; }); });
    m_handed.clear();
}

void BlockPipeline::Run()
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
        bool failed = false;
        if (m_work == Work::Pack) {
            const std::optional<std::size_t> packed = packer.Pack(
                {slot.raw.get(), slot.rawSize},
                {slot.packed.get() + m_headBytes, BlockPacker::MaxPackedSize(m_packing, slot.rawSize)});
            failed = !packed;
            slot.packedSize = packed.value_or(0);
        } else {
            // Wanting memory here is said as failing: the caller unpacks the
            // block again itself, where the cause is told apart.
            try {
                failed = !packer.Unpack({slot.packed.get(), slot.packedSize}, {slot.raw.get(), slot.rawSize});
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
        lock.lock();
        slot.failed = failed;
        slot.ready = true;
        m_done.notify_all();
    }
}

}  // namespace plix
