#pragma once
// The resource path of an item's picture. Reading an inventory file restores every item's picture, and
// nearly every item is one of the catalog's, whose paths are fixed texts of the game: those are kept as
// views of the fixed texts, so restoring them allocates nothing. Any other path keeps its own copy.

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

class PicturePath {
 public:
  PicturePath() = default;
  /// A path of its own (a copy of `path`).
  explicit PicturePath(std::string path) : own_(std::move(path)) {}
  /// A view of `path`, which must live as long as the program (a fixed text of the game).
  static PicturePath Fixed(std::string_view path) {
    PicturePath p;
    p.fixed_ = path;
    return p;
  }

  std::string_view view() const { return fixed_.data() ? fixed_ : std::string_view(own_); }
  operator std::string_view() const { return view(); }
  bool empty() const { return view().empty(); }
  /// True when the path is a view of a fixed text rather than a copy of its own.
  bool isFixed() const { return fixed_.data() != nullptr; }

  friend bool operator==(const PicturePath& a, const PicturePath& b) { return a.view() == b.view(); }
  friend bool operator==(const PicturePath& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& os, const PicturePath& p);

 private:
  std::string_view fixed_;  // the fixed text, or null when own_ holds the path
  std::string own_;
};
