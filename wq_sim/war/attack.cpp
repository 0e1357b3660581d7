#include "wq_sim/war/attack.h"

#include <algorithm>
#include <cmath>

#include "wq_base/panic.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/outsiders/outsider_turn.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {

namespace {

constexpr std::string_view GONE_OR_FRIENDLY = "target is gone or friendly";
constexpr std::string_view JUST_ARRIVED = "they have only just arrived";
constexpr std::string_view AT_PEACE = "nations and you are at peace";
constexpr std::string_view JAMMED = "your country is jammed";
constexpr std::string_view TARGET_GONE = "target is gone";
constexpr std::string_view BREAK_ALLIANCE = "break the alliance first";
constexpr std::string_view TEAMMATE = "that is your teammate";
constexpr std::string_view NO_TROOPS = "no troops";

// ---------------------------------------------------------------- relations

bool attack_jammed(const Match& m, u16 realm) {
  const auto it = m.jam_ends.find(realm);
  return it != m.jam_ends.end() && it->second > m.tick;
}

// A human attacker meets a realm that arrived less than the spawn immunity ago.
bool just_arrived(const Match& m, u16 attacker, u16 target) {
  const u32 grace = m.settings.spawn_immunity_ticks;
  const Realm& t = m.players[target];
  return grace != 0 && m.players[attacker].kind == RealmKind::Player && u64{m.tick} < u64{t.entered_at} + grace &&
         !t.outsider;
}

bool is_stronghold_tile(const Match& m, u32 tile) {
  const u32 link = m.tile_unit[tile];
  if (link == 0) return false;
  const Unit& u = m.units[link - 1];
  return u.alive && u.kind == UnitKind::Stronghold;
}


bool hub_lists_contain(const Match& m, u32 id) {
  return std::any_of(m.air->airheads.begin(), m.air->airheads.end(), [id](const Airhead& a) {
    return std::find(a.attacks.begin(), a.attacks.end(), id) != a.attacks.end();
  });
}

// A lit charge captured by the attacker lies within 20 tiles of one of its front tiles.
bool attack_near_lit_charge(const Match& m, const AttackState& q) {
  const TileMap& map = *m.map;
  for (const auto& [tile, charge] : m.lit_charges) {
    if (charge.captor != q.attacker) continue;
    const i64 cx = map.x_of(tile), cy = map.y_of(tile);
    for (u32 f : q.front) {
      const i64 dx = i64{map.x_of(f)} - cx, dy = i64{map.y_of(f)} - cy;
      if (dx * dx + dy * dy < 401) return true;
    }
  }
  return false;
}


// The troops a siege of a keep needs against a realm: twice its troops over the
// land around the keep, at least 1 and at most all of its troops.
f64 siege_need(const Realm& t, u32 around, u32 floor) {
  const f64 share = std::max(t.troops, 0.0) / static_cast<f64>(std::max(t.tiles, u32{1})) *
                    static_cast<f64>(std::max(around, floor));
  return 2.0 * std::max(1.0, std::min(t.troops, share));
}

// What happens when a new attack meets the attacks that the target runs
// against the attacker: the smaller side is cancelled on both. Returns the
// troops left to the new attack.
f64 collide(Match& m, u16 attacker, u16 target, f64 troops, u32 new_id) {
  for (AttackState& q : m.attacks) {
    if (q.finished || q.attacker != target || q.target != attacker) continue;
    if (hub_lists_contain(m, q.id) || hub_lists_contain(m, new_id)) continue;
    const f64 cancelled = std::isnan(troops) ? q.troops : std::min(q.troops, troops);
    if (q.troops > troops) {
      q.troops -= troops;
      troops = 0.0;
    } else {
      troops -= q.troops;
      q.troops = 0.0;
      q.finished = true;
    }
    m.events.push_back(events::AttackCollided{
        .attacker = attacker, .target = target, .cancelled = cancelled, .attacker_left = troops,
        .defender_left = q.troops});
    if (q.finished) {
      m.events.push_back(events::AttackEnded{.attacker = target, .target = attacker});
    }
    if (troops == 0.0) break;
  }
  return troops;
}

// A new record with its id and its own generator (one draw of the match's).
AttackState new_attack(Match& m, u16 attacker, u16 target, f64 troops) {
  AttackState a;
  a.id = m.next_attack_id;
  m.next_attack_id += 1;
  const u64 u = m.rng.next_u64();
  a.rng = MatchRng::seeded(u).s;
  a.troops = troops;
  a.committed = troops;
  a.retreat_kind = NO_RETREAT;
  a.lead = LEAD_PLAIN;
  a.started_at = m.tick;
  a.attacker = attacker;
  a.target = target;
  return a;
}

bool wanderburg_of(const Unit& u, u16 realm) { return u.alive && u.kind == UnitKind::Fortress && u.owner == realm; }

bool owns_live_wanderburg(const Match& m, u16 realm) {
  return std::any_of(m.units.begin(), m.units.end(), [realm](const Unit& u) { return wanderburg_of(u, realm); });
}

// The realm's Wanderburg that another realm took and that it may still take back.
bool retakable(const Match& m, const Unit& u, u16 realm) {
  const auto* f = u.data.get_if<UnitData::Fortress>();
  return u.alive && u.kind == UnitKind::Fortress && f != nullptr && u.owner != realm &&
         f->claim.taken_from == realm && f->claim.doomed_by == 0 && m.tick < f->stunned_until &&
         !owns_live_wanderburg(m, realm);
}

bool wanderburg_moving(const Unit& u) {
  const auto* f = u.data.get_if<UnitData::Fortress>();
  return f != nullptr && !f->path.empty();
}

// ---------------------------------------------------------------- the stage

struct StageData {
  ReadyList ready;
  PostList posts;
  // The posts with a Battery, in list order, and the realms holding one: all
  // that `pick_post_covers` reads of a list, so it answers from this one as
  // from the whole list, without the walk over every other post.
  PostList battery_posts;
  f64 fallout_share = 0.0;
  bool strongholds = false;  // a live Stronghold stands (the stage adds none)
};

std::optional<u32> ready_tile(const StageData& d, u16 realm) {
  return realm < d.ready.tiles.size() ? d.ready.tiles[realm] : std::optional<u32>{};
}

bool holds_flag_tile(const Match& m, u16 realm) { return m.flag && m.tile_owner[m.flag->tile] == realm; }

// What the front of an attack brings to every tile it takes this tick.
struct FrontFacts {
  f64 troop_factor = 1.0;  // 0.4 for a jammed attacker
  u64 width = 0;           // the front's width with the tick's draw
  f64 air = 0.0;           // the air balance within its swing
  f64 air_pace = 1.0;
  std::optional<u32> own_fortress;
  std::optional<u32> target_fortress;
};

// The price of one tile for the attack, and what decides its pace.
struct TileBattle {
  TileCost cost;
  u32 posts = 0;
  f64 post_weight = 1.0;
  bool inside = false;  // within 30 tiles of the attacker's ready Wanderburg
  f64 defender_share = 1.0;  // of the defender's loss: below 1 for an outsider short of land
};

// The parts of a tile's record that the attacker and its front give, the
// same for every tile it takes in a tick.
TileAttack front_record(const Match& m, const AttackState& q, const StageData& data, const FrontFacts& front) {
  const Realm& attacker = m.players[q.attacker];
  TileAttack rec;
  const TileDefence none;
  rec.post_loss_factor = none.harder;
  rec.post_time_factor = none.slower;
  rec.post_count = none.count;
  rec.defender_state = DEFENDER_NOBODY;
  rec.fallout_share = data.fallout_share;
  rec.front_width = front.width;
  rec.edge = front.air;
  rec.air_focus = front.air_pace;
  rec.attacker_kind = static_cast<u8>(attacker.kind);
  return rec;
}

// The parts of the record that change from tile to tile: the attacker's troops
// and land, and the tile's terrain and fallout.
void fill_tile_record(const Match& m, const AttackState& q, const FrontFacts& front, u32 tile, TileAttack& rec) {
  rec.attacker_troops = q.troops * front.troop_factor;
  rec.attacker_tiles = m.players[q.attacker].tiles;
  rec.terrain = terrain_class(m.map->terrain[tile]);
  // `fallout_tiles` counts the marked tiles: with none, the plane need not be read.
  rec.fallout = m.fallout_tiles != 0 ? m.fallout[tile] : u8{0};
}

// `target_posts`: the listed entries that `defence_cover` walks for the target.
TileBattle tile_battle(const Match& m, const AttackState& q, const StageData& data, const PairContext& context,
                       const FrontFacts& front, std::span<const PostList::Entry> target_posts, u32 tile) {
  const u16 a = q.attacker, t = q.target;
  const TileMap& map = *m.map;
  TileAttack rec = front_record(m, q, data, front);
  TileDefence defence;
  f64 defender_share = 1.0;
  if (t != 0) {
    const Realm& target = m.players[t];
    rec.defender_troops = target.troops * (attack_jammed(m, t) ? JAMMED_TROOP_SHARE : 1.0);
    defender_share = outsider_defence_ratio(m, t, rec.defender_troops).ratio;
    defence = defence_at_tile(m, t, tile, data.posts, target_posts);
    rec.defender_tiles = target.tiles;
    rec.defender_kind = static_cast<u8>(target.kind);
    rec.defender_state = target.traitor_until > m.tick ? DEFENDER_MARKED : DEFENDER_PLAIN;
  }
  rec.post_loss_factor = defence.harder;
  rec.post_time_factor = defence.slower;
  rec.post_count = defence.count;
  fill_tile_record(m, q, front, tile, rec);

  const std::optional<u32>& own = front.own_fortress;
  const std::optional<u32>& theirs = front.target_fortress;
  const f64 shift =
      t != 0 ? fortress_cost_shift(map, own.has_value(), own.value_or(0), theirs.has_value(), theirs.value_or(0), tile)
             : 0.0;
  const bool breach = in_breaches(m.space->breaches, context.breaches, tile);
  const bool inside = own && within_thirty(map.width, *own, tile);
  const AttackFacts facts{.kind = 1,
                          .attack = q.id,
                          .posts = defence.count,
                          .hussar = hussar_cover(m, data.posts, a, tile),
                          .battery = pick_post_covers(m, data.battery_posts, a, tile)};
  const AttackModifiers mods = attack_modifiers(m, a, t, tile, facts);
  return TileBattle{.cost = adjusted_attack_tile_cost(rec, shift, breach, inside, mods),
                    .posts = defence.count,
                    .post_weight = mods.post_weight,
                    .inside = inside,
                    .defender_share = defender_share};
}

// A claim of free land while cultures are off and the attacker has no
// Battery post: no defence, no Wanderburg shift or breach, and the modifiers
// of `attack_modifiers` without cultures or a Battery, which are the plain
// ones. The record's fixed parts are made once for the tick.
struct ClaimBattle {
  TileAttack rec;
};

std::optional<ClaimBattle> claim_battle(const Match& m, const AttackState& q, const StageData& data,
                                        const FrontFacts& front) {
  const u16 a = q.attacker;
  const bool battery = a < data.posts.battery.size() && data.posts.battery[a] != 0;
  if (q.target != 0 || m.settings.cultures || battery) return std::nullopt;
  return ClaimBattle{.rec = front_record(m, q, data, front)};
}

// `tile_battle` for such a claim.
TileBattle claim_tile_battle(const Match& m, const AttackState& q, ClaimBattle& claim, const FrontFacts& front,
                             u32 tile) {
  fill_tile_record(m, q, front, tile, claim.rec);
  const std::optional<u32>& own = front.own_fortress;
  const bool inside = own && within_thirty(m.map->width, *own, tile);
  // Free land takes the plain cost: `adjusted_attack_tile_cost` leaves it as it is.
  constexpr AttackModifiers plain{};
  return TileBattle{.cost = attack_tile_cost(claim.rec, 0.0, plain),
                    .posts = 0,
                    .post_weight = plain.post_weight,
                    .inside = inside,
                    .defender_share = 1.0};
}

// The air balance over the attack's front within the swing the air foci allow.
f64 front_air(const Match& m, const AttackState& q) {
  const u16 a = q.attacker, t = q.target;
  const f64 hi = a != 0 && m.players[a].air_focus == t ? 1.5 : 1.0;
  const f64 lo = t != 0 && a != 0 && m.players[t].air_focus == a ? 1.5 : 1.0;
  const auto it = m.air->air_balance.find(q.id);
  const f64 balance = it == m.air->air_balance.end() ? 0.0 : it->second;
  return std::min(hi, std::max(-lo, balance));
}

StageData stage_data(const Match& m) {
  StageData data;
  data.posts = build_post_list(m);
  data.ready = fortresses_ready_by_realm(m, data.posts.wanderburgs);
  data.battery_posts.first_unlisted = data.posts.first_unlisted;
  data.battery_posts.battery = data.posts.battery;
  if (std::find(data.posts.battery.begin(), data.posts.battery.end(), u8{1}) != data.posts.battery.end()) {
    for (const PostList::Entry& e : data.posts.posts) {
      if (e.figures.battery) data.battery_posts.posts.push_back(e);
    }
  }
  u32 land = m.map->land_tiles;
  if (m.settings.mode == Mode::Neighbours) land = land > m.land_reserve ? land - m.land_reserve : 0;
  data.fallout_share = static_cast<f64>(m.fallout_tiles) / static_cast<f64>(std::max(u32{1}, land));
  data.strongholds = data.posts.strongholds;
  return data;
}

// Fetches the lines that taking the tile reads, so that they arrive while the
// tile before it is taken: what queueing its neighbours reads (which also
// serves the checks of the pop and the border notes), its unit link and its
// owned-at stamp. Only a hint: a tile that is not taken next costs a few fetches.
[[gnu::always_inline]] inline void prefetch_take(const Match& m, u32 tile) {
  prefetch_around(m, tile);
  const u64 t = tile;
  if (t < m.tile_owner.size()) {
    __builtin_prefetch(m.tile_unit.data() + t);
    __builtin_prefetch(m.tile_owned_at.data() + t, 1);
  }
}

// The tile that the attack pops next, fetched ahead.
[[gnu::always_inline]] inline void prefetch_next_take(const Match& m, const AttackState& q) {
  if (!q.queue.empty()) prefetch_take(m, q.queue.front().second);
}

// Fetches the lines of a whole array.
template <class T>
[[gnu::always_inline]] inline void prefetch_array(const T* first, usize n) {
  const char* at = reinterpret_cast<const char*>(first);
  const char* const end = reinterpret_cast<const char*>(first + n);
  for (; at < end; at += 64) __builtin_prefetch(at);
}

// What an attack's step reads first: its front and the tile it tries first.
[[gnu::always_inline]] inline void prefetch_attack(const Match& m, const AttackState& q) {
  if (q.finished) return;
  if (!q.front.empty()) prefetch_array(&*q.front.begin(), q.front.size());
  prefetch_next_take(m, q);
}

// The tile touches the attacker's land: `tile_touches_realm` from the tile's column.
bool touches_attacker(const Match& m, u16 a, u32 tile, u32 x) {
  const u16* owner = m.tile_owner.data();
  return any_neighbour_at(*m.map, tile, x, [&](u32 n) { return owner[n] == a; });
}

// The sums an attack reports for its tick.
struct TickSums {
  std::pair<f64, f64> inside{0.0, 0.0};
  std::pair<f64, f64> outside{0.0, 0.0};
  u32 capped = 0;
};

void report_tick(Match& m, const AttackState& q, f64 width, bool lead, const TickSums& sums, f64 air_pace,
                 bool air_focused) {
  if (q.target == 0) return;
  m.events.push_back(events::AttackTick{.attacker = q.attacker,
                                        .target = q.target,
                                        .width = width,
                                        .lead = lead,
                                        .inside = sums.inside,
                                        .outside = sums.outside,
                                        .swing_capped = sums.capped,
                                        .air_pace = std::max(air_pace, 1.0),
                                        .air_focused = air_focused});
}

// What an attack does when its queue runs dry: true when it goes on taking
// tiles with the budget it has left.
enum class DryQueue { Report, Retry };

DryQueue dry_queue(Match& m, AttackState& q, const PairContext& context) {
  const u16 a = q.attacker, t = q.target;
  if (q.lead != LEAD_PLAIN) {
    if (q.lead_unit < m.units.size() && m.units[q.lead_unit].alive && wanderburg_moving(m.units[q.lead_unit])) {
      return DryQueue::Report;
    }
  } else if (t != 0) {
    const Realm& target = m.players[t];
    if (m.flag && m.tile_owner[m.flag->tile] == t) {
      const u32 flag_tile = m.flag->tile;
      const u32 around = count_own_tiles_in_disk(m, flag_tile, 12, t);
      if (q.troops >= siege_need(target, around, 100) && tile_touches_realm(m, a, flag_tile)) {
        q.front = {flag_tile};
        return DryQueue::Report;
      }
    }
    // Without cultures nothing but the Pass holds an attack whose front ran dry.
    if (!m.settings.cultures) {
      q.front.clear();
      end_attack(m, q, 0.0);
      return DryQueue::Report;
    }
    if (q.front.size() == 1) {
      const u32 tile = *q.front.begin();
      if (!is_stronghold_tile(m, tile) && m.tile_owner[tile] == t && tile_touches_realm(m, a, tile)) {
        q.front.clear();
        queue_attack_tile(m, q, tile, context);
        return DryQueue::Retry;
      }
    }
    for (const Unit& u : m.units) {
      if (!u.alive || u.kind != UnitKind::Stronghold || u.owner != t) continue;
      const auto* keep = u.data.get_if<UnitData::Stronghold>();
      if (keep == nullptr) break;
      if (keep->keep == KeepKind::Pass) continue;
      if (keep->keep != KeepKind::Gotthard) break;
      const u32 around = count_own_tiles_in_disk(m, u.tile, 40, t);
      if (q.troops >= siege_need(target, around, 300) && tile_touches_realm(m, a, u.tile)) {
        q.front = {u.tile};
        return DryQueue::Report;
      }
      break;
    }
  }
  q.front.clear();
  end_attack(m, q, 0.0);
  return DryQueue::Report;
}

void step_attack(Match& m, AttackState& q, const StageData& data) {
  const u16 a = q.attacker, t = q.target;
  const Realm& attacker = m.players[a];

  // 2 to 4. Attacker out of the match (unseated, or fallen while it keeps its
  // seat), retreat under way, war no longer possible.
  if (!attacker.seated || !attacker.alive) {
    q.troops = 0.0;
    q.finished = true;
    return;
  }
  if (q.retreat_kind != NO_RETREAT) {
    if (u64{m.tick} >= u64{q.retreat_at} + 20) end_attack(m, q, q.retreat_loss);
    return;
  }
  if (t != 0) {
    const Realm& target = m.players[t];
    if (t == a || !target.seated || !target.alive || realms_allied(m, a, t) || same_team(m, a, t)) {
      end_attack(m, q, 0.0);
      return;
    }
  }

  const PairContext context = pair_entries(data.ready, a, t, t != 0);

  // 5. The leading Wanderburg.
  if (q.lead != LEAD_PLAIN) {
    // A leader dropped by the unit compaction leaves an index past the list.
    static const Unit NONE{.alive = false};
    const Unit& u = q.lead_unit < m.units.size() ? m.units[q.lead_unit] : NONE;
    u8 lead = q.lead;
    if (lead == LEAD_RETAKE) {
      if (wanderburg_of(u, a)) {
        lead = LEAD_OWN;
      } else if (!(u.owner == t && retakable(m, u, a))) {
        end_attack(m, q, 0.0);
        return;
      }
    }
    if (lead == LEAD_OWN && !wanderburg_of(u, a)) {
      const bool free = t == 0 || sweep_on_attack(m, q.id, a) || attack_near_lit_charge(m, q);
      end_attack(m, q, free ? 0.0 : 25.0);
      return;
    }
    q.lead = lead;
    if (u.tile != q.lead_tile) {
      q.lead_tile = u.tile;
      rebuild_led_front(m, q, context);
    }
  }

  // 6. A jammed attacker pays twice and counts for less.
  const bool attacker_jammed = attack_jammed(m, a);
  const f64 loss_factor = attacker_jammed ? 2.0 : 1.0;
  const f64 troop_factor = attacker_jammed ? JAMMED_TROOP_SHARE : 1.0;

  // 7. The tick's draw, whatever the budget.
  MatchRng rng{q.rng};
  const u64 r = rng.next_u64();
  q.rng = rng.s;
  const usize width = q.front.size();
  const std::optional<u32> own_fortress = ready_tile(data, a);
  const bool lead_flag = t != 0 && own_fortress.has_value();

  // 8. The budget.
  f64 budget = 1.0 + q.pace_carry;
  q.pace_carry = 0.0;
  TickSums sums;
  if (budget <= 0.0) {
    q.pace_carry = budget;
    report_tick(m, q, static_cast<f64>(width), lead_flag, sums, 1.0, false);
    return;
  }

  // 1 and 9. The air over the front, within the swing the air foci allow.
  const f64 air = front_air(m, q);
  const f64 air_pace = air_focus_factor(m, q);
  const bool air_focused = a != 0 && attacker.air_focus == t;

  const TileMap& map = *m.map;
  const FrontFacts front{.troop_factor = troop_factor,
                         .width = u64{width} + r % 5,
                         .air = air,
                         .air_pace = air_pace,
                         .own_fortress = own_fortress,
                         .target_fortress = t != 0 ? ready_tile(data, t) : std::nullopt};

  std::optional<ClaimBattle> claim = claim_battle(m, q, data, front);
  // The step takes the target's land, and no post comes to the target meanwhile.
  const std::vector<PostList::Entry> target_posts =
      t != 0 ? realm_post_entries(m, data.posts, t) : std::vector<PostList::Entry>{};

  // 11. Take tiles while the budget lasts. Nothing reads the front while the
  // tiles are taken, except when the queue runs dry: its changes are held and
  // applied at once.
  q.front.hold();
  while (budget > 0.0) {
    if (q.troops < 1.0) {
      q.troops = 0.0;
      q.finished = true;
      m.events.push_back(events::AttackEnded{.attacker = a, .target = t});
      break;
    }
    const std::optional<std::pair<i64, u32>> next = pop_attack_tile(q);
    if (!next) {
      q.front.settle();
      if (dry_queue(m, q, context) == DryQueue::Retry) {
        q.front.hold();
        continue;
      }
      break;
    }
    const u32 tile = next->second;
    // The new top is the next tile to try unless a neighbour of this one
    // goes before it: fetch it now, and again once the neighbours are queued.
    prefetch_next_take(m, q);
    q.front.remove(tile);
    const u32 x = map.x_of(tile);
    if (m.tile_owner[tile] != t || !map.is_land(tile) || !touches_attacker(m, a, tile, x) ||
        (data.strongholds && is_stronghold_tile(m, tile)) || tile_closed(m, tile) || in_closed_circle(m, tile)) {
      continue;
    }
    const u32 top = q.queue.empty() ? tile : q.queue.front().second;
    push_neighbours_at(m, q, tile, x, context);
    // The queue takes nothing more before the next pop: its top is the tile
    // the attack tries next.
    if (!q.queue.empty() && q.queue.front().second != top) prefetch_next_take(m, q);

    const TileBattle battle =
        claim ? claim_tile_battle(m, q, *claim, front, tile)
              : tile_battle(m, q, data, context, front, target_posts, tile);
    const TileCost& cost = battle.cost;
    const bool inside = battle.inside;

    const f64 defender_loss = t != 0 ? cost.defender_loss * battle.defender_share : 0.0;
    const f64 attacker_loss = cost.attacker_loss * loss_factor;
    std::pair<f64, f64>& sum = inside ? sums.inside : sums.outside;
    sum.first += attacker_loss;
    sum.second += defender_loss;

    budget -= cost.ticks_per_tile * loss_factor;
    if (budget < 0.0 && battle.posts != 0 && battle.post_weight > 0.0) q.pace_carry = std::max(budget, -2.0);
    sums.capped += cost.clamped ? 1 : 0;
    q.troops -= attacker_loss;
    if (t != 0) {
      Realm& target = m.players[t];
      const bool last_stand = target.last_stand_at && m.tick >= *target.last_stand_at &&
                              m.tick - *target.last_stand_at < 600;
      const f64 s = last_stand ? 0.5 : 1.0;
      target.troops -= std::min(target.troops, std::max(defender_loss * s, 0.0));
    }

    tile_owner_change(m, tile, a);
    q.taken += 1;
    if (m.flow_log_on) {
      FlowRecord record;
      record.kind = 0;
      record.flag = air_focused ? 1 : 0;
      record.a = a;
      record.b = t;
      record.words = {m.tick, q.id, q.started_at, tile, 1, 0, 0};
      record.amounts = {air, air_pace, attacker_loss};
      m.flow_log.push_back(record);
    }

    if (t != 0) {
      const Realm& target = m.players[t];
      const u32 floor = target.outsider ? 8 : 100;
      if (target.tiles < floor && !holds_flag_tile(m, t)) {
        // The target is conquered and dies.
        conquer_realm(m, t, a);
        if (!m.players[t].seated) m.players[t].alive = false;
        q.finished = true;
        m.players[a].troops += std::max(q.troops, 0.0);
        q.troops = 0.0;
        break;
      }
    }
  }

  q.front.settle();

  // 12. The report of the tick.
  report_tick(m, q, static_cast<f64>(width), lead_flag, sums, air_pace, air_focused);
}

}  // namespace

// ---------------------------------------------------------------- openers

Refusal start_attack(Match& m, u16 a, u16 t, f64 troops, u32 flags, u32 origin, std::span<const u32> tiles) {
  const auto refuse = [&m, a, troops](std::string_view why) -> Refusal {
    m.players[a].troops += troops;
    return why;
  };
  if (t != 0) {
    const Realm& target = m.players[t];
    if (!target.seated || !target.alive || t == a) return refuse(GONE_OR_FRIENDLY);
    if (a != 0 && (realms_allied(m, a, t) || same_team(m, a, t))) return refuse(GONE_OR_FRIENDLY);
    if (just_arrived(m, a, t)) return refuse(JUST_ARRIVED);
    if (at_peace(m, a, t)) return refuse(AT_PEACE);
  }
  if (attack_jammed(m, a)) return refuse(JAMMED);

  AttackState q = new_attack(m, a, t, troops);
  q.flags = flags;
  q.origin = origin;
  // A plain front is built once the attack is sure to open: a reinforcement
  // or a cancelled attack drops the new record. Nothing before that reads the
  // record's front or draws from its generator, and nothing there changes
  // the land, so the front is the one it would have been here.
  const bool landing = (flags & ATTACK_LANDING) != 0;
  if (landing) {
    const PairContext context = pair_entries(fortresses_ready_by_realm(m), a, t);
    for (u32 tile : tiles) push_neighbours(m, q, tile, context);
  }

  f64 x = troops;
  if (t != 0) {
    x = collide(m, a, t, x, q.id);
    note_attack(m, a, t);
  }
  if (x == 0.0) return std::nullopt;

  if (flags == 0) {
    for (AttackState& r : m.attacks) {
      if (r.finished || r.retreating || r.attacker != a || r.target != t || (r.flags & ATTACK_LANDING) != 0 ||
          r.lead != LEAD_PLAIN) {
        continue;
      }
      r.troops += x;
      r.committed += x;
      build_plain_front(m, r);
      m.events.push_back(events::AttackReinforced{.attacker = a, .target = t, .added = x, .total = r.troops});
      return std::nullopt;
    }
  }
  q.troops = x;
  q.committed = x;
  if (!landing) build_plain_front(m, q);
  m.events.push_back(events::AttackStarted{.attacker = a, .target = t, .troops = x, .spearhead = false});
  m.attacks.push_back(std::move(q));
  return std::nullopt;
}

namespace {

// Why realm `a` may not send an attack at realm `t` (not Nobody) now: gone, just
// arrived, at peace, allied or a teammate; none when it may.
Refusal check_attack_target(const Match& m, u16 a, u16 t) {
  const Realm& target = m.players[t];
  if (!target.seated || !target.alive) return TARGET_GONE;
  if (just_arrived(m, a, t)) return JUST_ARRIVED;
  if (at_peace(m, a, t)) return AT_PEACE;
  if (a == t) return BREAK_ALLIANCE;
  if (realms_allied(m, a, t)) return same_team(m, a, t) ? TEAMMATE : BREAK_ALLIANCE;
  if (same_team(m, a, t)) return TEAMMATE;
  return std::nullopt;
}

}  // namespace

Refusal send_attack(Match& m, u16 a, u16 t, f64 troops) {
  if (t != 0) {
    if (const Refusal no = check_attack_target(m, a, t)) return no;
  }
  Realm& attacker = m.players[a];
  const f64 x = std::isnan(troops) ? troops : std::min(troops, attacker.troops);
  if (x < 1.0) return NO_TROOPS;
  attacker.troops -= std::min(attacker.troops, std::max(x, 0.0));
  return start_attack(m, a, t, x, 0, 0, {});
}

// ---------------------------------------------------------------- orders

Refusal order_attack(Match& m, u16 realm, u32 tile) {
  const TileMap& map = *m.map;
  if (tile >= map.tile_count() || !map.is_land(tile)) return "attack land";
  if (const auto closed = closed_land_refusal(m, tile)) return closed;
  const u16 owner = m.tile_owner[tile];
  if (owner == realm) return "that is your own land";
  if (!shares_border(m, realm, owner)) return "no shared border; use a landing boat";
  const Realm& r = m.players[realm];
  return send_attack(m, realm, owner, r.attack_ratio * r.troops);
}

Refusal order_auto_expand(Match& m, u16 realm) {
  const bool under_attack = std::any_of(m.attacks.begin(), m.attacks.end(),
                                        [realm](const AttackState& q) { return !q.finished && q.target == realm; });
  if (under_attack) return "under attack";
  Realm& r = m.players[realm];
  if (const auto pause = realm_timer(m, realm); pause && pause->second) return "a claim was just called off";
  if (attack_jammed(m, realm)) return JAMMED;

  const TileMap& map = *m.map;
  bool free_land = false;
  const std::span<const u32> border = border_tiles(m, realm);
  for (usize i = 0; i < border.size() && i < 400 && !free_land; ++i) {
    const NeighbourList around = neighbour_list(map, border[i]);
    for (u32 n : neighbour_slice(around)) {
      if (m.tile_owner[n] == 0 && map.is_land(n) && !tile_closed(m, n) && !in_closed_circle(m, n)) {
        free_land = true;
        break;
      }
    }
  }
  if (!free_land) return "no free land";

  const f64 amount = 0.2 * r.troops;
  if (amount < 1.0) return NO_TROOPS;
  r.troops -= std::min(r.troops, std::max(amount, 0.0));
  return start_attack(m, realm, 0, amount, 0, 0, {});
}

Refusal order_retreat(Match& m, u16 realm, u32 attack_id) {
  const auto it = std::find_if(m.attacks.begin(), m.attacks.end(),
                               [attack_id](const AttackState& q) { return !q.finished && q.id == attack_id; });
  if (it == m.attacks.end()) return "no such attack";
  AttackState& q = *it;
  if (q.attacker != realm) return "not your attack";
  if (q.retreating) return "already pulling back";

  const RetreatTerms terms = retreat_terms(m, 0, q);
  if (q.target == 0) m.players[realm].claim_pause_until = m.tick + 100;
  if (terms.kind == RetreatKind::EarlyFree) {
    const u32 now = m.tick;
    std::erase_if(m.early_retreats, [now](const auto& entry) { return entry.second <= now; });
    m.early_retreats[{realm, q.target}] = now + 600;
  }
  pull_back(m, q, terms);
  return std::nullopt;
}

void pull_back(Match& m, AttackState& q, const RetreatTerms& terms) {
  q.retreating = true;
  q.retreat_kind = static_cast<i32>(terms.kind);
  q.retreat_arg = terms.arg;
  q.retreat_loss = terms.loss;
  q.retreat_at = m.tick;
}

Refusal order_spearhead(Match& m, u16 a, u32 unit, u32 tile) {
  const SpearheadCheck check = spearhead_refusal_for(m, a, unit, tile);
  if (check.refusal) return check.refusal;
  const u16 t = check.target;
  Realm& attacker = m.players[a];
  const f64 x0 = std::min(attacker.attack_ratio * attacker.troops, attacker.troops);
  attacker.troops -= std::min(attacker.troops, std::max(x0, 0.0));

  const Unit& u = m.units[unit];
  AttackState q = new_attack(m, a, t, x0);
  q.lead = u.owner == a ? LEAD_OWN : LEAD_RETAKE;
  q.lead_unit = unit;
  q.lead_tile = u.tile;
  rebuild_led_front(m, q, pair_entries(fortresses_ready_by_realm(m), a, t));

  const f64 x = collide(m, a, t, x0, q.id);
  note_attack(m, a, t);
  if (x == 0.0) return std::nullopt;

  for (AttackState& r : m.attacks) {
    if (r.finished || r.retreating || r.attacker != a || r.target != t || r.lead == LEAD_PLAIN) continue;
    r.troops += x;
    r.committed += x;
    r.lead = q.lead;
    r.lead_unit = q.lead_unit;
    r.lead_tile = q.lead_tile;
    rebuild_led_front(m, r, pair_entries(fortresses_ready_by_realm(m), a, t));
    m.events.push_back(events::AttackReinforced{.attacker = a, .target = t, .added = x, .total = r.troops});
    return std::nullopt;
  }
  q.troops = x;
  q.committed = x;
  m.events.push_back(events::AttackStarted{.attacker = a, .target = t, .troops = x, .spearhead = true});
  m.attacks.push_back(std::move(q));
  return std::nullopt;
}

TileCost battle_rates(const Match& m, const AttackState& q, u32 tile) {
  const u16 a = q.attacker, t = q.target;
  const StageData data = stage_data(m);
  MatchRng rng{q.rng};
  const u64 r = rng.next_u64();
  const FrontFacts front{.troop_factor = attack_jammed(m, a) ? JAMMED_TROOP_SHARE : 1.0,
                         .width = u64{q.front.size()} + r % 5,
                         .air = front_air(m, q),
                         .air_pace = air_focus_factor(m, q),
                         .own_fortress = ready_tile(data, a),
                         .target_fortress = t != 0 ? ready_tile(data, t) : std::nullopt};
  return tile_battle(m, q, data, pair_entries(data.ready, a, t, t != 0), front, data.posts.posts, tile).cost;
}

RetreatTerms retreat_terms(const Match& m, u8 reason, const AttackState& q) {
  if (reason <= 2) {
    if (q.target == 0) return {RetreatKind::Claim, 0, 0.0};
    if (sweep_on_attack(m, q.id, q.attacker)) return {RetreatKind::UnderSweep, 0, 0.0};
    if (attack_near_lit_charge(m, q)) return {RetreatKind::ChargeCover, 0, 0.0};
  }
  switch (reason) {
    case 0: {
      const u32 age = m.tick > q.started_at ? m.tick - q.started_at : 0;
      if (age >= 30) return {RetreatKind::Ordinary, 0, 25.0};
      const auto early = m.early_retreats.find({q.attacker, q.target});
      if (early != m.early_retreats.end() && early->second > m.tick) return {RetreatKind::EarlyAgain, early->second, 25.0};
      return {RetreatKind::EarlyFree, 0, 0.0};
    }
    case 1:
      return {RetreatKind::Ordinary, 0, 25.0};
    case 2:
      return {RetreatKind::Forced, 0, 25.0};
    default:
      return {RetreatKind::Free, 0, 0.0};
  }
}

void end_attack(Match& m, AttackState& q, f64 loss) {
  const f64 lost = loss * q.troops / 100.0;
  const f64 back = std::max(q.troops - lost, 0.0);
  m.players[q.attacker].troops += back;
  m.events.push_back(events::AttackEnded{
      .attacker = q.attacker, .target = q.target, .survivors = back, .retreating = q.retreating, .lost = lost});
  q.troops = 0.0;
  q.finished = true;
}

std::optional<LostWanderburg> lost_wanderburg_of(const Match& m, u16 realm) {
  for (usize i = 0; i < m.units.size(); ++i) {
    const Unit& u = m.units[i];
    if (!retakable(m, u, realm)) continue;
    return LostWanderburg{.slot = static_cast<u32>(i), .tile = u.tile, .holder = u.owner,
                          .deadline = u.data.get_if<UnitData::Fortress>()->stunned_until};
  }
  return std::nullopt;
}

SpearheadCheck spearhead_refusal(const Match& m, u16 a, u32 unit, u32 tile, f64 share) {
  const auto no = [](std::string_view why) { return SpearheadCheck{why, 0}; };
  if (unit >= m.units.size()) return no("not your Wanderburg");
  const Unit& u = m.units[unit];
  const bool own = wanderburg_of(u, a);
  if (!own && !retakable(m, u, a)) return no("not your Wanderburg");
  const TileMap& map = *m.map;
  if (tile >= map.tile_count() || !map.is_land(tile)) return no("a spearhead goes over land");
  const u16 t = m.tile_owner[tile];
  if (t == 0 || t == a) return no("a spearhead goes into another realm's land");
  if (!own && t != u.owner) return no("a retake goes at the realm that holds it");
  const i64 dx = i64{map.x_of(tile)} - i64{map.x_of(u.tile)}, dy = i64{map.y_of(tile)} - i64{map.y_of(u.tile)};
  if (dx * dx + dy * dy > 900) return no("only within its ring");
  if (const auto* f = u.data.get_if<UnitData::Fortress>(); f != nullptr && m.tick < f->ready_at) {
    return no("it is still on its yard");
  }
  const Realm& target = m.players[t];
  if (!target.seated || !target.alive) return no(TARGET_GONE);
  if (just_arrived(m, a, t)) return no(JUST_ARRIVED);
  if (at_peace(m, a, t)) return no(AT_PEACE);
  if (same_team(m, a, t)) return no(TEAMMATE);
  if (realms_allied(m, a, t)) return no(BREAK_ALLIANCE);
  if (attack_jammed(m, a)) return no(JAMMED);
  if (share * m.players[a].troops < 1.0) return no(NO_TROOPS);
  if (!wanderburg_moving(u) && ring_border_tiles(m, a, t, u.tile).empty()) {
    return no("none of your ground in its ring borders them");
  }
  return SpearheadCheck{std::nullopt, t};
}

SpearheadCheck spearhead_refusal_for(const Match& m, u16 realm, u32 unit, u32 tile) {
  return spearhead_refusal(m, realm, unit, tile, m.players[realm].attack_ratio);
}

// ---------------------------------------------------------------- queries

bool at_peace(const Match& m, u16 a, u16 b) {
  const u32 peace = m.settings.early_grace_ticks;
  const bool a_valid = a < m.players.size();
  if (b == 0 || (a_valid && m.players[a].outsider) || m.players[b].outsider || peace == 0) return false;
  const Realm& rb = m.players[b];
  if (rb.kind == RealmKind::Player && u64{m.tick} < u64{rb.entered_at} + peace) return true;
  if (a_valid && a != 0) {
    const Realm& ra = m.players[a];
    if (ra.kind == RealmKind::Player && rb.kind != RealmKind::Tribe && u64{m.tick} < u64{ra.entered_at} + peace) {
      return true;
    }
  }
  return false;
}

std::optional<u32> retake_candidate(const Match& m, u16 realm) {
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    if (retakable(m, m.units[slot], realm)) return slot;
  }
  return std::nullopt;
}

bool spearhead_tile_ok(const Match& m, u16 realm, u32 unit, u32 tile) {
  if (unit >= m.units.size() || !wanderburg_of(m.units[unit], realm)) return false;
  const TileMap& map = *m.map;
  if (tile >= map.tile_count() || !map.is_land(tile)) return false;
  const u16 owner = m.tile_owner[tile];
  if (owner == 0 || owner == realm || realms_allied(m, realm, owner) || same_team(m, realm, owner)) return false;
  return within_thirty(map.width, tile, m.units[unit].tile);
}

bool sweep_on_attack(const Match& match, u32 attack_id, u16 realm) {
  for (const Sweep& s : match.space->orbital_strikes) {
    if (s.attack != attack_id) continue;
    if (realm == 0) {
      if (s.owner != 0) return true;
      continue;
    }
    if (s.owner != realm && !realms_allied(match, s.owner, realm) && !same_team(match, s.owner, realm)) return true;
  }
  return false;
}

std::vector<u32> border_tiles_facing(const Match& m, u16 a, u16 b, usize n) {
  std::vector<u32> tiles;
  if (a == b || n == 0) return tiles;
  std::set<u32> seen;
  for (u32 tile : border_tiles(m, a)) {
    const NeighbourList around = neighbour_list(*m.map, tile);
    for (u32 x : neighbour_slice(around)) {
      if (m.tile_owner[x] != b || !seen.insert(x).second) continue;
      tiles.push_back(x);
      if (tiles.size() == n) return tiles;
    }
  }
  return tiles;
}

bool shares_border(const Match& m, u16 a, u16 b) {
  const TileMap& map = *m.map;
  for (u32 tile : border_tiles(m, a)) {
    const NeighbourList around = neighbour_list(map, tile);
    for (u32 n : neighbour_slice(around)) {
      if (m.tile_owner[n] != b || !map.is_land(n)) continue;
      if (b == 0 && (tile_closed(m, n) || in_closed_circle(m, n))) continue;
      return true;
    }
  }
  return false;
}

f64 front_air_balance(const Match& m, const AttackState& q) { return front_air(m, q); }

f64 air_focus_factor(const Match& m, const AttackState& q) {
  if (q.target == 0 || m.settings.part3_off.air_pace) return 1.0;
  const u16 a = q.attacker, t = q.target;
  if (a == 0 || m.players[a].air_focus != t) return 1.0;
  const f64 lo = m.players[t].air_focus == a ? -1.5 : -1.0;
  const f64 hi = 1.5;
  const auto it = m.air->air_balance.find(q.id);
  const f64 c = std::min(hi, std::max(lo, it == m.air->air_balance.end() ? 0.0 : it->second));
  return c > 0.0 ? 1.0 + 0.15 * c : 1.0;
}

// ---------------------------------------------------------------- the stage

void run_attacks_stage(Match& m) {
  if (m.attacks.empty()) return;
  std::vector<AttackState> running = std::move(m.attacks);
  m.attacks.clear();

  const StageData data = stage_data(m);

  // Each attack fetches the next one's front and first tile ahead.
  if (!running.empty()) prefetch_attack(m, running.front());
  for (usize i = 0; i < running.size(); ++i) {
    if (i + 1 < running.size()) prefetch_attack(m, running[i + 1]);
    if (!running[i].finished) step_attack(m, running[i], data);
  }

  std::erase_if(running, [](const AttackState& q) { return q.finished; });
  for (AttackState& q : m.attacks) running.push_back(std::move(q));
  m.attacks = std::move(running);
}

}  // namespace wq::sim
