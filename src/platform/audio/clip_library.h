#pragma once
/// The clips of the game's sound definitions, synthesised on first use and kept. Clips are addressed
/// by resource path: "Sounds/Button" is <assets>/Sounds/Button.json. The library needs no audio
/// device, so tools and tests use it on its own; several engines may share one.

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_cache.h"
#include "platform/audio/sound_definition.h"

namespace furrow {

/// Caches clips by resource path. Not thread-safe: use it from the main thread (or one per thread).
class ClipLibrary {
 public:
  /// The folder under which sound definitions are read.
  explicit ClipLibrary(std::filesystem::path assetDir);
  /// Stops music still being made and waits for its thread.
  ~ClipLibrary();
  ClipLibrary(const ClipLibrary&) = delete;
  ClipLibrary& operator=(const ClipLibrary&) = delete;
  /// The clip at `path`, synthesising it on first use. nullptr when its definition cannot be loaded;
  /// then `errors` (when given) receives the problems, the same on every call.
  ClipPtr get(std::string_view path, std::vector<std::string>* errors = nullptr);
  /// Keeps synthesised music in `cache` and takes it from there when it fits (clip_cache.h).
  void useCache(std::shared_ptr<ClipCache> cache) { cache_ = std::move(cache); }
  /// With a cache: music it does not hold yet is synthesised on a thread of its own at the lowest
  /// priority, then kept in the cache. get() returns it at once as a clip whose samples are not ready
  /// (AudioClip::samplesReady), which an output starts playing when they are: the game's first frame
  /// does not wait for the tune.
  void makeMusicInBackground(bool on) { background_ = on; }
  /// The clip at `path` for an output that plays nothing: the synthesised clip when it was made
  /// already, else one without samples (AudioClip::withoutSamples) of the very same length, made from
  /// the definition alone: a silent run never pays for synthesis. nullptr, with `errors`, as get().
  ClipPtr outline(std::string_view path, std::vector<std::string>* errors = nullptr);
  /// Parses the definition at `path` without synthesising it; the problems, or empty when it is good.
  std::vector<std::string> check(std::string_view path) const;

  /// Names of the definitions in <assets>/Sounds (file names without ".json"), sorted.
  std::vector<std::string> soundNames() const;

 private:
  std::filesystem::path assetDir_;
  /// Loads the definition at `path`; nothing (the problems kept for later calls, and added to `errors`)
  /// when it cannot be loaded.
  std::optional<SoundDefinition> definition(std::string_view path, std::vector<std::string>* errors);

  /// Synthesises `def`, through the cache for music when there is one.
  ClipPtr make(const SoundDefinition& def, std::string_view path);

  /// make() for music on a thread: the clip at once, its samples later.
  ClipPtr makeLater(SoundDefinition def, std::string name, std::string text, const AudioClip& shape);

  std::shared_ptr<ClipCache> cache_;
  bool background_ = false;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> makers_;
  std::map<std::string, ClipPtr, std::less<>> clips_;
  std::map<std::string, ClipPtr, std::less<>> outlines_;
  std::map<std::string, std::vector<std::string>, std::less<>> failed_;
};

}  // namespace furrow
