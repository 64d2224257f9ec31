#pragma once
// File content in memory, shared by the file door (platform/fs/files.h), its read cache and the write batch.
// No file access here.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace kelto {

// The bytes of a file as the door read them (ReadFileShared) or a write batch holds them: a block of memory
// with a size and a room, like a std::string without the terminating zero and, above all, without the zero-fill
// of memory a read is about to fill anyway. Readers see it as a std::string_view.
class FileContent {
 public:
  FileContent() = default;
  explicit FileContent(std::string_view bytes) { append(bytes); }
  FileContent(const FileContent& other) : FileContent(other.view()) {}
  FileContent& operator=(const FileContent& other) {
    if (this != &other) {
      size_ = 0;
      append(other.view());
    }
    return *this;
  }
  FileContent(FileContent&& other) noexcept
      : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)), capacity_(std::exchange(other.capacity_, 0)) {}
  FileContent& operator=(FileContent&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  // Never null (an empty content points at an empty text), so a view of it may be compared at once.
  const char* data() const { return bytes_ ? bytes_.get() : ""; }
  char* data() { return bytes_ ? bytes_.get() : empty_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return capacity_; }
  char operator[](std::size_t i) const { return bytes_[i]; }
  char back() const { return bytes_[size_ - 1]; }
  std::string_view view() const { return {data(), size_}; }
  operator std::string_view() const { return view(); }

  void clear() { size_ = 0; }
  // Room for at least `n` bytes; the content stays.
  void reserve(std::size_t n) {
    if (n <= capacity_) return;
    std::unique_ptr<char[]> more(new char[n]);  // not zero-filled
    if (size_ > 0) std::memcpy(more.get(), bytes_.get(), size_);
    bytes_ = std::move(more);
    capacity_ = n;
  }
  // `n` bytes; those added are left as the memory held them, for the caller to write over. The room grows
  // as a std::string's does (at least doubling), so content written a line at a time is not copied each time.
  void resize_for_overwrite(std::size_t n) {
    if (n > capacity_) reserve(std::max(n, capacity_ * 2));
    size_ = n;
  }
  // `n` bytes; those added are zero (as std::string::resize).
  void resize(std::size_t n) {
    const std::size_t old = size_;
    resize_for_overwrite(n);
    if (n > old) std::memset(bytes_.get() + old, 0, n - old);
  }
  void append(const char* bytes, std::size_t n) {
    if (n == 0) return;
    if (size_ + n > capacity_) reserve(std::max(size_ + n, capacity_ * 2));
    std::memcpy(bytes_.get() + size_, bytes, n);
    size_ += n;
  }
  void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }

  friend bool operator==(const FileContent& a, std::string_view b) { return a.view() == b; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  char empty_[1] = {0};
};

}  // namespace kelto
