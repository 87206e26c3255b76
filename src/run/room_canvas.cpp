#include "run/room_canvas.h"

#include "platform/core/engine.h"

void RoomCanvas::onCreate() {
  room = &transform().root();
}

void RoomCanvas::onStart() {
  // Runs once the room is played (a prepared room is inactive): the overlay becomes a root of the
  // scene, keeping its layout.
  if (!room || room.get() == &entity()) return;
  entity().setName(room->name() + " " + entity().name());
  transform().setParent(nullptr, false);
}

void RoomCanvas::onUpdate() {
  if (!room) engine().destroy(&entity());
}

void RoomCanvas::visitFields(furrow::FieldVisitor& v) {
  v.state("room", room);
}
