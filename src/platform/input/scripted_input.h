#pragma once
/// Input from a script: tests, headless runs and the built-in player press, drag and type through it
/// exactly as a person would through the window.
///
///   ScriptedInput script;
///   input.addSource(&script);
///   script.press({360, 300});      // delivered at the next frame's start
///   script.wait(5);                // what follows comes five frames later
///   script.drag({360, 300}, {460, 300}, 10);  // moves over ten frames
///   script.release();
///   script.tapKey(Key::P);
///
/// Events are delivered at the start of the frame after any waits scripted before them; events
/// scripted without a wait between them arrive in the same frame, in order.

#include <deque>

#include "platform/input/input_source.h"

namespace furrow {

class ScriptedInput : public InputSource {
 public:
  /// Pointer `pointer` goes down at `position` (screen space).
  void press(const Vec2& position, int pointer = 0);
  /// Pointer `pointer` moves to `position` (pressed or, for the mouse, hovering).
  void move(const Vec2& position, int pointer = 0);
  /// Pointer `pointer` goes up where it is (or at `position`).
  void release(int pointer = 0);
  /// Pointer `pointer` goes up at `position`.
  void release(const Vec2& position, int pointer = 0);
  /// Press and release within one frame.
  void tap(const Vec2& position, int pointer = 0);
  /// Moves from `from` to `to` in `frames` equal steps, one per frame (the pointer must be down for a
  /// drag; the first step comes one frame after what was scripted before).
  void drag(const Vec2& from, const Vec2& to, int frames, int pointer = 0);
  /// The key goes down; the key goes up.
  void keyDown(Key key);
  void keyUp(Key key);
  /// Key down and up within one frame.
  void tapKey(Key key);
  /// What is scripted next arrives `frames` frames later than what was scripted before.
  void wait(int frames);

  /// True when every scripted event has been delivered.
  bool finished() const { return queue_.empty(); }

  void poll(std::vector<InputEvent>& out) override;

 private:
  void add(InputEvent e);

  struct Timed {
    long long frame;
    InputEvent event;
  };
  std::deque<Timed> queue_;
  long long polls_ = 0;     // polls so far: the next poll delivers frame `polls_`
  long long schedule_ = 0;  // frame at which the next scripted event is delivered
  Vec2 last_[8] = {};       // last scripted position per pointer (for release without a position)
};

}  // namespace furrow
