/*
 * Turns each cleared flag into the next level's unlocked flag, every frame.
 */
#include "enemies/prototypes/game_manager.h"

void Game_Manager::onStart() { Level1Unlocked = true; }

// Unlocks are only ever set, so unticking a clear flag later closes nothing. Each level looks just
// at the one before it, and clearing the fifth opens nothing.
void Game_Manager::onUpdate() {
  if (Level1Clear) Level2Unlocked = true;
  if (Level2Clear) Level3Unlocked = true;
  if (Level3Clear) Level4Unlocked = true;
  if (Level4Clear) Level5Unlocked = true;
}

void Game_Manager::visitFields(furrow::FieldVisitor& v) {
  v.field("Level1Clear", Level1Clear);
  v.field("Level2Clear", Level2Clear);
  v.field("Level3Clear", Level3Clear);
  v.field("Level4Clear", Level4Clear);
  v.field("Level5Clear", Level5Clear);
  v.field("Level1Unlocked", Level1Unlocked);
  v.field("Level2Unlocked", Level2Unlocked);
  v.field("Level3Unlocked", Level3Unlocked);
  v.field("Level4Unlocked", Level4Unlocked);
  v.field("Level5Unlocked", Level5Unlocked);
}
