#pragma once
/// A JSON picture of the live game for tests, tools and debugging (furrow --dump-state):
///   {"frame": n, "timeScale": t, "scene": {"index": i, "name": s},
///    "entities": [{"path", "name", "tag", "layer", "active", "position": [x, y, z],
///                  "components": [{"type": "PlayerAttributes", "fields": {...}}]}, ...]}
/// Every live entity of the loaded scene and every persistent one, depth first in hierarchy order.
/// Fields come from the components' field visitors (settings and state); references are written as the
/// path of the referenced entity, or null.

#include <nlohmann/json.hpp>

namespace furrow {

class Engine;
class Component;

nlohmann::ordered_json dumpState(Engine& engine);
/// The "fields" object of one component.
nlohmann::ordered_json dumpFields(Component& component);

}  // namespace furrow
