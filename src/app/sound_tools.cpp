/*
 * Backs two command-line tools that work on the sound definitions under the asset folder's Sounds
 * directory. Both take the names from ClipLibrary and load a definition by its "Sounds/" key; the
 * listing stops there, while rendering goes on to synthesise a clip and write it out. Results go
 * to out and complaints to err, so a redirected table stays free of messages.
 */
#include "app/sound_tools.h"

#include <algorithm>
#include <vector>

#include "platform/audio/clip_library.h"
#include "platform/audio/sound_definition.h"
#include "platform/audio/synthesizer.h"
#include "platform/audio/wav_file.h"

namespace {

/// A plain file name: no folders, so a name cannot reach outside the sound folder.
bool plainName(const std::string& name) {
  // Both separators are refused on every platform.
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

void printErrors(std::FILE* err, const std::vector<std::string>& errors) {
  for (const std::string& e : errors)
    std::fprintf(err, "furrow: %s\n", e.c_str());
}

}  // namespace

int listSounds(const std::filesystem::path& assetDir, std::FILE* out, std::FILE* err) {
  const furrow::ClipLibrary library(assetDir);
  const std::vector<std::string> names = library.soundNames();
  // An empty folder also counts as failure and gives status 1.
  if (names.empty()) {
    std::fprintf(err, "furrow: no sound definitions in %s\n", (assetDir / "Sounds").string().c_str());
    return 1;
  }
  // Starts at the length of the heading "Name", so short names cannot make the column narrower
  // than its title.
  std::size_t width = 4;
  for (const std::string& n : names)
    width = std::max(width, n.size());
  int status = 0;
  std::fprintf(out, "%-*s  %-5s  %s\n", int(width), "Name", "Kind", "Length");
  for (const std::string& n : names) {
    // A fresh list for each sound keeps one definition's errors from being printed again under the
    // next.
    std::vector<std::string> errors;
    const auto def = furrow::loadSoundDefinition(assetDir, "Sounds/" + n, errors);
    if (!def) {
      std::fprintf(out, "%-*s  %-5s  %s\n", int(width), n.c_str(), "?", "(bad definition)");
      printErrors(err, errors);
      status = 1;
      continue;
    }
    // The std::string temporary gives %s a terminated text and lives until fprintf returns.
    std::fprintf(out, "%-*s  %-5s  %.3f s%s\n", int(width), n.c_str(),
                 std::string(furrow::soundKindName(def->kind)).c_str(), def->length(),
                 def->loops() ? " (loops)" : "");
  }
  return status;
}

int renderSound(const std::filesystem::path& assetDir, const std::string& name,
                const std::filesystem::path& outWavPath, std::FILE* out, std::FILE* err) {
  const furrow::ClipLibrary library(assetDir);
  const std::vector<std::string> names = library.soundNames();
  // The name must be plain and also listed, so a bad one fails before any file is loaded or
  // written.
  if (!plainName(name) || std::find(names.begin(), names.end(), name) == names.end()) {
    std::fprintf(err, "furrow: no sound named '%s' in %s (furrow --list-sounds lists them)\n", name.c_str(),
                 (assetDir / "Sounds").string().c_str());
    return 1;
  }
  std::vector<std::string> errors;
  const auto def = furrow::loadSoundDefinition(assetDir, "Sounds/" + name, errors);
  if (!def) {
    printErrors(err, errors);
    return 1;
  }
  const furrow::ClipPtr clip = furrow::synthesize(*def, "Sounds/" + name);
  std::string error;
  if (!furrow::writeWavFile(outWavPath, *clip, &error)) {
    std::fprintf(err, "furrow: the WAV file was not written: %s\n", error.c_str());
    return 1;
  }
  // The length printed is that of the rendered clip, not the definition's.
  std::fprintf(out, "wrote %s: %s, %s, %.3f s\n", outWavPath.string().c_str(), name.c_str(),
               std::string(furrow::soundKindName(def->kind)).c_str(), double(clip->length()));
  return 0;
}
