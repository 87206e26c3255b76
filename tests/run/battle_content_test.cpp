// The battle's content as shipped: every room template loads and has what the sequencer looks up, the
// rooms' navigation builds, and the battle scene starts and plays its first room change without errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_surface.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/text.h"
#include "run/level_progressor.h"
#include "enemies/enemy_health_script.h"
#include "run/level_script.h"
#include "run/room_canvas.h"
#include "run/run_world.h"
#include "run/tutorial_collider.h"
#include "shell/store_keys.h"

using furrow::Entity;
using furrow::Template;

namespace {

const std::filesystem::path kAssets(FURROW_TEST_ASSETS);

/// Resource paths of every template under Stages/.
std::vector<std::string> allRooms() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets / "Stages"))
    if (entry.path().extension() == ".json") {
      std::string rel = std::filesystem::relative(entry.path(), kAssets).replace_extension().generic_string();
      paths.push_back(rel);
    }
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool hasProgressor(const Entity& e) {
  if (e.getComponent<LevelProgressor>() && e.layer() == 18) return true;
  for (Entity* c : e.transform().children())
    if (hasProgressor(*c)) return true;
  return false;
}

TEST(BattleContent, EveryRoomLoadsWithItsGateEntryAndProgressor) {
  test::RunWorld w(kAssets);
  const auto rooms = allRooms();
  ASSERT_GE(rooms.size(), 30u);
  for (const std::string& path : rooms) {
    SCOPED_TRACE(path);
    const Template* t = w.engine.templates().get(path);
    ASSERT_NE(t, nullptr) << w.errors();
    const Entity& root = t->root();
    const bool tutorial = path.find("Tutorial") != std::string::npos;
    const bool start = path == "Stages/StartingStage";
    EXPECT_NE(root.getComponent<furrow::NavSurface>(), nullptr);
    EXPECT_TRUE(hasProgressor(root));
    EXPECT_NE(root.transform().find(tutorial ? "BU" : "MapPrefab/BU"), nullptr);
    if (start) continue;
    Entity* gate = root.transform().find(tutorial ? "MapSprite" : "MapPrefab/MapSprite");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(gate->getComponent<furrow::Animator>(), nullptr);
    Entity* door = gate->transform().find("DoorCollider");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->layer(), 8);
    if (!tutorial) {
      Entity* label = root.transform().find("MapPrefab/Canvas/StageText");
      ASSERT_NE(label, nullptr);
      EXPECT_NE(label->getComponent<furrow::ui::Text>(), nullptr);
    }
    if (path.find("LevelAngel") != std::string::npos) {
      Entity* angel = root.transform().find("Angel");
      ASSERT_NE(angel, nullptr);
      EXPECT_EQ(angel->tag(), "Angel");
      EXPECT_EQ(angel->layer(), 18);
      EXPECT_FALSE(door->activeSelf()) << "an angel room's way out is open";
    }
  }
  EXPECT_EQ(w.errors(), "");
}

/// Paths of the entities under `e` on the wall layer that are not tagged "Wall".
void untaggedWalls(const Entity& e, const std::string& path, std::vector<std::string>& out) {
  const std::string here = path + "/" + e.name();
  if (e.layer() == 8 && e.tag() != "Wall") out.push_back(here);
  for (Entity* c : e.transform().children()) untaggedWalls(*c, here, out);
}

// Lunges end and stun on whatever is tagged "Wall", and rays and bounces meet the wall layer: every
// obstacle a crow can run into must be both.
TEST(BattleContent, EverythingOnTheWallLayerIsTaggedWall) {
  test::RunWorld w(kAssets);
  for (const std::string& path : allRooms()) {
    const Template* t = w.engine.templates().get(path);
    ASSERT_NE(t, nullptr) << path << ": " << w.errors();
    std::vector<std::string> bad;
    untaggedWalls(t->root(), "", bad);
    EXPECT_TRUE(bad.empty()) << path << ": " << ::testing::PrintToString(bad);
  }
}

/// Calls `f(renderer, lowest y, highest y)` for every mesh of `e` and below, with its world bounds.
template <class F>
void forEachMesh(const Entity& e, F&& f) {
  if (const auto* r = e.getComponent<furrow::MeshRenderer>(); r && !furrow::isFlatShape(r->mesh)) {
    const furrow::MeshData d = furrow::buildPrimitive(r->mesh);
    const furrow::Mat4 m = e.transform().localToWorldMatrix();
    float lo = 1e9f, hi = -1e9f;
    for (int c = 0; c < 8; ++c) {
      const furrow::Vec3 local((c & 1) ? d.boundsMax.x : d.boundsMin.x, (c & 2) ? d.boundsMax.y : d.boundsMin.y,
                               (c & 4) ? d.boundsMax.z : d.boundsMin.z);
      const float y = (m * furrow::Vec4(local, 1.f)).y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
    f(*r, lo, hi);
  }
  for (const Entity* c : e.transform().children()) forEachMesh(*c, f);
}

TEST(BattleContent, OnlyWhatStandsOnTheFloorCastsAShadow) {
  // A floor, a path or a rug cast no blob shadow (a dark oval over the room); walls, obstacles and the
  // gate keep theirs.
  test::RunWorld w(kAssets);
  for (const std::string& path : allRooms()) {
    SCOPED_TRACE(path);
    const Template* t = w.engine.templates().get(path);
    ASSERT_NE(t, nullptr) << w.errors();
    int slabs = 0;
    forEachMesh(t->root(), [&](const furrow::MeshRenderer& r, float lo, float hi) {
      const std::string name = r.entity().name();
      if (hi <= 0.25f) {
        ++slabs;
        EXPECT_FALSE(r.castShadow) << name << " lies on the ground";
      } else if (lo <= 0.25f && hi >= 0.5f) {
        EXPECT_TRUE(r.castShadow) << name << " stands on the floor";
      }
    });
    EXPECT_GE(slabs, 1) << "every room has a floor";
  }
}

TEST(BattleContent, EveryChapterHasNormalAngelAndBossRooms) {
  test::RunWorld w(kAssets);
  Entity* shell = w.engine.createEntity("Holder");
  auto* ls = shell->addComponent<LevelScript>();  // no prefabs: only the loading is used
  std::set<std::string> bosses;
  for (int c = 1; c <= 5; ++c) {
    SCOPED_TRACE(c);
    std::vector<const Template*> normal, boss, angel;
    const std::string folder = "Stages/Chapter" + std::to_string(c) + "/";
    ls->LoadStages(folder + "Level", normal);
    ls->LoadStages(folder + "LevelBoss", boss);
    ls->LoadStages(folder + "LevelAngel", angel);
    EXPECT_GE(normal.size(), c == 1 ? 6u : 3u);
    EXPECT_GE(boss.size(), 1u);
    EXPECT_GE(angel.size(), 1u);
    // Each boss room holds one boss (the big bar at the top of the screen), whatever else it holds.
    for (const Template* t : boss) {
      std::vector<EnemyHealthScript*> enemies;
      t->root().getComponentsInChildren(enemies, true);
      std::vector<std::string> named;
      for (const EnemyHealthScript* e : enemies)
        if (e->boss) named.push_back(e->entity().name());
      ASSERT_EQ(named.size(), 1u) << t->path();
      bosses.insert(named[0]);
    }
  }
  EXPECT_EQ(bosses, (std::set<std::string>{"BigChaser", "InvadingFarmer", "Pear"}))
      << "the great pumpkin, the farmer and the pear each rule a chapter's last room";
  EXPECT_EQ(w.errors(), "");
}

TEST(BattleContent, ARoomsNavigationBuildsFromItsFloorAndObstacles) {
  test::RunWorld w(kAssets);
  for (const char* path : {"Stages/Chapter1/Level1", "Stages/Chapter1/Level6", "Stages/Tutorial2"}) {
    SCOPED_TRACE(path);
    Entity* room = w.engine.instantiate(*w.engine.templates().get(path));
    auto* nav = room->getComponent<furrow::NavSurface>();
    ASSERT_TRUE(nav->build()) << w.errors();
    EXPECT_GT(nav->polygonCount(), 4);
    const furrow::Bounds b = nav->meshBounds();
    EXPECT_LT(b.size().x, 18.f);
    EXPECT_GT(b.size().z, 20.f);
    w.engine.destroy(room);
    w.frames(1);
  }
}

class BattleScene : public ::testing::TestWithParam<bool> {};

TEST_P(BattleScene, StartsAndChangesRoomWithoutErrors) {
  const bool tutorial = GetParam();
  test::RunWorld w(kAssets);
  w.profile(0);
  w.engine.store().setInt(keys::FirstTime, tutorial ? 0 : 1);
  ASSERT_TRUE(w.engine.loadSceneNow("battle")) << w.errors();
  w.frames(10);
  LevelScript* ls = LevelScript::ls;
  ASSERT_NE(ls, nullptr);
  ASSERT_NE(ls->Player(), nullptr);
  EXPECT_EQ(ls->Player()->tag(), "Player");
  ASSERT_NE(w.engine.find("Canvas/ExpBar/Exp"), nullptr);
  ASSERT_NE(w.engine.find("Canvas/ExpBar/LevelText"), nullptr);
  ASSERT_NE(w.engine.find("Canvas/HarvestPoints/HarvestPointValue"), nullptr);
  ASSERT_NE(w.engine.find("Canvas/Floating Joystick"), nullptr);
  ASSERT_NE(w.engine.find("BackCanvas"), nullptr);
  EXPECT_EQ(w.engine.find("Canvas/LevelTransition"), nullptr) << "asleep until a room change";
  if (tutorial) {
    // The farmhand starts in the first hint's area: the hint shows.
    Entity* zone = ls->CurrentStage()->transform().find("MoveZone");
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->getComponent<TutorialCollider>()->go->activeInHierarchy());
  }
  Entity* before = ls->CurrentStage();
  ls->CreateNextStage();
  w.framesUntil([&] { return ls->CurrentStage() != before; }, 100);
  EXPECT_NE(ls->CurrentStage(), before);
  w.frames(40);
  if (!tutorial) {
    // The room's number is drawn by its overlay, which has moved to the scene's roots.
    const furrow::ui::Text* number = nullptr;
    for (Entity* root : w.engine.roots())
      if (auto* rc = root->getComponent<RoomCanvas>(); rc && rc->Room() == ls->CurrentStage())
        if (Entity* label = root->transform().find("StageText"))
          number = label->getComponent<furrow::ui::Text>();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text, "1");

    // The last enemy gone, the gate opens and the way out can be walked by the mesh as well.
    Entity* room = ls->CurrentStage();
    const furrow::Vec3 inside = room->transform().position() + furrow::Vec3(0, 0, 2);
    const furrow::Vec3 out = room->transform().find("Progressor")->transform().position();
    std::vector<furrow::Vec3> path;
    ASSERT_TRUE(w.world->nav().findPath(inside, out, path));
    EXPECT_GT(glm::distance(path.back(), out), 2.f) << "the mesh ends at the shut gate";
    for (Entity* enemy : w.engine.findAllWithTag("Enemy"))
      enemy->setTag("Untagged");
    ls->EnemyCheck();
    EXPECT_FALSE(ls->enemiesAlive);
    EXPECT_FALSE(room->transform().find("MapPrefab/MapSprite/DoorCollider")->activeSelf());
    ASSERT_TRUE(w.world->nav().findPath(inside, out, path));
    EXPECT_LT(glm::distance(path.back(), out), 1.5f) << "the way out is open";
  }
  EXPECT_EQ(w.engine.find("Canvas/LevelTransition"), nullptr);
  EXPECT_EQ(w.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(NormalAndTutorial, BattleScene, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tutorial" : "Normal"; });

}  // namespace
