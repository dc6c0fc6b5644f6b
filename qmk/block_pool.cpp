// The block pools: one free list per 16-byte size class.
#include "qmk/block_pool.h"

#include <cstddef>
#include <new>

using std::size_t;

namespace {

// A free list of blocks of one size class.
class BlockPool {
public:
  void* Take(size_t size) {
    if (!free_) Grow(size);
    FreeBlock* b = free_;
    free_ = b->next;
    return b;
  }
  void Give(void* p) {
    FreeBlock* b = static_cast<FreeBlock*>(p);
    b->next = free_;
    free_ = b;
  }

private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr size_t kChunkBytes = 64 * 1024;

  void Grow(size_t size) {
    size_t n = kChunkBytes / size;
    char* chunk = static_cast<char*>(::operator new(size * n));
    for (size_t i = n; i-- > 0;) Give(chunk + i * size);
  }

  FreeBlock* free_ = nullptr;
};

constexpr size_t kGrain = 16;
static_assert(kGrain >= alignof(std::max_align_t), "blocks keep the heap's alignment");

// Built on first use, so that objects made during static initialisation work.
BlockPool* Pools() {
  static BlockPool* pools = new BlockPool[kQmkPoolMaxBlock / kGrain];
  return pools;
}

}  // namespace

void* QmkPoolTake(size_t size) {
  if (!QMK_BLOCK_POOL || size == 0 || size > kQmkPoolMaxBlock) return ::operator new(size);
  size_t cls = (size - 1) / kGrain;
  return Pools()[cls].Take((cls + 1) * kGrain);
}

void QmkPoolGive(void* p, size_t size) {
  if (!p) return;
  if (!QMK_BLOCK_POOL || size == 0 || size > kQmkPoolMaxBlock) {
    ::operator delete(p);
    return;
  }
  Pools()[(size - 1) / kGrain].Give(p);
}
