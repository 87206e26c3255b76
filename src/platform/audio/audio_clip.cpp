/*
 * Serves a clip's samples whether they sit in memory, come from a source on request, or are known
 * only by their count. The form is not stored: a samples_ vector as long as sampleCount_ means in
 * memory, otherwise source_ decides. Reads and level measurements rest on that comparison, so the
 * two must stay in step.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace furrow {

// The count comes from samples_, since the parameter has been moved from by then; samples_ must
// therefore be declared before sampleCount_.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate, bool loopable)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleCount_(samples_.size()),
      sampleRate_(sampleRate),
      loopable_(loopable) {}

ClipPtr AudioClip::withoutSamples(std::string name, std::size_t sampleCount, int sampleRate, bool loopable) {
  auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>(), sampleRate, loopable);
  // The constructor counted an empty vector, so the real length is set afterwards.
  clip->sampleCount_ = sampleCount;
  return clip;
}

ClipPtr AudioClip::readOnDemand(std::string name, std::shared_ptr<const ClipSamples> source,
                                std::size_t sampleCount, int sampleRate, bool loopable) {
  auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>(), sampleRate, loopable);
  clip->source_ = std::move(source);
  clip->sampleCount_ = sampleCount;
  return clip;
}

bool AudioClip::readSamples(std::size_t first, std::span<float> out) const {
  // Testing `first` keeps the unsigned subtraction from wrapping. With 1000 samples, first 900 and
  // room for 256, 100 are available and the other 156 become silence, still returning true.
  const std::size_t available = first < sampleCount_ ? std::min(out.size(), sampleCount_ - first) : 0;
  bool ok = true;
  if (available > 0 && samples_.size() == sampleCount_) {
    std::copy_n(samples_.begin() + std::ptrdiff_t(first), available, out.begin());
  } else if (available > 0 && source_) {
    ok = source_->read(first, out.first(available));
    // A failed read may have written part of the range, so all of it is silenced.
    if (!ok) std::fill_n(out.begin(), available, 0.f);
  } else if (available > 0) {
    std::fill_n(out.begin(), available, 0.f);
    ok = false;
  }
  std::fill(out.begin() + std::ptrdiff_t(available), out.end(), 0.f);
  return ok;
}

std::vector<float> AudioClip::allSamples() const {
  if (samples_.size() == sampleCount_) return samples_;
  std::vector<float> all(sampleCount_);
  readSamples(0, all);
  return all;
}

namespace {

/// Calls `f` with every sample of `clip`, read a block at a time when they are not in memory.
template <typename F>
void forEachSample(const AudioClip& clip, const std::vector<float>& held, F&& f) {
  if (held.size() == clip.sampleCount()) {
    for (float s : held)
      f(s);
    return;
  }
  if (!clip.hasSamples()) return;
  // Blocks of 16384 bound the memory used: 40000 samples arrive as 16384, 16384 and 7232.
  std::vector<float> block(std::size_t(1) << 14);
  for (std::size_t first = 0; first < clip.sampleCount(); first += block.size()) {
    const std::size_t n = std::min(block.size(), clip.sampleCount() - first);
    clip.readSamples(first, std::span<float>(block).first(n));
    for (std::size_t i = 0; i < n; ++i)
      f(block[i]);
  }
}

}  // namespace

float AudioClip::peak() const {
  float p = 0.f;
  forEachSample(*this, samples_, [&](float s) { p = std::max(p, std::fabs(s)); });
  return p;
}

float AudioClip::rms() const {
  if (sampleCount_ == 0 || !hasSamples()) return 0.f;
  double sum = 0.0;
  forEachSample(*this, samples_, [&](float s) { sum += double(s) * s; });
  return float(std::sqrt(sum / double(sampleCount_)));
}

ClipPtr makeToneClip(std::string name, float frequency, float seconds, float amplitude, int sampleRate) {
  std::vector<float> samples(samplesFor(seconds, sampleRate));
  // Radians per sample: 441 Hz at 44100 gives a cycle every 100 samples.
  const double step = 2.0 * M_PI * frequency / sampleRate;
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = amplitude * float(std::sin(step * double(i)));
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), sampleRate);
}

std::size_t samplesFor(double seconds, int sampleRate) {
  // Rounds to the nearest sample; negative lengths must not reach the unsigned conversion.
  return seconds <= 0.0 ? 0 : std::size_t(std::llround(seconds * sampleRate));
}

}  // namespace furrow
