#pragma once

#include <array>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"

/// The menu's five pages and the bottom bar under them. The pages sit side by side in one horizontal
/// scroll view; after a swipe the view snaps to the nearest page once it has slowed down, and a tap on a
/// bar button glides to that page. The bar shows the current page: a selection bar slides under its
/// button, its icon rises and grows into the big box while the others sink into small boxes packed to
/// its left and right, and the four separators move to the edges between the boxes. Leaving the shop,
/// the inventory or the talents scrolls that page's list back to its top.
class BottomBar : public furrow::Component {
  FURROW_COMPONENT(BottomBar)

 public:
  static constexpr int kPages = 5;

  furrow::Ref<furrow::ui::RectTransform> selectedBar;
  furrow::Ref<furrow::ui::ScrollView> sRect;
  furrow::Ref<furrow::ui::ScrollView> shopScrollRect;
  furrow::Ref<furrow::ui::ScrollView> inventoryScrollRect;
  furrow::Ref<furrow::ui::ScrollView> skillScrollRect;
  /// The page nearest to this point is the current one.
  furrow::Ref<furrow::ui::RectTransform> center;
  /// The content of `sRect` that holds the pages.
  furrow::Ref<furrow::ui::RectTransform> panel;
  /// The pages, left to right.
  std::array<furrow::EntityRef, kPages> group;
  /// The bar's buttons.
  std::array<furrow::Ref<furrow::ui::RectTransform>, kPages> option;
  /// The separators between the boxes.
  std::array<furrow::Ref<furrow::ui::RectTransform>, kPages - 1> bar;
  /// The buttons' icons.
  std::array<furrow::Ref<furrow::ui::RectTransform>, kPages> optionImage;
  /// Unused.
  bool tapMove = false;

  /// Button press: go to page `selected`.
  void JumpTo(int selected);
  /// The page view's drag begins.
  void StartDrag();
  /// The page view's drag ends.
  void End();
  /// Makes `selected` the current page of the bar and starts its animations.
  void Select(int selected);
  /// One step of the selection bar, accelerating.
  void Move(int direction);

  /// Where page `page` rests: the panel's x.
  float restX(int page) const { return -float(groupDistance) * float(page) - 720.f; }
  int currentPage() const { return groupShortDist; }
  int selectedOption() const { return currentOption; }

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<BottomBar>& ops) {
    ops.add("JumpTo", &BottomBar::JumpTo);
    ops.add("StartDrag", &BottomBar::StartDrag);
    ops.add("End", &BottomBar::End);
  }

 private:
  furrow::Routine MoveTo(float targetX);
  furrow::Routine ImageShift(float targetX, furrow::Ref<furrow::ui::RectTransform> rt);
  furrow::Routine ImageShrink(furrow::Ref<furrow::ui::RectTransform> rt);
  furrow::Routine ImageExpand(furrow::Ref<furrow::ui::RectTransform> rt, float targetX);
  furrow::Routine ResetScrollRect(furrow::Ref<furrow::ui::ScrollView> scroll);
  void shift(furrow::ui::RectTransform* rt, float x);
  void setOptionX(int i, float x);
  float optionX(int i) const;
  float dt() const;

  bool dragging = false;
  bool adjusting = false;
  bool findingPosition = false;
  bool atPosition = false;
  std::array<float, kPages> distance{};
  int groupDistance = 1800;
  int groupShortDist = 2;
  float widthOfSmallBox = 230.f;
  float barOriginalSpeed = 1000.f;
  float barSpeed = 1000.f;
  float barMaxSpeed = 5000.f;
  bool isMoving = false;
  furrow::RoutineHandle moveCoroutine;
  bool isExpanding = false;
  furrow::RoutineHandle expandCoroutine;
  int currentOption = 2;
  std::array<furrow::Vec2, kPages> bigBoxAnchoredPosition{};
  std::array<furrow::Vec2, kPages> smallBoxToLeft{};
  std::array<furrow::Vec2, kPages> smallBoxToRight{};
};
