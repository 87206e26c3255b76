/*
 * Lists the inherited marker's fields for a visitor, adding none of its own; `er` goes under the
 * name "bee" here.
 */
#include "enemies/mechanized_bee_trajectory_script.h"

#include "battle/danger_area.h"
#include "enemies/enemy_health_script.h"
#include "enemies/enemy_ranged.h"

void MechanizedBeeTrajectoryScript::visitFields(furrow::FieldVisitor& v) {
  v.field("timeToWait", timeToWait);
  v.field("bullet", bullet);
  v.field("range", range);
  v.state("startingPosition", startingPosition);
  v.state("bee", er);
  v.state("ehs", ehs);
  v.state("fired", fired);
  v.state("danger", danger);
}
