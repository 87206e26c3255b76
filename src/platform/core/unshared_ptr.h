#pragma once
/// A pointer member that copies of a component do not share: template copies start unlinked from the
/// world their original belongs to.

namespace furrow {

template <class T>
struct UnsharedPtr {
  T* ptr = nullptr;
  UnsharedPtr() = default;
  UnsharedPtr(const UnsharedPtr&) {}
  UnsharedPtr& operator=(const UnsharedPtr&) { return *this; }
};

}  // namespace furrow
