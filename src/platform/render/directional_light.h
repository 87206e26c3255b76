#pragma once
/// The sun: one directional light, shining along its entity's forward (+Z) axis, with the ambient
/// light of the scene and the strength of the soft blob shadows under objects. The renderer uses the
/// first enabled one; without any it uses the defaults below with light falling from above and behind
/// the viewer's left shoulder.
///
///   {"type": "DirectionalLight", "intensity": 0.9, "skyAmbient": [0.62, 0.68, 0.78, 1]}

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/render/enabled_list.h"

namespace furrow {

/// The lighting the renderer works with, from a DirectionalLight or the defaults.
struct LightSettings {
  /// Unit direction the light travels in (world space).
  Vec3 direction = glm::normalize(Vec3(0.35f, -0.85f, 0.4f));
  Color color{1.f, 0.96f, 0.88f, 1.f};
  float intensity = 0.6f;
  /// Ambient light from above (surfaces facing up) and from below (facing down); faces in between blend.
  /// With the sun, a face turned to both comes out at about its own colour.
  Color skyAmbient{0.55f, 0.57f, 0.63f, 1.f};
  Color groundAmbient{0.34f, 0.31f, 0.28f, 1.f};
  /// Darkness of the blob shadow right under an object resting on the ground, 0 to 1.
  float shadowStrength = 0.35f;
};

class DirectionalLight : public Component {
  FURROW_COMPONENT(DirectionalLight)
 public:
  Color color = LightSettings{}.color;
  /// Multiplies `color`; 0 leaves only the ambient light.
  float intensity = LightSettings{}.intensity;
  Color skyAmbient = LightSettings{}.skyAmbient;
  Color groundAmbient = LightSettings{}.groundAmbient;
  float shadowStrength = LightSettings{}.shadowStrength;

  /// The lighting of `engine`: its first enabled light, or the defaults.
  static LightSettings current(const Engine& engine);

  ~DirectionalLight() override;
  void onEnable() override;
  void onDisable() override;
  void visitFields(FieldVisitor& v) override;

 private:
  template <class>
  friend class EnabledList;
  EnabledSlot enabledSlot_;
};

}  // namespace furrow
