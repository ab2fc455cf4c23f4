#ifndef SCRAMBLER_MODEL_BIG_VECTOR_H_
#define SCRAMBLER_MODEL_BIG_VECTOR_H_

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace scrambler {

// Low-level storage of big_vector: large blocks are mapped pages that grow
// in place with mremap, so a vector of hundreds of megabytes grows without
// a copy and without holding the old and the new block at once. Small
// blocks, and every block under AddressSanitizer, come from the heap.
// Failure ends the run with "ERROR: memory exhausted".
void* grow_block(void* block, size_t old_bytes, size_t new_bytes);
// A new block of `bytes` zero bytes, for a table about to be written all
// over: a large one has all its pages mapped at once.
void* zeroed_block(size_t bytes);
// Cuts a block of at least 4 MiB to `new_bytes`, at least half of it.
void* shrink_block(void* block, size_t old_bytes, size_t new_bytes);
void free_block(void* block, size_t bytes);

// A growable array of trivially copyable elements. Unlike std::vector it
// never initialises what it hands out and grows without copying once large.
// Owns its block; not copyable.
template <typename T>
class big_vector {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  big_vector() = default;
  big_vector(const big_vector&) = delete;
  big_vector& operator=(const big_vector&) = delete;
  big_vector(big_vector&& other) noexcept { swap(other); }
  big_vector& operator=(big_vector&& other) noexcept {
    swap(other);
    return *this;
  }
  ~big_vector() { free_block(data_, capacity_ * sizeof(T)); }

  T* data() { return data_; }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  void push_back(const T& value) {
    if (size_ == capacity_) reserve(size_ + 1);
    data_[size_++] = value;
  }
  // Appends `n` uninitialised elements and returns the first of them.
  T* extend(size_t n) {
    if (capacity_ - size_ < n) reserve(size_ + n);
    T* first = data_ + size_;
    size_ += n;
    return first;
  }
  // The end of the elements, with room for `n` more after it; write them
  // there and hand the new end to set_end.
  T* room(size_t n) {
    if (capacity_ - size_ < n) reserve(size_ + n);
    return data_ + size_;
  }
  void set_end(T* end) { size_ = static_cast<size_t>(end - data_); }
  void append(const T* values, size_t n) {
    if (n != 0) std::memcpy(extend(n), values, n * sizeof(T));
  }
  void pop_back() { --size_; }
  // Cuts the array to its first `n` elements; the memory stays for reuse.
  void truncate(size_t n) { size_ = n; }
  void clear() { size_ = 0; }
  // Gives memory back when a large array uses a quarter of it or less, so
  // that a stack that was deep once does not hold its pages for good.
  void shrink_if_sparse() {
    if (size_ < capacity_ / 4 && capacity_ * sizeof(T) >= shrink_from) shrink();
  }
  // Replaces the contents by `n` zero-filled elements.
  void assign_zeroed(size_t n) {
    release();
    data_ = static_cast<T*>(zeroed_block(n * sizeof(T)));
    size_ = capacity_ = n;
  }
  // Gives the memory back, for an array that was large once and is empty now.
  void release() {
    free_block(data_, capacity_ * sizeof(T));
    data_ = nullptr;
    size_ = capacity_ = 0;
  }
  size_t capacity() const { return capacity_; }

  void reserve(size_t wanted) {
    if (wanted <= capacity_) return;
    size_t grown = capacity_ < 16 ? 16 : capacity_ + capacity_ / 2;
    if (grown < wanted) grown = wanted;
    data_ = static_cast<T*>(grow_block(data_, capacity_ * sizeof(T), grown * sizeof(T)));
    capacity_ = grown;
  }

 private:
  static constexpr size_t shrink_from = size_t{4} << 20;

  void shrink() {
    size_t smaller = capacity_ / 2;
    data_ = static_cast<T*>(shrink_block(data_, capacity_ * sizeof(T), smaller * sizeof(T)));
    capacity_ = smaller;
  }

  void swap(big_vector& other) {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_BIG_VECTOR_H_
