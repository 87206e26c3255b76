/*
 * Adds a chapter-and-stage bonus to damage: 1 x 3 gives 7.5, so 8.
 */
#include "enemies/mechanized_bee_script.h"

#include <cmath>

int MechanizedBeeScript::ScaleBeeDamage(int damage, int chapter, int stage) {
  if (damage < 1) return damage;
  return damage + int(std::nearbyint(float(chapter * stage) * 5.f * 0.5f));
}
