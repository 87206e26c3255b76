/*
 * Carries out the entity operations that need no template. Changes to tag, active state and
 * component attachment go through the Engine, while tag totals are kept here in each entity and
 * passed up the parent chain, so a search can skip a tree that lacks a tag.
 */
#include "platform/core/entity.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace furrow {

Entity::~Entity() = default;

void Entity::setLayer(int layer) {
  FURROW_ASSERT(layer >= 0 && layer < 32, "layers are 0 to 31");
  layer_ = layer;
}

void Entity::setTag(std::string tag) {
  engine_->retag(*this, std::move(tag));
}

void Entity::countTagUp(std::uint32_t tag, int delta) {
  if (tag == 0 || delta == 0) return;
  for (Entity* e = this; e; e = e->transform_.parent()) {
    std::vector<TagCount>& counts = e->tagsInTree_;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const TagCount& t) { return t.tag == tag; });
    if (it == counts.end()) {
      FURROW_ASSERT(delta > 0, "a tree loses an entity with a tag it never counted");
      counts.push_back({tag, std::uint32_t(delta)});
      // A tag new to this tree may already be counted higher up, so the walk goes on.
      continue;
    }
    FURROW_ASSERT(delta > 0 || it->count >= std::uint32_t(-delta), "a tree loses more tagged entities than it had");
    it->count = std::uint32_t(std::int64_t(it->count) + delta);
    // treeHoldsTag checks only that an entry exists, so a zero count must go; order is free, so
    // the last entry fills the gap.
    if (it->count == 0) {
      *it = counts.back();
      counts.pop_back();
    }
  }
}

// `counts` must not belong to this entity or an ancestor, whose lists change during the loop. An
// entry {3, 2} with sign -1 becomes countTagUp(3, -2).
void Entity::countTagsUp(const std::vector<TagCount>& counts, int sign) {
  for (const TagCount& t : counts)
    countTagUp(t.tag, sign * int(t.count));
}

void Entity::setActive(bool active) {
  engine_->setActive(*this, active);
}

std::string Entity::path() const {
  std::string p = name_;
  for (const Entity* e = transform_.parent(); e; e = e->transform().parent()) {
    if (e->isPrototype() && !e->transform().parent() && e->name().empty()) break;  // scene container
    p = e->name() + "/" + p;
  }
  return p;
}

bool Entity::isPersistent() const {
  return transform_.root().persistent_;
}

int Entity::invoke(std::string_view name, const OperationArg& arg) {
  int called = 0;
  // Operations may add or destroy components: collect handles first.
  std::vector<Ref<Component>> targets;
  for (auto& c : components_)
    if (c->type().findOperation(name)) targets.emplace_back(c.get());
  for (auto& ref : targets) {
    Component* c = ref.get();
    // An earlier operation may have destroyed or disabled this one.
    if (!c || !c->isActiveAndEnabled()) continue;
    c->type().findOperation(name)->call(*c, arg);
    ++called;
  }
  return called;
}

Component* Entity::addComponentOfType(std::unique_ptr<Component> c, const ComponentType& type) {
  // Taken before the move empties `c`.
  Component* raw = c.get();
  engine_->attachComponent(*this, std::move(c), type);
  if (activeInHierarchy_ && !prototype_) engine_->activateComponent(*raw);
  return raw;
}

}  // namespace furrow
