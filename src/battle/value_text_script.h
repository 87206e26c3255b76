#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow::ui {
class RectTransform;
class Text;
}  // namespace furrow::ui

/// A floating number (damage taken by the farmhand or an enemy) on the "BackCanvas": follows its owner
/// on screen with an offset, stays where the owner was last seen once it is gone, and is removed by the
/// last keyframe of its clip. Red for the farmhand's own hits, white for the enemies', and larger and
/// golden for an enemy's critical hit.
class ValueTextScript : public furrow::Component {
  FURROW_COMPONENT(ValueTextScript)

 public:
  furrow::Ref<furrow::ui::RectTransform> rectTrans;
  furrow::EntityRef owner;
  furrow::Ref<furrow::ui::Text> valueText;
  furrow::Vec2 offset{0.f};
  /// The hit was a critical throw: the number is drawn larger and golden.
  bool critical = false;
  /// The farmhand took the hit: the number is red (and never in the critical look).
  bool farmhandHit = false;

  /// How much larger a critical number is than a normal one, and its colour.
  static constexpr float kCriticalScale = 1.5f;
  static constexpr furrow::Color kCriticalColor{1.f, 0.78f, 0.1f, 1.f};

  /// Animation event at the end of the number's clip.
  void DestroyText();
  /// Places the number over its owner now (the creator calls it after setting owner and offset).
  void PlaceNow();

  /// Creates a number from `numberTemplate` on the "BackCanvas" showing `text` over `owner` with
  /// `offset`, in the critical look when `critical`, red when `farmhandHit`; nullptr when the template
  /// or the canvas is missing.
  static ValueTextScript* Show(furrow::Engine& engine, const furrow::TemplateRef& numberTemplate,
                               furrow::EntityRef owner, const std::string& text, furrow::Vec2 offset,
                               bool critical = false, bool farmhandHit = false);

  void onStart() override;
  void onLateUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<ValueTextScript>& ops) {
    ops.add("DestroyText", &ValueTextScript::DestroyText);
  }

 private:
  furrow::Vec3 lastPos{0.f};
  bool seen = false;
};
