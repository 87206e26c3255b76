#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/template_ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

class PlayerAttributes;

/// The chapter pop-up: the five islands side by side in a view that snaps to one at a time, the
/// island's title, a lock line and the enter button; entering stores the chapter the next run plays and
/// shows it on the main page (title, progress line and the three layers of the island picture). An
/// island picture is a small UI template drawn from the built-in shapes; showing one puts a copy of it
/// into the layer's holder.
class IslandSelect : public furrow::Component {
  FURROW_COMPONENT(IslandSelect)

 public:
  static constexpr int kChapters = 5;

  /// The pop-ups' animator: "islandShow", "islandHide" while the islands are swiped, "hide" to close.
  furrow::Ref<furrow::Animator> anim;
  furrow::EntityRef enterGameObject;
  furrow::Ref<furrow::ui::Text> lockedTMPro;
  furrow::Ref<furrow::ui::Text> chapterNameTMPro;
  furrow::Ref<furrow::ui::Text> chapterMenuTMPro;
  furrow::Ref<furrow::ui::Text> clearedTMPro;
  /// Holders of the main page's back, main and front island layers.
  furrow::EntityRef backIsland;
  furrow::EntityRef mainIsland;
  furrow::EntityRef frontIsland;
  /// Per chapter c: [3c] back, [3c + 1] main, [3c + 2] front.
  std::vector<furrow::TemplateRef> islandSprites;
  /// The island view, the point the nearest island is measured from, and the view's content.
  furrow::Ref<furrow::ui::ScrollView> sRect;
  furrow::Ref<furrow::ui::RectTransform> center;
  furrow::Ref<furrow::ui::RectTransform> panel;
  /// The island entries, left to right.
  std::array<furrow::EntityRef, kChapters> group;
  /// Unused.
  float originalPosX = 0.f;

  /// Replaces the picture shown in `holder` by a copy of `picture`.
  static void ShowPicture(furrow::Entity* holder, const furrow::TemplateRef& picture);

  /// The pop-up opens: it shows the stored chapter.
  void UpdateIslandSelection();
  void UpdateChapterName(int chapter);
  /// The island view's drag begins and ends.
  void StartDrag();
  void End();
  /// The enter button: the island shown becomes the chapter the next run enters.
  void ChangeIsland();

  /// Where island `island` rests: the panel's x.
  float restX(int island) const { return -float(groupDistance) * float(island) - 720.f; }
  int shownIsland() const { return groupShortDist; }

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;
  std::string validate() const override;

  static void declareOperations(furrow::OperationList<IslandSelect>& ops) {
    ops.add("StartDrag", &IslandSelect::StartDrag);
    ops.add("End", &IslandSelect::End);
    ops.add("ChangeIsland", &IslandSelect::ChangeIsland);
  }

 private:
  void showLock(int island);
  void trigger(std::string_view name);
  void setEnterShown(bool shown);

  PlayerAttributes* pa = nullptr;
  std::array<bool, kChapters> levelUnlocked{};
  bool adjusting = false;
  bool findingPosition = false;
  bool atPosition = false;
  std::array<float, kChapters> distance{};
  int groupDistance = 900;
  int groupShortDist = 0;
};
