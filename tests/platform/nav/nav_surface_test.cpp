// Navigation surfaces: built from a room's floor and obstacles when the room becomes active, at the
// floor's height, and the nearest-point query on and off the mesh with area masks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "nav_test_world.h"
#include "platform/core/log.h"

using furrow::Vec3;
namespace layers = furrow::layers;

namespace {

// A room at the origin with a pillar in its middle. The pillar is added before any frame or query,
// so the first build of the mesh takes it in.
class NavSurfaces : public ::testing::Test {
 protected:
  NavSurfaces() {
    room = w.room(Vec3(0.f));
    w.box(room, "Pillar", {0, 1, 0}, {4, 2, 4}, layers::kWall);
  }
  nav_test::World w;
  furrow::Entity* room = nullptr;
};

// A point to ask about, how far to search, which areas count, and the answer. The floor's polygons
// are of area 0, and a mask of 2 does not match them.
struct SampleCase {
  const char* what;
  Vec3 point;
  float maxDistance;
  int areaMask;
  bool found;
  Vec3 expected;  // where, when found
};

class SampleTest : public NavSurfaces, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(SampleTest, NearestPointOnTheMesh) {
  const SampleCase c = GetParam();
  const auto hit = w.nav().samplePosition(c.point, c.maxDistance, c.areaMask);
  // Checks first whether a point was found at all. The cases that expect none end here, as there
  // is no position to compare.
  ASSERT_EQ(bool(hit), c.found) << c.what;
  if (!hit) return;
  EXPECT_NEAR(hit->position.x, c.expected.x, 0.12f) << c.what;
  EXPECT_NEAR(hit->position.y, c.expected.y, 0.01f) << c.what << ": at the floor's height";
  EXPECT_NEAR(hit->position.z, c.expected.z, 0.12f) << c.what;
  // The distance is measured in space from the point asked about, so height counts: a point 3
  // above the floor is not found within 2.
  EXPECT_NEAR(hit->distance, glm::distance(c.point, hit->position), 1e-4f);
  EXPECT_EQ(hit->area, 0);
}

// The pillar covers |x|, |z| < 2; the mesh keeps 0.4 from it and from the walls (inner faces at x = ±9,
// z = ±14).
INSTANTIATE_TEST_SUITE_P(
    Points, SampleTest,
    ::testing::Values(
        SampleCase{"on the floor", {5, 0, 5}, 0.5f, furrow::kAllAreas, true, {5, 0, 5}},
        SampleCase{"above the floor", {5, 1.5f, -6}, 2.f, furrow::kWalkableArea, true, {5, 0, -6}},
        SampleCase{"too far above", {5, 3.f, -6}, 2.f, furrow::kAllAreas, false, {}},
        SampleCase{"inside the pillar", {0, 0, 1.5f}, 4.f, furrow::kAllAreas, true, {0, 0, 2.4f}},
        SampleCase{"by a wall", {8.9f, 0, 0}, 1.f, furrow::kWalkableArea, true, {8.6f, 0, 0}},
        SampleCase{"outside the room", {14, 0, 0}, 4.f, furrow::kAllAreas, false, {}},
        SampleCase{"an area that no polygon has", {5, 0, 5}, 2.f, 2, false, {}}));

TEST_F(NavSurfaces, ARoomCreatedInactiveGetsItsMeshWhenActivatedAndLosesItWhenDeactivated) {
  // Rooms lie 20 units apart along x; the next one is prepared hidden.
  furrow::Entity* next = w.room(Vec3(20, 0, 0), false);
  EXPECT_FALSE(w.nav().samplePosition(Vec3(20, 0, 5), 1.f));
  // The queries below run without a frame in between, so the mesh has to exist as soon as
  // setActive returns.
  next->setActive(true);
  const auto hit = w.nav().samplePosition(Vec3(20, 0, 5), 1.f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->position.x, 20.f, 0.05f);
  EXPECT_TRUE(next->getComponent<furrow::NavSurface>()->isBuilt());
  EXPECT_GT(next->getComponent<furrow::NavSurface>()->polygonCount(), 0);
  next->setActive(false);
  EXPECT_FALSE(w.nav().samplePosition(Vec3(20, 0, 5), 1.f));
  // The one left is the fixture's own room. A deactivated room gives up its surface at once, while
  // a destroyed one is checked after a frame.
  EXPECT_EQ(w.nav().surfaceCount(), 1u);
  w.engine.destroy(room);
  w.frames(1);
  EXPECT_EQ(w.nav().surfaceCount(), 0u);
  EXPECT_FALSE(w.nav().samplePosition(Vec3(5, 0, 5), 1.f));
}

TEST_F(NavSurfaces, ChangesAfterTheBuildCountOnlyWhenRebuilt) {
  // The small search distance asks about this very spot. With the crate in the mesh, the nearest
  // floor is more than a unit away, so the query finds nothing.
  ASSERT_TRUE(w.nav().samplePosition(Vec3(6, 0, 6), 0.1f));
  furrow::Entity* crate = w.box(room, "Crate", {6, 0.5f, 6}, {2, 1, 2}, layers::kDefault);
  EXPECT_TRUE(w.nav().samplePosition(Vec3(6, 0, 6), 0.1f)) << "the mesh stays as built";
  // A mesh is brought up to date by calling build() on its surface. Adding the crate does not do
  // it.
  ASSERT_TRUE(room->getComponent<furrow::NavSurface>()->build());
  EXPECT_FALSE(w.nav().samplePosition(Vec3(6, 0, 6), 0.1f));
  // An inactive entity is left out of the next build, so the floor under the crate is walkable
  // again.
  crate->setActive(false);
  room->getComponent<furrow::NavSurface>()->build();
  EXPECT_TRUE(w.nav().samplePosition(Vec3(6, 0, 6), 0.1f));
}

TEST(NavTemplates, ARoomTemplateCopiesItsSurfaceAndItsChaserWalks) {
  nav_test::World w;
  // The floor is 1 thick and centred at y = -0.5, so its top lies at 0, where the chaser stands.
  const furrow::Template* room = w.engine.templates().loadFromText("Test/Room", R"({
    "name": "Room", "components": [{"type": "NavSurface", "agentRadius": 0.5, "cellSize": 0.1}],
    "children": [
      {"name": "Floor", "layer": 9, "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
      {"name": "Chaser", "layer": 11, "position": [-3, 0, -3],
       "components": [
         {"type": "CapsuleCollider", "center": [0, 1, 0]},
         {"type": "RigidBody", "mass": 2, "freezeRotationX": true, "freezeRotationZ": true},
         {"type": "NavAgent", "speed": 5, "stoppingDistance": 1, "updateRotation": false}]}]})");
  ASSERT_NE(room, nullptr);
  // Two copies side by side, 20 units apart, as the rooms of a run.
  furrow::Entity* first = w.engine.instantiate(*room);
  // This copy's chaser starts at (17, 0, -3), about 8.5 units from its target. At speed 5 it has
  // time to stop at its stopping distance of 1 within three seconds.
  furrow::Entity* second = w.engine.instantiate(*room, Vec3(20, 0, 0), furrow::identityRotation());
  auto* chaser = second->transform().find("Chaser")->getComponent<furrow::NavAgent>();
  EXPECT_FLOAT_EQ(chaser->speed, 5.f);
  ASSERT_TRUE(chaser->setDestination(Vec3(23, 0, 3)));
  w.seconds(3.f);
  EXPECT_NEAR(nav_test::flatDistance(chaser->transform().position(), Vec3(23, 0, 3)), 1.f, 0.1f);
  EXPECT_TRUE(chaser->entity().getComponent<furrow::RigidBody>()->agentDriven());
  EXPECT_EQ(w.nav().surfaceCount(), 2u);
  // Each chaser is on the mesh of its own room, so a destination given to one leaves the other
  // where it was.
  EXPECT_EQ(w.nav().agentsOnMesh(), 2u);
  EXPECT_NEAR(first->transform().find("Chaser")->transform().position().x, -3.f, 1e-4f) << "the other stays";
}

TEST(NavTemplates, ServicesCreatedAfterTheRoomTakeItIn) {
  nav_test::World w;
  // Removes the world services, so the room and the agent below are created while there is no
  // physics or navigation to register with.
  w.services.reset();
  w.room(Vec3(0.f));
  furrow::NavAgent* a = w.agent("Walker", Vec3(0, 0, -5));
  // The new services must take in the colliders, the surface and the agent that already exist. The
  // destination below is accepted only if both the mesh and the agent are known.
  w.services = std::make_unique<furrow::WorldServices>(w.engine);
  EXPECT_EQ(w.physics().colliderCount(), 5u);
  ASSERT_TRUE(a->setDestination(Vec3(0, 0, 5)));
  w.seconds(4.f);
  EXPECT_LT(nav_test::flatDistance(a->transform().position(), Vec3(0, 0, 5)), 0.05f);
}

TEST_F(NavSurfaces, ARoomWithoutFloorHasNoMeshAndSaysWhy) {
  // Has to be in place before the frame in which the failed build writes its message.
  furrow::LogCapture log(w.engine.log());
  furrow::Entity* bare = w.engine.createEntity("Bare");
  // A surface on an entity with no colliders has no floor to build from. The build then fails with
  // a log message that names the entity.
  bare->addComponent<furrow::NavSurface>();
  w.frames(1);
  EXPECT_FALSE(bare->getComponent<furrow::NavSurface>()->isBuilt());
  EXPECT_TRUE(log.contains("navigation: 'Bare' has no mesh: there is no walkable floor"));
}

}  // namespace

namespace {

// Rooms of one kind share one build wherever they stand: the mesh of a copy is the first one's, moved.
TEST(NavSurfaceCopies, ARoomPlacedElsewhereHasTheSameMeshMovedWithIt) {
  nav_test::World w;
  // Moved along all three axes, with a different height, so an offset left out on any axis shows
  // up in the comparison.
  const Vec3 away(57.3f, 1.25f, -20.f);
  furrow::Entity* first = w.room(Vec3(0.f));
  w.box(first, "Pillar", {2, 1, 3}, {4, 2, 2}, layers::kWall);
  furrow::Entity* second = w.room(away);
  w.box(second, "Pillar", {2, 1, 3}, {4, 2, 2}, layers::kWall);
  w.frames(1);
  ASSERT_EQ(w.nav().surfaceCount(), 2u);
  // Beside the pillar, above open floor, beyond the inner corner of the walls, and in the middle
  // of the pillar. The last two lie off the mesh and test the search for the nearest point.
  for (const Vec3 p : {Vec3(2, 0, 1.5f), Vec3(-6, 0.3f, 8), Vec3(9.5f, 0, -14.5f), Vec3(2, 0, 3)}) {
    const auto here = w.nav().samplePosition(p, 1.5f);
    const auto there = w.nav().samplePosition(p + away, 1.5f);
    // Both rooms must agree on whether there is a point before the positions can be compared.
    ASSERT_EQ(bool(here), bool(there)) << p.x << " " << p.z;
    if (!here) continue;
    EXPECT_NEAR(there->position.x, here->position.x + away.x, 1e-3f);
    EXPECT_NEAR(there->position.y, here->position.y + away.y, 1e-3f);
    EXPECT_NEAR(there->position.z, here->position.z + away.z, 1e-3f);
  }
  // Round the pillar: the same corners.
  std::vector<Vec3> a, b;
  // The straight line between these points runs through the pillar, so the path needs corners to
  // compare.
  ASSERT_TRUE(w.nav().findPath(Vec3(2, 0, -2), Vec3(2, 0, 8), a));
  ASSERT_TRUE(w.nav().findPath(Vec3(2, 0, -2) + away, Vec3(2, 0, 8) + away, b));
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GT(a.size(), 2u) << "the way goes round the pillar";
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(glm::distance(b[i], a[i] + away), 0.f, 1e-3f) << "corner " << i;
  // A copy that changed (its pillar gone) is a mesh of its own; the first keeps its pillar.
  second->transform().find("Pillar")->setActive(false);
  // The pillar is inactive by now, so this build gives the second room a floor without a gap.
  ASSERT_TRUE(second->getComponent<furrow::NavSurface>()->build());
  EXPECT_TRUE(w.nav().samplePosition(Vec3(2, 0, 3) + away, 0.1f));
  // The first room's mesh must not change with the second's, although both came from the same
  // layout.
  EXPECT_FALSE(w.nav().samplePosition(Vec3(2, 0, 3), 0.1f));
  std::vector<Vec3> straight;
  ASSERT_TRUE(w.nav().findPath(Vec3(2, 0, -2) + away, Vec3(2, 0, 8) + away, straight));
  // Start and goal alone: with the pillar out of the mesh nothing bends the way.
  EXPECT_EQ(straight.size(), 2u);
}

}  // namespace
