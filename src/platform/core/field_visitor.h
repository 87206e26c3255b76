#pragma once
/// One description of a component's fields serves loading from templates, copying (reference remapping)
/// and dumping live state. A component lists its fields in visitFields():
///
///   void visitFields(FieldVisitor& v) override {
///     v.field("nextLevelAdd", nextLevelAdd);   // a setting: loaded from templates, copied, dumped
///     v.field("pools", pools);                 // lists and records (types with visitFields) nest
///     v.state("holder", holder);               // run-time state: dumped, never loaded
///   }
///
/// Supported values: int, float, bool, std::string, enums (as int), Vec2, Vec3, Color/Vec4, Quat (as
/// Euler degrees), EntityRef, Ref<T>, TemplateRef, std::vector and std::array of these, records, and
/// (state only) std::map from string to any of these.

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/template_ref.h"

namespace furrow {

class FieldVisitor;

/// Name of the field being visited (empty for list elements) and whether it is run-time state.
struct FieldInfo {
  std::string_view name;
  bool state = false;
  std::size_t index = 0;  ///< position within a list
};

/// Tells which components a typed reference accepts.
using ComponentMatcher = bool (*)(const Component*);

template <class T>
concept FieldRecord = requires(T& t, FieldVisitor& v) {
  t.visitFields(v);
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  template <class T>
  void field(std::string_view name, T& value) {
    visitValue(FieldInfo{name, false}, value);
  }
  template <class T>
  void state(std::string_view name, T& value) {
    visitValue(FieldInfo{name, true}, value);
  }

  void visitValue(const FieldInfo& f, int& v) { onInt(f, v); }
  void visitValue(const FieldInfo& f, float& v) { onFloat(f, v); }
  void visitValue(const FieldInfo& f, bool& v) { onBool(f, v); }
  void visitValue(const FieldInfo& f, std::string& v) { onString(f, v); }
  void visitValue(const FieldInfo& f, Vec2& v) { onVec2(f, v); }
  void visitValue(const FieldInfo& f, Vec3& v) { onVec3(f, v); }
  void visitValue(const FieldInfo& f, Vec4& v) { onVec4(f, v); }
  void visitValue(const FieldInfo& f, Quat& v) { onQuat(f, v); }
  void visitValue(const FieldInfo& f, EntityRef& v) { onEntity(f, v); }
  void visitValue(const FieldInfo& f, TemplateRef& v) { onTemplate(f, v); }
  template <class T>
  void visitValue(const FieldInfo& f, Ref<T>& v) {
    onComponent(f, v, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
  }
  template <class E>
  requires std::is_enum_v<E>
  void visitValue(const FieldInfo& f, E& v) {
    int i = int(v);
    onInt(f, i);
    v = E(i);
  }
  template <FieldRecord R>
  void visitValue(const FieldInfo& f, R& record) {
    if (!beginRecord(f)) return;
    record.visitFields(*this);
    endRecord();
  }
  template <class T>
  void visitValue(const FieldInfo& f, std::vector<T>& list) {
    std::size_t n = list.size();
    if (!beginList(f, n, false)) return;
    if (n != list.size()) list.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      visitValue(FieldInfo{{}, f.state, i}, list[i]);
    endList();
  }
  template <class T, std::size_t N>
  void visitValue(const FieldInfo& f, std::array<T, N>& list) {
    std::size_t n = N;
    if (!beginList(f, n, true)) return;
    for (std::size_t i = 0; i < N; ++i)
      visitValue(FieldInfo{{}, f.state, i}, list[i]);
    endList();
  }
  template <class T>
  void visitValue(const FieldInfo& f, std::map<std::string, T, std::less<>>& map) {
    if (!beginRecord(f)) return;
    for (auto& [key, value] : map)
      visitValue(FieldInfo{key, f.state}, value);
    endRecord();
  }

 protected:
  virtual void onInt(const FieldInfo&, int&) = 0;
  virtual void onFloat(const FieldInfo&, float&) = 0;
  virtual void onBool(const FieldInfo&, bool&) = 0;
  virtual void onString(const FieldInfo&, std::string&) = 0;
  virtual void onVec2(const FieldInfo&, Vec2&) = 0;
  virtual void onVec3(const FieldInfo&, Vec3&) = 0;
  virtual void onVec4(const FieldInfo&, Vec4&) = 0;
  virtual void onQuat(const FieldInfo&, Quat&) = 0;
  virtual void onEntity(const FieldInfo&, EntityRef&) = 0;
  virtual void onComponent(const FieldInfo&, ComponentRefBase&, ComponentMatcher) = 0;
  virtual void onTemplate(const FieldInfo&, TemplateRef&) = 0;
  /// Begins a list; a loader may change `size` (never when `fixedSize`). Return false to skip it.
  virtual bool beginList(const FieldInfo&, std::size_t& size, bool fixedSize) = 0;
  virtual void endList() = 0;
  /// Begins a record or a map. Return false to skip it.
  virtual bool beginRecord(const FieldInfo&) = 0;
  virtual void endRecord() = 0;
};

/// A visitor that only cares about references; every other value is ignored.
class ReferenceVisitor : public FieldVisitor {
 protected:
  void onInt(const FieldInfo&, int&) override {}
  void onFloat(const FieldInfo&, float&) override {}
  void onBool(const FieldInfo&, bool&) override {}
  void onString(const FieldInfo&, std::string&) override {}
  void onVec2(const FieldInfo&, Vec2&) override {}
  void onVec3(const FieldInfo&, Vec3&) override {}
  void onVec4(const FieldInfo&, Vec4&) override {}
  void onQuat(const FieldInfo&, Quat&) override {}
  void onTemplate(const FieldInfo&, TemplateRef&) override {}
  bool beginList(const FieldInfo&, std::size_t&, bool) override { return true; }
  void endList() override {}
  bool beginRecord(const FieldInfo&) override { return true; }
  void endRecord() override {}
};

}  // namespace furrow
