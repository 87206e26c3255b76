#include "run/stage_range.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/entity.h"

namespace {

void collect(furrow::Entity& e, int stage, std::vector<furrow::Entity*>& out) {
  if (const auto* range = e.getComponent<StageRange>(); range && !range->Holds(stage)) {
    out.push_back(&e);
    return;  // what lies under it goes with it
  }
  for (furrow::Entity* child : e.transform().children()) collect(*child, stage, out);
}

}  // namespace

int StageRange::KeepFor(furrow::Entity& room, int stage) {
  std::vector<furrow::Entity*> gone;
  collect(room, stage, gone);
  for (furrow::Entity* e : gone) {
    // Out of the room at once, so that nothing looking for enemies finds them before the end of the
    // frame, when the destroy takes effect.
    e->setActive(false);
    room.engine().destroy(e);
  }
  return int(gone.size());
}

void StageRange::visitFields(furrow::FieldVisitor& v) {
  v.field("fromStage", fromStage);
  v.field("toStage", toStage);
}
