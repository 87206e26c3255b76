#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace furrow {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate, bool loopable)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleCount_(samples_.size()),
      sampleRate_(sampleRate),
      loopable_(loopable) {}

ClipPtr AudioClip::withoutSamples(std::string name, std::size_t sampleCount, int sampleRate, bool loopable) {
  auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>(), sampleRate, loopable);
  clip->sampleCount_ = sampleCount;
  return clip;
}

float AudioClip::peak() const {
  float p = 0.f;
  for (float s : samples_)
    p = std::max(p, std::fabs(s));
  return p;
}

float AudioClip::rms() const {
  if (samples_.empty()) return 0.f;
  double sum = 0.0;
  for (float s : samples_)
    sum += double(s) * s;
  return float(std::sqrt(sum / double(samples_.size())));
}

ClipPtr makeToneClip(std::string name, float frequency, float seconds, float amplitude, int sampleRate) {
  std::vector<float> samples(samplesFor(seconds, sampleRate));
  const double step = 2.0 * M_PI * frequency / sampleRate;
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = amplitude * float(std::sin(step * double(i)));
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), sampleRate);
}

std::size_t samplesFor(double seconds, int sampleRate) {
  return seconds <= 0.0 ? 0 : std::size_t(std::llround(seconds * sampleRate));
}

}  // namespace furrow
