#pragma once
// Small read-only questions that several HUD cards, the event feed and the
// window ask about the match, and the short lines that cards append: how long
// until a price is affordable, a trade ship's lines, how far a tile lies from a
// realm's border, the coalition against the leader and the planes per realm.

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
struct UnitData;
}

namespace wq::ui {
class Ui;
}

namespace wq::hud {

// Whole seconds until the realm can pay the price from its income; none with
// infinite gold, while its Last Stand price runs, when it already can, or
// without income. At least 1 and at most the largest u32.
std::optional<u32> afford_wait_seconds(const sim::Match& match, u16 realm, f64 price);
// Adds "in {}s" in the body font 13 when there is a wait.
void eta_line(ui::Ui& ui, const sim::Match& match, u16 realm, f64 price);
// Appends " · in {}s" when there is a wait.
void afford_wait_suffix(const sim::Match& match, u16 realm, f64 price, std::string& text);

// A trade ship's lines: stopped by a warning shot (with its clock), bound for a
// realm; empty for any other unit state.
std::vector<std::string> trade_ship_lines(const sim::Match& match, const sim::UnitData& state);

// The straight distance in tiles from the tile to the realm's nearest border
// tile; 0 on its own land, +infinity without border tiles.
f64 distance_to_realm_border(const sim::Match& match, u16 realm, u32 tile);

// The troops of the realm's running attacks (out) and of those aimed at it (enemy).
f64 troops_out(const sim::Match& match, u16 realm);
f64 troops_against(const sim::Match& match, u16 realm);

// The leader of the standings and the realms hostile to it around a and b: a,
// b, then their allies that are hostile to the leader, by id. None when a is the
// leader or a or b does not stand against it.
struct Coalition {
  u16 leader = 0;
  std::vector<u16> realms;
  friend bool operator==(const Coalition&, const Coalition&) = default;
};
std::optional<Coalition> hegemon_coalition(const sim::Match& match, u16 a, u16 b);

// The planes of each realm (by realm id): those in its airports' hangars and
// on its fighter wings.
std::vector<u32> air_strength_by_realm(const sim::Match& match);

}  // namespace wq::hud
