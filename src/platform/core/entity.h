#pragma once
/// Entities: named, tagged, layered scene objects with a transform and a list of components.
///
/// Entities are created and destroyed only through the Engine (createEntity, instantiate, destroy), which
/// owns them. Hold an EntityRef, not an Entity*, across frames.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/operation.h"
#include "platform/core/transform.h"

namespace furrow {

class Engine;
class Component;
struct ComponentType;

class Entity {
 public:
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  ~Entity();

  Engine& engine() const { return *engine_; }
  SlotId id() const { return id_; }
  EntityRef ref() const { return EntityRef(this); }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  /// Tag string ("Player", "Enemy", "Untagged"...). New entities are "Untagged".
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  /// Physics layer, 0 to 31.
  int layer() const { return layer_; }
  void setLayer(int layer);

  /// The entity's own active flag.
  bool activeSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active: only then do its components receive hooks.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates; on-create, on-enable and on-disable hooks of the affected components run
  /// before this returns. Deactivating ends the routines of every component below.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  /// Path from the root, names joined by '/' ("Canvas/ExpBar/Exp").
  std::string path() const;

  /// Kept alive across scene loads (applies to the root of this entity's hierarchy).
  bool isPersistent() const;
  /// Set by Engine::destroy; the entity goes at the end of the frame and receives no more hooks.
  bool isDestroyPending() const { return destroyPending_; }
  /// True for the stored originals of templates, which never run hooks.
  bool isPrototype() const { return prototype_; }

  // --- components ---
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Adds a component of type T; its on-create (and on-enable) run at once if the entity is active.
  template <class T>
  T* addComponent();

  /// First component that is a T (or derives from it), or nullptr.
  template <class T>
  T* getComponent() const;
  /// Every component that is a T, appended to `out`.
  template <class T>
  void getComponents(std::vector<T*>& out) const;
  /// First T on this entity or a descendant (depth first); inactive descendants only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  /// Every T on this entity and its descendants (depth first), appended to `out`.
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  /// Calls the operation `name` on every active, enabled component of this entity that declares it
  /// (see operation.h); returns how many were called.
  int invoke(std::string_view name, const OperationArg& arg = {});

  /// First T on this entity or an ancestor.
  template <class T>
  T* getComponentInParent() const;

 private:
  friend class Engine;
  friend class TemplateLoader;
  explicit Entity(Engine& engine) : engine_(&engine), transform_(*this) {}
  Component* addComponentOfType(std::unique_ptr<Component> c, const ComponentType& type);

  /// How many entities of this tree (this one included) have each tag, by the tag's number; "Untagged"
  /// (number 0) is not counted. Finds by tag skip every tree that holds none.
  struct TagCount {
    std::uint32_t tag;
    std::uint32_t count;
  };
  bool treeHoldsTag(std::uint32_t tag) const {
    for (const TagCount& t : tagsInTree_)
      if (t.tag == tag) return true;
    return false;
  }
  /// Adds `delta` entities with tag number `tag` to the counts of this tree and of every tree above it.
  void countTagUp(std::uint32_t tag, int delta);
  /// Adds (sign 1) or takes away (sign -1) a whole tree's counts in this tree and every tree above it.
  void countTagsUp(const std::vector<TagCount>& counts, int sign);

  Engine* engine_;
  SlotId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint32_t tagNumber_ = 0;
  std::vector<TagCount> tagsInTree_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool persistent_ = false;
  bool destroyPending_ = false;
  bool prototype_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace furrow

#include <array>
#include <atomic>
#include <type_traits>

#include "platform/core/component.h"

namespace furrow {

namespace detail {
/// `c` as a T, or nullptr when it is none. Whether a component type is a T is found out once per type,
/// by dynamic_cast, and kept in a table by ComponentType::index: looking components up by class is hot
/// (every script finds its neighbours every frame), and walking the type information each time is not
/// cheap.
template <class T>
T* componentAs(Component* c) {
  if constexpr (!std::is_base_of_v<Component, T> || std::is_same_v<Component, T>) {
    return dynamic_cast<T*>(c);
  } else {
    // 0: not asked yet, 1: is a T, 2: is not.
    static std::array<std::atomic<unsigned char>, 1024> known{};
    const std::size_t i = c->type().index;
    if (i >= known.size()) return dynamic_cast<T*>(c);
    unsigned char k = known[i].load(std::memory_order_relaxed);
    if (k == 0) {
      k = dynamic_cast<T*>(c) ? 1 : 2;
      known[i].store(k, std::memory_order_relaxed);
    }
    return k == 1 ? static_cast<T*>(c) : nullptr;
  }
}
}  // namespace detail

template <class T>
T* Entity::addComponent() {
  return static_cast<T*>(addComponentOfType(componentType<T>().create(), componentType<T>()));
}

template <class T>
T* Entity::getComponent() const {
  for (const auto& c : components_)
    if (auto* t = detail::componentAs<T>(c.get()); t && !c->isDestroyPending()) return t;
  return nullptr;
}

template <class T>
void Entity::getComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (auto* t = detail::componentAs<T>(c.get()); t && !c->isDestroyPending()) out.push_back(t);
}

template <class T>
T* Entity::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !prototype_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (Entity* child : transform_.children())
    if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void Entity::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !prototype_) return;
  getComponents<T>(out);
  for (Entity* child : transform_.children())
    child->getComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Entity::getComponentInParent() const {
  for (const Entity* e = this; e; e = e->transform_.parent())
    if (T* t = e->getComponent<T>()) return t;
  return nullptr;
}

}  // namespace furrow
