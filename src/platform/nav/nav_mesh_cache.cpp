#include "platform/nav/nav_mesh_cache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstring>

namespace furrow::nav_detail {

namespace {

/// Every number the build depends on, in order: equal keys build equal meshes.
std::vector<float> keyOf(const std::vector<NavBox>& walkable, const std::vector<NavBox>& obstacles,
                         const NavBuildSettings& s) {
  std::vector<float> key{s.cellSize,  s.cellHeight,    s.agentRadius,          s.agentHeight,
                         s.agentMaxClimb, s.agentMaxSlope, float(walkable.size()), float(obstacles.size())};
  key.reserve(key.size() + (walkable.size() + obstacles.size()) * 10);
  for (const auto* list : {&walkable, &obstacles})
    for (const NavBox& b : *list)
      key.insert(key.end(), {b.center.x, b.center.y, b.center.z, b.rotation.w, b.rotation.x, b.rotation.y,
                             b.rotation.z, b.halfExtents.x, b.halfExtents.y, b.halfExtents.z});
  return key;
}

/// Bitwise equality: -0 and 0 build the same mesh but NaN must never match itself by accident either way.
bool sameKey(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

/// A mesh of its own made from kept tile data.
NavBuildResult meshFrom(const std::vector<unsigned char>& data, int polygons, const Vec3& bmin,
                        const Vec3& bmax) {
  NavBuildResult r;
  auto* copy = static_cast<unsigned char*>(dtAlloc(int(data.size()), DT_ALLOC_PERM));
  if (!copy) {
    r.error = "out of memory for the navigation mesh";
    return r;
  }
  std::memcpy(copy, data.data(), data.size());
  r.mesh = {dtAllocNavMesh(), &dtFreeNavMesh};
  if (!r.mesh || dtStatusFailed(r.mesh->init(copy, int(data.size()), DT_TILE_FREE_DATA))) {
    if (!r.mesh) dtFree(copy);
    r.mesh.reset();
    r.error = "cannot initialise the navigation mesh";
    return r;
  }
  r.polygons = polygons;
  r.boundsMin = bmin;
  r.boundsMax = bmax;
  return r;
}

}  // namespace

NavBuildResult NavMeshCache::build(const std::vector<NavBox>& walkable, const std::vector<NavBox>& obstacles,
                                   const NavBuildSettings& settings) {
  std::vector<float> key = keyOf(walkable, obstacles, settings);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (!sameKey(it->key, key)) continue;
    entries_.splice(entries_.begin(), entries_, it);
    ++hits_;
    const Entry& e = entries_.front();
    return meshFrom(e.data, e.polygons, e.boundsMin, e.boundsMax);
  }
  ++misses_;
  NavBuildResult built = buildNavMesh(walkable, obstacles, settings);
  if (!built.mesh) return built;  // failures are not kept: the log names them each time
  const dtMeshTile* tile = static_cast<const dtNavMesh&>(*built.mesh).getTile(0);
  if (!tile || !tile->data || tile->dataSize <= 0) return built;
  Entry e;
  e.key = std::move(key);
  e.data.assign(tile->data, tile->data + tile->dataSize);
  e.polygons = built.polygons;
  e.boundsMin = built.boundsMin;
  e.boundsMax = built.boundsMax;
  entries_.push_front(std::move(e));
  if (entries_.size() > kCapacity) entries_.pop_back();
  return built;
}

}  // namespace furrow::nav_detail
