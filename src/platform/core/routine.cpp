/*
 * Keeps started coroutines in one list and resumes each when its wait is over. start takes over
 * the coroutine frame and runs it to its first wait; awaiting calls setWait, which stores the wait
 * in the promise, and each resumeDue pass tests it with due. Ending is split in two: finishing or
 * stopping sets a flag, and sweep destroys the frame later.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/core/time.h"

namespace furrow {

void Routine::promise_type::unhandled_exception() {
  std::fputs("fatal: a routine threw an exception\n", stderr);
  std::terminate();
}

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::start(SlotId owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  h.promise().scheduler = this;
  const std::uint64_t id = nextId_++;
  entries_.push_back({id, owner, h});
  resume(entries_.size() - 1);
  return {id};
}

void RoutineScheduler::setWait(Routine::Handle h, RoutineWait wait) {
  switch (wait.kind) {
    case RoutineWait::Kind::Frame:
      wait.frame = time_.frameCount();
      break;
    case RoutineWait::Kind::ScaledTime:
      // The wait arrives as a duration and becomes a deadline: 0.5 s awaited at time 12 gives
      // until = 12.5.
      wait.until += time_.time();
      break;
    case RoutineWait::Kind::RealTime:
      wait.until += time_.unscaledTime();
      break;
    default:
      break;
  }
  h.promise().wait = std::move(wait);
}

bool RoutineScheduler::due(const RoutineWait& w) const {
  switch (w.kind) {
    case RoutineWait::Kind::None:
      return true;
    case RoutineWait::Kind::Frame:
      return time_.frameCount() > w.frame;
    // A tiny tolerance so that 45 steps of 1/45 s count as one second.
    case RoutineWait::Kind::ScaledTime:
      return time_.time() + 1e-9 >= w.until;
    case RoutineWait::Kind::RealTime:
      return time_.unscaledTime() + 1e-9 >= w.until;
    case RoutineWait::Kind::Condition:
      return w.condition && w.condition();
    case RoutineWait::Kind::Routine:
      // An unknown id counts as ended, so a wait on a routine that was already swept is over at
      // the next test.
      return !isRunning({w.routine});
  }
  return true;
}

void RoutineScheduler::resume(std::size_t index) {
  Routine::Handle h = entries_[index].handle;
  const std::uint64_t id = entries_[index].id;
  const std::uint64_t outer = runningId_;
  // A routine can start another, so calls nest; the outer id is put back afterwards.
  runningId_ = id;
  h.promise().wait = {};
  h.resume();
  runningId_ = outer;
  // The vector may have grown while the routine ran; look the entry up again.
  if (h.done())
    if (Entry* e = find(id)) e->ended = true;
}

void RoutineScheduler::resumeDue() {
  // Routines started during this pass land behind count and are first tested in the next pass.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].ended || entries_[i].id == runningId_) continue;
    if (due(entries_[i].handle.promise().wait)) resume(i);
  }
  sweep();
}

void RoutineScheduler::sweep() {
  std::erase_if(entries_, [this](Entry& e) {
    // A frame must not be destroyed while its code is executing.
    if (!e.ended || e.id == runningId_) return false;
    e.handle.destroy();
    return true;
  });
}

RoutineScheduler::Entry* RoutineScheduler::find(std::uint64_t id) {
  for (Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::find(std::uint64_t id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

bool RoutineScheduler::isRunning(RoutineHandle h) const {
  const Entry* e = find(h.id);
  return e && !e->ended;
}

void RoutineScheduler::stop(RoutineHandle h) {
  // Only marks the entry, since the routine may be stopping itself.
  if (Entry* e = find(h.id)) e->ended = true;
}

void RoutineScheduler::stopAll(SlotId owner) {
  for (Entry& e : entries_)
    if (e.owner == owner) e.ended = true;
}

std::size_t RoutineScheduler::runningCount() const {
  return std::size_t(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.ended; }));
}

}  // namespace furrow
