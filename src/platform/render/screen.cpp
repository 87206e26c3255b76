/*
 * Keeps the stored surface size at least 1 x 1, falls back to the default size without a Screen
 * service, and builds the placement matrix for overlays.
 */
#include "platform/render/screen.h"

#include <algorithm>
#include <glm/gtx/matrix_transform_2d.hpp>

#include "platform/core/engine.h"

namespace furrow {

void Screen::setSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

Vec2 screenSize(const Engine& engine) {
  if (const Screen* s = engine.service<Screen>()) return s->size();
  return Vec2(float(Screen::kDefaultWidth), float(Screen::kDefaultHeight));
}

glm::mat3 overlayPlacement(const Vec2& screen, const Vec2& anchor, const Vec2& offset, const Vec2& size) {
  const float k = screen.y / float(Screen::kDefaultHeight);
  // Applied right to left, so `offset` is scaled by k too.
  return glm::scale(glm::translate(glm::mat3(1.f), anchor * screen), Vec2(k)) *
         glm::translate(glm::mat3(1.f), offset - size * 0.5f);
}

}  // namespace furrow
