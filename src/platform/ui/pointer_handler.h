#pragma once
/// Pointer events of the UI and the interface of components that take them. A component that derives
/// from PointerHandler (besides Component) receives the events the event system routes to its entity.

#include <string>
#include <vector>

#include "platform/core/field_visitor.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace furrow {
class Engine;
}

namespace furrow::ui {

/// One pointer event. Positions are screen pixels, origin bottom-left.
struct PointerEvent {
  Vec2 position{0.f};       ///< where the pointer is now
  Vec2 pressPosition{0.f};  ///< where it went down
  Vec2 delta{0.f};          ///< movement since the previous event of this press
  EntityRef pressed;        ///< the entity that took the press
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerDown(const PointerEvent&) {}
  /// Every frame while the press this entity took is held (after onPointerDown).
  virtual void onPointerHeld(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  /// Released over the entity that took the press, without a drag in between.
  virtual void onPointerClick(const PointerEvent&) {}
  /// True for handlers that take drags (scroll views, sliders); the nearest such entity above the
  /// pressed element receives them once the pointer has moved past the drag threshold.
  virtual bool handlesDrag() const { return false; }
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}
};

/// A press handler or event bound in a template: an operation called by name on an entity, with an
/// optional argument ("JumpTo" with 2, "UpdatePlayer" with an entity). See operation.h.
struct UiAction {
  EntityRef target;
  std::string operation;
  /// "none", "int", "float", "string" or "entity": which of the values below is passed.
  std::string argument = "none";
  int intValue = 0;
  float floatValue = 0.f;
  std::string stringValue;
  EntityRef entityValue;

  /// Calls the operation on every active component of `target` that declares it; false when nothing
  /// was called (a missing target or operation is logged by the caller).
  bool run() const;
  void visitFields(FieldVisitor& v);
};

/// Runs every action of a list, logging the ones that reached nothing.
void runActions(const std::vector<UiAction>& actions, Engine& engine, std::string_view what);

}  // namespace furrow::ui
