// Fuzz target: the item JSON reader of the inventory tool. Any text must be refused with a reason (the
// list left as it was) or read; a list that was read must come back the same through the JSON writer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "equipment/item_json.h"

namespace {

[[noreturn]] void fail(const char* what, std::size_t index) {
  std::fprintf(stderr, "item JSON round trip: %s (entry %zu)\n", what, index);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ItemList first;
  std::string error;
  if (!ItemsFromJsonText(text, first, error)) {
    if (error.empty()) fail("refused text gives no reason", 0);
    if (!first.empty()) fail("refused text leaves items behind", 0);
    return 0;
  }
  const std::string written = ItemsToJsonText(first);
  ItemList second;
  if (!ItemsFromJsonText(written, second, error)) {
    std::fprintf(stderr, "item JSON round trip: the written text is refused: %s\n", error.c_str());
    __builtin_trap();
  }
  if (second.size() != first.size()) fail("the number of entries changed", second.size());
  for (std::size_t i = 0; i < first.size(); ++i)
    if (!first[i] || !second[i] || !first[i]->SameFields(*second[i])) fail("an entry changed", i);
  if (ItemsToJsonText(second) != written) fail("writing the list again gives other text", 0);
  return 0;
}
