#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/template_ref.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

class InventoryScript;

/// The inventory's storage pages side by side in a view the player swipes: while the view is dragged the
/// page nearest the centre becomes the current one and its dot lights up; once released the pages glide
/// until the current one rests in the middle. The dots stand right to left in the order they are made,
/// so dot i belongs to page i counted from the left.
class InventoryScroll : public furrow::Component {
  FURROW_COMPONENT(InventoryScroll)
 public:
  /// The content moved sideways; page i rests at x = -groupDistance * i.
  furrow::Ref<furrow::ui::RectTransform> panel;
  /// The pages, left to right.
  std::vector<furrow::EntityRef> group;
  /// The point the nearest page is measured from.
  furrow::Ref<furrow::ui::RectTransform> center;
  furrow::TemplateRef dotPrefab;
  /// One dot per page, index i for page i.
  std::vector<furrow::Ref<furrow::ui::Image>> dots;
  furrow::EntityRef dotHolder;
  /// [0] a page's dot, [1] the current page's dot.
  std::array<std::string, 2> dotSprite;
  furrow::Ref<InventoryScript> invScr;
  /// Each page's horizontal distance from the centre, as last measured.
  std::vector<float> distance;
  bool dragging = false;

  /// The view's drag begins and ends.
  void StartDrag();
  void End();
  /// One step of the content's glide towards x = `position`.
  void LerpToGroup(int position);
  int currentPage() const { return groupShortDist; }
  static constexpr float kDotPitch = 75.f;

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<InventoryScroll>& ops) {
    ops.add("StartDrag", &InventoryScroll::StartDrag);
    ops.add("End", &InventoryScroll::End);
  }

 private:
  void makeDots();
  void findCurrentPage();
  void lightDot(int page);

  int groupDistance = 1500;
  int groupShortDist = 0;
};
