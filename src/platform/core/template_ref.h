#pragma once
/// A reference to a template by resource path ("Effects/Coin" is assets/Effects/Coin.json), as a field
/// of a component. Loading a component resolves it; an unknown path is a load error.

#include <string>

namespace furrow {

class Template;

struct TemplateRef {
  std::string path;
  const Template* resolved = nullptr;

  explicit operator bool() const { return resolved != nullptr; }
};

}  // namespace furrow
