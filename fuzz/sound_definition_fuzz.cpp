// Fuzz target: the sound definitions. Any text must be refused with every problem named, or give a
// definition whose clip has a finite length the synthesizer can make.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sound_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  const auto def = furrow::parseSoundDefinition("Sounds/Fuzz.json", text, errors);
  if (!def) {
    if (errors.empty()) {
      std::fprintf(stderr, "sound definition: refused without a reason\n");
      __builtin_trap();
    }
    return 0;
  }
  const double length = def->length();
  if (!std::isfinite(length) || length < 0) {
    std::fprintf(stderr, "sound definition: accepted with a length of %g s\n", length);
    __builtin_trap();
  }
  return 0;
}
