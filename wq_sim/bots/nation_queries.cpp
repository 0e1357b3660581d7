#include "wq_sim/bots/nation_queries.h"

#include <algorithm>
#include <set>

#include "wq_base/numeric.h"
#include "wq_sim/bots/bots.h"
#include "wq_sim/bots/council.h"
#include "wq_sim/bots/nation_build.h"
#include "wq_sim/detmath.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/picks/picks_index.h"
#include "wq_sim/research.h"
#include "wq_sim/war/trench.h"

namespace wq::sim {

namespace {

bool nation_queries_seated_alive(const Match& match, u16 realm) {
  const Realm& r = match.players[realm];
  return r.seated && r.alive;
}

i64 sq_to_point(const TileMap& map, u32 t, i64 x, i64 y) {
  const i64 dx = static_cast<i64>(map.x_of(t)) - x;
  const i64 dy = static_cast<i64>(map.y_of(t)) - y;
  return dx * dx + dy * dy;
}

// The share of the lattice points (every 15 tiles out to 300) around the tile
// that the realm owns; points off the grid count as not owned.
f64 land_share_around(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  const i64 x = map.x_of(tile), y = map.y_of(tile);
  u64 disk = 0, owned = 0;
  for (i64 dy = -300; dy <= 300; dy += 15) {
    for (i64 dx = -300; dx <= 300; dx += 15) {
      if (dx * dx + dy * dy > 90000) continue;
      ++disk;
      const i64 px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= map.width || py >= map.height) continue;
      if (match.tile_owner[static_cast<usize>(py * map.width + px)] == realm) ++owned;
    }
  }
  return static_cast<f64>(owned) / static_cast<f64>(std::max<u64>(disk, 1));
}

bool kind_in(UnitKind k, std::initializer_list<UnitKind> kinds) {
  return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

const Unit* first_live_fortress(const Match& match, u16 realm) {
  for (const Unit& u : match.units) {
    if (u.alive && u.owner == realm && u.kind == UnitKind::Fortress && u.data.get_if<UnitData::Fortress>()) return &u;
  }
  return nullptr;
}

// The realms named in `land_neighbours` with every attacker of an unfinished
// attack on the realm, ascending.
std::set<u16> realms_around(const Match& match, u16 realm) {
  std::set<u16> out;
  for (const LandNeighbour& e : land_neighbours(match, realm)) out.insert(e.owner);
  for (const AttackState& a : match.attacks) {
    if (!a.finished && a.target == realm) out.insert(a.attacker);
  }
  return out;
}

bool attacks_unfinished(const Match& match, u16 from, u16 on) {
  return std::any_of(match.attacks.begin(), match.attacks.end(),
                     [&](const AttackState& a) { return !a.finished && a.attacker == from && a.target == on; });
}

}  // namespace

std::optional<u16> recent_wrongdoer(const Match& match, u16 nation) {
  const Realm& r = match.players[nation];
  if (!r.last_nuked_by) return std::nullopt;
  const u16 w = r.last_nuked_by->attacker;
  const u32 at = r.last_nuked_by->tick;
  if (match.tick < at) return std::nullopt;
  const u32 age = match.tick - at;
  if (age < 31 || age > 599 || w >= match.players.size()) return std::nullopt;
  if (!nation_queries_seated_alive(match, w) || !hostile_to(match, nation, w)) return std::nullopt;
  return w;
}

std::optional<u16> war_target(const Match& match, u16 nation) {
  if (const auto w = recent_wrongdoer(match, nation); w && !air_peace_spares(match, nation, *w)) return w;
  std::optional<u16> lowest;
  for (const AttackState& a : match.attacks) {
    if (a.finished) continue;
    u16 other = 0;
    if (a.attacker == nation) {
      other = a.target;
    } else if (a.target == nation) {
      other = a.attacker;
    } else {
      continue;
    }
    if (other == 0 || other == nation || !nation_queries_seated_alive(match, other) || air_peace_spares(match, nation, other)) continue;
    if (!lowest || other < *lowest) lowest = other;
  }
  if (lowest) return lowest;
  std::optional<u16> biggest;
  for (const LandNeighbour& e : land_neighbours(match, nation)) {
    const u16 o = e.owner;
    if (o == 0 || !nation_queries_seated_alive(match, o) || !hostile_to(match, nation, o) || air_peace_spares(match, nation, o)) continue;
    const u32 tiles = match.players[o].tiles;
    if (!biggest || tiles > match.players[*biggest].tiles || (tiles == match.players[*biggest].tiles && o < *biggest)) {
      biggest = o;
    }
  }
  return biggest;
}

std::optional<WarheadTarget> strike_target(const Match& match, u16 nation) {
  std::optional<u16> leader;
  for (usize i = 1; i < match.players.size(); ++i) {
    const u16 r = static_cast<u16>(i);
    if (!nation_queries_seated_alive(match, r)) continue;
    if (!leader || match.players[r].tiles > match.players[*leader].tiles) leader = r;
  }
  std::optional<u16> chosen;
  if (leader && *leader != nation && hostile_to(match, nation, *leader) && realm_win_share(match, *leader) >= 0.25) {
    chosen = leader;
  }
  if (!chosen) chosen = war_target(match, nation);
  if (!chosen) return std::nullopt;
  return WarheadTarget{match.players[*chosen].tiles > 70000, *chosen};
}

std::optional<u32> mirv_silo(const Match& match, u16 nation) {
  std::optional<u32> best;
  u32 best_store = 0;
  for_units_of_kind(match, UnitKind::MissileSilo, [&](const Unit& u) {
    if (!u.alive || u.owner != nation || u.kind != UnitKind::MissileSilo) return;
    const auto* s = u.data.get_if<UnitData::Structure>();
    if (s == nullptr || s->level + s->pending <= 1) return;
    const u32 store = ready_rounds_at(match, u.tile);
    if (!best || store > best_store) {
      best = u.tile;
      best_store = store;
    }
  });
  return best;
}

namespace {

// The border regions a `StageBorderRegions` keeps, for the match `match`.
struct RegionStore {
  const Match* match = nullptr;
  std::vector<std::vector<u32>> regions;  // by realm: its border's labels, ascending, each once
  std::vector<u8> read;                   // by realm: 1 once `regions` holds its border's
};

thread_local RegionStore region_store;

const std::vector<u32>& border_regions(const Match& match, u16 realm) {
  RegionStore& s = region_store;
  if (s.read.size() != match.players.size()) {
    s.read.assign(match.players.size(), 0);
    s.regions.resize(match.players.size());
  }
  std::vector<u32>& out = s.regions[realm];
  if (s.read[realm] != 0) return out;
  s.read[realm] = 1;
  out.clear();
  const auto& labels = match.map->land_labels;
  for (u32 t : border_tiles(match, realm)) out.push_back(labels[t]);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Two ascending lists share a value.
bool share_one(const std::vector<u32>& a, const std::vector<u32>& b) {
  for (usize i = 0, j = 0; i < a.size() && j < b.size();) {
    if (a[i] == b[j]) return true;
    if (a[i] < b[j]) {
      ++i;
    } else {
      ++j;
    }
  }
  return false;
}

}  // namespace

StageBorderRegions::StageBorderRegions(const Match& match) : owns_(region_store.match == nullptr) {
  if (!owns_) return;
  region_store.match = &match;
  region_store.read.clear();
}

StageBorderRegions::~StageBorderRegions() {
  if (!owns_) return;
  region_store.match = nullptr;
  region_store.read.clear();
}

bool project_unwanted(const Match& match, u16 nation, TechId project) {
  if (project == TechId::WarningShots) {
    return std::none_of(match.units.begin(), match.units.end(), [nation](const Unit& u) {
      return u.alive && u.owner == nation && u.kind == UnitKind::Warship;
    });
  }
  if (project != TechId::Wanderburg) return false;
  if (match.players.size() < 3) return true;
  if (region_store.match == &match) {
    const std::vector<u32>& own = border_regions(match, nation);
    for (usize i = 1; i < match.players.size(); ++i) {
      const u16 r = static_cast<u16>(i);
      if (r == nation || !nation_queries_seated_alive(match, r) || !hostile_to(match, nation, r)) continue;
      if (share_one(own, border_regions(match, r))) return false;
    }
    return true;
  }
  const auto& labels = match.map->land_labels;
  std::set<u32> regions;
  for (u32 t : border_tiles(match, nation)) regions.insert(labels[t]);
  for (usize i = 1; i < match.players.size(); ++i) {
    const u16 r = static_cast<u16>(i);
    if (r == nation || !nation_queries_seated_alive(match, r) || !hostile_to(match, nation, r)) continue;
    for (u32 t : border_tiles(match, r)) {
      if (regions.count(labels[t]) != 0) return false;
    }
  }
  return true;
}

std::optional<GridPoint> front_centre(const Match& match, const AttackState& attack, bool region_filter, u32 region) {
  const TileMap& map = *match.map;
  i64 sx = 0, sy = 0, n = 0;
  for (u32 t : attack.front) {
    if (region_filter && map.land_labels[t] != region) continue;
    sx += map.x_of(t);
    sy += map.y_of(t);
    ++n;
  }
  if (n == 0) return std::nullopt;
  return GridPoint{sx / n, sy / n};
}

std::optional<u32> nuke_aim_tile(const Match& match, u16 nation, u16 target) {
  const RegionCentre centre = border_region_centres(match, target);
  if (!centre.found) return std::nullopt;
  const TileMap& map = *match.map;
  // A tile is clear when it lies more than 328 tiles from every friendly
  // Wanderburg, compared as squared grid distances.
  static const u64 near_sq = sq_reach(328.0);
  struct Burg {
    i64 x, y;
  };
  std::vector<Burg> friendly;
  for (const Unit& u : match.units) {
    if (u.alive && u.kind == UnitKind::Fortress && realms_are_friends(match, nation, u.owner)) {
      friendly.push_back({map.x_of(u.tile), map.y_of(u.tile)});
    }
  }
  const auto clear = [&](u32 t) {
    const i64 x = map.x_of(t), y = map.y_of(t);
    return std::all_of(friendly.begin(), friendly.end(), [&](const Burg& f) {
      const i64 dx = x - f.x, dy = y - f.y;
      return static_cast<u64>(dx * dx + dy * dy) > near_sq;
    });
  };
  std::optional<u32> border;
  i64 border_d = 0;
  for (u32 t : border_tiles(match, target)) {
    if (map.land_labels[t] != centre.region || !clear(t)) continue;
    const i64 d = sq_to_point(map, t, centre.x, centre.y);
    if (!border || d < border_d) {
      border = t;
      border_d = d;
    }
  }
  std::vector<u32> candidates;
  for (const Unit& u : match.units) {
    if (u.alive && u.owner == target && u.kind == UnitKind::City && map.land_labels[u.tile] == centre.region &&
        clear(u.tile)) {
      candidates.push_back(u.tile);
    }
  }
  if (border) candidates.push_back(*border);
  std::optional<u32> best;
  f64 best_share = 0.0;
  for (u32 t : candidates) {
    const f64 share = land_share_around(match, target, t);
    if (!best || share > best_share || (share == best_share && t < *best)) {
      best = t;
      best_share = share;
    }
  }
  return best;
}

std::optional<std::vector<u32>> land_line(const TileMap& map, u32 a, u32 b) {
  return trench_line(map, a, b, true);
}

TechId research_plan_first(const Match& match, u16 realm) {
  switch (realm_culture(match, realm)) {
    case Culture::Egypt:
      return TechId::Engineering;
    case Culture::Poland:
    case Culture::Switzerland:
      return TechId::Logistics;
    case Culture::Greece:
      return TechId::Rocketry;
    case Culture::Usa:
      return TechId::Aviation;
    case Culture::NorthKorea:
      return TechId::Enrichment;
    case Culture::None:
      break;
  }
  static constexpr std::array<TechId, 4> BY_HASH{TechId::Enrichment, TechId::Rocketry, TechId::Aviation,
                                                  TechId::Logistics};
  return BY_HASH[realm_hash(realm) >> 30];
}

PostSpot defence_post_spot(Match& match, u16 nation, std::span<const u32> candidates) {
  const TileMap& map = *match.map;
  const auto fallback = [&]() {
    const u64 x = match.rng.next_u64();
    const u32 t = candidates[x % candidates.size()];
    return PostSpot{!build_refusal(match, nation, UnitKind::DefensePost, t), t};
  };
  const TechId first = research_plan_first(match, nation);
  // The bot side table keeps the pick freeze in its flag byte and the sorted
  // realms that the post choice consults in its first list.
  const std::vector<u16>& consulted = match.bot_lists[0];
  const bool listed = std::binary_search(consulted.begin(), consulted.end(), nation);
  if (match.bot_flag != 0 ||
      ((first == TechId::Enrichment || first == TechId::Rocketry || first == TechId::Aviation) && !listed)) {
    return fallback();
  }
  std::vector<u32> posts;
  for (const auto& [tile, pick] : match.picks) {
    if (pick.kind != PickKind::Bastion && pick.kind != PickKind::Battery && pick.kind != PickKind::Scorched &&
        pick.kind != PickKind::Seilbahn) {
      continue;
    }
    const Unit* u = unit_on_tile(match, tile);
    if (u != nullptr && u->owner == nation && u->kind == UnitKind::DefensePost && pick_matches_building(match, tile, pick)) {
      posts.push_back(tile);
    }
  }
  if (posts.empty()) return fallback();
  std::vector<u32> b;
  for (u32 c : candidates) {
    for (u32 a : posts) {
      const u64 d = sq_tile_distance(map, a, c);
      if (d >= 625 && d <= 1600 && land_line(map, a, c)) {
        b.push_back(c);
        break;
      }
    }
  }
  if (b.empty()) return fallback();
  const u64 s = splitmix_finalise((u64{match.tick} | (u64{nation} << 32)) + GOLDEN_GAMMA) % b.size();
  for (usize i = 0; i < std::min<usize>(8, b.size()); ++i) {
    const u32 t = b[(s + i) % b.size()];
    if (!build_refusal(match, nation, UnitKind::DefensePost, t)) return PostSpot{true, t};
  }
  return fallback();
}

bool hbomb_worth(const Match& match, u16 nation, u16 target, std::optional<u16> spared) {
  if (match.players[target].tiles <= 70000 || !has_research(match, nation, TechId::Thermonuclear)) return false;
  return !(spared && *spared == target);
}

namespace {

// The cheapest raise; `tally` is the realm's when the caller has one.
std::optional<f64> cheapest_raise(const Match& match, u16 realm, const RealmUnitTally* tally) {
  std::optional<f64> best;
  std::optional<f64> city, port;  // each kind's price, asked once
  FoundryDiscount discounted(match, realm);  // the match stays as it is during the walk
  const auto raise = [&](const Unit& u) {
    if (!u.alive || u.owner != realm || (u.kind != UnitKind::City && u.kind != UnitKind::Port)) return;
    std::optional<f64>& known = u.kind == UnitKind::City ? city : port;
    if (!known) known = tally != nullptr ? build_price(match, *tally, u.kind) : build_price(match, realm, u.kind);
    f64 price = *known;
    if (discounted(u.kind, u.tile, true)) price = price * 17.0 / 20.0;
    if (!best || total_less(price, *best)) best = price;
  };
  // The tally's slots are the realm's live units while the match is as it was.
  if (tally != nullptr) {
    for (const u32 slot : tally->slots) raise(match.units[slot]);
  } else {
    for (const Unit& u : match.units) raise(u);
  }
  return best;
}

}  // namespace

std::optional<f64> cheapest_city_or_port_price(const Match& match, u16 realm) {
  return cheapest_raise(match, realm, nullptr);
}

std::optional<f64> cheapest_city_or_port_price(const Match& match, const RealmUnitTally& tally) {
  return cheapest_raise(match, tally.realm, &tally);
}

std::vector<u32> foreign_contact_tiles(const Match& match, u16 realm) {
  std::vector<u32> out;
  for_border_neighbours(match, realm, [&](u32 n) {
    const u16 o = match.tile_owner[n];
    if (o == 0 || o == realm) return;
    if (realm != 0 && realms_are_friends(match, realm, o)) return;
    out.push_back(n);
  });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::optional<f64> contact_distance(const Match& match, u16 realm, u32 tile) {
  const std::vector<u32> contacts = foreign_contact_tiles(match, realm);
  if (contacts.empty()) return std::nullopt;
  u64 best = UINT64_MAX;
  for (u32 c : contacts) best = std::min(best, sq_tile_distance(*match.map, tile, c));
  return best == 0 ? 0.0 : det_sqrt(static_cast<f64>(best));
}

std::optional<u32> strike_point_near(const Match& match, u16 realm, i64 x, i64 y) {
  const TileMap& map = *match.map;
  const std::array<std::initializer_list<UnitKind>, 3> classes{
      std::initializer_list<UnitKind>{UnitKind::MissileSilo},
      std::initializer_list<UnitKind>{UnitKind::SamLauncher, UnitKind::Airport, UnitKind::DefensePost},
      std::initializer_list<UnitKind>{UnitKind::City}};
  for (const auto& kinds : classes) {
    std::optional<u32> best;
    i64 best_d = 0;
    for (const Unit& u : match.units) {
      if (!u.alive || u.owner != realm || !kind_in(u.kind, kinds)) continue;
      const i64 d = sq_to_point(map, u.tile, x, y);
      if (!best || d < best_d) {
        best = u.tile;
        best_d = d;
      }
    }
    if (best) return best;
  }
  std::optional<u32> best;
  i64 best_d = 0;
  for (u32 t : border_tiles(match, realm)) {
    const i64 d = sq_to_point(map, t, x, y);
    if (!best || d < best_d) {
      best = t;
      best_d = d;
    }
  }
  return best;
}

bool has_foreign_land_neighbour(const Match& match, u16 realm, const std::vector<LandNeighbour>& neighbours) {
  if (match.players[realm].tiles < 1500 || neighbours.empty()) return false;
  return std::any_of(neighbours.begin(), neighbours.end(), [&](const LandNeighbour& e) {
    if (realm == 0) return e.owner != 0;
    return e.owner != 0 && e.owner != realm && !realms_are_friends(match, realm, e.owner);
  });
}

std::pair<u32, f64> nuke_outlook(const Match& match, u16 realm) {
  const std::vector<LandNeighbour> neighbours = land_neighbours(match, realm);
  const std::optional<SavingsGoal> goal = savings_goal(match, realm, has_foreign_land_neighbour(match, realm, neighbours));
  if (!goal) return {NO_OUTLOOK, 0.0};
  return {static_cast<u32>(goal->action), goal->amount};
}

std::vector<HumanPosture> human_postures(const Match& match, u16 realm) {
  std::vector<HumanPosture> out;
  if (realm == 0 || realm >= match.players.size()) return out;
  for (u16 t : realms_around(match, realm)) {
    if (t == 0 || t == realm) continue;
    const Realm& them = match.players[t];
    if (them.kind != RealmKind::Player || !them.seated || !them.alive) continue;
    const bool at_war = attacks_unfinished(match, t, realm);
    if (!at_war && realms_are_friends(match, realm, t)) continue;
    HumanPosture p{.realm = t};
    for (const AttackState& a : match.attacks) {
      if (!a.finished && a.attacker == t && a.target != realm) ++p.other_wars;
    }
    p.troop_ratio = them.troops / std::max(match.players[realm].troops, 1.0);
    if (const Unit* f = first_live_fortress(match, t); f != nullptr && !f->data.get_if<UnitData::Fortress>()->scuttle_at) {
      p.wanderburg_near = realms_within(match, f->tile, 30, t).count(realm) != 0 ? 1 : 0;
    }
    p.embargo = match.diplomacy->blocked_pairs.count({t, realm}) != 0 ? 1 : 0;
    if (at_war) {
      p.level = 3;
    } else if (p.wanderburg_near != 0 || (p.troop_ratio >= 1.0 && p.other_wars == 0)) {
      p.level = 2;
    } else if (p.troop_ratio >= 0.5 || p.embargo != 0) {
      p.level = 1;
    }
    out.push_back(p);
  }
  return out;
}

std::vector<BotPosture> bot_postures(const Match& match, u16 realm) {
  std::vector<BotPosture> out;
  if (realm == 0 || realm >= match.players.size()) return out;
  const Realm& me = match.players[realm];
  const u32 now = match.tick;
  u32 grace_left = 0;
  if (const u32 grace = match.settings.early_grace_ticks; grace != 0 && me.kind == RealmKind::Player) {
    const u64 end = u64{me.entered_at} + grace;
    grace_left = end > now ? static_cast<u32>(end - now) : 0;
  }
  const f64 threshold = war_threshold(match.settings.difficulty);
  for (u16 t : realms_around(match, realm)) {
    if (t == 0 || t == realm) continue;
    const Realm& them = match.players[t];
    if (them.kind == RealmKind::Player || !them.seated || !them.alive) continue;
    const bool at_war = attacks_unfinished(match, t, realm);
    if (!at_war && realms_are_friends(match, realm, t)) continue;
    BotPosture p{.realm = t, .grace_left = grace_left};
    if (them.kind == RealmKind::Nation) {
      const std::vector<LandNeighbour> around = land_neighbours(match, t);
      const ModePlan plan = mode_plan_turn(match, t, around);
      const CouncilVerdict v = war_council(match, t, around, plan);
      for (const CouncilScore& s : v.scores) {
        if (s.realm == realm) {
          p.has_score = true;
          p.margin = s.score - threshold;
        }
      }
      const bool struck = v.striker == realm;
      p.struck = struck ? 1 : 0;
      p.eye = struck || (!v.striker && v.eye_on == realm) ? 1 : 0;
      const bool leaning = struck || (!v.striker && v.eye_on == realm && p.has_score && p.margin >= 0.0);
      if (at_war) {
        p.posture = 3;
      } else if (v.target && v.target->realm == realm) {
        p.posture = 2;
      } else if (leaning) {
        p.posture = 1;
      }
      p.ready = v.ready ? 1 : 0;
      p.busy = v.free_hands ? 0 : 1;
      for (const CouncilMarks& m : v.marks) {
        if (m.realm == realm) p.marks = {m.in_reach, m.weak_wanderburg, m.wanderburg_near};
      }
      const u32 k = std::max<u32>(tribe_interval(match.settings.difficulty, t), 1);
      for (u32 next = now + 1;; ++next) {
        const u32 phase = next + NATION_PHASE * u32{t};
        if (phase % NATION_CADENCE == 0 && phase % k <= 9) {
          p.next_turn = next - now;
          break;
        }
      }
    } else {
      p.tribe = 1;
      const TribeChoice c = tribe_turn(match, t);
      const bool chosen = !c.free && c.target_found && c.target == realm;
      p.eye = chosen ? 1 : 0;
      p.struck = chosen && c.retaliation ? 1 : 0;
      p.ready = c.readiness_met ? 1 : 0;
      if (at_war) {
        p.posture = 3;
      } else if (chosen) {
        p.posture = c.readiness_met && c.appetite_met ? 2 : 1;
      }
      const u32 i = tribe_interval(match.settings.difficulty, t);
      p.next_turn = (i - ((now + TRIBE_PHASE * u32{t} + 1) % i)) % i + 1;
    }
    out.push_back(p);
  }
  return out;
}

std::vector<std::pair<u8, u16>> observatory_watch(const Match& match, u16 realm) {
  const ObservatoryLinks links = enrichment_pick_scan(match);
  const auto it = links.find(realm);
  if (it == links.end()) return {};
  return {it->second.begin(), it->second.end()};
}

std::vector<u16> paired_realms(const Match& match, u16 realm) {
  std::set<u16> realms;
  for (const auto& link : observatory_watch(match, realm)) realms.insert(link.second);
  return {realms.begin(), realms.end()};
}

bool nation_turn_due(const Match& match, u16 realm, u32 tick) {
  return realm < match.players.size() && match.players[realm].kind == RealmKind::Nation &&
         (tick + NATION_PHASE * u32{realm}) % 100 == 0;
}

}  // namespace wq::sim
