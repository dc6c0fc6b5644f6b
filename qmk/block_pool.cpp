// The block pools: one free list per 16-byte size class.
#include "qmk/block_pool.h"

QmkPoolFreeBlock* QmkPoolFreeLists[kQmkPoolMaxBlock / kQmkPoolGrain] = {};

void* QmkPoolGrow(std::size_t cls) {
  constexpr std::size_t kChunkBytes = 64 * 1024;
  const std::size_t size = (cls + 1) * kQmkPoolGrain;
  const std::size_t n = kChunkBytes / size;
  char* chunk = static_cast<char*>(::operator new(size * n));
  // Blocks 1.. go on the free list in address order; block 0 is handed out.
  for (std::size_t i = n; i-- > 1;) {
    QmkPoolFreeBlock* b = reinterpret_cast<QmkPoolFreeBlock*>(chunk + i * size);
    b->next = QmkPoolFreeLists[cls];
    QmkPoolFreeLists[cls] = b;
  }
  return chunk;
}
