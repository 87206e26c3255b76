#pragma once

#include <array>
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// The menu's "not enough" warning, for crystals or harvest points. Pressing a button the player
/// cannot afford again and again shows one warning, restarted each time.
class InsufficientResources : public furrow::Component {
  FURROW_COMPONENT(InsufficientResources)

 public:
  /// The warning holder of the loaded menu (nullptr outside the menu).
  static inline InsufficientResources* ir = nullptr;

  /// Resource path of the warning: an image that shows and fades by its own clip, and removes itself.
  /// Loaded at the first warning, so the menu also loads where no animation runs.
  std::string insufficientPrefab;
  /// Pictures of the warning: [0] not enough crystals, [1] not enough harvest points.
  std::array<std::string, 2> insufficientSprite;
  /// The words on the warning's "Label" child, in the same order (the pictures carry no lettering).
  std::array<std::string, 2> insufficientText;

  /// Shows the crystals warning (true) or the harvest points warning (false), replacing one still shown.
  void InsufficientWarning(bool insufficientCrystals);

  void onStart() override { ir = this; }
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;
  std::string validate() const override;

 private:
  furrow::EntityRef insufficientGameObject;
};
