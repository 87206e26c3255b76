/*
 * Writes text and numbers to a file descriptor through write, using no heap memory. Only
 * GrowingText::append allocates, so it belongs to the preparation, while writeTo just reads what
 * is there.
 */
#include "app/signal_safe_text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace signal_safe {

bool writeAll(int fd, const char* text, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, text, n);
    // An interrupted call wrote nothing and is repeated; a short write continues after the bytes
    // taken.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    text += w;
    n -= std::size_t(w);
  }
  return true;
}

bool writeText(int fd, const char* text) {
  return writeAll(fd, text, std::strlen(text));
}

bool writeNumber(int fd, long long n) {
  char digits[24];
  char* p = digits + sizeof digits;
  // Negated as unsigned, because the lowest long long has no positive counterpart.
  unsigned long long u = n < 0 ? 0ULL - (unsigned long long)(n) : (unsigned long long)(n);
  do {
    *--p = char('0' + u % 10);
    u /= 10;
  } while (u > 0);
  if (n < 0) *--p = '-';
  return writeAll(fd, p, std::size_t(digits + sizeof digits - p));
}

GrowingText::~GrowingText() {
  delete[] data_.load();
}

void GrowingText::append(std::string_view text) {
  const std::size_t needed = size_ + text.size();
  if (needed > capacity_) {
    const std::size_t capacity = std::max({needed, capacity_ * 2, std::size_t(4096)});
    char* grown = new char[capacity];
    char* old = data_.load();
    if (size_ > 0) std::memcpy(grown, old, size_);
    // Stored before the old block is deleted, so data_ never points at freed memory.
    data_.store(grown);
    capacity_ = capacity;
    delete[] old;
  }
  std::memcpy(data_.load() + size_, text.data(), text.size());
  size_ = needed;
}

// The caller must keep bytes within what was appended.
void GrowingText::writeTo(int fd, std::size_t bytes) const {
  const char* data = data_.load();
  if (data && bytes > 0) writeAll(fd, data, bytes);
}

void copyText(std::string_view text, char* out, std::size_t capacity) {
  if (capacity == 0) return;
  // Leaves room for the terminator: "abcdef" into 4 bytes gives "abc".
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace signal_safe
