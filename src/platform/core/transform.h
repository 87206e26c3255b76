#pragma once
/// The pose of an entity in the hierarchy: local position, rotation and scale relative to the parent,
/// the parent, and the ordered children. Every entity has exactly one, reached with Entity::transform().

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace furrow {

class Entity;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Entity& entity() const { return *owner_; }

  // --- local pose (relative to the parent) ---
  const Vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    poseChanged();
  }
  const Quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    poseChanged();
  }
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    poseChanged();
  }
  /// Local rotation as Euler angles in degrees.
  Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
  void setLocalEulerAngles(const Vec3& degrees) {
    localRotation_ = eulerToQuat(degrees);
    poseChanged();
  }

  // --- world pose ---
  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  /// World rotation as Euler angles in degrees.
  Vec3 eulerAngles() const { return quatToEuler(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(eulerToQuat(degrees)); }
  /// World scale, ignoring any shear that rotated parents may cause.
  Vec3 lossyScale() const;

  /// Unit vectors of the entity's +Z, +X and +Y axes in world space.
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  /// Turns the entity so that its forward axis looks at `worldPoint` (nothing happens when it is there).
  void lookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0, 1, 0));
  /// Rotates by Euler angles in degrees about the entity's own axes or the world's axes.
  void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  /// Rotates by `degrees` about `axis`.
  void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  /// Moves by `offset` along the entity's own axes or the world's axes.
  void translate(const Vec3& offset, Space space = Space::Self);

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

  // --- hierarchy ---
  /// The parent entity, or nullptr for a root.
  Entity* parent() const { return parent_; }
  /// Re-parents the entity (nullptr makes it a root of its scene). With `keepWorldPose` the world pose
  /// stays as it was; otherwise the local pose stays. Refused (returns false) when `parent` is this
  /// entity or one of its descendants.
  bool setParent(Entity* parent, bool keepWorldPose = true);
  const std::vector<Entity*>& children() const { return children_; }
  int childCount() const { return int(children_.size()); }
  Entity* child(int index) const;
  /// Descendant by relative path ("ExpBar/Exp"); inactive ones are found too. nullptr when absent.
  Entity* find(std::string_view path) const;
  /// Index among the parent's children (or among the scene's roots).
  int siblingIndex() const;
  /// The top of this entity's hierarchy.
  Entity& root() const;

  /// A number that changes whenever the world pose changes after it was read (a move here or above,
  /// a new parent), for those who keep a pose made from it and want to know when to make it again.
  std::uint64_t worldPoseStamp() const;

 private:
  friend class Engine;
  friend class TemplateLoader;
  /// After a change of the local pose or of the parent: the world pose of this entity and of every one
  /// below it is made again when next asked for.
  void poseChanged();

  Entity* owner_;
  Entity* parent_ = nullptr;
  std::vector<Entity*> children_;
  Vec3 localPosition_{0.f};
  Quat localRotation_ = identityRotation();
  Vec3 localScale_{1.f};
  // The world pose as last made, kept until the local pose here or above changes (poseChanged): most
  // entities ask for their parents' matrices, rotations and inverses many times between two moves of
  // them. Each is made exactly as it would be without keeping it, so it has the same bits. Whenever one
  // is not kept, none is kept below it either (poseChanged stops where nothing is kept).
  mutable Mat4 world_{1.f};
  mutable Mat4 worldInverse_{1.f};
  mutable Quat worldRotation_ = identityRotation();
  mutable bool worldKept_ = false;
  mutable bool inverseKept_ = false;
  mutable bool rotationKept_ = false;
  // The stamp was read since the last change: like the kept poses, poseChanged must reach this one.
  mutable bool stampRead_ = false;
  std::uint64_t stamp_ = 0;
};

}  // namespace furrow
