#pragma once
/// Keyboard keys the game can read. Reserved meanings: W, A, S, D and the arrow keys drive the joystick
/// on the desktop; Escape and P pause; F11 toggles fullscreen (the window handles it, and it is still
/// reported).

#include <string_view>

namespace furrow {

enum class Key {
  Unknown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Space,
  Enter,
  Escape,
  Tab,
  Backspace,
  Left,
  Right,
  Up,
  Down,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count  ///< number of keys (not a key)
};

/// The key's name ("A", "Escape", "Left"...).
std::string_view keyName(Key key);
/// The key named `name` (as keyName spells it), or Key::Unknown.
Key keyFromName(std::string_view name);

}  // namespace furrow
