#pragma once
// The painters of the single pictures and the colours they share.

#include "tools/icons/canvas.h"

namespace icons {

/// The soft dark outline around every icon, and its width in pixels.
inline const Rgba kOutline = hex(0x2b2135);
constexpr float kOutlineWidth = 2.6f;

/// A material's base, shadow and highlight tones, for two-tone low-poly facets.
struct Tones {
  Rgba base, dark, light;
};
Tones tones(std::uint32_t base, std::uint32_t dark, std::uint32_t light);

// Shields (shields.cpp).
void paintWoodenShield(Canvas& c);
void paintSteelShield(Canvas& c);
void paintGoldenShield(Canvas& c);
void paintCrystalShield(Canvas& c);
void paintDragonShield(Canvas& c);
// Weapons (weapons.cpp).
void paintBrokenSickle(Canvas& c);
void paintSickle(Canvas& c);
void paintScythe(Canvas& c);
void paintPitchfork(Canvas& c);
void paintReinforcedPitchfork(Canvas& c);
void paintCrystalSpear(Canvas& c);
void paintEnchantedSpear(Canvas& c);
void paintPhantomGun(Canvas& c);
// Pets (pets.cpp).
void paintCalicoCat(Canvas& c);
void paintBlackCrow(Canvas& c);
void paintShepherdDog(Canvas& c);
// Frames (frames.cpp).
void paintFrame(Canvas& c, int rarity);

}  // namespace icons
