/*
 * Keeps the recording as text made in advance, so that writing it out only copies bytes already
 * there. follow appends what can no longer change to the growing texts and puts the rest, with the
 * sizes reached, into the spare snapshot. frames and writeTo go through current_, and start must
 * come first, since follow returns at once without it.
 */
#include "app/crash_recording.h"

void CrashRecording::start(const Recording& recording) {
  // Set before the texts are emptied: a signal in the middle finds no recording, not old sizes
  // over cleared text.
  current_.store(-1);
  header_.clear();
  times_.clear();
  events_.clear();
  closedTimes_ = 0;
  eventsCopied_ = 0;
  header_.append(recording_text::headerUpToFrames(recording));
  snapshots_[0] = Snapshot{};
  current_.store(0);
  follow(recording);
}

void CrashRecording::follow(const Recording& recording) {
  if (current_.load() < 0) return;
  // Every run of frame times but the last is final: only the last one's count still grows.
  const auto& times = recording.frameTimes;
  // With runs {1, a}, {4, b}, {2, c} this appends the first two; the third travels in the
  // snapshot.
  for (; closedTimes_ + 1 < times.size(); ++closedTimes_)
    times_.append((closedTimes_ ? "," : "") +
                  recording_text::frameTime(times[closedTimes_].first, times[closedTimes_].second));
  for (; eventsCopied_ < recording.events.size(); ++eventsCopied_)
    events_.append((eventsCopied_ ? recording_text::kEventSeparator : recording_text::kFirstEventSeparator) +
                   recording_text::event(recording.events[eventsCopied_]));

  const int next = 1 - current_.load();
  Snapshot& s = snapshots_[next];
  s.timesBytes = times_.size();
  s.eventsBytes = events_.size();
  s.frames = recording.frames;
  s.anyClosedTime = closedTimes_ > 0;
  s.lastCount = times.empty() ? 0 : times.back().first;
  signal_safe::copyText(times.empty() ? "" : recording_text::seconds(times.back().second), s.lastSeconds,
                        sizeof s.lastSeconds);
  // Last on purpose: until this store a handler uses the old sizes, which leave out the bytes just
  // appended.
  current_.store(next);
}

long long CrashRecording::frames() const {
  const int i = current_.load();
  return i < 0 ? 0 : snapshots_[i].frames;
}

void CrashRecording::writeTo(int fd) const {
  using namespace signal_safe;
  const int i = current_.load();
  if (i < 0) return;
  const Snapshot& s = snapshots_[i];
  header_.writeTo(fd, header_.size());
  writeNumber(fd, s.frames);
  writeText(fd, recording_text::kFrameTimesOpen);
  times_.writeTo(fd, s.timesBytes);
  if (s.lastCount > 0) {
    writeText(fd, s.anyClosedTime ? ",[" : "[");
    writeNumber(fd, s.lastCount);
    writeText(fd, ",");
    writeText(fd, s.lastSeconds);
    writeText(fd, "]");
  }
  writeText(fd, recording_text::kEventsOpen);
  events_.writeTo(fd, s.eventsBytes);
  writeText(fd, recording_text::kEnd);
}
