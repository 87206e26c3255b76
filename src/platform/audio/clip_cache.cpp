#include "platform/audio/clip_cache.h"

#include <sys/resource.h>
#include <unistd.h>

#include <array>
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
/// about a millisecond for the theme.
std::uint64_t checksum(const std::vector<float>& samples) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
  const std::size_t size = samples.size() * sizeof(float);
  std::uint64_t lanes[4] = {1, 2, 3, 4};
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32)
    for (int k = 0; k < 4; ++k) {
      std::uint64_t w = 0;
      std::memcpy(&w, bytes + i + 8 * std::size_t(k), 8);
      lanes[k] = ((lanes[k] ^ w) * 0x9E3779B97F4A7C15ull);
      lanes[k] = (lanes[k] << 29) | (lanes[k] >> 35);
    }
  std::uint64_t h = lanes[0] ^ (lanes[1] * 3) ^ (lanes[2] * 5) ^ (lanes[3] * 7);
  return fnv1a(h, std::string_view(reinterpret_cast<const char*>(bytes + i), size - i));
}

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
  std::ifstream in(fileOf(name), std::ios::binary);
  Header h;
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return nullptr;
  if (h.magic != kMagic || h.key != key(definitionText, sampleRate) || h.sampleCount != sampleCount ||
      h.sampleRate != std::uint32_t(sampleRate))
    return nullptr;
  std::vector<float> samples(sampleCount);
  if (!in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(sampleCount * sizeof(float))) ||
      in.peek() != std::ifstream::traits_type::eof() || checksum(samples) != h.checksum)
    return nullptr;
  return std::make_shared<AudioClip>(name, std::move(samples), sampleRate, h.loopable != 0);
}

bool ClipCache::store(const AudioClip& clip, std::string_view definitionText) const {
  if (folder_.empty()) return false;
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
