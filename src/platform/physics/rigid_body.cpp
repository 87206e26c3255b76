/*
 * Keeps a body's settings and routes its motion either to the physics world or to motion_. With a
 * world attached and no agent driving, velocities are read from the world and forces and impulses
 * go to it. Otherwise they gather in motion_, which takePush() spends step by step for an agent.
 * Setters store their value before calling settingsChanged(), so the world hears of a change once
 * the field is new.
 */
#include "platform/physics/rigid_body.h"

#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"
#include "platform/physics/physics_world.h"

namespace furrow {

namespace {
Vec3 horizontal(const Vec3& v) {
  return {v.x, 0.f, v.z};
}
}  // namespace

void RigidBody::setMass(float mass) {
  mass_ = mass;
  settingsChanged();
}

void RigidBody::setDrag(float drag) {
  drag_ = drag;
  settingsChanged();
}

void RigidBody::setAngularDrag(float drag) {
  angularDrag_ = drag;
  settingsChanged();
}

void RigidBody::setUseGravity(bool use) {
  useGravity_ = use;
  settingsChanged();
}

void RigidBody::setKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  settingsChanged();
}

void RigidBody::setFreezeRotation(bool x, bool y, bool z) {
  freezeX_ = x;
  freezeY_ = y;
  freezeZ_ = z;
  settingsChanged();
}

void RigidBody::setAgentDriven(bool driven) {
  // A repeated false would otherwise write the stored velocity, which may be stale, over the
  // world's.
  if (motion_.agentDriven == driven) return;
  // The push of an agent's body lives here; the body leaves the agent with it as its velocity.
  if (driven) motion_.velocity = horizontal(velocity());
  // Must follow the velocity() call above: once this flag is true, velocity() returns
  // motion_.velocity and no longer asks the world.
  motion_.agentDriven = driven;
  settingsChanged();
  // The flag is already false here, so the push goes to the world as an ordinary velocity, unless
  // the body is kinematic.
  if (!driven) setVelocity(motion_.velocity);
}

Vec3 RigidBody::velocity() const {
  if (motion_.agentDriven || !world_.ptr) return motion_.velocity;
  return world_.ptr->bodyVelocity(*this);
}

void RigidBody::setVelocity(const Vec3& v) {
  if (motion_.agentDriven) {
    motion_.velocity = horizontal(v);
    return;
  }
  if (isKinematic_) return;
  motion_.velocity = v;
  if (world_.ptr) world_.ptr->setBodyVelocity(*this, v);
}

Vec3 RigidBody::angularVelocity() const {
  if (motion_.agentDriven || !world_.ptr) return motion_.angularVelocity;
  return world_.ptr->bodyAngularVelocity(*this);
}

void RigidBody::setAngularVelocity(const Vec3& w) {
  if (isKinematic_ || motion_.agentDriven) return;
  motion_.angularVelocity = w;
  if (world_.ptr) world_.ptr->setBodyAngularVelocity(*this, w);
}

void RigidBody::addForce(const Vec3& force) {
  if (isKinematic_) return;
  if (motion_.agentDriven || !world_.ptr)
    motion_.force += force;
  else
    world_.ptr->addBodyForce(*this, force);
}

void RigidBody::addImpulse(const Vec3& impulse) {
  if (isKinematic_) return;
  if (motion_.agentDriven || !world_.ptr) {
    Vec3 dv = impulse / mass_;
    motion_.velocity += motion_.agentDriven ? horizontal(dv) : dv;
  } else {
    world_.ptr->addBodyImpulse(*this, impulse);
  }
}

// The step uses the velocity from before force and drag. With velocity 2, force 4, mass 2, drag 1
// and dt 0.5 it returns 1; the velocity rises to 3, then drag divides it by 1.5, leaving 2.
Vec3 RigidBody::takePush(float dt) {
  const Vec3 step = motion_.velocity * dt;
  motion_.velocity += horizontal(motion_.force) / mass_ * dt;
  // Forces last one step; kept, they would push again at the next call.
  motion_.force = Vec3(0.f);
  motion_.velocity /= 1.f + drag_ * dt;
  // A push too slow to see is over: the agent stands still again.
  if (glm::dot(motion_.velocity, motion_.velocity) < 1e-8f) motion_.velocity = Vec3(0.f);
  return step;
}

void RigidBody::onEnable() {
  motion_.velocity = Vec3(0.f);
  motion_.angularVelocity = Vec3(0.f);
  motion_.force = Vec3(0.f);
  if (PhysicsWorld* w = engine().service<PhysicsWorld>()) w->addBody(*this);
}

void RigidBody::onDisable() {
  if (world_.ptr) world_.ptr->removeBody(*this);
}

void RigidBody::settingsChanged() {
  // Without both a world and a record, a setter only stores its value.
  if (world_.ptr && record_.ptr) world_.ptr->bodyChanged(*this);
}

void RigidBody::visitFields(FieldVisitor& v) {
  v.field("mass", mass_);
  v.field("drag", drag_);
  v.field("angularDrag", angularDrag_);
  v.field("useGravity", useGravity_);
  v.field("isKinematic", isKinematic_);
  v.field("freezeRotationX", freezeX_);
  v.field("freezeRotationY", freezeY_);
  v.field("freezeRotationZ", freezeZ_);
  // The visitor gets local copies of the state, so anything it writes to them does not reach the
  // body.
  Vec3 vel = velocity();
  v.state("velocity", vel);
  bool driven = motion_.agentDriven;
  v.state("agentDriven", driven);
}

std::string RigidBody::validate() const {
  // Written as a negation so that NaN is rejected too.
  if (!(mass_ > 0.f)) return "mass must be above 0";
  if (drag_ < 0.f || angularDrag_ < 0.f) return "drag must not be negative";
  return {};
}

}  // namespace furrow
