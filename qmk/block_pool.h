// Recycled storage for the small objects that a parse makes and drops by the
// hundred thousand: tokens, token holders, tree nodes, argument slots, slot
// arrays and short texts. Blocks come in size classes of 8 bytes up to
// kQmkPoolMaxBlock; larger requests go to the global heap. A block is only
// 8-byte aligned: no type kept in the pools asks for more (each asserts it,
// QmkPoolFits), and the records of 24, 40 or 88 bytes do not round up to 16.
//
// Each class carves its blocks from chunks of kQmkPoolChunk bytes that are
// never given back (the pools live as long as the process, so objects may be
// deleted during static destruction). The chunks come from grants of
// kQmkPoolGrant bytes, aligned to their size, whose first chunk holds the bit
// maps of the others side by side: one bit per 8-byte granule, set where a
// free block starts.
//
// A block given back goes on its class's free list and is the next one taken:
// the make and drop of short-lived objects reuses storage still in the cache.
// A whole tree, though, is deleted in the order of its nodes, and a free list
// in that order would scatter the next tree over all of memory. So while a
// QmkPoolBulkRelease lives, blocks given back only set their bits, and
// QmkPoolRewind then lines up the chunks in the order they were carved. When
// the free list runs dry, the free blocks of the next few map words of the
// chunk being taken go on it in address order, then those of the next chunk
// lined up (or those of a new chunk): a tree parsed after a rewind lies in
// memory in the order it was made, and the walks over it read memory
// forwards.
//
// Builds with AddressSanitizer bypass the pools, so that the sanitizer sees
// every allocation and release and still catches a use after free.
#pragma once

#include <cstddef>
#include <cstdint>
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
constexpr std::size_t kQmkPoolGrain = 8;
constexpr std::size_t kQmkPoolClasses = kQmkPoolMaxBlock / kQmkPoolGrain;
constexpr std::size_t kQmkPoolChunk = 64 * 1024;
constexpr std::size_t kQmkPoolGrant = 64 * kQmkPoolChunk;
constexpr std::size_t kQmkPoolMapWords = kQmkPoolChunk / kQmkPoolGrain / 64;
static_assert(kQmkPoolGrant / kQmkPoolChunk * kQmkPoolMapWords * 8 <= kQmkPoolChunk,
              "the bit maps of a grant fit in its first chunk");

// Whether objects of T may live in pool blocks: T asks for no more alignment
// than a block has.
template <class T>
constexpr bool QmkPoolFits = alignof(T) <= kQmkPoolGrain;

struct QmkPoolFreeBlock {
  QmkPoolFreeBlock* next;
};

// The state of one size class. Constant-initialised, so that it is usable
// before and after every dynamic initialiser. Single-threaded, as the whole
// framework.
struct QmkPoolClass {
  QmkPoolFreeBlock* free;  // taken from the front, given back to the front
  char** chunks;           // in the order they were carved
  std::uint32_t chunkCount;
  std::uint32_t chunkCapacity;
  std::uint32_t* lineUp;  // the chunks whose free blocks are taken next, chunkCapacity long
  std::uint32_t lineUpCount;
  std::uint32_t lineUpNext;
  // The lined-up chunk whose free blocks are being taken, a few map words at
  // a time, and its first map word not yet read; null when none is.
  char* linking;
  std::uint32_t linkWord;
};
extern QmkPoolClass QmkPoolClasses[kQmkPoolClasses];
// Nonzero while a QmkPoolBulkRelease lives.
extern int QmkPoolBulk;

// Fills the empty free list of c from the next chunk lined up or from a new
// chunk, and takes its first block.
void* QmkPoolRefill(QmkPoolClass& c);
// Sends the blocks of every free list to the bit maps and lines up, for each
// class, its chunks with enough free blocks to be worth a visit, in the order
// they were carved.
void QmkPoolRewind();

// While one lives, blocks given back go to the bit maps (a tree deleted
// whole, before a rewind).
struct QmkPoolBulkRelease {
  QmkPoolBulkRelease() { QmkPoolBulk++; }
  ~QmkPoolBulkRelease() { QmkPoolBulk--; }
  QmkPoolBulkRelease(const QmkPoolBulkRelease&) = delete;
  QmkPoolBulkRelease& operator=(const QmkPoolBulkRelease&) = delete;
};

// A block of at least size bytes.
inline void* QmkPoolTake(std::size_t size) {
  if (!QMK_BLOCK_POOL || size == 0 || size > kQmkPoolMaxBlock) return ::operator new(size);
  QmkPoolClass& c = QmkPoolClasses[(size - 1) / kQmkPoolGrain];
  QmkPoolFreeBlock* b = c.free;
  if (!b) return QmkPoolRefill(c);
  c.free = b->next;
  // Fetching the next block now spares the next take a cache miss.
  __builtin_prefetch(c.free, 1);
  return b;
}

// Sets the bit of a block: it is free in its chunk's bit map.
inline void QmkPoolFreeBit(void* p) {
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
  auto* maps = reinterpret_cast<std::uint64_t*>(a & ~(kQmkPoolGrant - 1));
  const std::size_t g = (a & (kQmkPoolGrant - 1)) / kQmkPoolGrain;  // granule in the grant
  maps[g / 64] |= std::uint64_t{1} << (g % 64);
}

// Gives back a block of QmkPoolTake; size must be the size it was taken with.
inline void QmkPoolGive(void* p, std::size_t size) {
  if (!p) return;
  if (!QMK_BLOCK_POOL || size == 0 || size > kQmkPoolMaxBlock) {
    ::operator delete(p);
    return;
  }
  if (QmkPoolBulk) {
    QmkPoolFreeBit(p);
    return;
  }
  QmkPoolClass& c = QmkPoolClasses[(size - 1) / kQmkPoolGrain];
  QmkPoolFreeBlock* b = static_cast<QmkPoolFreeBlock*>(p);
  b->next = c.free;
  c.free = b;
}
