/*
 * Runs the lives of entities and components: creating, copying, activating, searching and
 * destroying them, and swapping scenes, all driven by the phases of a frame. A new tree is built
 * without running hooks, placed under a parent or among the roots, and only then does
 * refreshHierarchy activate it. Activation queues components for onStart, and runPendingStarts
 * empties that queue before the fixed and update hooks. The destroy and loadScene calls record a
 * request that the Cleanup phase carries out. Hooks may call back into the engine, so many loops
 * around them walk copies, indices or checked references.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/activity_version.h"
#include "platform/core/field_visitor.h"
#include "platform/storage/key_value_store.h"

namespace furrow {

void assertionFailed(const char* cond, const char* msg, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, msg, cond);
  std::abort();
}

namespace {

// Redirects the references of a copied tree from the originals to their copies. A reference to
// something that was not copied finds no entry and keeps pointing at the original, so a copy can
// still refer to objects outside its tree.
class RemapVisitor final : public ReferenceVisitor {
 public:
  explicit RemapVisitor(const Remap& remap) : remap_(remap) {}

 protected:
  void onEntity(const FieldInfo&, EntityRef& ref) override {
    if (Entity* copy = remap_.copyOf(ref.get())) ref = EntityRef(copy);
  }
  void onComponent(const FieldInfo&, ComponentRefBase& ref, ComponentMatcher) override {
    if (Component* copy = remap_.copyOf(ref.getComponent())) ref.reset(copy);
  }

 private:
  const Remap& remap_;
};

// Orders the pairs by the address of the original. std::less gives a total order even for
// unrelated pointers, which a plain < does not promise. findCopy searches with the same ordering,
// so the two must change together.
template <class Pairs>
void sortByOriginal(Pairs& pairs) {
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    return std::less<>()(a.first, b.first);
  });
}

// Binary search, valid only on pairs sorted by sortByOriginal. A null original gives nullptr, as
// the pairs are made from references and hold no null key.
template <class Pairs, class Key>
auto findCopy(const Pairs& pairs, Key* original) -> decltype(pairs.front().second) {
  const auto it = std::lower_bound(pairs.begin(), pairs.end(), original, [](const auto& pair, Key* key) {
    return std::less<>()(pair.first, key);
  });
  return it != pairs.end() && it->first == original ? it->second : nullptr;
}

/// A walk of the tree, depth first, where nothing runs that could change it (setting flags, collecting,
/// remapping): no copy of each entity's children, which would cost an allocation for every entity with any.
template <class F>
void forEachInFixedTree(Entity& e, F&& f) {
  f(e);
  for (Entity* c : e.transform().children())
    forEachInFixedTree(*c, f);
}

/// Takes `e` out of `list` (a parent's children or the roots), keeping the order of the rest. It is in
/// there once; a search that stops there and one move of the rest, rather than a pass over them all.
void eraseOne(std::vector<Entity*>& list, const Entity* e) {
  if (const auto it = std::find(list.begin(), list.end(), e); it != list.end()) list.erase(it);
}

/// The first active entity of the tree, depth first, that is not being destroyed and `match`es.
template <class F>
Entity* firstInTree(Entity& e, F&& match) {
  if (!e.activeInHierarchy()) return nullptr;  // and so is everything below it
  if (!e.isDestroyPending() && match(std::as_const(e))) return &e;
  for (Entity* c : e.transform().children())
    if (Entity* found = firstInTree(*c, match)) return found;
  return nullptr;
}

}  // namespace

std::size_t Engine::nextServiceSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

Engine::Engine(std::filesystem::path assetDir)
    : store_(KeyValueStore::openInMemory(log_)), routines_(time_), templates_(*this, std::move(assetDir)) {}

// Walks a copy of the roots, because destroyNow takes each one out of roots_ as it goes.
Engine::~Engine() {
  const std::vector<Entity*> roots = roots_;
  for (Entity* r : roots)
    destroyNow(*r);
  routines_.sweep();
}

void Engine::setStore(std::unique_ptr<KeyValueStore> store) {
  store_ = std::move(store);
}

// ---------------------------------------------------------------------------------------------------
// Entities

Entity* Engine::newEntity(bool prototype) {
  Entity* e = new Entity(*this);
  e->id_ = objects_.addEntity(e);
  e->prototype_ = prototype;
  return e;
}

// The entity is linked to its parent before the refresh, since its activity in the hierarchy is
// worked out from the parent's.
Entity* Engine::createEntity(std::string name, Entity* parent) {
  Entity* e = newEntity(false);
  e->name_ = std::move(name);
  placeNewRoot(e, parent);
  refreshHierarchy(*e);
  return e;
}

// Identity comes first: refreshActiveAndEnabled reads entity_, and the hook lists store the id. No
// hook runs here; the caller activates the component afterwards. A prototype's components stay out
// of the hook lists, so the frame never visits them. The rising sequence_ later settles the order
// of starts with equal startOrder.
void Engine::attachComponent(Entity& e, std::unique_ptr<Component> c, const ComponentType& type) {
  c->entity_ = &e;
  c->type_ = &type;
  c->id_ = objects_.addComponent(c.get());
  c->sequence_ = nextSequence_++;
  c->refreshActiveAndEnabled();
  if (!e.prototype_) {
    if (type.hooks & kHookFixedUpdate) fixedList_.push_back(c->id_);
    if (type.hooks & kHookUpdate) updateList_.push_back(c->id_);
    if (type.hooks & kHookLateUpdate) lateList_.push_back(c->id_);
  }
  e.components_.push_back(std::move(c));
}

void Engine::placeNewRoot(Entity* e, Entity* parent) {
  if (parent)
    linkChild(*e, *parent);
  else
    roots_.push_back(e);
}

// Adds the tag counts of the child's whole tree to the parent's side. unlinkChild takes the same
// counts off again, so a link changed without this pair would leave firstWithTag and
// collectWithTag skipping trees that hold the tag, or walking trees that do not.
void Engine::linkChild(Entity& child, Entity& parent) {
  child.transform_.parent_ = &parent;
  child.transform_.poseChanged();
  parent.transform_.children_.push_back(&child);
  parent.countTagsUp(child.tagsInTree_, 1);
}

void Engine::unlinkChild(Entity& child) {
  Entity* parent = child.transform_.parent_;
  if (!parent) return;
  eraseOne(parent->transform_.children_, &child);
  child.transform_.parent_ = nullptr;
  child.transform_.poseChanged();
  parent->countTagsUp(child.tagsInTree_, -1);
}

// Numbers tags in order of first use: the size is read before the insertion, so the first tag gets
// 0 and the next new one 1. A known tag keeps its number, and numbers are not given back here.
std::uint32_t Engine::tagNumberOf(const std::string& tag) {
  return tagNumbers_.try_emplace(tag, std::uint32_t(tagNumbers_.size())).first->second;
}

std::optional<std::uint32_t> Engine::tagNumber(std::string_view tag) const {
  const auto it = tagNumbers_.find(tag);
  return it == tagNumbers_.end() ? std::nullopt : std::optional(it->second);
}

// Moves one count from the old tag to the new one. Setting the tag it already has returns early
// and leaves the activity count alone, so cached answers stay good.
void Engine::retag(Entity& e, std::string tag) {
  const std::uint32_t n = tagNumberOf(tag);
  e.tag_ = std::move(tag);
  if (n == e.tagNumber_) return;
  ++activityVersion();
  e.countTagUp(e.tagNumber_, -1);
  e.countTagUp(n, 1);
  e.tagNumber_ = n;
}

void Remap::add(const Entity& original, Entity& copy) {
  entities.emplace_back(&original, &copy);
  sorted = false;
}

void Remap::add(const Component& original, Component& copy) {
  components.emplace_back(&original, &copy);
  sorted = false;
}

// Does nothing when already sorted, so remapping several roots against one Remap sorts only once.
void Remap::sort() {
  if (sorted) return;
  sortByOriginal(entities);
  sortByOriginal(components);
  sorted = true;
}

Entity* Remap::copyOf(const Entity* original) const {
  FURROW_ASSERT(sorted, "Remap::sort must come before look-ups");
  return findCopy(entities, original);
}

Component* Remap::copyOf(const Component* original) const {
  FURROW_ASSERT(sorted, "Remap::sort must come before look-ups");
  return findCopy(components, original);
}

void Remap::clear() {
  entities.clear();
  components.clear();
  sorted = true;
}

// Copies a tree parent first and notes each original with its copy in `remap`. References inside
// the copies still point at the originals until remapReferences runs, which must wait until
// everything that may refer to each other is copied. Children and components waiting for
// destruction are left out. No hooks run, and a copy without a parent is in no list until
// placeNewRoot.
Entity* Engine::cloneTree(const Entity& src, Entity* parent, bool prototype, Remap& remap) {
  Entity* e = newEntity(prototype);
  e->name_ = src.name_;
  e->tag_ = src.tag_;
  e->tagNumber_ = src.tagNumber_;
  // Counted while the copy still stands alone; linkChild then passes the count on to the parent.
  e->countTagUp(e->tagNumber_, 1);
  e->layer_ = src.layer_;
  e->activeSelf_ = src.activeSelf_;
  e->persistent_ = src.persistent_;
  e->transform_.localPosition_ = src.transform_.localPosition_;
  e->transform_.localRotation_ = src.transform_.localRotation_;
  e->transform_.localScale_ = src.transform_.localScale_;
  if (parent) linkChild(*e, *parent);
  remap.add(src, *e);
  for (const auto& c : src.components_) {
    if (c->destroyPending_) continue;
    std::unique_ptr<Component> copy = c->type_->clone(*c);
    Component* raw = copy.get();
    attachComponent(*e, std::move(copy), *c->type_);
    remap.add(*c, *raw);
  }
  for (const Entity* child : src.transform_.children_)
    if (!child->destroyPending_) cloneTree(*child, e, prototype, remap);
  return e;
}

void Engine::remapReferences(Entity& copyRoot, Remap& remap) {
  remap.sort();
  RemapVisitor v(remap);
  forEachInFixedTree(copyRoot, [&](Entity& e) {
    for (auto& c : e.components_)
      c->visitFields(v);
  });
}

Entity* Engine::copyWithReferences(const Entity& original) {
  // The lists are kept for the next copy; taken out while in use, so a copy made meanwhile gets its own.
  Remap remap = std::exchange(remapLists_, Remap{});
  remap.clear();
  Entity* e = cloneTree(original, nullptr, false, remap);
  remapReferences(*e, remap);
  remapLists_ = std::move(remap);
  return e;
}

// The references are remapped before refreshHierarchy, so the first onCreate already sees the
// copy's own objects. By the time this returns, an active copy has had onCreate and onEnable,
// while onStart waits for the next runPendingStarts.
Entity* Engine::instantiate(const Entity& original, Entity* parent) {
  Entity* e = copyWithReferences(original);
  placeNewRoot(e, parent);
  refreshHierarchy(*e);
  return e;
}

Entity* Engine::instantiate(const Template& t, Entity* parent) {
  return instantiate(t.root(), parent);
}

Entity* Engine::instantiate(const TemplateRef& t, Entity* parent) {
  if (!t.resolved) {
    log_.error("cannot create a copy of the template '" + t.path + "': it is not loaded");
    return nullptr;
  }
  return instantiate(*t.resolved, parent);
}

Entity* Engine::instantiate(const Template& t, const Vec3& position, const Quat& rotation, Entity* parent) {
  // Place the copy before its hooks run, so that on-create sees its final pose.
  Entity* e = copyWithReferences(t.root());
  placeNewRoot(e, parent);
  e->transform_.setPosition(position);
  e->transform_.setRotation(rotation);
  refreshHierarchy(*e);
  return e;
}

// The flag goes on the root of the tree, since a scene change looks only at roots. Moving that
// root under a parent with reparent clears it again.
void Engine::setPersistent(Entity* e) {
  if (!e) return;
  e->transform_.root().persistent_ = true;
}

// A prototype only stores the flag, which cloneTree hands on to its copies; no hooks run for it.
void Engine::setActive(Entity& e, bool active) {
  if (e.activeSelf_ == active || e.prototype_) {
    e.activeSelf_ = active;
    return;
  }
  e.activeSelf_ = active;
  refreshHierarchy(e);
}

// Works out whether an entity is active from its own flag and its parent's state, then does the
// same for the children. Hooks run only where the answer changed: switching a parent off under
// which a child was already off gives the parent's components onDisable and leaves the child's
// alone. The entity's own components run before its children's.
void Engine::refreshHierarchy(Entity& e) {
  if (e.prototype_) return;
  const Entity* parent = e.transform_.parent_;
  const bool now = e.activeSelf_ && !e.destroyPending_ && (!parent || parent->activeInHierarchy_);
  if (now != e.activeInHierarchy_) {
    e.activeInHierarchy_ = now;
    // All cached states are brought up to date before the first hook, so a hook asking about a
    // sibling component gets the new answer.
    refreshComponentStates(e);
    // Hooks may add components or change the hierarchy; walk by index and re-check as we go.
    for (std::size_t i = 0; i < e.components_.size(); ++i) {
      Component& c = *e.components_[i];
      // A hook has switched the entity back, and that nested call has already dealt with the
      // components; going on would apply the outdated state.
      if (e.activeInHierarchy_ != now) break;
      if (now)
        activateComponent(c);
      else
        deactivateComponent(c);
    }
  }
  // Hooks may change the children: walk a copy, on the stack for the usual few (this runs for every
  // entity taken from a pool and put back).
  const std::vector<Entity*>& live = e.transform_.children_;
  if (live.empty()) return;
  constexpr std::size_t kFew = 16;
  Entity* few[kFew];
  std::vector<Entity*> many;
  Entity* const* children = few;
  const std::size_t n = live.size();
  if (n <= kFew) {
    std::copy(live.begin(), live.end(), few);
  } else {
    many = live;
    children = many.data();
  }
  // A child that a hook moved elsewhere is skipped, as reparent has refreshed it under its new
  // parent. One added meanwhile is not in the copy and was refreshed by the call that added it.
  for (std::size_t i = 0; i < n; ++i)
    if (children[i]->transform_.parent_ == &e) refreshHierarchy(*children[i]);
}

void Engine::refreshComponentStates(Entity& e) {
  for (auto& c : e.components_)
    c->refreshActiveAndEnabled();
}

// Brings a component to life as far as its state allows, and may be called again at any time:
// created_ lets onCreate run once, and enableCalled_ pairs each onEnable with one onDisable. A
// component that is disabled still gets onCreate here when its entity is active.
void Engine::activateComponent(Component& c) {
  // An earlier component's on-create may have destroyed the entity: then nothing more runs on it.
  if (c.destroyPending_ || c.entity_->destroyPending_ || !c.entity_->activeInHierarchy_) return;
  if (!c.created_) {
    c.created_ = true;
    c.onCreate();
  }
  // Checked again because onCreate may have changed things. If it calls setEnabled(false),
  // enabled_ is now false and neither onEnable nor onDisable runs.
  if (c.enabled_ && !c.enableCalled_ && c.entity_->activeInHierarchy_ && !c.destroyPending_) {
    c.enableCalled_ = true;
    c.onEnable();
    // startQueued_ keeps the id in the queue once, even if the component is switched off and on
    // again before the starts run.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStarts_.push_back(c.id_);
    }
  }
}

// Stops the routines even when onEnable never ran. Component::setEnabled(false) does not come
// through here, so disabling a component by itself stops none of its routines.
void Engine::deactivateComponent(Component& c) {
  routines_.stopAll(c.id_);
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    c.onDisable();
  }
}

// The world pose is read before the links change, because afterwards it would be worked out from
// the new parent. Without keepWorldPose the local values stay, and the entity moves along with the
// new parent. A null parent makes it a root.
void Engine::reparent(Entity& e, Entity* parent, bool keepWorldPose) {
  if (e.transform_.parent_ == parent) return;
  const Vec3 pos = e.transform_.position();
  const Quat rot = e.transform_.rotation();
  const Vec3 scale = e.transform_.lossyScale();
  if (e.transform_.parent_)
    unlinkChild(e);
  else
    eraseOne(roots_, &e);
  if (parent) e.persistent_ = false;
  placeNewRoot(&e, parent);
  if (keepWorldPose) {
    e.transform_.setPosition(pos);
    e.transform_.setRotation(rot);
    const Vec3 parentScale = parent ? parent->transform_.lossyScale() : Vec3(1.f);
    // World scale over parent scale gives the local scale: 2 under a parent of 4 becomes 0.5. The
    // lower bound avoids a division by zero under a parent scaled to 0.
    e.transform_.setLocalScale(scale / glm::max(parentScale, Vec3(1e-6f)));
  }
  refreshHierarchy(e);
}

// Marks the whole tree at once, so everything in it stops counting as active straight away, while
// onDisable, onDestroy and the freeing wait for processDestroys. A second call on a marked entity
// does nothing, and prototypes are refused.
void Engine::destroy(Entity* e) {
  if (!e || e->destroyPending_ || e->prototype_) return;
  forEachInFixedTree(*e, [](Entity& x) {
    x.destroyPending_ = true;
    refreshComponentStates(x);
  });
  destroyQueue_.push_back(EntityRef(e));
}

// The component reads as inactive from here on, but stays on its entity until processDestroys
// removes it.
void Engine::destroy(Component* c) {
  if (!c || c->destroyPending_ || c->entity_->prototype_) return;
  c->destroyPending_ = true;
  c->refreshActiveAndEnabled();
  destroyComponentQueue_.push_back(Ref<Component>(c));
}

// Destroys a tree in separate passes: every component is deactivated before the first onDestroy,
// and nothing is freed until all of those hooks have run. An onDestroy can therefore still reach
// the other entities of the tree. Pointers into the tree are invalid once this returns.
void Engine::destroyNow(Entity& e) {
  std::vector<Entity*> tree;
  forEachInFixedTree(e, [&](Entity& x) { tree.push_back(&x); });
  for (Entity* x : tree) {
    x->destroyPending_ = true;
    refreshComponentStates(*x);
    for (auto& c : x->components_)
      deactivateComponent(*c);
  }
  for (Entity* x : tree)
    for (auto& c : x->components_)
      if (c->created_) {
        c->created_ = false;
        c->onDestroy();
      }
  if (e.transform_.parent_)
    unlinkChild(e);
  else
    eraseOne(roots_, &e);
  freeTree(e);
  routines_.sweep();
}

// Frees from the leaves up and runs no component hooks of its own. Ids are removed from objects_
// before the memory goes, so a later look-up by id does not reach a deleted object. The caller
// must already have unlinked `e` from its parent or the roots.
void Engine::freeTree(Entity& e) {
  for (Entity* c : e.transform_.children_) {
    c->transform_.parent_ = nullptr;
    freeTree(*c);
  }
  e.transform_.children_.clear();
  for (auto& c : e.components_) {
    routines_.stopAll(c->id_);
    objects_.removeComponent(c->id_);
  }
  objects_.removeEntity(e.id_);
  delete &e;
}

void Engine::destroyComponentNow(Component& c) {
  Entity& e = *c.entity_;
  deactivateComponent(c);
  if (c.created_) {
    c.created_ = false;
    c.onDestroy();
  }
  // Stops routines once more: the entity may still be active here, so onDisable or onDestroy could
  // have started new ones.
  routines_.stopAll(c.id_);
  routines_.sweep();
  objects_.removeComponent(c.id_);
  std::erase_if(e.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

// Single components go before whole entities. Each round swaps the queues out first, so that
// requests made by hooks land in fresh ones and are handled in the next round. After 64 rounds the
// rest stays queued for the next call, which keeps hooks that go on destroying new objects from
// hanging the frame.
void Engine::processDestroys() {
  // Hooks of destroyed objects may destroy more; keep going until nothing is left.
  for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !destroyComponentQueue_.empty()); ++guard) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponentQueue_);
    for (auto& ref : comps)
      if (Component* c = ref.get()) destroyComponentNow(*c);
    std::vector<EntityRef> ents;
    ents.swap(destroyQueue_);
    for (auto& ref : ents)
      if (Entity* e = ref.get()) destroyNow(*e);
  }
}

// A name with a slash is a path from a root: "/A/B/C" looks for \"B/C\" under a root called "A",
// and the leading slash is optional. If several roots share the name, each is tried until one
// gives an active match. A plain name is searched for through all active trees, depth first, in
// root order.
Entity* Engine::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    if (path.front() == '/') path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (Entity* r : roots_) {
      if (r->name() != rootName || r->destroyPending_) continue;
      Entity* e = rest.empty() ? r : r->transform_.find(rest);
      if (e && e->activeInHierarchy_ && !e->destroyPending_) return e;
    }
    return nullptr;
  }
  for (Entity* r : roots_)
    if (Entity* found = firstInTree(*r, [&](const Entity& e) { return e.name_ == nameOrPath; })) return found;
  return nullptr;
}

// A tree in which no entity has the tag is not walked: the walk is the one it always was, less the
// trees it would have found nothing in ("Untagged" is not counted: those walks see every tree).
Entity* Engine::firstWithTag(Entity& e, std::uint32_t tag) const {
  if (!e.activeInHierarchy_ || (tag != 0 && !e.treeHoldsTag(tag))) return nullptr;
  if (!e.destroyPending_ && e.tagNumber_ == tag) return &e;
  for (Entity* c : e.transform_.children_)
    if (Entity* found = firstWithTag(*c, tag)) return found;
  return nullptr;
}

void Engine::collectWithTag(Entity& e, std::uint32_t tag, std::vector<Entity*>& out) const {
  if (!e.activeInHierarchy_ || (tag != 0 && !e.treeHoldsTag(tag))) return;
  if (!e.destroyPending_ && e.tagNumber_ == tag) out.push_back(&e);
  for (Entity* c : e.transform_.children_)
    collectWithTag(*c, tag, out);
}

// Looks the number up without adding it, so asking for an unknown tag does not use up a number.
Entity* Engine::findWithTag(std::string_view tag) const {
  const std::optional<std::uint32_t> n = tagNumber(tag);
  if (!n) return nullptr;  // no entity ever had it
  for (Entity* r : roots_)
    if (Entity* found = firstWithTag(*r, *n)) return found;
  return nullptr;
}

std::vector<Entity*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<Entity*> out;
  const std::optional<std::uint32_t> n = tagNumber(tag);
  if (!n) return out;
  for (Entity* r : roots_)
    collectWithTag(*r, *n, out);
  return out;
}

// ---------------------------------------------------------------------------------------------------
// The frame

void Engine::runPendingStarts() {
  for (int guard = 0; guard < 64 && !pendingStarts_.empty(); ++guard) {
    std::vector<SlotId> batch;
    batch.swap(pendingStarts_);
    std::vector<Component*> due;
    for (SlotId id : batch)
      if (Component* c = objects_.component(id)) {
        // Cleared even when the component is not due, so one that is disabled now is queued again
        // by its next onEnable.
        c->startQueued_ = false;
        if (!c->started_ && c->isActiveAndEnabled()) due.push_back(c);
      }
    std::stable_sort(due.begin(), due.end(), [](const Component* a, const Component* b) {
      return a->type_->startOrder != b->type_->startOrder ? a->type_->startOrder < b->type_->startOrder
                                                          : a->sequence_ < b->sequence_;
    });
    // Checked references, because an onStart may destroy or disable a component later in the
    // batch.
    std::vector<Ref<Component>> refs(due.begin(), due.end());
    for (auto& ref : refs) {
      Component* c = ref.get();
      if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->onStart();
    }
  }
}

// Calls one hook on every started, active component of the list. The list holds ids, so a
// destroyed component shows up as a failed look-up; such entries are erased after the loop, since
// erasing during it would shift the indices.
void Engine::runHookList(std::vector<SlotId>& list, void (Component::*hook)()) {
  bool dead = false;
  // New components appended during the loop have not started, so they are skipped this time.
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = objects_.component(list[i]);
    if (!c) {
      dead = true;
      continue;
    }
    if (c->started_ && c->isActiveAndEnabled()) (c->*hook)();
  }
  if (dead) std::erase_if(list, [this](SlotId id) { return objects_.component(id) == nullptr; });
}

// With ranks 0, 1 and 2 already in a phase, another of rank 1 goes between 1 and 2. The slot is
// read once, here, so a later change to what frameSlot() answers has no effect.
void Engine::addSubsystem(Subsystem* s) {
  const FrameSlot slot = s->frameSlot();
  // After every subsystem of an earlier phase or a lower or equal rank: the slot decides, then the order
  // of adding.
  const auto at = std::find_if(subsystems_.begin(), subsystems_.end(), [&](const SlottedSubsystem& o) {
    return o.slot.phase != slot.phase ? o.slot.phase > slot.phase : o.slot.rank > slot.rank;
  });
  subsystems_.insert(at, SlottedSubsystem{slot, s});
}

void Engine::removeSubsystem(Subsystem* s) {
  std::erase_if(subsystems_, [s](const SlottedSubsystem& o) { return o.subsystem == s; });
}

// Only the FixedStep phase repeats, as often as beginFrame says, which may be not at all; the
// other phases run once per frame.
void Engine::runFrame(float realSeconds) {
  const int steps = time_.beginFrame(realSeconds);
  for (FramePhase phase : kFramePhases) {
    const int times = phase == FramePhase::FixedStep ? steps : 1;
    for (int i = 0; i < times; ++i)
      runPhase(phase);
  }
  phase_.reset();
}

// Pending starts run at the head of both FixedStep and Update, so onStart comes before a
// component's first hook in either. Late runs none: a component created during Update waits for
// the next frame's starts before it gets onLateUpdate.
void Engine::runPhase(FramePhase phase) {
  phase_ = phase;
  // The engine's own part of the phase.
  switch (phase) {
    case FramePhase::FixedStep:
      time_.beginFixedStep();
      runPendingStarts();
      runHookList(fixedList_, &Component::onFixedUpdate);
      break;
    case FramePhase::Update:
      runPendingStarts();
      runHookList(updateList_, &Component::onUpdate);
      routines_.resumeDue();
      break;
    case FramePhase::Late:
      runHookList(lateList_, &Component::onLateUpdate);
      break;
    case FramePhase::Cleanup:
      // Destroys come first, so objects already marked are gone before a new scene replaces the
      // old one.
      processDestroys();
      processSceneChange();
      break;
    case FramePhase::Input:
    case FramePhase::Animation:
    case FramePhase::Render:
    case FramePhase::FrameEnd:
      break;
  }
  // Then its subsystems, in rank order. By index, so that one added or removed meanwhile leaves the
  // walk valid.
  for (std::size_t i = 0; i < subsystems_.size(); ++i)
    if (subsystems_[i].slot.phase == phase) subsystems_[i].subsystem->run(*this);
  // Ended only after the subsystems, so that they still run inside the step.
  if (phase == FramePhase::FixedStep) time_.endFixedStep();
}

// ---------------------------------------------------------------------------------------------------
// Scenes

const std::vector<std::string>& Engine::buildScenes() {
  if (buildScenesLoaded_) return buildScenes_;
  // Set before reading, so a missing or malformed file is reported once and the list then stays
  // empty.
  buildScenesLoaded_ = true;
  const std::filesystem::path file = templates_.assetDir() / "Scenes" / "build.json";
  std::ifstream in(file);
  if (!in) {
    log_.warning("no scene list at " + file.string());
    return buildScenes_;
  }
  // With exceptions turned off, malformed JSON gives a discarded value, which is not an array and
  // ends in the error below.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_array()) {
    log_.error(file.string() + ": expected an array of scene names");
    return buildScenes_;
  }
  for (const auto& name : j)
    if (name.is_string()) buildScenes_.push_back(name.get<std::string>());
  return buildScenes_;
}

int Engine::sceneIndex(std::string_view name) {
  const auto& list = buildScenes();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return int(i);
  return -1;
}

void Engine::loadScene(int buildIndex) {
  const auto& list = buildScenes();
  if (buildIndex < 0 || buildIndex >= int(list.size())) {
    log_.error("there is no scene with build index " + std::to_string(buildIndex));
    return;
  }
  pendingScene_ = list[std::size_t(buildIndex)];
}

// Only notes the name; whether the scene exists is found out in loadSceneNow. A later request in
// the same frame replaces an earlier one.
void Engine::loadScene(std::string_view name) {
  pendingScene_ = std::string(name);
}

void Engine::processSceneChange() {
  if (pendingScene_.empty()) return;
  // Taken out before loading, so that a loadScene call made by a hook of the new scene is kept for
  // the next Cleanup.
  const std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  loadSceneNow(name);
}

// The template is fetched before anything is unloaded, so a failed load leaves the current scene
// as it was. Persistent roots survive, together with all that hangs under them.
bool Engine::loadSceneNow(std::string_view name) {
  const Template* scene = templates_.getScene(name);
  if (!scene) {
    log_.error("cannot load the scene '" + std::string(name) + "'");
    return false;
  }
  // Unload: everything that is not persistent goes now, with its hooks.
  const std::vector<Entity*> roots = roots_;
  for (Entity* r : roots)
    if (!r->persistent_) destroyNow(*r);
  processDestroys();

  sceneName_ = std::string(name);
  sceneIndex_ = sceneIndex(name);
  // Copy every root first (references between roots are remapped together), then run their hooks.
  Remap remap;
  std::vector<Entity*> created;
  for (const Entity* src : scene->root().transform().children())
    created.push_back(cloneTree(*src, nullptr, false, remap));
  for (Entity* e : created)
    remapReferences(*e, remap);
  // Every root is in place before the first hook runs, so an onCreate can find entities of roots
  // that come after its own.
  for (Entity* e : created)
    placeNewRoot(e, nullptr);
  for (Entity* e : created)
    if (objects_.entity(e->id_) == e) refreshHierarchy(*e);
  // A copy, so that a listener may add or remove listeners while being called; such changes count
  // from the next load.
  const auto listeners = sceneListeners_;
  for (const auto& [id, f] : listeners)
    f(sceneIndex_, sceneName_);
  return true;
}

int Engine::addSceneLoadedListener(std::function<void(int, const std::string&)> f) {
  sceneListeners_.emplace_back(nextListenerId_, std::move(f));
  return nextListenerId_++;
}

void Engine::removeSceneLoadedListener(int id) {
  std::erase_if(sceneListeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace furrow
