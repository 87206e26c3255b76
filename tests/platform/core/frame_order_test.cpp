// The frame runs its phases in the declared order, with every service in its slot, and
// docs/frame_order.md lists exactly that order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/frame_phase.h"
#include "platform/core/routine.h"
#include "platform/core/subsystem.h"

namespace {

using ::testing::ElementsAre;

std::vector<std::string>& recorded() {
  static std::vector<std::string> lines;
  return lines;
}

/// Writes "<phase>: <what>" for the phase the engine is running now.
void note(const furrow::Engine& engine, std::string_view what) {
  const auto phase = engine.currentPhase();
  recorded().push_back(std::string(phase ? furrow::phaseName(*phase) : "between frames") + ": " +
                       std::string(what));
}

/// Stands in for the service of one slot and writes the slot's name when it runs.
class SlotProbe : public furrow::Subsystem {
 public:
  explicit SlotProbe(furrow::FrameSlot slot, std::string label = {})
      : slot_(slot), label_(label.empty() ? std::string(slot.name) : std::move(label)) {}
  furrow::FrameSlot frameSlot() const override { return slot_; }
  void run(furrow::Engine& engine) override { note(engine, label_); }

 private:
  furrow::FrameSlot slot_;
  std::string label_;
};

/// Writes each of its hooks, resumes a routine, and in its frame hook destroys `doomed` and asks for the
/// scene "next".
class HookProbe : public furrow::Component {
  FURROW_COMPONENT(HookProbe)
 public:
  furrow::EntityRef doomed;

  void onStart() override {
    note(engine(), "on-start");
    startRoutine(resumeOnce());
  }
  void onFixedUpdate() override { note(engine(), "physics-step hooks"); }
  void onUpdate() override {
    note(engine(), "frame hooks");
    if (furrow::Entity* e = doomed.get()) engine().destroy(e);
    engine().loadScene("next");
  }
  void onLateUpdate() override { note(engine(), "late hooks"); }

 private:
  furrow::Routine resumeOnce() {
    co_await furrow::wait::until([] { return true; });
    note(engine(), "routines");
  }
};

class DestroyProbe : public furrow::Component {
  FURROW_COMPONENT(DestroyProbe)
 public:
  void onDestroy() override { note(engine(), "deferred destroys"); }
};

/// The lines of the first fenced block after the heading `heading` in the doc at `path`.
std::vector<std::string> listedInDoc(const std::string& path, const std::string& heading) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  bool underHeading = false, inBlock = false;
  while (std::getline(in, line)) {
    if (!underHeading) {
      underHeading = line == heading;
    } else if (line.rfind("```", 0) == 0) {
      if (inBlock) break;
      inBlock = true;
    } else if (inBlock) {
      lines.push_back(line);
    }
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines)
    all += l + "\n";
  return all;
}

TEST(FrameOrder, AWholeFrameRunsInTheDeclaredOrder) {
  furrow::Engine engine;
  engine.log().setConsoleLevel(furrow::LogLevel::Error);
  ASSERT_NE(engine.templates().loadFromText("Scenes/next", R"({"entities": []})"), nullptr);
  // Added in reverse: the slots alone decide the order.
  std::vector<std::unique_ptr<SlotProbe>> probes;
  for (auto slot = furrow::frame_slots::kAll.rbegin(); slot != furrow::frame_slots::kAll.rend(); ++slot) {
    probes.push_back(std::make_unique<SlotProbe>(*slot));
    engine.addSubsystem(probes.back().get());
  }
  furrow::Entity* doomed = engine.createEntity("Doomed");
  doomed->addComponent<DestroyProbe>();
  furrow::Entity* probe = engine.createEntity("Probe");
  probe->addComponent<HookProbe>()->doomed = doomed;
  engine.setPersistent(probe);
  engine.addSceneLoadedListener([&](int, const std::string&) { note(engine, "scene change"); });
  recorded().clear();

  engine.runFrame(0.045f);  // two 0.02 s physics steps

  const std::vector<std::string> documented =
      listedInDoc(FURROW_DOCS_DIR "/frame_order.md", "## A frame with two physics steps");
  EXPECT_EQ(joined(recorded()), joined(documented))
      << "docs/frame_order.md lists a different frame; the frame recorded now is:\n"
      << joined(recorded());
  EXPECT_EQ(std::count(recorded().begin(), recorded().end(), "fixed step: physics bodies"), 2);
  EXPECT_EQ(engine.currentSceneName(), "next");
  EXPECT_FALSE(engine.currentPhase()) << "no phase is running between frames";
  for (const auto& p : probes)
    engine.removeSubsystem(p.get());
}

TEST(FrameOrder, SubsystemsOfOneSlotRunInTheOrderTheyWereAddedUntilRemoved) {
  furrow::Engine engine;
  constexpr furrow::FrameSlot kBetween{furrow::FramePhase::Animation, 5, "before animation"};
  SlotProbe animation(furrow::frame_slots::kAnimation, "animation");
  SlotProbe first(kBetween, "first"), second(kBetween, "second");
  engine.addSubsystem(&animation);
  engine.addSubsystem(&first);
  engine.addSubsystem(&second);
  recorded().clear();
  engine.runFrame(0.f);
  engine.removeSubsystem(&first);
  engine.runFrame(0.f);
  EXPECT_THAT(recorded(), ElementsAre("animation: first", "animation: second", "animation: animation",
                                      "animation: second", "animation: animation"));
  engine.removeSubsystem(&second);
  engine.removeSubsystem(&animation);
}

}  // namespace
