#pragma once

#include "platform/core/component.h"

/// The shell entity's launch routing: keeps the shell alive across scene loads and, once every
/// shell component has been created, sends the player into the menu or, on the very first launch,
/// straight into the tutorial run.
class DDOL : public furrow::Component {
  FURROW_COMPONENT(DDOL)

 public:
  /// A scene (build index) to go to in place of the launch routing, for a launch that asks for a
  /// scene of its own (furrow --scene): the shell is made as usual, then this scene loads. Used once
  /// and reset to -1 (route as at any launch). The menu gets its theme; a first launch still gets the
  /// first run's loadout.
  static inline int startScene = -1;
  /// With a start scene: the farmhand's power and health for that scene's run in place of the profile's
  /// loadout (furrow --loadout), in memory only; -1: the profile's own. Used once, like the scene.
  static inline int startPower = -1;
  static inline int startHealth = -1;

  void onStart() override;
};
