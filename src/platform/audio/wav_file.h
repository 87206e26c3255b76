#pragma once
/// Writing clips as WAV files (16-bit PCM, mono) for listening and for other tools.

#include <filesystem>
#include <string>

#include "platform/audio/audio_clip.h"

namespace furrow {

/// Writes `clip` to `path` as a 16-bit mono PCM WAV at the clip's sample rate, replacing any file there
/// atomically. Samples beyond -1..1 are clipped. False, with the reason in `error`, when it cannot be
/// written.
bool writeWavFile(const std::filesystem::path& path, const AudioClip& clip, std::string* error = nullptr);

}  // namespace furrow
