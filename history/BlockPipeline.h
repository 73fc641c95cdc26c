#pragma once

#include "history/HistoryIndex.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace plix {

// Packs, or unpacks, whole blocks on a few threads of its own while the
// caller fills the next ones, handing them back in the order they were
// given. At most a fixed number of blocks are in flight, so memory stays the
// same however many blocks pass through. The caller alone does the file
// operations.
class BlockPipeline {
public:
    enum class Work { Pack, Unpack };

    // Blocks of at most `blockBytes`; when packing, each packed one comes
    // after `headBytes` of room the caller fills (its header). Threads start
    // only as blocks wait for one, up to `threads`; `threads` + 2 blocks
    // may be in flight.
    BlockPipeline(Packing packing, std::size_t blockBytes, std::size_t headBytes, std::size_t threads,
                  Work work = Work::Pack);
    // Stops the threads, dropping whatever is in flight.
    ~BlockPipeline();
    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;

    // True when every block is handed over and not yet taken back: the
    // oldest must be taken back before another is filled.
    bool Full() const { return m_handed.size() == m_slots.size(); }
    bool Empty() const { return m_handed.empty(); }
    // How many blocks are handed over and not yet taken back.
    std::size_t Handed() const { return m_handed.size(); }

    // Packing: the room of the next block to fill (blockBytes); not when
    // Full(). The same room until it is handed over.
    std::span<std::uint8_t> Filling();
    // Hands over the first `rawSize` bytes of Filling() to be packed.
    void HandOver(std::size_t rawSize);

    // Unpacking: the room for the next block's packed bytes (the most a
    // block can pack to); not when Full().
    std::span<std::uint8_t> FillingPacked();
    // Hands over the first `packedSize` bytes of FillingPacked() to be
    // unpacked into `rawSize` bytes.
    void HandOverPacked(std::size_t packedSize, std::size_t rawSize);

    // Whether the oldest block handed over is done; not when Empty().
    bool OldestPacked();
    struct Packed {
        std::size_t rawSize;
        std::span<std::uint8_t> bytes;  // the head room, then the packed bytes
    };
    // The oldest block handed over, once packed, valid until TakeBack();
    // nothing when there was no memory to pack it.
    std::optional<Packed> WaitOldest();
    // The oldest block handed over, once unpacked, valid until TakeBack();
    // nothing when it did not unpack, for want of memory or being damaged.
    std::optional<std::span<const std::uint8_t>> WaitOldestUnpacked();
    void TakeBack();
    // Takes back every block handed over: those no thread has started are
    // never worked on, those under way are waited for.
    void Drop();

private:
    struct Slot {
        std::unique_ptr<std::uint8_t[]> raw;
        std::unique_ptr<std::uint8_t[]> packed;  // head room, then the packed bytes
        std::size_t rawSize = 0;
        std::size_t packedSize = 0;
        bool failed = false;  // no memory to pack it, or it did not unpack
        bool ready = false;   // worked on, or dropped; under m_mutex
    };
    Slot& NextSlot();
    void Queue(Slot& slot);
    Slot& WaitFront();
    void Run();

    Packing m_packing;
    Work m_work;
    std::size_t m_blockBytes;
    std::size_t m_headBytes;
    std::size_t m_maxThreads;
    std::vector<Slot> m_slots;
    std::deque<Slot*> m_handed;  // in the order given; the caller's alone
    std::size_t m_nextFill = 0;  // the slot Filling() gives, in turn

    std::mutex m_mutex;
    std::condition_variable m_wake;  // a block waits for a thread, or stop
    std::condition_variable m_done;  // a block is worked on
    std::deque<Slot*> m_waiting;     // handed over, not yet taken by a thread
    std::size_t m_idle = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

}  // namespace plix
