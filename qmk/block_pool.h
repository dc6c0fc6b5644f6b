// Recycled storage for the small objects that a parse makes and drops by the
// hundred thousand: tokens, token holders, tree nodes, argument slots, slot
// arrays and short texts. Blocks come in size classes of 16 bytes up to
// kQmkPoolMaxBlock; each class is a free list carved from chunks that are
// never given back (the pools live as long as the process, so objects may be
// deleted during static destruction). Larger requests go to the global heap.
//
// Builds with AddressSanitizer bypass the pools, so that the sanitizer sees
// every allocation and release and still catches a use after free.
#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QMK_BLOCK_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QMK_BLOCK_POOL 0
#endif
#endif
#ifndef QMK_BLOCK_POOL
#define QMK_BLOCK_POOL 1
#endif

constexpr std::size_t kQmkPoolMaxBlock = 256;
constexpr std::size_t kQmkPoolGrain = 16;
static_assert(kQmkPoolGrain >= alignof(std::max_align_t), "blocks keep the heap's alignment");

// One free list per size class. Constant-initialised (all empty), so that it
// is usable before and after every dynamic initialiser. Single-threaded, as
// the whole framework.
struct QmkPoolFreeBlock {
  QmkPoolFreeBlock* next;
};
extern QmkPoolFreeBlock* QmkPoolFreeLists[kQmkPoolMaxBlock / kQmkPoolGrain];
// Carves a new chunk for size class cls and returns one block of it.
void* QmkPoolGrow(std::size_t cls);

// A block of at least size bytes.
inline void* QmkPoolTake(std::size_t size) {
  if (!QMK_BLOCK_POOL || size == 0 || size > kQmkPoolMaxBlock) return ::operator new(size);
  const std::size_t cls = (size - 1) / kQmkPoolGrain;
  QmkPoolFreeBlock* b = QmkPoolFreeLists[cls];
  if (!b) return QmkPoolGrow(cls);
  QmkPoolFreeBlock* next = b->next;
  QmkPoolFreeLists[cls] = next;
  // Blocks come back in the order their objects were deleted, scattered over
  // the chunks: fetching the next one now spares the next take a cache miss.
  __builtin_prefetch(next, 1);
  return b;
}

// Gives back a block of QmkPoolTake; size must be the size it was taken with.
inline void QmkPoolGive(void* p, std::size_t size) {
  if (!p) return;
  if (!QMK_BLOCK_POOL || size == 0 || size > kQmkPoolMaxBlock) {
    ::operator delete(p);
    return;
  }
  QmkPoolFreeBlock* b = static_cast<QmkPoolFreeBlock*>(p);
  const std::size_t cls = (size - 1) / kQmkPoolGrain;
  b->next = QmkPoolFreeLists[cls];
  QmkPoolFreeLists[cls] = b;
}
