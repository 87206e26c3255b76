#pragma once
/// The enabled components of one kind (cameras, lights, mesh renderers, decals, particle systems), so the
/// renderer finds what to draw without walking the scene. A component joins in onEnable and leaves in
/// onDisable. One list holds the components of every engine, so readers filter by engine. The component
/// class keeps an `EnabledSlot enabledSlot_` and befriends EnabledList.

#include <vector>

namespace furrow {

class Engine;

/// A component's place in its EnabledList; a copy starts outside every list.
struct EnabledSlot {
  int index = -1;
  EnabledSlot() = default;
  EnabledSlot(const EnabledSlot&) {}
  EnabledSlot& operator=(const EnabledSlot&) { return *this; }
};

template <class T>
class EnabledList {
 public:
  /// Adds `c`; adding twice is harmless.
  void add(T* c) {
    if (c->enabledSlot_.index >= 0) return;
    c->enabledSlot_.index = int(items_.size());
    items_.push_back(c);
  }
  /// Removes `c` in constant time (the last item takes its place).
  void remove(T* c) {
    const int i = c->enabledSlot_.index;
    if (i < 0) return;
    items_[i] = items_.back();
    items_[i]->enabledSlot_.index = i;
    items_.pop_back();
    c->enabledSlot_.index = -1;
  }
  /// Calls `fn(T&)` for every enabled component of `engine`.
  template <class Fn>
  void forEach(const Engine& engine, Fn&& fn) const {
    for (T* c : items_)
      if (&c->engine() == &engine) fn(*c);
  }

 private:
  std::vector<T*> items_;
};

}  // namespace furrow
