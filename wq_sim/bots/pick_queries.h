#pragma once
// What a named nation asks before it buys a building path: the foreign realms
// near a building, its enemies, whether a rival's warheads threaten it, which
// silo keeps the hardened path, whether its gold still covers the research it
// wants, where its heritage path belongs, and its strategy's preferred paths.
// Everything here only reads the match.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

// `other` is not the realm, not Nobody, not its ally and not its teammate (for
// Nobody: every realm but Nobody).
bool unfriendly_to(const Match& match, u16 realm, u16 other);

// The owners unfriendly to the realm of the tiles within `radius` of the tile, ascending.
std::vector<u16> foreign_realms_near(const Match& match, u16 realm, u32 tile, i64 radius);
// The targets of the realm's unfinished attacks and its war target (Nobody
// included), ascending; an AirPeace realm leaves out its air partner and its
// air focus.
std::vector<u16> enemies_of(const Match& match, u16 realm);
// A seated, living realm unfriendly to the realm holds Enrichment or a Missile Silo.
bool nuclear_threat(const Match& match, u16 realm);
// The path for the realm's silo on the tile: Fast Reload for North Korea and
// for a realm planning Enrichment first (Deep Magazine once it has
// Thermonuclear); else Hardened Silo for the silo nearest a nuclear rival's
// border; none for the others.
std::optional<PickKind> silo_path_for(const Match& match, u16 realm, u32 silo_tile);
// The gold, less the fee of the next project of the realm's research plan,
// is more than three times the price.
bool can_afford_with_research(const Match& match, u16 realm, f64 gold, f64 price);

// Where the realm's heritage path belongs while it has none: Egypt's highest
// City, Poland's Factory with the most rails to its Cities.
std::optional<u32> heritage_site(const Match& match, u16 realm);
// The tiles within 40 of the tile on which the realm may build a City, a Port or a Defense Post.
u32 factory_site_score(const Match& match, u16 realm, u32 tile);
// The tiles where the realm's air is threatened, ascending: its contested
// Airports and its land under hostile wings that sweep it by their realm's air focus.
std::vector<u32> air_threat_tiles(const Match& match, u16 realm);
// A tile within 60 of the first threat no launcher of the realm covers where a
// new SAM Launcher may go: the nearest the build check accepts, kept 4 tiles
// from other buildings unless it holds one.
std::optional<u32> sam_site_choice(const Match& match, u16 realm);
// The smallest squared distance from the tile to the realm's border tiles
// (with `coastal_only`, those on a shore); none without such tiles.
std::optional<u64> border_distance_sq(const Match& match, u32 tile, u16 realm, bool coastal_only);

// The bots' two draws from a generator: its next output modulo `n` (above 0),
// and whether `p` exceeds its next uniform draw in [0, 1).
u64 random_below(MatchRng& rng, u64 n);
bool random_chance(MatchRng& rng, f64 p);

// A strategy's paths in order of preference; empty for none.
std::span<const PickKind> strategy_picks(u8 strategy);

}  // namespace wq::sim

namespace wq::sim {

// The building path a named nation buys this turn, with the gold it still
// plans with: its heritage order first, then a path for the building nearest
// its front (by its strategy's list or the rules of each kind), else a
// Scorched Earth post on a deep trench turned Bastion.
struct BotPick {
  Intent order;
  u16 realm = 0;
  f64 price = 0.0;
  friend bool operator==(const BotPick&, const BotPick&) = default;
};
std::optional<BotPick> choose_bot_pick(const Match& match, u16 realm, f64 gold);

}  // namespace wq::sim
