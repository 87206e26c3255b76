#pragma once
/// Enums that content spells as names ("shape": "Ring"): visits the enum as a string field. A name that
/// matches none leaves the value as it was and adds a message to `problems`, which the component's
/// validate() returns, so the template fails to load naming the field.

#include <array>
#include <string>
#include <string_view>

#include "platform/core/field_visitor.h"

namespace furrow {

template <class E, std::size_t N>
void enumField(FieldVisitor& v, std::string_view field, E& value,
               const std::array<std::string_view, N>& names, std::string& problems) {
  std::string name(names[std::size_t(value)]);
  v.field(field, name);
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) {
      value = E(i);
      return;
    }
  std::string all;
  for (std::string_view n : names)
    all += (all.empty() ? "" : ", ") + std::string(n);
  problems += (problems.empty() ? "" : "; ") + std::string(field) + " '" + name + "' is not one of " + all;
}

}  // namespace furrow
