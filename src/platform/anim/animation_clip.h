#pragma once
/// Animation clips: a length, a loop flag, events at times in the clip, and property curves on the
/// animated entity and its children. Clips are immutable once loaded (AnimationLibrary) and shared by
/// every controller and animator that plays them.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animatable_property.h"
#include "platform/core/operation.h"

namespace furrow {

/// An animation event: at `time` seconds into the clip, the operation `operation` is invoked with
/// `argument` (nothing, an int, a float or a string) on the animator's entity (Entity::invoke).
struct AnimationEvent {
  float time = 0.f;
  std::string operation;
  OperationArg argument;
};

/// Keys of one property on one entity, linear between keys and held before the first and after the
/// last (bools step: the value of the last key at or before the time).
struct AnimationCurve {
  /// Entity driven, relative to the animator's entity ("" is that entity itself, "Model/Arm" a child).
  std::string path;
  /// Type name of the component the property belongs to; "" for the entity's own properties.
  std::string component;
  std::string property;
  /// How to read and write the property (from the registry at load time).
  std::shared_ptr<const AnimatableProperty> accessor;
  /// Key times in seconds, non-decreasing, and their values: a bool in x (0 or 1), a float in x, a Vec3
  /// or Euler angles in degrees in xyz, a colour in xyzw.
  std::vector<float> times;
  std::vector<Vec4> values;

  /// The value at `clipTime` seconds.
  AnimValue sample(float clipTime) const;
  /// The same as a raw key value (before it is made a value of the property's kind). `next` is the
  /// index of the first key after the time asked last, kept by the caller between calls: it makes the
  /// search for the keys around the time cheap. Any value is fine; it is set to the right one.
  Vec4 sampleRaw(float clipTime, std::size_t& next) const {
    // Between two keys of different times found before (most frames of most curves): interpolate.
    if (next > 0 && next < times.size() && !(clipTime < times[next - 1]) && clipTime < times[next] &&
        accessor->kind != AnimValueKind::Bool)
      return between(next, clipTime);
    return sampleRawSearching(clipTime, next);
  }
  /// sampleRaw when the keys around the time are not those found last time (or it is a bool curve).
  Vec4 sampleRawSearching(float clipTime, std::size_t& next) const;
  /// The raw value at `clipTime` between keys next - 1 and next.
  Vec4 between(std::size_t next, float clipTime) const {
    const float span = times[next] - times[next - 1];
    const float w = span > 0.f ? (clipTime - times[next - 1]) / span : 1.f;
    // Rotations interpolate their Euler angles, so a key pair 0 and 360 is one whole turn.
    return glm::mix(values[next - 1], values[next], w);
  }
  /// A raw value made a value of the property's kind.
  AnimValue valueOf(const Vec4& raw) const;
};

/// One clip: what a state plays.
class AnimationClip {
 public:
  /// Resource path of a clip file, or "<controller path>#<state name>" for a clip written inside a
  /// controller.
  std::string path;
  /// Seconds of one pass, 0 to kMaxLength.
  float length = 0.f;
  /// A clip lasts at most ten minutes: ours last up to 3 s, and a longer motion is a routine's work.
  static constexpr float kMaxLength = 600.f;
  /// A looping clip starts a new pass every `length` seconds; a clip that does not loop holds its last
  /// pose after one pass.
  bool loop = false;
  /// Sorted by time; events at the same time keep the order they were written in.
  std::vector<AnimationEvent> events;
  std::vector<AnimationCurve> curves;

  /// The time within the clip shown `position` seconds after the clip began playing.
  float clipTime(double position) const;

  /// Calls `f(event)` for every event passed while the play position moves from `from` to `to` seconds
  /// (from < to): an event at clip time t of pass k sits at position k × length + t and is passed when
  /// it lies in (from, to], or in [from, to] with `includeStart`. Events come in position order, each
  /// pass of a looping clip in turn. Stops early, returning false, when `f` returns false.
  template <class F>
  bool forEachEvent(double from, double to, bool includeStart, F&& f) const {
    if (events.empty()) return true;
    const bool passes = loop && length > 0.f;
    const long long firstPass = passes ? (long long)(from / length) : 0;
    const long long lastPass = passes ? (long long)(to / length) : 0;
    for (long long k = firstPass; k <= lastPass; ++k)
      for (const AnimationEvent& e : events) {
        const double at = double(k) * length + e.time;
        if (at > to) break;
        if (at > from || (includeStart && at == from))
          if (!f(e)) return false;
      }
    return true;
  }
};

}  // namespace furrow
