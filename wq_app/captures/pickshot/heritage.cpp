#include "wq_app/captures/pickshot/heritage.h"

#include <algorithm>
#include <array>
#include <string>

#include <fmt/format.h>

#include "wq_app/window/session.h"
#include "wq_base/panic.h"
#include "wq_hud/hud.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"

namespace wq::app {
namespace {

using sim::Culture;
using sim::PickKind;
using sim::TechId;
using sim::UnitKind;

constexpr std::array<std::string_view, 9> BUILDING_STATES{
    "silo-nk",        "city-egypt",     "post-swiss",    "port-greece", "airport-usa",
    "factory-poland", "special-locked", "special-limit", "special-loot"};

constexpr f32 HERITAGE_DISTANCE = 55.0f;
constexpr u32 COAST_ROUNDS = 8;
constexpr u32 RIVAL_ROUNDS = 8;
constexpr u32 CAPTURE_TICKS = 1500;

bool heritage_research_state(std::string_view s) {
  return s.starts_with("research-heritage-") || s == "research-noculture" || s == "heritage-locked";
}

template <class T>
std::string enum_name(T v) {
  return std::string(json::EnumNames<T>::names[static_cast<usize>(v)]);
}

// An equality check: its text shows both sides.
template <class T>
bool check_equal(Rig& rig, T left, T right) {
  return rig.check(left == right, fmt::format("assertion `left == right` failed\n  left: {}\n right: {}", enum_name(left),
                                              enum_name(right)));
}

// The unit of the capturer standing on the tile.
bool stands_for(const sim::Match& m, u32 tile, u16 realm) {
  const std::optional<u32> slot = slot_on_tile(m, tile);
  return slot && m.units[*slot].alive && m.units[*slot].owner == realm;
}

// The shore tile nearest the tile, the first of equals.
std::optional<u32> nearest_coast(const sim::TileMap& map, u32 from) {
  std::optional<u32> best;
  f64 best_d = 0;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (!map.is_land(t) || !sim::is_shore(map, t)) continue;
    const f64 d = sim::tile_distance(map, t, from);
    if (!best || d < best_d) best = t, best_d = d;
  }
  return best;
}

// "special-loot": the Egyptian rival's Pyramid city taken at the border.
std::optional<Placement> loot_capture(Rig& rig, u16 me, Culture culture, u32 site) {
  sim::Match& m = rig.session.match;
  if (!check_equal(rig, culture, Culture::Greece)) return std::nullopt;
  const auto [sx, sy] = centre_of(m, site);
  const std::optional<u16> rival = nearest_rival(m, me, sx, sy);
  if (!rig.check(rival.has_value(), "Egyptian rival")) return std::nullopt;
  if (!check_equal(rig, m.players[*rival].culture, Culture::Egypt)) return std::nullopt;
  top_up_gold(m, *rival);
  learn_project(rig, *rival, TechId::Engineering);
  ensure_own_project(rig, *rival);
  learn_project(rig, *rival, TechId::Heritage);
  if (rig.fault) return std::nullopt;
  const std::optional<u32> tile =
      capture_at_border(rig, me, *rival, UnitKind::City, PickKind::Pyramid, "border city capture site", "real Pyramid capture");
  if (!tile) return std::nullopt;
  const sim::PickEntry* p = sim::pick_on(m, *tile);
  if (!rig.check(p != nullptr && p->kind == PickKind::Pyramid,
                 "assertion failed: rig.session.game.pick_on(tile).is_some_and(|p|\n        p.kind == "
                 "wq_sim::PickKind::Pyramid)"))
    return std::nullopt;
  return Placement{*slot_on_tile(m, *tile), *tile};
}

// The heritage building of the seat's culture, built near the focus.
std::optional<Placement> stage_building(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me,
                                        const sim::HeritageProject& h) {
  sim::Match& m = rig.session.match;
  if (state != "special-locked") learn_project(rig, me, TechId::Heritage);
  const UnitKind kind = state == "special-loot" ? UnitKind::City : sim::pick_building(h.path);
  const std::optional<u32> start = m.players[me].start;
  if (!rig.check(start.has_value(), "the seat's start tile")) return std::nullopt;
  if (state == "special-loot" || state == "special-limit") grow_toward(rig, me, *start, 1);
  if (kind == UnitKind::Port) {
    const std::optional<u32> coast = nearest_coast(*m.map, *start);
    if (!rig.check(coast.has_value(), "coastal map")) return std::nullopt;
    for (u32 i = 0; i < COAST_ROUNDS && !rig.fault; ++i) {
      bool room = false;
      for (u32 t = 0; t < m.tile_owner.size() && !room; ++t)
        room = m.tile_owner[t] == me && !sim::build_refusal(m, me, UnitKind::Port, t);
      if (room) break;
      grow_toward(rig, me, *coast, 1);
    }
  }
  if (rig.fault) return std::nullopt;
  std::optional<Placement> site = build_nearest(rig, me, kind, px, pz);
  if (!rig.check(site.has_value(), "special building site")) return std::nullopt;
  if (state == "special-limit") {
    if (!check_equal(rig, h.path, PickKind::Pyramid)) return std::nullopt;
    give_pick(rig, me, site->tile, PickKind::Pyramid);
    const std::optional<Placement> second = build_nearest(rig, me, kind, px + 30.0f, pz);
    if (!rig.check(second.has_value(), "second distinct city for limit")) return std::nullopt;
    const sim::Refusal refused =
        sim::pick_refusal(m, me, second->tile, PickKind::Pyramid);
    if (!rig.check(refused == sim::Refusal("one per realm"),
                   fmt::format("assertion `left == right` failed\n  left: {}\n right: Some(\"one per realm\")",
                               refused ? fmt::format("Some(\"{}\")", *refused) : std::string("None"))))
      return std::nullopt;
    site = second;
  }
  if (state == "special-loot") return loot_capture(rig, me, m.players[me].culture, site->tile);
  return site;
}

}  // namespace

std::optional<u32> capture_at_border(Rig& rig, u16 capturer, u16 owner, UnitKind kind, PickKind pick,
                                     std::string_view no_site, std::string_view not_taken) {
  sim::Match& m = rig.session.match;
  const std::optional<u32> start = m.players.at(owner).start;
  if (!rig.check(start.has_value(), "the owner's start tile")) return std::nullopt;
  grow_toward(rig, owner, *start, 2);
  for (u32 i = 0; i < RIVAL_ROUNDS && !rig.fault; ++i) {
    if (sim::borders_realm(m, capturer, owner)) break;
    grow_toward(rig, capturer, *start, 1);
  }
  const sim::TileMap& map = *m.map;
  std::optional<u32> site;
  for (u32 t = 0; t < m.tile_owner.size() && !site; ++t) {
    if (m.tile_owner[t] != owner) continue;
    const u32 x = map.x_of(t), y = map.y_of(t);
    const bool beside = (x > 0 && m.tile_owner[t - 1] == capturer) ||
                        (x + 1 < map.width && m.tile_owner[t + 1] == capturer) ||
                        (y > 0 && m.tile_owner[t - map.width] == capturer) ||
                        (y + 1 < map.height && m.tile_owner[t + map.width] == capturer);
    if (beside && !sim::build_refusal(m, owner, kind, t)) site = t;
  }
  if (!rig.check(site.has_value(), no_site)) return std::nullopt;
  m.settings.instant_build = true;
  order_and_tick(rig, owner, sim::Action::Build{kind, *site});
  m.settings.instant_build = false;
  give_pick(rig, owner, *site, pick);
  order_and_tick(rig, capturer, sim::Action::SetAttackRatio{0.5});
  order_and_tick(rig, capturer, sim::Action::Attack{*site});
  for (u32 i = 0; i < CAPTURE_TICKS && !rig.fault && !stands_for(m, *site, capturer); ++i) run_ticks(rig, 1);
  if (!rig.check(stands_for(m, *site, capturer), not_taken)) return std::nullopt;
  return site;
}

PickshotFrame stage_heritage(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  const bool research = heritage_research_state(state);
  if (!research && std::ranges::find(BUILDING_STATES, state) == BUILDING_STATES.end()) return not_mine();
  sim::Match& m = rig.session.match;
  m.settings.no_bot_picks = true;
  const Culture culture = m.players.at(me).culture;
  const sim::HeritageProject* h = sim::culture_heritage(culture);
  if (state == "research-noculture") {
    if (!rig.check(h == nullptr, "assertion failed: wq_sim::heritage::heritage_def(culture).is_none()")) return failed();
  } else if (h == nullptr) {
    rig.line(fmt::format(
        "--picks-demo {}: the seat has no culture with a Heritage card; give --cultures on --culture NAME", state));
    return failed();
  } else if (state == "heritage-locked") {
    if (!check_equal(rig, culture, Culture::Usa)) return failed();
    if (!rig.check(sim::own_research_count(m, me) == 0,
                   fmt::format("assertion `left == right` failed\n  left: {}\n right: 0", sim::own_research_count(m, me))))
      return failed();
  } else {
    learn_project(rig, me, h->opens_after);
    ensure_own_project(rig, me);
  }
  if (rig.fault) return failed();
  if (research) {
    // The Research screen at Heritage over a laboratory of the seat's; the
    // capture keeps its own camera.
    if (!rig.check(build_near_point(rig, me, UnitKind::Laboratory, px, pz).has_value(), "laboratory for research facts"))
      return failed();
    rig.hud.open_sheet = 2;
    rig.hud.research.selected = static_cast<i8>(TechId::Heritage);
    return failed();
  }
  const std::optional<Placement> site = stage_building(state, px, pz, rig, me, *h);
  if (rig.fault || !site) return failed();
  rig.selection = site->unit;
  rig.hud.heritage_sheet.reset();
  rig.hud.armed_pick = 255;
  return staged_at(m.map->width, site->tile, HERITAGE_DISTANCE);
}

}  // namespace wq::app
