#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// The main camera's follower: keeps its angle, stands on the room's axis (`mapX`, moved by the
/// sequencer at each room change) and follows the farmhand along z only.
///
/// With `roomHalfWidth` set, the camera frames the room for the screen's shape. It keeps its pitch and
/// field of view and picks its height and its depth behind the farmhand so that
///  - the floor's whole width, plus `sideMargin` of the side walls, fits the screen's width on every row
///    from `rowsBehind` units behind the farmhand forwards (farther rows look narrower still), and
///  - the farmhand stands `playerScreenHeight` of the way up the screen.
/// A narrower screen thus moves the camera back: it shows more of the room ahead, never less of its
/// width. The framing follows the screen when its shape changes. Without `roomHalfWidth` the camera keeps
/// the height and depth offset it was placed at.
///
///   {"type": "CameraScript", "roomHalfWidth": 8, "sideMargin": 0.6, "rowsBehind": 3,
///    "playerScreenHeight": 0.3}
class CameraScript : public furrow::Component {
  FURROW_COMPONENT(CameraScript)

 public:
  /// The x at which the camera stands: the axis of the room being played.
  float mapX = 0.f;

  /// Half the floor's width between the inner faces of the side walls (0: no framing).
  float roomHalfWidth = 0.f;
  /// How much beyond those faces stays on screen at either side, in world units.
  float sideMargin = 0.f;
  /// How far behind the farmhand's row the floor's whole width must still be on screen.
  float rowsBehind = 0.f;
  /// Height of the farmhand on screen, from the bottom edge (0) to the top edge (1).
  float playerScreenHeight = 0.3f;

  /// The camera's offset from the farmhand (height above the ground, depth along z) that frames the
  /// room on a screen of width / height `aspect`.
  furrow::Vec2 framingFor(float aspect) const;

  void onStart() override;
  void onFixedUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;
  std::string validate() const override;

 private:
  void frameForScreen();

  furrow::EntityRef player;
  float origY = 0.f;
  float origZ = 0.f;
  float framedAspect = 0.f;  // the screen shape origY and origZ were chosen for (0: none yet)
};
