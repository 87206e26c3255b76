/*
 * Keeps the energy count and the moment its refill is timed from, both mirrored in the store so
 * that time away from the menu counts. onStart loads them and grants the points due, then onUpdate
 * measures the clock each frame and adds a point when the interval has run out. Spending and
 * purchases go through EnergySpent and EnergyPurchase, which store the new count and redraw the
 * label and bar. Code that changes the count has to do both as well.
 */
#include "progression/energy_refill.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/core/engine.h"
#include "platform/services/wall_clock.h"
#include "platform/storage/key_value_store.h"
#include "progression/purchase_energy.h"
#include "shell/store_keys.h"

namespace {
/// The stored tick count; `fallback` when it is missing or not an unsigned decimal number.
std::uint64_t parseTicks(const std::string& text, std::uint64_t fallback) {
  // Trailing characters, a minus sign or a number too large for 64 bits all lead to the fallback.
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end && !text.empty() ? value : fallback;
}
}  // namespace

std::uint64_t EnergyRefill::now() const {
  const furrow::WallClock* clock = engine().service<furrow::WallClock>();
  // Without a registered clock service the system clock is used.
  return (clock ? *clock : furrow::WallClock::system()).nowTicks();
}

void EnergyRefill::measure() {
  const std::uint64_t t = now();
  if (t < lastEnergyRegen) {
    // The clock was set back: no time has passed, and the point in progress is timed from now.
    lastEnergyRegen = t;
    engine().store().setString(keys::LastEnergyRegen, std::to_string(lastEnergyRegen));
  }
  // Both values are unsigned, so the check above must come first: a later start time would wrap to
  // a huge difference.
  diff = t - lastEnergyRegen;
  ms = diff / furrow::WallClock::kTicksPerMillisecond;
  // Zero or less means a point is due. With 180000 ms to wait and 60000 ms passed, 120 seconds are
  // left.
  secondsLeft = (msToWait - float(ms)) / 1000.f;
}

void EnergyRefill::restartTiming() {
  lastEnergyRegen = now();
  engine().store().setString(keys::LastEnergyRegen, std::to_string(lastEnergyRegen));
}

void EnergyRefill::storeEnergy() { engine().store().setInt(keys::Energy, energy); }

void EnergyRefill::onStart() {
  furrow::KeyValueStore& store = engine().store();
  // A damaged store must not start the catch-up from far below zero.
  energy = std::max(store.getInt(keys::Energy, energyMax), 0);
  const std::uint64_t t = now();
  // A missing or unreadable time counts as now, so no points are granted for it.
  lastEnergyRegen = parseTicks(store.getString(keys::LastEnergyRegen), t);
  measure();
  // Every whole interval passed since the timer started gives a point, up to the maximum; the timer
  // then starts over at this moment.
  const float interval = msToWait / 1000.f;
  // After 400 seconds with a 180-second interval, secondsLeft is -220; two rounds bring it to -40
  // and then 140, giving two points.
  if (secondsLeft <= 0.f) {
    do {
      lastEnergyRegen = t;
      // Checked after the time is reset, so a full bar also restarts its timer but gains nothing.
      if (energy >= energyMax) break;
      secondsLeft += interval;
      energy += 1;
    } while (secondsLeft <= 0.f);
  }
  {
    // Points and time are stored together: points saved with the old time would be granted again
    // at the next load.
    furrow::KeyValueStore::Transaction tx(store);
    storeEnergy();
    store.setString(keys::LastEnergyRegen, std::to_string(lastEnergyRegen));
  }
  show();
  if (furrow::ui::Text* countdown = energyRegenText.get()) countdown->setText("");
  // Finds the animator only if the pop-up's onCreate has already run.
  if (!anim.get() && PurchaseEnergy::instance) anim = PurchaseEnergy::instance->anim;
  instance = this;
}

void EnergyRefill::onUpdate() {
  // Nothing is measured or drawn at or above the maximum; the countdown was already blanked on the
  // way there.
  if (energy >= energyMax) return;
  measure();
  if (secondsLeft <= 0.f) {
    lastEnergyRegen = now();
    {
      furrow::KeyValueStore& store = engine().store();
      furrow::KeyValueStore::Transaction tx(store);
      // At most one point is added per update, and the next is timed from this moment.
      energy += 1;
      storeEnergy();
      store.setString(keys::LastEnergyRegen, std::to_string(lastEnergyRegen));
    }
    show();
    // Measured again so the countdown shows the new interval instead of the expired one.
    measure();
  }
  if (furrow::ui::Text* countdown = energyRegenText.get())
    countdown->setText(energy == energyMax ? std::string() : Countdown(secondsLeft));
}

std::string EnergyRefill::Countdown(float seconds) {
  // Rounds down and never goes below zero: 179.9 gives "02:59" and a negative value "00:00".
  // Minutes stop at 99, so the text stays five characters long.
  const int whole = std::max(0, int(std::floor(seconds)));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", std::min(whole / 60, 99), whole % 60);
  return text;
}

bool EnergyRefill::EnergySpent() {
  if (energy < energyRequired) return false;
  // From a full bar the countdown starts with the spending; above the maximum the timer is not touched.
  furrow::KeyValueStore& store = engine().store();
  furrow::KeyValueStore::Transaction tx(store);
  // Compared before the subtraction: going from 50 to 40 starts a fresh interval, while going from
  // 40 to 30 keeps the one in progress.
  if (energy == energyMax) restartTiming();
  energy -= energyRequired;
  storeEnergy();
  show();
  return true;
}

void EnergyRefill::EnergyPurchase(int amount) {
  furrow::KeyValueStore& store = engine().store();
  furrow::KeyValueStore::Transaction tx(store);
  if (energy < energyMax) {
    // The interval in progress starts over.
    restartTiming();
    if (furrow::ui::Text* countdown = energyRegenText.get()) countdown->setText("");
  }
  // The room left is compared first because adding past the int limit would be undefined. A
  // negative amount counts as zero.
  energy = energy > std::numeric_limits<int>::max() - std::max(amount, 0) ? std::numeric_limits<int>::max()
                                                                         : energy + std::max(amount, 0);
  storeEnergy();
  show();
  measure();
}

void EnergyRefill::ShowEnergyPurchase() {
  if (furrow::Animator* a = anim.get()) a->setTrigger("energy");
}

void EnergyRefill::show() {
  if (furrow::ui::Text* label = energyText.get())
    label->setText(std::to_string(energy) + "/" + std::to_string(energyMax));
  if (MainMenuBarScript* bar = energyBar.get()) {
    bar->maxValue = float(std::max(energyMax, 1));
    bar->currentValue = float(std::min(energy, energyMax));
  }
}

void EnergyRefill::onDestroy() {
  if (instance == this) instance = nullptr;
}

// The refill time is left out here; onStart takes it from the store, and it replaces the visited
// energy value too.
void EnergyRefill::visitFields(furrow::FieldVisitor& v) {
  v.field("energy", energy);
  v.field("energyMax", energyMax);
  v.field("energyRequired", energyRequired);
  v.field("msToWait", msToWait);
  v.field("energyText", energyText);
  v.field("energyRegenText", energyRegenText);
  v.field("energyBar", energyBar);
  v.field("anim", anim);
}
