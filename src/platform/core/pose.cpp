/*
 * Composes local poses from an entity up to its root into one world pose.
 */
#include "platform/core/pose.h"

#include "platform/core/transform.h"

namespace furrow {

WorldPose worldPoseOf(const Entity& e) {
  const Transform& t = e.transform();
  WorldPose p{t.localPosition(), t.localRotation(), t.localScale()};
  for (const Entity* a = t.parent(); a; a = a->transform().parent()) {
    const Transform& at = a->transform();
    p.position = at.localPosition() + at.localRotation() * (at.localScale() * p.position);
    p.rotation = at.localRotation() * p.rotation;
    p.scale = at.localScale() * p.scale;
  }
  // Drops mirroring last, since the positions above need the signs: scale -2 reports as 2.
  p.scale = glm::abs(p.scale);
  return p;
}

}  // namespace furrow
