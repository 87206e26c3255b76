#pragma once
/// The input the game reads: pointers (mouse and touch) and keys, as an engine service
/// (`engine.service<Input>()`) that exists in every run, windowed or headless.
///
/// Input is also a Subsystem: at the start of each frame it polls its sources (input_source.h) and
/// works out what changed, so everything later in the frame (UI events, frame hooks) sees the same
/// state. Its slot (frame_slots::kInput) comes before the UI's, so UI events see this frame's input.
///
/// "Went down" and "went up" hold for the one frame in which the change happened; a press and release
/// within one frame report both. The primary pointer is the first touch or the left mouse button: the
/// pointer held the longest, else the last one used.

#include <bitset>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/subsystem.h"
#include "platform/input/input_source.h"
#include "platform/input/key.h"

namespace furrow {

/// A pointer that is down, or went up this frame.
struct Pointer {
  /// 0 for the mouse and the first touch; scripts choose ids for further fingers.
  int id = 0;
  /// Where it is now and where it went down (screen space).
  Vec2 position{0.f};
  Vec2 pressPosition{0.f};
  /// Movement since the previous frame.
  Vec2 delta{0.f};
  /// Down now; went down this frame; went up this frame (both edges hold for a tap within one frame).
  bool isDown = false;
  bool wentDown = false;
  bool wentUp = false;
};

class Input : public Subsystem {
 public:
  /// Adds a source (not owned; it must outlive its use); sources are polled in the order added.
  void addSource(InputSource* source);
  /// Stops polling `source`.
  void removeSource(InputSource* source);

  /// First of the frame, after the scripted hands: polls the sources and applies their events.
  FrameSlot frameSlot() const override { return frame_slots::kInput; }
  void run(Engine&) override;
  /// Applies events directly, as run does with polled ones (tests, tools).
  void apply(const std::vector<InputEvent>& events);
  /// The events polled at the start of this frame, in the order they were applied (recording).
  const std::vector<InputEvent>& events() const { return events_; }

  // --- the primary pointer ---
  /// The primary pointer went down this frame ("button down").
  bool pointerWentDown() const;
  /// The primary pointer is down now.
  bool pointerIsDown() const;
  /// The primary pointer went up this frame.
  bool pointerWentUp() const;
  /// Where the primary pointer is (or the mouse last was, pressed or not); screen space.
  Vec2 pointerPosition() const;

  // --- every pointer ---
  /// Pointers that are down or went up this frame, in the order they went down.
  const std::vector<Pointer>& pointers() const { return pointers_; }
  /// The pointer `id`, or nullptr when it is neither down nor went up this frame.
  const Pointer* pointer(int id) const;
  /// The primary pointer, or nullptr when no pointer is down or went up this frame.
  const Pointer* primaryPointer() const;

  // --- keys ---
  /// The key went down this frame / is down now / went up this frame.
  bool keyWentDown(Key key) const { return wentDown_.test(std::size_t(key)); }
  bool keyIsDown(Key key) const { return down_.test(std::size_t(key)); }
  bool keyWentUp(Key key) const { return wentUp_.test(std::size_t(key)); }

 private:
  Pointer* find(int id);
  void applyEvent(const InputEvent& e);

  std::vector<InputSource*> sources_;
  std::vector<InputEvent> events_;
  std::vector<Pointer> pointers_;
  Vec2 hover_{0.f};
  int lastPrimary_ = 0;
  std::bitset<std::size_t(Key::Count)> down_, wentDown_, wentUp_;
};

}  // namespace furrow
