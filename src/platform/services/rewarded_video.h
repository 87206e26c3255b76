#pragma once
/// Rewarded videos: whether a placement is ready, and showing it. The game asks and shows; it never
/// waits for or reads the outcome. On the desktop the sandbox backend stands in for an ad network: it
/// is always ready, and in a window it shows a short card that says plainly that no advertisement is
/// involved (the card is a template the game's UI draws, closed by a tap or after a few seconds).

#include <string>
#include <string_view>
#include <vector>

namespace furrow {

class Engine;

class RewardedVideo {
 public:
  virtual ~RewardedVideo() = default;
  virtual bool IsReady(std::string_view placement) = 0;
  virtual void Show(std::string_view placement) = 0;
};

class SandboxRewardedVideo : public RewardedVideo {
 public:
  /// `cardTemplate`: resource path of the card shown in a window; empty shows nothing (headless).
  SandboxRewardedVideo(Engine& engine, std::string cardTemplate)
      : engine_(engine), cardTemplate_(std::move(cardTemplate)) {}

  bool IsReady(std::string_view placement) override;
  void Show(std::string_view placement) override;

  /// Tests and the headless game: make placements (not) ready.
  void setReady(bool ready) { ready_ = ready; }
  /// Placements shown so far, in order.
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  Engine& engine_;
  std::string cardTemplate_;
  bool ready_ = true;
  std::vector<std::string> shown_;
};

}  // namespace furrow
