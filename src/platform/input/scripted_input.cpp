/*
 * Turns scripted calls into input events stamped with a frame number and hands them out as polls
 * reach that frame. Scripting calls end in add(), which stamps with the schedule that wait()
 * pushes forward; poll() counts frames and empties the queue from the front.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

namespace furrow {

namespace {
int slot(int pointer) {
  // Out-of-range pointers share the end slots: 9 uses slot 7. The event itself keeps its own
  // number.
  return std::clamp(pointer, 0, 7);
}
}  // namespace

void ScriptedInput::add(InputEvent e) {
  // A schedule that polling has overtaken moves up to the next poll. Stamps therefore never
  // decrease, and poll() need only test the front.
  schedule_ = std::max(schedule_, polls_);
  if (e.kind != InputEvent::Kind::KeyDown && e.kind != InputEvent::Kind::KeyUp)
    last_[slot(e.pointer)] = e.position;
  queue_.push_back({schedule_, e});
}

void ScriptedInput::press(const Vec2& position, int pointer) {
  add({InputEvent::Kind::PointerDown, pointer, position, Key::Unknown});
}

void ScriptedInput::move(const Vec2& position, int pointer) {
  add({InputEvent::Kind::PointerMove, pointer, position, Key::Unknown});
}

void ScriptedInput::release(int pointer) {
  release(last_[slot(pointer)], pointer);
}

void ScriptedInput::release(const Vec2& position, int pointer) {
  add({InputEvent::Kind::PointerUp, pointer, position, Key::Unknown});
}

void ScriptedInput::tap(const Vec2& position, int pointer) {
  press(position, pointer);
  release(position, pointer);
}

void ScriptedInput::drag(const Vec2& from, const Vec2& to, int frames, int pointer) {
  // Counting from 1 skips `from` and lands exactly on `to`: x from 360 to 460 in 10 frames gives
  // 370, 380, ... 460. Zero or negative `frames` scripts nothing.
  for (int i = 1; i <= frames; ++i) {
    wait(1);
    move(glm::mix(from, to, float(i) / float(frames)), pointer);
  }
}

void ScriptedInput::keyDown(Key key) {
  add({InputEvent::Kind::KeyDown, 0, Vec2(0.f), key});
}

void ScriptedInput::keyUp(Key key) {
  add({InputEvent::Kind::KeyUp, 0, Vec2(0.f), key});
}

void ScriptedInput::tapKey(Key key) {
  keyDown(key);
  keyUp(key);
}

void ScriptedInput::wait(int frames) {
  // With 3 polls done and an older schedule, wait(5) gives frame 8; a negative wait counts as 0.
  schedule_ = std::max(schedule_, polls_) + std::max(frames, 0);
}

void ScriptedInput::poll(std::vector<InputEvent>& out) {
  while (!queue_.empty() && queue_.front().frame <= polls_) {
    out.push_back(queue_.front().event);
    queue_.pop_front();
  }
  ++polls_;
}

}  // namespace furrow
