/*
 * Keeps enabled decals in one list shared by every engine, which the effect pass walks to draw
 * them, and holds back shape names that matched nothing until validate() reports them.
 */
#include "platform/render/decal.h"

#include "platform/core/enum_field.h"

namespace furrow {

namespace {
constexpr std::array<std::string_view, 4> kShapeNames = {"Disc", "Ring", "Square", "Arrow"};
}

EnabledList<Decal>& Decal::enabledList() {
  static EnabledList<Decal> list;
  return list;
}

Decal::~Decal() {
  enabledList().remove(this);
}

void Decal::onEnable() {
  enabledList().add(this);
}

void Decal::onDisable() {
  enabledList().remove(this);
}

void Decal::visitFields(FieldVisitor& v) {
  // Cleared first so names from an earlier visit do not linger in what validate() returns.
  problems_.clear();
  enumField(v, "shape", shape, kShapeNames, problems_);
  v.field("material", material);
  v.field("ringWidth", ringWidth);
  v.field("softness", softness);
}

std::string Decal::validate() const {
  return problems_;
}

}  // namespace furrow
