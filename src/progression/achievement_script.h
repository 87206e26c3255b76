#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/routine.h"
#include "platform/core/template_ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace furrow {
class KeyValueStore;
}

/// One achievement row: three tiers, each with a target, a description and a crystal reward. The game
/// writes the achievement's progress into the store (the key is the title without spaces + "Progress");
/// the row shows it against the current tier's target and pays the tier once the target is reached,
/// with a spray of crystals into the menu's counter. After the third claim it is complete.
class AchievementScript : public furrow::Component {
  FURROW_COMPONENT(AchievementScript)

 public:
  static constexpr int kSprayCrystals = 20;

  std::array<int, 3> reward{};
  std::array<std::string, 3> description;
  std::array<int, 3> endProgress{1, 1, 1};
  /// Claiming takes the tier's target off the progress (each tier counts on its own); otherwise the
  /// targets are thresholds on one running number.
  bool subtractProgress = false;
  /// A flying crystal carrying a CurrencyAddition.
  furrow::TemplateRef crystalPrefab;
  furrow::Ref<furrow::ui::Text> achievementTitle;
  furrow::Ref<furrow::ui::Text> achievementProgress;
  furrow::Ref<furrow::ui::Text> achievementReward;
  furrow::Ref<furrow::ui::Text> achievementDescription;
  furrow::EntityRef claimButton;
  furrow::EntityRef claimedButton;
  furrow::Ref<furrow::ui::Image> progressBarFill;
  furrow::Ref<furrow::ui::Image> trophy;
  std::array<std::string, 3> trophySprite;
  /// The claim button's look: [0] not ready, [1] ready.
  std::array<std::string, 2> claimSprite;
  /// Tints that go with the trophies and the claim looks (white leaves a picture as it is).
  std::array<furrow::Color, 3> trophyColor{furrow::Color(1.f), furrow::Color(1.f), furrow::Color(1.f)};
  std::array<furrow::Color, 2> claimColor{furrow::Color(1.f), furrow::Color(1.f)};
  /// Where the crystals fly: the menu's crystal counter, and the canvas they start on.
  std::string counterPath = "Canvas/ResourceBar/Crystals/Count";
  std::string canvasPath = "Canvas";

  /// Claim button: pays the current tier when its target is reached.
  void ClaimReward();
  /// Fills the row for the current tier.
  void SetVariables();

  int Tier() const { return tier; }
  int CurrentProgress() const { return currentProgress; }
  bool Claimed() const { return claimed; }
  bool Completed() const { return tier == 2 && claimed; }
  /// The current tier's target is reached and not yet claimed.
  bool Ready() const;

  /// Adds `amount` to the progress of the achievement whose title without spaces is `key`.
  static void AddProgress(furrow::KeyValueStore& store, std::string_view key, int amount);

  void onCreate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<AchievementScript>& ops) {
    ops.add("ClaimReward", &AchievementScript::ClaimReward);
  }

 private:
  furrow::Routine SpawnCrystals(int amount);
  void showCompleted();
  void setClaimLook(int index);
  void setTrophy(int index);
  float fill() const;

  std::string achievementKey;
  int currentProgress = 0;
  int tier = 0;
  bool claimed = false;
};
