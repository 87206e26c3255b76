/*
 * Turns one pointer sample a frame into calls on PointerHandler components. The run method lays
 * the canvases out first, so hit tests use this frame's rectangles, and process then compares the
 * new sample with last_ to choose press, hold or release. A press stores its two target entities,
 * and hold and release keep sending to those until release clears them, wherever the pointer has
 * moved meanwhile.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace furrow::ui {

namespace {

bool hasHandler(const Entity& e, bool wantsDrag) {
  for (const auto& c : e.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (!wantsDrag || h->handlesDrag())) return true;
  }
  return false;
}

/// The nearest entity from `e` upwards with a (drag-taking) handler, or nullptr.
Entity* handlerAbove(Entity* e, bool wantsDrag) {
  for (; e; e = e->transform().parent())
    if (hasHandler(*e, wantsDrag)) return e;
  return nullptr;
}

// Appends a parent's graphics before its children's, the drawing order that raycastAll reads
// backwards. An inactive entity leaves out its whole subtree.
void collectGraphics(Entity& e, std::vector<Graphic*>& out) {
  if (!e.activeInHierarchy()) return;
  for (const auto& c : e.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) out.push_back(g);
  for (Entity* child : e.transform().children())
    collectGraphics(*child, out);
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
  engine_.setService(this);
}

EventSystem::~EventSystem() {
  // Another EventSystem may have registered since, and its registration must stay.
  if (engine_.service<EventSystem>() == this) engine_.setService<EventSystem>(nullptr);
}

std::vector<Graphic*> EventSystem::raycastAll(Vec2 screen) const {
  std::vector<Graphic*> hits;
  const std::vector<Canvas*> list = activeRootCanvases(engine_);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    std::vector<Graphic*> drawn;
    collectGraphics((*it)->entity(), drawn);
    // Later in drawing order is on top.
    for (auto g = drawn.rbegin(); g != drawn.rend(); ++g) {
      if (!(*g)->raycastTarget) continue;
      const RectTransform* r = (*g)->rectTransform();
      if (r && r->containsScreenPoint(screen)) hits.push_back(*g);
    }
  }
  return hits;
}

template <class F>
void EventSystem::send(const EntityRef& target, F&& f) {
  Entity* e = target.get();
  if (!e || !e->activeInHierarchy()) return;
  // A handler may remove components or destroy the entity, which would break a loop over
  // components(). So the handlers are gathered as Refs first, and each is checked again just
  // before its call.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : e->components())
    if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
  for (auto& ref : handlers)
    if (Component* c = ref.get(); c && c->isActiveAndEnabled()) f(*dynamic_cast<PointerHandler*>(c));
}

void EventSystem::run(Engine&) {
  layoutCanvases(engine_);
  if (keySource_) keyAxes_ = keySource_();
  if (source_) process(source_());
}

void EventSystem::process(const PointerSample& sample) {
  pressedThisFrame_ = sample.down && !last_.down;
  const bool released = !sample.down && last_.down;
  last_ = sample;
  if (pressedThisFrame_)
    press(sample.position);
  else if (sample.down)
    hold(sample.position);
  else if (released)
    release(sample.position);
}

void EventSystem::press(Vec2 at) {
  const std::vector<Graphic*> hits = raycastAll(at);
  Entity* top = hits.empty() ? nullptr : &hits.front()->entity();
  // The two targets can differ: for a button inside a scroll view, the button takes the press and
  // the scroll view the drag. With nothing hit both are null, and the press sends nothing until
  // the next one.
  pressed_ = handlerAbove(top, false);
  dragTarget_ = handlerAbove(top, true);
  pressPosition_ = previous_ = at;
  dragging_ = false;
  clickEligible_ = bool(pressed_);
  const PointerEvent ev{at, at, Vec2(0.f), pressed_};
  send(pressed_, [&](PointerHandler& h) { h.onPointerDown(ev); });
}

void EventSystem::hold(Vec2 at) {
  const PointerEvent ev{at, pressPosition_, at - previous_, pressed_};
  send(pressed_, [&](PointerHandler& h) { h.onPointerHeld(ev); });
  // Distance is measured from the press, so slow movement adds up over frames: from (100, 100) to
  // (106, 108) is exactly 10 pixels and starts a drag at the default threshold. Clearing
  // clickEligible_ here means a release sends either a click or an end of drag, not both.
  if (!dragging_ && dragTarget_ && glm::length(at - pressPosition_) >= dragThreshold) {
    dragging_ = true;
    clickEligible_ = false;
    send(dragTarget_, [&](PointerHandler& h) { h.onBeginDrag(ev); });
  }
  if (dragging_ && at != previous_) send(dragTarget_, [&](PointerHandler& h) { h.onDrag(ev); });
  previous_ = at;
}

void EventSystem::release(Vec2 at) {
  const PointerEvent ev{at, pressPosition_, at - previous_, pressed_};
  send(pressed_, [&](PointerHandler& h) { h.onPointerUp(ev); });
  if (clickEligible_) {
    bool over = false;
    // Every hit counts, not just the topmost, so a graphic lying over the pressed entity does not
    // cancel its click.
    for (Graphic* g : raycastAll(at))
      for (Entity* e = &g->entity(); e && !over; e = e->transform().parent())
        over = e == pressed_.get();
    if (over) send(pressed_, [&](PointerHandler& h) { h.onPointerClick(ev); });
  }
  if (dragging_) send(dragTarget_, [&](PointerHandler& h) { h.onEndDrag(ev); });
  pressed_ = nullptr;
  dragTarget_ = nullptr;
  dragging_ = false;
  clickEligible_ = false;
}

void layoutCanvases(Engine& engine) {
  // Each root canvas places only its own tree, so the order among them does not matter here.
  for (Canvas* c : activeRootCanvases(engine))
    c->layout();
}

}  // namespace furrow::ui
