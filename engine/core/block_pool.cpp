#include "engine/core/block_pool.h"

#include <new>

namespace fl {

BlockPool::~BlockPool() {
    for (void* c : chunks) ::operator delete(c);
}

// Sizes are multiples of alignof, so a block size that is an odd multiple of 8 only ever
// holds objects aligned to 8 or less, and chunks start aligned for anything else.
void* BlockPool::Allocate(std::size_t size) {
    size = (size + kGranule - 1) / kGranule * kGranule;
    if (kFromHeap || size > kLargest) return ::operator new(size);
    SizeClass& k = classes[size / kGranule - 1];
    if (FreeBlock* b = k.free) {
        k.free = b->next;
        return b;
    }
    if (k.next == k.end) {
        std::size_t bytes = kChunkBytes / size * size;
        k.next = static_cast<char*>(::operator new(bytes));
        k.end = k.next + bytes;
        chunks.push_back(k.next);
    }
    void* p = k.next;
    k.next += size;
    return p;
}

void BlockPool::Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    size = (size + kGranule - 1) / kGranule * kGranule;
    if (kFromHeap || size > kLargest) {
        ::operator delete(p);
        return;
    }
    SizeClass& k = classes[size / kGranule - 1];
    k.free = new (p) FreeBlock{k.free};
}

}  // namespace fl
