/*
 * Looks up the entity tagged "GameManager" once on start and hands its fields to a visitor.
 */
#include "enemies/prototypes/show_level.h"

#include "platform/core/engine.h"
#include "platform/ui/text.h"

void Show_Level::onStart() { GameManager = engine().findWithTag("GameManager"); }

void Show_Level::visitFields(furrow::FieldVisitor& v) {
  v.state("GameManager", GameManager);
  v.field("level", level);
  v.field("CurrLevel", CurrLevel);
}
