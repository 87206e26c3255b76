#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/template_ref.h"
#include "platform/ui/rect_transform.h"

/// One talent of the talent tree: locked, unlocked (buyable) or purchased. Buying it unlocks the
/// talents that follow it; its kind names the profile value it raises. Threads are drawn from it to
/// each follower when the page is built.
class AbilityButtonScript : public furrow::Component {
  FURROW_COMPONENT(AbilityButtonScript)

 public:
  /// The talents that follow this one.
  std::vector<furrow::Ref<AbilityButtonScript>> next;
  /// The thread drawn to each follower, created under `threadParent`.
  furrow::TemplateRef threadPrefab;
  furrow::EntityRef threadParent;
  /// The shared info panel.
  furrow::Ref<furrow::ui::RectTransform> info;
  /// The talent's index, 0 to 37: its place in the profile's flags and the suffix of its keys.
  int key = 0;
  // The kind: the first flag set, in this order, decides.
  bool criticalDamageUp = false;
  bool criticalRateUp = false;
  bool powerUp = false;
  bool projectileSpeedUp = false;
  bool attackSpeedUp = false;
  bool damageTakenDown = false;
  bool healthUp = false;
  bool healthGainUp = false;
  bool coinUp = false;
  bool petPowerUp = false;
  /// The effect's size, in percent (damage taken: percentage points).
  int amount = 0;
  bool unlocked = false;
  bool purchased = false;

  /// Button operation: shows this talent in the info panel.
  void ShowInfo();
  /// Applies the talent's effect to the profile and stores it; once per purchase.
  void Upgrade();
  /// Makes the talent buyable (a talent before it was bought) and updates its look.
  void Unlock();
  /// Gives the button the look of its state.
  void ShowState();
  const std::string& Description() const { return description; }

  /// The angle in degrees that lays a thread from `vec2` (A) to `vec1` (B) along the segment.
  static float AngleBetweenVector2(furrow::Vec2 vec1, furrow::Vec2 vec2);

  void onCreate() override;
  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<AbilityButtonScript>& ops) {
    ops.add("ShowInfo", &AbilityButtonScript::ShowInfo);
  }

 private:
  void drawThread(AbilityButtonScript& follower);
  std::string buildDescription() const;

  furrow::Ref<furrow::ui::RectTransform> rt;
  std::string description;
};
