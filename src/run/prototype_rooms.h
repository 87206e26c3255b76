#pragma once

#include <string>
#include <vector>

#include "battle/battle_run.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow::ui {
class Text;
}

/// The prototypes scene's rooms: one room at a time stands at the origin, built afresh from its template
/// each time the farmhand enters it, with the farmhand at its "Entry" marker, at full health and at its
/// own running speed; what the room before left behind (projectiles, swipes, effects) goes with it.
/// "Next room" (N or Tab) and "Previous room" (B) go round the list. The scene's run is a plain one of
/// chapter 1: a fallen farmhand gets up again in the same room. The farmhand comes before this in the
/// scene, so that the first room is built around it.
class PrototypeRooms : public furrow::Component, public BattleRun {
  FURROW_COMPONENT(PrototypeRooms)

 public:
  /// Before the farmhand and the rooms' behaviours.
  static constexpr int kStartOrder = -100;

  struct Room {
    std::string title;
    /// What to watch in it, one line.
    std::string note;
    furrow::TemplateRef room;
    void visitFields(furrow::FieldVisitor& v);
  };

  std::vector<Room> rooms;
  furrow::Ref<furrow::ui::Text> titleLabel;
  furrow::Ref<furrow::ui::Text> noteLabel;
  int startRoom = 0;

  int CurrentRoom() const { return current; }
  furrow::Entity* CurrentRoomEntity() const { return roomEntity.get(); }
  void NextRoom();
  void PreviousRoom();
  /// Builds room `index` (taken round the list) and puts the farmhand in it.
  void EnterRoom(int index);

  int Chapter() const override { return 1; }
  int Stage() const override { return 1; }
  int MaxStage() const override { return 30; }
  bool EnemiesAlive() const override { return true; }
  void SlowTime() override;
  void RestoreTime() override;
  void EnemyDied() override;
  void EndRun() override;

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<PrototypeRooms>& ops) {
    ops.add("NextRoom", &PrototypeRooms::NextRoom);
    ops.add("PreviousRoom", &PrototypeRooms::PreviousRoom);
  }

 private:
  /// Takes back every pooled projectile still flying from the room before and removes whatever else
  /// appeared beside the scene's own entities since the scene started.
  void ClearLeftovers();
  void PlaceFarmhand(const furrow::Entity& room);

  int current = -1;
  furrow::EntityRef roomEntity;
  /// The scene's own top-level entities, taken once everything has started.
  std::vector<furrow::EntityRef> sceneRoots;
  bool sceneRootsTaken = false;
};
