#include "equipment/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace {

/// Length of the well-formed sequence at `i`, 0 when the byte there does not start one.
std::size_t wellFormedAt(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  const unsigned lead = b(i);
  if (lead < 0x80) return 1;
  auto cont = [&](std::size_t k) { return (b(k) & 0xc0) == 0x80; };
  if (lead >= 0xc2 && lead <= 0xdf) return cont(i + 1) ? 2 : 0;
  if (lead >= 0xe0 && lead <= 0xef) {
    const unsigned second = b(i + 1);
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f)) return 0;  // overlong, surrogate
    return cont(i + 1) && cont(i + 2) ? 3 : 0;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    const unsigned second = b(i + 1);
    if ((lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f)) return 0;  // overlong, too big
    return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
  }
  return 0;
}

/// The length of the leading part of `s` that is well-formed.
std::size_t wellFormedPrefix(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // Item texts are mostly ASCII: skip it eight bytes at a time without decoding.
    std::uint64_t word = 0;
    if (s.size() - i >= sizeof word) {
      std::memcpy(&word, s.data() + i, sizeof word);
      if ((word & 0x8080808080808080ull) == 0) {
        i += sizeof word;
        continue;
      }
    }
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = wellFormedAt(s, i);
    if (n == 0) break;
    i += n;
  }
  return i;
}

}  // namespace

void assignValidUtf8(std::string& out, std::string_view s) {
  std::size_t good = wellFormedPrefix(s);
  if (good == s.size()) {
    out.assign(s);
    return;
  }
  out.assign(s.substr(0, good));
  for (std::size_t i = good; i < s.size();) {
    if (const std::size_t n = wellFormedAt(s, i)) {
      out.append(s, i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
}
