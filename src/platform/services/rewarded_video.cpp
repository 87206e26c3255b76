/*
 * Records each requested placement, then puts up a card entity if a card template is configured
 * and found.
 */
#include "platform/services/rewarded_video.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"

namespace furrow {

bool SandboxRewardedVideo::IsReady(std::string_view) { return ready_; }

void SandboxRewardedVideo::Show(std::string_view placement) {
  // Recorded before the card is looked up, so a placement counts as shown even when the template
  // is unset or missing.
  shown_.emplace_back(placement);
  engine_.log().info("Sandbox video: placement '" + std::string(placement) + "' shown (no advertisement)");
  if (cardTemplate_.empty()) return;
  const Template* card = engine_.templates().get(cardTemplate_);
  if (!card) {
    engine_.log().warning("Sandbox video: no card template '" + cardTemplate_ + "'");
    return;
  }
  if (Entity* e = engine_.instantiate(*card)) e->setName("SandboxVideoCard");
}

}  // namespace furrow
