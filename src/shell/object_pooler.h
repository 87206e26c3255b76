#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow {
class Entity;
}

/// Tag-keyed pools of pre-made copies (projectiles, coins) so that a throw or a coin drop never creates
/// an entity. Each pool is a ring: a request hands out the copy handed out longest ago, whether or not
/// its last user has released it (by deactivating it).
class ObjectPooler : public furrow::Component {
  FURROW_COMPONENT(ObjectPooler)
 public:
  /// One pool definition, set on the template.
  struct Pool {
    std::string tag;
    furrow::TemplateRef prefab;
    /// Copies made at the start, 1 to kMaxSize.
    int size = 0;
    /// A pool holds at most 1000 copies: each is a whole entity made when the scene starts, and the
    /// busiest pool of a battle needs 60.
    static constexpr int kMaxSize = 1000;
    void visitFields(furrow::FieldVisitor& v);
  };

  /// A pool's copies in the order they are handed out; a fixed ring, so requests never allocate.
  class Queue {
   public:
    void push(furrow::EntityRef e) { items_.push_back(e); }
    /// The front entity, which then goes to the back.
    furrow::EntityRef rotate();
    std::size_t size() const { return items_.size(); }
    /// In hand-out order, front first.
    std::vector<furrow::EntityRef> inOrder() const;

   private:
    std::vector<furrow::EntityRef> items_;
    std::size_t front_ = 0;
  };

  /// The pooler of the current battle scene.
  static inline ObjectPooler* Instance = nullptr;

  std::vector<Pool> pools;
  std::map<std::string, Queue, std::less<>> poolDictionary;

  /// Activates the next copy of the pool `tag`, then moves it to `position` and `rotation`. None (and
  /// the log line "Hello pool") when there is no such pool.
  furrow::Entity* SpawnFromPool(std::string_view tag, const furrow::Vec3& position,
                                const furrow::Quat& rotation);

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;
  std::string validate() const override;

 private:
  /// Why pool `index` cannot be built, or empty.
  std::string problemWith(std::size_t index) const;

  furrow::EntityRef holder;
};
