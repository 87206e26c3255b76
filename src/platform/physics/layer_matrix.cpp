/*
 * Keeps the layer table as one bit mask per layer and builds it from JSON. Loading reads the whole
 * file into a string and hands it to parsing, which fills a local table: names first, then the
 * pairs looked up by those names. Problems are collected rather than stopping at the first, and a
 * table comes back only if none were added.
 */
#include "platform/physics/layer_matrix.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace furrow {

LayerMatrix::LayerMatrix() {
  rows_.fill(layers::kAll);
}

// Both rows are written so the table stays symmetric: set(8, 10, true) sets bit 10 in row 8 and
// bit 8 in row 10. Neither index is checked, so both must be 0 to 31.
void LayerMatrix::set(int a, int b, bool meet) {
  if (meet) {
    rows_[std::size_t(a)] |= layers::mask(b);
    rows_[std::size_t(b)] |= layers::mask(a);
  } else {
    rows_[std::size_t(a)] &= ~layers::mask(b);
    rows_[std::size_t(b)] &= ~layers::mask(a);
  }
}

void LayerMatrix::clear() {
  rows_.fill(0);
}

int LayerMatrix::layerNamed(std::string_view name) const {
  for (int i = 0; i < layers::kCount; ++i)
    if (!names_[std::size_t(i)].empty() && names_[std::size_t(i)] == name) return i;
  return -1;
}

std::optional<LayerMatrix> LayerMatrix::parse(std::string_view text, const std::string& file,
                                              std::vector<std::string>& errors) {
  // The caller's list may already hold messages, so success is judged by growth, not emptiness.
  const std::size_t errorsBefore = errors.size();
  auto fail = [&](const std::string& where, const std::string& what) {
    errors.push_back(file + ": " + where + ": " + what);
  };
  // With exceptions off, malformed text yields a discarded value.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    fail("top level", "expected a JSON object");
    return std::nullopt;
  }
  LayerMatrix m;
  // A new table has every pair meeting; the file lists only those that do.
  m.clear();
  const auto layersIt = j.find("layers");
  if (layersIt == j.end() || !layersIt->is_object()) {
    fail("layers", "expected an object of layer names to numbers");
    return std::nullopt;
  }
  for (auto it = layersIt->begin(); it != layersIt->end(); ++it) {
    // The type test comes first because get<int>() throws on a string.
    if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() >= layers::kCount) {
      fail("layers." + it.key(), "expected a layer number from 0 to 31");
      continue;
    }
    std::string& slot = m.names_[std::size_t(it->get<int>())];
    if (!slot.empty())
      fail("layers." + it.key(), "layer " + std::to_string(it->get<int>()) + " is named twice");
    slot = it.key();
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "layers" && it.key() != "meets") fail(it.key(), "unknown key");
  const auto meetsIt = j.find("meets");
  if (meetsIt != j.end() && !meetsIt->is_object())
    fail("meets", "expected an object of layer names to lists");
  if (meetsIt != j.end() && meetsIt->is_object()) {
    for (auto it = meetsIt->begin(); it != meetsIt->end(); ++it) {
      const int a = m.layerNamed(it.key());
      // No skip here: the list's entries are still checked, and the guard on set() keeps -1 from
      // being used as an index.
      if (a < 0) fail("meets." + it.key(), "unknown layer '" + it.key() + "'");
      if (!it->is_array()) {
        fail("meets." + it.key(), "expected a list of layer names");
        continue;
      }
      for (std::size_t i = 0; i < it->size(); ++i) {
        const auto& other = (*it)[i];
        const int b = other.is_string() ? m.layerNamed(other.get<std::string>()) : -1;
        if (b < 0) {
          fail("meets." + it.key() + "[" + std::to_string(i) + "]",
               other.is_string() ? "unknown layer '" + other.get<std::string>() + "'"
                                 : "expected a layer name");
          continue;
        }
        if (a >= 0) m.set(a, b, true);
      }
    }
  }
  if (errors.size() != errorsBefore) return std::nullopt;
  return m;
}

std::optional<LayerMatrix> LayerMatrix::load(const std::filesystem::path& file,
                                             std::vector<std::string>& errors) {
  std::ifstream in(file);
  if (!in) {
    errors.push_back(file.string() + ": cannot be read");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), file.string(), errors);
}

}  // namespace furrow
