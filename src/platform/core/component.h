#pragma once
/// Components: the behaviour attached to entities. Derive from Component, declare the type with
/// FURROW_COMPONENT(Name) and override the hooks you need; a hook not overridden costs nothing.
///
/// Hook order (docs/frame_order.md has the whole frame):
///   onCreate   once, when the component first becomes active in the hierarchy (at once for an active
///              entity; later for one created inactive)
///   onEnable   every time it becomes active and enabled (after onCreate the first time)
///   onStart    once, before its first physics step or frame hook; on a scene load every onCreate of the
///              scene has run before any onStart. ComponentType::startOrder orders starts across types.
///   onFixedUpdate  every physics step (0.02 s of scaled time; none at time scale 0)
///   onUpdate       every frame
///   onLateUpdate   every frame, after routines and animation
///   onDisable  every time it stops being active and enabled (also before onDestroy)
///   onDestroy  once, when destroyed (end of frame) or when its scene is unloaded
///   onTriggerEnter/Exit, onCollisionEnter/Exit  after a physics step, from the physics layer
/// Hooks only run while the entity is active in the hierarchy and the component is enabled, and never
/// after destroy() was called on it or its entity.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/contact.h"
#include "platform/core/handle.h"
#include "platform/core/operation.h"
#include "platform/core/routine.h"

namespace furrow {

class Engine;
class Entity;
class Transform;
class FieldVisitor;
class Component;

/// Bits of the per-frame hooks a type overrides.
enum HookBits : unsigned {
  kHookFixedUpdate = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
};

/// Everything the engine knows about a component class.
struct ComponentType {
  std::string_view name;
  std::unique_ptr<Component> (*create)() = nullptr;
  std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
  unsigned hooks = 0;
  /// Lower start orders run their onStart first within one batch of pending starts (default 0).
  int startOrder = 0;
  /// Operations callable by name (from T::declareOperations, see operation.h).
  std::vector<OperationEntry> operations;
  /// A number of its own, counted from 0 in the order the types are first used (for look-ups by class).
  std::size_t index = 0;

  /// The operation `name`, or nullptr.
  const OperationEntry* findOperation(std::string_view name) const {
    for (const OperationEntry& op : operations)
      if (op.name == name) return &op;
    return nullptr;
  }
};

/// The type record of T (built once).
template <class T>
const ComponentType& componentType();

class Component {
 public:
  virtual ~Component() = default;

  Entity& entity() const { return *entity_; }
  Transform& transform() const;
  Engine& engine() const;
  const ComponentType& type() const { return *type_; }
  SlotId id() const { return id_; }

  /// Enabled flag of the component itself (hooks also need an active entity).
  bool enabled() const { return enabled_; }
  /// Enables or disables; onEnable/onDisable run at once when the effective state changes.
  void setEnabled(bool enabled);
  /// Enabled and on an entity that is active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const { return activeAndEnabled_; }
  bool isDestroyPending() const { return destroyPending_; }

  // --- hooks ---
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onFixedUpdate() {}
  virtual void onUpdate() {}
  virtual void onLateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(const TriggerEvent&) {}
  virtual void onTriggerExit(const TriggerEvent&) {}
  virtual void onCollisionEnter(const CollisionEvent&) {}
  virtual void onCollisionExit(const CollisionEvent&) {}

  /// Describes the fields once, for loading from templates, copying and dumping state. Settings (public
  /// tuning values and references) use v.field(); run-time state uses v.state() (dumped, not loaded).
  virtual void visitFields(FieldVisitor&) {}
  /// Checks the loaded settings; a non-empty result is a content error naming what is wrong
  /// (reported with the template's file and entity path).
  virtual std::string validate() const { return {}; }

  // --- routines ---
  /// Starts a routine owned by this component (see routine.h). Refused (empty handle) while the
  /// component's entity is inactive.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle h);
  void stopAllRoutines();

 protected:
  Component() = default;
  /// Copies the settings of a component; the copy gets a new identity and no routines.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class Engine;
  friend class Entity;
  friend class TemplateLoader;
  Entity* entity_ = nullptr;
  const ComponentType* type_ = nullptr;
  SlotId id_;
  std::uint64_t sequence_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enableCalled_ = false;
  bool destroyPending_ = false;
  bool startQueued_ = false;
  /// isActiveAndEnabled(), worked out again by the engine whenever what it depends on changes (the
  /// enabled flag, either destroy, the entity's activity in the hierarchy): every hook dispatch and
  /// many scripts ask for it, thousands of times a frame, and it is set a few dozen times.
  bool activeAndEnabled_ = false;
  void refreshActiveAndEnabled();
};

/// Declares a component type's name inside its class body: FURROW_COMPONENT(PlayerAttributes).
#define FURROW_COMPONENT(Name)                   \
 public:                                         \
  static constexpr std::string_view typeName() { \
    return #Name;                                \
  }

namespace detail {
template <class T>
concept HasStartOrder = requires {
  T::kStartOrder;
};
template <class T>
concept HasOperations = requires(OperationList<T>& ops) {
  T::declareOperations(ops);
};

/// The next free ComponentType::index.
std::size_t nextComponentTypeIndex();

template <class T>
unsigned hookBits() {
  unsigned bits = 0;
  if (!std::is_same_v<decltype(&T::onFixedUpdate), void (Component::*)()>) bits |= kHookFixedUpdate;
  if (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) bits |= kHookUpdate;
  if (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>) bits |= kHookLateUpdate;
  return bits;
}
}  // namespace detail

template <class T>
const ComponentType& componentType() {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
  static_assert(std::is_copy_constructible_v<T>, "components must be copyable (templates copy them)");
  static const ComponentType type = [] {
    ComponentType t;
    t.name = T::typeName();
    t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    t.clone = [](const Component& c) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(c));
    };
    t.hooks = detail::hookBits<T>();
    t.index = detail::nextComponentTypeIndex();
    if constexpr (detail::HasStartOrder<T>) t.startOrder = T::kStartOrder;
    if constexpr (detail::HasOperations<T>) {
      OperationList<T> ops(t.operations);
      T::declareOperations(ops);
    }
    return t;
  }();
  return type;
}

}  // namespace furrow
