// Cost of a stress room: the real battle scene, launched as the game does, kept crowded for as long as it
// runs. 40 chasers walk the navigation mesh at all times (one killed or off the mesh is replaced by a new
// one on the mesh) and 200 of the farmhand's projectiles are in the air at all times (three-way throws,
// piercing, one ricochet each). One benchmark iteration is one headless frame at 45 frames a second (game
// logic, navigation, physics, animation, UI; nothing is drawn).
//
// The same binary runs the naive floor: the same room (its floor and wall boxes), the same crowd and the
// same projectiles on the bare libraries, as a game without our layer would: Bullet with continuous
// collision on every projectile sphere, DetourCrowd with its default avoidance for every agent, and the
// contacts found by scanning Bullet's manifolds. The ratio of the two is printed at the end of the run.
//
// Reported beside each time: agents on the mesh, projectiles alive, bodies and touching pairs, averaged
// over the measured frames, so that a cheap frame can be told from an emptied room.

#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "app/game_app.h"
#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_world.h"
#include "platform/services/world_services.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/core/pose.h"
#include "platform/render/screen.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_animation.h"
#include "enemies/enemy_bullet_script.h"
#include "enemies/enemy_health_script.h"
#include "enemies/enemy_ranged.h"
#include "enemies/trajectory_script.h"
#include "player/bullet_script.h"
#include "player/player_abilities.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "run/level_script.h"
#include "shell/ddol.h"
#include "shell/object_pooler.h"
#include "shell/player_attributes.h"

namespace {

using furrow::Vec3;
namespace layers = furrow::layers;

constexpr float kFrame = 1.f / 45.f;
constexpr int kChasers = 40;
constexpr int kProjectiles = 200;
/// The pool of thrown weapons is made this large, so that keeping 200 in the air never takes back one
/// that still flies.
constexpr int kPoolSize = 320;
/// Degrees between the three throws of a three-way throw.
constexpr float kFanDegrees = 15.f;
/// Chasers appear no nearer the farmhand than this, and no farther than the room lets them (units).
constexpr float kNearestSpawn = 4.f;
constexpr int kWarmUpFrames = 90;
/// Chasers take this many times the hits of a run's: about one kill a frame with 200 projectiles about.
constexpr float kToughness = 20.f;

/// What the room holds, summed over the measured frames.
struct Census {
  double agents = 0, projectiles = 0, bodies = 0, contacts = 0;
  long long frames = 0;
  double wallSeconds = 0;
  void report(benchmark::State& state) const {
    const double n = double(std::max(frames, 1LL));
    state.counters["ms_per_frame"] = wallSeconds * 1e3 / n;
    state.counters["x_real_time"] = wallSeconds > 0 ? double(frames) * kFrame / wallSeconds : 0.0;
    state.counters["agents_on_mesh"] = agents / n;
    state.counters["projectiles"] = projectiles / n;
    state.counters["bodies"] = bodies / n;
    state.counters["contacts"] = contacts / n;
  }
};

/// Each benchmark's speed, for the ratio printed at the end.
double gStressSpeed = 0, gFloorSpeed = 0;

/// The game's headless set-up: the services of a run without a window.
struct HeadlessGame {
  HeadlessGame() : engine(FURROW_BENCH_ASSETS) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    engine.random().reseed(7);
    GameApp::registerComponents(engine.components());
    engine.setService(&screen);
    engine.addSubsystem(&input);
    engine.setService(&input);
    audio = furrow::AudioSystem::install(engine, furrow::AudioOutput::Silent);
    events = std::make_unique<furrow::ui::EventSystem>(engine);
    engine.addSubsystem(events.get());
    world = std::make_unique<furrow::WorldServices>(engine);
    anim = furrow::setupAnimation(engine);
    furrow::ui::registerUiAnimatedProperties(anim->properties());
  }
  ~HeadlessGame() {
    audio.reset();
    world.reset();
    anim.reset();
    events.reset();
    engine.removeSubsystem(&input);
  }

  furrow::Engine engine;
  furrow::Screen screen;
  furrow::Input input;
  std::unique_ptr<furrow::AudioSystem> audio;
  std::unique_ptr<furrow::ui::EventSystem> events;
  std::unique_ptr<furrow::WorldServices> world;
  std::unique_ptr<furrow::AnimationSystem> anim;
};

/// The starting room of a normal run with the farmhand in it, or an error message.
struct Battle {
  HeadlessGame game;
  PlayerScript* player = nullptr;
  const furrow::Template* chaser = nullptr;
  std::string error;

  Battle() {
    furrow::Engine& e = game.engine;
    e.store().setInt("FirstTime", 1);
    DDOL::startScene = 2;
    if (!e.loadSceneNow("bootstrap")) {
      error = "the bootstrap scene did not load";
      return;
    }
    for (int i = 0; i < 60 && !(LevelScript::ls && PlayerScript::player && roomOf(e)); ++i)
      e.runFrame(kFrame);
    player = PlayerScript::player;
    chaser = e.templates().get("Enemies/Chaser");
    room = roomOf(e);
    if (!player || !chaser || !LevelScript::ls || !room) {
      error = std::string("no battle: missing") + (player ? "" : " the farmhand") + (chaser ? "" : " the chaser") + (room ? "" : " the room");
      player = nullptr;
    }
  }
  Vec3 centre() const { return player->entity().transform().position(); }
  furrow::Entity* room = nullptr;

 private:
  /// The room on show: the one whose navigation surface is active.
  static furrow::Entity* roomOf(furrow::Engine& e) {
    std::vector<furrow::NavSurface*> surfaces;
    for (furrow::Entity* root : e.roots())
      root->getComponentsInChildren(surfaces);
    for (furrow::NavSurface* s : surfaces)
      if (s->isActiveAndEnabled()) return &s->entity();
    return nullptr;
  }
};

/// The room's solid boxes, as the navigation mesh and the raw floor see them.
struct RoomBoxes {
  std::vector<furrow::nav_detail::NavBox> floors, walls;
};

RoomBoxes boxesOf(furrow::Entity& room) {
  RoomBoxes out;
  std::vector<furrow::BoxCollider*> boxes;
  room.getComponentsInChildren(boxes);
  for (furrow::BoxCollider* c : boxes) {
    if (!c->isActiveAndEnabled() || c->isTrigger()) continue;
    const int layer = c->entity().layer();
    if (layer != layers::kGround && layer != layers::kWall) continue;
    const furrow::WorldPose pose = furrow::worldPoseOf(c->entity());
    const furrow::ShapeDesc d = c->shapeDesc(pose.scale);
    (layer == layers::kGround ? out.floors : out.walls)
        .push_back({pose.position + pose.rotation * d.center, pose.rotation, d.halfExtents});
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------
// The game

/// Keeps the real battle a stress room: the farmhand never dies and throws without pause, the room
/// counts as fought in, dead and lost chasers are replaced on the mesh, and throws top the air up.
class StressRoom {
 public:
  explicit StressRoom(Battle& b) : b_(b), e_(b.game.engine), rng_(11) {
    PlayerScript& p = *b.player;
    p.abilities().threeWay = true;
    p.abilities().shots.pierce = true;
    p.abilities().shots.ricochet = 1;
    // A larger pool of thrown weapons than a normal battle needs.
    if (ObjectPooler* pool = ObjectPooler::Instance) {
      auto it = pool->poolDictionary.find("pb");
      const furrow::Template* prefab = nullptr;
      for (const auto& def : pool->pools)
        if (def.tag == "pb") prefab = def.prefab.resolved;
      if (it != pool->poolDictionary.end() && prefab) {
        const std::vector<furrow::EntityRef> copies = it->second.inOrder();
        furrow::Entity* parent = copies.empty() ? nullptr : copies.front()->transform().parent();
        for (std::size_t n = it->second.size(); n < std::size_t(kPoolSize); ++n) {
          furrow::Entity* copy = e_.instantiate(*prefab, parent);
          copy->setActive(false);
          it->second.push(copy);
        }
      }
    }
  }

  /// Before each frame.
  void topUp() {
    PlayerScript& p = *b_.player;
    p.vitals().healthPoints = p.vitals().healthMax = 1000000;
    if (LevelScript::ls) LevelScript::ls->enemiesAlive = true;
    e_.time().setTimeScale(1.f);
    replaceChasers();
    throwUpTo(kProjectiles);
  }

  /// After each frame.
  void count(Census& c) const {
    c.agents += double(livingOnMesh());
    c.projectiles += double(projectilesAlive());
    c.bodies += double(b_.game.world->physics().bodyCount());
    c.contacts += double(b_.game.world->physics().contactCount());
    ++c.frames;
  }

  int chasersMade() const { return made_; }

  /// Chasers not dying that stand on the mesh.
  int livingOnMesh() const {
    int n = 0;
    for (furrow::Entity* enemy : e_.findAllWithTag("Enemy")) {
      const auto* agent = enemy->getComponent<furrow::NavAgent>();
      const auto* health = enemy->getComponent<EnemyHealthScript>();
      n += agent && health && !health->IsDead() && agent->isOnNavMesh() ? 1 : 0;
    }
    return n;
  }

 private:
  /// Living chasers on the mesh; those pushed off the floor are taken away and replaced. A chaser just
  /// made joins the mesh at the next physics step; a dying one (its death clip playing) has let its
  /// agent go and leaves by itself.
  void replaceChasers() {
    constexpr long long kJoinFrames = 5;
    const long long now = e_.time().frameCount();
    int alive = 0;
    for (furrow::Entity* enemy : e_.findAllWithTag("Enemy")) {
      const auto* agent = enemy->getComponent<furrow::NavAgent>();
      const auto* health = enemy->getComponent<EnemyHealthScript>();
      if (!agent || !agent->isActiveAndEnabled() || !health || health->IsDead()) continue;
      const auto made = born_.find(enemy->id().index);
      const bool joining = made != born_.end() && now - made->second < kJoinFrames;
      if (agent->isOnNavMesh() || joining)
        ++alive;
      else
        e_.destroy(enemy);
    }
    furrow::NavWorld& nav = b_.game.world->nav();
    const Vec3 centre = b_.centre();
    std::uniform_real_distribution<float> angle(0.f, 6.2831853f), radius(kNearestSpawn, 12.f);
    for (int tries = 0; alive < kChasers && tries < 400; ++tries) {
      const float a = angle(rng_), r = radius(rng_);
      const auto hit = nav.samplePosition(centre + Vec3(std::cos(a) * r, 0.f, std::sin(a) * r), 1.f);
      if (!hit || std::hypot(hit->position.x - centre.x, hit->position.z - centre.z) < kNearestSpawn) continue;
      furrow::Entity* made = e_.instantiate(*b_.chaser, hit->position, furrow::identityRotation());
      born_[made->id().index] = now;
      // Tougher than in a run, so that the room stays full of walkers rather than of dying ones and
      // every frame does not spend itself on new chasers.
      if (auto* health = made->getComponentInChildren<EnemyHealthScript>(true)) health->baseHealth *= kToughness;
      ++alive;
      ++made_;
    }
  }

  int projectilesAlive() const {
    const ObjectPooler* pool = ObjectPooler::Instance;
    if (!pool) return 0;
    const auto it = pool->poolDictionary.find("pb");
    if (it == pool->poolDictionary.end()) return 0;
    int n = 0;
    for (const furrow::EntityRef& b : it->second.inOrder())
      n += b && b->activeInHierarchy() ? 1 : 0;
    return n;
  }

  /// Three-way throws all around the farmhand, as many as the air has room for.
  void throwUpTo(int wanted) {
    PlayerScript& p = *b_.player;
    const Vec3 from = b_.centre() + Vec3(0.f, 0.6f, 0.f);
    for (int missing = wanted - projectilesAlive(); missing > 0; missing -= 3) {
      heading_ += 47.f;  // round the compass, never the same way twice in a row
      for (float spread : {-kFanDegrees, 0.f, kFanDegrees}) {
        const float a = glm::radians(heading_ + spread);
        const Vec3 dir(std::sin(a), 0.f, std::cos(a));
        p.Shoot(from + dir * 0.5f, furrow::lookRotation(dir));
      }
    }
  }

  Battle& b_;
  furrow::Engine& e_;
  std::mt19937 rng_;
  int made_ = 0;
  float heading_ = 0.f;
  std::unordered_map<std::uint32_t, long long> born_;  // frame each chaser was made, by entity slot
};

/// Warms the room up, then times its frames, each topped up (and `beforeFrame` done) outside the
/// timing and counted after it.
template <class BeforeFrame>
void runStressRoom(benchmark::State& state, furrow::Engine& e, StressRoom& room, BeforeFrame beforeFrame) {
  for (int i = 0; i < kWarmUpFrames; ++i) {
    room.topUp();
    beforeFrame();
    e.runFrame(kFrame);
  }
  Census c;
  for (auto _ : state) {
    state.PauseTiming();
    room.topUp();
    beforeFrame();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    e.runFrame(kFrame);
    c.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    room.count(c);
    state.ResumeTiming();
  }
  c.report(state);
}

void BM_StressRoom(benchmark::State& state) {
  Battle battle;
  if (!battle.player) {
    state.SkipWithError(battle.error.c_str());
    return;
  }
  furrow::Engine& e = battle.game.engine;
  StressRoom room(battle);
  runStressRoom(state, e, room, [] {});
  state.counters["chasers_made"] = double(room.chasersMade());
  gStressSpeed = state.counters["x_real_time"];
}
BENCHMARK(BM_StressRoom)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------------------------------
// The same stress room with the companions: a dog and a crow following the farmhand and a clone beside
// it at all times (a new one when the last is gone). Run both with --benchmark_filter=StressRoom: the
// difference is what the companions cost.

/// Brings the pets in through the farmhand's own start-up step and keeps a clone standing.
class Companions {
 public:
  explicit Companions(Battle& b) : b_(b), e_(b.game.engine) {
    PlayerAttributes& pa = *PlayerAttributes::pa;
    pa.petDog1 = pa.petCrow2 = true;
    pa.pet1Power = pa.pet2Power = 30;
    b.player->abilities().PetSetUp();
    clone_ = e_.templates().get("Companions/PlayerClone");
  }
  bool ready() const { return clone_ && b_.player->abilities().pet1 && b_.player->abilities().pet2; }
  void topUp() {
    if (clone_ && !standing_) {
      standing_ = e_.instantiate(*clone_, b_.centre() + Vec3(2.f, 0.5f, 0.f), furrow::identityRotation());
      standing_->invoke("SetPower", 40);
    }
  }

 private:
  Battle& b_;
  furrow::Engine& e_;
  const furrow::Template* clone_ = nullptr;
  furrow::EntityRef standing_;
};

void BM_StressRoomWithCompanions(benchmark::State& state) {
  Battle battle;
  if (!battle.player) {
    state.SkipWithError(battle.error.c_str());
    return;
  }
  furrow::Engine& e = battle.game.engine;
  StressRoom room(battle);
  Companions companions(battle);
  if (!companions.ready()) {
    state.SkipWithError("the pets or the clone did not come");
    return;
  }
  runStressRoom(state, e, room, [&] { companions.topUp(); });
}
BENCHMARK(BM_StressRoomWithCompanions)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------------------------------
// The naive floor: the same room on the bare libraries

/// Averages, as our physics layer combines friction and bounciness.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) / 2;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) / 2;
}

class RawRoom {
 public:
  RawRoom(const RoomBoxes& boxes, const Vec3& centre, const furrow::LayerMatrix& matrix)
      : centre_(centre), rng_(11) {
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    world_.setGravity(btVector3(0, -9.81f, 0));
    tags_.reserve(kChasers + 2 * kProjectiles + boxes.floors.size() + boxes.walls.size() + 4);
    for (const auto& b : boxes.floors)
      addStatic(b, layers::kGround, matrix);
    for (const auto& b : boxes.walls)
      addStatic(b, layers::kWall, matrix);
    player_ = kinematicCapsule(0.5f, 2.f, centre + Vec3(0, 1, 0), {Tag::Player, 0}, layers::kPlayer, matrix);

    mesh_ = std::move(furrow::nav_detail::buildNavMesh(boxes.floors, boxes.walls, {}).mesh);
    if (!mesh_) return;
    crowd_->init(kChasers, 2.f, mesh_.get());  // DetourCrowd's default avoidance settings
    query_ = crowd_->getNavMeshQuery();
    for (int i = 0; i < kChasers; ++i) {
      chasers_.push_back({kinematicCapsule(kChaserRadius, kChaserHeight, Vec3(0.f), {Tag::Chaser, i},
                                           layers::kEnemy, matrix),
                          -1, 0});
      placeChaser(i);
    }
    ball_ = std::make_unique<btSphereShape>(kBallRadius);
    hitBall_ = std::make_unique<btSphereShape>(kHitRadius);
    for (int i = 0; i < kProjectiles; ++i)
      addProjectile(i, matrix);
  }

  ~RawRoom() {
    for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i)
      world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
  }

  bool ok() const { return mesh_ != nullptr; }

  /// One frame: the physics steps that fall into it, as the engine counts them.
  void frame() {
    accumulated_ += kFrame;
    while (accumulated_ >= kStep) {
      accumulated_ -= kStep;
      step();
    }
  }

  void count(Census& c) const {
    int onMesh = 0;
    for (const Chaser& ch : chasers_)
      onMesh += crowd_->getAgent(ch.agent)->active ? 1 : 0;
    int flying = 0;
    for (const Projectile& p : projectiles_)
      flying += p.alive ? 1 : 0;
    c.agents += onMesh;
    c.projectiles += flying;
    c.bodies += double(world_.getNumCollisionObjects());
    c.contacts += double(previous_.size());
    ++c.frames;
  }

 private:
  static constexpr float kStep = furrow::Time::kFixedDeltaTime;
  static constexpr float kChaserRadius = 0.4f, kChaserHeight = 1.6f, kChaserSpeed = 3.5f;
  static constexpr float kBallRadius = 0.15f, kHitRadius = 0.3f, kBallSpeed = 20.f;
  static constexpr int kRetargetSteps = 25;  // 0.5 s, as the chasers look for the farmhand
  static constexpr int kHitsToKill = 3;

  struct Tag {
    enum Kind { Static, Player, Chaser, Projectile, Hit } kind;
    int index;
  };
  struct Chaser {
    std::unique_ptr<btRigidBody> body;
    int agent;
    int hits;
  };
  struct Projectile {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionObject> hit;
    Vec3 velocity{0.f};
    int bounces = 1;
    bool alive = true;
  };
  struct Touch {
    std::uint64_t key;
    float distance;
    int manifold;
    bool operator<(const Touch& o) const { return key < o.key; }
  };

  static int group(int layer) { return 1 << layer; }

  void* tag(Tag t) {
    tags_.push_back(t);
    return &tags_.back();
  }

  void addStatic(const furrow::nav_detail::NavBox& b, int layer, const furrow::LayerMatrix& matrix) {
    shapes_.push_back(
        std::make_unique<btBoxShape>(btVector3(b.halfExtents.x, b.halfExtents.y, b.halfExtents.z)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes_.back().get());
    o->setWorldTransform(btTransform(btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w),
                                     btVector3(b.center.x, b.center.y, b.center.z)));
    o->setFriction(0.6f);
    o->setUserPointer(tag({Tag::Static, int(statics_.size())}));
    world_.addCollisionObject(o.get(), group(layer), int(matrix.row(layer)));
    statics_.push_back(std::move(o));
  }

  std::unique_ptr<btRigidBody> kinematicCapsule(float r, float h, const Vec3& at, Tag t, int layer,
                                                const furrow::LayerMatrix& matrix) {
    shapes_.push_back(std::make_unique<btCapsuleShape>(r, h - 2 * r));
    auto body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shapes_.back().get()));
    body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    body->setUserPointer(tag(t));
    world_.addRigidBody(body.get(), group(layer), int(matrix.row(layer)));
    body->forceActivationState(DISABLE_DEACTIVATION);
    return body;
  }

  /// Detour's random points draw from a plain function.
  static float frand() {
    static std::mt19937 rng(23);
    return std::uniform_real_distribution<float>(0.f, 1.f)(rng);
  }

  /// A new chaser (or one killed, again) on a random spot of the mesh away from the farmhand.
  void placeChaser(int i) {
    Chaser& ch = chasers_[std::size_t(i)];
    if (ch.agent >= 0) crowd_->removeAgent(ch.agent);
    dtPolyRef ref = 0;
    float at[3] = {0, 0, 0};
    for (int tries = 0; tries < 50; ++tries) {
      query_->findRandomPoint(crowd_->getFilter(0), &frand, &ref, at);
      if (std::hypot(at[0] - centre_.x, at[2] - centre_.z) >= kNearestSpawn) break;
    }
    dtCrowdAgentParams p{};
    p.radius = kChaserRadius;
    p.height = 2.f;
    p.maxAcceleration = 8.f;
    p.maxSpeed = kChaserSpeed;
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
    ch.agent = crowd_->addAgent(at, &p);
    ch.hits = 0;
    const float goal[3] = {centre_.x, centre_.y, centre_.z}, ext[3] = {2, 2, 2};
    dtPolyRef goalRef = 0;
    float nearest[3];
    query_->findNearestPoly(goal, ext, crowd_->getFilter(0), &goalRef, nearest);
    if (goalRef && ch.agent >= 0) crowd_->requestMoveTarget(ch.agent, goalRef, nearest);
  }

  void addProjectile(int i, const furrow::LayerMatrix& matrix) {
    Projectile p;
    btVector3 inertia;
    ball_->calculateLocalInertia(1, inertia);
    p.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, ball_.get(), inertia));
    p.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    p.body->setGravity(btVector3(0, 0, 0));
    p.body->setAngularFactor(0);
    p.body->setFriction(0.6f);
    p.body->setCcdMotionThreshold(0.5f * kBallRadius);
    p.body->setCcdSweptSphereRadius(0.9f * kBallRadius);
    p.body->setUserPointer(tag({Tag::Projectile, i}));
    world_.addRigidBody(p.body.get(), group(layers::kProjectileSolid), int(matrix.row(layers::kProjectileSolid)));
    p.body->forceActivationState(DISABLE_DEACTIVATION);
    p.hit = std::make_unique<btCollisionObject>();
    p.hit->setCollisionShape(hitBall_.get());
    p.hit->setCollisionFlags(p.hit->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    p.hit->setUserPointer(tag({Tag::Hit, i}));
    world_.addCollisionObject(p.hit.get(), group(layers::kPlayerProjectile),
                              int(matrix.row(layers::kPlayerProjectile)));
    projectiles_.push_back(std::move(p));
    rethrow(i);
  }

  /// A projectile that ended is thrown again from the farmhand, the next of a three-way fan.
  void rethrow(int i) {
    Projectile& p = projectiles_[std::size_t(i)];
    heading_ += (throws_++ % 3 == 2) ? 47.f - 2.f * kFanDegrees : kFanDegrees;
    const float a = glm::radians(heading_);
    const Vec3 dir(std::sin(a), 0.f, std::cos(a));
    const Vec3 at = centre_ + Vec3(0.f, 0.6f, 0.f) + dir * 0.5f;
    p.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    p.body->setInterpolationWorldTransform(p.body->getWorldTransform());
    p.velocity = dir * kBallSpeed;
    p.body->setLinearVelocity(btVector3(p.velocity.x, 0, p.velocity.z));
    p.bounces = 1;
    p.alive = true;
  }

  void step() {
    ++steps_;
    for (int i = 0; i < kChasers; ++i) {
      if ((steps_ + i) % kRetargetSteps != 0) continue;
      const float goal[3] = {centre_.x, centre_.y, centre_.z}, ext[3] = {2, 2, 2};
      dtPolyRef ref = 0;
      float nearest[3];
      query_->findNearestPoly(goal, ext, crowd_->getFilter(0), &ref, nearest);
      if (ref) crowd_->requestMoveTarget(chasers_[std::size_t(i)].agent, ref, nearest);
    }
    crowd_->update(kStep, nullptr);
    for (const Chaser& ch : chasers_) {
      const float* p = crowd_->getAgent(ch.agent)->npos;
      ch.body->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(p[0], p[1] + kChaserHeight / 2, p[2])));
    }
    for (Projectile& p : projectiles_)
      p.hit->setWorldTransform(p.body->getWorldTransform());
    world_.stepSimulation(kStep, 0);
    findEnters();
    // Projectiles that ended this step fly again; chasers killed are replaced.
    for (int i = 0; i < kProjectiles; ++i)
      if (!projectiles_[std::size_t(i)].alive) rethrow(i);
    for (int i = 0; i < kChasers; ++i)
      if (chasers_[std::size_t(i)].hits >= kHitsToKill) placeChaser(i);
  }

  /// Contacts that began: pairs touching now (the same thresholds as our layer) and not in the last step.
  void findEnters() {
    touching_.clear();
    const int n = dispatcher_.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
      float nearest = 1e30f;
      for (int j = 0; j < m->getNumContacts(); ++j)
        nearest = std::min(nearest, m->getContactPoint(j).getDistance());
      if (nearest > 0.02f) continue;
      const Tag* a = static_cast<const Tag*>(m->getBody0()->getUserPointer());
      const Tag* b = static_cast<const Tag*>(m->getBody1()->getUserPointer());
      const std::uint64_t ka = std::uint64_t(a->kind) << 16 | std::uint64_t(a->index);
      const std::uint64_t kb = std::uint64_t(b->kind) << 16 | std::uint64_t(b->index);
      touching_.push_back({std::min(ka, kb) << 32 | std::max(ka, kb), nearest, i});
    }
    std::sort(touching_.begin(), touching_.end());
    std::size_t kept = 0, p = 0;
    for (std::size_t i = 0; i < touching_.size(); ++i) {
      if (kept > 0 && touching_[kept - 1].key == touching_[i].key) continue;
      const Touch t = touching_[i];
      while (p < previous_.size() && previous_[p].key < t.key)
        ++p;
      const bool before = p < previous_.size() && previous_[p].key == t.key;
      if (!before && t.distance > 0.005f) continue;
      touching_[kept++] = t;
      if (!before) began(dispatcher_.getManifoldByIndexInternal(t.manifold));
    }
    touching_.resize(kept);
    previous_.swap(touching_);
  }

  /// A contact that began: a projectile on a wall bounces once then ends; a hit on a chaser counts.
  void began(const btPersistentManifold* m) {
    const Tag* a = static_cast<const Tag*>(m->getBody0()->getUserPointer());
    const Tag* b = static_cast<const Tag*>(m->getBody1()->getUserPointer());
    const bool flip = b->kind == Tag::Projectile || b->kind == Tag::Hit;
    const Tag* mine = flip ? b : a;
    const Tag* other = flip ? a : b;
    if (mine->kind == Tag::Hit && other->kind == Tag::Chaser) {
      ++chasers_[std::size_t(other->index)].hits;  // piercing: the projectile flies on
      return;
    }
    if (mine->kind != Tag::Projectile || other->kind != Tag::Static) return;
    Projectile& p = projectiles_[std::size_t(mine->index)];
    if (!p.alive) return;
    if (p.bounces-- <= 0) {
      p.alive = false;
      return;
    }
    const btVector3 n = m->getContactPoint(0).m_normalWorldOnB * (flip ? 1.f : -1.f);
    Vec3 normal(n.x(), 0.f, n.z());
    if (glm::length(normal) > 0.f) normal = glm::normalize(normal);
    p.velocity = glm::reflect(p.velocity, normal);
    p.body->setLinearVelocity(btVector3(p.velocity.x, 0, p.velocity.z));
  }

  Vec3 centre_;
  std::mt19937 rng_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::unique_ptr<btSphereShape> ball_, hitBall_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::unique_ptr<btRigidBody> player_;
  std::vector<Tag> tags_;
  std::vector<Chaser> chasers_;
  std::vector<Projectile> projectiles_;
  std::vector<Touch> touching_, previous_;
  std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh_{nullptr, &dtFreeNavMesh};
  std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd_{dtAllocCrowd(), &dtFreeCrowd};
  const dtNavMeshQuery* query_ = nullptr;
  float accumulated_ = 0.f;
  float heading_ = 0.f;
  long long steps_ = 0, throws_ = 0;
};

void BM_NaiveFloor(benchmark::State& state) {
  std::unique_ptr<RawRoom> raw;
  {
    Battle battle;  // only for the room: its boxes and where the farmhand stands
    if (!battle.player) {
      state.SkipWithError(battle.error.c_str());
      return;
    }
    std::vector<std::string> errors;
    const auto matrix = furrow::LayerMatrix::load(
        std::string(FURROW_BENCH_ASSETS) + "/" + furrow::PhysicsWorld::kLayerMatrixAsset, errors);
    if (!matrix) {
      state.SkipWithError("no collision matrix");
      return;
    }
    raw = std::make_unique<RawRoom>(boxesOf(*battle.room), battle.centre(), *matrix);
  }
  if (!raw->ok()) {
    state.SkipWithError("the room has no navigation mesh");
    return;
  }
  for (int i = 0; i < kWarmUpFrames; ++i)
    raw->frame();
  Census c;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    raw->frame();
    c.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    raw->count(c);
    state.ResumeTiming();
  }
  c.report(state);
  gFloorSpeed = state.counters["x_real_time"];
}
BENCHMARK(BM_NaiveFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------------------------------
// The ranged room: 10 throwers and 10 mechanized bees around the farmhand, all throwing on a short
// period (clods in the air, warning strips and beams on the floor), beside 20 chasers in the same room.

/// Frame cost of each kind room, for the line printed at the end: chasers, then the ranged kinds.
double gKindRoomMs[2] = {0, 0};

void BM_KindRoom(benchmark::State& state) {
  Battle battle;
  if (!battle.player) {
    state.SkipWithError(battle.error.c_str());
    return;
  }
  furrow::Engine& e = battle.game.engine;
  const bool ranged = state.range(0) == 1;
  const char* kinds[2] = {ranged ? "Enemies/Thrower" : "Enemies/Chaser",
                          ranged ? "Enemies/MechanizedBee" : "Enemies/Chaser"};
  furrow::NavWorld& nav = battle.game.world->nav();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> angle(0.f, 6.2831853f), radius(kNearestSpawn, 12.f);
  for (int made = 0, tries = 0; made < 20 && tries < 400; ++tries) {
    const float a = angle(rng), r = radius(rng);
    const auto hit = nav.samplePosition(battle.centre() + Vec3(std::cos(a) * r, 0.f, std::sin(a) * r), 1.f);
    const furrow::Template* kind = e.templates().get(kinds[made % 2]);
    if (!hit || !kind) continue;
    furrow::Entity* enemy = e.instantiate(*kind, hit->position, furrow::identityRotation());
    // They stand the farmhand's throws for the whole run; the throwers throw every second.
    if (auto* health = enemy->getComponent<EnemyHealthScript>()) health->baseHealth *= 1000.f;
    if (auto* thrower = enemy->getComponent<EnemyRanged>()) thrower->rangedTimer = 1.f;
    ++made;
  }
  auto topUp = [&] {
    PlayerScript& p = *battle.player;
    p.vitals().healthPoints = p.vitals().healthMax = 1000000;
    if (LevelScript::ls) LevelScript::ls->enemiesAlive = true;
    e.time().setTimeScale(1.f);
  };
  for (int i = 0; i < kWarmUpFrames; ++i) {
    topUp();
    e.runFrame(kFrame);
  }
  double wall = 0, shots = 0, strips = 0, enemies = 0;
  long long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    topUp();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    e.runFrame(kFrame);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    for (furrow::Entity* root : e.roots()) {
      shots += root->getComponent<EnemyBulletScript>() ? 1 : 0;
      strips += root->getComponent<TrajectoryScript>() ? 1 : 0;
    }
    enemies += double(e.findAllWithTag("Enemy").size());
    ++frames;
    state.ResumeTiming();
  }
  const double n = double(std::max(frames, 1LL));
  state.counters["ms_per_frame"] = wall * 1e3 / n;
  state.counters["enemies"] = enemies / n;
  state.counters["enemy_projectiles"] = shots / n;
  state.counters["strips"] = strips / n;
  gKindRoomMs[ranged ? 1 : 0] = wall * 1e3 / n;
}
BENCHMARK(BM_KindRoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gStressSpeed > 0 && gFloorSpeed > 0)
    std::printf("stress room %.1fx real time, naive floor %.1fx: %.2f times the floor\n", gStressSpeed,
                gFloorSpeed, gStressSpeed / gFloorSpeed);
  if (gKindRoomMs[0] > 0 && gKindRoomMs[1] > 0)
    std::printf("20 chasers %.2f ms a frame; 10 throwers and 10 bees throwing %.2f ms a frame (%.2f times)\n",
                gKindRoomMs[0], gKindRoomMs[1], gKindRoomMs[1] / gKindRoomMs[0]);
  return 0;
}
