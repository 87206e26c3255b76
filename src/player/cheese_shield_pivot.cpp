#include "player/cheese_shield_pivot.h"

void CheeseShieldPivot::onUpdate() {}
void CheeseShieldPivot::visitFields(furrow::FieldVisitor& v) { v.field("playerTransform", playerTransform); }
