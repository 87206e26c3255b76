#pragma once
/// Operations: public member functions of components that content calls by name, as animation events
/// at keyframes and as button press handlers ("ThrowWeapon", "JumpTo" with an int, "UpdatePlayer" with
/// an entity). A component type lists them once, in a static function the engine finds by itself:
///
///   static void declareOperations(furrow::OperationList<PlayerAnimation>& ops) {
///     ops.add("ThrowWeapon", &PlayerAnimation::ThrowWeapon);
///     ops.add("JumpTo", &PlayerAnimation::JumpTo);  // void JumpTo(int)
///   }
///
/// Entity::invoke(name, arg) then calls it on every active, enabled component of the entity that has it.
/// An operation takes nothing, an int, a float, a string or an entity. An argument of another kind is
/// converted where that makes sense (int and float into each other) and is otherwise the empty value.

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/handle.h"

namespace furrow {

class Component;
class Entity;

/// The argument of an operation call.
using OperationArg = std::variant<std::monostate, int, float, std::string, EntityRef>;

/// One named operation of a component type.
struct OperationEntry {
  std::string name;
  std::function<void(Component&, const OperationArg&)> call;
};

namespace detail {
int argAsInt(const OperationArg& a);
float argAsFloat(const OperationArg& a);
std::string argAsString(const OperationArg& a);
Entity* argAsEntity(const OperationArg& a);
}  // namespace detail

template <class T>
class OperationList {
 public:
  explicit OperationList(std::vector<OperationEntry>& out) : out_(out) {}
  void add(std::string name, void (T::*fn)()) {
    out_.push_back(
        {std::move(name), [fn](Component& c, const OperationArg&) { (static_cast<T&>(c).*fn)(); }});
  }
  void add(std::string name, void (T::*fn)(int)) {
    out_.push_back({std::move(name), [fn](Component& c, const OperationArg& a) {
                      (static_cast<T&>(c).*fn)(detail::argAsInt(a));
                    }});
  }
  void add(std::string name, void (T::*fn)(float)) {
    out_.push_back({std::move(name), [fn](Component& c, const OperationArg& a) {
                      (static_cast<T&>(c).*fn)(detail::argAsFloat(a));
                    }});
  }
  void add(std::string name, void (T::*fn)(const std::string&)) {
    out_.push_back({std::move(name), [fn](Component& c, const OperationArg& a) {
                      (static_cast<T&>(c).*fn)(detail::argAsString(a));
                    }});
  }
  void add(std::string name, void (T::*fn)(Entity*)) {
    out_.push_back({std::move(name), [fn](Component& c, const OperationArg& a) {
                      (static_cast<T&>(c).*fn)(detail::argAsEntity(a));
                    }});
  }

 private:
  std::vector<OperationEntry>& out_;
};

}  // namespace furrow
