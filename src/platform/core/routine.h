#pragma once
/// Routines: sequences that span frames, written as C++20 coroutines returning Routine.
///
///   Routine LevelScript::swapRooms() {
///     co_await wait::realSeconds(0.5f);
///     ...
///     co_await wait::until([this] { return done; });
///   }
///   startRoutine(swapRooms());
///
/// A routine runs at once up to its first co_await when started, then resumes in the routine phase of a
/// frame once its wait is over (see docs/frame_order.md). It belongs to the component that started it
/// and ends when that component is destroyed or its entity is deactivated. The waits:
///   wait::nextFrame()          the next frame
///   wait::seconds(s)           s seconds of scaled time (never passes at time scale 0)
///   wait::realSeconds(s)       s seconds of real time
///   wait::until(predicate)     the first frame at which predicate() is true (tested once per frame)
///   co_await otherHandle       until another routine has finished
/// Only these may be awaited inside a routine.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/handle.h"

namespace furrow {

class RoutineScheduler;
class Time;

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Frame, ScaledTime, RealTime, Condition, Routine };
  Kind kind = Kind::None;
  std::int64_t frame = 0;
  double until = 0.0;
  std::uint64_t routine = 0;
  std::function<bool()> condition;
};

/// Names a started routine; stays valid (and reads as finished) after the routine has ended.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

/// The coroutine type of routines. Create one by calling a coroutine function, then hand it to
/// Component::startRoutine; a Routine that is never started is destroyed with it.
class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    RoutineWait wait;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Gives up ownership of the coroutine frame (to the scheduler).
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

/// Runs the routines of one engine.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts `routine` for the component `owner`: it runs until its first wait before this returns.
  RoutineHandle start(SlotId owner, Routine routine);
  /// True while the routine has neither finished nor been stopped.
  bool isRunning(RoutineHandle h) const;
  /// Stops one routine; it never resumes again.
  void stop(RoutineHandle h);
  /// Stops every routine of `owner`.
  void stopAll(SlotId owner);
  /// Resumes every routine whose wait is over (the routine phase of a frame).
  void resumeDue();
  /// Frees the frames of finished and stopped routines (not the one running now).
  void sweep();
  /// Number of routines that are running.
  std::size_t runningCount() const;

  const Time& time() const { return time_; }
  /// Wait state set by the awaitables below.
  void setWait(Routine::Handle h, RoutineWait wait);

 private:
  struct Entry {
    std::uint64_t id;
    SlotId owner;
    Routine::Handle handle;
    bool ended = false;
  };
  bool due(const RoutineWait& w) const;
  void resume(std::size_t index);
  Entry* find(std::uint64_t id);
  const Entry* find(std::uint64_t id) const;

  const Time& time_;
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  std::uint64_t runningId_ = 0;
};

namespace wait {

/// Common part of the awaitables: always suspends, records the wait in the routine.
struct Awaitable {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().scheduler->setWait(h, std::move(wait)); }
  void await_resume() const noexcept {}
};

/// An awaitable of one kind of wait.
inline Awaitable make(RoutineWait::Kind kind, double amount = 0.0) {
  Awaitable a;
  a.wait.kind = kind;
  a.wait.until = amount;
  return a;
}
/// Resumes in the next frame.
inline Awaitable nextFrame() {
  return make(RoutineWait::Kind::Frame);
}
/// Resumes once `s` seconds of scaled time have passed.
inline Awaitable seconds(float s) {
  return make(RoutineWait::Kind::ScaledTime, s);
}
/// Resumes once `s` seconds of real time have passed.
inline Awaitable realSeconds(float s) {
  return make(RoutineWait::Kind::RealTime, s);
}
/// Resumes in the first frame at which `condition()` is true.
inline Awaitable until(std::function<bool()> condition) {
  Awaitable a = make(RoutineWait::Kind::Condition);
  a.wait.condition = std::move(condition);
  return a;
}

}  // namespace wait

/// `co_await handle` inside a routine waits until that routine has ended.
inline wait::Awaitable operator co_await(RoutineHandle h) {
  wait::Awaitable a = wait::make(RoutineWait::Kind::Routine);
  a.wait.routine = h.id;
  return a;
}

}  // namespace furrow
