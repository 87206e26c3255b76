#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/template_ref.h"
#include "platform/ui/text.h"

/// The chapter pop-up's links to the main page: the chapter title, the progress line and the three
/// layers of the island picture, with the pictures of every chapter. An island picture is a small UI
/// template drawn from the built-in shapes; showing one puts a copy of it into the layer's holder.
/// The pop-up's own browsing of the islands comes with the chapter selection screen.
class IslandSelect : public furrow::Component {
  FURROW_COMPONENT(IslandSelect)

 public:
  static constexpr int kChapters = 5;

  furrow::Ref<furrow::ui::Text> chapterMenuTMPro;
  furrow::Ref<furrow::ui::Text> clearedTMPro;
  /// Holders of the main page's back, main and front island layers.
  furrow::EntityRef backIsland;
  furrow::EntityRef mainIsland;
  furrow::EntityRef frontIsland;
  /// Per chapter c: [3c] back, [3c + 1] main, [3c + 2] front.
  std::vector<furrow::TemplateRef> islandSprites;

  /// Replaces the picture shown in `holder` by a copy of `picture`.
  static void ShowPicture(furrow::Entity* holder, const furrow::TemplateRef& picture);

  void visitFields(furrow::FieldVisitor& v) override;
  std::string validate() const override;
};
