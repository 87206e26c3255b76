#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"

/// Fills the menu's main page when the menu scene starts: after a first win it moves the selection on
/// to the next chapter, then shows the selected chapter's island picture, title and progress.
class MainMenuSetup : public furrow::Component {
  FURROW_COMPONENT(MainMenuSetup)

 public:
  /// Chapter names and stage counts by chapter index.
  static std::string_view ChapterName(int chapter);
  static int StageCount(int chapter);

  void onStart() override;
};
