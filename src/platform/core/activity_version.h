#pragma once
/// A count of the changes to what components' isActiveAndEnabled() and entities' tags answer, in every
/// engine: an answer worked out from those alone (the main camera) stays good while the count stays.

#include <cstdint>

namespace furrow {

/// Goes up whenever a component's isActiveAndEnabled() or an entity's tag changes.
inline std::uint64_t& activityVersion() {
  static std::uint64_t version = 0;
  return version;
}

}  // namespace furrow
