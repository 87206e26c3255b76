#pragma once
/// Which physics layers meet: a symmetric 32 × 32 table. Colliders on layers that do not meet never touch
/// and never trigger each other; rays and overlap queries use their own layer masks instead.
///
/// The game's table is the asset "Physics/LayerCollisionMatrix.json":
///   {"layers": {"Default": 0, "Wall": 8, ...},
///    "meets": {"Wall": ["Player", "Enemy", ...], ...}}
/// "layers" names layer numbers; "meets" lists, per named layer, the layers it meets. A pair meets when
/// either side lists the other; every pair not listed does not meet.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/layers.h"

namespace furrow {

/// The collision matrix; copyable value.
class LayerMatrix {
 public:
  /// A table in which every layer meets every layer, with no names.
  LayerMatrix();

  /// True when colliders on layers `a` and `b` (0 to 31) meet.
  bool meets(int a, int b) const { return (rows_[std::size_t(a)] >> b) & 1u; }
  /// The layers that `layer` meets.
  LayerMask row(int layer) const { return rows_[std::size_t(layer)]; }
  /// Makes `a` and `b` meet or not (both ways).
  void set(int a, int b, bool meet);
  /// Makes no layer meet any other.
  void clear();

  /// The name of `layer`, or "" when unnamed.
  const std::string& name(int layer) const { return names_[std::size_t(layer)]; }
  /// The layer called `name`, or -1.
  int layerNamed(std::string_view name) const;

  /// Reads a table from JSON text. On failure returns nothing and appends one message per problem to
  /// `errors`, each naming `file` and the key at fault.
  static std::optional<LayerMatrix> parse(std::string_view text, const std::string& file,
                                          std::vector<std::string>& errors);
  /// Reads a table from a file, as parse().
  static std::optional<LayerMatrix> load(const std::filesystem::path& file, std::vector<std::string>& errors);

 private:
  std::array<LayerMask, layers::kCount> rows_;
  std::array<std::string, layers::kCount> names_;
};

}  // namespace furrow
