#include "run/level_script.h"

// Placeholder bodies; the sequencer is being written.
void LevelScript::CreateNextStage() {}
void LevelScript::LevelTransition() {}
void LevelScript::EnemyCheck() {}
void LevelScript::EndLevel() {}
furrow::Routine LevelScript::SlowDownTime() { co_return; }
furrow::Routine LevelScript::SpeedUpTime() { co_return; }
void LevelScript::LoadStages(const std::string&, std::vector<const furrow::Template*>&) {}
void LevelScript::onCreate() { ls = this; }
void LevelScript::onStart() {}
void LevelScript::onDestroy() {
  if (ls == this) ls = nullptr;
}
void LevelScript::visitFields(furrow::FieldVisitor&) {}
std::string LevelScript::validate() const { return {}; }
