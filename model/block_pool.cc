#include "model/block_pool.h"

#include <sys/mman.h>

#include <cstdlib>

#include "model/fail.h"

namespace scrambler {

// Chunks are huge-page sized and aligned, and the kernel is asked to back
// them with huge pages: a large script holds millions of blocks, and fewer
// page-table walks make both reading and writing faster.
void* take_chunk(size_t bytes) {
  void* chunk = std::aligned_alloc(bytes, bytes);
  if (chunk == nullptr) fail(stderr, "ERROR: memory exhausted");
  madvise(chunk, bytes, MADV_HUGEPAGE);
  return chunk;
}

}  // namespace scrambler
