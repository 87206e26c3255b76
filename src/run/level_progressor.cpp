/*
 * Turns the farmhand's first contact with the trigger into a single request for the next room;
 * later contacts are ignored.
 */
#include "run/level_progressor.h"

#include <string_view>

#include "platform/core/entity.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "run/level_script.h"

void LevelProgressor::onCreate() {
  ls = LevelScript::ls;
}

void LevelProgressor::onTriggerEnter(const furrow::TriggerEvent& e) {
  if (std::string_view(e.otherTag) != "Player" || triggered) return;
  // Has to come before CreateNextStage, which, without a transition screen, swaps the rooms at
  // once and allows level-ups again.
  if (e.other)
    if (auto* ps = e.other->getComponent<PlayerScript>()) ps->vitals().canLevelUp = false;
  triggered = true;
  if (!ls) ls = LevelScript::ls;
  if (ls) ls->CreateNextStage();
}

void LevelProgressor::visitFields(furrow::FieldVisitor& v) {
  v.state("triggered", triggered);
}
