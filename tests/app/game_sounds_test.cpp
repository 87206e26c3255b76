// The game's sounds: every one is audible and as long as its use allows, and the theme loops without a
// seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_test_support.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/sound_definition.h"
#include "platform/audio/synthesizer.h"

using furrow::AudioClip;
using furrow::ClipPtr;

namespace {

const std::filesystem::path kAssets = FURROW_TEST_ASSETS;

/// One library for the test program: each clip is synthesised once.
furrow::ClipLibrary* gameClips() {
  static furrow::ClipLibrary library(kAssets);
  return &library;
}

/// The samples from `from` to `to` seconds.
std::span<const float> window(const AudioClip& clip, double from, double to) {
  const std::size_t a = std::min(furrow::samplesFor(from), clip.sampleCount());
  const std::size_t b = std::min(furrow::samplesFor(to), clip.sampleCount());
  return std::span<const float>(clip.samples()).subspan(a, b - a);
}

TEST(GameSounds, EverySoundOfTheGameIsAudibleAndFitsHowItIsUsed) {
  // Longest (or for the theme, shortest) length that suits each sound's use, in seconds.
  const std::map<std::string, double> longest = {
      {"Button", 0.15},   {"PlayerWalk", 0.25},  // a footstep every 0.5 s
      {"HitWall", 0.2},   {"EnemyHit2", 0.3},        {"PlayerAttack", 0.4},   {"CoinPickUp", 0.4},
      {"PlayerHit", 0.5}, {"AbilitySelection", 1.0}, {"ChestItemShown", 1.5}, {"ChestOpen", 1.5},
      {"LevelUp", 1.5},   {"GateOpen", 2.5},
  };
  const std::vector<std::string> names = gameClips()->soundNames();
  EXPECT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::vector<std::string> errors;
    const auto def = furrow::loadSoundDefinition(kAssets, "Sounds/" + name, errors);
    ASSERT_TRUE(def) << errors.front();
    const ClipPtr clip = gameClips()->get("Sounds/" + name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleCount(), furrow::samplesFor(def->length()));
    EXPECT_NEAR(clip->peak(), def->peak, 1e-4f);
    EXPECT_GT(clip->rms(), 0.03f) << "more than a click";
    if (name == "ThemeMusic") {
      EXPECT_EQ(def->kind, furrow::SoundKind::Music);
      EXPECT_GE(clip->length(), 60.f) << "a minute before it repeats";
      continue;
    }
    EXPECT_EQ(def->kind, furrow::SoundKind::SFX);
    ASSERT_TRUE(longest.count(name)) << "a new sound: give the length that suits its use";
    EXPECT_LE(clip->length(), longest.at(name));
    EXPECT_GT(audiotest::peak(window(*clip, 0.0, 0.015)), 0.1f * clip->peak()) << "sounds at once";
  }
}

TEST(GameSounds, TheThemeLoopsWithoutASeam) {
  const ClipPtr theme = gameClips()->get("Sounds/ThemeMusic");
  ASSERT_NE(theme, nullptr);
  const auto& s = theme->samples();
  float steepest = 0.f;
  for (std::size_t i = 1; i < s.size(); ++i)
    steepest = std::max(steepest, std::fabs(s[i] - s[i - 1]));
  EXPECT_LE(std::fabs(s.front() - s.back()), steepest) << "no jump where the theme starts over";
}

}  // namespace
