/*
 * Divides a rectangle around the entity into cells on start and marks each one by a single sphere
 * test. Later changes in the scene don't alter the marks.
 */
#include "enemies/prototypes/grid.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

using furrow::Vec3;

void Grid::onStart() {
  nodeDiameter = nodeRadius * 2.f;
  // Nearest whole number, ties to even.
  gridSizeX = nodeDiameter > 0.f ? int(std::nearbyint(gridWorldSize.x / nodeDiameter)) : 0;
  // With a diameter of 1, a size of 2.5 gives 2 cells and 3.5 gives 4. A radius of zero or less
  // gives an empty grid instead of a division by zero.
  gridSizeY = nodeDiameter > 0.f ? int(std::nearbyint(gridWorldSize.y / nodeDiameter)) : 0;
  CreateGrid();
}

void Grid::CreateGrid() {
  auto* physics = engine().service<furrow::PhysicsWorld>();
  if (physics) physics->syncTransforms();
  const Vec3 right(1.f, 0.f, 0.f), forward(0.f, 0.f, 1.f);
  // The y of gridWorldSize runs along world z. A 10 by 10 grid at the origin has its corner at
  // (-5, 0, -5), and with radius 0.5 its first centre at (-4.5, 0, -4.5).
  const Vec3 corner = transform().position() - right * (gridWorldSize.x / 2.f) - forward * (gridWorldSize.y / 2.f);
  grid.assign(std::size_t(std::max(gridSizeX, 0)), std::vector<Node>(std::size_t(std::max(gridSizeY, 0))));
  for (int y = 0; y < gridSizeY; ++y) {
    for (int x = 0; x < gridSizeX; ++x) {
      Node& n = grid[std::size_t(x)][std::size_t(y)];
      n.pos = corner + right * (float(x) * nodeDiameter + nodeRadius) + forward * (float(y) * nodeDiameter + nodeRadius);
      // True means nothing was touched; without a physics world every cell counts as free.
      n.isWall = !(physics && physics->checkSphere(n.pos, nodeRadius, furrow::LayerMask(wallMask)));
      n.gridX = x;
      n.gridY = y;
    }
  }
  built = true;
}

const Node* Grid::NodeAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= int(grid.size()) || y >= int(grid[std::size_t(x)].size())) return nullptr;
  return &grid[std::size_t(x)][std::size_t(y)];
}

void Grid::visitFields(furrow::FieldVisitor& v) {
  v.field("startPosition", startPosition);
  v.field("wallMask", wallMask);
  v.field("gridWorldSize", gridWorldSize);
  v.field("nodeRadius", nodeRadius);
  v.field("distance", distance);
  v.state("nodeDiameter", nodeDiameter);
  v.state("gridSizeX", gridSizeX);
  v.state("gridSizeY", gridSizeY);
}
