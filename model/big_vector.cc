#include "model/big_vector.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "model/fail.h"

namespace scrambler {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Heap blocks only, so that AddressSanitizer sees every access.
constexpr size_t mapped_from = ~size_t{0};
#else
constexpr size_t mapped_from = size_t{1} << 20;
#endif

size_t page_rounded(size_t bytes) {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}  // namespace

// Mapped blocks do not ask for huge pages: one costs more kernel time to
// clear when first touched than the page faults and page-table walks it
// saves, most of all in a deep term's many large stacks.
void* grow_block(void* block, size_t old_bytes, size_t new_bytes) {
  if (new_bytes < mapped_from) {
    void* grown = std::realloc(block, new_bytes);
    if (grown == nullptr) out_of_memory();
    return grown;
  }
  if (old_bytes >= mapped_from) {
    void* grown = mremap(block, page_rounded(old_bytes), page_rounded(new_bytes), MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) out_of_memory();
    return grown;
  }
  void* mapped = mmap(nullptr, page_rounded(new_bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) out_of_memory();
  if (old_bytes != 0) std::memcpy(mapped, block, old_bytes);
  std::free(block);
  return mapped;
}

void* zeroed_block(size_t bytes) {
  if (bytes < mapped_from) {
    void* block = std::calloc(bytes, 1);
    if (block == nullptr) out_of_memory();
    return block;
  }
  // Its pages are all mapped at once (MAP_POPULATE), each cleared once: a
  // hash table is written all over soon, and a page read first would fault
  // twice, once to map the zero page and once more for the first write.
  void* mapped =
      mmap(nullptr, page_rounded(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (mapped == MAP_FAILED) out_of_memory();
  return mapped;
}

void* shrink_block(void* block, size_t old_bytes, size_t new_bytes) {
  if (old_bytes < mapped_from) {
    void* shrunk = std::realloc(block, new_bytes);
    return shrunk != nullptr ? shrunk : block;
  }
  void* shrunk = mremap(block, page_rounded(old_bytes), page_rounded(new_bytes), 0);
  return shrunk != MAP_FAILED ? shrunk : block;
}

void free_block(void* block, size_t bytes) {
  if (block == nullptr) return;
  if (bytes >= mapped_from) {
    munmap(block, page_rounded(bytes));
  } else {
    std::free(block);
  }
}

}  // namespace scrambler
