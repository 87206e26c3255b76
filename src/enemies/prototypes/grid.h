#pragma once

#include <vector>

#include "enemies/prototypes/node.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

/// A square grid for path finding over `gridWorldSize` (x and z) around the entity: each cell is
/// tested once, on start, with a sphere of `nodeRadius` against `wallMask`. No search runs on it
/// (`Pathfinding` is empty), so `finalPath` stays empty.
class Grid : public furrow::Component {
  FURROW_COMPONENT(Grid)

 public:
  /// Before whatever draws or reads the grid.
  static constexpr int kStartOrder = -10;

  furrow::EntityRef startPosition;
  int wallMask = 0;
  furrow::Vec2 gridWorldSize{0.f};
  float nodeRadius = 0.5f;
  float distance = 0.f;
  std::vector<Node> finalPath;

  int GridSizeX() const { return gridSizeX; }
  int GridSizeY() const { return gridSizeY; }
  float NodeDiameter() const { return nodeDiameter; }
  /// The node at (x, y), x across and y along; nullptr outside the grid (or before it is built).
  const Node* NodeAt(int x, int y) const;
  bool Built() const { return built; }

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void CreateGrid();

  std::vector<std::vector<Node>> grid;
  float nodeDiameter = 0.f;
  int gridSizeX = 0;
  int gridSizeY = 0;
  bool built = false;
};
