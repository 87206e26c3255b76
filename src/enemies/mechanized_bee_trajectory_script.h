#pragma once

#include "enemies/trajectory_script.h"

/// The mechanized bee's warning strip: the thrower's marker (its `er` is the bee), letting the bee's
/// pose go when its beam fires.
class MechanizedBeeTrajectoryScript : public TrajectoryScript {
  FURROW_COMPONENT(MechanizedBeeTrajectoryScript)

 public:
  void visitFields(furrow::FieldVisitor& v) override;
};
