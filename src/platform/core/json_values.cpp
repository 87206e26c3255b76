/*
 * Checks and converts single JSON values and path strings; the functions share no state and report
 * a mismatch by returning false.
 */
#include "platform/core/json_values.h"

#include <cstdlib>

namespace furrow::json {

bool readNumbers(const nlohmann::json& j, float* out, std::size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    // Elements are stored as they pass, so [1, 2, "x"] returns false with the first two floats
    // already overwritten.
    out[i] = j[i].get<float>();
  }
  return true;
}

bool readHexColor(const std::string& s, Vec4& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  // Two digits per channel: 7 characters fill three channels and leave alpha at 1, 9 fill all
  // four.
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const std::string byte = s.substr(1 + i * 2, 2);
    char* end = nullptr;
    const long v = std::strtol(byte.c_str(), &end, 16);
    if (end != byte.c_str() + 2) return false;
    c[i] = float(v) / 255.f;
  }
  out = Vec4(c[0], c[1], c[2], c[3]);
  return true;
}

bool isWholeNumber(const nlohmann::json& j) {
  return j.is_number_integer() || (j.is_number_float() && j.get<double>() == double(j.get<long long>()));
}

bool isResourcePath(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = p.find('/', start);
    const std::string_view part = p.substr(start, slash == std::string_view::npos ? p.npos : slash - start);
    // An empty part comes from a doubled or trailing slash: "a/" fails on its second pass.
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

}  // namespace furrow::json
