#pragma once
// The real menu, launched as the game launches it, with a wall clock the test moves, the rewarded-video
// sandbox, and the physics and navigation a battle scene needs once the play button is pressed.

#include <memory>
#include <string>

#include "menus/menu_world.h"
#include "platform/services/rewarded_video.h"
#include "platform/services/wall_clock.h"
#include "platform/services/world_services.h"
#include "platform/storage/key_value_store.h"

namespace test {

/// A fixed moment: 2026-03-01 12:00 as a tick count.
inline constexpr std::uint64_t kSomeMoment = 639'079'632'000'000'000ULL;
inline constexpr std::uint64_t kMinute = 60ULL * furrow::WallClock::kTicksPerSecond;

class ProgressionWorld : public MenuWorld {
 public:
  ProgressionWorld() : clock(kSomeMoment), video(engine, "") {
    world = std::make_unique<furrow::WorldServices>(engine);
    engine.setService<furrow::WallClock>(&clock);
    engine.setService<furrow::RewardedVideo>(&video);
  }
  ~ProgressionWorld() {
    world.reset();
  }

  furrow::KeyValueStore& store() { return engine.store(); }
  /// Stores energy and the moment of its last point, `minutesAgo` before the clock's now.
  void storeEnergy(int energy, long long minutesAgo) {
    store().setInt("Energy", energy);
    store().setString("LastEnergyRegen", std::to_string(clock.nowTicks() - std::uint64_t(minutesAgo) * kMinute));
  }
  std::string text(const std::string& path) { return get<furrow::ui::Text>(path)->text; }

  furrow::ManualWallClock clock;
  furrow::SandboxRewardedVideo video;
  std::unique_ptr<furrow::WorldServices> world;
};

}  // namespace test
