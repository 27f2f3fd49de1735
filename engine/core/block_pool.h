// BlockPool: memory for the objects the frame loop walks every frame (entities, components).
//
// Blocks of one size are carved in order from large chunks, so objects made one after the
// other lie one after the other and a pass over them reads memory in order instead of
// jumping about the heap. A freed block is reused by the next object of its size; chunks
// are kept while the pool lives (the engine's pools live as long as the process). Not
// thread-safe: entities and components are made on the main thread. Under AddressSanitizer
// every block comes from the ordinary heap, so use-after-free is still caught.
#pragma once

#include <cstddef>
#include <vector>

namespace fl {

class BlockPool {
public:
    // True under AddressSanitizer: every block then comes from the heap.
    static constexpr bool kFromHeap =
#if defined(__SANITIZE_ADDRESS__)
        true;
#elif defined(__has_feature)
        __has_feature(address_sanitizer);
#else
        false;
#endif

    BlockPool() = default;
    ~BlockPool();  // frees the chunks: only for pools whose blocks are all gone
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* Allocate(std::size_t size);
    void Free(void* p, std::size_t size) noexcept;

private:
    static constexpr std::size_t kGranule = 8;      // block sizes are multiples of this
    static constexpr std::size_t kLargest = 1024;   // larger objects use the heap
    static constexpr std::size_t kChunkBytes = 64 * 1024;
    struct FreeBlock {
        FreeBlock* next;
    };
    struct SizeClass {
        FreeBlock* free = nullptr;
        char* next = nullptr;  // unused part of the newest chunk
        char* end = nullptr;
    };
    SizeClass classes[kLargest / kGranule];
    std::vector<void*> chunks;
};

}  // namespace fl
