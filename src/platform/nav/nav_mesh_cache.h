#pragma once
// Internal to the navigation layer: the meshes already built, kept by what they were built from.
//
// Rooms come back: every room of a kind has the same floors and obstacles, wherever along the run it is
// placed, and its gate opens the same way each time. Meshes are therefore built around the room's own
// origin and moved to where the room stands: building one with Recast takes milliseconds, while a kept
// one is copied and moved in microseconds. Since every mesh is built the same way, whether it was kept
// or not, the polygons a room gets never depend on the rooms before it. The cache keeps the most
// recently used meshes' data.

#include <cstddef>
#include <list>
#include <vector>

#include "platform/nav/nav_mesh_builder.h"

namespace furrow::nav_detail {

class NavMeshCache {
 public:
  /// Meshes kept at most: more rooms of a chapter than one room ever shows.
  static constexpr std::size_t kCapacity = 48;

  /// The mesh for these boxes (around the room's origin) and settings, moved by `offset` (where the
  /// room's origin stands): a copy of one built before, or built now and kept.
  NavBuildResult build(const std::vector<NavBox>& walkable, const std::vector<NavBox>& obstacles,
                       const NavBuildSettings& settings, const Vec3& offset);

  /// Builds that found their mesh kept, and builds that ran Recast (for the benchmarks).
  std::size_t hits() const { return hits_; }
  std::size_t misses() const { return misses_; }

 private:
  struct Entry {
    std::vector<float> key;
    std::vector<unsigned char> data;
    int polygons = 0;
    Vec3 boundsMin{0.f}, boundsMax{0.f};
  };
  std::list<Entry> entries_;  // most recently used first
  std::size_t hits_ = 0, misses_ = 0;
};

}  // namespace furrow::nav_detail
