/*
 * Derives world poses from the local pose and the chain of parents when asked, and keeps the
 * results until something changes. World setters convert their argument into the parent's space
 * and store only the local value. Each change then runs poseChanged, which drops what is kept here
 * and below. Even const reads write kept values, in this entity and its ancestors.
 */
#include "platform/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/entity.h"

namespace furrow {

void Transform::poseChanged() {
  ++stamp_;
  // Stopping here relies on every read marking its ancestors too; a read that skipped one would
  // leave stale poses below it.
  if (!worldKept_ && !inverseKept_ && !rotationKept_ && !stampRead_) return;  // nor anything below
  worldKept_ = inverseKept_ = rotationKept_ = stampRead_ = false;
  for (Entity* c : children_)
    c->transform().poseChanged();
}

std::uint64_t Transform::worldPoseStamp() const {
  // Marked up to the first one that poseChanged reaches already, so a move above comes down to here.
  for (const Transform* t = this; t && !(t->worldKept_ || t->inverseKept_ || t->rotationKept_ || t->stampRead_);
       t = t->parent_ ? &t->parent_->transform() : nullptr)
    t->stampRead_ = true;
  // Compare stamps for inequality only. If 5 was read and the parent then moves twice, the first
  // move makes it 6 and the second stops at the parent.
  return stamp_;
}

Mat4 Transform::localToWorldMatrix() const {
  if (worldKept_) return world_;
  // Scale applies first, then rotation, then translation: point (1,0,0) with scale 2, 90 degrees
  // about Y and position (5,0,0) lands at (5,0,-2).
  Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.f), localScale_);
  world_ = parent_ ? parent_->transform().localToWorldMatrix() * local : local;
  worldKept_ = true;
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const {
  if (inverseKept_) return worldInverse_;
  // Needs a nonzero scale on each axis here and above, since a singular matrix has no inverse.
  worldInverse_ = glm::inverse(localToWorldMatrix());
  inverseKept_ = true;
  return worldInverse_;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Vec3(parent_->transform().localToWorldMatrix() * Vec4(localPosition_, 1.f));
}

void Transform::setPosition(const Vec3& p) {
  // With the parent at (10,0,0) and scale 2, world (14,0,0) is stored as local (2,0,0).
  localPosition_ = parent_ ? Vec3(parent_->transform().worldToLocalMatrix() * Vec4(p, 1.f)) : p;
  poseChanged();
}

Quat Transform::rotation() const {
  // Kept at a root too: what is kept below must be kept above, or poseChanged would stop too soon.
  if (!rotationKept_) {
    // Composed from quaternions, not taken from the matrix, so scale cannot distort it.
    worldRotation_ = parent_ ? glm::normalize(parent_->transform().rotation() * localRotation_) : localRotation_;
    rotationKept_ = true;
  }
  return worldRotation_;
}

void Transform::setRotation(const Quat& q) {
  localRotation_ =
      parent_ ? glm::normalize(glm::inverse(parent_->transform().rotation()) * q) : glm::normalize(q);
  poseChanged();
}

Vec3 Transform::lossyScale() const {
  const Mat4 m = localToWorldMatrix();
  // Column lengths carry no sign, so a mirrored scale of -1 reads as 1.
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::lookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  const Vec3 d = worldPoint - position();
  if (glm::length(d) < 1e-6f) return;
  setRotation(lookRotation(d, worldUp));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
  const Quat r = eulerToQuat(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the entity's own axes; the world case multiplies on the
    // left.
    localRotation_ = glm::normalize(localRotation_ * r);
    poseChanged();
  } else {
    setRotation(r * rotation());
  }
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  if (glm::length(axis) < 1e-6f) return;
  const Quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * r);
    poseChanged();
  } else {
    setRotation(r * rotation());
  }
}

void Transform::translate(const Vec3& offset, Space space) {
  // Only rotation is applied to the offset, so a scale of 2 does not double the distance.
  setPosition(position() + (space == Space::Self ? rotation() * offset : offset));
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  return Vec3(localToWorldMatrix() * Vec4(local, 1.f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}

bool Transform::setParent(Entity* parent, bool keepWorldPose) {
  // Climbs from the new parent; meeting this entity would mean a loop, which the upward walks here
  // would never leave.
  for (Entity* p = parent; p; p = p->transform().parent_)
    if (p == owner_) return false;
  owner_->engine().reparent(*owner_, parent, keepWorldPose);
  return true;
}

Entity* Transform::child(int index) const {
  return index >= 0 && index < int(children_.size()) ? children_[std::size_t(index)] : nullptr;
}

Entity* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    Entity* next = nullptr;
    // Takes the first live match and never backtracks, so a later sibling of the same name is not
    // searched for the rest of the path.
    for (Entity* c : at->children_)
      if (c->name() == part && !c->isDestroyPending()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = &next->transform();
  }
  // An empty path, or one of only "." and empty parts, yields this entity.
  return at == this ? owner_ : &at->entity();
}

int Transform::siblingIndex() const {
  const std::vector<Entity*>& list = parent_ ? parent_->transform().children_ : owner_->engine().roots();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == owner_) return int(i);
  return 0;
}

Entity& Transform::root() const {
  Entity* e = owner_;
  while (e->transform().parent_)
    e = e->transform().parent_;
  return *e;
}

}  // namespace furrow
