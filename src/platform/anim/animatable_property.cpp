/*
 * Keeps the table of properties that clips can drive and mixes two values of such a property. The
 * constructor fills in the entity's own properties under an empty component name, add puts further
 * ones in the same map, and find hands out shared pointers to them. Each entry made here has two
 * writers, one for finished values and one for raw curve keys, which must have the same effect.
 */
#include "platform/anim/animatable_property.h"

#include "platform/core/entity.h"

namespace furrow {

AnimValue blendAnimValues(AnimValueKind kind, const AnimValue& from, const AnimValue& to, float w) {
  // At full weight `to` comes back exactly, with no rounding from the mix. Values of different
  // types cannot be mixed, and std::get would throw on the wrong one, so `to` wins there too.
  if (w >= 1.f || from.index() != to.index()) return to;
  switch (kind) {
    case AnimValueKind::Bool:
      return to;
    case AnimValueKind::Float:
      return glm::mix(std::get<float>(from), std::get<float>(to), w);
    case AnimValueKind::Vec3:
      return glm::mix(std::get<Vec3>(from), std::get<Vec3>(to), w);
    case AnimValueKind::Color:
      return glm::mix(std::get<Vec4>(from), std::get<Vec4>(to), w);
    case AnimValueKind::Rotation:
      return glm::slerp(std::get<Quat>(from), std::get<Quat>(to), w);
  }
  return to;
}

namespace {
/// One of the entity's own properties, with its raw writer.
AnimatableProperty own(AnimValueKind kind, std::function<AnimValue(Entity&, Component*)> get,
                       std::function<void(Entity&, Component*, const AnimValue&)> set,
                       AnimatableProperty::RawSetter setRaw) {
  // The braces fill kind, get and set in the order the struct declares them. `setter` stays null,
  // since the raw writers below ignore their first argument.
  AnimatableProperty p{kind, std::move(get), std::move(set)};
  p.setRaw = setRaw;
  return p;
}
}  // namespace

AnimatablePropertyRegistry::AnimatablePropertyRegistry() {
  add("", "position",
      own(
          AnimValueKind::Vec3, [](Entity& e, Component*) -> AnimValue { return e.transform().localPosition(); },
          [](Entity& e, Component*, const AnimValue& v) { e.transform().setLocalPosition(std::get<Vec3>(v)); },
          [](void (*)(), Entity& e, Component*, const Vec4& raw) {
            e.transform().setLocalPosition(animValueFromRaw<Vec3>(raw));
          }));
  add("", "scale",
      own(
          AnimValueKind::Vec3, [](Entity& e, Component*) -> AnimValue { return e.transform().localScale(); },
          [](Entity& e, Component*, const AnimValue& v) { e.transform().setLocalScale(std::get<Vec3>(v)); },
          [](void (*)(), Entity& e, Component*, const Vec4& raw) {
            e.transform().setLocalScale(animValueFromRaw<Vec3>(raw));
          }));
  add("", "rotation",
      own(
          AnimValueKind::Rotation, [](Entity& e, Component*) -> AnimValue { return e.transform().localRotation(); },
          [](Entity& e, Component*, const AnimValue& v) { e.transform().setLocalRotation(std::get<Quat>(v)); },
          [](void (*)(), Entity& e, Component*, const Vec4& raw) {
            e.transform().setLocalRotation(animValueFromRaw<Quat>(raw));
          }));
  add("", "active",
      own(
          AnimValueKind::Bool, [](Entity& e, Component*) -> AnimValue { return e.activeSelf(); },
          [](Entity& e, Component*, const AnimValue& v) { e.setActive(std::get<bool>(v)); },
          [](void (*)(), Entity& e, Component*, const Vec4& raw) { e.setActive(animValueFromRaw<bool>(raw)); }));
}

void AnimatablePropertyRegistry::add(std::string component, std::string property, AnimatableProperty p) {
  // The slot gets a new object instead of a change to the old one, so a curve that holds the
  // earlier pointer goes on using it.
  properties_[{std::move(component), std::move(property)}] =
      std::make_shared<const AnimatableProperty>(std::move(p));
}

std::shared_ptr<const AnimatableProperty> AnimatablePropertyRegistry::find(std::string_view component,
                                                                           std::string_view property) const {
  // The map's keys are string pairs, so the views are copied for the search. Unlike operator[],
  // find adds no entry for an unknown name.
  auto it = properties_.find({std::string(component), std::string(property)});
  return it == properties_.end() ? nullptr : it->second;
}

}  // namespace furrow
