#pragma once
/// Templates: entity hierarchies stored as JSON under the asset folder, loaded once by resource path
/// ("Effects/Coin" is <assets>/Effects/Coin.json) and kept as prototypes that copies are made from.
///
/// A template file holds one entity node:
///   {
///     "name": "Coin", "tag": "Untagged", "layer": 0, "active": true,
///     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],   (rotation: Euler degrees)
///     "components": [ {"type": "CoinBehaviour", "speed": 12, "target": {"ref": "Model"}} ],
///     "children": [ { ...node... }, {"template": "Effects/Sparkle", "position": [0, 1, 0]} ]
///   }
/// A component may start disabled with "enabled": false.
/// A node with "template" is a copy of another template; it may set name, tag, layer, active and pose,
/// add "components" and "children", and change fields of the copy's root components with
/// "override": {"TypeName": {"field": value}}. Entity references are {"ref": "Model/ShootPoint"} relative
/// to the template's root ("." is the root itself) or null; component references name the entity the
/// same way and take its first component of the field's type. Template references are resource paths.
///
/// A scene file ("Scenes/<name>") holds {"entities": [node, ...]}; its references start at a root name.
/// Every problem (bad JSON, unknown type or field, wrong value type, broken reference, a nested template
/// that fails, a component's own validation) is a load error naming the file, the entity path and the
/// field; a template with errors is not loaded at all.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

class Engine;
class Entity;

class Template {
 public:
  /// Resource path it was loaded from.
  const std::string& path() const { return path_; }
  /// The prototype root (never active). For a scene, an unnamed container of the scene's roots.
  const Entity& root() const { return *root_; }
  bool isScene() const { return scene_; }

 private:
  friend class TemplateLibrary;
  std::string path_;
  Entity* root_ = nullptr;
  bool scene_ = false;
};

class TemplateLibrary {
 public:
  TemplateLibrary(Engine& engine, std::filesystem::path assetDir);
  ~TemplateLibrary();
  TemplateLibrary(const TemplateLibrary&) = delete;
  TemplateLibrary& operator=(const TemplateLibrary&) = delete;

  const std::filesystem::path& assetDir() const { return assetDir_; }

  /// The template at `path`, loading it on first use; nullptr when it cannot be loaded (the errors are
  /// logged once and kept in errors()).
  const Template* get(std::string_view path);
  /// The scene file "Scenes/<name>", as get().
  const Template* getScene(std::string_view name);
  /// Loads a template from JSON text instead of a file (tests, tools); `path` names it in errors.
  const Template* loadFromText(std::string_view path, std::string_view jsonText);
  /// The load errors of `path` (empty when it loaded or was never asked for).
  const std::vector<std::string>& errors(std::string_view path) const;

 private:
  friend class TemplateLoader;
  const Template* load(const std::string& path, std::string_view text, bool scene);

  Engine& engine_;
  std::filesystem::path assetDir_;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> loaded_;
  std::map<std::string, std::vector<std::string>, std::less<>> failed_;
  std::vector<std::string> loading_;  // for cycle detection
};

}  // namespace furrow
