/*
 * Adds the UI component classes to the registry in a single function, one line per type, including
 * the two that come from readouts.h; a further class joins by an include above and an add line in
 * registerUiComponents.
 */
#include "platform/ui/ui_components.h"

#include "platform/core/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/floating_joystick.h"
#include "platform/ui/image.h"
#include "platform/ui/readouts.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/snap_pager.h"
#include "platform/ui/text.h"

namespace furrow::ui {

void registerUiComponents(ComponentRegistry& registry) {
  registry.add<Canvas>();
  registry.add<RectTransform>();
  registry.add<Image>();
  registry.add<Text>();
  registry.add<Button>();
  registry.add<Slider>();
  registry.add<ScrollView>();
  registry.add<FloatingJoystick>();
  registry.add<SnapPager>();
  registry.add<CounterLabel>();
  registry.add<JoystickReadout>();
}

}  // namespace furrow::ui
