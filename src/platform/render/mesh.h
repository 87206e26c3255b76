#pragma once
/// Procedural meshes: the primitives everything in the game is built from.
///
/// Every primitive is centred on its local origin and, except the capsule, fits the unit cube
/// [-0.5, 0.5]^3; scale the entity for other sizes:
///   Box       1 x 1 x 1
///   Sphere    diameter 1
///   Capsule   diameter 1, height 2 along Y (hemispheres of radius 0.5 on a cylinder of height 1)
///   Cylinder  diameter 1, height 1 along Y
///   Cone      base of diameter 1 at y = -0.5, tip at y = +0.5
///   Plane     1 x 1 square in the XZ plane, facing +Y (one-sided)
///   Disc      diameter 1 in the XZ plane, facing +Y (one-sided)
///   Torus     ring in the XZ plane, outer diameter 1, tube diameter 0.3
/// The meshes are flat shaded (every triangle has its own vertices and its face normal): that is the
/// low-poly look of the game. A triangle's corners a, b, c are ordered so that cross(b - a, c - a)
/// points out of the shape, along its normal. Building a mesh needs no GL.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace furrow {

/// The primitives (sizes above).
enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Cone, Plane, Disc, Torus };

/// Number of primitive shapes (for tables indexed by shape).
inline constexpr int kPrimitiveShapeCount = 8;

/// The shape's name as content spells it ("Box", "Sphere", ...).
std::string_view primitiveShapeName(PrimitiveShape shape);
/// The shape named `name` (exact spelling), or nullopt.
std::optional<PrimitiveShape> primitiveShapeFromName(std::string_view name);
/// Plane and Disc: shapes without thickness (they cast no blob shadow).
bool isFlatShape(PrimitiveShape shape);

/// A corner of a triangle: position and the face's unit normal, in the primitive's local space.
struct MeshVertex {
  Vec3 position{0.f};
  Vec3 normal{0.f};
};

/// Triangles as an indexed vertex list, with the bounding box of the vertices.
struct MeshData {
  /// Three vertices per triangle (flat shading shares none).
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;  ///< three per triangle
  /// Corners of the bounding box.
  Vec3 boundsMin{0.f};
  Vec3 boundsMax{0.f};

  /// Number of triangles.
  std::size_t triangleCount() const { return indices.size() / 3; }
};

/// Builds the mesh of a primitive (a few hundred triangles at most).
MeshData buildPrimitive(PrimitiveShape shape);

}  // namespace furrow
