#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

class EnemyHealthScript;
class EnemyRanged;

/// A trajectory thrower's warning: a flat strip on the ground from the release point out to `range`.
/// After `timeToWait` seconds it lets the thrower move again and turns into its beam (`bullet`), which
/// takes the marker's place; the strip itself hides then. A thrower that dies takes its waiting markers
/// with it. While it waits, its DangerArea (if the template has one) tells the farmhand's built-in
/// player to keep out of the strip.
class TrajectoryScript : public furrow::Component {
  FURROW_COMPONENT(TrajectoryScript)

 public:
  float timeToWait = 2.f;
  furrow::TemplateRef bullet;
  float range = 0.f;
  furrow::Ref<EnemyRanged> er;
  furrow::Ref<EnemyHealthScript> ehs;

  /// The release point: where the strip begins.
  const furrow::Vec3& StartingPosition() const { return startingPosition; }
  /// True once the beam has been made.
  bool Fired() const { return fired; }

  void onCreate() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 protected:
  /// The beam is out: the marker's part of the thrower's throw is over.
  virtual void Fire();
  /// Whether the marker's thrower is gone or dead.
  bool ThrowerDown() const;

  furrow::Vec3 startingPosition{0.f};
  bool fired = false;
};
