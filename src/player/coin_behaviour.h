#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class RigidBody;
}

/// A dropped coin (pool "Coin"): pops up, falls back to the floor, waits there spinning while enemies
/// remain, then flies to the farmhand, who counts it as experience and a coin.
class CoinBehaviour : public furrow::Component {
  FURROW_COMPONENT(CoinBehaviour)

 public:
  furrow::Ref<furrow::RigidBody> rb;

  bool InAir() const { return inAir; }
  bool OnGround() const { return onGround; }

  void onEnable() override;
  void onFixedUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  bool inAir = false;
  bool onGround = false;
};
