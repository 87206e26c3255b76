// Trigger and collision events: what each side hears, how often and in which order, also when entities are
// deactivated, destroyed, teleported or re-used from a pool; bounces about the reported normal; thin walls.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_test_world.h"

using furrow::Entity;
using furrow::Vec3;
using physics_test::ContactLog;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

/// Bounces off walls the way the game's projectiles do: the last velocity reflected about the first
/// contact's normal.
class Bouncer : public furrow::Component {
  FURROW_COMPONENT(Bouncer)
 public:
  Vec3 lastVelocity{0.f};
  Vec3 normal{0.f};
  int bounces = 0;
  // Both halves are needed: the body gets the speed, and the kept copy is what the first bounce
  // reflects. Without the copy, lastVelocity would still be zero and the bounce would stop the
  // ball. The entity must already have its RigidBody.
  void launch(const Vec3& v) {
    entity().getComponent<furrow::RigidBody>()->setVelocity(v);
    lastVelocity = v;
  }
  // Contacts with other layers, or without a contact point, are ignored; front() needs at least
  // one. The reflection starts from the kept velocity rather than from what the body reports
  // during the event. Worked case: (14, 0, 14) about (-1, 0, 0) has a dot product of -14, so the
  // result is (14 - 28, 0, 14) = (-14, 0, 14). It is stored again so that a further bounce starts
  // from it.
  void onCollisionEnter(const furrow::CollisionEvent& e) override {
    if (e.otherLayer != furrow::layers::kWall || e.contacts.empty()) return;
    normal = e.contacts.front().normal;
    lastVelocity = glm::reflect(lastVelocity, normal);
    entity().getComponent<furrow::RigidBody>()->setVelocity(lastVelocity);
    ++bounces;
  }
};

/// Deactivates its entity at its first trigger enter, like a projectile that does not pierce.
class StopsAtFirstHit : public furrow::Component {
  FURROW_COMPONENT(StopsAtFirstHit)
 public:
  // This switches the entity off in the middle of event delivery, while other pairs found in the
  // same step may still be waiting for their turn.
  void onTriggerEnter(const furrow::TriggerEvent&) override { entity().setActive(false); }
};

// GoogleTest builds a new fixture for each test, so no test sees another's entities or journal.
// The two local component types are registered here, before a test body adds them to an entity.
class ContactEvents : public ::testing::Test {
 protected:
  ContactEvents() {
    w.engine.components().add<Bouncer>();
    w.engine.components().add<StopsAtFirstHit>();
  }
  physics_test::World w;
};

struct BounceCase {
  Vec3 velocity;
  float wallYaw;  // degrees
};

class BounceTest : public ContactEvents, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BounceTest, SphereReflectsAboutTheReportedNormal) {
  const BounceCase c = GetParam();
  // Half the thickness is 0.5, so the unrotated wall's near face is at x = 5.5 and a ball of
  // radius 0.2 meets it at x = 5.3. The length of 30 keeps slanting paths on the wall: (14, 0, 14)
  // arrives at z = 5.3, well short of the end at 15.
  Entity* wall = w.box("Wall", Vec3(6, 0, 0), Vec3(1, 4, 30));
  wall->transform().setEulerAngles(Vec3(0, c.wallYaw, 0));
  Entity* ball = w.ball("Ball", Vec3(0, 0, 0), 0.2f);
  auto* bouncer = ball->addComponent<Bouncer>();
  bouncer->launch(c.velocity);
  // The wall's face towards the ball: its local -x axis.
  const Vec3 face = wall->transform().rotation() * Vec3(-1, 0, 0);
  // 40 steps are 0.8 s. Head-on at speed 20 the ball covers 5.3 units in about 0.27 s, which
  // leaves time to travel back and be clear of the wall when the position is checked.
  w.steps(40);
  // Stops the test here if there was no bounce, as the stored normal would then still be zero. A
  // count above one would mean that a single impact was reported as several enters.
  ASSERT_EQ(bouncer->bounces, 1);
  EXPECT_NEAR(glm::dot(bouncer->normal, face), 1.f, 1e-3f) << "the normal points out of the wall";
  const Vec3 expected = glm::reflect(c.velocity, face);
  const Vec3 v = ball->getComponent<furrow::RigidBody>()->velocity();
  // The tolerance is 5% of the speed, so 1.0 for a speed of 20. With a yaw of 30 degrees, (20, 0,
  // 0) is expected to come back with x = -10 and about 17.3 sideways along z.
  EXPECT_NEAR(glm::length(v - expected), 0.f, 0.05f * glm::length(expected));
  // Measures the distance from the wall's centre along its face normal. The face lies at 0.5, so a
  // larger value puts the ball's centre in front of it, whatever the yaw.
  EXPECT_GT(glm::dot(ball->transform().position() - wall->transform().position(), face), 0.5f)
      << "back on its own side of the wall";
}

// Head-on, at 45 degrees to a straight wall, and against walls turned either way, so that a normal
// fixed to a world axis could not pass.
INSTANTIATE_TEST_SUITE_P(Walls, BounceTest,
                         ::testing::Values(BounceCase{Vec3(20, 0, 0), 0.f}, BounceCase{Vec3(14, 0, 14), 0.f},
                                           BounceCase{Vec3(20, 0, 0), 30.f},
                                           BounceCase{Vec3(15, 0, -8), -20.f}));

struct ThinWallCase {
  float speed;
  float radius;
  float thickness;
};

class ThinWallTest : public ContactEvents, public ::testing::WithParamInterface<ThinWallCase> {};

// At speed 60 a step covers 1.2 units. In the thinnest case the ball overlaps the wall over a path
// of just 0.2 + 2 × 0.1 = 0.4, so checking the positions at the ends of steps could miss the wall
// altogether.
TEST_P(ThinWallTest, FastSmallProjectileNeverPassesThrough) {
  const ThinWallCase c = GetParam();
  w.box("Wall", Vec3(5, 0, 0), Vec3(c.thickness, 4, 4));
  Entity* ball = w.ball("Ball", Vec3(0, 0, 0), c.radius);
  // Start offsets across one step's travel, so that every phase of the steps against the wall is tried.
  for (int k = 0; k < 10; ++k) {
    // At speed 60 the starts run from 0 back to -1.08 in strides of 0.12. The same ball serves all
    // ten rounds, so its velocity has to be set again after the previous impact.
    ball->transform().setPosition(Vec3(-c.speed * 0.02f * float(k) / 10.f, 0, 0));
    ball->getComponent<furrow::RigidBody>()->setVelocity(Vec3(c.speed, 0, 0));
    // 0.6 s is enough for even the slowest case to travel 12 units, far past the wall at x = 5, so
    // a ball still in front of it was really stopped.
    w.steps(30);
    EXPECT_LT(ball->transform().position().x, 5.f - c.thickness / 2.f) << "start offset " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, ThinWallTest,
                         ::testing::Values(ThinWallCase{20.f, 0.2f, 1.f}, ThinWallCase{20.f, 0.05f, 1.f},
                                           ThinWallCase{60.f, 0.05f, 1.f}, ThinWallCase{60.f, 0.1f, 0.2f}));

// A fast ball whose layer meets walls but not its own kind (as the thrown weapons) is swept only through
// the part of the broadphase that can hold a wall for it. A thin wall stops it wherever the broadphase
// keeps that wall: with what stays put (standing a while), or with what moves (moved into its way just
// now, or carried by a kinematic body).
TEST(ThinWalls, AFastBallThatMeetsOnlyWallsIsStoppedWhereverTheWallIsKept) {
  constexpr float kSpeed = 60.f, kThickness = 0.1f, kRadius = 0.1f;
  const struct {
    const char* wall;
    bool moved, kinematic;
  } cases[] = {
      {"standing", false, false}, {"moved into its way", true, false}, {"on a kinematic body", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wall);
    // A new world for each case, so that a wall or ball from the previous one cannot stand in the
    // way.
    physics_test::World w;
    Entity* wall = w.box("Wall", c.moved ? Vec3(5, 0, 20) : Vec3(5, 0, 0), Vec3(kThickness, 4, 4));
    if (c.kinematic) wall->addComponent<furrow::RigidBody>()->setKinematic(true);
    // Others of its kind on the move, so that the moving part of the broadphase is never empty.
    for (int i = 0; i < 4; ++i)
      w.ball("Other", Vec3(-4, 0, 3.f * float(i) - 6.f), kRadius, furrow::layers::kPet)
          ->getComponent<furrow::RigidBody>()
          ->setVelocity(Vec3(0, 0, 1));
    // A step's travel (1.2) from in front of the wall to beyond it.
    Entity* ball =
        w.ball("Ball", Vec3(5.f - kThickness / 2.f - kRadius - 0.5f, 0, 0), kRadius, furrow::layers::kPet);
    // The ball has no velocity or gravity yet, so it waits while the wall is left standing. In the
    // moved case the wall is then put in place with no step before the launch, so the very first
    // fast step has to find it at its new position.
    w.steps(5);
    if (c.moved) wall->transform().setPosition(Vec3(5, 0, 0));
    // From x = 4.35 an unhindered step would end at 5.55, with the ball wholly behind the wall's
    // back face at 5.05. Neither end of the step touches the wall, so only the path between them
    // can reveal it.
    ball->getComponent<furrow::RigidBody>()->setVelocity(Vec3(kSpeed, 0, 0));
    w.steps(10);
    EXPECT_LT(ball->transform().position().x, 5.f - kThickness / 2.f);
  }
}

// A sweep that can meet nothing is left out; one whose path passes just beside a wall's end meets the
// wall with the ball's radius and is turned away (the wall's own tree holds only that wall).
TEST(ThinWalls, AFastBallGrazingTheEndOfAWallIsTurnedAway) {
  // The path runs 0.05 beyond the wall's end, which is less than the radius of 0.1: a ray from the
  // ball's centre would miss, while the sphere itself touches.
  constexpr float kRadius = 0.1f, kPathZ = 2.f + kRadius / 2.f;
  physics_test::World w;
  w.box("Wall", Vec3(5, 0, 0), Vec3(0.1f, 4, 4));  // its end at z = 2
  Entity* ball = w.ball("Ball", Vec3(3.5f, 0, kPathZ), kRadius, furrow::layers::kPet);
  w.steps(2);
  // Unhindered, the steps would end at x = 4.7 and then 5.9, on either side of a wall that spans
  // 4.95 to 5.05.
  ball->getComponent<furrow::RigidBody>()->setVelocity(Vec3(60, 0, 0));  // 1.2 a step: over the wall in one
  w.steps(5);
  // Nothing else pushes the ball along z, so a drift outwards past 2.15 can only come from meeting
  // the wall's end.
  EXPECT_GT(ball->transform().position().z, kPathZ + 0.1f);
}

TEST_F(ContactEvents, TriggerEnterAndExitReachBothSidesOnce) {
  Entity* zone = w.triggerSphere("Zone", Vec3(3, 0, 0), 1.f);
  w.log(zone, "zone");
  Entity* ball = w.ball("Ball", Vec3(0, 0, 0), 0.25f);
  w.log(ball, "ball");
  ball->getComponent<furrow::RigidBody>()->setVelocity(Vec3(10, 0, 0));
  w.steps(60);
  // Both logs write to one journal, so this checks the order between the sides as well as the
  // counts. The ball overlaps the zone from x = 1.75 to 4.25 at 0.2 a step, so it spends many
  // steps inside without a repeated enter.
  EXPECT_THAT(w.journal, ElementsAre("zone:trigger+:Ball", "ball:trigger+:Zone", "zone:trigger-:Ball",
                                     "ball:trigger-:Zone"));
  EXPECT_THAT(zone->getComponent<physics_test::ContactLog>()->ownColliders,
              ElementsAre(zone->getComponent<furrow::Collider>()))
      << "each side is told which of its colliders was touched";
  EXPECT_THAT(ball->getComponent<physics_test::ContactLog>()->ownColliders,
              ElementsAre(ball->getComponent<furrow::Collider>()));
}

TEST_F(ContactEvents, DeactivatingInsideATriggerTellsTheOtherSideOnce) {
  Entity* zone = w.triggerSphere("Zone", Vec3(0, 0, 0), 1.f);
  w.log(zone, "zone");
  Entity* ball = w.ball("Ball", Vec3(0, 0, 0), 0.25f);
  w.log(ball, "ball");
  w.steps(2);
  ball->setActive(false);
  w.steps(3);
  ball->setActive(true);
  w.steps(2);
  // The exit appears for the zone alone, because the ball was inactive by then. The three steps
  // spent inactive would bring out a repeated exit, and reactivating in the same place counts as a
  // new enter for both.
  EXPECT_THAT(w.journal, ElementsAre("zone:trigger+:Ball", "ball:trigger+:Zone", "zone:trigger-:Ball",
                                     "zone:trigger+:Ball", "ball:trigger+:Zone"));
}

TEST_F(ContactEvents, DestroyingInsideATriggerTellsTheOtherSideOnce) {
  Entity* zone = w.triggerSphere("Zone", Vec3(0, 0, 0), 1.f);
  w.log(zone, "zone");
  Entity* ball = w.ball("Ball", Vec3(0, 0, 0), 0.25f);
  w.log(ball, "ball");
  w.steps(2);
  w.engine.destroy(ball);
  w.steps(3);
  // The exit still carries the ball's name; the log would have written "?" for an empty reference.
  EXPECT_THAT(w.journal, ElementsAre("zone:trigger+:Ball", "ball:trigger+:Zone", "zone:trigger-:Ball"));
  EXPECT_EQ(w.physics.contactCount(), 0u);
}

TEST_F(ContactEvents, DestroyDuringAFrameWithSeveralStepsEndsContactsAtTheNextStep) {
  Entity* zone = w.triggerSphere("Zone", Vec3(0, 0, 0), 1.f);
  w.log(zone, "zone");
  Entity* ball = w.ball("Ball", Vec3(0, 0, 0), 0.25f);
  w.steps(1);
  w.engine.destroy(ball);  // pending until the end of the frame, but out of the world from the next step
  // 0.06 s spans several fixed steps, so the exit has to come from within the frame in which the
  // ball is still pending, and come once.
  w.engine.runFrame(0.06f);
  EXPECT_THAT(w.journal, ElementsAre("zone:trigger+:Ball", "zone:trigger-:Ball"));
}

TEST_F(ContactEvents, DisablingTheColliderAloneTellsBothSides) {
  Entity* zone = w.triggerSphere("Zone", Vec3(0, 0, 0), 1.f);
  w.log(zone, "zone");
  Entity* ball = w.ball("Ball", Vec3(0, 0, 0), 0.25f);
  w.log(ball, "ball");
  w.steps(2);
  // The entity stays active, so its own log still hears the exit, unlike when the whole entity is
  // deactivated.
  ball->getComponent<furrow::SphereCollider>()->setEnabled(false);
  w.steps(2);
  EXPECT_THAT(w.journal, ElementsAre("zone:trigger+:Ball", "ball:trigger+:Zone", "zone:trigger-:Ball",
                                     "ball:trigger-:Zone"));
}

TEST_F(ContactEvents, PooledProjectileReusedInTheSameFrameStartsAfresh) {
  Entity* a = w.triggerSphere("A", Vec3(0, 0, 0), 1.f);
  w.log(a, "a");
  Entity* b = w.triggerSphere("B", Vec3(10, 0, 0), 1.f);
  w.log(b, "b");
  Entity* shot = w.ball("Shot", Vec3(0, 0, 0), 0.25f);
  w.log(shot, "shot");
  w.steps(2);
  w.journal.clear();
  // Back to the pool and out again at once, somewhere else.
  shot->setActive(false);
  // No step runs between switching off and on, so the next step finds an active shot and must
  // still end the old contact with A. The shot hears no exit of its own, as it was deactivated
  // during that contact.
  shot->transform().setPosition(Vec3(10, 0, 0));
  shot->setActive(true);
  w.steps(2);
  EXPECT_THAT(w.journal, ElementsAre("a:trigger-:Shot", "b:trigger+:Shot", "shot:trigger+:B"));
}

TEST_F(ContactEvents, ReusedInPlaceTheProjectileEntersAgainAfterTheExit) {
  Entity* a = w.triggerSphere("A", Vec3(0, 0, 0), 1.f);
  w.log(a, "a");
  Entity* shot = w.ball("Shot", Vec3(0, 0, 0), 0.25f);
  w.log(shot, "shot");
  w.steps(2);
  w.journal.clear();
  shot->setActive(false);
  shot->setActive(true);
  // The shot overlaps A before and after, so comparing overlaps alone would show no change. A
  // single step must report both the exit and the new enter, in that order.
  w.steps(1);
  EXPECT_THAT(w.journal, ElementsAre("a:trigger-:Shot", "a:trigger+:Shot", "shot:trigger+:A"));
}

TEST_F(ContactEvents, ProjectileThatStopsAtItsFirstHitEntersNothingElse) {
  Entity* first = w.triggerSphere("First", Vec3(0, 0, -0.3f), 1.f);
  w.log(first, "first");
  Entity* second = w.triggerSphere("Second", Vec3(0, 0, 0.3f), 1.f);
  w.log(second, "second");
  Entity* shot = w.ball("Shot", Vec3(0, 0, 0), 0.25f);
  shot->addComponent<StopsAtFirstHit>();
  // The shot overlaps both triggers in the same step. Its deactivation during the first delivery
  // has to cancel the second pair, which was already due, and give the first trigger its exit.
  w.steps(3);
  // The pair with the lower key (the first trigger, created earlier) is delivered first.
  EXPECT_THAT(w.journal, ElementsAre("first:trigger+:Shot", "first:trigger-:Shot"));
}

TEST_F(ContactEvents, TeleportingOutOfATriggerEndsTheContactOnce) {
  Entity* zone = w.triggerSphere("Zone", Vec3(0, 0, 0), 1.f);
  w.log(zone, "zone");
  Entity* ball = w.ball("Ball", Vec3(0, 0, 0), 0.25f);
  w.steps(2);
  ball->transform().setPosition(Vec3(20, 0, 0));
  w.steps(3);
  ball->transform().setPosition(Vec3(0.5f, 0, 0));
  w.steps(3);
  EXPECT_THAT(w.journal, ElementsAre("zone:trigger+:Ball", "zone:trigger-:Ball", "zone:trigger+:Ball"));
}

TEST_F(ContactEvents, SimultaneousEntersComeInTheOrderTheCollidersJoined) {
  Entity* zone = w.triggerSphere("Zone", Vec3(0, 0, 0), 2.f);
  Entity* b = w.ball("B", Vec3(0.5f, 0, 0), 0.25f);
  Entity* a = w.ball("A", Vec3(-0.5f, 0, 0), 0.25f);
  // The logs are added in the order a, b, while ball B was created before ball A. The expected
  // order therefore follows neither the logs nor the names.
  w.log(zone, "zone");
  w.log(a, "a");
  w.log(b, "b");
  w.steps(1);
  EXPECT_THAT(w.journal,
              ElementsAre("zone:trigger+:B", "b:trigger+:Zone", "zone:trigger+:A", "a:trigger+:Zone"));
}

TEST_F(ContactEvents, AChildTriggerAlsoTellsItsBodysEntity) {
  Entity* shot = w.ball("Shot", Vec3(0, 0, 0), 0.1f);
  Entity* hitBox = w.engine.createEntity("HitBox", shot);
  // The child has no RigidBody of its own, so its collider belongs to the shot's body. That is why
  // the shot's log hears the enter too, after the child's.
  auto* s = hitBox->addComponent<furrow::SphereCollider>();
  s->setTrigger(true);
  s->setRadius(0.4f);
  w.log(shot, "shot");
  w.log(hitBox, "hitbox");
  Entity* enemy = w.entity("Enemy", Vec3(2, 0, 0));
  enemy->setTag("Enemy");
  enemy->addComponent<furrow::CapsuleCollider>();
  enemy->addComponent<furrow::RigidBody>()->setKinematic(true);
  shot->getComponent<furrow::RigidBody>()->setVelocity(Vec3(10, 0, 0));
  w.steps(10);
  // Only the first two lines are checked. The trigger reaches 0.3 further than the solid sphere of
  // radius 0.1, so it touches first, and the solid contact may add lines within the same ten
  // steps.
  ASSERT_GE(w.journal.size(), 2u);
  EXPECT_THAT(std::vector<std::string>(w.journal.begin(), w.journal.begin() + 2),
              ElementsAre("hitbox:trigger+:Enemy", "shot:trigger+:Enemy"));
  EXPECT_EQ(s->attachedBody(), shot->getComponent<furrow::RigidBody>());
}

TEST_F(ContactEvents, CollisionNamesTheOtherBodysEntityWithVelocityAndNormals) {
  Entity* floor = w.box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), furrow::layers::kGround);
  floor->setTag("Floor");
  Entity* player = w.entity("Player", Vec3(0, 3, 0), furrow::layers::kPlayer);
  player->addComponent<furrow::RigidBody>();
  // The collider sits on a child while the body is on the player, so the events must name
  // "Player", not "Feet".
  Entity* feet = w.engine.createEntity("Feet", player);
  feet->addComponent<furrow::SphereCollider>()->setRadius(0.5f);
  ContactLog* onFloor = w.log(floor, "floor");
  ContactLog* onPlayer = w.log(player, "player");
  w.frames(60);
  EXPECT_THAT(w.journal, ElementsAre("floor:collision+:Player", "player:collision+:Floor"));
  ASSERT_EQ(onFloor->collisions.size(), 1u);
  const furrow::CollisionEvent& seenByFloor = onFloor->collisions.front();
  EXPECT_EQ(seenByFloor.otherLayer, furrow::layers::kPlayer);
  EXPECT_STREQ(onPlayer->collisions.front().otherTag, "Floor");
  ASSERT_FALSE(seenByFloor.contacts.empty());
  EXPECT_NEAR(seenByFloor.contacts.front().normal.y, -1.f, 1e-3f) << "out of the player, into the floor";
  EXPECT_NEAR(onPlayer->collisions.front().contacts.front().normal.y, 1.f, 1e-3f);
  EXPECT_NEAR(onPlayer->collisions.front().contacts.front().point.y, 0.f, 0.02f) << "on the floor's surface";
  EXPECT_LT(onPlayer->collisions.front().relativeVelocity.y, -5.f) << "falling onto it";
  // The two signs show the convention: the receiver's own velocity minus the other's. The falling
  // player therefore sees a negative y and the resting floor a positive one.
  EXPECT_GT(seenByFloor.relativeVelocity.y, 5.f);
}

TEST_F(ContactEvents, LayersThatDoNotMeetPassThroughEachOtherSilently) {
  Entity* wall = w.box("Wall", Vec3(3, 0, 0), Vec3(1, 4, 4));
  w.log(wall, "wall");
  Entity* hit = w.ball("Hit", Vec3(0, 0, 0), 0.25f, furrow::layers::kPlayerProjectile);
  w.log(hit, "hit");
  hit->getComponent<furrow::RigidBody>()->setVelocity(Vec3(10, 0, 0));
  w.steps(60);
  EXPECT_THAT(w.journal, IsEmpty());
  // The wall's back face is at x = 3.5, so beyond 5 the shot has gone right through. An empty
  // journal alone would also fit a shot that never got there.
  EXPECT_GT(hit->transform().position().x, 5.f);
}

TEST_F(ContactEvents, LayerAndScaleChangesTakeEffectAtTheNextStep) {
  Entity* zone = w.triggerSphere("Zone", Vec3(0, 0, 0), 0.5f, furrow::layers::kZone);
  w.log(zone, "zone");
  // The ball's nearest point is at 0.95, outside the radius of 0.5 but inside the scaled radius of
  // 1. The ball is not moved, so the later events come from the layer changes alone.
  Entity* ball = w.ball("Ball", Vec3(1.2f, 0, 0), 0.25f, furrow::layers::kPet);  // pets meet no zones
  w.steps(2);
  EXPECT_THAT(w.journal, IsEmpty());
  zone->transform().setLocalScale(Vec3(2.f));  // radius 1 now reaches the ball
  w.steps(2);
  EXPECT_THAT(w.journal, IsEmpty()) << "still on a layer the zone does not meet";
  ball->setLayer(furrow::layers::kPlayer);
  w.steps(2);
  ball->setLayer(furrow::layers::kPet);
  w.steps(2);
  EXPECT_THAT(w.journal, ElementsAre("zone:trigger+:Ball", "zone:trigger-:Ball"));
}

TEST_F(ContactEvents, KinematicBodyMovedByItsTransformTouchesWallsAndPushesBalls) {
  Entity* wall = w.box("Wall", Vec3(4, 0, 0), Vec3(1, 4, 4));
  w.log(wall, "wall");
  Entity* mover = w.entity("Mover", Vec3(0, 0, 0), furrow::layers::kEnemy);
  mover->addComponent<furrow::SphereCollider>()->setRadius(0.5f);
  mover->addComponent<furrow::RigidBody>()->setKinematic(true);
  // The centres are 0.6 apart along z and the radii add up to 1, so the mover strikes the ball
  // off-centre and shoves it sideways out of its path.
  Entity* ball = w.ball("Ball", Vec3(1.5f, 0, 0.6f), 0.5f);
  for (int i = 0; i < 60; ++i) {
    mover->transform().translate(Vec3(0.06f, 0, 0), furrow::Space::World);
    w.steps(1);
  }
  // The pushed ball may touch the wall as well, so the journal is searched for this line instead
  // of being compared whole.
  EXPECT_THAT(w.journal, Contains("wall:collision+:Mover"));
  // 60 moves of 0.06 make 3.6. With its radius of 0.5 the mover then reaches 4.1, well into the
  // wall that begins at 3.5, and is not pushed back.
  EXPECT_NEAR(mover->transform().position().x, 3.6f, 1e-4f) << "a kinematic body goes where it is put";
  EXPECT_GT(glm::length(ball->getComponent<furrow::RigidBody>()->velocity()), 0.1f) << "pushed aside";
}

TEST_F(ContactEvents, NothingMovesOrTriggersAtTimeScaleZero) {
  Entity* zone = w.triggerSphere("Zone", Vec3(1, 0, 0), 0.5f);
  w.log(zone, "zone");
  Entity* ball = w.ball("Ball", Vec3(0, 0, 0), 0.25f);
  ball->getComponent<furrow::RigidBody>()->setVelocity(Vec3(5, 0, 0));
  w.engine.time().setTimeScale(0.f);
  w.frames(90);
  // Compared exactly: even a tiny step during the 90 frames would show.
  EXPECT_EQ(ball->transform().position(), Vec3(0, 0, 0));
  EXPECT_THAT(w.journal, IsEmpty());
  w.engine.time().setTimeScale(1.f);
  // 20 frames are about 0.44 s, or 2.2 units at speed 5. The ball overlaps the zone from x = 0.25
  // to 1.75, so it enters and leaves in that time, with the velocity it was given before the
  // pause.
  w.frames(20);
  EXPECT_GT(ball->transform().position().x, 1.f);
  EXPECT_THAT(w.journal, ElementsAre("zone:trigger+:Ball", "zone:trigger-:Ball"));
}

}  // namespace
