#pragma once
/// Loads controller and clip assets (JSON) by resource path from the asset folder, the same one
/// templates come from: "Animation/Fader" is <assets>/Animation/Fader.json. Each asset is read once and
/// shared. Every problem in an asset (bad JSON, an unknown or misspelt field, a value of the wrong type,
/// a name that refers to nothing) is a load error naming the file and the field, for example
///   ".../assets/Animation/Player.json: transitions[2].conditions[0].param: no parameter 'runing'";
/// an asset with errors is not loaded at all. The formats are described in README.md in this folder.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animatable_property.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animation_controller.h"

namespace furrow {

class Log;

/// The controller and clip assets of one engine, by resource path.
class AnimationLibrary {
 public:
  /// Reads assets under `assetDir`; curves are resolved against `properties`, which must outlive the
  /// library and hold every property a clip names before that clip is loaded.
  AnimationLibrary(Log& log, std::filesystem::path assetDir, const AnimatablePropertyRegistry& properties);

  /// The controller at `path`, loading it (and the clips it names) on first use; nullptr when it cannot
  /// be loaded, with the errors logged once and kept in errors().
  std::shared_ptr<const AnimationController> controller(std::string_view path);
  /// The clip file at `path`, as controller().
  std::shared_ptr<const AnimationClip> clip(std::string_view path);
  /// Loads a controller from JSON text instead of a file (tests, tools), replacing any loaded under
  /// `path`; `path` names it in errors. Animators that already play the old one keep it.
  std::shared_ptr<const AnimationController> loadControllerFromText(std::string_view path,
                                                                    std::string_view json);
  /// Loads a clip from JSON text, as loadControllerFromText.
  std::shared_ptr<const AnimationClip> loadClipFromText(std::string_view path, std::string_view json);
  /// The load errors of `path` (empty when it loaded or was never asked for).
  const std::vector<std::string>& errors(std::string_view path) const;

 private:
  std::shared_ptr<const AnimationController> parseController(const std::string& path, std::string_view text);
  std::shared_ptr<const AnimationClip> parseClip(const std::string& path, std::string_view text);
  /// The text of `path`'s file, or false with the error recorded.
  bool readFile(const std::string& path, std::string& text);
  void fail(const std::string& path, std::vector<std::string> errors);

  Log& log_;
  std::filesystem::path assetDir_;
  const AnimatablePropertyRegistry& properties_;
  std::map<std::string, std::shared_ptr<const AnimationController>, std::less<>> controllers_;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
  std::map<std::string, std::vector<std::string>, std::less<>> failed_;
};

}  // namespace furrow
