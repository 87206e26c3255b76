/*
 * Turns the events polled from the sources into per-frame state for pointers and keys. A frame
 * starts by dropping released pointers and clearing the edges, then applies the events in order,
 * so the queries read a settled result until the next run or apply.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace furrow {

void Input::addSource(InputSource* source) {
  // A source added twice would be polled twice a frame.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void Input::removeSource(InputSource* source) {
  std::erase(sources_, source);
}

void Input::run(Engine&) {
  events_.clear();
  for (InputSource* s : sources_)
    s->poll(events_);
  apply(events_);
}

void Input::apply(const std::vector<InputEvent>& events) {
  // What went up last frame is gone now; what stays starts the frame unchanged.
  std::erase_if(pointers_, [](const Pointer& p) { return !p.isDown; });
  for (Pointer& p : pointers_) {
    p.wentDown = p.wentUp = false;
    p.delta = Vec2(0.f);
  }
  // down_ is left alone: a held key stays down until its KeyUp.
  wentDown_.reset();
  wentUp_.reset();
  for (const InputEvent& e : events)
    applyEvent(e);
}

Pointer* Input::find(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

void Input::applyEvent(const InputEvent& e) {
  const auto k = std::size_t(e.key);
  switch (e.kind) {
    case InputEvent::Kind::KeyDown:
      // A repeated KeyDown for a held key gives no second edge.
      if (!down_.test(k)) wentDown_.set(k);
      down_.set(k);
      return;
    case InputEvent::Kind::KeyUp:
      if (down_.test(k)) wentUp_.set(k);
      down_.reset(k);
      return;
    case InputEvent::Kind::PointerDown: {
      Pointer* p = find(e.pointer);
      // A pointer released earlier in this frame passes this check and reuses its entry, with
      // wentUp still set.
      if (p && p->isDown) return;
      if (!p) {
        pointers_.push_back({});
        p = &pointers_.back();
        p->id = e.pointer;
      }
      p->position = p->pressPosition = e.position;  // a new contact: no movement yet
      p->isDown = p->wentDown = true;
      break;
    }
    case InputEvent::Kind::PointerMove:
      if (Pointer* p = find(e.pointer)) {
        // Moves add up: from x 10 to 12 to 15 gives a delta of 5.
        p->delta += e.position - p->position;
        p->position = e.position;
      }
      break;
    case InputEvent::Kind::PointerUp:
      if (Pointer* p = find(e.pointer); p && p->isDown) {
        p->delta += e.position - p->position;
        p->position = e.position;
        p->isDown = false;
        p->wentUp = true;
      }
      break;
  }
  // Reached by pointer events even without an entry, so an unpressed mouse still updates it; key
  // events have returned by now.
  hover_ = e.position;
  if (const Pointer* p = primaryPointer()) lastPrimary_ = p->id;
}

const Pointer* Input::pointer(int id) const {
  return const_cast<Input*>(this)->find(id);
}

const Pointer* Input::primaryPointer() const {
  // Pointers are kept in the order they went down: the first one still down is the primary.
  for (const Pointer& p : pointers_)
    if (p.isDown) return &p;
  // If 1 and 2 are held and both lift in one frame, 1 first, then 2 became primary in between and
  // is chosen here over the front entry.
  if (const Pointer* last = pointer(lastPrimary_)) return last;
  return pointers_.empty() ? nullptr : &pointers_.front();
}

bool Input::pointerWentDown() const {
  const Pointer* p = primaryPointer();
  return p && p->wentDown;
}

bool Input::pointerIsDown() const {
  const Pointer* p = primaryPointer();
  return p && p->isDown;
}

bool Input::pointerWentUp() const {
  const Pointer* p = primaryPointer();
  return p && p->wentUp;
}

Vec2 Input::pointerPosition() const {
  const Pointer* p = primaryPointer();
  return p ? p->position : hover_;
}

}  // namespace furrow
