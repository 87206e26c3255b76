#pragma once

#include "platform/core/component.h"

/// The shell entity's launch routing: keeps the shell alive across scene loads and, once every
/// shell component has been created, sends the player into the menu or, on the very first launch,
/// straight into the tutorial run.
class DDOL : public furrow::Component {
  FURROW_COMPONENT(DDOL)

 public:
  void onStart() override;
};
