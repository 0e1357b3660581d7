#pragma once
// Gold and people: the tick's economy step that grows each active realm toward
// its troop cap, splits its people between troops and workers by its troop
// ratio and pays the workers, and the income a minute that the nations, the HUD
// and the headless report read.

#include <optional>
#include <span>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// Takes part in the economy and the bots' turns: realm 1 on, alive, seated, not
// surrendered, not an outsider.
bool active_realm(const Match& match, u16 realm);

// The workers that earn: above 300,000 they count with the square root of
// 300,000 × workers.
f64 earning_workers(f64 workers);
// What the workers earn in a tick before the culture factor: 0.003 a worker (the
// square root of 300,000 × workers above 300,000) plus the base.
f64 worker_income(f64 workers, RealmKind kind);

// The gold a realm of the kind earns in a minute with these workers.
f64 income_per_minute(f64 workers, RealmKind kind);
// The realm's gold over its income a minute (the divisor at least 1).
f64 gold_in_minutes(const Match& match, u16 realm);
// Of `start` and the listed realms, the one with the largest income a minute;
// equal incomes go to the later realm.
u16 top_earner(const Match& match, u16 start, std::span<const u16> realms);

// With the flow log on, a gold-flow record of the kind (0 income, 1 bonus,
// 2 trade, 3 a realm's gold handed on, 4 a donation) for the realm.
void log_flow(Match& match, u16 realm, u8 sub_kind, f64 amount);

// The tick's economy step.
void economy_phase(Match& match);

// Realm id orders shared by the sorts: by land (more tiles first, then the
// lower id), and ascending with one chosen realm first.
bool realm_land_order(const Match& match, u16 a, u16 b);
bool realm_id_order_with_first(std::optional<u16> first, u16 a, u16 b);

}  // namespace wq::sim
