#include "platform/nav/nav_mesh_cache.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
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

/// Bitwise equality: the build reads the numbers exactly as they are.
bool sameKey(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

void shift(float* v, const Vec3& by) {
  v[0] += by.x;
  v[1] += by.y;
  v[2] += by.z;
}

/// Moves a single tile's data by `by`: its bounds, polygon corners, detail points and links off the mesh
/// (the tree of polygon bounds is kept relative to the tile's corner, so it stays as it is). The parts
/// lie one after the other as Detour lays them out.
void moveTile(unsigned char* data, const Vec3& by) {
  auto* header = reinterpret_cast<dtMeshHeader*>(data);
  shift(header->bmin, by);
  shift(header->bmax, by);
  unsigned char* d = data + dtAlign4(sizeof(dtMeshHeader));
  auto* verts = reinterpret_cast<float*>(d);
  d += dtAlign4(int(sizeof(float)) * 3 * header->vertCount);
  d += dtAlign4(int(sizeof(dtPoly)) * header->polyCount);
  d += dtAlign4(int(sizeof(dtLink)) * header->maxLinkCount);
  d += dtAlign4(int(sizeof(dtPolyDetail)) * header->detailMeshCount);
  auto* detailVerts = reinterpret_cast<float*>(d);
  d += dtAlign4(int(sizeof(float)) * 3 * header->detailVertCount);
  d += dtAlign4(int(sizeof(unsigned char)) * 4 * header->detailTriCount);
  d += dtAlign4(int(sizeof(dtBVNode)) * header->bvNodeCount);
  auto* offMesh = reinterpret_cast<dtOffMeshConnection*>(d);
  for (int i = 0; i < header->vertCount; ++i)
    shift(verts + 3 * i, by);
  for (int i = 0; i < header->detailVertCount; ++i)
    shift(detailVerts + 3 * i, by);
  for (int i = 0; i < header->offMeshConCount; ++i) {
    shift(offMesh[i].pos, by);
    shift(offMesh[i].pos + 3, by);
  }
}

/// A mesh of its own made from kept tile data, moved by `offset`.
NavBuildResult meshFrom(const std::vector<unsigned char>& data, int polygons, const Vec3& bmin,
                        const Vec3& bmax, const Vec3& offset) {
  NavBuildResult r;
  auto* copy = static_cast<unsigned char*>(dtAlloc(int(data.size()), DT_ALLOC_PERM));
  if (!copy) {
    r.error = "out of memory for the navigation mesh";
    return r;
  }
  std::memcpy(copy, data.data(), data.size());
  if (offset != Vec3(0.f)) moveTile(copy, offset);
  r.mesh = {dtAllocNavMesh(), &dtFreeNavMesh};
  if (!r.mesh || dtStatusFailed(r.mesh->init(copy, int(data.size()), DT_TILE_FREE_DATA))) {
    if (!r.mesh) dtFree(copy);
    r.mesh.reset();
    r.error = "cannot initialise the navigation mesh";
    return r;
  }
  r.polygons = polygons;
  r.boundsMin = bmin + offset;
  r.boundsMax = bmax + offset;
  return r;
}

}  // namespace

NavBuildResult NavMeshCache::build(const std::vector<NavBox>& walkable, const std::vector<NavBox>& obstacles,
                                   const NavBuildSettings& settings, const Vec3& offset) {
  std::vector<float> key = keyOf(walkable, obstacles, settings);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (!sameKey(it->key, key)) continue;
    entries_.splice(entries_.begin(), entries_, it);
    ++hits_;
    const Entry& e = entries_.front();
    return meshFrom(e.data, e.polygons, e.boundsMin, e.boundsMax, offset);
  }
  ++misses_;
  NavBuildResult built = buildNavMesh(walkable, obstacles, settings);
  if (!built.mesh) return built;  // failures are not kept: the log names them each time
  const dtMeshTile* tile = static_cast<const dtNavMesh&>(*built.mesh).getTile(0);
  if (!tile || !tile->data || tile->dataSize <= 0) {
    built.mesh.reset();
    built.error = "the navigation mesh has no tile";
    return built;
  }
  Entry e;
  e.key = std::move(key);
  e.data.assign(tile->data, tile->data + tile->dataSize);
  e.polygons = built.polygons;
  e.boundsMin = built.boundsMin;
  e.boundsMax = built.boundsMax;
  entries_.push_front(std::move(e));
  if (entries_.size() > kCapacity) entries_.pop_back();
  const Entry& kept = entries_.front();
  // Made from the kept data like every later copy, so that a first build and a reuse are the same mesh.
  return meshFrom(kept.data, kept.polygons, kept.boundsMin, kept.boundsMax, offset);
}

}  // namespace furrow::nav_detail
