#pragma once
// Test components that write their hooks into test::journal() as "label.hook".

#include <string>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"
#include "support/platform_world.h"

namespace test {

class Recorder : public furrow::Component {
  FURROW_COMPONENT(Recorder)
 public:
  std::string label = "r";
  furrow::EntityRef target;

  void note(const char* hook) { journal().push_back(label + "." + hook); }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void onFixedUpdate() override { note("fixed"); }
  void onUpdate() override { note("update"); }
  void onLateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void visitFields(furrow::FieldVisitor& v) override {
    v.field("label", label);
    v.field("target", target);
  }
};

/// Starts before every type of the default order.
class EarlyStarter : public Recorder {
  FURROW_COMPONENT(EarlyStarter)
 public:
  static constexpr int kStartOrder = -10;
};

/// Only starts; has no per-frame hooks.
class Idle : public furrow::Component {
  FURROW_COMPONENT(Idle)
 public:
  int value = 0;
  void onStart() override { journal().push_back("idle.start"); }
  void visitFields(furrow::FieldVisitor& v) override { v.field("value", value); }
};

inline void registerTestComponents(furrow::Engine& e) {
  e.components().add<Recorder>();
  e.components().add<EarlyStarter>();
  e.components().add<Idle>();
}

/// Journal entries that start with `prefix`, in order.
inline std::vector<std::string> entries(const std::string& prefix = "") {
  std::vector<std::string> out;
  for (const auto& e : journal())
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

}  // namespace test
