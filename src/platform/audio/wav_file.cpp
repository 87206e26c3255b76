/*
 * Builds the whole WAV image in memory, a 44-byte header followed by the samples, and hands it to
 * the file replacement in one piece. The helpers push the low byte first, so the little-endian
 * layout that WAV asks for does not depend on the machine.
 */
#include "platform/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/storage/atomic_file.h"

namespace furrow {

namespace {

void put16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v & 0xff));
  out.push_back(std::uint8_t(v >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  put16(out, std::uint16_t(v & 0xffff));
  put16(out, std::uint16_t(v >> 16));
}

void putTag(std::vector<unsigned char>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool writeWavFile(const std::filesystem::path& path, const AudioClip& clip, std::string* error) {
  const auto dataBytes = std::uint32_t(clip.sampleCount() * 2);
  std::vector<unsigned char> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes, hence 36.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);  // size of the format chunk
  put16(out, 1);   // PCM
  put16(out, 1);   // mono
  put32(out, std::uint32_t(clip.sampleRate()));
  put32(out, std::uint32_t(clip.sampleRate() * 2));  // bytes per second
  put16(out, 2);                                     // bytes per frame
  put16(out, 16);                                    // bits per sample
  putTag(out, "data");
  put32(out, dataBytes);
  // Clamping before scaling keeps the rounded value within -32767..32767, so it fits 16 bits: 2.0
  // gives 32767 and -0.5 gives -16384.
  for (float s : clip.allSamples())
    put16(out, std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f))));
  return replaceFileAtomically(path, out, error);
}

}  // namespace furrow
