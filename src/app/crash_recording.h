#pragma once
// The run's input recording as the text of its file, kept up to date after every frame so that a
// crash report can write it from a signal handler: the recording of a crashed run holds every frame up
// to and including the one that crashed, ready for furrow --replay.

#include <atomic>
#include <cstddef>

#include "app/input_recording.h"
#include "app/signal_safe_text.h"

class CrashRecording {
 public:
  /// Starts the copy with the header of `recording` (version, seed, scene, chapter, screen size).
  void start(const Recording& recording);
  /// Takes in the frames and events `recording` gained since the last call.
  void follow(const Recording& recording);

  /// Whether start was called: before it there is no recording to write.
  bool started() const { return current_.load() >= 0; }
  /// The frames the copy holds (0 before start). Safe in a signal handler.
  long long frames() const;
  /// Writes the recording as it stood after the last start or follow to `fd`, the same text as
  /// Recording::toJson. Safe in a signal handler.
  void writeTo(int fd) const;

 private:
  /// What a handler may write: sizes of the growing texts and the frame time still being counted.
  struct Snapshot {
    std::size_t timesBytes = 0;
    std::size_t eventsBytes = 0;
    long long frames = 0;
    bool anyClosedTime = false;
    long long lastCount = 0;  // frames of the last run of frame times (0: none yet)
    char lastSeconds[40] = {};
  };

  signal_safe::GrowingText header_;
  signal_safe::GrowingText times_;   // the runs of frame times before the last, comma-separated
  signal_safe::GrowingText events_;  // every event with its separator
  std::size_t closedTimes_ = 0;
  std::size_t eventsCopied_ = 0;
  // Filled in turn: the one not being written is always whole.
  Snapshot snapshots_[2];
  std::atomic<int> current_{-1};
};
