#pragma once
/// Component types by name, so that templates can name them ("type": "PlayerAttributes").

#include <map>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace furrow {

class ComponentRegistry {
 public:
  /// Registers T under T::typeName(); registering the same type twice is harmless.
  template <class T>
  void add() {
    types_[std::string(T::typeName())] = &componentType<T>();
  }
  /// The type named `name`, or nullptr.
  const ComponentType* find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
  }
  const std::map<std::string, const ComponentType*, std::less<>>& all() const { return types_; }

 private:
  std::map<std::string, const ComponentType*, std::less<>> types_;
};

}  // namespace furrow
