// Path queries: a way around obstacles, and what is returned when an end is off the mesh.

#include <gtest/gtest.h>

#include "nav_test_world.h"

namespace {

using furrow::Vec3;
using nav_test::flatDistance;

/// True when the segment a-b passes through the box (on the ground plane) centred at c with half sizes h.
bool crossesBox(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& h) {
  for (int i = 0; i <= 100; ++i) {
    const Vec3 p = a + (b - a) * (float(i) / 100.f);
    if (std::abs(p.x - c.x) < h.x && std::abs(p.z - c.z) < h.z) return true;
  }
  return false;
}

TEST(NavPath, GoesAroundAnObstacle) {
  nav_test::World w;
  furrow::Entity* room = w.room({0, 0, 0});
  // A wall across most of the room, open on the right.
  w.box(room, "Block", {-2, 1, 0}, {15, 2, 1}, furrow::layers::kWall);
  w.frames(1);
  std::vector<Vec3> path;
  ASSERT_TRUE(w.nav().findPath({-3, 0, -8}, {-3, 0, 8}, path));
  ASSERT_GE(path.size(), 3u) << "a straight line would go through the wall";
  EXPECT_LT(flatDistance(path.front(), {-3, 0, -8}), 0.3f);
  EXPECT_LT(flatDistance(path.back(), {-3, 0, 8}), 0.3f);
  for (std::size_t i = 1; i < path.size(); ++i)
    EXPECT_FALSE(crossesBox(path[i - 1], path[i], {-2, 0, 0}, {7.5f, 1, 0.5f})) << "segment " << i;
  // Open floor: start and goal only.
  ASSERT_TRUE(w.nav().findPath({-3, 0, -8}, {-6, 0, -4}, path));
  EXPECT_EQ(path.size(), 2u);
}

TEST(NavPath, EndsOffTheMesh) {
  nav_test::World w;
  w.room({0, 0, 0});
  w.frames(1);
  std::vector<Vec3> path;
  // A goal far outside the room ends at the reachable point nearest it, inside the walls.
  ASSERT_TRUE(w.nav().findPath({0, 0, 0}, {0, 0, 40}, path));
  ASSERT_FALSE(path.empty());
  EXPECT_LT(path.back().z, nav_test::kRoomDepth / 2);
  EXPECT_GT(path.back().z, 10.f);
  // A start on no mesh finds nothing.
  EXPECT_FALSE(w.nav().findPath({100, 0, 100}, {0, 0, 0}, path));
  EXPECT_TRUE(path.empty());
}

TEST(NavPath, DistanceToTheEdgeOfTheFloor) {
  nav_test::World w;
  w.room({0, 0, 0});
  w.frames(1);
  // The walls stand one unit in from the floor's sides; the mesh keeps the agents' radius off them.
  const auto centre = w.nav().distanceToEdge({0, 0, 0}, 20.f);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(*centre, nav_test::kRoomWidth / 2 - 1.f, 1.f);
  const auto nearWall = w.nav().distanceToEdge({-8, 0, 0}, 20.f);
  ASSERT_TRUE(nearWall);
  EXPECT_LT(*nearWall, 1.5f);
  EXPECT_FLOAT_EQ(*w.nav().distanceToEdge({0, 0, 0}, 2.f), 2.f) << "capped at the distance asked about";
  EXPECT_FALSE(w.nav().distanceToEdge({100, 0, 100}, 5.f));
}

}  // namespace
