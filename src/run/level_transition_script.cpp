/*
 * Forwards two animation events, one to the sequencer found through LevelScript::ls and one to the
 * farmhand's vitals; a reference still empty after onStart is looked up again when its event
 * arrives.
 */
#include "run/level_transition_script.h"

#include "platform/core/entity.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "run/level_script.h"

void LevelTransitionScript::onStart() {
  levelScript = LevelScript::ls;
  ps = PlayerScript::player;
}

void LevelTransitionScript::LevelTransition() {
  if (!levelScript) levelScript = LevelScript::ls;
  if (levelScript) levelScript->LevelTransition();
}

void LevelTransitionScript::Hide() {
  if (!ps) ps = PlayerScript::player;
  if (ps) ps->vitals().canLevelUp = true;
  entity().setActive(false);
}

void LevelTransitionScript::visitFields(furrow::FieldVisitor& v) {
  v.state("levelScript", levelScript);
  v.state("ps", ps);
}
