#pragma once
// Every crystal and harvest point that the progression screens spend or give goes through these two
// functions, which hand them to the profile, the one writer of the balances.

namespace furrow {
class KeyValueStore;
}

namespace wallet {

enum class Currency { HarvestPoints, Crystals };

/// Takes `amount` from the profile's balance and stores it; false (and nothing changed) when the
/// balance is short or there is no profile.
bool Spend(furrow::KeyValueStore& store, Currency currency, int amount);
/// Adds `amount` to the profile's balance (saturating) and stores it.
void Grant(furrow::KeyValueStore& store, Currency currency, int amount);
/// The profile's balance (0 without a profile).
int Balance(Currency currency);

}  // namespace wallet
