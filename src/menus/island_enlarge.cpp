/*
 * Scales an island by its sideways distance from the middle of the view, measured anew every
 * frame; without both references nothing changes.
 */
#include "menus/island_enlarge.h"

#include <cmath>

#include "platform/core/entity.h"
#include "platform/ui/canvas.h"

void IslandEnlarge::onUpdate() {
  furrow::ui::RectTransform* own = ownRectTransform.get();
  const furrow::ui::RectTransform* middle = center.get();
  if (!own || !middle) return;
  // World positions are screen pixels; the canvas's scale turns them back into canvas units.
  const furrow::ui::Canvas* canvas = own->entity().getComponentInParent<furrow::ui::Canvas>();
  const float pixelsPerUnit = canvas ? canvas->scaleFactor() : 1.f;
  const float pixels = std::abs(own->transform().position().x - middle->transform().position().x);
  // On a canvas scaled by 2, 540 pixels are 270 canvas units, or 2.7 view units: just the reach.
  distance = pixels / pixelsPerUnit / kCanvasUnitsPerViewUnit;
  furrow::Transform& t = own->transform();
  if (distance < kReach) {
    // Half-way, at 1.35, this gives 0.5 * 0.4 + 0.9 = 1.1.
    const float s = (kReach - distance) / kReach * 0.4f + 0.9f;
    t.setLocalScale(furrow::Vec3(s, s, t.localScale().z));
  } else if (t.localScale().x > 0.9f) {
    t.setLocalScale(furrow::Vec3(0.9f, 0.9f, t.localScale().z));
  }
}

void IslandEnlarge::visitFields(furrow::FieldVisitor& v) {
  v.field("center", center);
  v.field("ownRectTransform", ownRectTransform);
  v.state("distance", distance);
}
