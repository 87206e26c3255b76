// One physics step of a busy room, through our services and through raw Bullet and DetourCrowd calls.
//
// The room: 20 × 30 with a floor and 60 wall colliders (40 border segments and 20 pillars), 40 enemies
// that chase a moving player over the navigation mesh (a kinematic capsule each, new destination every
// 0.5 s), and 200 projectiles at 20 units per second that bounce off the walls (a swept solid sphere each
// with a hit trigger that passes through the enemies). The raw version does what a game on the bare
// libraries would have to do as well: move the kinematic bodies to the agents, keep the triggers on their
// projectiles, find the contacts that began in the manifolds and reflect projectiles off walls.
//
//   BM_StepOurs / BM_StepRaw = the overhead ratio of our layer (both in this binary, one run).

#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/services/world_services.h"

namespace {

using furrow::Vec3;
namespace layers = furrow::layers;

// Steps the same crowded room in two ways and times each. One seeded Layout feeds both: OurScene
// turns it into entities and lets the engine's frame drive them, while RawScene builds the bodies
// and the crowd by hand and does in step() what the components do for the other. Both constructors
// run the warm-up steps themselves, so timing starts with agents under way and contacts already
// known. A radius, speed or interval changed on one side has to be changed on the other, or the
// two times no longer describe the same work.
constexpr int kProjectiles = 200;
constexpr int kEnemies = 40;
constexpr float kDt = furrow::Time::kFixedDeltaTime;
constexpr int kRetargetSteps = 25;  // 0.5 s
// With 25 steps to 0.5 s, a step is 0.02 s and a projectile covers 0.4 units in it, more than its
// own diameter of 0.3, which is why the solid spheres need sweeping.
constexpr float kProjectileSpeed = 20.f;
constexpr float kProjectileRadius = 0.15f;
constexpr float kHitRadius = 0.3f;
constexpr float kEnemyRadius = 0.4f;
// Full height, both caps included; the cylinder between them is 1.6 - 2 * 0.4 = 0.8 long.
constexpr float kEnemyHeight = 1.6f;
constexpr int kWarmUpSteps = 100;

struct Box {
  Vec3 center, size;
};

/// The room's layout, the same for both versions.
struct Layout {
  Box floor{{0, -0.5f, 0}, {20, 1, 30}};
  std::vector<Box> walls;
  std::vector<Vec3> enemies;
  std::vector<Vec3> projectiles;
  std::vector<Vec3> directions;

  // The order of walls matters: the 40 border pieces go in first and the pillars after them,
  // because the free-spot test starts at index 40. The pieces tile each side without gaps; for i =
  // 0 the z centre is -13.5 with length 3, so it spans -15 to -12. The fixed seed makes every run
  // of a build start from the same spots.
  Layout() {
    for (int i = 0; i < 10; ++i) {
      const float z = -15.f + 3.f * float(i) + 1.5f;
      const float x = -10.f + 2.f * float(i) + 1.f;
      walls.push_back({{-9.5f, 1, z}, {1, 2, 3}});
      walls.push_back({{9.5f, 1, z}, {1, 2, 3}});
      walls.push_back({{x, 1, -14.5f}, {2, 2, 1}});
      walls.push_back({{x, 1, 14.5f}, {2, 2, 1}});
    }
    for (float x : {-6.f, -2.f, 2.f, 6.f})
      for (float z : {-10.f, -5.f, 0.f, 5.f, 10.f})
        walls.push_back({{x, 1, z}, {0.8f, 2, 0.8f}});
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> ux(-7.5f, 7.5f), uz(-12.5f, 12.5f), angle(0.f, 6.2831853f);
    // Free spots: away from the pillars.
    auto free = [&](const Vec3& p) {
      // A spot is refused only when it is near on both axes. A pillar is 0.4 from centre to face,
      // so 1.2 leaves at least 0.8 of clearance along one axis, twice an enemy's radius.
      for (std::size_t i = 40; i < walls.size(); ++i)
        if (std::abs(p.x - walls[i].center.x) < 1.2f && std::abs(p.z - walls[i].center.z) < 1.2f)
          return false;
      return true;
    };
    // Draws again until enough spots pass, so the count is exact; spots are not checked against
    // each other and may overlap.
    while (int(enemies.size()) < kEnemies)
      if (Vec3 p(ux(rng), 0.f, uz(rng)); free(p)) enemies.push_back(p);
    while (int(projectiles.size()) < kProjectiles)
      if (Vec3 p(ux(rng), 0.5f, uz(rng)); free(p)) {
        // Position and direction are pushed together, since both scenes pair them by index.
        projectiles.push_back(p);
        const float a = angle(rng);
        directions.push_back(Vec3(std::cos(a), 0.f, std::sin(a)));
      }
  }
  // An ellipse of half-axes 5 and 8 at half a radian per second: a lap takes about 12.6 s, or some
  // 628 steps. It depends on the step number alone, so both scenes see the same path.
  static Vec3 playerAt(int step) {
    const float t = float(step) * kDt;
    return Vec3(5.f * std::cos(0.5f * t), 0.f, 8.f * std::sin(0.5f * t));
  }
};

// ---------------------------------------------------------------------------------------------------
// Our services

/// Reflects off walls as the game's projectiles do.
class BenchBouncer : public furrow::Component {
  FURROW_COMPONENT(BenchBouncer)
 public:
  Vec3 lastVelocity{0.f};
  int hits = 0;
  // Reflects the remembered velocity, not the body's current one, which the contact solver may
  // already have altered. For example (20, 0, 0) against a normal of (-1, 0, 0) becomes (-20, 0,
  // 0), with no speed lost. The empty check guards the front() call below.
  void onCollisionEnter(const furrow::CollisionEvent& e) override {
    if (e.otherLayer != layers::kWall || e.contacts.empty()) return;
    lastVelocity = glm::reflect(lastVelocity, e.contacts.front().normal);
    entity().getComponent<furrow::RigidBody>()->setVelocity(lastVelocity);
  }
  void onTriggerEnter(const furrow::TriggerEvent&) override { ++hits; }
};

/// Sends its agent after the player every 0.5 s, each chaser at its own moment.
class BenchChaser : public furrow::Component {
  FURROW_COMPONENT(BenchChaser)
 public:
  int phase = 0;
  furrow::EntityRef player;
  // The test uses the phase before it is incremented, so a chaser starting at 0 asks for a path on
  // its first update and one starting at 24 on its second. With 40 chasers over 25 phases, a step
  // carries one or two requests, not a burst of 40.
  void onFixedUpdate() override {
    if (phase++ % kRetargetSteps == 0)
      entity().getComponent<furrow::NavAgent>()->setDestination(player->transform().position());
  }
};

/// Moves the player round the room.
class BenchRunner : public furrow::Component {
  FURROW_COMPONENT(BenchRunner)
 public:
  int step = 0;
  // Incremented first, so the first position is playerAt(1), as in RawScene::step.
  void onFixedUpdate() override { transform().setPosition(Layout::playerAt(++step)); }
};

struct OurScene {
  furrow::Engine engine{FURROW_BENCH_ASSETS};
  std::unique_ptr<furrow::WorldServices> services;

  explicit OurScene(const Layout& l) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    furrow::WorldServices::registerComponents(engine.components());
    services = std::make_unique<furrow::WorldServices>(engine);
    furrow::Entity* room = engine.createEntity("Room");
    room->addComponent<furrow::NavSurface>();
    addBox(room, l.floor, layers::kGround);
    for (const Box& b : l.walls)
      addBox(room, b, layers::kWall);

    furrow::Entity* player = engine.createEntity("Player");
    player->setLayer(layers::kPlayer);
    player->addComponent<furrow::CapsuleCollider>();
    player->addComponent<furrow::RigidBody>()->setKinematic(true);
    player->addComponent<BenchRunner>();

    for (std::size_t i = 0; i < l.enemies.size(); ++i) {
      furrow::Entity* e = engine.createEntity("Enemy");
      e->setLayer(layers::kEnemy);
      e->transform().setPosition(l.enemies[i]);
      auto* c = e->addComponent<furrow::CapsuleCollider>();
      c->setRadius(kEnemyRadius);
      c->setHeight(kEnemyHeight);
      // The entity's position is at the enemy's feet, so the capsule is lifted by half its height
      // to stand on the floor.
      c->setCenter(Vec3(0, kEnemyHeight / 2, 0));
      e->addComponent<furrow::RigidBody>();
      auto* agent = e->addComponent<furrow::NavAgent>();
      agent->radius = kEnemyRadius;
      auto* chaser = e->addComponent<BenchChaser>();
      chaser->phase = int(i) % kRetargetSteps;
      chaser->player = player;
    }
    for (std::size_t i = 0; i < l.projectiles.size(); ++i) {
      furrow::Entity* p = engine.createEntity("Projectile");
      p->setLayer(layers::kProjectileSolid);
      p->transform().setPosition(l.projectiles[i]);
      p->addComponent<furrow::SphereCollider>()->setRadius(kProjectileRadius);
      auto* rb = p->addComponent<furrow::RigidBody>();
      // Without gravity or rotation the projectile stays on its level flight, and only wall
      // contacts turn it.
      rb->setUseGravity(false);
      rb->setFreezeRotation(true, true, true);
      // A layer belongs to an entity, so the trigger needs a child of its own to collide by other
      // rules than the solid sphere.
      furrow::Entity* hit = engine.createEntity("Hit", p);
      hit->setLayer(layers::kPlayerProjectile);
      auto* trigger = hit->addComponent<furrow::SphereCollider>();
      trigger->setRadius(kHitRadius);
      trigger->setTrigger(true);
      auto* bouncer = p->addComponent<BenchBouncer>();
      // The bouncer and the body must start with the same velocity, because the first reflection
      // works from the bouncer's copy.
      bouncer->lastVelocity = l.directions[i] * kProjectileSpeed;
      rb->setVelocity(bouncer->lastVelocity);
    }
    for (int i = 0; i < kWarmUpSteps; ++i)
      step();
  }
  // The services were built on the engine and must go before it.
  ~OurScene() { services.reset(); }

  void addBox(furrow::Entity* parent, const Box& b, int layer) {
    furrow::Entity* e = engine.createEntity("Box", parent);
    e->setLayer(layer);
    e->transform().setPosition(b.center);
    e->addComponent<furrow::BoxCollider>()->setSize(b.size);
  }
  // The frame is exactly one fixed step long, to match the single step of the raw version.
  void step() { engine.runFrame(kDt); }
};

// ---------------------------------------------------------------------------------------------------
// Raw Bullet and DetourCrowd

btScalar average(const btCollisionObject* a, const btCollisionObject* b, bool friction) {
  // Bullet's default multiplies the two values: two surfaces of 0.6 would give 0.36, where the
  // average stays 0.6. Restitution is left at Bullet's default of 0 on all bodies, so the solver
  // adds no rebound and bounce() supplies it.
  return friction ? (a->getFriction() + b->getFriction()) / 2
                  : (a->getRestitution() + b->getRestitution()) / 2;
}
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return average(a, b, true);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return average(a, b, false);
}

struct RawScene {
  enum Kind { Static, Enemy, Player, Projectile, Hit };
  // What a Bullet object's user pointer leads to: its kind, and its index among the objects of
  // that kind.
  struct Object {
    Kind kind;
    int index;
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Declared after the parts it points to, so it is destroyed before them. The shapes and bodies
  // come later and die first, which is why the destructor has to detach them.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> enemies, projectiles;
  std::unique_ptr<btRigidBody> player;
  std::vector<std::unique_ptr<btCollisionObject>> hits;
  std::vector<Vec3> lastVelocity;
  std::vector<Object> tags;
  struct Touch {
    // Identifies the pair whichever body comes first in the manifold.
    std::uint64_t key;
    float distance;
    int bouncing;  // the manifold of a projectile touching a wall, or -1
    bool operator<(const Touch& o) const { return key < o.key; }
  };
  // Both are filled and swapped by findEnters; between steps, previous holds the last step's
  // pairs, sorted and without duplicates.
  std::vector<Touch> touching, previous;
  std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh{nullptr, &dtFreeNavMesh};
  std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd{dtAllocCrowd(), &dtFreeCrowd};
  std::vector<int> agents;
  int stepCount = 0;
  long enters = 0;

  static int group(int layer) { return 1 << layer; }

  explicit RawScene(const Layout& l, const furrow::LayerMatrix& matrix) {
    // These callbacks are Bullet globals, not settings of this world, so they apply to the whole
    // process from here on.
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    world.setGravity(btVector3(0, -9.81f, 0));
    // The bodies keep pointers into this vector, so it must never reallocate. The scene adds 61
    // static boxes, the player, 40 enemies and 400 projectile parts, 502 tags against the 568
    // reserved; raise the reserve if more are added.
    tags.reserve(2 * kProjectiles + kEnemies + 128);
    auto mask = [&](int layer) { return int(matrix.row(layer)); };
    auto addStatic = [&](const Box& b, int layer) {
      // Bullet takes half extents, so the 20 × 1 × 30 floor becomes 10, 0.5, 15.
      auto* shape = new btBoxShape(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f);
      shapes.emplace_back(shape);
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape);
      o->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(b.center.x, b.center.y, b.center.z)));
      o->setFriction(0.6f);
      tags.push_back({Static, int(statics.size())});
      o->setUserPointer(&tags.back());
      world.addCollisionObject(o.get(), group(layer), mask(layer));
      statics.push_back(std::move(o));
    };
    addStatic(l.floor, layers::kGround);
    for (const Box& b : l.walls)
      addStatic(b, layers::kWall);

    auto kinematicCapsule = [&](float r, float h, const Vec3& at, Kind kind, int index, int layer) {
      // Bullet's capsule height is the distance between the cap centres, so both radii come off
      // the full height.
      auto* shape = new btCapsuleShape(r, h - 2 * r);
      shapes.emplace_back(shape);
      auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape));
      // Zero mass makes Bullet mark the body static; that flag is swapped for the kinematic one
      // because step() moves it.
      body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      tags.push_back({kind, index});
      body->setUserPointer(&tags.back());
      world.addRigidBody(body.get(), group(layer), mask(layer));
      body->forceActivationState(DISABLE_DEACTIVATION);
      return body;
    };
    player = kinematicCapsule(0.5f, 2.f, Vec3(0.f), Player, 0, layers::kPlayer);

    // The same navigation mesh as our surface builds, from the same boxes.
    std::vector<furrow::nav_detail::NavBox> floor{
        {l.floor.center, furrow::identityRotation(), l.floor.size * 0.5f}};
    std::vector<furrow::nav_detail::NavBox> blocks;
    for (const Box& b : l.walls)
      blocks.push_back({b.center, furrow::identityRotation(), b.size * 0.5f});
    mesh = std::move(furrow::nav_detail::buildNavMesh(floor, blocks, {}).mesh);
    // The crowd keeps a plain pointer to the mesh, so the mesh is declared before it and outlives
    // it.
    crowd->init(kEnemies, 2.f, mesh.get());
    // Works on a copy of avoidance set 0 and writes it back. The agents use this set because their
    // parameters start zeroed.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    for (int i = 0; i < kEnemies; ++i) {
      dtCrowdAgentParams p{};
      p.radius = kEnemyRadius;
      p.height = 2.f;
      p.maxAcceleration = 8.f;
      p.maxSpeed = 3.5f;
      p.collisionQueryRange = p.radius * 12.f;
      p.pathOptimizationRange = p.radius * 30.f;
      p.separationWeight = 2.f;
      p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                      DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
      const float pos[3] = {l.enemies[std::size_t(i)].x, 0.f, l.enemies[std::size_t(i)].z};
      agents.push_back(crowd->addAgent(pos, &p));
      enemies.push_back(kinematicCapsule(kEnemyRadius, kEnemyHeight,
                                         l.enemies[std::size_t(i)] + Vec3(0, kEnemyHeight / 2, 0), Enemy, i,
                                         layers::kEnemy));
    }

    // One shape of each size serves all projectiles; the shapes vector owns it, not the bodies.
    auto* ball = new btSphereShape(kProjectileRadius);
    auto* hitBall = new btSphereShape(kHitRadius);
    shapes.emplace_back(ball);
    shapes.emplace_back(hitBall);
    for (int i = 0; i < kProjectiles; ++i) {
      const Vec3 at = l.projectiles[std::size_t(i)];
      btVector3 inertia;
      ball->calculateLocalInertia(1, inertia);
      auto body =
          std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, ball, inertia));
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      // Without this flag, adding the body to the world would overwrite its zero gravity with the
      // world's.
      body->setFlags(BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
      body->setAngularFactor(0);
      body->setFriction(0.6f);
      // Sweeping starts once a step moves the ball more than 0.075, and 0.4 per step is well above
      // that. The swept sphere of 0.135 is slightly smaller than the ball itself.
      body->setCcdMotionThreshold(0.5f * kProjectileRadius);
      body->setCcdSweptSphereRadius(0.9f * kProjectileRadius);
      tags.push_back({Projectile, i});
      body->setUserPointer(&tags.back());
      world.addRigidBody(body.get(), group(layers::kProjectileSolid), mask(layers::kProjectileSolid));
      body->forceActivationState(DISABLE_DEACTIVATION);
      lastVelocity.push_back(l.directions[std::size_t(i)] * kProjectileSpeed);
      body->setLinearVelocity(btVector3(lastVelocity.back().x, 0, lastVelocity.back().z));
      projectiles.push_back(std::move(body));

      auto hit = std::make_unique<btCollisionObject>();
      hit->setCollisionShape(hitBall);
      // Contacts are still found and land in manifolds, but they push nothing, which makes this a
      // trigger.
      hit->setCollisionFlags(hit->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      hit->setWorldTransform(projectiles.back()->getWorldTransform());
      tags.push_back({Hit, i});
      hit->setUserPointer(&tags.back());
      world.addCollisionObject(hit.get(), group(layers::kPlayerProjectile), mask(layers::kPlayerProjectile));
      hits.push_back(std::move(hit));
    }
    for (int i = 0; i < kWarmUpSteps; ++i)
      step();
  }

  // Runs before the members are destroyed, so the world lets go of the bodies while they still
  // exist. Going backwards keeps the remaining indices valid as the array shrinks.
  ~RawScene() {
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
      world.removeCollisionObject(world.getCollisionObjectArray()[i]);
  }

  // The order matters: the player moves first, the crowd plans towards it, the kinematic bodies
  // and triggers are placed, and only then does Bullet look for contacts, which findEnters reads.
  void step() {
    ++stepCount;
    const Vec3 target = Layout::playerAt(stepCount);
    player->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(target.x, target.y, target.z)));
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    for (int i = 0; i < kEnemies; ++i) {
      // Spreads the requests as the chasers' phases do: agent 24 asks on step 1, agent 0 on step
      // 25.
      if ((stepCount + i) % kRetargetSteps != 0) continue;
      const float p[3] = {target.x, target.y, target.z}, ext[3] = {2, 2, 2};
      dtPolyRef ref = 0;
      float nearest[3];
      query->findNearestPoly(p, ext, crowd->getFilter(0), &ref, nearest);
      // The reference stays 0 when no polygon lies within reach of the player; the agent then
      // keeps its earlier target.
      if (ref) crowd->requestMoveTarget(agents[std::size_t(i)], ref, nearest);
    }
    crowd->update(kDt, nullptr);
    for (int i = 0; i < kEnemies; ++i) {
      // The agent's position is on the mesh, at its feet, while the capsule's origin is its
      // centre.
      const float* p = crowd->getAgent(agents[std::size_t(i)])->npos;
      enemies[std::size_t(i)]->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(p[0], p[1] + kEnemyHeight / 2, p[2])));
    }
    for (int i = 0; i < kProjectiles; ++i)
      hits[std::size_t(i)]->setWorldTransform(projectiles[std::size_t(i)]->getWorldTransform());
    // Zero substeps makes Bullet advance by exactly this time in one go, with no accumulator or
    // interpolation.
    world.stepSimulation(kDt, 0);
    findEnters();
  }

  // Contacts that began: touching pairs (the same thresholds as ours) not touching in the last step.
  void findEnters() {
    touching.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      // Starts huge, so a manifold without contact points fails the distance test below.
      float nearest = 1e30f;
      for (int j = 0; j < m->getNumContacts(); ++j)
        nearest = std::min(nearest, m->getContactPoint(j).getDistance());
      if (nearest > 0.02f) continue;
      const Object* a = static_cast<const Object*>(m->getBody0()->getUserPointer());
      const Object* b = static_cast<const Object*>(m->getBody1()->getUserPointer());
      // Kind above, index in the low 16 bits: projectile 5, of kind 3, becomes 0x30005. The
      // smaller value then goes into the upper half of the pair's key.
      const std::uint64_t ka = std::uint64_t(a->kind) << 16 | std::uint64_t(a->index);
      const std::uint64_t kb = std::uint64_t(b->kind) << 16 | std::uint64_t(b->index);
      int bouncing = -1;
      if ((a->kind == Projectile && b->kind == Static) || (b->kind == Projectile && a->kind == Static))
        bouncing = i;
      touching.push_back({std::min(ka, kb) << 32 | std::max(ka, kb), nearest, bouncing});
    }
    // Sorting brings duplicates together and lets one forward pass compare this step with the
    // last.
    std::sort(touching.begin(), touching.end());
    std::size_t kept = 0, p = 0;
    for (std::size_t i = 0; i < touching.size(); ++i) {
      if (kept > 0 && touching[kept - 1].key == touching[i].key) continue;  // one pair, several manifolds
      const Touch t = touching[i];
      // Both lists ascend, so p never has to move back.
      while (p < previous.size() && previous[p].key < t.key)
        ++p;
      const bool before = p < previous.size() && previous[p].key == t.key;
      // Starting to touch takes a distance of at most 0.005, while staying in touch allows 0.02. A
      // pair at 0.01 is thus kept if it touched before and ignored if it did not, so jitter does
      // not count as new contacts.
      if (!before && t.distance > 0.005f) continue;
      // Compacts in place: kept never passes i, so no unread entry is overwritten.
      touching[kept++] = t;
      if (before) continue;
      ++enters;
      if (t.bouncing >= 0) bounce(dispatcher.getManifoldByIndexInternal(t.bouncing));
    }
    touching.resize(kept);
    previous.swap(touching);
  }

  void bounce(const btPersistentManifold* m) {
    const bool projectileFirst =
        static_cast<const Object*>(m->getBody0()->getUserPointer())->kind == Projectile;
    const Object* o =
        static_cast<const Object*>((projectileFirst ? m->getBody0() : m->getBody1())->getUserPointer());
    // Bullet's normal points from the second body towards the first, so it is turned round when
    // the projectile is second.
    const btVector3 n = m->getContactPoint(0).m_normalWorldOnB * (projectileFirst ? 1.f : -1.f);
    // A reference, so the reflected value is stored and the next bounce starts from it.
    Vec3& v = lastVelocity[std::size_t(o->index)];
    v = glm::reflect(v, Vec3(n.x(), n.y(), n.z()));
    projectiles[std::size_t(o->index)]->setLinearVelocity(btVector3(v.x, v.y, v.z));
  }
};

// Built once on first use and then shared, also when the library calls a benchmark function again
// with another iteration count.
const Layout& layout() {
  static const Layout l;
  return l;
}

void BM_StepOurs(benchmark::State& state) {
  OurScene scene(layout());
  for (auto _ : state)
    scene.step();
  state.counters["contacts"] = double(scene.services->physics().contactCount());
  state.counters["agentsOnMesh"] = double(scene.services->nav().agentsOnMesh());
}
BENCHMARK(BM_StepOurs)->Unit(benchmark::kMicrosecond);

void BM_StepRaw(benchmark::State& state) {
  std::vector<std::string> errors;
  // The raw scene filters pairs with the layer matrix from the assets, so its collision rules are
  // not a second, hand-written set.
  const auto matrix = furrow::LayerMatrix::load(
      std::string(FURROW_BENCH_ASSETS) + "/" + furrow::PhysicsWorld::kLayerMatrixAsset, errors);
  if (!matrix) {
    state.SkipWithError("no collision matrix");
    return;
  }
  RawScene scene(layout(), *matrix);
  for (auto _ : state)
    scene.step();
  // The last findEnters swapped the lists, so the final step's touching pairs are in previous.
  state.counters["contacts"] = double(scene.previous.size());
}
BENCHMARK(BM_StepRaw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
