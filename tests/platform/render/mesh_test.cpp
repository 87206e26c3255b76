// The primitives: sizes as documented, faces pointing out, and normals that match the winding.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/mesh.h"

using furrow::PrimitiveShape;
using furrow::Vec3;

namespace {

// Builds primitives and measures their triangles: enclosed volume and surface area are summed from
// the index list, three indices to a triangle, and compared with the formulas for the smooth
// shapes. Since the volume is signed, one comparison covers both size and winding of the closed
// shapes, while the flat ones are judged by area and normal. A last check takes each shape's name
// back to its value.
constexpr float kPi = 3.14159265f;

/// Volume enclosed by a closed mesh (divergence theorem); positive when every face points out.
float signedVolume(const furrow::MeshData& m) {
  float v = 0.f;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const Vec3& a = m.vertices[m.indices[i]].position;
    const Vec3& b = m.vertices[m.indices[i + 1]].position;
    const Vec3& c = m.vertices[m.indices[i + 2]].position;
    // Signed volume of the tetrahedron between the origin and this triangle. What lies outside the
    // mesh cancels out between near and far faces, so the origin need not be inside.
    v += glm::dot(a, glm::cross(b, c)) / 6.f;
  }
  return v;
}

float area(const furrow::MeshData& m) {
  float s = 0.f;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const Vec3& a = m.vertices[m.indices[i]].position;
    // Half the cross product's length is the triangle's area, whatever its winding.
    s += glm::length(glm::cross(m.vertices[m.indices[i + 1]].position - a,
                                m.vertices[m.indices[i + 2]].position - a)) /
         2.f;
  }
  return s;
}

struct Case {
  PrimitiveShape shape;
  Vec3 boundsMax;  // the bounds are symmetric about the origin
  float volume;    // of the smooth shape; the facets hold a little less
};

TEST(Primitives, ClosedShapesHaveTheirSizeAndPointOutwards) {
  const float r = 0.5f;
  // The capsule is a cylinder of height 1 with two half-sphere caps of radius 0.5, so 2 high in
  // all. The torus has ring radius 0.35 and tube radius 0.15, reaching 0.35 + 0.15 = 0.5 outwards.
  for (const Case& c :
       {Case{PrimitiveShape::Box, {0.5f, 0.5f, 0.5f}, 1.f},
        Case{PrimitiveShape::Sphere, {0.5f, 0.5f, 0.5f}, 4.f / 3.f * kPi * r * r * r},
        Case{PrimitiveShape::Capsule, {0.5f, 1.f, 0.5f}, kPi * r * r + 4.f / 3.f * kPi * r * r * r},
        Case{PrimitiveShape::Cylinder, {0.5f, 0.5f, 0.5f}, kPi * r * r},
        Case{PrimitiveShape::Cone, {0.5f, 0.5f, 0.5f}, kPi * r * r / 3.f},
        Case{PrimitiveShape::Torus, {0.5f, 0.15f, 0.5f}, 2.f * kPi * kPi * 0.35f * 0.15f * 0.15f}}) {
    SCOPED_TRACE(std::string(furrow::primitiveShapeName(c.shape)));
    const furrow::MeshData m = furrow::buildPrimitive(c.shape);
    ASSERT_GT(m.triangleCount(), 0u);
    EXPECT_NEAR(m.boundsMax.x, c.boundsMax.x, 0.01f);
    EXPECT_NEAR(m.boundsMax.y, c.boundsMax.y, 0.01f);
    EXPECT_NEAR(m.boundsMax.z, c.boundsMax.z, 0.02f);
    EXPECT_NEAR(m.boundsMin.y, -c.boundsMax.y, 0.01f);
    const float v = signedVolume(m);
    // Facets cut inside the curve, so the volume may fall up to 10% short but must not exceed the
    // smooth one beyond rounding.
    EXPECT_LE(v, c.volume * 1.001f);
    EXPECT_GT(v, c.volume * 0.9f) << "a negative or small volume means faces point inwards";
  }
}

TEST(Primitives, NormalsAreUnitAndFollowTheWinding) {
  for (int s = 0; s < furrow::kPrimitiveShapeCount; ++s) {
    const furrow::MeshData m = furrow::buildPrimitive(PrimitiveShape(s));
    SCOPED_TRACE(std::string(furrow::primitiveShapeName(PrimitiveShape(s))));
    // With at most 65535 vertices the highest index is 65534, which fits in 16 bits.
    EXPECT_LE(m.vertices.size(), 65535u);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const auto& a = m.vertices[m.indices[i]];
      const Vec3 n = glm::normalize(glm::cross(m.vertices[m.indices[i + 1]].position - a.position,
                                               m.vertices[m.indices[i + 2]].position - a.position));
      ASSERT_NEAR(glm::length(a.normal), 1.f, 1e-4f);
      // 0.999 allows about 2.5 degrees between the corner's normal and its face. A triangle with
      // no area fails too, as its normalized cross product is NaN.
      ASSERT_GT(glm::dot(n, a.normal), 0.999f) << "triangle " << i / 3;
    }
  }
}

TEST(Primitives, FlatShapesFaceUpWithTheirArea) {
  for (auto [shape, expected] :
       {std::pair{PrimitiveShape::Plane, 1.f}, std::pair{PrimitiveShape::Disc, kPi / 4.f}}) {
    const furrow::MeshData m = furrow::buildPrimitive(shape);
    EXPECT_TRUE(furrow::isFlatShape(shape));
    EXPECT_NEAR(area(m), expected, 0.03f);
    for (const auto& v : m.vertices)
      EXPECT_EQ(v.normal, Vec3(0, 1, 0));
  }
  EXPECT_FALSE(furrow::isFlatShape(PrimitiveShape::Box));
}

TEST(Primitives, NamesRoundTrip) {
  for (int s = 0; s < furrow::kPrimitiveShapeCount; ++s)
    EXPECT_EQ(furrow::primitiveShapeFromName(furrow::primitiveShapeName(PrimitiveShape(s))),
              PrimitiveShape(s));
  EXPECT_FALSE(furrow::primitiveShapeFromName("box"));
}

}  // namespace
