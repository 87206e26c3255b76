#pragma once
/// Audio clips: immutable mono sample data that audio sources play. Clips are shared (a clip library
/// and any number of sources and backends hold the same one), so they are handed around as ClipPtr.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace furrow {

/// Samples a clip reads on demand instead of holding them: the kept theme music stays in its cache
/// file, so that neither the game nor the output holds the whole tune at once.
class ClipSamples {
 public:
  virtual ~ClipSamples() = default;
  /// Fills `out` with the samples from `first` on; false when they cannot be read (or are not made yet).
  virtual bool read(std::size_t first, std::span<float> out) const = 0;
  /// False while the samples are still being made (music synthesised on a thread of its own): an
  /// output waits for them before it starts the clip. Safe to ask from any thread.
  virtual bool ready() const { return true; }
};

class AudioClip {
 public:
  /// Sample rate of every clip the game makes, in samples per second.
  static constexpr int kSampleRate = 44100;

  /// A clip named `name` (its resource path, "Sounds/Button", for loaded clips) holding `samples`, mono,
  /// nominally in -1..1, at `sampleRate`. `loopable` marks clips made to loop without a seam (music).
  AudioClip(std::string name, std::vector<float> samples, int sampleRate = kSampleRate,
            bool loopable = false);
  /// A clip of `sampleCount` samples whose samples were never made: all an output that plays nothing
  /// needs (its length and loop flag), without paying for synthesis. samples() is empty.
  static std::shared_ptr<const AudioClip> withoutSamples(std::string name, std::size_t sampleCount,
                                                         int sampleRate, bool loopable);
  /// A clip of `sampleCount` samples that `source` reads when they are played.
  static std::shared_ptr<const AudioClip> readOnDemand(std::string name, std::shared_ptr<const ClipSamples> source,
                                                       std::size_t sampleCount, int sampleRate, bool loopable);

  /// The name given at construction: the resource path of a loaded clip.
  const std::string& name() const { return name_; }
  /// The samples held in memory, mono, one float per sample (none for a clip made withoutSamples or
  /// readOnDemand: read those with readSamples()).
  const std::vector<float>& samples() const { return samples_; }
  /// False for a clip made withoutSamples.
  bool hasSamples() const { return samples_.size() == sampleCount_ || source_ != nullptr; }
  /// Fills `out` with the samples from `first` on, from memory or from where they are read; past
  /// the end, and where they cannot be read, with silence. False when any could not be read.
  bool readSamples(std::size_t first, std::span<float> out) const;
  /// False while the samples are still being made (ClipSamples::ready): outputs wait for them.
  bool samplesReady() const { return !source_ || source_->ready(); }
  /// Every sample, read into memory.
  std::vector<float> allSamples() const;
  /// Samples per second.
  int sampleRate() const { return sampleRate_; }
  /// Number of samples, made or not.
  std::size_t sampleCount() const { return sampleCount_; }
  /// Length in seconds.
  float length() const { return float(double(sampleCount_) / sampleRate_); }
  /// True when the end joins the beginning without a seam.
  bool loopable() const { return loopable_; }

  /// Largest absolute sample value.
  float peak() const;
  /// Root mean square of the samples (0 for an empty clip).
  float rms() const;

 private:
  std::string name_;
  std::vector<float> samples_;
  std::shared_ptr<const ClipSamples> source_;
  std::size_t sampleCount_;
  int sampleRate_;
  bool loopable_;
};

/// Shared ownership of a clip: whoever holds one keeps the samples alive.
using ClipPtr = std::shared_ptr<const AudioClip>;

/// A sine tone of `frequency` Hz, `seconds` long, with peak `amplitude`: for tests and measurements.
ClipPtr makeToneClip(std::string name, float frequency, float seconds, float amplitude = 0.5f,
                     int sampleRate = AudioClip::kSampleRate);

/// Number of samples of `seconds` at `sampleRate`, rounded to the nearest sample.
std::size_t samplesFor(double seconds, int sampleRate = AudioClip::kSampleRate);

}  // namespace furrow
