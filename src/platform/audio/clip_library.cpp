#include "platform/audio/clip_library.h"

#include <algorithm>

#include "platform/audio/synthesizer.h"
#include "platform/storage/atomic_file.h"

namespace furrow {

ClipLibrary::ClipLibrary(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

std::optional<SoundDefinition> ClipLibrary::definition(std::string_view path, std::vector<std::string>* errors) {
  if (auto it = failed_.find(path); it != failed_.end()) {
    if (errors) errors->insert(errors->end(), it->second.begin(), it->second.end());
    return std::nullopt;
  }
  std::vector<std::string> problems;
  std::optional<SoundDefinition> def = loadSoundDefinition(assetDir_, path, problems);
  if (!def) {
    if (errors) errors->insert(errors->end(), problems.begin(), problems.end());
    failed_.emplace(std::string(path), std::move(problems));
  }
  return def;
}

ClipPtr ClipLibrary::get(std::string_view path, std::vector<std::string>* errors) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  const std::optional<SoundDefinition> def = definition(path, errors);
  if (!def) return nullptr;
  ClipPtr clip = make(*def, path);
  clips_.emplace(std::string(path), clip);
  return clip;
}

ClipPtr ClipLibrary::make(const SoundDefinition& def, std::string_view path) {
  const std::string name(path);
  if (!cache_ || def.kind != SoundKind::Music) return synthesize(def, name);
  // The cache is keyed by the text the clip is made from: read it, and make the clip from that very
  // text, so a file changed meanwhile cannot give a clip another text's key.
  const std::string file = (assetDir_ / (name + ".json")).string();
  std::string text;
  std::vector<std::string> problems;
  std::optional<SoundDefinition> read;
  if (readWholeFile(file, text)) read = parseSoundDefinition(file, text, problems);
  if (!read) return synthesize(def, name);
  const ClipPtr shape = furrow::outline(*read, name);
  if (ClipPtr kept = cache_->load(name, text, shape->sampleRate(), shape->sampleCount())) return kept;
  ClipPtr clip = synthesize(*read, name);
  cache_->storeLater(clip, std::move(text));
  return clip;
}

ClipPtr ClipLibrary::outline(std::string_view path, std::vector<std::string>* errors) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  if (auto it = outlines_.find(path); it != outlines_.end()) return it->second;
  const std::optional<SoundDefinition> def = definition(path, errors);
  if (!def) return nullptr;
  ClipPtr clip = furrow::outline(*def, std::string(path));
  outlines_.emplace(std::string(path), clip);
  return clip;
}

std::vector<std::string> ClipLibrary::check(std::string_view path) const {
  std::vector<std::string> problems;
  loadSoundDefinition(assetDir_, path, problems);
  return problems;
}

std::vector<std::string> ClipLibrary::soundNames() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(assetDir_ / "Sounds", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace furrow
