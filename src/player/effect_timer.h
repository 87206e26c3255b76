#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// One-shot effects without a clip (a wall puff): removed after `lifetime` seconds of scaled time.
class EffectTimer : public furrow::Component {
  FURROW_COMPONENT(EffectTimer)

 public:
  float lifetime = 0.5f;

  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override {
    v.field("lifetime", lifetime);
    v.state("age", age);
  }

 private:
  float age = 0.f;
};
