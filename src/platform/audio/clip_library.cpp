#include "platform/audio/clip_library.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <mutex>

#include "platform/audio/synthesizer.h"
#include "platform/storage/atomic_file.h"

namespace furrow {

namespace {

/// Samples of music being synthesised on a thread of its own: none until the whole tune is made;
/// then the made clip's, and once it is kept, its cache file's, so the game stops holding the tune.
class MadeLater final : public ClipSamples {
 public:
  bool read(std::size_t first, std::span<float> out) const override {
    const ClipPtr clip = current();
    return clip && clip->readSamples(first, out);
  }
  bool ready() const override { return ready_.load(std::memory_order_acquire); }
  /// Called by the thread that made `clip` (or, later, read it back from where it was kept).
  void use(ClipPtr clip) {
    {
      std::lock_guard lock(mutex_);
      clip_ = std::move(clip);
    }
    ready_.store(true, std::memory_order_release);
  }

 private:
  ClipPtr current() const {
    std::lock_guard lock(mutex_);
    return clip_;
  }
  mutable std::mutex mutex_;
  ClipPtr clip_;
  std::atomic<bool> ready_{false};
};

}  // namespace

ClipLibrary::ClipLibrary(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

ClipLibrary::~ClipLibrary() {
  stopping_.store(true);
  for (std::thread& t : makers_)
    t.join();
}

std::optional<SoundDefinition> ClipLibrary::definition(std::string_view path, std::vector<std::string>* errors) {
  if (auto it = failed_.find(path); it != failed_.end()) {
    if (errors) errors->insert(errors->end(), it->second.begin(), it->second.end());
    return std::nullopt;
  }
  std::vector<std::string> problems;
  std::optional<SoundDefinition> def = loadSoundDefinition(assetDir_, path, problems);
  if (!def) {
    if (errors) errors->insert(errors->end(), problems.begin(), problems.end());
    failed_.emplace(std::string(path), std::move(problems));
  }
  return def;
}

ClipPtr ClipLibrary::get(std::string_view path, std::vector<std::string>* errors) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  const std::optional<SoundDefinition> def = definition(path, errors);
  if (!def) return nullptr;
  ClipPtr clip = make(*def, path);
  clips_.emplace(std::string(path), clip);
  return clip;
}

ClipPtr ClipLibrary::make(const SoundDefinition& def, std::string_view path) {
  const std::string name(path);
  if (!cache_ || def.kind != SoundKind::Music) return synthesize(def, name);
  // The cache is keyed by the text the clip is made from: read it, and make the clip from that very
  // text, so a file changed meanwhile cannot give a clip another text's key.
  const std::string file = (assetDir_ / (name + ".json")).string();
  std::string text;
  std::vector<std::string> problems;
  std::optional<SoundDefinition> read;
  if (readWholeFile(file, text)) read = parseSoundDefinition(file, text, problems);
  if (!read) return synthesize(def, name);
  const ClipPtr shape = furrow::outline(*read, name);
  if (ClipPtr kept = cache_->load(name, text, shape->sampleRate(), shape->sampleCount())) return kept;
  if (background_) return makeLater(std::move(*read), name, std::move(text), *shape);
  ClipPtr clip = synthesize(*read, name);
  cache_->storeLater(clip, std::move(text));
  return clip;
}

ClipPtr ClipLibrary::makeLater(SoundDefinition def, std::string name, std::string text, const AudioClip& shape) {
  auto samples = std::make_shared<MadeLater>();
  makers_.emplace_back([this, samples, def = std::move(def), name, text = std::move(text), cache = cache_] {
    // The game's frames come first; the tune is made in the time they leave.
    ::setpriority(PRIO_PROCESS, 0, 19);  // on Linux, for this thread alone
    ClipPtr clip = synthesize(def, name, AudioClip::kSampleRate, &stopping_);
    if (!clip) return;  // the game is closing
    samples->use(clip);
    if (!cache->store(*clip, text)) return;
    if (ClipPtr kept = cache->load(name, text, clip->sampleRate(), clip->sampleCount())) samples->use(kept);
    clip.reset();
    ::malloc_trim(0);  // the working memory of the synthesis goes back to the system
  });
  return AudioClip::readOnDemand(std::move(name), std::move(samples), shape.sampleCount(), shape.sampleRate(),
                                 shape.loopable());
}

ClipPtr ClipLibrary::outline(std::string_view path, std::vector<std::string>* errors) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  if (auto it = outlines_.find(path); it != outlines_.end()) return it->second;
  const std::optional<SoundDefinition> def = definition(path, errors);
  if (!def) return nullptr;
  ClipPtr clip = furrow::outline(*def, std::string(path));
  outlines_.emplace(std::string(path), clip);
  return clip;
}

std::vector<std::string> ClipLibrary::check(std::string_view path) const {
  std::vector<std::string> problems;
  loadSoundDefinition(assetDir_, path, problems);
  return problems;
}

std::vector<std::string> ClipLibrary::soundNames() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(assetDir_ / "Sounds", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace furrow
