#pragma once
/// The clip synthesizer: turns a sound definition (sound_definition.h) into a clip. Deterministic: the
/// same definition always gives the same samples (noise comes from each tone's own seed).

#include <atomic>
#include <cstdint>

#include "platform/audio/audio_clip.h"
#include "platform/audio/sound_definition.h"

namespace furrow {

/// Changes whenever synthesize() would make other samples from the same definition, so that clips kept
/// by ClipCache from an earlier revision are made afresh: bump it with any change to the synthesis.
inline constexpr std::uint32_t kSynthesizerRevision = 2;

/// Renders `def` at `sampleRate`. The clip is named `name` and holds exactly
/// samplesFor(def.length(), sampleRate) samples, scaled so that its loudest sample is `def.peak`. Music
/// is rendered as a seamless loop: notes and echoes that run past the end come back in at the start.
/// The parser keeps definitions within their limits; one made in code is cut at def.maxLength(), and
/// `sampleRate` is held within kMinSampleRate..kMaxSampleRate, so no clip outgrows those limits.
/// Music made on a thread of its own stops early, giving nullptr, once `cancel` is raised.
ClipPtr synthesize(const SoundDefinition& def, const std::string& name,
                   int sampleRate = AudioClip::kSampleRate, const std::atomic<bool>* cancel = nullptr);
/// The clip synthesize() makes of `def`, without its samples (AudioClip::withoutSamples): the same
/// name, sample count, rate and loop flag, at no cost. For an output that plays nothing.
ClipPtr outline(const SoundDefinition& def, const std::string& name, int sampleRate = AudioClip::kSampleRate);

}  // namespace furrow
