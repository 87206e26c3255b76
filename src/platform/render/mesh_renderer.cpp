/*
 * Keeps a MeshRenderer in one list, shared by every engine, while it is enabled, and reads its
 * fields from content.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/enum_field.h"

namespace furrow {

namespace {
constexpr std::array<std::string_view, kPrimitiveShapeCount> kMeshNames = {
    "Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Disc", "Torus"};
}

EnabledList<MeshRenderer>& MeshRenderer::enabledList() {
  static EnabledList<MeshRenderer> list;
  return list;
}

MeshRenderer::~MeshRenderer() {
  enabledList().remove(this);
}

void MeshRenderer::onEnable() {
  enabledList().add(this);
}

void MeshRenderer::onDisable() {
  enabledList().remove(this);
}

void MeshRenderer::visitFields(FieldVisitor& v) {
  // Emptied first, so a second visit reports only the mesh names that it failed to match itself.
  problems_.clear();
  enumField(v, "mesh", mesh, kMeshNames, problems_);
  v.field("material", material);
  v.field("castShadow", castShadow);
}

std::string MeshRenderer::validate() const {
  return problems_;
}

}  // namespace furrow
