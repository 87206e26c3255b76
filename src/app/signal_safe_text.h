#pragma once
// Text a fatal-signal handler can write out: the crash report's pieces are made in ordinary code while
// the game runs, and the handler only copies bytes to a file with write(2), with no allocation and no
// lock, since the heap or the lock may be what broke.

#include <atomic>
#include <cstddef>
#include <string_view>

namespace signal_safe {

/// Writes `n` bytes of `text` to `fd`, going on after short writes; false when the file takes no more.
bool writeAll(int fd, const char* text, std::size_t n);
/// Writes a NUL-terminated text.
bool writeText(int fd, const char* text);
/// Writes a whole number in decimal.
bool writeNumber(int fd, long long n);

/// Text that only grows, appended to by the game and written out by a handler. A handler that
/// interrupts an append sees the text as it was before it, given the size it had then.
class GrowingText {
 public:
  GrowingText() = default;
  ~GrowingText();
  GrowingText(const GrowingText&) = delete;
  GrowingText& operator=(const GrowingText&) = delete;

  void append(std::string_view text);
  /// Forgets the text (only before any size of it has been handed to a handler).
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  /// Writes the first `bytes` bytes (a size the text had): safe in a signal handler.
  void writeTo(int fd, std::size_t bytes) const;

 private:
  // The new buffer is filled and published before the old one is freed, so the handler always reads
  // a buffer that holds at least every size handed out.
  std::atomic<char*> data_{nullptr};
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

/// Copies `text` into `out` (of `capacity` bytes, NUL-terminated), cutting what does not fit.
void copyText(std::string_view text, char* out, std::size_t capacity);

}  // namespace signal_safe
