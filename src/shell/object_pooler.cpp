/*
 * Builds the pools once at start and serves their copies in rotation. onStart creates a "Pooler"
 * entity with one child per valid pool, fills that child with inactive copies and files the ring
 * under the pool's tag. SpawnFromPool then finds the ring by tag, rotates it and wakes the copy it
 * gets. The rings hold references, so a copy destroyed elsewhere turns up as an empty reference
 * when its turn comes.
 */
#include "shell/object_pooler.h"

#include "platform/core/engine.h"

using furrow::Entity;
using furrow::EntityRef;

void ObjectPooler::Pool::visitFields(furrow::FieldVisitor& v) {
  v.field("tag", tag);
  v.field("prefab", prefab);
  v.field("size", size);
}

// With three copies and front_ at 2, the third is returned and front_ wraps to 0. The ring must
// not be empty, since the modulo would divide by zero; SpawnFromPool checks the size first.
EntityRef ObjectPooler::Queue::rotate() {
  EntityRef e = items_[front_];
  front_ = (front_ + 1) % items_.size();
  return e;
}

std::vector<EntityRef> ObjectPooler::Queue::inOrder() const {
  std::vector<EntityRef> out;
  for (std::size_t i = 0; i < items_.size(); ++i)
    out.push_back(items_[(front_ + i) % items_.size()]);
  return out;
}

void ObjectPooler::onCreate() {
  Instance = this;
}

void ObjectPooler::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

// The tag is compared with earlier entries only, so of two pools sharing one, the later is refused
// and the earlier is not blamed.
std::string ObjectPooler::problemWith(std::size_t index) const {
  const Pool& p = pools[index];
  const std::string name = "pools[" + std::to_string(index) + "] ('" + p.tag + "')";
  for (std::size_t i = 0; i < index; ++i)
    if (pools[i].tag == p.tag) return name + ": the tag is already used by pools[" + std::to_string(i) + "]";
  if (p.size < 1 || p.size > Pool::kMaxSize)
    return name + ": size must be from 1 to " + std::to_string(Pool::kMaxSize) + ", not " +
           std::to_string(p.size);
  if (!p.prefab) return name + ": has no prefab";
  return {};
}

std::string ObjectPooler::validate() const {
  std::string problems;
  for (std::size_t i = 0; i < pools.size(); ++i)
    if (std::string p = problemWith(i); !p.empty()) problems += (problems.empty() ? "" : "; ") + p;
  return problems;
}

void ObjectPooler::onStart() {
  furrow::Engine& e = engine();
  Entity* pooler = e.createEntity("Pooler");
  holder = pooler;
  poolDictionary.clear();
  for (std::size_t i = 0; i < pools.size(); ++i) {
    // Templates are checked when they load; pools built in code get the same checks here.
    if (std::string problem = problemWith(i); !problem.empty()) {
      e.log().error("ObjectPooler: " + problem + "; the pool is not built");
      continue;
    }
    const Pool& pool = pools[i];
    Entity* parent = e.createEntity(pool.tag, pooler);
    Queue queue;
    for (int n = 0; n < pool.size; ++n) {
      Entity* copy = e.instantiate(pool.prefab, parent);
      // A failed copy ends the filling. The ring keeps what it has, and SpawnFromPool treats an
      // empty ring like a missing pool.
      if (!copy) break;
      copy->setActive(false);
      queue.push(copy);
    }
    poolDictionary.emplace(pool.tag, std::move(queue));
  }
}

Entity* ObjectPooler::SpawnFromPool(std::string_view tag, const furrow::Vec3& position,
                                    const furrow::Quat& rotation) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end() || it->second.size() == 0) {
    engine().log().warning("Hello pool");
    return nullptr;
  }
  Entity* e = it->second.rotate().get();
  if (!e) {
    engine().log().error("ObjectPooler: a copy of the pool '" + std::string(tag) + "' was destroyed");
    return nullptr;
  }
  // on-enable runs while the copy is still where it was; then it moves into place.
  e->setActive(true);
  e->transform().setPosition(position);
  e->transform().setRotation(rotation);
  return e;
}

void ObjectPooler::visitFields(furrow::FieldVisitor& v) {
  v.field("pools", pools);
  v.state("holder", holder);
  // The rings are shown as plain lists starting at the front, so the offset needs no entry of its
  // own.
  std::map<std::string, std::vector<EntityRef>, std::less<>> queues;
  for (const auto& [tag, q] : poolDictionary)
    queues.emplace(tag, q.inOrder());
  v.state("poolDictionary", queues);
}
