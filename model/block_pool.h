#ifndef SCRAMBLER_MODEL_BLOCK_POOL_H_
#define SCRAMBLER_MODEL_BLOCK_POOL_H_

#include <cstddef>
#include <new>

namespace scrambler {

// Hands out blocks of one size from chunks of their own and keeps freed
// blocks on a list for reuse; chunks are never given back. Objects made in
// their millions (nodes, table entries) then cost no allocator call and sit
// together in memory. Under AddressSanitizer every block is its own
// allocation, so that a use after free is still caught.
void* take_chunk(size_t bytes);

template <size_t Size, size_t Align>
class block_pool {
 public:
  static void* take() {
#if defined(__SANITIZE_ADDRESS__)
    return ::operator new(Size);
#else
    if (free_ == nullptr) refill();
    block* b = free_;
    free_ = b->next;
    return b;
#endif
  }

  static void give(void* p) {
#if defined(__SANITIZE_ADDRESS__)
    ::operator delete(p);
#else
    auto* b = static_cast<block*>(p);
    b->next = free_;
    free_ = b;
#endif
  }

 private:
  union block {
    block* next;
    alignas(Align) unsigned char storage[Size];
  };
  static constexpr size_t chunk_bytes = size_t{2} << 20;

  static void refill() {
    auto* chunk = static_cast<block*>(take_chunk(chunk_bytes));
    for (size_t i = chunk_bytes / sizeof(block); i-- > 0;) {
      chunk[i].next = free_;
      free_ = &chunk[i];
    }
  }

  static inline block* free_ = nullptr;
};

// A standard allocator whose single-object allocations come from a block
// pool; arrays (a hash table's buckets) go to the ordinary heap.
template <typename T>
struct pool_allocator {
  using value_type = T;
  pool_allocator() = default;
  template <typename U>
  pool_allocator(const pool_allocator<U>&) {}

  T* allocate(size_t n) {
    if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
    return static_cast<T*>(block_pool<sizeof(T), alignof(T)>::take());
  }
  void deallocate(T* p, size_t n) {
    if (n != 1) {
      ::operator delete(p);
    } else {
      block_pool<sizeof(T), alignof(T)>::give(p);
    }
  }
  template <typename U>
  bool operator==(const pool_allocator<U>&) const {
    return true;
  }
};

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_BLOCK_POOL_H_
