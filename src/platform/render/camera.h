#pragma once
/// The perspective camera. The view looks along the entity's +Z (forward) with +Y up; the renderer
/// draws through the main camera: the first enabled camera on an entity tagged "MainCamera", else the
/// first enabled camera. Projection math needs no GL, so world-to-screen points work headless (with the
/// engine's Screen size).
///
///   {"type": "Camera", "fieldOfView": 50, "backgroundColor": [0.6, 0.8, 0.95, 1]}

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/render/enabled_list.h"

namespace furrow {

class Camera : public Component {
  FURROW_COMPONENT(Camera)
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60.f;
  /// Distances of the near and far clip planes in world units.
  float nearClipPlane = 0.3f;
  float farClipPlane = 500.f;
  /// The colour the frame is cleared to behind everything.
  Color backgroundColor{0.62f, 0.82f, 0.95f, 1.f};

  /// The main camera of `engine`, or nullptr when no camera is enabled.
  static Camera* main(const Engine& engine);

  /// World to view space: GL's right-handed view space (looking down -Z). The game's world is
  /// left-handed (+Z forward), so this matrix mirrors Z; front faces wind clockwise on screen.
  Mat4 viewMatrix() const;
  /// View to clip space for a viewport of width / height `aspect` (GL's -1..1 depth range).
  Mat4 projectionMatrix(float aspect) const;

  /// Screen point of `world` (screen space: pixels, origin bottom-left, see screen.h) for a screen of
  /// `screen` pixels; z is the distance in front of the camera along its forward axis in world units
  /// (negative behind it, where x and y are meaningless).
  Vec3 worldToScreenPoint(const Vec3& world, const Vec2& screen) const;
  /// As above for the engine's Screen size (720 x 1280 without one).
  Vec3 worldToScreenPoint(const Vec3& world) const;

  ~Camera() override;
  void onEnable() override;
  void onDisable() override;
  void visitFields(FieldVisitor& v) override;
  std::string validate() const override;

 private:
  template <class>
  friend class EnabledList;
  EnabledSlot enabledSlot_;

  /// The world-to-clip matrix of the last screen point, and what it was made from: the health bars and
  /// the damage numbers ask for hundreds of points a frame through a camera that has not moved.
  struct ProjectionMemo {
    Vec3 position{0.f};
    Quat rotation = identityRotation();
    float fieldOfView = 0.f, nearClipPlane = 0.f, farClipPlane = 0.f;
    Vec2 screen{0.f};
    Mat4 worldToClip{1.f};
    Vec3 forward{0.f};
    bool valid = false;
  };
  mutable ProjectionMemo memo_;
  /// Camera::main without its memo: a search of the engine's enabled cameras.
  static Camera* findMain(const Engine& engine);
  /// viewMatrix() for a camera standing at `position` turned by `rotation`.
  static Mat4 viewMatrixAt(const Vec3& position, const Quat& rotation);
};

}  // namespace furrow
