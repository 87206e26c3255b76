/*
 * Captures the input events and length of each frame, turns them into JSON text, and feeds them
 * back on replay. While recording, InputRecorder::run appends one frame and its events to a
 * Recording held by reference, and toJson joins the recording_text pieces into the file's text. On
 * the way back, loadRecording reads the text, parseRecording checks it and rebuilds the Recording,
 * and ReplayInput::poll hands out its events frame by frame. Both directions rely on events
 * standing in frame order and on the frame-time runs adding up to the frame count.
 */
#include "app/input_recording.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/storage/atomic_file.h"
#include "platform/input/input.h"

namespace {

using Kind = furrow::InputEvent::Kind;
constexpr const char* kTag = "furrow input";
constexpr int kFormat = 1;

const char* kindName(Kind k) {
  switch (k) {
    case Kind::PointerDown: return "down";
    case Kind::PointerMove: return "move";
    case Kind::PointerUp: return "up";
    case Kind::KeyDown: return "keydown";
    case Kind::KeyUp: return "keyup";
  }
  return "?";
}

// Searches through kindName, so each spelling is written once and serves both saving and loading.
// A new Kind must be added to this list as well as to the switch, or recordings that contain it
// would save but not load.
std::optional<Kind> kindFromName(const std::string& name) {
  for (Kind k : {Kind::PointerDown, Kind::PointerMove, Kind::PointerUp, Kind::KeyDown, Kind::KeyUp})
    if (name == kindName(k)) return k;
  return std::nullopt;
}

bool isKey(Kind k) {
  return k == Kind::KeyDown || k == Kind::KeyUp;
}

/// One event of the file, or the reason it is malformed.
std::optional<Recording::Event> readEvent(const nlohmann::json& j, long long frames, std::string& why) {
  // The size and type checks come first in the && chain, so j[0] and j[1] are touched only once
  // they are known to exist. Three elements is the shorter of the two shapes, the key event; the
  // pointer shape is checked further down.
  const bool shaped = j.is_array() && j.size() >= 3 && j[0].is_number_integer() && j[1].is_string();
  const auto kind = shaped ? kindFromName(j[1].get<std::string>()) : std::nullopt;
  if (!kind) {
    why = "an event is [frame, kind, ...] with kind down, move, up, keydown or keyup, not " + j.dump();
    return std::nullopt;
  }
  Recording::Event e;
  e.frame = j[0].get<long long>();
  e.event.kind = *kind;
  // Frames are 0 based, so in a recording of 10 frames an event at frame 9 is accepted and one at
  // frame 10 is refused.
  if (e.frame < 0 || e.frame >= frames) {
    why = "event " + j.dump() + " lies outside the " + std::to_string(frames) + " frames recorded";
    return std::nullopt;
  }
  if (isKey(*kind)) {
    // A wrong element count, a non-string name and a name that maps to Unknown all end up as
    // Key::Unknown, so the single test below covers the three cases.
    e.event.key = j.size() == 3 && j[2].is_string() ? furrow::keyFromName(j[2].get<std::string>()) : furrow::Key::Unknown;
    if (e.event.key == furrow::Key::Unknown) {
      why = "a key event is [frame, kind, key name], not " + j.dump();
      return std::nullopt;
    }
    return e;
  }
  if (j.size() != 5 || !j[2].is_number_integer() || !j[3].is_number() || !j[4].is_number()) {
    why = "a pointer event is [frame, kind, pointer, x, y], not " + j.dump();
    return std::nullopt;
  }
  e.event.pointer = j[2].get<int>();
  e.event.position = furrow::Vec2(j[3].get<float>(), j[4].get<float>());
  return e;
}

}  // namespace

// Walks the runs, taking each run's count off the frame until it falls inside one. With runs (3,
// 0.02) and (2, 0.03), frame 4 becomes 1 after the first run and gets 0.03; frame 5 becomes 2,
// then 0, and runs off the end to nullopt.
std::optional<float> Recording::frameTime(long long frame) const {
  if (frame < 0) return std::nullopt;
  for (const auto& [count, seconds] : frameTimes) {
    if (frame < count) return seconds;
    frame -= count;
  }
  return std::nullopt;
}

void Recording::addFrame(float seconds) {
  // The comparison is exact on purpose of replay: merging lengths that are merely close would
  // change the time a frame gets when played back. Lengths 0.02, 0.02, 0.03 become the runs (2,
  // 0.02) and (1, 0.03).
  if (!frameTimes.empty() && frameTimes.back().second == seconds)
    ++frameTimes.back().first;
  else
    frameTimes.emplace_back(1, seconds);
  ++frames;
}

namespace recording_text {

std::string headerUpToFrames(const Recording& r) {
  nlohmann::ordered_json head;
  head["recording"] = kTag;
  head["format"] = kFormat;
  head["version"] = r.version;
  head["seed"] = r.seed;
  head["scene"] = r.scene;
  // The key is written even without a chapter, as null, because parseRecording insists that it is
  // present.
  head["chapter"] = r.chapter ? nlohmann::ordered_json(*r.chapter) : nlohmann::ordered_json();
  if (!r.pets.empty()) head["pets"] = r.pets;
  if (!r.abilities.empty()) head["abilities"] = r.abilities;
  head["screen"] = {r.width, r.height};
  std::string out = head.dump();
  out.pop_back();  // the closing brace: the frames follow
  return out + ",\"frames\":";
}

// Widening a float to double is exact and the JSON library prints a double so that it reads back
// unchanged, so narrowing it again on load gives the very float that was recorded.
std::string seconds(float s) {
  return nlohmann::json(double(s)).dump();
}

std::string frameTime(long long count, float s) {
  return "[" + std::to_string(count) + "," + seconds(s) + "]";
}

// Must stay in step with readEvent: three elements for a key, five for a pointer, with the frame
// and kind first in both.
std::string event(const Recording::Event& e) {
  nlohmann::json line = nlohmann::json::array({e.frame, kindName(e.event.kind)});
  if (isKey(e.event.kind)) {
    line.push_back(std::string(furrow::keyName(e.event.key)));
  } else {
    line.push_back(e.event.pointer);
    line.push_back(double(e.event.position.x));
    line.push_back(double(e.event.position.y));
  }
  return line.dump();
}

}  // namespace recording_text

// The frame count is written ahead of the runs it sums up, and parseRecording later checks one
// against the other.
std::string Recording::toJson() const {
  // The header as one object, then one event a line: long recordings stay readable and diffable.
  std::string out = recording_text::headerUpToFrames(*this) + std::to_string(frames) + recording_text::kFrameTimesOpen;
  for (std::size_t i = 0; i < frameTimes.size(); ++i)
    out += (i ? "," : "") + recording_text::frameTime(frameTimes[i].first, frameTimes[i].second);
  out += recording_text::kEventsOpen;
  for (std::size_t i = 0; i < events.size(); ++i)
    out += (i ? recording_text::kEventSeparator : recording_text::kFirstEventSeparator) + recording_text::event(events[i]);
  out += recording_text::kEnd;
  return out;
}

bool Recording::write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << toJson();
  return bool(out);
}

// The checks go from general to particular: JSON at all, the tag, the format, the version, then
// the fields. A file from another version is therefore refused for that reason, not for some field
// that happens to differ. The first problem found ends the parse.
std::optional<Recording> parseRecording(const std::string& text, const std::string& version, std::string& error) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    error = std::string("not JSON: ") + e.what();
    return std::nullopt;
  }
  if (!j.is_object() || j.value("recording", "") != kTag) {
    error = "not a furrow input recording";
    return std::nullopt;
  }
  if (!j.contains("format") || j["format"] != kFormat) {
    error = "recording format " + (j.contains("format") ? j["format"].dump() : std::string("(none)")) +
            ", this game plays format " + std::to_string(kFormat);
    return std::nullopt;
  }
  Recording r;
  r.version = j.value("version", "");
  if (r.version != version) {
    error = "recorded by furrow " + (r.version.empty() ? std::string("(no version)") : r.version) +
            ", this is furrow " + version + ": a recording plays back only in the version that made it";
    return std::nullopt;
  }
  // With one branch a temporary, the conditional yields a copy, which the reference keeps alive to
  // the end of the function. A missing screen becomes null and fails the is_array test below.
  const auto& screen = j.contains("screen") ? j["screen"] : nlohmann::json();
  // Each contains has to precede its j[...], since operator[] on this non-const object would
  // insert a null under a missing key. The parser stores non-negative integers as unsigned, so a
  // negative or fractional seed is refused here.
  const bool ok = j.contains("seed") && j["seed"].is_number_unsigned() && j.contains("scene") &&
                  j["scene"].is_string() && j.contains("chapter") &&
                  (j["chapter"].is_null() || j["chapter"].is_number_integer()) && screen.is_array() &&
                  screen.size() == 2 && screen[0].is_number_integer() && screen[1].is_number_integer() &&
                  j.contains("frames") && j["frames"].is_number_integer() && j["frames"].get<long long>() >= 0 &&
                  j.contains("frameTimes") && j["frameTimes"].is_array() && j.contains("events") &&
                  j["events"].is_array();
  if (!ok) {
    error = "the header needs seed, scene, chapter, screen [w, h], frames, frameTimes and events";
    return std::nullopt;
  }
  r.seed = j["seed"].get<std::uint64_t>();
  r.scene = j["scene"].get<std::string>();
  if (j["chapter"].is_number_integer()) r.chapter = j["chapter"].get<int>();
  // Both lists go through the same code, each key paired with the vector it fills. An absent key
  // leaves its vector empty, which matches headerUpToFrames leaving out empty lists.
  for (auto [key, names] : {std::pair{"pets", &r.pets}, std::pair{"abilities", &r.abilities}}) {
    if (!j.contains(key)) continue;
    const auto& list = j[key];
    if (!list.is_array()) {
      error = std::string("\"") + key + "\" is a list of names, not " + list.dump();
      return std::nullopt;
    }
    for (const auto& name : list) {
      if (!name.is_string()) {
        error = std::string("\"") + key + "\" is a list of names, not " + list.dump();
        return std::nullopt;
      }
      names->push_back(name.get<std::string>());
    }
  }
  r.width = screen[0].get<int>();
  r.height = screen[1].get<int>();
  const long long frames = j["frames"].get<long long>();
  // A run must cover at least one frame and its length may be zero but not negative. The total is
  // rebuilt in r.frames from the runs rather than copied from the header.
  for (const auto& t : j["frameTimes"]) {
    if (!t.is_array() || t.size() != 2 || !t[0].is_number_integer() || t[0].get<long long>() < 1 ||
        !t[1].is_number() || t[1].get<double>() < 0.0) {
      error = "a frame time is [frames, seconds], not " + t.dump();
      return std::nullopt;
    }
    r.frameTimes.emplace_back(t[0].get<long long>(), t[1].get<float>());
    r.frames += t[0].get<long long>();
  }
  // Runs [2, 0.02] and [1, 0.03] cover 3 frames, so a header saying 4 is refused; otherwise the
  // last frame would have no length in frameTime.
  if (r.frames != frames) {
    error = "the frame times cover " + std::to_string(r.frames) + " frames, not the " + std::to_string(frames) +
            " recorded";
    return std::nullopt;
  }
  for (const auto& e : j["events"]) {
    std::string why;
    auto event = readEvent(e, frames, why);
    if (!event) {
      error = why;
      return std::nullopt;
    }
    // Equal frames are fine, going back is not: ReplayInput::poll stops at the first event that is
    // still in the future. An event at frame 3 listed after one at frame 5 would be held back
    // until frame 5.
    if (!r.events.empty() && event->frame < r.events.back().frame) {
      error = "events are in frame order; " + e.dump() + " comes after frame " + std::to_string(r.events.back().frame);
      return std::nullopt;
    }
    r.events.push_back(*event);
  }
  return r;
}

std::optional<Recording> loadRecording(const std::string& path, const std::string& version, std::string& error) {
  std::string text;
  if (!furrow::readWholeFile(path, text)) {
    error = "replay " + path + ": cannot read it";
    return std::nullopt;
  }
  auto r = parseRecording(text, version, error);
  if (!r) error = "replay " + path + ": " + error;
  return r;
}

void InputRecorder::run(furrow::Engine& engine) {
  // Runs right after the input layer: these are the events of the frame being started.
  const long long frame = out_.frames;
  out_.addFrame(engine.time().unscaledDeltaTime());
  for (const furrow::InputEvent& e : input_.events())
    out_.events.push_back({frame, e});
  // Called last, so the follower sees the frame's length and its events together.
  if (follower_) follower_(out_);
}

// Counts its own calls as frames, so it must be polled exactly once per frame, starting with frame
// 0. With events at frames 12, 12 and 13, the call that finds polls_ at 12 hands out the first two
// and the next call the third. Once the events run out it adds nothing.
void ReplayInput::poll(std::vector<furrow::InputEvent>& out) {
  const auto& events = recording_.events;
  while (next_ < events.size() && events[next_].frame <= polls_)
    out.push_back(events[next_++].event);
  ++polls_;
}
