/*
 * Sends a navigation agent to one entity of a list and picks another at a fixed interval. The
 * destination is set again on every update, so a target that moves is followed.
 */
#include "enemies/prototypes/targetscript2.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/nav/nav_agent.h"

namespace {
// Seconds between two picks of a target.
constexpr float kPickTimer = 5.f;
}  // namespace

void targetscript2::onStart() { agent = entity().getComponent<furrow::NavAgent>(); }

void targetscript2::onUpdate() {
  // The pick timer runs ahead of the agent check, so picks go on even while the agent is missing.
  timepass += engine().time().deltaTime();
  if (timepass >= kPickTimer) {
    randomnum = engine().random().range(0, int(targets.size()));
    timepass = 0.f;
  }
  if (!agent) return noAgent.Wait(*this, "targetscript2", "no navigation agent");
  // The index may name nothing: an empty list has no entry, and the initial 1 is out of range in a
  // list of one. Such a pick becomes null and waits for a later one.
  const furrow::Entity* target =
      randomnum >= 0 && randomnum < int(targets.size()) ? targets[std::size_t(randomnum)].get() : nullptr;
  if (!target)
    return noTarget.Wait(*this, "targetscript2",
                         "no target number " + std::to_string(randomnum) + " among " +
                             std::to_string(targets.size()));
  noTarget.Resume();
  agent->setDestination(target->transform().position());
}

void targetscript2::visitFields(furrow::FieldVisitor& v) {
  v.field("targets", targets);
  v.field("timepass", timepass);
  v.field("randomnum", randomnum);
  v.field("movSpeed", movSpeed);
  v.state("agent", agent);
}
