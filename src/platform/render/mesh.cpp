// The primitives are generated as lists of triangles, each with a hint of the outward direction at its
// centre; a triangle whose winding disagrees with its hint is flipped, so each generator only has to get
// the positions right. Round shapes are surfaces of revolution of a profile (radius, height) about Y,
// except the sphere, which is a twice-subdivided icosahedron for evenly sized facets.

#include "platform/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace furrow {

namespace {

constexpr float kPi = 3.14159265358979f;

// Same order as PrimitiveShape, since the enum value is the index.
const std::array<std::string_view, kPrimitiveShapeCount> kNames = {"Box",  "Sphere", "Capsule", "Cylinder",
                                                                   "Cone", "Plane",  "Disc",    "Torus"};

// Collects triangles for one mesh. Call finish() last and once: it moves the mesh out of the
// builder.
class MeshBuilder {
 public:
  /// Adds a flat triangle; flips it when its normal points against `outward`.
  void triangle(Vec3 a, Vec3 b, Vec3 c, const Vec3& outward) {
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;  // degenerate (a pole of a revolved profile)
    if (glm::dot(n, outward) < 0.f) {
      // Swapping two corners reverses the cross product, so negating n matches the new winding.
      std::swap(b, c);
      n = -n;
    }
    n /= len;
    for (const Vec3& p : {a, b, c}) {
      // Taken before the push, so it is the index of the vertex added next. The 16-bit type limits
      // a mesh to 65536 vertices; the sphere, with 320 triangles, uses 960.
      mesh_.indices.push_back(std::uint16_t(mesh_.vertices.size()));
      mesh_.vertices.push_back({p, n});
    }
  }
  void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward) {
    // Splits along the diagonal a-c, so the corners must be given in order around the edge, in
    // either direction.
    triangle(a, b, c, outward);
    triangle(a, c, d, outward);
  }
  MeshData finish() {
    // Starts inside out so that the first vertex sets both corners.
    mesh_.boundsMin = Vec3(1e9f);
    mesh_.boundsMax = Vec3(-1e9f);
    for (const MeshVertex& v : mesh_.vertices) {
      mesh_.boundsMin = glm::min(mesh_.boundsMin, v.position);
      mesh_.boundsMax = glm::max(mesh_.boundsMax, v.position);
    }
    return std::move(mesh_);
  }

 private:
  MeshData mesh_;
};

Vec3 ringPoint(float radius, float y, int segment, int segments) {
  // `segment` may equal `segments`: the angle is then a full turn, which closes the ring.
  const float a = 2.f * kPi * float(segment) / float(segments);
  return Vec3(radius * std::cos(a), y, radius * std::sin(a));
}

/// Revolves the profile (radius, y), listed bottom to top, about Y. `outward(p)` gives the outward
/// direction near p.
void revolve(MeshBuilder& b, const std::vector<Vec2>& profile, int segments,
             const std::function<Vec3(const Vec3&)>& outward) {
  // Each neighbouring pair of profile points makes one band, so four points give three bands.
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int s = 0; s < segments; ++s) {
      const Vec3 p0 = ringPoint(profile[i].x, profile[i].y, s, segments);
      const Vec3 p1 = ringPoint(profile[i].x, profile[i].y, s + 1, segments);
      const Vec3 p2 = ringPoint(profile[i + 1].x, profile[i + 1].y, s + 1, segments);
      const Vec3 p3 = ringPoint(profile[i + 1].x, profile[i + 1].y, s, segments);
      const Vec3 centre = (p0 + p1 + p2 + p3) * 0.25f;
      // Where a radius is exactly 0, as at the cylinder's cap centres, two corners coincide and
      // triangle() drops one half of the quad, leaving a fan.
      b.triangle(p0, p1, p2, outward(centre));
      b.triangle(p0, p2, p3, outward(centre));
    }
  }
}

MeshData box() {
  MeshBuilder b;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.f, 1.f}) {
      Vec3 n(0.f), u(0.f), v(0.f);
      n[axis] = side;
      // u and v span the face along the other two axes; for the x axis they are y and z. quad()
      // corrects the winding for whichever side needs it.
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      const Vec3 c = n * 0.5f;
      b.quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
  return b.finish();
}

MeshData sphere() {
  // The golden ratio: with it the twelve corners below form a regular icosahedron.
  const float t = (1.f + std::sqrt(5.f)) / 2.f;
  std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  for (Vec3& p : v)
    p = glm::normalize(p);
  std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  // Each level splits a face into four: 20, then 80, then 320.
  for (int level = 0; level < 2; ++level) {
    std::map<std::pair<int, int>, int> midpoints;
    auto mid = [&](int a, int b) {
      // Ordering the pair lets both faces on an edge find the same midpoint, though they walk the
      // edge in opposite directions.
      const auto key = std::minmax(a, b);
      if (auto it = midpoints.find(key); it != midpoints.end()) return it->second;
      // Normalizing pushes the midpoint out onto the unit sphere; without it the faces would stay
      // flat.
      v.push_back(glm::normalize(v[a] + v[b]));
      return midpoints[key] = int(v.size()) - 1;
    };
    std::vector<std::array<int, 3>> next;
    for (const auto& f : faces) {
      const int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
      // Three corner triangles and the one in the middle.
      next.insert(next.end(), {{f[0], ab, ca}, {f[1], bc, ab}, {f[2], ca, bc}, {ab, bc, ca}});
    }
    faces = std::move(next);
  }
  MeshBuilder b;
  for (const auto& f : faces) {
    const Vec3 a = v[f[0]] * 0.5f, c1 = v[f[1]] * 0.5f, c2 = v[f[2]] * 0.5f;
    // The corner sum points from the origin through the face; only its direction counts.
    b.triangle(a, c1, c2, a + c1 + c2);
  }
  return b.finish();
}

MeshData capsule() {
  constexpr int kArcSteps = 4;
  std::vector<Vec2> profile;
  for (int i = 0; i <= kArcSteps; ++i) {  // bottom hemisphere, pole to equator
    const float a = -kPi / 2.f + kPi / 2.f * float(i) / kArcSteps;
    profile.push_back({0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a)});
  }
  // The equator appears in both halves, at y = -0.5 and y = 0.5, and the band between the two is
  // the straight wall.
  for (int i = 0; i <= kArcSteps; ++i) {  // top hemisphere, equator to pole
    const float a = kPi / 2.f * float(i) / kArcSteps;
    profile.push_back({0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  MeshBuilder b;
  // Points away from the nearest place on the core segment: at y = 0.8 the vertical part is 0.3,
  // on the wall it is 0.
  revolve(b, profile, 16, [](const Vec3& p) { return p - Vec3(0.f, std::clamp(p.y, -0.5f, 0.5f), 0.f); });
  return b.finish();
}

MeshData cylinder() {
  MeshBuilder b;
  revolve(b, {{0.f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.f, 0.5f}}, 16, [](const Vec3& p) {
    // Band centres lie at y = -0.5 or 0.5 on the caps and at 0 on the wall, which tells them
    // apart.
    if (std::abs(p.y) > 0.499f) return Vec3(0.f, p.y, 0.f);
    return Vec3(p.x, 0.f, p.z);
  });
  return b.finish();
}

MeshData cone() {
  MeshBuilder b;
  revolve(b, {{0.f, -0.5f}, {0.5f, -0.5f}, {0.f, 0.5f}}, 16, [](const Vec3& p) {
    if (p.y < -0.499f) return Vec3(0.f, -1.f, 0.f);
    // Not the exact slope, but enough: triangle() uses only the sign of its dot product with the
    // normal.
    return Vec3(p.x, 0.25f, p.z);
  });
  return b.finish();
}

MeshData plane() {
  MeshBuilder b;
  // In this order the corners wind downwards, so triangle() flips both halves to face +Y.
  b.quad({-0.5f, 0.f, -0.5f}, {0.5f, 0.f, -0.5f}, {0.5f, 0.f, 0.5f}, {-0.5f, 0.f, 0.5f}, {0.f, 1.f, 0.f});
  return b.finish();
}

MeshData disc() {
  MeshBuilder b;
  constexpr int kSegments = 24;
  for (int s = 0; s < kSegments; ++s)
    b.triangle(Vec3(0.f), ringPoint(0.5f, 0.f, s, kSegments), ringPoint(0.5f, 0.f, s + 1, kSegments),
               {0.f, 1.f, 0.f});
  return b.finish();
}

MeshData torus() {
  constexpr float kMajor = 0.35f, kMinor = 0.15f;
  constexpr int kTube = 10;
  std::vector<Vec2> profile;
  // The last point repeats the first a full turn later, which closes the tube.
  for (int i = 0; i <= kTube; ++i) {
    const float a = -kPi / 2.f + 2.f * kPi * float(i) / kTube;
    profile.push_back({kMajor + kMinor * std::cos(a), kMinor * std::sin(a)});
  }
  MeshBuilder b;
  revolve(b, profile, 24, [](const Vec3& p) {
    // Finds the nearest point on the ring's centre line. The hole keeps p off the Y axis, so the
    // vector to normalize is not zero.
    const Vec3 radial = glm::normalize(Vec3(p.x, 0.f, p.z));
    return p - radial * kMajor;
  });
  return b.finish();
}

}  // namespace

std::string_view primitiveShapeName(PrimitiveShape shape) {
  return kNames[std::size_t(shape)];
}

std::optional<PrimitiveShape> primitiveShapeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return PrimitiveShape(i);
  return std::nullopt;
}

bool isFlatShape(PrimitiveShape shape) {
  return shape == PrimitiveShape::Plane || shape == PrimitiveShape::Disc;
}

MeshData buildPrimitive(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::Box:
      return box();
    case PrimitiveShape::Sphere:
      return sphere();
    case PrimitiveShape::Capsule:
      return capsule();
    case PrimitiveShape::Cylinder:
      return cylinder();
    case PrimitiveShape::Cone:
      return cone();
    case PrimitiveShape::Plane:
      return plane();
    case PrimitiveShape::Disc:
      return disc();
    case PrimitiveShape::Torus:
      return torus();
  }
  // Reached only by a value outside the enum, which gives an empty mesh.
  return {};
}

}  // namespace furrow
