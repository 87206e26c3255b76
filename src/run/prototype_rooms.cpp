/*
 * Shows one room at a time, chosen by index from a list, and registers itself as the current
 * BattleRun. The keys and the two operations all end in EnterRoom, which removes the old room,
 * clears leftovers, sets the labels, instantiates the new template and places the farmhand. The
 * first room is built in onCreate, before the first onUpdate records the scene's own roots; until
 * that record exists, no leftover root is destroyed.
 */
#include "run/prototype_rooms.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "shell/object_pooler.h"

using furrow::Entity;
using furrow::Vec3;

void PrototypeRooms::Room::visitFields(furrow::FieldVisitor& v) {
  v.field("title", title);
  v.field("note", note);
  v.field("room", room);
}

void PrototypeRooms::onCreate() {
  BattleRun::current = this;
  EnterRoom(startRoom);
}

void PrototypeRooms::onDestroy() {
  // Cleared only while it still points here, so a run that has taken over stays registered.
  if (BattleRun::current == this) BattleRun::current = nullptr;
}

void PrototypeRooms::onStart() {}

void PrototypeRooms::onUpdate() {
  if (!sceneRootsTaken) {
    sceneRootsTaken = true;
    // The room on show is left out of the record, because recorded roots survive a room change.
    for (Entity* root : engine().roots())
      if (root != roomEntity.get()) sceneRoots.push_back(root);
  }
  const auto* input = engine().service<furrow::Input>();
  if (!input) return;
  if (input->keyWentDown(furrow::Key::N) || input->keyWentDown(furrow::Key::Tab))
    NextRoom();
  else if (input->keyWentDown(furrow::Key::B))
    PreviousRoom();
}

void PrototypeRooms::NextRoom() { EnterRoom(current + 1); }

void PrototypeRooms::PreviousRoom() { EnterRoom(current - 1); }

void PrototypeRooms::EnterRoom(int index) {
  if (rooms.empty()) {
    engine().log().warning("PrototypeRooms: no rooms to show");
    return;
  }
  const int n = int(rooms.size());
  // The second modulo wraps negative indices: with n = 5, index -1 gives -1, then 4, and index 5
  // gives 0.
  current = ((index % n) + n) % n;
  const Room& room = rooms[std::size_t(current)];
  if (Entity* old = roomEntity.get()) {
    // Gone from every search at once, so the new room's behaviours find only their own room.
    old->setActive(false);
    engine().destroy(old);
  }
  // Emptied before the template check, so a room without a template leaves no reference to the old
  // one.
  roomEntity = {};
  ClearLeftovers();
  if (titleLabel) titleLabel->text = std::to_string(current + 1) + "/" + std::to_string(n) + "  " + room.title;
  if (noteLabel) noteLabel->text = room.note;
  if (!room.room) {
    engine().log().warning("PrototypeRooms: room '" + room.title + "' has no template");
    return;
  }
  Entity* built = engine().instantiate(*room.room.resolved, Vec3(0.f), furrow::identityRotation());
  roomEntity = built;
  engine().log().info("prototypes: room " + std::to_string(current + 1) + ", " + room.title);
  PlaceFarmhand(*built);
}

void PrototypeRooms::PlaceFarmhand(const Entity& room) {
  PlayerScript* ps = PlayerScript::player;
  if (!ps) return;
  Entity& farmhand = ps->entity();
  const Entity* entry = room.transform().find("Entry");
  farmhand.transform().setPosition(entry ? entry->transform().position() : Vec3(0.f));
  farmhand.transform().setRotation(furrow::identityRotation());
  // Speed carried over from the last room would move the farmhand off the entry point.
  if (auto* rb = farmhand.getComponent<furrow::RigidBody>()) rb->setVelocity(Vec3(0.f));
  // A slowing behaviour of the room before leaves its speed behind: every room starts from the farmhand's own.
  PlayerMovement& legs = ps->movement();
  legs.movementSpeed = legs.OriginalMovementSpeed();
  legs.ForgetTarget();
  PlayerVitals& vitals = ps->vitals();
  // A farmhand with no health left is not healed here; EndRun brings it back through Revive.
  if (vitals.healthPoints > 0 && vitals.healthPoints < vitals.healthMax) ps->HealPlayer(vitals.healthMax);
}

void PrototypeRooms::ClearLeftovers() {
  // Pooled copies are switched off, not destroyed, and this happens even before the scene roots
  // are recorded.
  if (ObjectPooler::Instance)
    for (auto& [tag, queue] : ObjectPooler::Instance->poolDictionary)
      for (const furrow::EntityRef& e : queue.inOrder())
        if (Entity* copy = e.get()) copy->setActive(false);
  if (!sceneRootsTaken) return;
  const std::vector<Entity*> roots = engine().roots();
  for (Entity* root : roots) {
    bool own = false;
    for (const furrow::EntityRef& r : sceneRoots) own = own || r.get() == root;
    // The old room is already pending destruction when EnterRoom gets here, so it is passed over.
    if (!own && !root->isDestroyPending()) engine().destroy(root);
  }
}

// Time stops and resumes in one step here, whereas LevelScript starts a ramp routine.
void PrototypeRooms::SlowTime() { engine().time().setTimeScale(0.f); }

void PrototypeRooms::RestoreTime() { engine().time().setTimeScale(1.f); }

void PrototypeRooms::EnemyDied() {
  engine().log().info("prototypes: an enemy of room " + std::to_string(current + 1) +
                      " died; entering the room again brings it back");
}

void PrototypeRooms::EndRun() {
  engine().log().info("prototypes: the farmhand fell and gets up again");
  if (PlayerScript::player) PlayerScript::player->Revive();
}

void PrototypeRooms::visitFields(furrow::FieldVisitor& v) {
  v.field("rooms", rooms);
  v.field("titleLabel", titleLabel);
  v.field("noteLabel", noteLabel);
  v.field("startRoom", startRoom);
  v.state("current", current);
  v.state("roomEntity", roomEntity);
}
