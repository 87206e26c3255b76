#include "app/autopilot.h"
#include "app/menu_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/scripted_input.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/services/rewarded_video.h"
#include "platform/services/wall_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/floating_joystick.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "battle/danger_area.h"
#include "enemies/enemy_chase.h"
#include "enemies/enemy_health_script.h"
#include "player/ability_table.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "progression/ability_button_script.h"
#include "progression/ability_tracker.h"
#include "progression/achievement_script.h"
#include "progression/battle_pass_get_reward.h"
#include "progression/energy_refill.h"
#include "progression/open_level.h"
#include "progression/purchase_energy.h"
#include "shell/player_attributes.h"
#include "run/end_screen_script.h"
#include "run/level_script.h"

namespace autopilot {

using furrow::Entity;
using furrow::Vec2;
using furrow::Vec3;

namespace {

constexpr float kPi = 3.14159265f;
/// Directions tried when running away.
constexpr int kEscapeDirections = 16;
/// How far ahead a run is judged (units).
constexpr float kEscapeStep = 3.f;
/// Open floor around a spot counts up to this far (units).
constexpr float kRoomToMove = 3.f;
/// Within this of a waypoint the next one is taken (units).
constexpr float kWaypointReached = 0.5f;
/// Standing this long with no kill and the enemies far, the player walks up to them (frames).
constexpr int kApproachAfterFrames = 45 * 5;
constexpr float kFarEnemy = 11.f;
/// The nearest enemy hiding behind a piece of the room for this long, the player walks round (frames).
constexpr int kApproachBlockedFrames = 45 * 3;
/// Height of the lower edge of the farmhand's throws above the floor (units): a fence lower than the
/// hand still takes them.
constexpr float kThrowLowEdge = 0.9f;
/// The throwing hand's place to the right of the farmhand's middle, and half a throw's width (units).
constexpr float kHandOffset = 0.25f;
constexpr float kThrowHalfWidth = 0.22f;
/// The lines of a throw are looked along from this far behind the farmhand (units).
constexpr float kLookBehind = 0.6f;
/// How far from an enemy hidden behind a piece of the room the player looks for a spot to throw from.
constexpr float kFiringDistance = 6.f;

float flatDistance(const Vec3& a, const Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

Vec3 flatUnit(const Vec3& v) {
  const float l = std::hypot(v.x, v.z);
  return l > 1e-5f ? Vec3(v.x / l, 0.f, v.z / l) : Vec3(0.f);
}


/// A lunger that has stopped to aim, or rushes.
bool aimingToLunge(const Entity& e) {
  const auto* chase = e.getComponent<EnemyChase>();
  if (!chase || !chase->canLunge) return false;
  const auto phase = chase->Phase();
  return phase != EnemyChase::LungePhase::None;
}

Vec2 screenCentre(const furrow::ui::RectTransform& rt) {
  const auto corners = rt.worldCorners();
  Vec2 sum(0.f);
  for (const Vec3& c : corners)
    sum += Vec2(c.x, c.y);
  return sum * 0.25f;
}

/// Where a tap on `button` lands on it: the centre of its rectangle, if the button is shown, takes
/// presses and is the first thing under that point (nothing, a fader say, lies on top).
std::optional<Vec2> tapPoint(const Entity* e, const furrow::ui::EventSystem* events) {
  if (!e || !e->activeInHierarchy() || e->isDestroyPending()) return std::nullopt;
  auto* button = e->getComponent<furrow::ui::Button>();
  auto* rt = e->getComponent<furrow::ui::RectTransform>();
  if (!button || !rt || !button->isActiveAndEnabled() || !button->interactable) return std::nullopt;
  const Vec2 at = screenCentre(*rt);
  if (events) {
    const auto hits = events->raycastAll(at);
    if (hits.empty() || hits.front()->entity().getComponentInParent<furrow::ui::Button>() != button)
      return std::nullopt;
  }
  return at;
}

}  // namespace

bool Seen::Hazard::covers(Vec3 p, float margin) const {
  if (length <= 0.f) return flatDistance(p, position) < radius + margin;
  return danger::Covers(position, along, length, radius, p, margin);
}

std::vector<std::string> reviveButtons(const std::string& setting) {
  if (setting == "any") return {"VideoRevive", "CrystalsRevive", "HarvestPointsRevive"};
  if (setting == "video") return {"VideoRevive"};
  if (setting == "crystals") return {"CrystalsRevive"};
  if (setting == "harvest") return {"HarvestPointsRevive"};
  return {};
}

Autopilot::Autopilot(furrow::Engine& engine, furrow::ScriptedInput& input, Plan plan)
    : engine_(engine), input_(input), plan_(std::move(plan)), menu_(std::make_unique<MenuPlayer>(engine)) {}

Autopilot::~Autopilot() = default;

void Autopilot::run(furrow::Engine& engine) {
  // The UI's rectangles are where the last frame's layout put them, as the player saw them.
  const Seen seen = look();
  const std::string before = last_.why;
  last_ = decide(seen, engine.time().frameCount());
  if (last_.why != before && (seen.inBattle || seen.endScreen || seen.playButton)) {
    const LevelScript* ls = LevelScript::ls;
    engine.log().debug("autopilot: frame " + std::to_string(engine.time().frameCount()) + ", stage " +
                       std::to_string(ls ? ls->stage : 0) + ", " + std::to_string(seen.enemies.size()) +
                       " enemies, health " + std::to_string(int(seen.health * 100.f + 0.5f)) + "%: " + last_.why);
  }
  act(last_, seen);
}

Seen Autopilot::look() const {
  Seen s;
  LevelScript* ls = LevelScript::ls;
  PlayerScript* p = PlayerScript::player;
  const bool battle = ls && p && p->entity().activeInHierarchy();
  if (battle) {
    s.inBattle = true;
    s.alive = p->vitals().healthPoints > 0;
    s.ended = ls->HasEnded();
    s.player = p->entity().transform().position();
    s.health = p->vitals().healthMax > 0 ? float(p->vitals().healthPoints) / float(p->vitals().healthMax) : 1.f;
    s.enemiesAlive = ls->enemiesAlive;
  }
  // One look over everything active: the enemies, angel lights, the way out and its gate, coins, and a
  // choice screen.
  const furrow::ComponentRegistry& types = engine_.components();
  const furrow::ComponentType* progressorType = types.find("LevelProgressor");
  const furrow::ComponentType* coinType = types.find("CoinBehaviour");
  const furrow::ComponentType* choiceType = types.find("AbilitySelection");
  const furrow::ComponentType* hazardType = types.find("ThornPatch");
  const furrow::ComponentType* dangerType = types.find("DangerArea");
  auto has = [](const Entity& e, const furrow::ComponentType* type) {
    if (!type) return false;
    for (const auto& c : e.components())
      if (&c->type() == type && c->enabled() && !c->isDestroyPending()) return true;
    return false;
  };
  float exitDistance = 1e30f, gateDistance = 1e30f;
  Entity* choice = nullptr;
  struct Item {
    Entity* e;
    bool underEnemy;  // a tagged child of a tagged enemy is the same enemy
  };
  std::vector<Item> stack;
  for (auto it = engine_.roots().rbegin(); it != engine_.roots().rend(); ++it)
    stack.push_back({*it, false});
  while (!stack.empty()) {
    const Item item = stack.back();
    stack.pop_back();
    Entity& e = *item.e;
    if (!e.activeInHierarchy() || e.isDestroyPending()) continue;
    const bool enemy = e.compareTag("Enemy");
    if (battle) {
      if (enemy && !item.underEnemy) {
        Seen::Enemy seenEnemy;
        seenEnemy.position = e.transform().position();
        seenEnemy.forward = e.transform().forward();
        seenEnemy.aiming = aimingToLunge(e);
        seenEnemy.reach = kDangerRadius;
        if (const auto* health = e.getComponentInChildren<EnemyHealthScript>())
          seenEnemy.health = std::max(0.f, health->health);
        // A lunger rushes from as far as it can see the farmhand: keep out of that.
        if (const auto* chase = e.getComponent<EnemyChase>(); chase && chase->canLunge) {
          seenEnemy.reach = std::max(kDangerRadius, chase->lungeDetectionRange + 0.75f);
          const auto phase = chase->Phase();
          seenEnemy.rushing =
              phase == EnemyChase::LungePhase::Waiting || phase == EnemyChase::LungePhase::Travelling;
          seenEnemy.rushLength = chase->lungeSpeed * chase->lungeTravelTimer;
        }
        s.enemies.push_back(seenEnemy);
      } else if (e.compareTag("Angel")) {
        s.angels.push_back(e.transform().position());
      }
      if (e.name() == "MapSprite") {
        const float d = flatDistance(e.transform().position(), s.player);
        if (d < gateDistance) {
          gateDistance = d;
          s.gate = e.transform().position();
        }
      }
      if (has(e, progressorType)) {
        const float d = flatDistance(e.transform().position(), s.player);
        if (d < exitDistance) {
          exitDistance = d;
          s.exit = e.transform().position();
        }
      }
      if (has(e, coinType)) ++s.coins;
      if (has(e, hazardType)) {
        const auto* sphere = e.getComponent<furrow::SphereCollider>();
        s.hazards.push_back({e.transform().position(), sphere ? sphere->radius() : 1.5f});
      }
      if (has(e, dangerType)) {
        const auto* area = e.getComponent<DangerArea>();
        Vec3 along = flatUnit(e.transform().forward());
        if (along == Vec3(0.f)) along = Vec3(0.f, 0.f, 1.f);
        s.hazards.push_back({e.transform().position(), area->radius, along, std::max(area->length, 0.f)});
      }
    }
    if (!choice && has(e, choiceType)) choice = &e;
    const auto& children = e.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back({*it, item.underEnemy || enemy});
  }
  if (battle) s.fireBlocked = fireBlocked(s);
  lookAtScreen(s, choice);
  auto* events = engine_.service<furrow::ui::EventSystem>();
  if (ls && ls->HasEnded()) {
    // The end-of-run screen lies on the battle's canvas.
    Entity* canvas = engine_.find("Canvas");
    const EndScreenScript* es = canvas ? canvas->getComponentInChildren<EndScreenScript>() : nullptr;
    if (es && !es->entity().isDestroyPending()) {
      Seen::EndScreen end;
      if (Entity* revive = es->entity().transform().find("Revive"); revive && revive->activeInHierarchy()) {
        std::vector<furrow::ui::Button*> buttons;
        revive->getComponentsInChildren<furrow::ui::Button>(buttons);
        for (furrow::ui::Button* b : buttons)
          if (const auto at = tapPoint(&b->entity(), events)) end.revive.push_back({b->entity().name(), *at});
      }
      end.lootDone = es->LootDone();
      end.menuButton = tapPoint(es->entity().transform().find("MenuButton"), events);
      s.endScreen = std::move(end);
    }
  }
  if (!ls) s.playButton = tapPoint(engine_.find("Canvas/Pages/Panel/MainPage/PlayButton"), events);
  s.inMenu = !ls && engine_.find("Canvas/BottomBar") != nullptr;
  return s;
}

void Autopilot::lookAtScreen(Seen& s, Entity* choice) const {
  if (choice) {
    s.choiceOpen = true;
    std::vector<furrow::ui::Button*> buttons;
    choice->getComponentsInChildren<furrow::ui::Button>(buttons);
    for (furrow::ui::Button* b : buttons) {
      auto* rt = b->entity().getComponent<furrow::ui::RectTransform>();
      if (!rt) continue;
      auto* label = b->entity().getComponentInChildren<furrow::ui::Text>();
      s.buttons.push_back({label ? label->text : std::string(), screenCentre(*rt)});
    }
  }
  // The joystick: a press point inside its area where nothing else (a button) lies on top; while it is
  // held, where it was pressed.
  if (stickHeld_) {
    s.stickPress = stickPressAt_;
    return;
  }
  if (Entity* stick = engine_.find("Canvas/Floating Joystick")) {
    auto* joystick = stick->getComponent<furrow::ui::FloatingJoystick>();
    auto* rt = stick->getComponent<furrow::ui::RectTransform>();
    auto* events = engine_.service<furrow::ui::EventSystem>();
    if (joystick && rt && joystick->isActiveAndEnabled()) {
      const auto c = rt->worldCorners();  // bottom-left, top-left, top-right, bottom-right
      const Vec2 lo(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y));
      const Vec2 hi(std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y));
      // Low in the area first: the HUD's buttons sit at the top of the screen.
      for (float fy : {0.3f, 0.2f, 0.45f, 0.6f}) {
        for (float fx : {0.5f, 0.35f, 0.65f}) {
          const Vec2 at = lo + (hi - lo) * Vec2(fx, fy);
          bool ok = !events;
          if (events) {
            const auto hits = events->raycastAll(at);
            ok = !hits.empty() && hits.front()->entity().getComponentInParent<furrow::ui::FloatingJoystick>() == joystick;
          }
          if (ok) {
            s.stickPress = at;
            break;
          }
        }
        if (s.stickPress) break;
      }
    }
  }
}

bool Autopilot::open(const Vec3& from, const Vec3& dir, float distance) const {
  auto* nav = engine_.service<furrow::NavWorld>();
  if (!nav) return true;
  // One look along the floor, not a path search: a run goes in a straight line.
  const auto free = nav->walkableDistance(from, from + dir * distance);
  if (!free) return true;  // off the mesh: nothing to tell
  return *free >= distance - 0.4f;
}

bool Autopilot::throwBlocked(const Vec3& from, const Vec3& at) const {
  auto* physics = engine_.service<furrow::PhysicsWorld>();
  if (!physics) return false;
  // Throws fly level at hand height, their lower edge just below it.
  const Vec3 a(from.x, kThrowLowEdge, from.z);
  const Vec3 b(at.x, kThrowLowEdge, at.z);
  const float distance = flatDistance(a, b);
  if (distance < 1.f) return false;
  // A throw leaves the right hand, a quarter unit beside the farmhand's middle, and is about half a
  // unit wide: look along both its edges and its middle, from a little behind the farmhand so that a
  // line does not begin inside a pillar it stands against.
  const Vec3 along = (b - a) / distance;
  const Vec3 right(along.z, 0.f, -along.x);
  const furrow::LayerMask walls = furrow::layers::mask(furrow::layers::kWall);
  for (const float offset : {kHandOffset - kThrowHalfWidth, kHandOffset, kHandOffset + kThrowHalfWidth}) {
    const auto hit = physics->raycast(a + right * offset - along * kLookBehind, along, distance + kLookBehind, walls);
    if (hit && hit->distance > kLookBehind * 0.5f && hit->distance < distance + kLookBehind - 0.6f) return true;
  }
  return false;
}

bool Autopilot::fireBlocked(const Seen& seen) const {
  if (seen.enemies.empty()) return false;
  const auto nearest = std::min_element(seen.enemies.begin(), seen.enemies.end(), [&](auto& a, auto& b) {
    return flatDistance(a.position, seen.player) < flatDistance(b.position, seen.player);
  });
  return throwBlocked(seen.player, nearest->position);
}

std::optional<Vec3> Autopilot::firingSpot(const Seen& seen, const Vec3& target) const {
  // Around the target, out of its reach, on the floor and with a clear line to it: the one nearest the
  // farmhand.
  auto* nav = engine_.service<furrow::NavWorld>();
  if (!nav) return std::nullopt;
  std::optional<Vec3> best;
  float bestDistance = 1e30f;
  for (const float radius : {kFiringDistance, kFiringDistance + 2.f})
    for (int i = 0; i < kEscapeDirections; ++i) {
      const float a = 2.f * kPi * float(i) / float(kEscapeDirections);
      const Vec3 p = target + Vec3(std::cos(a), 0.f, std::sin(a)) * radius;
      const auto hit = nav->samplePosition(p, 0.4f);
      if (!hit || throwBlocked(hit->position, target)) continue;
      bool safe = true;
      for (const auto& e : seen.enemies) safe = safe && flatDistance(hit->position, e.position) > e.reach + 1.f;
      for (const auto& h : seen.hazards) safe = safe && !h.covers(hit->position, 0.7f);
      const float d = flatDistance(hit->position, seen.player);
      if (safe && d < bestDistance) {
        bestDistance = d;
        best = hit->position;
      }
    }
  return best;
}

Vec3 Autopilot::escapeDirection(const Seen& seen) const {
  Vec3 best(0.f);
  float bestScore = -1e30f;
  for (int i = 0; i < kEscapeDirections; ++i) {
    const float a = 2.f * kPi * float(i) / float(kEscapeDirections);
    const Vec3 dir(std::cos(a), 0.f, std::sin(a));
    if (!open(seen.player, dir, kEscapeStep)) continue;
    const Vec3 to = seen.player + dir * kEscapeStep;
    // How far the spot is outside the reach of the nearest enemy.
    float margin = 1e30f;
    float lineDanger = 0.f;
    for (const auto& e : seen.enemies) {
      margin = std::min(margin, flatDistance(to, e.position) - e.reach);
      if (e.aiming) {
        // Stay off the line the lunger faces along.
        const Vec3 f = flatUnit(e.forward);
        const Vec3 rel = to - e.position;
        const float along = rel.x * f.x + rel.z * f.z;
        const float across = std::abs(rel.x * f.z - rel.z * f.x);
        if (along > 0.f && across < 2.5f) lineDanger += 2.5f - across;
      }
    }
    float score = std::min(margin, 6.f) - 2.f * lineDanger;
    // Dangers on the way (thorns, circles, lines) (the farmhand is about 0.4 units wide) are worse than an enemy near the end.
    for (const auto& h : seen.hazards)
      for (float along : {0.75f, 1.5f, 2.25f, kEscapeStep})
        if (h.covers(seen.player + dir * along, 0.7f)) {
          score -= 4.f;
          break;
        }
    // Room to keep running that way, open floor rather than a corner, and not turning back and forth.
    if (open(seen.player, dir, 2.f * kEscapeStep)) score += 1.5f;
    if (auto* nav = engine_.service<furrow::NavWorld>())
      if (const auto room = nav->distanceToEdge(to, kRoomToMove)) score += 0.6f * std::min(*room, 1.5f);
    if (runDirection_ != Vec3(0.f)) score += 0.75f * (dir.x * runDirection_.x + dir.z * runDirection_.z);
    if (score > bestScore) {
      bestScore = score;
      best = dir;
    }
  }
  if (best == Vec3(0.f) && !seen.enemies.empty()) {
    // Hemmed in on every side: straight away from the nearest.
    const auto nearest = std::min_element(seen.enemies.begin(), seen.enemies.end(), [&](auto& a, auto& b) {
      return flatDistance(a.position, seen.player) < flatDistance(b.position, seen.player);
    });
    best = flatUnit(seen.player - nearest->position);
  }
  return best;
}

Decision Autopilot::fight(const Seen& seen, long long frame) {
  // The last time a throw (or anything) told on the enemies: one lost health or one fell.
  float health = 0.f;
  for (const auto& e : seen.enemies) health += e.health;
  if (enemyHealth_ < 0.f || health < enemyHealth_ || seen.enemies.size() < enemyCount_) hurtAt_ = frame;
  enemyHealth_ = health;
  enemyCount_ = seen.enemies.size();
  float nearest = 1e30f;
  float margin = 1e30f;  // the least distance outside an enemy's reach (negative: inside it)
  bool lungerLinedUp = false;
  for (const auto& e : seen.enemies) {
    const float d = flatDistance(e.position, seen.player);
    nearest = std::min(nearest, d);
    margin = std::min(margin, d - e.reach);
    if (e.aiming && d < kLungeRange) {
      const Vec3 f = flatUnit(e.forward);
      const Vec3 to = flatUnit(seen.player - e.position);
      const Vec3 rel = seen.player - e.position;
      const float across = std::abs(rel.x * f.z - rel.z * f.x);
      if (f.x * to.x + f.z * to.z > 0.9f && across < 1.5f) lungerLinedUp = true;
    }
  }
  // A rush set off along a line through the farmhand: step off it, to the side it already leans to.
  for (const auto& e : seen.enemies) {
    if (!e.rushing) continue;
    const Vec3 f = flatUnit(e.forward);
    const Vec3 rel = seen.player - e.position;
    const float along = rel.x * f.x + rel.z * f.z;
    const float cross = rel.x * f.z - rel.z * f.x;  // > 0: the farmhand is to the line's right
    if (along < -1.f || along > e.rushLength + 1.5f || std::abs(cross) > 1.8f) continue;
    const Vec3 right(f.z, 0.f, -f.x);
    for (const Vec3 side : {cross >= 0.f ? right : -right, cross >= 0.f ? -right : right})
      if (open(seen.player, side, 2.f)) {
        runDirection_ = side;
        runUntil_ = frame + kMinRunFrames;
        approach_ = false;
        standingSince_ = -1;
        hurtAt_ = frame;
        return {Decision::Kind::Move, side, {}, "sidestep"};
      }
  }
  bool onHazard = false;
  for (const auto& h : seen.hazards)
    onHazard = onHazard || h.covers(seen.player, 0.6f);
  const bool running = frame < runUntil_;
  const bool danger = margin < 0.f || lungerLinedUp || onHazard;
  const bool keepRunning = runDirection_ != Vec3(0.f) && margin < kSafeMargin;
  // Cornered (an escape that goes nowhere, against a wall with an enemy at its side): stand and throw
  // for a while, as a person would, rather than press into the wall for ever. Thorns under it still
  // send it running. A lunger lined up does not: one that pins the farmhand in a corner aims at it all
  // the time, and running from it there goes nowhere either (a rush already set off is sidestepped
  // above).
  const bool cornered = frame < holdGroundUntil_ && !onHazard;
  if ((danger || running || keepRunning) && !cornered) {
    approach_ = false;
    standingSince_ = -1;
    hurtAt_ = frame;  // a stand that hurts nobody counts from when it began
    shiftUntil_ = -1;
    if (flatDistance(seen.player, escapeCheckAt_) > 0.5f) {
      escapeCheckAt_ = seen.player;
      escapeStuck_ = 0;
    } else if (++escapeStuck_ > kStuckFrames) {
      holdGroundUntil_ = frame + kHoldGroundFrames;
      escapeCheckAt_ = Vec3(1e9f);
      runUntil_ = -1;
      runDirection_ = Vec3(0.f);
      return {Decision::Kind::Stand, {}, {}, "cornered: throw"};
    }
    // A run under way keeps its direction for a few frames (the farmhand covers a fraction of a unit
    // meanwhile); a lunger lining up or a danger underfoot are looked at afresh at once.
    Vec3 dir = runDirection_;
    if (dir == Vec3(0.f) || frame >= nextEscapeSearch_ || lungerLinedUp || onHazard) {
      dir = escapeDirection(seen);
      nextEscapeSearch_ = frame + kEscapeSearchFrames;
    }
    if (dir != Vec3(0.f)) {
      if (danger) runUntil_ = std::max(runUntil_, frame + kMinRunFrames);
      runDirection_ = dir;
      return {Decision::Kind::Move, dir, {}, lungerLinedUp ? "off its line" : onHazard ? "out of the danger" : "escape"};
    }
  }
  runDirection_ = Vec3(0.f);
  escapeCheckAt_ = Vec3(1e9f);  // the next escape counts its headway afresh
  // Far enemies that stay alive (behind a wall, out of reach): walk up to them, then stand again.
  if (standingSince_ < 0 || seen.enemies.size() < enemiesAtStand_) {
    standingSince_ = frame;
    enemiesAtStand_ = seen.enemies.size();
  }
  // So do enemies that keep behind a fence or a pillar every throw meets (those that walk come out by
  // themselves): walk to where the line is clear.
  const long long standing = frame - standingSince_;
  if (!seen.fireBlocked) blockedSince_ = -1;
  else if (blockedSince_ < 0) blockedSince_ = frame;
  const bool keepsHidden = blockedSince_ >= 0 && frame - blockedSince_ > kApproachBlockedFrames;
  if (!approach_ && ((nearest > kFarEnemy && standing > kApproachAfterFrames) || keepsHidden)) approach_ = true;
  if (approach_) {
    if (margin < kSafeMargin + 1.5f && !seen.fireBlocked) {
      approach_ = false;
      standingSince_ = frame;
    } else {
      const auto target = std::min_element(seen.enemies.begin(), seen.enemies.end(), [&](auto& a, auto& b) {
        return flatDistance(a.position, seen.player) < flatDistance(b.position, seen.player);
      });
      // Hidden behind a piece of the room: a spot it can be hit from, rather than its side.
      const std::optional<Vec3> spot = seen.fireBlocked ? firingSpot(seen, target->position) : std::nullopt;
      Decision d = walkTo(seen, spot ? *spot : target->position, "approach");
      // Not through a danger on the floor: wait for it to go (and the hidden enemy to show) instead.
      bool intoDanger = false;
      for (const auto& h : seen.hazards) intoDanger = intoDanger || h.covers(seen.player + d.direction, 0.6f);
      if (d.kind == Decision::Kind::Move && !intoDanger) {
        hurtAt_ = frame;
        return d;
      }
      approach_ = false;
      standingSince_ = frame;
      if (blockedSince_ >= 0) blockedSince_ = frame;
    }
  }
  if (auto shift = leaveFruitlessStand(seen, frame)) return *shift;
  return {Decision::Kind::Stand, {}, {}, "throw"};
}

void Autopilot::forgetStandsHurt() {
  enemyHealth_ = -1.f;
  hurtAt_ = shiftUntil_ = -1;
}

std::optional<Decision> Autopilot::leaveFruitlessStand(const Seen& seen, long long frame) {
  if (frame < shiftUntil_ && open(seen.player, shiftDirection_, 0.5f))
    return Decision{Decision::Kind::Move, shiftDirection_, {}, "another spot"};
  shiftUntil_ = -1;
  if (frame - hurtAt_ <= kFruitlessStandFrames) return std::nullopt;
  hurtAt_ = frame;  // the next spot gets as long
  const auto target = std::min_element(seen.enemies.begin(), seen.enemies.end(), [&](auto& a, auto& b) {
    return flatDistance(a.position, seen.player) < flatDistance(b.position, seen.player);
  });
  const Vec3 to = flatUnit(target->position - seen.player);
  const Vec3 right(to.z, 0.f, -to.x);
  for (const Vec3 side : {right, -right}) {
    bool intoDanger = false;
    for (const auto& h : seen.hazards) intoDanger = intoDanger || h.covers(seen.player + side * 1.5f, 0.6f);
    if (intoDanger || !open(seen.player, side, 2.f)) continue;
    shiftDirection_ = side;
    shiftUntil_ = frame + kShiftFrames;
    return Decision{Decision::Kind::Move, side, {}, "another spot"};
  }
  return std::nullopt;
}

Decision Autopilot::walkTo(const Seen& seen, const Vec3& target, const std::string& why) {
  // Stuck on a walk (a corner the mesh does not show): straight at the target for a while.
  const long long frame = now_;
  if (flatDistance(seen.player, walkCheckAt_) > 0.5f) {
    walkCheckAt_ = seen.player;
    walkCheckFrame_ = frame;
  } else if (frame - walkCheckFrame_ > kStuckFrames) {
    straightUntil_ = frame + kStuckFrames / 2;
    walkCheckFrame_ = frame;
  }
  Vec3 next = target;
  auto* nav = engine_.service<furrow::NavWorld>();
  std::vector<Vec3> path;
  if (frame >= straightUntil_ && nav && nav->findPath(seen.player, target, path) && path.size() >= 2) {
    // The first corner not yet reached. Where the mesh ends short of the target (at an open gate, which
    // the mesh was built shut) and the farmhand stands at that end, straight on.
    const bool partial = flatDistance(path.back(), target) > kWaypointReached;
    if (!(partial && flatDistance(path.back(), seen.player) < 1.5f)) {
      for (std::size_t i = 1; i < path.size(); ++i)
        if (flatDistance(path[i], seen.player) > kWaypointReached) {
          next = path[i];
          break;
        }
      if (flatDistance(next, seen.player) <= kWaypointReached) next = target;
    }
  }
  const Vec3 dir = flatUnit(next - seen.player);
  if (dir == Vec3(0.f)) return {Decision::Kind::Stand, {}, {}, why + " (there)"};
  return {Decision::Kind::Move, dir, {}, why};
}

bool Autopilot::settled(const std::string& key, long long frame) {
  if (key != settleKey_) {
    // A new screen: taps on the last one do not hold this one up.
    settleKey_ = key;
    settleSince_ = frame;
    lastTap_ = -1000;
  }
  return frame - settleSince_ >= kSettleFrames;
}

Decision Autopilot::betweenRuns(const Seen& seen, long long frame) {
  const bool allPlayed = runsEnded_ >= plan_.runs;
  const bool canTap = frame - lastTap_ >= kTapRetryFrames;
  auto tap = [&](const Vec2& at, const std::string& why) {
    lastTap_ = frame;
    return Decision{Decision::Kind::Tap, {}, at, why};
  };
  if (seen.endScreen) {
    menuDone_ = false;
    menu_->reset();
    const Seen::EndScreen& es = *seen.endScreen;
    if (!es.revive.empty()) {
      // The offer: the revives asked for, each tried once (one that cannot be paid for leaves the
      // offer up), then "No thanks".
      if (!settled("revive", frame) || !canTap) return {Decision::Kind::Idle, {}, {}, "revive offered"};
      auto find = [&](const std::string& name) -> const Seen::Button* {
        for (const auto& b : es.revive)
          if (b.label == name) return &b;
        return nullptr;
      };
      for (const std::string& name : plan_.revive)
        if (const Seen::Button* b = find(name); b && reviveTried_.insert(name).second)
          return tap(b->screen, "revive: " + name);
      if (const Seen::Button* b = find("NoThanks")) return tap(b->screen, "no thanks");
      return {Decision::Kind::Idle, {}, {}, "revive offered"};
    }
    reviveTried_.clear();
    if (!es.lootDone) return {Decision::Kind::Idle, {}, {}, "tally"};
    if (!endCounted_) {
      endCounted_ = true;
      ++runsEnded_;
      engine_.log().info("autopilot: run " + std::to_string(runsEnded_) + " of " + std::to_string(plan_.runs) +
                         " is over");
    }
    if (allPlayed) return {Decision::Kind::Idle, {}, {}, "all runs played"};
    if (es.menuButton && settled("back", frame) && frame - lastTap_ >= kSceneTapRetryFrames)
      return tap(*es.menuButton, "back to the farm");
    return {Decision::Kind::Idle, {}, {}, "loot"};
  }
  endCounted_ = false;
  reviveTried_.clear();
  if (allPlayed) return {Decision::Kind::Idle, {}, {}, "all runs played"};
  if (plan_.meta && !menuDone_) {
    std::optional<Decision> work = menu_->next(frame);
    for (const std::string& action : menu_->takeActions()) {
      engine_.log().info("autopilot: menu: " + action);
      visit_.actions.push_back(action);
    }
    if (work) {
      if (work->kind == Decision::Kind::Tap) lastTap_ = frame;
      return *work;
    }
    menuDone_ = true;
  }
  if (!settled("play", frame)) return {Decision::Kind::Idle, {}, {}, "menu"};
  if (Entity* play = engine_.find("Canvas/Pages/Panel/MainPage/PlayButton"))
    if (const OpenLevel* entry = play->getComponent<OpenLevel>(); entry && entry->loadingScene)
      return {Decision::Kind::Idle, {}, {}, "entering"};
  if (plan_.meta)
    if (auto action = menuAction(frame)) return *action;
  if (const EnergyRefill* energy = EnergyRefill::instance; energy && energy->energy < energy->energyRequired)
    return waitForEnergy(*energy);
  if (!seen.playButton) return {Decision::Kind::Idle, {}, {}, "menu covered"};
  if (frame - lastTap_ >= kSceneTapRetryFrames) {
    if (const EnergyRefill* energy = EnergyRefill::instance) visit_.energyBefore = energy->energy;
    if (visitWaitSeconds_ > 0.0) {
      visit_.actions.push_back("waited " + std::to_string(int(std::lround(visitWaitSeconds_))) + " s for energy");
      visitWaitSeconds_ = 0.0;
    }
    lastVisit_ = visit_;
    visit_ = {};
    achievementsDone_ = false;
    achievementsOpenSince_ = -1;
    return tap(*seen.playButton, "play");
  }
  return {Decision::Kind::Idle, {}, {}, "menu"};
}

Decision Autopilot::waitForEnergy(const EnergyRefill& energy) {
  // A headless game's clock is moved on to the next point, which the bar adds in this frame: the
  // wait is counted in the game's time without playing it frame by frame. A real clock is waited for.
  if (auto* clock = engine_.service<furrow::ManualWallClock>()) {
    const double seconds = std::max(0.0, double(energy.secondsLeft)) + 0.001;
    clock->advanceSeconds(seconds);
    energyWaitSeconds_ += seconds;
    visitWaitSeconds_ += seconds;
  }
  return {Decision::Kind::Idle, {}, {}, "waiting for energy"};
}

bool Autopilot::press(furrow::Entity* button, const std::string& action) {
  auto* b = button ? button->getComponent<furrow::ui::Button>() : nullptr;
  if (!b || !b->interactable || !button->activeInHierarchy()) return false;
  b->press();
  if (!action.empty()) {
    visit_.actions.push_back(action);
    engine_.log().info("autopilot: " + action);
  }
  return true;
}

std::optional<Decision> Autopilot::menuAction(long long frame) {
  // One press every few frames, as a person goes through the menu.
  constexpr long long kMenuActionFrames = 3;
  if (frame < nextMenuAction_) return Decision{Decision::Kind::Idle, {}, {}, "menu"};
  nextMenuAction_ = frame + kMenuActionFrames;
  const Decision acted{Decision::Kind::Idle, {}, {}, "menu action"};
  auto all = [&](auto* type) {
    using T = std::remove_pointer_t<decltype(type)>;
    std::vector<T*> out;
    for (Entity* root : engine_.roots()) {
      std::vector<T*> some;
      root->getComponentsInChildren<T>(some, true);
      out.insert(out.end(), some.begin(), some.end());
    }
    return out;
  };
  // The battle pass: every reward reached and not yet collected.
  for (BattlePassGetReward* r : all(static_cast<BattlePassGetReward*>(nullptr)))
    if (press(&r->entity(), "pass reward " + std::to_string(r->thisRewardLevel) + (r->thisPaid ? " paid" : " normal")))
      return acted;
  // Achievements: open the pop-up, claim what is ready, let the crystals fly, close it.
  if (!achievementsDone_) {
    Entity* popUp = engine_.find("FrontFrontCanvas/PopUp");
    Entity* pane = popUp ? popUp->transform().find("Achievements") : nullptr;
    const auto rows = all(static_cast<AchievementScript*>(nullptr));
    const bool anyReady = std::any_of(rows.begin(), rows.end(), [](const AchievementScript* a) { return a->Ready(); });
    constexpr long long kOpenFrames = 30;
    constexpr long long kCrystalFlightFrames = 90;
    if (achievementsOpenSince_ < 0) {
      if (!pane || !anyReady) {
        achievementsDone_ = true;
      } else {
        press(engine_.find("Canvas/Pages/Panel/MainPage/AchievementsButton"), "");
        achievementsOpenSince_ = frame;
        return acted;
      }
    } else if (pane->activeInHierarchy()) {
      for (AchievementScript* a : rows)
        if (a->Ready()) {
          const furrow::ui::Text* title = a->achievementTitle.get();
          if (press(a->claimButton.get(), "achievement " + (title ? title->text : std::string()))) return acted;
        }
      if (frame - achievementsOpenSince_ < kCrystalFlightFrames) return acted;
      press(pane->transform().find("Frame/Close"), "");
      achievementsDone_ = true;
      return acted;
    } else if (frame - achievementsOpenSince_ > kOpenFrames) {
      achievementsDone_ = true;  // the pop-up never opened
    } else {
      return acted;
    }
  }
  // Talents: the first one along the tree that can be bought, while the harvest points last.
  if (AbilityTracker* tracker = AbilityTracker::at; tracker && PlayerAttributes::pa) {
    const PlayerAttributes& pa = *PlayerAttributes::pa;
    AbilityButtonScript* best = nullptr;
    for (AbilityButtonScript* t : all(static_cast<AbilityButtonScript*>(nullptr)))
      if (t->unlocked && !t->purchased && (!best || t->key < best->key)) best = t;
    if (best && pa.harvestPoints >= pa.upgradeCost) {
      press(&best->entity(), "");
      if (press(tracker->button.get() ? &tracker->button->entity() : nullptr, "talent " + std::to_string(best->key)))
        return acted;
    }
  }
  // Energy short: the video refill when a video is ready.
  if (EnergyRefill* energy = EnergyRefill::instance; energy && energy->energy < energy->energyRequired) {
    auto* video = engine_.service<furrow::RewardedVideo>();
    if (PurchaseEnergy* shop = PurchaseEnergy::instance; shop && video && video->IsReady("rewardedVideo")) {
      Entity* window = shop->entity().transform().find("Window");
      if (window && !window->activeSelf()) {
        press(&energy->entity(), "");
        return acted;
      }
      if (window && press(window->transform().find("Frame/VideoOffer/Button"), "video refill")) {
        press(window->transform().find("Frame/Close"), "");
        return acted;
      }
    }
  }
  return std::nullopt;
}

Decision Autopilot::decide(const Seen& seen, long long frame) {
  now_ = frame;
  if (seen.endScreen || (!seen.inBattle && (seen.playButton || (plan_.meta && (seen.inMenu || EnergyRefill::instance))))) {
    quietSince_ = clearSince_ = -1;
    runUntil_ = -1;
    runDirection_ = Vec3(0.f);
    approach_ = false;
    standingSince_ = -1;
    forgetStandsHurt();
    return betweenRuns(seen, frame);
  }
  // Back in a battle (or a revive taken): the next end screen is a new one.
  endCounted_ = false;
  reviveTried_.clear();
  settleKey_.clear();
  if (!seen.inBattle || !seen.alive || seen.ended) {
    quietSince_ = clearSince_ = -1;
    runUntil_ = -1;
    runDirection_ = Vec3(0.f);
    forgetStandsHurt();
    return {Decision::Kind::Idle, {}, {}, seen.inBattle ? "run over" : "no battle"};
  }
  if (!seen.choiceOpen) choiceSince_ = -1;
  if (seen.choiceOpen) {
    runUntil_ = -1;
    runDirection_ = Vec3(0.f);
    if (choiceSince_ < 0) choiceSince_ = frame;
    if (frame - lastTap_ < kTapRetryFrames || seen.buttons.empty() || frame - choiceSince_ < kReadChoiceFrames)
      return {Decision::Kind::Idle, {}, {}, "choosing"};
    // Low on health a heal comes first; otherwise the preference, then the order offered.
    auto rank = [&](const std::string& label) {
      if (label == kHealChoice) return seen.health < 0.6f ? -1 : 100;
      const AbilityEntry* ability = FindAbility(label);
      return ability ? ability->autopilotRank : 50;
    };
    const Seen::Button* best = &seen.buttons.front();
    for (const auto& b : seen.buttons)
      if (rank(b.label) < rank(best->label)) best = &b;
    lastTap_ = frame;
    return {Decision::Kind::Tap, {}, best->screen, "choose " + best->label};
  }

  if (!seen.enemies.empty()) {
    quietSince_ = clearSince_ = -1;
    return fight(seen, frame);
  }
  runUntil_ = -1;
  runDirection_ = Vec3(0.f);
  approach_ = false;
  standingSince_ = -1;
  forgetStandsHurt();
  if (quietSince_ < 0) quietSince_ = frame;
  // The last enemy's death clip may still be playing: the gate opens when it ends.
  const bool clear = !seen.enemiesAlive || frame - quietSince_ >= kQuietFrames;
  if (!clear) return {Decision::Kind::Stand, {}, {}, "wait for the gate"};
  if (clearSince_ < 0) clearSince_ = frame;
  if (!seen.angels.empty()) {
    const auto nearest = std::min_element(seen.angels.begin(), seen.angels.end(), [&](auto& a, auto& b) {
      return flatDistance(a, seen.player) < flatDistance(b, seen.player);
    });
    return walkTo(seen, *nearest, "angel");
  }
  if (seen.coins > 0 && frame - clearSince_ < kCoinWaitFrames) return {Decision::Kind::Stand, {}, {}, "coins"};
  if (!seen.exit) return {Decision::Kind::Stand, {}, {}, "no way out"};
  // Through the gate: to the gate first while it lies between the farmhand and the way out.
  if (seen.gate && flatDistance(seen.player, *seen.gate) > 1.5f &&
      flatDistance(seen.player, *seen.exit) > flatDistance(*seen.gate, *seen.exit) + 0.5f)
    return walkTo(seen, *seen.gate, "gate");
  return walkTo(seen, *seen.exit, "exit");
}

void Autopilot::act(const Decision& d, const Seen& seen) {
  // A tap is a press in one frame and a release in the next, as a finger does.
  if (tapDown_) {
    input_.release();
    tapDown_ = false;
    return;
  }
  if (d.kind == Decision::Kind::Move && seen.stickPress) {
    const Vec2 to = *seen.stickPress + Vec2(d.direction.x, d.direction.z) * kSteerPixels;
    if (!stickHeld_) {
      input_.press(*seen.stickPress);
      stickPressAt_ = *seen.stickPress;
      stickHeld_ = true;
      input_.wait(1);
    }
    if (to != stickAt_) input_.move(to);
    stickAt_ = to;
    return;
  }
  if (stickHeld_) {
    input_.release();
    stickHeld_ = false;
    stickAt_ = Vec2(0.f);
    return;  // the tap, if any, comes next frame
  }
  if (d.kind == Decision::Kind::Tap) {
    input_.press(d.tap);
    tapDown_ = true;
  }
}

}  // namespace autopilot
