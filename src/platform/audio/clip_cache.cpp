#include "platform/audio/clip_cache.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/audio/synthesizer.h"

namespace furrow {

namespace {

constexpr std::array<char, 8> kMagic = {'F', 'U', 'R', 'C', 'L', 'I', 'P', '1'};

/// What a cache file starts with; the samples follow as floats of this machine.
struct Header {
  std::array<char, 8> magic = kMagic;
  std::uint64_t key = 0;
  std::uint64_t sampleCount = 0;
  std::uint64_t checksum = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t loopable = 0;
};

std::uint64_t fnv1a(std::uint64_t h, std::string_view bytes) {
  for (char c : bytes)
    h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return h;
}

/// A checksum of the samples' bytes: four independent lanes of multiply-and-rotate, so it costs
/// about a millisecond for the theme. Fed in pieces whose sizes are multiples of 32 bytes, then the
/// rest, so a file can be checked without holding it.
class Checksum {
 public:
  static constexpr std::size_t kStep = 32;
  /// Adds `size` bytes (a multiple of kStep).
  void add(const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i + kStep <= size; i += kStep)
      for (int k = 0; k < 4; ++k) {
        std::uint64_t w = 0;
        std::memcpy(&w, bytes + i + 8 * std::size_t(k), 8);
        lanes_[k] = ((lanes_[k] ^ w) * 0x9E3779B97F4A7C15ull);
        lanes_[k] = (lanes_[k] << 29) | (lanes_[k] >> 35);
      }
  }
  /// The checksum, with the last `size` (< kStep) bytes.
  std::uint64_t finish(const unsigned char* bytes, std::size_t size) const {
    const std::uint64_t h = lanes_[0] ^ (lanes_[1] * 3) ^ (lanes_[2] * 5) ^ (lanes_[3] * 7);
    return fnv1a(h, std::string_view(reinterpret_cast<const char*>(bytes), size));
  }

 private:
  std::uint64_t lanes_[4] = {1, 2, 3, 4};
};

std::uint64_t checksum(const std::vector<float>& samples) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
  const std::size_t size = samples.size() * sizeof(float);
  const std::size_t whole = size / Checksum::kStep * Checksum::kStep;
  Checksum sum;
  sum.add(bytes, whole);
  return sum.finish(bytes + whole, size - whole);
}

/// Reads all of `out` at `offset` of `fd`; false when the file ends first or cannot be read.
bool readAt(int fd, std::uint64_t offset, void* out, std::size_t size) {
  auto* at = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t n = ::pread(fd, at, size, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    offset += std::uint64_t(n);
    size -= std::size_t(n);
  }
  return true;
}

/// The samples of a kept clip, read from its file as they are played. The file stays open, so a
/// newer file renamed over it later does not change what this clip plays.
class CacheFileSamples final : public ClipSamples {
 public:
  explicit CacheFileSamples(int fd) : fd_(fd) {}
  ~CacheFileSamples() override { ::close(fd_); }
  CacheFileSamples(const CacheFileSamples&) = delete;
  CacheFileSamples& operator=(const CacheFileSamples&) = delete;

  bool read(std::size_t first, std::span<float> out) const override {
    return readAt(fd_, sizeof(Header) + first * sizeof(float), out.data(), out.size_bytes());
  }
  /// Whether the samples' bytes, `sampleCount` of them, give `want`.
  bool matches(std::size_t sampleCount, std::uint64_t want) const {
    std::vector<unsigned char> block(std::size_t(1) << 16);  // a multiple of Checksum::kStep
    Checksum sum;
    std::uint64_t offset = sizeof(Header);
    std::size_t left = sampleCount * sizeof(float);
    while (left >= block.size()) {
      if (!readAt(fd_, offset, block.data(), block.size())) return false;
      sum.add(block.data(), block.size());
      offset += block.size();
      left -= block.size();
    }
    if (!readAt(fd_, offset, block.data(), left)) return false;
    const std::size_t whole = left / Checksum::kStep * Checksum::kStep;
    sum.add(block.data(), whole);
    return sum.finish(block.data() + whole, left - whole) == want;
  }

 private:
  int fd_;
};

}  // namespace

ClipCache::ClipCache(std::filesystem::path folder, std::string version)
    : folder_(std::move(folder)), version_(std::move(version)) {}

ClipCache::~ClipCache() {
  if (writer_.joinable()) writer_.join();
}

void ClipCache::storeLater(ClipPtr clip, std::string definitionText) {
  if (folder_.empty() || !clip) return;
  if (writer_.joinable()) writer_.join();
  writer_ = std::thread([this, clip = std::move(clip), text = std::move(definitionText)] {
    // The game's frames come first; the file is written in the time they leave.
    ::setpriority(PRIO_PROCESS, 0, 19);  // on Linux, for this thread alone
    store(*clip, text);
  });
}

std::filesystem::path ClipCache::defaultFolder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "furrow";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".cache" / "furrow";
  return {};
}

std::filesystem::path ClipCache::fileOf(const std::string& name) const {
  std::string file = name;  // "Sounds/ThemeMusic" -> "Sounds-ThemeMusic.clip"
  for (char& c : file)
    if (c == '/' || c == '\\') c = '-';
  return folder_ / (file + ".clip");
}

std::uint64_t ClipCache::key(std::string_view definitionText, int sampleRate) const {
  std::uint64_t h = 0xcbf29ce484222325ull;
  h = fnv1a(h, version_);
  h = fnv1a(h, "\n" + std::to_string(kSynthesizerRevision) + "\n" + std::to_string(sampleRate) + "\n");
  return fnv1a(h, definitionText);
}

ClipPtr ClipCache::load(const std::string& name, std::string_view definitionText, int sampleRate,
                        std::size_t sampleCount) const {
  if (folder_.empty()) return nullptr;
  const int fd = ::open(fileOf(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto samples = std::make_shared<CacheFileSamples>(fd);
  Header h;
  struct stat st {};
  if (!readAt(fd, 0, &h, sizeof h) || ::fstat(fd, &st) != 0) return nullptr;
  if (h.magic != kMagic || h.key != key(definitionText, sampleRate) || h.sampleCount != sampleCount ||
      h.sampleRate != std::uint32_t(sampleRate) ||
      std::uint64_t(st.st_size) != sizeof h + std::uint64_t(sampleCount) * sizeof(float))
    return nullptr;
  // Checked once, a block at a time; then played from the file, never held whole.
  if (!samples->matches(sampleCount, h.checksum)) return nullptr;
  return AudioClip::readOnDemand(name, std::move(samples), sampleCount, sampleRate, h.loopable != 0);
}

bool ClipCache::store(const AudioClip& clip, std::string_view definitionText) const {
  // Only a clip held in memory is written: one read from a file came from a cache already.
  if (folder_.empty() || clip.samples().size() != clip.sampleCount()) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path file = fileOf(clip.name());
  Header h;
  h.key = key(definitionText, clip.sampleRate());
  h.sampleCount = clip.sampleCount();
  h.checksum = checksum(clip.samples());
  h.sampleRate = std::uint32_t(clip.sampleRate());
  h.loopable = clip.loopable() ? 1 : 0;
  // Written beside and renamed into place, so a reader never sees half a file, but not flushed to the
  // disk: a file a crash leaves damaged fails its checks and is made again. What a killed start left
  // beside it goes first.
  const std::string prefix = file.filename().string() + ".";
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
    if (entry.path().filename().string().starts_with(prefix)) std::filesystem::remove(entry.path(), ec);
  const std::filesystem::path temporary = file.string() + "." + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(clip.samples().data()),
              std::streamsize(clip.sampleCount() * sizeof(float)));
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) std::filesystem::remove(temporary, ec);
  return !ec;
}

}  // namespace furrow
