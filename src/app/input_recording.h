#pragma once
// Input recordings (furrow --record FILE, furrow --replay FILE): every pointer and key event the input
// layer applied, with the frame it came in, and the length of every frame. With the same seed and the
// same starting data folder a replay is the same run: the game is deterministic apart from its input
// and its frame times, and both are in the file.
//
// The file is JSON:
//
//   {"recording": "furrow input", "format": 1, "version": "0.4.0", "seed": 7,
//    "scene": "battle", "chapter": 1, "screen": [720, 1280], "frames": 3000,
//    "frameTimes": [[3000, 0.0222222]],          // run-length: [frames, seconds each], in order
//    "events": [[12, "down", 0, 360.5, 410],     // [frame, kind, pointer, x, y] (screen pixels)
//               [13, "move", 0, 380.5, 410],
//               [14, "up", 0, 380.5, 410],
//               [90, "keydown", "Escape"],       // [frame, kind, key name]
//               [91, "keyup", "Escape"]]}
//
// Frames count from 0 (the first frame of the launch). "chapter" is null when the launch did not set
// one. "pets" and "abilities" (the battle's --pets and --abilities) are there only when the launch set
// them. A recording plays only in the version that made it. Positions are screen pixels of the screen
// size recorded, which the replay takes: a window resized while recording is not resized in the replay.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/subsystem.h"
#include "platform/input/input_source.h"

namespace furrow {
class Input;
}

struct Recording {
  std::string version;
  std::uint64_t seed = 0;
  std::string scene;
  std::optional<int> chapter;
  /// --pets and --abilities of the launch (empty when not set).
  std::vector<std::string> pets, abilities;
  int width = 0, height = 0;
  long long frames = 0;
  /// Run-length frame times: (frames, seconds of each).
  std::vector<std::pair<long long, float>> frameTimes;
  struct Event {
    long long frame = 0;
    furrow::InputEvent event;
  };
  std::vector<Event> events;

  /// The length of frame `frame` (0 based), or nullopt past the recorded frames.
  std::optional<float> frameTime(long long frame) const;
  /// Adds a frame of `seconds` at the end.
  void addFrame(float seconds);

  std::string toJson() const;
  /// Writes the file; false when it cannot be written.
  bool write(const std::string& path) const;
};

/// The file's text in the pieces toJson puts together, for a copy kept up to date frame by frame (the
/// crash report's): header, frame count, frame times, events, end.
namespace recording_text {
/// `{"recording":...,"screen":[w,h],"frames":` (the frame count follows).
std::string headerUpToFrames(const Recording& r);
inline constexpr const char* kFrameTimesOpen = ",\"frameTimes\":[";
/// One run of frame times, `[count,seconds]`, and the seconds alone as the file writes them.
std::string frameTime(long long count, float seconds);
std::string seconds(float seconds);
inline constexpr const char* kEventsOpen = "],\n \"events\": [";
inline constexpr const char* kFirstEventSeparator = "\n  ";
inline constexpr const char* kEventSeparator = ",\n  ";
/// One event, `[frame,"kind",...]`.
std::string event(const Recording::Event& e);
inline constexpr const char* kEnd = "]}\n";
}  // namespace recording_text

/// Reads a recording from JSON text for the game version `version`; nullopt (and `error`) when it is
/// not one this version can play.
std::optional<Recording> parseRecording(const std::string& text, const std::string& version, std::string& error);
/// Reads the recording in `path`; errors name the file.
std::optional<Recording> loadRecording(const std::string& path, const std::string& version, std::string& error);

/// Keeps what the input layer applied in each frame, and each frame's length. Add it to the engine
/// right after the input layer.
class InputRecorder : public furrow::Subsystem {
 public:
  InputRecorder(const furrow::Input& input, Recording& into) : input_(input), out_(into) {}
  /// Right after input: keeps what input applied at the start of each frame.
  furrow::FrameSlot frameSlot() const override { return furrow::frame_slots::kInputRecorder; }
  void run(furrow::Engine& engine) override;
  /// Called with the recording after each frame is added to it.
  void setFollower(std::function<void(const Recording&)> follower) { follower_ = std::move(follower); }

 private:
  const furrow::Input& input_;
  Recording& out_;
  std::function<void(const Recording&)> follower_;
};

/// Plays the events of a recording back, each at the start of its frame.
class ReplayInput : public furrow::InputSource {
 public:
  explicit ReplayInput(const Recording& recording) : recording_(recording) {}
  void poll(std::vector<furrow::InputEvent>& out) override;

 private:
  const Recording& recording_;
  std::size_t next_ = 0;
  long long polls_ = 0;
};
