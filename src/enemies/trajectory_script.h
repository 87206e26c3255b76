#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

class DangerArea;
class EnemyHealthScript;
class EnemyRanged;

/// A trajectory thrower's warning: a flat strip on the ground from the release point out to `range`.
/// After `timeToWait` seconds it lets the thrower move again and turns into its beam (`bullet`), which
/// takes the marker's place; the strip itself hides then. A thrower that dies takes its waiting markers
/// with it. From the moment it is laid, the DangerArea of its child "Danger" (if the template has one)
/// marks the strip, along the floor, for whoever keeps out of dangers; its beam switches it off once
/// the strip can no longer hurt.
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
  /// The strip's danger mark (none when the template has none).
  DangerArea* Danger() const;

  void onCreate() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 protected:
  /// The beam is out: the marker's part of the thrower's throw is over.
  virtual void Fire();
  /// Whether the marker's thrower is gone or dead.
  bool ThrowerDown() const;

  /// Lays the danger mark along the strip: from the release point, along the throw, `range` long.
  void LayDanger();

  furrow::Vec3 startingPosition{0.f};
  bool fired = false;
  furrow::Ref<DangerArea> danger;
};
