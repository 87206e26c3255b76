#pragma once
// The one way the shop and the equipment screens take and give currencies: each call changes the
// profile's balance, stores it and writes it into the menu's resource bar, so there is a single place
// to change when the profile takes over its own keys.

namespace furrow {
class Engine;
}

enum class Currency { HarvestPoints, Crystals, Energy };

/// Takes `amount` when the balance holds it, stores and shows the new balance; false (nothing changes)
/// when it does not or there is no profile.
bool SpendCurrency(furrow::Engine& engine, Currency currency, int amount);
/// Adds `amount` (the sum stops at the int's limit), stores and shows the new balance. Energy may go
/// above its maximum.
void GrantCurrency(furrow::Engine& engine, Currency currency, int amount);
/// The balance the player has now (0 without a profile).
int CurrencyBalance(furrow::Engine& engine, Currency currency);
