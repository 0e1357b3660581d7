#include "wq_report/headless_airlift.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_base/numfmt.h"
#include "wq_base/text.h"
#include "wq_report/report_lists.h"
#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/map.h"
#include "wq_sim/picks/picks.h"

namespace wq::report {

using sim::Match;
namespace ev = sim::events;

namespace {

constexpr u32 POCKET_CAP = 20000;
constexpr u32 DEPTH_LIMIT = 60;
constexpr std::array<u32, 4> POCKET_AFTER{300, 600, 1200, 3000};
constexpr std::array<std::string_view, 11> AIRLIFT_REFUSALS{
    "out of reach",          "airport reloading",           "no Airlift airport",
    "too deep to link up",   "a stronghold stands there",   "too few troops for a drop",
    "too close to your own land", "your next drop is not ready", "a drop is already in the air",
    "enemy planes over the airport", "you hold 3 Supply Hubs already"};
constexpr std::array<std::string_view, 6> END_TEXTS{"linked up",  "lost, tile taken", "lost to the clock",
                                                     "bombed",     "under snow",       "its realm fell"};

std::string_view realm_kind_text(const Match& m, u16 id) {
  if (id == 0 || id >= m.players.size()) return "nobody";
  switch (m.players[id].kind) {
    case sim::RealmKind::Player: return "humans";
    case sim::RealmKind::Tribe: return "bots";
    default: return "nations";
  }
}

std::string_view name_of(const Match& m, u16 id) {
  return id < m.players.size() ? std::string_view(m.players[id].name) : std::string_view("?");
}

std::string grid(const Match& m, u32 tile) { return fmt::format("({},{})", tile % m.map->width, tile / m.map->width); }

// The newest drop of the realm still in the air.
AirliftDrop* open_drop(AirliftTally& t, u16 owner) {
  for (auto it = t.drops.rbegin(); it != t.drops.rend(); ++it) {
    if (it->owner == owner && !it->landed && !it->home && !it->joined) return &*it;
  }
  return nullptr;
}

// The first drop whose airhead stands on the tile.
AirliftDrop* standing_airhead(AirliftTally& t, u16 owner, u32 tile) {
  for (AirliftDrop& d : t.drops) {
    if (d.owner == owner && d.raised && d.fate == AIRHEAD_STANDING && d.airhead_tile == tile) return &d;
  }
  return nullptr;
}

void settle_pushes(AirliftDrop& d) {
  for (const auto& [id, push] : d.pushes_near) d.victim_spent += std::max(push.sent - push.troops, 0.0);
  d.pushes_near.clear();
}

void end_airhead(AirliftTally& t, u16 owner, u32 tile, u8 fate, u32 now) {
  if (AirliftDrop* d = standing_airhead(t, owner, tile)) {
    d->fate_tick = now;
    d->fate = fate;
    settle_pushes(*d);
  }
}

// The victim's pushes on the owner whose front comes within 30 tiles of the standing airhead.
void follow_pushes(AirliftDrop& d, const Match& m) {
  std::set<u32> listed;
  for (const auto& [id, push] : d.pushes_near) listed.insert(id);
  const u32 w = m.map->width;
  const i64 ax = d.airhead_tile % w, ay = d.airhead_tile / w;
  for (const sim::AttackState& a : m.attacks) {
    if (a.attacker != d.victim || a.target != d.owner) continue;
    if (listed.erase(a.id) > 0) {
      d.pushes_near[a.id] = {a.committed, a.troops};
      continue;
    }
    const bool near = !a.finished && std::any_of(a.front.begin(), a.front.end(), [&](u32 t) {
      const i64 dx = static_cast<i64>(t % w) - ax, dy = static_cast<i64>(t / w) - ay;
      return dx * dx + dy * dy <= 900;
    });
    if (near) d.pushes_near[a.id] = {a.committed, a.troops};
  }
  for (const u32 id : listed) {
    const AirliftDrop::Push push = d.pushes_near.at(id);
    d.victim_spent += std::max(push.sent - push.troops, 0.0);
    d.pushes_near.erase(id);
  }
}

u8 loss_fate(sim::AirheadLossCause cause) {
  switch (cause) {
    case sim::AirheadLossCause::Taken: return 1;
    case sim::AirheadLossCause::Clock: return 2;
    case sim::AirheadLossCause::Closed: return 4;
    case sim::AirheadLossCause::Bombed: return 3;
    default: return 5;
  }
}

std::string drop_line(const AirliftDrop& d, const Match& m) {
  const std::string depth = d.aimed_at_airhead ? std::string("reinforcement")
                            : d.depth          ? fmt::format("depth {}", *d.depth)
                                               : fmt::format("depth >{}", DEPTH_LIMIT);
  std::string line = fmt::format("  t{} {} -> {} {} from {}: {}, flight {} ticks, {} SAM cuts, {}K", d.launch_tick,
                                 name_of(m, d.owner), name_of(m, d.victim), grid(m, d.to), grid(m, d.from), depth,
                                 d.arrive_tick > d.launch_tick ? d.arrive_tick - d.launch_tick : 0, d.sam_cuts,
                                 fmt_fixed(d.troops / 1000.0, 0));
  if (d.landed) {
    line += fmt::format("; landed t{} {} {}K", d.landed->tick, grid(m, d.landed->tile), fmt_fixed(d.landed->troops / 1000.0, 1));
    if (!d.raised) return line + (d.hub_state != 0 ? ", no hub" : "; near: no hub");
    line += fmt::format("; hub t{}", d.raised_tick);
    if (d.reinforcements > 0) line += fmt::format(", reinforced {} (last t{})", d.reinforcements, d.last_reinforced.value_or(0));
    const auto since = [&](u32 tick) { return fmt_fixed((tick > d.raised_tick ? tick - d.raised_tick : 0) / 10.0, 1); };
    line += d.fate == AIRHEAD_STANDING ? fmt::format(", standing at the end (+{} s)", since(m.tick))
                                       : fmt::format(", {} t{} (+{} s)", END_TEXTS[d.fate], d.fate_tick, since(d.fate_tick));
    if (d.pocketed) line += fmt::format("; pocket t{} {} tiles", d.pocket_tick, d.pocket_tiles);
    line += fmt::format("; pocket +30s {} +60s {} +120s {} +300s {} end {}; victim spent {}K", optional_number_text(d.region_30s),
                        optional_number_text(d.region_60s), optional_number_text(d.region_120s), optional_number_text(d.region_300s),
                        optional_number_text(pocket_size(m, d.owner, d.airhead_tile)), fmt_fixed(d.victim_spent / 1000.0, 0));
    return line;
  }
  if (d.joined) return line + fmt::format("; came down on its airhead t{} +{}K", d.joined->tick, fmt_fixed(d.joined->troops / 1000.0, 1));
  if (d.home) return line + fmt::format("; sent home t{}", *d.home);
  return line + "; in the air at the end";
}

std::string ratio(usize c, usize n) {
  return n == 0 ? fmt::format("{}/0", c)
                : fmt::format("{}/{} ({}%)", c, n, fmt_fixed(static_cast<f64>(c) * 100.0 / static_cast<f64>(n), 0));
}

std::string median_text(std::vector<i64> values) {
  const std::optional<f64> median = median_of(std::move(values));
  return median ? fmt_fixed(*median, 1) : std::string("-");
}

std::string summary_line(const AirliftTally& t) {
  usize landed = 0, home = 0, joined = 0, past = 0, erased = 0, near_drops = 0, cuts = 0;
  std::vector<i64> depths, flights;
  std::vector<const AirliftDrop*> hubs;
  for (const AirliftDrop& d : t.drops) {
    home += d.home ? 1 : 0;
    joined += d.joined ? 1 : 0;
    cuts += d.sam_cuts;
    flights.push_back(d.arrive_tick > d.launch_tick ? d.arrive_tick - d.launch_tick : 0);
    if (!d.aimed_at_airhead) {
      if (d.depth) depths.push_back(*d.depth);
      else ++past;
    }
    if (!d.landed) continue;
    ++landed;
    near_drops += d.hub_state == 0 ? 1 : 0;
    if (d.raised) hubs.push_back(&d);
    if (!d.raised || (d.fate == 1 && d.fate_tick - d.raised_tick <= 20)) ++erased;
  }
  const auto hubs_where = [&](auto pred) {
    return static_cast<usize>(std::count_if(hubs.begin(), hubs.end(), [&](const AirliftDrop* d) { return pred(*d); }));
  };
  const auto ended = [&](u8 fate) { return hubs_where([&](const AirliftDrop& d) { return d.fate == fate; }); };
  const usize h = hubs.size();
  const usize pocketed = hubs_where([](const AirliftDrop& d) { return d.fate == 1 && d.fate_tick - d.raised_tick <= 450; });
  const usize linked_fast = hubs_where([](const AirliftDrop& d) { return d.fate == 0 && d.fate_tick - d.raised_tick <= 1200; });
  const usize reinforced = hubs_where([](const AirliftDrop& d) { return d.reinforcements > 0; });
  const usize alive_past = hubs_where([](const AirliftDrop& d) { return d.region_300s.value_or(0) != 0; });
  const usize standing = ended(AIRHEAD_STANDING);
  const f64 per_drop = t.drops.empty() ? 0.0 : static_cast<f64>(cuts) / static_cast<f64>(t.drops.size());
  return fmt::format(
      "airlift census summary: {} launched, {} landed, {} home, {} joined an airhead; median depth {} ({} past {}), "
      "median flight {} ticks, {} SAM cuts a drop; erased within 2 s {}, pocketed within 45 s {}, linked within 120 s "
      "{}, linked in all {}, reinforced {}, lost to the clock {}, to a taken tile {}, standing {}; hubs raised {}, near "
      "drops {}, ended: taken {}, bombed {}, under snow {}, linked {}, fell {}, standing {}; most hubs one realm held "
      "{}; pockets alive past 5:00 {}\n",
      t.drops.size(), landed, home, joined, median_text(depths), past, DEPTH_LIMIT, median_text(flights),
      fmt_fixed(per_drop, 2), ratio(erased, landed), ratio(pocketed, h), ratio(linked_fast, h), ended(0), reinforced,
      ended(2), ended(1), standing, h, near_drops, ended(1), ended(3), ended(4), ended(0), ended(5), standing,
      t.most_hubs, alive_past);
}

// The nations that go the air road: the USA's, and those whose pick list is the air one.
std::string nations_line(const Match& m) {
  std::string out;
  for (const sim::Realm& r : m.players) {
    if (r.id == 0 || r.kind != sim::RealmKind::Nation) continue;
    const bool usa = r.culture == sim::Culture::Usa;
    const u32 list = static_cast<u32>(static_cast<u64>(static_cast<u32>(r.id * 2654435761u)) >> 30);
    if (!usa && (r.culture != sim::Culture::None || list != 2)) continue;
    // The path the nation has fixed for its Airports.
    const u8 slot = *sim::building_slot(sim::UnitKind::Airport);
    const u8 fixed = r.id < m.realm_rules.size() ? m.realm_rules[r.id].picks[slot] : sim::NO_BYTE;
    std::string path = "no choice";
    if (fixed != sim::NO_BYTE) {
      const sim::PickKind pick = static_cast<sim::PickKind>(fixed);
      path = sim::research_code_met(m, r.id, sim::pick_def_in_match(m, pick).research) ? std::string(sim::pick_display_name(pick))
                                                                                     : std::string("Airlift reserved");
    }
    if (!out.empty()) out += ", ";
    out += fmt::format("{}{} ({})", r.name, usa ? ", USA" : "", path);
  }
  return fmt::format("airlift census nations on the air road and the USA: {}\n", out);
}

}  // namespace

void update_airlift_tally(AirliftTally& t, const Match& m, std::span<const sim::Event> events) {
  const u32 now = m.tick;
  for (const sim::Event& e : events) {
    if (const auto* no = e.get_if<ev::Refused>()) {
      if (std::find(AIRLIFT_REFUSALS.begin(), AIRLIFT_REFUSALS.end(), no->reason) != AIRLIFT_REFUSALS.end()) {
        ++t.refusals[{std::string(realm_kind_text(m, no->player)), std::string(no->reason)}];
      }
    } else if (const auto* launched = e.get_if<ev::AirliftLaunched>()) {
      AirliftDrop d;
      d.owner = launched->owner;
      d.victim = launched->victim;
      d.from = launched->from;
      d.to = launched->to;
      d.launch_tick = now;
      d.arrive_tick = launched->arrive;
      d.troops = launched->troops;
      // The match's flight record of this drop tells whether it flies to an airhead.
      d.aimed_at_airhead =
          std::any_of(m.air->drop_records.begin(), m.air->drop_records.end(), [&](const sim::AirliftFlight& f) {
            return f.owner == launched->owner && f.to == launched->to && f.launched == now && f.reinforce;
          });
      if (!d.aimed_at_airhead) d.depth = sim::own_land_distance(m, launched->owner, launched->to);
      t.drops.push_back(std::move(d));
    } else if (const auto* cut = e.get_if<ev::AirliftCut>()) {
      if (AirliftDrop* d = open_drop(t, cut->owner)) ++d->sam_cuts;
    } else if (const auto* landed = e.get_if<ev::AirliftLanded>()) {
      if (AirliftDrop* d = open_drop(t, landed->owner)) {
        d->landed = AirliftDrop::Landing{now, landed->tile, landed->troops};
        if (!d->aimed_at_airhead) d->hub_state = 0;
      }
    } else if (const auto* home = e.get_if<ev::AirliftHome>()) {
      if (AirliftDrop* d = open_drop(t, home->owner)) d->home = now;
    } else if (const auto* raised = e.get_if<ev::AirheadRaised>()) {
      for (auto it = t.drops.rbegin(); it != t.drops.rend(); ++it) {
        if (it->owner == raised->owner && !it->raised && it->landed && it->landed->tick == now) {
          it->raised = true;
          it->raised_tick = now;
          it->airhead_tile = raised->tile;
          it->hub_state = 1;
          break;
        }
      }
    } else if (const auto* lost = e.get_if<ev::AirheadLost>()) {
      end_airhead(t, lost->owner, lost->tile, loss_fate(lost->cause), now);
    } else if (const auto* linked = e.get_if<ev::AirheadLinked>()) {
      end_airhead(t, linked->owner, linked->tile, 0, now);
    } else if (const auto* fed = e.get_if<ev::AirheadReinforced>()) {
      if (AirliftDrop* d = open_drop(t, fed->owner)) d->joined = AirliftDrop::Joined{now, fed->troops};
      if (AirliftDrop* d = standing_airhead(t, fed->owner, fed->tile)) {
        ++d->reinforcements;
        d->last_reinforced = now;
      }
    } else if (const auto* pocket = e.get_if<ev::Encircled>()) {
      const u32 w = m.map->width;
      for (AirliftDrop& d : t.drops) {
        if (d.owner != pocket->victim || d.pocketed || !d.raised || d.fate < 1 || d.fate > 5 || now - d.fate_tick > 40) {
          continue;
        }
        const i64 dx = static_cast<i64>(d.airhead_tile % w) - static_cast<i64>(pocket->at % w);
        const i64 dy = static_cast<i64>(d.airhead_tile / w) - static_cast<i64>(pocket->at / w);
        if (dx * dx + dy * dy > 10000) continue;
        d.pocketed = true;
        d.pocket_tick = now;
        d.pocket_tiles = pocket->tiles;
        break;
      }
    }
  }
  for (AirliftDrop& d : t.drops) {
    if (!d.raised) continue;
    const std::array<std::optional<u32>*, 4> regions{&d.region_30s, &d.region_60s, &d.region_120s, &d.region_300s};
    for (usize i = 0; i < POCKET_AFTER.size(); ++i) {
      if (now == d.raised_tick + POCKET_AFTER[i]) *regions[i] = pocket_size(m, d.owner, d.airhead_tile);
    }
    if (d.fate == AIRHEAD_STANDING) follow_pushes(d, m);
  }
  if (!m.air->airheads.empty()) {
    std::map<u16, u64> per_realm;
    for (const sim::Airhead& a : m.air->airheads) {
      if (sim::supply_hub_valid(m, a)) ++per_realm[a.owner];
    }
    for (const auto& [realm, n] : per_realm) t.most_hubs = std::max(t.most_hubs, n);
  }
}

namespace {

std::string airlift_census_lines(const AirliftTally& t, const Match& m) {
  const std::string refused = fmt::format("{}", fmt::join(census_pair_lines(t.refusals), ", "));
  const usize aimed = static_cast<usize>(
      std::count_if(t.drops.begin(), t.drops.end(), [](const AirliftDrop& d) { return d.aimed_at_airhead; }));
  std::string out = fmt::format("airlift census: {} drops ({} aimed at an airhead); refused: {}\n", t.drops.size(), aimed,
                                refused.empty() ? std::string("none") : refused);
  for (const AirliftDrop& d : t.drops) out += drop_line(d, m) + "\n";
  out += summary_line(t);
  out += nations_line(m);
  return out;
}

}  // namespace

void print_airlift_census(std::string& out, const AirliftTally& t, const Match& m) { out += airlift_census_lines(t, m); }

std::optional<u32> pocket_size(const Match& m, u16 realm, u32 tile) {
  if (tile >= m.tile_owner.size() || m.tile_owner[tile] != realm) return std::nullopt;
  std::set<u32> reached{tile};
  std::vector<u32> stack{tile};
  while (!stack.empty()) {
    const u32 t = stack.back();
    stack.pop_back();
    const sim::NeighbourList around = sim::neighbour_list(*m.map, t);
    for (const u32 n : sim::neighbour_slice(around)) {
      if (reached.size() >= POCKET_CAP) return POCKET_CAP;
      if (m.tile_owner[n] != realm || !reached.insert(n).second) continue;
      stack.push_back(n);
    }
  }
  return static_cast<u32>(reached.size());
}

std::optional<f64> median_of(std::vector<i64> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const usize n = values.size();
  if (n % 2 == 1) return static_cast<f64>(values[n / 2]);
  return static_cast<f64>(values[n / 2] + values[n / 2 - 1]) / 2.0;
}

}  // namespace wq::report
