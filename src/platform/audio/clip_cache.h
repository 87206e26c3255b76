#pragma once
/// Synthesised music kept on disk between runs, in $XDG_CACHE_HOME/furrow: the theme takes a fifth of
/// a second of synthesis and some 20 MB of working memory, which every start with sound would pay
/// again, and a kept tune is played from its file instead of from memory. A cached clip is used only when it was made from the very same definition text at the same
/// sample rate, by the same synthesizer revision and game version, and its samples pass their checksum:
/// it is then sample for sample what synthesis makes. Anything else is made afresh and the file
/// replaced; a folder that cannot be written only means there is no cache.

#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "platform/audio/audio_clip.h"

namespace furrow {

class ClipCache {
 public:
  /// Clips kept in `folder`, for the game of `version`.
  ClipCache(std::filesystem::path folder, std::string version);
  /// Waits for a clip still being written.
  ~ClipCache();
  ClipCache(const ClipCache&) = delete;
  ClipCache& operator=(const ClipCache&) = delete;

  /// $XDG_CACHE_HOME/furrow, else ~/.cache/furrow, else empty (no cache).
  static std::filesystem::path defaultFolder();

  /// The clip `name` as it was kept when made from `definitionText` at `sampleRate` with
  /// `sampleCount` samples, or nullptr when there is none that fits. Its samples are checked once and
  /// then read from the file as they are played (AudioClip::readOnDemand), so the game does not hold
  /// the tune.
  ClipPtr load(const std::string& name, std::string_view definitionText, int sampleRate,
               std::size_t sampleCount) const;
  /// Keeps `clip` (its samples held in memory), made from `definitionText`. False when it cannot be
  /// written (no harm done).
  bool store(const AudioClip& clip, std::string_view definitionText) const;
  /// As store(), on a thread of its own at the lowest priority: writing the theme takes tens of
  /// milliseconds, which the start it was made for should not wait for. One at a time.
  void storeLater(ClipPtr clip, std::string definitionText);

 private:
  std::filesystem::path fileOf(const std::string& name) const;
  std::uint64_t key(std::string_view definitionText, int sampleRate) const;

  std::filesystem::path folder_;
  std::string version_;
  std::thread writer_;
};

}  // namespace furrow
