#pragma once
// The built-in player (furrow --autoplay). It plays the battle with a player's hands only: it presses and
// drags the floating joystick and taps buttons through the scripted input, before input is polled in
// each frame. It looks at the world as a player's eyes would (the farmhand, the enemies, the gate and the
// way out, angel lights, coins, the buttons on the screen) and decides like a cautious player:
//
//   - enemies at a safe distance: stand still, so the farmhand throws;
//   - an enemy too close, or a lunger lined up on the farmhand: run to the open spot farthest from
//     them, around walls and obstacles (the navigation mesh tells where the floor goes);
//   - the room clear: wait a moment for the coins, walk into any angel light, then through the open
//     gate into the way out;
//   - a choice screen: tap the best ability offered (in a fixed preference), again until it goes;
//   - the end-of-run screen: take the revive it offers or decline it, as set; wait through the tally
//     and the loot, then tap "Back to the farm"; in the menu tap play (waiting for energy when there
//     is too little), until the runs asked for are played.
//
// Everything it does follows from what it sees and from the engine's frame count: the same seed plays
// the same game.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/subsystem.h"

#include <functional>
#include <memory>

namespace furrow {
class Engine;
class Entity;
class ScriptedInput;
}  // namespace furrow

class EnergyRefill;

namespace autopilot {

/// What the player sees at the start of a frame.
struct Seen {
  /// A battle is on and the farmhand is there.
  bool inBattle = false;
  bool alive = false;
  /// The run is over (end screen).
  bool ended = false;
  furrow::Vec3 player{0.f};
  float health = 1.f;  ///< fraction of the maximum

  struct Enemy {
    furrow::Vec3 position{0.f};
    furrow::Vec3 forward{0.f, 0.f, 1.f};
    /// A lunger winding up to rush (it stops and aims) or rushing.
    bool aiming = false;
    /// Its rush has set off or is about to: the way it faces is the way it goes, this far (units).
    bool rushing = false;
    float rushLength = 0.f;
    /// Closer than this it is dangerous: a touch for most, a lunge for those that lunge (units).
    float reach = 3.2f;
    /// Health it has left (0 when it has none to lose).
    float health = 0.f;
  };
  std::vector<Enemy> enemies;
  /// The nearest enemy stands behind a piece of the room: a throw at it would meet a wall or a fence.
  bool fireBlocked = false;
  /// Floor that hurts or is about to (thorns, and every armed danger area: circles, peels, puddles,
  /// beam lines): a circle of `radius` around `position`, or with `length` above 0 a strip of half width
  /// `radius` from `position` along the flat unit direction `along`.
  struct Hazard {
    furrow::Vec3 position{0.f};
    float radius = 1.5f;
    furrow::Vec3 along{0.f, 0.f, 1.f};
    float length = 0.f;
    /// Whether the floor point `p` lies within the hazard widened by `margin`.
    bool covers(furrow::Vec3 p, float margin) const;
  };
  std::vector<Hazard> hazards;
  /// The sequencer still counts the room as fought in (its gate is shut).
  bool enemiesAlive = false;
  /// The way out of the current room (its progressor) and its gate.
  std::optional<furrow::Vec3> exit;
  std::optional<furrow::Vec3> gate;
  std::vector<furrow::Vec3> angels;
  /// Coins still lying or flying.
  int coins = 0;

  /// A choice screen is up: its buttons, by label, at their screen centres.
  bool choiceOpen = false;
  struct Button {
    std::string label;
    furrow::Vec2 screen{0.f};
  };
  std::vector<Button> buttons;

  /// Where on the screen a press lands on the joystick's area, if it is there.
  std::optional<furrow::Vec2> stickPress;

  /// The end-of-run screen, while the run stands ended.
  struct EndScreen {
    /// The revive offer's buttons, by their names ("CrystalsRevive", "HarvestPointsRevive",
    /// "VideoRevive", "NoThanks"), each where a tap reaches it; empty once the offer is gone.
    std::vector<Button> revive;
    /// The tally and the loot are done.
    bool lootDone = false;
    /// "Back to the farm", where a tap reaches it.
    std::optional<furrow::Vec2> menuButton;
  };
  std::optional<EndScreen> endScreen;
  /// The menu's play button, where a tap reaches it.
  std::optional<furrow::Vec2> playButton;
  /// The menu scene is up (whatever page shows).
  bool inMenu = false;
};

/// What the player does beyond the fight.
struct Plan {
  /// Runs to play; once they are over the hands stay off.
  int runs = 1;
  /// The revive buttons to try on the end screen, first choice first; empty: decline.
  std::vector<std::string> revive;
  /// In the menu, before play: work the farm (chests, equipment, upgrades), buy the talents it can
  /// afford along the tree, claim the battle pass's rewards and the achievements that are ready, and
  /// take the video refill when energy is short.
  bool meta = false;
};

/// What the player did in the menu before a run.
struct MenuVisit {
  /// Energy when play was pressed (before the entry's price).
  int energyBefore = 0;
  /// The menu actions in order: "talent 3", "pass reward 2 normal", "achievement ScouredGreens",
  /// "video refill", "waited 540 s for energy".
  std::vector<std::string> actions;
};

/// The revive buttons for a setting: "none", "any", "video", "crystals" or "harvest".
std::vector<std::string> reviveButtons(const std::string& setting);

/// What to do with the hands in this frame.
struct Decision {
  enum class Kind {
    Idle,   ///< nothing to do: hands off
    Stand,  ///< stand still (stick released) so the farmhand throws
    Move,   ///< hold the stick towards `direction` (world x and z)
    Tap,    ///< tap the screen at `tap`
  };
  Kind kind = Kind::Idle;
  furrow::Vec3 direction{0.f};
  furrow::Vec2 tap{0.f};
  /// A word on why, for the log and the tests.
  std::string why;
};

/// The abilities the player takes first, best first; anything else comes after, in the order offered.
const std::vector<std::string>& abilityPreference();

class MenuPlayer;

class Autopilot : public furrow::Subsystem {
 public:
  /// Enemies closer than this make the farmhand run (units).
  static constexpr float kDangerRadius = 3.2f;
  /// Running stops once every enemy is at least this much farther than its reach (units).
  static constexpr float kSafeMargin = 4.3f;
  /// Running stops once the nearest ordinary enemy is at least this far (units).
  static constexpr float kSafeRadius = kDangerRadius + kSafeMargin;
  /// Frames a run lasts at least before the player looks again whether to stop.
  static constexpr int kMinRunFrames = 12;
  /// A lunger this close, aiming at the farmhand, makes it step aside (units).
  static constexpr float kLungeRange = 11.f;
  /// Frames to let the coins come after a room is cleared.
  static constexpr int kCoinWaitFrames = 100;
  /// Frames without enemies after which an undecided room counts as clear.
  static constexpr int kQuietFrames = 70;
  /// Frames between two taps on the same choice screen.
  static constexpr int kTapRetryFrames = 12;
  /// A choice screen is read this long (frames) before a card is tapped, as a person reads the cards.
  static constexpr int kReadChoiceFrames = 30;
  /// Frames a run keeps the direction it was given before the way away is searched again.
  static constexpr int kEscapeSearchFrames = 3;
  /// Frames a walk may make no headway before the player tries straight at its target.
  static constexpr int kStuckFrames = 90;
  /// Frames a cornered player (kStuckFrames escape decisions in a row without headway) stands and throws.
  static constexpr int kHoldGroundFrames = 90;
  /// Frames of standing to throw without any enemy losing health before the player moves to another
  /// spot: something on the line that the room's walls do not show eats every throw.
  static constexpr int kFruitlessStandFrames = 45 * 20;
  /// Frames the move to another spot lasts.
  static constexpr int kShiftFrames = 45;
  /// Screen pixels the pointer is dragged from the press point to steer.
  static constexpr float kSteerPixels = 120.f;
  /// Frames a screen (revive offer, way back, play button) is looked at before the first tap.
  static constexpr int kSettleFrames = 20;
  /// Frames between two taps on the way back or on play (a scene change is on its way).
  static constexpr int kSceneTapRetryFrames = 90;

  /// Plays through `input` on `engine`; add it as a subsystem before the input layer.
  Autopilot(furrow::Engine& engine, furrow::ScriptedInput& input, Plan plan = {});
  ~Autopilot() override;

  /// Runs whose end screen finished its tally and loot.
  int runsEnded() const { return runsEnded_; }
  /// Seconds of wall-clock time waited for energy so far.
  double energyWaitSeconds() const { return energyWaitSeconds_; }
  /// The menu visit that led to the run in progress (empty before the first play press).
  const std::optional<MenuVisit>& lastMenuVisit() const { return lastVisit_; }

  /// Just before input is polled: looks, decides and scripts this frame's pointer events.
  furrow::FrameSlot frameSlot() const override { return furrow::frame_slots::kAutopilot; }
  void run(furrow::Engine&) override;

  /// What there is to see now.
  Seen look() const;
  /// The decision for what is seen, at frame `frame` (keeps what it needs to remember).
  Decision decide(const Seen& seen, long long frame);
  /// Scripts the pointer for the decision.
  void act(const Decision& d, const Seen& seen);

  /// The last decision made (tests, debugging).
  const Decision& lastDecision() const { return last_; }
  /// Told each thing done in the menu (--meta all), as it is done.

 private:
  /// The screen's part of what is seen: the buttons of the choice screen `choice` (if there is one)
  /// and the joystick.
  void lookAtScreen(Seen& s, furrow::Entity* choice) const;
  /// The end screen and the menu: the revive, the way back and play.
  Decision betweenRuns(const Seen& seen, long long frame);
  /// Too little energy to enter: waits for the next point.
  Decision waitForEnergy(const EnergyRefill& energy);
  /// With the meta plan: the next menu action, if there is one left (a press of a menu button).
  std::optional<Decision> menuAction(long long frame);
  /// Presses a button as a click would; false when it is missing or not interactable.
  bool press(furrow::Entity* button, const std::string& action);
  /// True once the screen `key` has been looked at for kSettleFrames.
  bool settled(const std::string& key, long long frame);
  Decision fight(const Seen& seen, long long frame);
  Decision walkTo(const Seen& seen, const furrow::Vec3& target, const std::string& why);
  /// The best direction to run in, away from the enemies.
  furrow::Vec3 escapeDirection(const Seen& seen) const;
  /// Whether a throw from `from` at `at` would meet a wall, a pillar or a fence on its way.
  bool throwBlocked(const furrow::Vec3& from, const furrow::Vec3& at) const;
  /// Whether the nearest enemy stands behind a piece of the room (see Seen::fireBlocked).
  bool fireBlocked(const Seen& seen) const;
  /// The walkable spot nearest the farmhand from which `target` can be hit, out of every enemy's reach
  /// and off every danger; nothing when there is none near it.
  std::optional<furrow::Vec3> firingSpot(const Seen& seen, const furrow::Vec3& target) const;
  /// Standing has hurt nobody for kFruitlessStandFrames: the way to another spot across the line to the
  /// nearest enemy, or nothing while the stand still pays (or no side is open).
  std::optional<Decision> leaveFruitlessStand(const Seen& seen, long long frame);
  /// Out of the fight (a cleared room, a run over, the menu): the next fight counts its stands afresh.
  void forgetStandsHurt();
  /// True when the farmhand can run `distance` units from `from` along `dir` on the floor.
  bool open(const furrow::Vec3& from, const furrow::Vec3& dir, float distance) const;

  furrow::Engine& engine_;
  furrow::ScriptedInput& input_;
  Plan plan_;
  std::unique_ptr<MenuPlayer> menu_;
  bool menuDone_ = false;
  Decision last_;
  int runsEnded_ = 0;
  double energyWaitSeconds_ = 0.0;
  MenuVisit visit_;                     // the menu visit going on
  std::optional<MenuVisit> lastVisit_;  // the one that led to the current run
  double visitWaitSeconds_ = 0.0;
  long long achievementsOpenSince_ = -1;  // the achievements pop-up was opened at this frame
  bool achievementsDone_ = false;
  long long nextMenuAction_ = 0;
  bool endCounted_ = false;             // the end screen up now was counted
  std::set<std::string> reviveTried_;   // revive buttons tapped on the offer up now
  std::string settleKey_;
  long long settleSince_ = 0;
  // Memory.
  long long now_ = 0;               // the frame being decided
  long long runUntil_ = -1;         // keep running until this frame
  furrow::Vec3 runDirection_{0.f};  // the direction being run in
  long long nextEscapeSearch_ = -1;  // the frame the way away is searched again while running
  long long quietSince_ = -1;       // first frame of the current stretch without enemies
  long long clearSince_ = -1;       // first frame the room counted as clear
  long long lastTap_ = -1000;
  long long choiceSince_ = -1;      // first frame of the choice screen up now
  long long standingSince_ = -1;    // first frame of the current stand with enemies about
  long long blockedSince_ = -1;     // first frame of the nearest enemy hiding behind a piece of the room
  std::size_t enemiesAtStand_ = 0;
  bool approach_ = false;           // walking up to far enemies that the throws do not reach
  furrow::Vec3 walkCheckAt_{1e9f};  // where the farmhand was when a walk last made headway
  long long walkCheckFrame_ = 0;
  long long straightUntil_ = -1;    // walking straight at the target (not by the mesh) until then
  furrow::Vec3 escapeCheckAt_{1e9f};  // where the farmhand was when an escape last made headway
  int escapeStuck_ = 0;             // escape decisions in a row since then
  long long holdGroundUntil_ = -1;  // cornered: standing to throw instead of running until then
  float enemyHealth_ = -1.f;        // the enemies' health last frame (-1: none seen)
  std::size_t enemyCount_ = 0;      // and how many there were
  long long hurtAt_ = -1;           // the last frame an enemy lost health or fell
  long long shiftUntil_ = -1;       // moving to another spot until then
  furrow::Vec3 shiftDirection_{0.f};
  furrow::Vec2 stickPressAt_{0.f};  // where the held stick was pressed
  // The hands.
  bool stickHeld_ = false;
  furrow::Vec2 stickAt_{0.f};
  bool tapDown_ = false;
};

}  // namespace autopilot
