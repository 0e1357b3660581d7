#pragma once
// Text helpers of the neighbours-mode reports, callable without a headless run
// (the HUD and phone screens use some of them): counts grouped by thousands,
// an invader's kit as items, and the small per-realm items of the report lines.

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::report {

// The tick from which a land win may come: in a Neighbours match with
// outsiders, three minutes after the last of them arrives; none otherwise.
std::optional<u32> land_win_opens_at(const sim::Match& match);
// "land wins open at M:SS" and, when the match was won by land, how long
// before or after that the win came; none outside the Neighbours mode.
std::optional<std::string> land_win_text(const sim::Match& match, u32 win_tick);

// "1,234,567": a comma before every group of three digits.
std::string group_thousands(u64 n);

// An invader's kit as items: with levels the cities carry their level, the
// airports their fighters and the silos their warheads ("2 cities (level 1)",
// "1 airport (2 fighters)", "3 silos (1 warhead)"); without, every count stands
// alone (fighters only when no airport is listed).
std::vector<std::string> kit_item_texts(u8 city_level, const sim::Kit& kit, bool with_levels);

// 0 to 3: the nearest of the ticks 3000, 6000, 9000 and 12000 (ties to the lower).
u32 nearest_arrival_checkpoint(u32 tick);

// "{name} (seat {id}) at ({x}, {y})" per (realm, tile).
std::vector<std::string> seat_place_items(const sim::Match& match, const std::vector<std::pair<u16, u32>>& seats);
// "{name}:human" or "{name}:nation", blanks in the name as "_".
std::vector<std::string> realm_kind_items(const sim::Match& match, const std::vector<u16>& realms);
// (value, realm, the realm's troops) per (realm, value), in order.
std::vector<std::tuple<u32, u16, f64>> attach_troops(const sim::Match& match, const std::vector<std::pair<u16, u32>>& values);
// The land the reports' shares are of, the land a realm's share of the match
// counts against: the map's land, less in the Neighbours mode the land the mode
// holds back, at least 1.
f64 report_land(const sim::Match& match);
// A tile count in percent of that land: every share of one report is of the same land.
f64 report_land_share(const sim::Match& match, u64 tiles);

// "{name}={:.1}": each realm's tiles as a percentage of that land.
std::vector<std::string> invader_share_items(const sim::Match& match, const std::vector<std::pair<u16, u64>>& tiles);

}  // namespace wq::report
