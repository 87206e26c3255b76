#pragma once
// A small world for animation tests: an engine on the engine layer's test content (tests/platform/fixtures)
// with the animation layer set up, a component that records the animation events it receives, and
// helpers to build animated entities.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"
#include "support/platform_world.h"

namespace animtest {

inline constexpr float kFrame = 1.f / 45.f;

/// One animation event as a test component received it.
struct Call {
  std::string what;
  long long frame;
};

inline std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}

/// The names of the calls received, in order.
inline std::vector<std::string> callNames() {
  std::vector<std::string> out;
  for (const Call& c : calls())
    out.push_back(c.what);
  return out;
}

/// The frame in which `what` was received first, or -1.
inline long long frameOf(const std::string& what) {
  for (const Call& c : calls())
    if (c.what == what) return c.frame;
  return -1;
}

/// Receives animation events: "Mark" records its string, "Count" and "Scale" their number,
/// "Hide" deactivates the entity.
class EventLog : public furrow::Component {
  FURROW_COMPONENT(EventLog)
 public:
  static void declareOperations(furrow::OperationList<EventLog>& ops) {
    ops.add("Mark", &EventLog::Mark);
    ops.add("Count", &EventLog::Count);
    ops.add("Scale", &EventLog::Scale);
    ops.add("Hide", &EventLog::Hide);
    ops.add("ChangeScene", &EventLog::ChangeScene);
  }
  void Mark(const std::string& s) { note(s); }
  void Count(int n) { note("Count " + std::to_string(n)); }
  void Scale(float f) { note("Scale " + std::to_string(f)); }
  void ChangeScene() { note("ChangeScene"); }
  void Hide() {
    note("Hide");
    entity().setActive(false);
  }

 private:
  void note(std::string what) { calls().push_back({std::move(what), engine().time().frameCount()}); }
};

class World {
 public:
  World() : engine(test::platformFixtures()), anim(furrow::setupAnimation(engine)) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    engine.components().add<EventLog>();
    calls().clear();
  }
  void frames(int n = 1, float seconds = kFrame) {
    for (int i = 0; i < n; ++i)
      engine.runFrame(seconds);
  }
  /// Loads a controller from JSON text as "Animation/Test/<name>"; fails the test when it does not load.
  std::string controller(const std::string& name, const std::string& json) {
    const std::string path = "Animation/Test/" + name;
    if (!anim->library().loadControllerFromText(path, json)) {
      std::string all;
      for (const auto& e : anim->library().errors(path))
        all += e + "\n";
      ADD_FAILURE() << "controller " << path << " did not load:\n" << all;
    }
    return path;
  }
  /// A new root entity with an EventLog and an Animator playing `controllerPath`.
  furrow::Animator* animated(const std::string& controllerPath, const std::string& name = "Thing") {
    furrow::Entity* e = engine.createEntity(name);
    e->addComponent<EventLog>();
    auto* a = e->addComponent<furrow::Animator>();
    a->setController(controllerPath);
    return a;
  }

  furrow::Engine engine;
  std::unique_ptr<furrow::AnimationSystem> anim;  // after the engine: destroyed first
};

}  // namespace animtest
