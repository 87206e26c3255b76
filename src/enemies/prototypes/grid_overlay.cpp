/*
 * Waits for the grid beside it to be built, then lays out one flat decal per cell, a single time.
 * The markers hang under one child entity.
 */
#include "enemies/prototypes/grid_overlay.h"

#include "enemies/prototypes/grid.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/render/decal.h"

void GridOverlay::onUpdate() {
  if (drawn) return;
  const Grid* grid = entity().getComponent<Grid>();
  if (!grid || !grid->Built()) return;
  // Set before the cells are made, so later frames leave at the first check.
  drawn = true;
  // A cell 1 unit wide gets a 0.85 marker, which leaves a gap between neighbours.
  const float side = grid->NodeDiameter() * fill;
  furrow::Entity* layer = engine().createEntity("GridOverlay", &entity());
  for (int y = 0; y < grid->GridSizeY(); ++y) {
    for (int x = 0; x < grid->GridSizeX(); ++x) {
      const Node* n = grid->NodeAt(x, y);
      furrow::Entity* cell = engine().createEntity("Cell", layer);
      cell->transform().setPosition(furrow::Vec3(n->pos.x, height, n->pos.z));
      cell->transform().setEulerAngles(furrow::Vec3(90.f, 0.f, 0.f));
      cell->transform().setLocalScale(furrow::Vec3(side, side, 1.f));
      auto* decal = cell->addComponent<furrow::Decal>();
      decal->shape = furrow::DecalShape::Square;
      // Not swapped: isWall is true for a free cell.
      decal->material.color = n->isWall ? freeColor : wallColor;
    }
  }
}

void GridOverlay::visitFields(furrow::FieldVisitor& v) {
  v.field("freeColor", freeColor);
  v.field("wallColor", wallColor);
  v.field("height", height);
  v.field("fill", fill);
  v.state("drawn", drawn);
}
