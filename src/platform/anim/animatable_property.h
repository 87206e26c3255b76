#pragma once
/// Animatable properties: the values clips may drive with curves, looked up by component type name and
/// property name. The animation layer registers the entity's own properties (component name empty):
///   "position", "scale"  local position and scale (Vec3)
///   "rotation"           local rotation (keys in Euler degrees, interpolated per angle)
///   "active"             the entity's own active flag (steps, never blends)
/// Other layers add properties of their components without this layer knowing their types, before any
/// clip that names them is loaded (clips resolve their curves at load):
///
///   props.addFloat<Image>("fillAmount", [](const Image& i) { return i.fillAmount; },
///                         [](Image& i, float v) { i.fillAmount = v; });
///
/// A curve naming "component": "Image" then drives the first component of the target entity whose type
/// name is "Image". See src/platform/anim/README.md for the clip format.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace furrow {

class Entity;

/// The kind of value a property holds; it decides how curve keys are read and how values blend.
enum class AnimValueKind { Bool, Float, Vec3, Color, Rotation };

/// One value of an animatable property. Bool holds a bool, Float a float, Vec3 a Vec3, Color a Vec4
/// (red, green, blue, opacity) and Rotation a Quat.
using AnimValue = std::variant<bool, float, Vec3, Vec4, Quat>;

/// How to read and write one property. `component` is the component the property belongs to, found on
/// the target entity by type name, or nullptr for the entity's own properties. Both functions are
/// called during the animation step only.
struct AnimatableProperty {
  AnimValueKind kind = AnimValueKind::Float;
  std::function<AnimValue(Entity& target, Component* component)> get;
  std::function<void(Entity& target, Component* component, const AnimValue& value)> set;

  /// Optional: writes a curve's raw value (a key's Vec4, see AnimationCurve) as `set` would write it
  /// made into an AnimValue, calling `setter`. Every damage number's three curves are written each
  /// frame, so the typed helpers and the entity's own properties write through plain function pointers
  /// instead of a std::function and an AnimValue. Null: the animator uses `set`.
  using RawSetter = void (*)(void (*setter)(), Entity& target, Component* component, const Vec4& raw);
  RawSetter setRaw = nullptr;
  /// What setRaw calls: the setter given to a typed helper, kept as a function pointer of any type.
  void (*setter)() = nullptr;
};

/// A raw curve value (a key's Vec4) as a property value of type V: a bool is x >= 0.5, a float is x, a
/// Vec3 is xyz, a colour is all four and a rotation is Euler degrees in xyz.
template <class V>
V animValueFromRaw(const Vec4& raw) {
  if constexpr (std::is_same_v<V, bool>)
    return raw.x >= 0.5f;
  else if constexpr (std::is_same_v<V, float>)
    return raw.x;
  else if constexpr (std::is_same_v<V, Vec3>)
    return Vec3(raw);
  else if constexpr (std::is_same_v<V, Quat>)
    return eulerToQuat(Vec3(raw));
  else
    return raw;
}

/// The mix of `from` and `to` at weight `w` in [0, 1]: linear for numbers and colours, spherical for
/// rotations; a bool takes `to` at once.
AnimValue blendAnimValues(AnimValueKind kind, const AnimValue& from, const AnimValue& to, float w);

/// The properties clips may animate, by component type name and property name. One per AnimationSystem.
class AnimatablePropertyRegistry {
 public:
  /// Starts with the entity's own properties (position, rotation, scale, active).
  AnimatablePropertyRegistry();

  /// Registers (or replaces) the property `property` of components named `component` ("" for the
  /// entity's own properties). Replacing does not change clips loaded before.
  void add(std::string component, std::string property, AnimatableProperty p);
  /// The property, or nullptr when nobody registered it. Shared so that loaded clips keep it alive.
  std::shared_ptr<const AnimatableProperty> find(std::string_view component, std::string_view property) const;

  /// Typed helpers for a component class T (registered under T::typeName()). Captureless lambdas
  /// convert to the function pointers.
  template <class T>
  void addBool(std::string property, bool (*get)(const T&), void (*set)(T&, bool)) {
    addTyped<T, bool>(AnimValueKind::Bool, std::move(property), get, set);
  }
  template <class T>
  void addFloat(std::string property, float (*get)(const T&), void (*set)(T&, float)) {
    addTyped<T, float>(AnimValueKind::Float, std::move(property), get, set);
  }
  template <class T>
  void addVec3(std::string property, Vec3 (*get)(const T&), void (*set)(T&, const Vec3&)) {
    addTyped<T, Vec3>(AnimValueKind::Vec3, std::move(property), get, set);
  }
  template <class T>
  void addColor(std::string property, Color (*get)(const T&), void (*set)(T&, const Color&)) {
    addTyped<T, Vec4>(AnimValueKind::Color, std::move(property), get, set);
  }

 private:
  template <class T, class V, class Get, class Set>
  void addTyped(AnimValueKind kind, std::string property, Get get, Set set) {
    AnimatableProperty p;
    p.kind = kind;
    p.get = [get](Entity&, Component* c) -> AnimValue { return AnimValue(get(static_cast<const T&>(*c))); };
    p.set = [set](Entity&, Component* c, const AnimValue& v) { set(static_cast<T&>(*c), std::get<V>(v)); };
    p.setRaw = &setFromRaw<T, V, Set>;
    p.setter = reinterpret_cast<void (*)()>(set);
    add(std::string(T::typeName()), std::move(property), std::move(p));
  }
  template <class T, class V, class Set>
  static void setFromRaw(void (*setter)(), Entity&, Component* c, const Vec4& raw) {
    reinterpret_cast<Set>(setter)(static_cast<T&>(*c), animValueFromRaw<V>(raw));
  }

  std::map<std::pair<std::string, std::string>, std::shared_ptr<const AnimatableProperty>> properties_;
};

}  // namespace furrow
