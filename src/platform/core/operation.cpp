/*
 * Turns the argument of an operation call into the parameter type of the bound member function,
 * with 0, an empty string or null for kinds that do not convert.
 */
#include "platform/core/operation.h"

#include <cmath>

#include "platform/core/entity.h"

namespace furrow::detail {

int argAsInt(const OperationArg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  // Rounds instead of truncating: 2.7 gives 3.
  if (auto* f = std::get_if<float>(&a)) return int(std::lround(*f));
  return 0;
}

float argAsFloat(const OperationArg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return float(*i);
  return 0.f;
}

std::string argAsString(const OperationArg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  return {};
}

Entity* argAsEntity(const OperationArg& a) {
  if (auto* e = std::get_if<EntityRef>(&a)) return e->get();
  return nullptr;
}

}  // namespace furrow::detail
