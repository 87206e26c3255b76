#pragma once
// Measurements of rendered sound for the audio tests.

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace audiotest {

/// Root mean square of `samples`.
inline float rms(std::span<const float> samples) {
  double sum = 0.0;
  for (float s : samples)
    sum += double(s) * s;
  return samples.empty() ? 0.f : float(std::sqrt(sum / double(samples.size())));
}

inline float peak(std::span<const float> samples) {
  float p = 0.f;
  for (float s : samples)
    p = std::max(p, std::fabs(s));
  return p;
}

/// The left channel of interleaved stereo frames.
inline std::vector<float> leftChannel(std::span<const float> stereo) {
  std::vector<float> out(stereo.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = stereo[2 * i];
  return out;
}

/// Frequency of a steady tone from its upward zero crossings, in Hz.
inline float zeroCrossingFrequency(std::span<const float> samples, int sampleRate) {
  int crossings = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i - 1] < 0.f && samples[i] >= 0.f) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  if (crossings < 2) return 0.f;
  return float(crossings - 1) * float(sampleRate) / float(last - first);
}

}  // namespace audiotest
