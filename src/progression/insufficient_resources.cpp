/*
 * Shows one shortfall warning at a time under this component's entity. Each call destroys the
 * previous warning, creates a new one from the template, and fills in the picture and words for
 * the missing resource. The reference to the current warning is kept for the next call.
 */
#include "progression/insufficient_resources.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

void InsufficientResources::InsufficientWarning(bool insufficientCrystals) {
  furrow::Engine& e = engine();
  if (furrow::Entity* old = insufficientGameObject.get()) e.destroy(old);
  // Cleared before the template lookup, so a failed lookup or creation leaves no reference to the
  // destroyed warning.
  insufficientGameObject = nullptr;
  const furrow::Template* prefab = e.templates().get(insufficientPrefab);
  furrow::Entity* warning = prefab ? e.instantiate(*prefab, &entity()) : nullptr;
  if (!warning) return;
  insufficientGameObject = warning->ref();
  // The index is shared by the picture and text arrays, so both must keep the same order.
  const std::size_t kind = insufficientCrystals ? 0 : 1;
  if (auto* image = warning->getComponent<furrow::ui::Image>()) image->sprite = insufficientSprite[kind];
  if (furrow::Entity* label = warning->transform().find("Label"))
    if (auto* text = label->getComponent<furrow::ui::Text>()) text->setText(insufficientText[kind]);
}

void InsufficientResources::onDestroy() {
  if (ir == this) ir = nullptr;
}

void InsufficientResources::visitFields(furrow::FieldVisitor& v) {
  v.field("insufficientPrefab", insufficientPrefab);
  v.field("insufficientSprite", insufficientSprite);
  v.field("insufficientText", insufficientText);
  v.state("insufficientGameObject", insufficientGameObject);
}

std::string InsufficientResources::validate() const {
  return insufficientPrefab.empty() ? "insufficientPrefab: the warning template is not set" : std::string();
}
