/*
 * Builds a single-tile Detour navigation mesh from boxes. Floors and obstacles become triangles,
 * which Recast turns into voxels, filters, shrinks by the agent's radius, divides into regions and
 * traces into polygons; Detour then packs the polygons into its own format. Each stage reads the
 * output of the one before, so their order is fixed. A stage that reports failure ends the build
 * with a message, and the Owned wrappers free the intermediate data on every way out.
 */
#include "platform/nav/nav_mesh_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace furrow::nav_detail {

namespace {

/// Keeps Recast's last error message.
class BuildContext final : public rcContext {
 public:
  // Logging must be on, or Recast would not call doLog and lastError would stay empty.
  BuildContext() : rcContext(true) {}
  std::string lastError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) lastError.assign(msg, std::size_t(len));
  }
};

/// Triangles of a set of boxes, wound so that each face's normal points out of its box.
struct TriangleSoup {
  // Three floats per vertex in `verts`, three vertex indices per triangle in `tris`, as Recast
  // expects.
  std::vector<float> verts;
  std::vector<int> tris;

  void addBox(const NavBox& b) {
    const glm::mat3 r = glm::mat3_cast(b.rotation);
    // The box's half axes after rotation; each corner is the centre plus or minus these three.
    const Vec3 ax = r[0] * b.halfExtents.x, ay = r[1] * b.halfExtents.y, az = r[2] * b.halfExtents.z;
    // Index of this box's first corner, so that boxes added earlier keep their indices.
    const int base = int(verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
      // The bits of i choose the signs: corner 5 (bits 0 and 2) is +x, -y, +z.
      const Vec3 p = b.center + ((i & 1) ? ax : -ax) + ((i & 2) ? ay : -ay) + ((i & 4) ? az : -az);
      verts.insert(verts.end(), {p.x, p.y, p.z});
    }
    // Faces as corner quads (bit 0: +x, bit 1: +y, bit 2: +z), each with its outward direction.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // Must stay in the order of `faces`, since both are read with the same f.
    const Vec3 out[6] = {-ax, ax, -ay, ay, -az, az};
    for (int f = 0; f < 6; ++f) {
      // Each quad is split along the diagonal from its first to its third corner.
      addTriangle(base, faces[f][0], faces[f][1], faces[f][2], out[f]);
      addTriangle(base, faces[f][0], faces[f][2], faces[f][3], out[f]);
    }
  }

 private:
  Vec3 vert(int i) const {
    return {verts[std::size_t(i) * 3], verts[std::size_t(i) * 3 + 1], verts[std::size_t(i) * 3 + 2]};
  }
  void addTriangle(int base, int a, int b, int c, const Vec3& outward) {
    const Vec3 n = glm::cross(vert(base + b) - vert(base + a), vert(base + c) - vert(base + a));
    // Turns the triangle over if it faces inwards. For an unrotated box with half extents 1,
    // corners 0, 2, 6 give (0,2,0) x (0,2,2) = (4,0,0); against the outward (-1,0,0) that is -4,
    // so b and c swap. Recast judges walkability by the normal's upward part, so a floor top wound
    // the wrong way would not count as walkable.
    if (glm::dot(n, outward) < 0.f) std::swap(b, c);
    tris.insert(tris.end(), {base + a, base + b, base + c});
  }
};

// Frees a Recast object with its matching function at the end of the scope. Copying is forbidden
// because two owners would free it twice.
template <class T, void (*Free)(T*)>
struct Owned {
  T* ptr;
  explicit Owned(T* p) : ptr(p) {}
  ~Owned() { Free(ptr); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return ptr; }
  T& operator*() const { return *ptr; }
};

NavBuildResult failure(std::string why) {
  NavBuildResult r;
  r.error = std::move(why);
  return r;
}

}  // namespace

// Sizes in the settings are world units, while many Recast fields count cells, hence the divisions
// below. Obstacles only take walkable area away; the extent of the grid comes from the floors
// alone.
NavBuildResult buildNavMesh(const std::vector<NavBox>& walkable, const std::vector<NavBox>& obstacles,
                            const NavBuildSettings& s) {
  // Also protects the bounds calculation below, which reads the first vertex.
  if (walkable.empty()) return failure("there is no walkable floor");
  TriangleSoup floor, blocks;
  for (const NavBox& b : walkable)
    floor.addBox(b);
  for (const NavBox& b : obstacles)
    blocks.addBox(b);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the voxel agent is never smaller or more
  // able than the real one. With cells 0.25 high, height 1.9 is 7.6 and becomes 8, and climb 0.4
  // is 1.6 and becomes 1; with cells 0.2 wide, radius 0.5 is 2.5 and becomes 3.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  // 12 world units in cells: 48 for a cell size of 0.25.
  cfg.maxEdgeLen = int(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas count cells: isolated regions under 64 cells are dropped, and regions under 400
  // are merged into neighbours where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour accepts at most 6 vertices per polygon.
  cfg.maxVertsPerPoly = 6;
  // Height samples every 6 cells (Recast 1.5.1 crashes in the detail pass without any samples).
  cfg.detailSampleDist = 6.f * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(floor.verts.data(), int(floor.verts.size() / 3), cfg.bmin, cfg.bmax);
  // Rasterising rounds heights up to the next cell: start the grid just under the lowest walkable top.
  float lowestTop = 1e30f;
  for (const NavBox& b : walkable) {
    const glm::mat3 r = glm::mat3_cast(b.rotation);
    // The top of a turned box: each axis adds its vertical part times its half extent. Without
    // rotation this is simply centre.y + halfExtents.y.
    lowestTop =
        std::min(lowestTop, b.center.y + glm::dot(glm::abs(Vec3(r[0].y, r[1].y, r[2].y)), b.halfExtents));
  }
  const float cellsBelow = std::ceil((lowestTop - cfg.bmin[1]) / cfg.ch);
  // Puts the lowest top just below a cell boundary, so rounding up barely raises it. With
  // lowestTop 0, a floor bottom at -0.5 and ch 0.25, cellsBelow is 2 and the grid starts at
  // -0.74975; the top is then 2.999 cells up and rounds to 3, which is 0.00025 above the real
  // floor.
  cfg.bmin[1] = lowestTop - (cellsBelow + 0.999f) * cfg.ch;
  // Leaves headroom over the highest floor. Obstacles standing on it would otherwise be clipped
  // away with the top of the grid.
  cfg.bmax[1] += s.agentHeight + cfg.ch;
  // cfg.height is the number of cells along z, not a vertical size.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  BuildContext ctx;
  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return failure("cannot create the voxel grid: " + ctx.lastError);
  // Floors first, then obstacles: a span merged later keeps the area of the higher top.
  std::vector<unsigned char> areas(floor.tris.size() / 3, RC_NULL_AREA);
  // Only triangles within the slope limit are marked; sides, undersides and steep floors keep the
  // null area given above.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, floor.verts.data(), int(floor.verts.size() / 3),
                          floor.tris.data(), int(areas.size()), areas.data());
  if (!rcRasterizeTriangles(&ctx, floor.verts.data(), int(floor.verts.size() / 3), floor.tris.data(),
                            areas.data(), int(areas.size()), *solid, cfg.walkableClimb))
    return failure("cannot rasterise the floor: " + ctx.lastError);
  if (!blocks.tris.empty()) {
    // Every obstacle triangle gets the null area, so the top of an obstacle is not walkable by
    // itself.
    std::vector<unsigned char> none(blocks.tris.size() / 3, RC_NULL_AREA);
    if (!rcRasterizeTriangles(&ctx, blocks.verts.data(), int(blocks.verts.size() / 3), blocks.tris.data(),
                              none.data(), int(none.size()), *solid, cfg.walkableClimb))
      return failure("cannot rasterise the obstacles: " + ctx.lastError);
  }
  // Makes low obstacles beside walkable ground walkable if the agent can climb them. It runs
  // before the ledge filter, so that spans it opens are still checked for drops.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  // Removes floor with too little clearance above it, such as under a low obstacle.
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return failure("cannot build the compact grid: " + ctx.lastError);
  // Shrinks the area by the agent's radius, because paths are followed by the agent's centre.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return failure("cannot erode: " + ctx.lastError);
  // Monotone partitioning: about twice as fast as watershed for a room, with longer, thinner polygons that
  // the crowd's path straightening does not mind.
  if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return failure("cannot build regions: " + ctx.lastError);
  Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return failure("cannot build contours: " + ctx.lastError);
  Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return failure("cannot build polygons: " + ctx.lastError);
  // The stages above can succeed and still produce nothing, for example when erosion removes a
  // whole narrow floor.
  if (pmesh->npolys == 0) return failure("no walkable area is left (too narrow for the agent radius?)");
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return failure("cannot build the detail mesh: " + ctx.lastError);

  // Area 0 is "walkable"; the default query filter also needs a flag set.
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Read before the next line overwrites the area.
    const bool walk = pmesh->areas[i] == RC_WALKABLE_AREA;
    pmesh->areas[i] = 0;
    pmesh->flags[i] = walk ? 1 : 0;
  }
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are world units again, not the cell counts used for Recast.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The tree lets Detour find the polygons near a point without testing all of them.
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  // Packs everything into one new buffer, so the mesh does not depend on pmesh and dmesh, which
  // are freed on return.
  if (!dtCreateNavMeshData(&params, &data, &dataSize))
    return failure("cannot create the navigation mesh data");

  NavBuildResult result;
  result.mesh = {dtAllocNavMesh(), &dtFreeNavMesh};
  // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds. After a failure it is
  // still ours, so it is freed here.
  if (dtStatusFailed(result.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return failure("cannot initialise the navigation mesh");
  }
  result.polygons = pmesh->npolys;
  // These are the bounds of the voxel grid, including the lowered bottom and the added headroom,
  // not the tight box around the floors.
  result.boundsMin = Vec3(cfg.bmin[0], cfg.bmin[1], cfg.bmin[2]);
  result.boundsMax = Vec3(cfg.bmax[0], cfg.bmax[1], cfg.bmax[2]);
  return result;
}

}  // namespace furrow::nav_detail
