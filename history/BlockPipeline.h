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

// Packs whole blocks on a few threads of its own while the caller fills the
// next ones, handing them back packed in the order they were given. At most
// a fixed number of blocks are in flight, so memory stays the same however
// many blocks pass through. The caller alone does the file operations.
class BlockPipeline {
public:
    // Blocks of at most `blockBytes`; each packed one comes after `headBytes`
    // of room the caller fills (its header). Threads start only as blocks
    // wait for one, up to `threads`.
    BlockPipeline(Packing packing, std::size_t blockBytes, std::size_t headBytes, std::size_t threads);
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

    // The room of the next block to fill (blockBytes); not when Full().
    // The same room until it is handed over.
    std::span<std::uint8_t> Filling();
    // Hands over the first `rawSize` bytes of Filling() to be packed.
    void HandOver(std::size_t rawSize);

    // Whether the oldest block handed over is packed; not when Empty().
    bool OldestPacked();
    struct Packed {
        std::size_t rawSize;
        std::span<std::uint8_t> bytes;  // the head room, then the packed bytes
    };
    // The oldest block handed over, once packed, valid until TakeBack();
    // nothing when there was no memory to pack it.
    std::optional<Packed> WaitOldest();
    void TakeBack();

private:
    struct Slot {
        std::unique_ptr<std::uint8_t[]> raw;
        std::unique_ptr<std::uint8_t[]> packed;  // head room, then the packed bytes
        std::size_t rawSize = 0;
        std::optional<std::size_t> packedSize;  // nothing when packing failed
        bool ready = false;                     // packed, or failed; under m_mutex
    };
    void Work();

    Packing m_packing;
    std::size_t m_blockBytes;
    std::size_t m_headBytes;
    std::size_t m_maxThreads;
    std::vector<Slot> m_slots;
    std::deque<Slot*> m_handed;  // in the order given; the caller's alone
    std::size_t m_nextFill = 0;  // the slot Filling() gives, in turn

    std::mutex m_mutex;
    std::condition_variable m_wake;    // a block waits for a thread, or stop
    std::condition_variable m_packed;  // a block is packed
    std::deque<Slot*> m_waiting;       // handed over, not yet taken by a thread
    std::size_t m_idle = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

}  // namespace plix
