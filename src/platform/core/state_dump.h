#pragma once
/// A JSON picture of the live game for tests, tools and debugging (furrow --dump-state):
///   {"frame": n, "timeScale": t, "scene": {"index": i, "name": s},
///    "entities": [{"path", "name", "tag", "layer", "active", "position": [x, y, z],
///                  "components": [{"type": "PlayerAttributes", "fields": {...}}]}, ...]}
/// Every live entity of the loaded scene and every persistent one, depth first in hierarchy order.
/// Fields come from the components' field visitors (settings and state); references are written as the
/// path of the referenced entity, or null.

#include <filesystem>

#include <nlohmann/json.hpp>

namespace furrow {

class Engine;
class Component;

nlohmann::ordered_json dumpState(Engine& engine);
/// dumpState written to `path` (replaced), indented; false when the file cannot be written.
bool writeStateDump(Engine& engine, const std::filesystem::path& path);
/// The "fields" object of one component.
nlohmann::ordered_json dumpFields(Component& component);

}  // namespace furrow
