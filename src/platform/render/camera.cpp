#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>

#include "platform/core/activity_version.h"
#include "platform/core/engine.h"
#include "platform/render/screen.h"

namespace furrow {

namespace {
EnabledList<Camera>& cameras() {
  static EnabledList<Camera> list;
  return list;
}

/// Goes up whenever a camera joins or leaves the list.
std::uint64_t camerasVersion = 0;

/// The last answer of Camera::main: the damage numbers and health bars ask for it hundreds of times a
/// frame. It stands while the list and every camera's isActiveAndEnabled() and tag are as they were.
struct MainCameraMemo {
  const Engine* engine = nullptr;
  std::uint64_t cameras = 0, activity = 0;
  Camera* camera = nullptr;
  bool valid = false;
};
MainCameraMemo mainMemo;
}  // namespace

Camera* Camera::main(const Engine& engine) {
  MainCameraMemo& m = mainMemo;
  if (m.valid && m.engine == &engine && m.cameras == camerasVersion && m.activity == activityVersion())
    return m.camera;
  m = MainCameraMemo{&engine, camerasVersion, activityVersion(), findMain(engine), true};
  return m.camera;
}

Camera* Camera::findMain(const Engine& engine) {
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

Mat4 Camera::viewMatrixAt(const Vec3& position, const Quat& rotation) {
  const Mat4 rigid = glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation);
  return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(rigid);
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  return viewMatrixAt(t.position(), t.rotation());
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

namespace {
/// Bit for bit the same (a memo must not take -0 for 0, nor miss a NaN that is kept).
template <class T>
bool same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

Vec3 Camera::worldToScreenPoint(const Vec3& world, const Vec2& screen) const {
  const Transform& t = transform();
  const Vec3 position = t.position();
  const Quat rotation = t.rotation();
  ProjectionMemo& m = memo_;
  if (!m.valid || !same(m.position, position) || !same(m.rotation, rotation) ||
      !same(m.fieldOfView, fieldOfView) || !same(m.nearClipPlane, nearClipPlane) ||
      !same(m.farClipPlane, farClipPlane) || !same(m.screen, screen)) {
    m.position = position;
    m.rotation = rotation;
    m.fieldOfView = fieldOfView;
    m.nearClipPlane = nearClipPlane;
    m.farClipPlane = farClipPlane;
    m.screen = screen;
    m.worldToClip = projectionMatrix(screen.x / screen.y) * viewMatrixAt(position, rotation);
    m.forward = rotation * Vec3(0, 0, 1);
    m.valid = true;
  }
  const Vec4 clip = m.worldToClip * Vec4(world, 1.f);
  const float depth = glm::dot(world - position, m.forward);
  if (std::abs(clip.w) < 1e-7f) return Vec3(screen * 0.5f, depth);
  const Vec2 ndc = Vec2(clip) / clip.w;
  return Vec3((ndc * 0.5f + 0.5f) * screen, depth);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  return worldToScreenPoint(world, screenSize(engine()));
}

Camera::~Camera() {
  cameras().remove(this);
  ++camerasVersion;
}

void Camera::onEnable() {
  cameras().add(this);
  ++camerasVersion;
}

void Camera::onDisable() {
  cameras().remove(this);
  ++camerasVersion;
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
