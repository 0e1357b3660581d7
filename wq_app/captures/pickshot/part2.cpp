#include "wq_app/captures/pickshot/part2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/pickshot/research_scenes.h"
#include "wq_app/window/session.h"
#include "wq_base/panic.h"
#include "wq_sim/airlift.h"
#include "wq_sim/event.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_view/air/airlift_flights.h"
#include "wq_view/paths/path_marks.h"

namespace wq::app {
namespace {

using sim::PickKind;
using sim::UnitKind;
namespace ev = sim::events;

constexpr std::array<std::string_view, 15> PART2_STATES{
    "city-tiers", "port-tiers",    "airport-tiers",  "silo-tiers",     "cracked", "shelter-band", "battery-fire",
    "harbour-ring", "airlift-apron", "airlift-flight", "airlift-landing", "far",     "spark",        "spark-part2",
    "chips-part2"};
constexpr std::array<std::string_view, 3> PART2_AIRLIFT_STATES{"airlift-apron", "airlift-flight", "airlift-landing"};

constexpr u32 ARMED_RESEARCH = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 7) | (1u << 8) | (1u << 13);
constexpr f64 ARMED_GOLD = 100'000'000.0;
constexpr f32 SLOT_SPACING = 7.5f;
constexpr u32 CRACK_AHEAD_TICKS = 1800;
constexpr u8 NO_PICK = sim::NO_BYTE;

struct Tiers {
  std::string_view state;
  UnitKind kind;
  u32 levels;
  std::array<PickKind, 3> picks;
};
constexpr std::array<Tiers, 4> TIERS{{
    {"city-tiers", UnitKind::City, 6, {PickKind::Garrison, PickKind::Exchange, PickKind::Shelter}},
    {"port-tiers", UnitKind::Port, 3, {PickKind::FreePort, PickKind::HarbourBattery, PickKind::NavalYard}},
    {"airport-tiers", UnitKind::Airport, 2, {PickKind::HardenedHangars, PickKind::ForwardStrip, PickKind::Airlift}},
    {"silo-tiers", UnitKind::MissileSilo, 2, {PickKind::FastReload, PickKind::HardenedSilo, PickKind::DeepMagazine}},
}};
constexpr std::array<UnitKind, 6> SPARK_KINDS{UnitKind::DefensePost, UnitKind::SamLauncher, UnitKind::City,
                                              UnitKind::Port,        UnitKind::Airport,     UnitKind::MissileSilo};
constexpr std::array<std::pair<UnitKind, PickKind>, 3> CRACKED{{{UnitKind::City, PickKind::Shelter},
                                                                {UnitKind::Airport, PickKind::HardenedHangars},
                                                                {UnitKind::MissileSilo, PickKind::HardenedSilo}}};

constexpr u8 pick_byte(PickKind p) { return static_cast<u8>(p); }

bool part2_listed(std::span<const std::string_view> names, std::string_view s) {
  return std::ranges::find(names, s) != names.end();
}

SceneFocus centred_on(const sim::Match& m, u32 tile, f32 distance) {
  const auto [x, y] = centre_of(m, tile);
  return {x, y, distance};
}

// The nearest rival of the seat at the point, or the seat itself.
u16 rival_or_seat(const sim::Match& m, u16 me, f32 px, f32 py) { return nearest_rival(m, me, px, py).value_or(me); }

// The events seen by the world view at the match's time, the seat viewing,
// then kept as the tick's own.
void show_events(Rig& rig, u16 me, std::vector<sim::Event> events) {
  sim::Match& m = rig.session.match;
  if (rig.marks) view::note_mark_events(*rig.marks, m, events, static_cast<f32>(m.tick) * 0.1f, me);
  for (sim::Event& e : events) m.events.push_back(std::move(e));
}

ev::AirliftCut staged_cut(u16 me, u32 sam, u16 rival) {
  return {.owner = me, .sam = sam, .sam_owner = rival, .lost = 400000.0, .left = 600000.0};
}

// What a state stages on; a site that cannot be claimed ends it unstaged.
struct Part2Stage {
  Rig& rig;
  std::string_view state;
  u16 me;
  f32 x, y;

  std::optional<u32> site(u16 realm, u32 slot) const { return claim_site(rig.session.match, realm, x, y, slot); }
  std::optional<u32> site_at(u16 realm, f32 px, f32 py, u32 slot) const {
    return claim_site(rig.session.match, realm, px, py, slot);
  }
  // A structure on a new site of the realm; none without a site.
  std::optional<u32> built(u16 realm, u32 slot, UnitKind kind, u32 level, u8 pick, bool cracked = false) const {
    const std::optional<u32> t = site(realm, slot);
    if (t) place_structure(rig.session.match, realm, kind, level, *t, pick, cracked);
    return t;
  }
  std::optional<u32> built_at(u16 realm, f32 px, f32 py, u32 slot, UnitKind kind, u32 level, u8 pick) const {
    const std::optional<u32> t = site_at(realm, px, py, slot);
    if (t) place_structure(rig.session.match, realm, kind, level, *t, pick, false);
    return t;
  }
};

std::optional<SceneFocus> stage_tiers(const Part2Stage& s, const Tiers& tiers, u16 rival) {
  std::vector<u32> sites;
  u32 k = 0;
  for (u32 level = 1; level <= tiers.levels; ++level)
    for (const PickKind pick : tiers.picks) {
      const u16 owner = k % 4 == 3 ? rival : s.me;
      const std::optional<u32> t = s.built(owner, k, tiers.kind, level, pick_byte(pick));
      if (!t) return std::nullopt;
      sites.push_back(*t);
      ++k;
    }
  s.rig.line(fmt::format("--picks-demo {}: staged {} {} picks", s.state, sites.size(),
                         json::EnumNames<UnitKind>::names[static_cast<u8>(tiers.kind)]));
  return frame_part2_tiles(s.rig.session.match, sites, 70.0f);
}

std::optional<SceneFocus> stage_far(const Part2Stage& s) {
  std::vector<u32> sites;
  for (u8 k = 0; k <= pick_byte(PickKind::DeepMagazine); ++k) {
    const auto pick = static_cast<PickKind>(k);
    const std::optional<u32> t = s.built(s.me, k, sim::pick_building(pick), 2, k);
    if (!t) return std::nullopt;
    sites.push_back(*t);
  }
  SceneFocus f = frame_part2_tiles(s.rig.session.match, sites, 80.0f);
  f.distance = 650.0f;
  return f;
}

std::optional<SceneFocus> stage_spark(const Part2Stage& s) {
  std::vector<u32> sites;
  for (u32 i = 0; i < SPARK_KINDS.size(); ++i)
    for (const u32 level : {1u, 3u}) {
      const std::optional<u32> t = s.built(s.me, 2 * i + (level == 3 ? 1 : 0), SPARK_KINDS[i], level, NO_PICK);
      if (!t) return std::nullopt;
      sites.push_back(*t);
    }
  return frame_part2_tiles(s.rig.session.match, sites, 100.0f);
}

std::optional<SceneFocus> stage_cracked(const Part2Stage& s) {
  std::vector<u32> sites;
  for (u32 i = 0; i < CRACKED.size(); ++i) {
    const std::optional<u32> t = s.built(s.me, i, CRACKED[i].first, 2, pick_byte(CRACKED[i].second), true);
    if (!t) return std::nullopt;
    sites.push_back(*t);
  }
  return frame_part2_tiles(s.rig.session.match, sites, 65.0f);
}

std::optional<SceneFocus> stage_battery_fire(const Part2Stage& s) {
  sim::Match& m = s.rig.session.match;
  arm_realm(m, s.me);
  const std::optional<u32> a = s.built(s.me, 0, UnitKind::Port, 2, pick_byte(PickKind::HarbourBattery));
  if (!a) return std::nullopt;
  const u16 rival = rival_or_seat(m, s.me, s.x, s.y);
  const std::optional<u32> b = s.site_at(rival, s.x + 28.0f, s.y, 1);
  if (!b) return std::nullopt;
  show_events(s.rig, s.me, {ev::CoastFired{.tile = *a, .owner = s.me, .at = *b, .target_kind = {}}});
  const std::array tiles{*a, *b};
  return frame_part2_tiles(m, tiles, 85.0f);
}

std::optional<SceneFocus> stage_chips(const Part2Stage& s) {
  sim::Match& m = s.rig.session.match;
  arm_realm(m, s.me);
  const u16 rival = rival_or_seat(m, s.me, s.x, s.y);
  arm_realm(m, rival);
  const std::optional<u32> a =
      s.built_at(s.me, s.x - 18.0f, s.y, 0, UnitKind::City, 3, pick_byte(PickKind::Shelter));
  if (!a) return std::nullopt;
  const std::optional<u32> b =
      s.built_at(s.me, s.x + 2.0f, s.y, 1, UnitKind::Port, 2, pick_byte(PickKind::HarbourBattery));
  if (!b) return std::nullopt;
  const std::optional<u32> c =
      s.built_at(rival, s.x + 22.0f, s.y, 2, UnitKind::SamLauncher, 2, pick_byte(PickKind::Flak));
  if (!c) return std::nullopt;
  const std::optional<u32> d = s.site_at(rival, s.x + 8.0f, s.y + 18.0f, 3);
  if (!d) return std::nullopt;
  show_events(s.rig, s.me,
              {ev::Sheltered{.tile = *a, .owner = s.me, .saved = 120000.0},
               ev::CoastFired{.tile = *b, .owner = s.me, .at = *d, .target_kind = {}}, staged_cut(s.me, *c, rival)});
  const std::array tiles{*a, *b, *c, *d};
  return frame_part2_tiles(m, tiles, 90.0f);
}

std::string aim_answer(const sim::Match& m, u16 me, u16 rival) {
  const std::optional<std::string_view> refusal = sim::check_aim_target(m, me, rival);
  return refusal ? fmt::format("Err(\"{}\")", *refusal) : std::string("Ok(())");
}

std::optional<SceneFocus> stage_airlift(const Part2Stage& s) {
  sim::Match& m = s.rig.session.match;
  arm_realm(m, s.me);
  u16 rival = rival_or_seat(m, s.me, s.x, s.y);
  if (rival == s.me || sim::check_aim_target(m, s.me, rival)) {
    for (u16 r = 1; r < m.players.size(); ++r)
      if (r != s.me && !sim::check_aim_target(m, s.me, r)) {
        rival = r;
        break;
      }
  }
  m.settings.spawn_immunity_ticks = 0;
  arm_realm(m, rival);
  const std::optional<u32> a =
      s.built_at(s.me, s.x - 35.0f, s.y, 0, UnitKind::Airport, 2, pick_byte(PickKind::Airlift));
  if (!a) return std::nullopt;
  const std::optional<u32> b = s.site_at(rival, s.x + 45.0f, s.y, 1);
  if (!b) return std::nullopt;
  m.players[s.me].troops = std::max(m.players[s.me].troops, 2'000'000.0);
  const u32 t0 = m.tick;
  m.air->drop_records.push_back({.sams = {},
                                 .troops = 1'000'000.0,
                                 .from = *a,
                                 .to = *b,
                                 .launched = t0,
                                 .leave = t0 + 40,
                                 .arrive = t0 + 120,
                                 .owner = s.me,
                                 .victim = rival,
                                 .reinforce = false});
  const std::optional<std::pair<u32, u16>> lands =
      view::airlift_drop_target(m, view::plan_fields_of(m.air->drop_records.back()));
  if (lands)
    s.rig.line(fmt::format("--picks-demo {}: the staged drop lands at {}", s.state, tile_pair(m, lands->first)));
  else
    s.rig.line(fmt::format("--picks-demo {}: the staged drop would come home: {}", s.state, aim_answer(m, s.me, rival)));
  m.tick = s.state == "airlift-apron" ? t0 + 10 : s.state == "airlift-landing" ? t0 + 119 : t0 + 80;
  const sim::TileMap& map = *m.map;
  if (s.state == "airlift-flight") {
    const f32 cx = static_cast<f32>((map.x_of(*a) + map.x_of(*b)) / 2);
    const f32 cy = static_cast<f32>((map.y_of(*a) + map.y_of(*b)) / 2);
    const std::optional<u32> c = s.built_at(rival, cx, cy, 2, UnitKind::SamLauncher, 2, pick_byte(PickKind::Flak));
    if (!c) return std::nullopt;
    m.air->drop_records.front().sams.push_back(*c);
    show_events(s.rig, s.me, {staged_cut(s.me, *c, rival)});
  }
  const auto [ax, ay] = centre_of(m, *a);
  const auto [bx, by] = centre_of(m, *b);
  return SceneFocus{(ax + bx) / 2.0f, (ay + by) / 2.0f, 120.0f};
}

std::optional<SceneFocus> stage_state(const Part2Stage& s, u16 rival) {
  sim::Match& m = s.rig.session.match;
  const std::string_view st = s.state;
  for (const Tiers& t : TIERS)
    if (st == t.state) return stage_tiers(s, t, rival);
  if (st == "far") return stage_far(s);
  if (st == "spark" || st == "spark-part2") return stage_spark(s);
  if (st == "cracked") return stage_cracked(s);
  if (st == "shelter-band") {
    arm_realm(m, s.me);
    const std::optional<u32> t = s.built(s.me, 0, UnitKind::City, 4, pick_byte(PickKind::Shelter));
    if (!t) return std::nullopt;
    return centred_on(m, *t, 70.0f);
  }
  if (st == "harbour-ring") {
    arm_realm(m, s.me);
    if (m.settings.cultures) learn_seat_heritage(s.rig, s.me);
    const std::optional<u32> t = s.built(s.me, 0, UnitKind::Port, 2, pick_byte(PickKind::HarbourBattery));
    if (!t) return std::nullopt;
    s.rig.line(fmt::format("the Harbour Battery's ring: {} tiles", 80));
    return centred_on(m, *t, 256.0f);
  }
  if (st == "battery-fire") return stage_battery_fire(s);
  if (st == "chips-part2") return stage_chips(s);
  return stage_airlift(s);
}

}  // namespace

void arm_realm(sim::Match& m, u16 realm) {
  WQ_ASSERT(realm < m.players.size() && realm < m.realm_rules.size());
  m.realm_rules[realm].research |= ARMED_RESEARCH;
  m.players[realm].gold = std::max(m.players[realm].gold, ARMED_GOLD);
}

std::optional<u32> claim_site(sim::Match& m, u16 realm, f32 px, f32 py, u32 slot) {
  WQ_ASSERT(m.map);
  const sim::TileMap& map = *m.map;
  const f32 tx = px + (static_cast<f32>(slot % 6) - 2.5f) * SLOT_SPACING;
  const f32 ty = py + (static_cast<f32>(slot / 6) - 1.5f) * SLOT_SPACING;
  std::optional<u32> best;
  f32 best_key = 0;
  // Squared distances are never negative, so the float order is the total one;
  // the scan in tile order keeps the lower tile of equals.
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (!map.is_land(t) || m.tile_unit[t] != 0) continue;
    const f32 key = nearest_key(map.width, t, tx, ty);
    if (!best || key < best_key) best = t, best_key = key;
  }
  if (best) sim::tile_owner_change(m, *best, realm);
  return best;
}

u32 place_structure(sim::Match& m, u16 owner, UnitKind kind, u32 level, u32 tile, u8 pick, bool cracked) {
  sim::tile_owner_change(m, tile, owner);
  const u32 slot = sim::create_unit(m, kind, owner, tile, sim::UnitData{sim::UnitData::Structure{.level = level}});
  if (pick != NO_PICK)
    m.picks.insert_or_assign(tile, sim::PickEntry{.active_at = 0,
                                                  .serial = sim::unit_id_of(m, slot),
                                                  .tarp = false,
                                                  .kind = static_cast<PickKind>(pick)});
  if (cracked) m.blast_marks[tile] = m.tick + CRACK_AHEAD_TICKS;
  return slot;
}

SceneFocus frame_part2_tiles(const sim::Match& m, std::span<const u32> tiles, f32 minimum) {
  f32 sx = 0, sy = 0;
  for (const u32 t : tiles) {
    const auto [x, y] = centre_of(m, t);
    sx += x;
    sy += y;
  }
  const f32 n = static_cast<f32>(std::max<usize>(tiles.size(), 1));
  const f32 mx = sx / n, my = sy / n;
  f32 r = 0;
  for (const u32 t : tiles) {
    const auto [x, y] = centre_of(m, t);
    r = std::max(r, std::hypot(x - mx, y - my));
  }
  return {mx, my + 0.15f * r, std::max(2.25f * r + 35.0f, minimum)};
}

std::optional<f32> part2_distance(std::string_view state, f32 distance, bool phone) {
  if (!part2_listed(PART2_STATES, state)) return std::nullopt;
  f32 d = distance;
  if (state == "far") return 650.0f;
  if (state == "spark" || state == "spark-part2") d = 135.0f;
  if (state == "chips-part2") d = 90.0f;
  if (part2_listed(PART2_AIRLIFT_STATES, state)) d = 140.0f;
  return phone && state != "harbour-ring" ? d * 0.55f : d;
}

PickshotFrame part2_scene(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  sim::Match& m = rig.session.match;
  const u16 rival = rival_or_seat(m, me, px, pz);
  arm_realm(m, me);
  arm_realm(m, rival);
  if (!part2_listed(PART2_STATES, state)) return not_mine();
  const std::optional<SceneFocus> f = stage_state({rig, state, me, px, pz}, rival);
  if (!f) return not_mine();
  return {FrameKind::Staged, *f};
}

}  // namespace wq::app
