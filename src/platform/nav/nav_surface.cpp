/*
 * Holds a surface's build settings and leaves building to the navigation world, which owns the
 * record that the getters read. Joining the world sets both pointers and leaving clears them, so
 * without a record the getters return empty values.
 */
#include "platform/nav/nav_surface.h"

#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"
#include "platform/nav/nav_records.h"
#include "platform/nav/nav_world.h"

namespace furrow {

bool NavSurface::build() {
  return world_.ptr && world_.ptr->buildSurface(*this);
}

bool NavSurface::isBuilt() const {
  // A record exists from joining on, but its mesh stays null until a build succeeds.
  return record_.ptr && record_.ptr->mesh;
}

float NavSurface::buildMilliseconds() const {
  return record_.ptr ? record_.ptr->buildMilliseconds : 0.f;
}

int NavSurface::polygonCount() const {
  return record_.ptr ? record_.ptr->polygons : 0;
}

Bounds NavSurface::meshBounds() const {
  return record_.ptr ? record_.ptr->bounds : Bounds{};
}

void NavSurface::onEnable() {
  // With no world yet nothing is lost: its constructor adds surfaces already enabled.
  if (NavWorld* w = engine().service<NavWorld>()) w->addSurface(*this);
}

void NavSurface::onDisable() {
  // Null if the world went first, since its destructor clears the pointer.
  if (world_.ptr) world_.ptr->removeSurface(*this);
}

void NavSurface::visitFields(FieldVisitor& v) {
  v.field("walkableLayers", walkableLayers);
  v.field("obstacleLayers", obstacleLayers);
  v.field("cellSize", cellSize);
  v.field("cellHeight", cellHeight);
  v.field("agentRadius", agentRadius);
  v.field("agentHeight", agentHeight);
  v.field("agentMaxClimb", agentMaxClimb);
  v.field("agentMaxSlope", agentMaxSlope);
  v.field("maxAgents", maxAgents);
  bool built = isBuilt();
  int polygons = polygonCount();
  v.state("built", built);
  v.state("polygons", polygons);
}

std::string NavSurface::validate() const {
  // Negated so that NaN fails too; `cellSize <= 0.f` would let it through.
  if (!(cellSize > 0.f) || !(cellHeight > 0.f)) return "cellSize and cellHeight must be above 0";
  if (agentRadius < 0.f || !(agentHeight > 0.f) || agentMaxClimb < 0.f)
    return "agent sizes must not be negative";
  if (maxAgents < 1 || maxAgents > kMaxAgents)
    return "maxAgents must be from 1 to " + std::to_string(kMaxAgents);
  return {};
}

}  // namespace furrow
