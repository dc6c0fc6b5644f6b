// Recycled storage for the small objects that a parse makes and drops by the
// hundred thousand: tokens, token holders, tree nodes, argument slots and slot
// arrays. Blocks come in size classes of 16 bytes up to kQmkPoolMaxBlock;
// each class is a free list carved from chunks that are never given back (the
// pools live as long as the process, so objects may be deleted during static
// destruction). Larger requests go to the global heap.
//
// Builds with AddressSanitizer bypass the pools, so that the sanitizer sees
// every allocation and release and still catches a use after free.
#pragma once

#include <cstddef>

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

// A block of at least size bytes. Single-threaded, as the whole framework.
void* QmkPoolTake(std::size_t size);
// Gives back a block of QmkPoolTake; size must be the size it was taken with.
void QmkPoolGive(void* p, std::size_t size);
