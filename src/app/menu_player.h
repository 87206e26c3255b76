#pragma once
// The built-in player's farm work between runs (furrow --autoplay --meta all), with taps only, one at a
// time, each on a button it can see: it opens the chests its crystals pay for, equips the strongest
// weapon and shield it sees in the grid and the two strongest pets, and upgrades what it has equipped,
// cheapest first, while its harvest points stay above a reserve. The reserve is the price of the next
// talent (the profile's talent price), so the talents page, when it comes, still finds the points it
// needs; upgrades only spend what lies beyond it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autopilot.h"

struct Item;

namespace autopilot {

class MenuPlayer {
 public:
  /// Frames between two taps: pages slide and panels open in between.
  static constexpr int kTapFrames = 18;

  explicit MenuPlayer(furrow::Engine& engine) : engine_(engine) {}
  /// A new visit of the menu: everything is looked at again.
  void reset();
  /// The next tap, or nullopt once the visit's work is done (back on the farm page, nothing open).
  std::optional<Decision> next(long long frame);
  /// What was done since the last call, one line per action.
  std::vector<std::string> takeActions();

 private:
  std::optional<Decision> tapAt(const std::string& path, const std::string& why, long long frame);
  std::optional<Decision> toPage(int page, long long frame);
  std::optional<Decision> chests(long long frame);
  std::optional<Decision> equips(long long frame);
  std::optional<Decision> upgrades(long long frame);
  std::optional<Decision> inPanel(long long frame);
  /// The cheapest affordable upgrade of an equipped item, or null.
  std::shared_ptr<Item> upgradeChoice() const;

  furrow::Engine& engine_;
  long long lastTap_ = -1000;
  std::vector<std::string> actions_;
  // A chest panel opened by the last purchase: the owned list's length before it and its words.
  std::optional<std::size_t> chestOwnedBefore_;
  std::string chestLabel_;
  // What the item panel was opened for: "equip", "upgrade", or a pet slot to replace ("pet1", "pet2").
  std::string panelFor_;
  std::shared_ptr<Item> panelItem_;
  int replaceSlot_ = 0;
  bool noChestsLeft_ = false;
  bool noEquipsLeft_ = false;
};

}  // namespace autopilot
