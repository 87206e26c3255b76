#pragma once
/// Generational handles for entities and components.
///
/// A handle names an object by slot and generation. When the object is destroyed its slot's generation
/// moves on, so every handle to it reads as none from then on, even after the slot is reused. Store
/// handles, never raw pointers, for anything that can die (targets, owners, pooled entities).

#include <cstdint>
#include <memory>
#include <vector>

namespace furrow {

class Entity;
class Component;

/// Slot index and generation; generation 0 is the null id.
struct SlotId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool operator==(const SlotId&) const = default;
  explicit operator bool() const { return generation != 0; }
};

/// The table that resolves handles; owned by the engine.
class ObjectTable {
 public:
  Entity* entity(SlotId id) const {
    return id.index < entities_.size() && entities_[id.index].generation == id.generation && id.generation
               ? entities_[id.index].object
               : nullptr;
  }
  Component* component(SlotId id) const {
    return id.index < components_.size() && components_[id.index].generation == id.generation && id.generation
               ? components_[id.index].object
               : nullptr;
  }

  SlotId addEntity(Entity* e) { return add(entities_, freeEntities_, e); }
  SlotId addComponent(Component* c) { return add(components_, freeComponents_, c); }
  void removeEntity(SlotId id) { remove(entities_, freeEntities_, id); }
  void removeComponent(SlotId id) { remove(components_, freeComponents_, id); }

  std::size_t liveEntityCount() const { return entities_.size() - freeEntities_.size(); }

 private:
  template <class T>
  struct Slot {
    T* object = nullptr;
    std::uint32_t generation = 0;
  };
  template <class T>
  static SlotId add(std::vector<Slot<T>>& slots, std::vector<std::uint32_t>& freeList, T* object) {
    std::uint32_t index;
    if (!freeList.empty()) {
      index = freeList.back();
      freeList.pop_back();
    } else {
      index = std::uint32_t(slots.size());
      slots.push_back({});
    }
    Slot<T>& s = slots[index];
    s.object = object;
    if (++s.generation == 0) s.generation = 1;
    return {index, s.generation};
  }
  template <class T>
  static void remove(std::vector<Slot<T>>& slots, std::vector<std::uint32_t>& freeList, SlotId id) {
    if (id.index >= slots.size() || slots[id.index].generation != id.generation) return;
    Slot<T>& s = slots[id.index];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    freeList.push_back(id.index);
  }

  std::vector<Slot<Entity>> entities_;
  std::vector<std::uint32_t> freeEntities_;
  std::vector<Slot<Component>> components_;
  std::vector<std::uint32_t> freeComponents_;
};

/// Handle to an entity. Reads as none once the entity is destroyed.
class EntityRef {
 public:
  EntityRef() = default;
  EntityRef(std::nullptr_t) {}
  /// Handle to `e` (none for nullptr).
  EntityRef(const Entity* e);

  Entity* get() const { return table_ ? table_->entity(id_) : nullptr; }
  Entity* operator->() const { return get(); }
  Entity& operator*() const { return *get(); }
  /// True while the entity exists.
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const EntityRef& o) const { return get() == o.get(); }
  bool operator==(const Entity* e) const { return get() == e; }

  SlotId id() const { return id_; }

 private:
  const ObjectTable* table_ = nullptr;
  SlotId id_;
};

/// Untyped part of a component handle (used by field visitors).
class ComponentRefBase {
 public:
  ComponentRefBase() = default;
  ComponentRefBase(const Component* c);

  Component* getComponent() const { return table_ ? table_->component(id_) : nullptr; }
  void reset(const Component* c) { *this = ComponentRefBase(c); }

 protected:
  const ObjectTable* table_ = nullptr;
  SlotId id_;
};

/// Handle to a component of type T. Reads as none once the component or its entity is destroyed.
template <class T>
class Ref : public ComponentRefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* c) : ComponentRefBase(c) {}

  T* get() const { return static_cast<T*>(getComponent()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return getComponent() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* c) const { return get() == c; }
};

}  // namespace furrow
