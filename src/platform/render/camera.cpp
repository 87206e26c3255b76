#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/render/screen.h"

namespace furrow {

namespace {
EnabledList<Camera>& cameras() {
  static EnabledList<Camera> list;
  return list;
}
}  // namespace

Camera* Camera::main(const Engine& engine) {
  Camera* tagged = nullptr;
  Camera* any = nullptr;
  cameras().forEach(engine, [&](Camera& c) {
    if (!c.isActiveAndEnabled()) return;
    // The list's order changes as cameras leave it; creation order (the id) decides between equals.
    auto earlier = [&](Camera* best) { return !best || c.id().index < best->id().index; };
    if (c.entity().compareTag("MainCamera") && earlier(tagged)) tagged = &c;
    if (earlier(any)) any = &c;
  });
  return tagged ? tagged : any;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  const Mat4 rigid = glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(rigid);
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, const Vec2& screen) const {
  const Vec4 clip = projectionMatrix(screen.x / screen.y) * viewMatrix() * Vec4(world, 1.f);
  const float depth = glm::dot(world - transform().position(), transform().forward());
  if (std::abs(clip.w) < 1e-7f) return Vec3(screen * 0.5f, depth);
  const Vec2 ndc = Vec2(clip) / clip.w;
  return Vec3((ndc * 0.5f + 0.5f) * screen, depth);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  return worldToScreenPoint(world, screenSize(engine()));
}

Camera::~Camera() {
  cameras().remove(this);
}

void Camera::onEnable() {
  cameras().add(this);
}

void Camera::onDisable() {
  cameras().remove(this);
}

void Camera::visitFields(FieldVisitor& v) {
  v.field("fieldOfView", fieldOfView);
  v.field("nearClipPlane", nearClipPlane);
  v.field("farClipPlane", farClipPlane);
  v.field("backgroundColor", backgroundColor);
}

std::string Camera::validate() const {
  if (!(fieldOfView > 0.f && fieldOfView < 180.f)) return "fieldOfView must be between 0 and 180 degrees";
  if (!(nearClipPlane > 0.f && farClipPlane > nearClipPlane))
    return "clip planes need 0 < nearClipPlane < farClipPlane";
  return {};
}

}  // namespace furrow
