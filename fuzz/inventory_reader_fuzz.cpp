// Fuzz target: the inventory file reader. Any bytes must be refused with a reason or read as an item
// list; a list that was read must come back unchanged through the writer and the reader: the same
// fields in the same order, and the same entries sharing one record. The reader's short way for the
// written layout must give the answer of the general reader on every input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <unordered_map>

#include "equipment/serializer.h"

namespace {

[[noreturn]] void fail(const char* what, std::size_t index) {
  std::fprintf(stderr, "inventory round trip: %s (entry %zu)\n", what, index);
  __builtin_trap();
}

/// Entry i of `a` shares its record with an earlier entry exactly when entry i of `b` does.
void checkSameSharing(const ItemList& a, const ItemList& b) {
  std::unordered_map<const Item*, std::size_t> firstA, firstB;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t fa = firstA.emplace(a[i].get(), i).first->second;
    const std::size_t fb = firstB.emplace(b[i].get(), i).first->second;
    if (fa != fb) fail("records are shared differently", i);
  }
}

/// Read takes a short way for the layout the writer makes; the general reader alone must agree with it.
void checkSameAsGeneralReader(std::span<const unsigned char> bytes, bool read, const ItemList& list,
                              const std::string& error) {
  ItemList general;
  std::string generalError;
  if (Serializer::ReadAnyLayout(bytes, general, generalError) != read)
    fail(read ? "only the short way accepts the stream" : "only the general reader accepts the stream", 0);
  if (!read) {
    if (generalError != error) fail("the short way gives another reason", 0);
    return;
  }
  if (general.size() != list.size()) fail("the short way reads another number of entries", list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!general[i]->SameFields(*list[i])) fail("the short way reads other fields", i);
    if (general[i]->sprite != list[i]->sprite || general[i]->border != list[i]->border)
      fail("the short way reads other pictures", i);
  }
  checkSameSharing(general, list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ItemList first;
  std::string error;
  const std::span<const unsigned char> input(data, size);
  const bool read = Serializer::Read(input, first, error);
  checkSameAsGeneralReader(input, read, first, error);
  if (!read) {
    if (error.empty()) fail("a refused stream gives no reason", 0);
    if (!first.empty()) fail("a refused stream leaves items behind", 0);
    return 0;
  }
  for (std::size_t i = 0; i < first.size(); ++i)
    if (!first[i]) fail("a null entry was read", i);

  const std::vector<unsigned char> bytes = Serializer::Write(first);
  ItemList second;
  if (!Serializer::Read(bytes, second, error)) {
    std::fprintf(stderr, "inventory round trip: the written stream is refused: %s\n", error.c_str());
    __builtin_trap();
  }
  if (second.size() != first.size()) fail("the number of entries changed", second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (!first[i]->SameFields(*second[i])) fail("an entry's fields changed", i);
    if (first[i]->sprite != second[i]->sprite || first[i]->border != second[i]->border)
      fail("an entry's pictures changed", i);
  }
  checkSameSharing(first, second);
  // What the writer makes from a list it wrote is the very same stream.
  if (Serializer::Write(second) != bytes) fail("writing the list again gives other bytes", 0);
  return 0;
}
