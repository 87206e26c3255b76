#pragma once

#include "platform/core/math.h"

/// One cell of the path-finding grid. `isWall` is true for a free cell (the grid's own naming): its
/// sphere touched nothing of the wall mask.
struct Node {
  int gridX = 0;
  int gridY = 0;
  bool isWall = false;
  furrow::Vec3 pos{0.f};
  Node* parent = nullptr;
  int gCost = 0;
  int hCost = 0;

  int FCost() const { return gCost + hCost; }
};
