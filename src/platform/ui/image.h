#pragma once
/// A picture from the sprite library in a UI rectangle, drawn whole, as a 9-slice, or partly filled
/// (bars and countdown rings).
///
///   {"type": "Image", "sprite": "Builtin/Panel", "imageType": "Sliced", "color": "#3a7d44"}
///   {"type": "Image", "sprite": "Builtin/Ring", "imageType": "Filled", "fillMethod": "Radial360",
///    "fillOrigin": 2, "fillAmount": 0.25}

#include <string>

#include "platform/render/sprite_geometry.h"
#include "platform/ui/graphic.h"

namespace furrow::ui {

class Image : public Graphic {
  FURROW_COMPONENT(Image)
 public:
  /// Sprite resource path (see SpriteLibrary); empty draws a plain rectangle of the colour.
  std::string sprite;
  /// "Simple", "Sliced" or "Filled".
  ImageType imageType = ImageType::Simple;
  /// "Horizontal", "Vertical" or "Radial360"; origins as in sprite_geometry.h.
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  /// How much of a Filled picture shows, 0 to 1.
  float fillAmount = 1.f;
  bool fillClockwise = true;

  void setFillAmount(float f);
  void visitFields(FieldVisitor& v) override;
  std::string validate() const override { return problems_; }

 private:
  std::string problems_;
};

}  // namespace furrow::ui
