/*
 * Translates between Key values and their names through one table indexed by the enum's number, so
 * both directions agree while the table keeps the enum's order.
 */
#include "platform/input/key.h"

#include <array>

namespace furrow {

namespace {
// Entry i names Key(i). A key inserted into the enum needs its name at the same place here, or
// later names shift.
constexpr std::array<std::string_view, std::size_t(Key::Count)> kNames = {
    "Unknown", "A",         "B",          "C",           "D",
    "E",       "F",         "G",          "H",           "I",
    "J",       "K",         "L",          "M",           "N",
    "O",       "P",         "Q",          "R",           "S",
    "T",       "U",         "V",          "W",           "X",
    "Y",       "Z",         "Digit0",     "Digit1",      "Digit2",
    "Digit3",  "Digit4",    "Digit5",     "Digit6",      "Digit7",
    "Digit8",  "Digit9",    "Space",      "Enter",       "Escape",
    "Tab",     "Backspace", "Left",       "Right",       "Up",
    "Down",    "LeftShift", "RightShift", "LeftControl", "RightControl",
    "F1",      "F2",        "F3",         "F4",          "F5",
    "F6",      "F7",        "F8",         "F9",          "F10",
    "F11",     "F12"};
}  // namespace

std::string_view keyName(Key key) {
  const auto i = std::size_t(key);
  // Key::Count and values outside the enum fall past the table.
  return i < kNames.size() ? kNames[i] : "Unknown";
}

Key keyFromName(std::string_view name) {
  // Exact, case-sensitive search; index 0 is skipped because "Unknown" ends at the same result
  // anyway.
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return Key(i);
  return Key::Unknown;
}

}  // namespace furrow
