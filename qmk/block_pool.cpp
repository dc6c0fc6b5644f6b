// The block pools: per 8-byte size class a free list, and chunks with a bit
// map whose free blocks go on the free list in address order.
#include "qmk/block_pool.h"

#include <cstring>

namespace {

constexpr std::size_t kChunksPerGrant = kQmkPoolGrant / kQmkPoolChunk;

// The chunks of the last grant not yet carved: chunk 1 up (chunk 0 holds the
// bit maps).
char* grant = nullptr;
std::size_t nextChunk = kChunksPerGrant;

// The bit map of a chunk.
std::uint64_t* MapOf(char* chunk) {
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(chunk);
  return reinterpret_cast<std::uint64_t*>(a & ~(kQmkPoolGrant - 1)) +
         (a & (kQmkPoolGrant - 1)) / kQmkPoolChunk * kQmkPoolMapWords;
}

// The map words a refill reads at least (when they hold a free block): the
// free list holds a few kilobytes of a chunk's blocks at a time, so that a
// rewind has few blocks to send back to the maps.
constexpr std::uint32_t kLinkWords = 8;

// Puts the free blocks of the next map words of the chunk being taken on the
// (empty) free list of c, in address order, and clears their bits; at the
// end of the chunk no chunk is being taken. False when there is none.
bool LinkFreeBlocks(QmkPoolClass& c) {
  char* chunk = c.linking;
  std::uint64_t* map = MapOf(chunk);
  QmkPoolFreeBlock** tail = &c.free;
  std::uint32_t k = c.linkWord;
  const std::uint32_t stop = k + kLinkWords;
  for (; k < kQmkPoolMapWords && (k < stop || tail == &c.free); k++) {
    std::uint64_t bits = map[k];
    map[k] = 0;
    for (; bits; bits &= bits - 1) {
      auto* b = reinterpret_cast<QmkPoolFreeBlock*>(chunk + (k * 64 + __builtin_ctzll(bits)) * kQmkPoolGrain);
      *tail = b;
      tail = &b->next;
    }
  }
  *tail = nullptr;
  c.linkWord = k;
  if (k == kQmkPoolMapWords) c.linking = nullptr;
  return c.free != nullptr;
}

// Carves a new chunk for c and puts all its blocks on the (empty) free list.
void AddChunk(QmkPoolClass& c) {
  if (nextChunk == kChunksPerGrant) {
    grant = static_cast<char*>(::operator new(kQmkPoolGrant, std::align_val_t{kQmkPoolGrant}));
    std::memset(grant, 0, kChunksPerGrant * kQmkPoolMapWords * 8);
    nextChunk = 1;
  }
  char* chunk = grant + nextChunk++ * kQmkPoolChunk;
  const std::size_t size = static_cast<std::size_t>(&c - QmkPoolClasses + 1) * kQmkPoolGrain;
  QmkPoolFreeBlock** tail = &c.free;
  for (std::size_t offset = 0; offset + size <= kQmkPoolChunk; offset += size) {
    auto* b = reinterpret_cast<QmkPoolFreeBlock*>(chunk + offset);
    *tail = b;
    tail = &b->next;
  }
  *tail = nullptr;
  if (c.chunkCount == c.chunkCapacity) {
    const std::uint32_t capacity = c.chunkCapacity ? 2 * c.chunkCapacity : 16;
    auto** table = static_cast<char**>(::operator new(capacity * sizeof(char*)));
    auto* lineUp = static_cast<std::uint32_t*>(::operator new(capacity * sizeof(std::uint32_t)));
    if (c.chunkCount) std::memcpy(table, c.chunks, c.chunkCount * sizeof(char*));
    if (c.lineUpCount) std::memcpy(lineUp, c.lineUp, c.lineUpCount * sizeof(std::uint32_t));
    ::operator delete(c.chunks);
    ::operator delete(c.lineUp);
    c.chunks = table;
    c.lineUp = lineUp;
    c.chunkCapacity = capacity;
  }
  c.chunks[c.chunkCount++] = chunk;
}

}  // namespace

int QmkPoolBulk = 0;

constinit QmkPoolClass QmkPoolClasses[kQmkPoolClasses] = {};

void* QmkPoolRefill(QmkPoolClass& c) {
  for (;;) {
    if (c.linking) {
      if (LinkFreeBlocks(c)) break;
    } else if (c.lineUpNext < c.lineUpCount) {
      c.linking = c.chunks[c.lineUp[c.lineUpNext++]];
      c.linkWord = 0;
    } else {
      AddChunk(c);
      break;
    }
  }
  QmkPoolFreeBlock* b = c.free;
  c.free = b->next;
  return b;
}

void QmkPoolRewind() {
  for (QmkPoolClass& c : QmkPoolClasses) {
    while (QmkPoolFreeBlock* b = c.free) {
      c.free = b->next;
      QmkPoolFreeBit(b);
    }
    // A chunk is lined up when a sixteenth of its blocks are free: a visit
    // reads the whole of its map.
    const std::size_t size = static_cast<std::size_t>(&c - QmkPoolClasses + 1) * kQmkPoolGrain;
    const int worth = static_cast<int>(kQmkPoolChunk / size / 16) + 1;
    // The blocks of the chunk being taken that are not on the free list
    // still have their bits set: the line-up counts them.
    c.linking = nullptr;
    c.lineUpCount = 0;
    c.lineUpNext = 0;
    for (std::uint32_t i = 0; i < c.chunkCount; i++) {
      const std::uint64_t* map = MapOf(c.chunks[i]);
      // Eight words at a time: the maps of chunks in use are mostly zero,
      // and a group without a bit set is passed over without counting.
      static_assert(kQmkPoolMapWords % 8 == 0, "the maps are read in groups of eight words");
      int free = 0;
      for (std::size_t k = 0; k < kQmkPoolMapWords && free < worth; k += 8) {
        std::uint64_t any = 0;
        for (std::size_t j = 0; j < 8; j++) any |= map[k + j];
        if (!any) continue;
        for (std::size_t j = 0; j < 8; j++) free += __builtin_popcountll(map[k + j]);
      }
      if (free >= worth) c.lineUp[c.lineUpCount++] = i;
    }
  }
}
