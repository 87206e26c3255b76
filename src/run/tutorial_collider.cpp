/*
 * Switches the linked entity on when something tagged "Player" enters the trigger and off when it
 * leaves; other tags and an unset link do nothing.
 */
#include "run/tutorial_collider.h"

#include <string_view>

#include "platform/core/entity.h"

void TutorialCollider::onTriggerEnter(const furrow::TriggerEvent& e) {
  if (std::string_view(e.otherTag) == "Player" && go) go->setActive(true);
}

void TutorialCollider::onTriggerExit(const furrow::TriggerEvent& e) {
  if (std::string_view(e.otherTag) == "Player" && go) go->setActive(false);
}

void TutorialCollider::visitFields(furrow::FieldVisitor& v) {
  v.field("go", go);
}
