#include "wq_app/captures/pickshot/culturevisuals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/pickshot/heritage.h"
#include "wq_app/captures/pickshot/map.h"
#include "wq_app/captures/pickshot/specials3.h"
#include "wq_app/window/session.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/research.h"

namespace wq::app {
namespace {

using sim::Culture;
using sim::PickKind;
using sim::UnitKind;

constexpr std::array<std::string_view, 10> CULTURE_VISUAL_STATES{
    "sigils-far",  "pyramid-400",   "pyramid-far",  "pyramid-near", "winged-hall",
    "winged-train", "parade-square", "seilbahn-far", "seilbahn-cut", "seilbahn-lake"};

// The six cultures' buildings of "sigils-far", each with the state that stages it.
struct SigilRow {
  Culture culture;
  std::string_view state;
  bool special;  // staged by the specials states, not the heritage ones
};
constexpr std::array<SigilRow, 6> SIGIL_ROWS{{
    {Culture::Egypt, "pyramid-card", true},
    {Culture::Switzerland, "post-swiss", false},
    {Culture::Poland, "factory-poland", false},
    {Culture::Greece, "port-greece", false},
    {Culture::Usa, "airport-usa", false},
    {Culture::NorthKorea, "silo-nk", false},
}};

constexpr f32 FAR_DISTANCE = 650.0f;
constexpr u32 WING_TRAIN_WAIT_TICKS = 7000;
constexpr f64 CLEAR_OF_STRUCTURES = 8.0;
constexpr f64 STRONGHOLD_CLEARANCE = 14.0;
constexpr f64 LAKE_MAX_DISTANCE = 90.0;
constexpr u32 CABLE_TICKS = 22;

std::string culture_name(Culture c) { return std::string(json::EnumNames<Culture>::names[static_cast<usize>(c)]); }

// The specials state that stages the building of a pyramid-, winged- or parade- state.
std::string_view card_state(std::string_view state) {
  if (state.starts_with("pyramid-")) return "pyramid-card";
  if (state.starts_with("winged-")) return "armoury-card";
  return "parade-card";
}

// The structure the scene selected, none when it selected none.
std::optional<u32> selected(const Rig& rig) { return rig.selection ? *rig.selection : std::nullopt; }

PickshotFrame sigils_far(Rig& rig) {
  sim::Match& m = rig.session.match;
  std::string seats;
  for (const sim::Realm& r : m.players)
    seats += fmt::format("{}(\"{}\", {}, {}, {})", seats.empty() ? "" : ", ", r.name, r.id, r.seated,
                         culture_name(r.culture));
  rig.line(fmt::format("sigil seats: [{}]", seats));
  f32 sx = 0, sy = 0;
  for (const SigilRow& row : SIGIL_ROWS) {
    const auto seat = std::ranges::find_if(
        m.players, [&](const sim::Realm& r) { return r.seated && r.id != 0 && r.culture == row.culture; });
    if (!rig.check(seat != m.players.end(), "six real culture seats")) return failed();
    const u16 id = seat->id;
    if (!rig.check(seat->start.has_value(), "the seat's start tile")) return failed();
    const auto [fx, fy] = centre_of(m, *seat->start);
    top_up_gold(m, id);
    if (row.special) {
      if (!rig.check(stage_specials(row.state, fx, fy, rig, id).kind != FrameKind::NotMine,
                     "the specials scene's state"))
        return failed();
    } else {
      if (!rig.check(stage_heritage(row.state, fx, fy, rig, id).kind != FrameKind::NotMine,
                     "the heritage scene's state"))
        return failed();
      const std::optional<u32> slot = selected(rig);
      if (!rig.check(slot.has_value(), "a selected structure")) return failed();
      const sim::HeritageProject* h = sim::culture_heritage(row.culture);
      if (!rig.check(h != nullptr, "the seat's culture has a Heritage record")) return failed();
      give_pick(rig, id, m.units.at(*slot).tile, h->path);
    }
    if (rig.fault) return failed();
    const std::optional<u32> slot = selected(rig);
    if (!rig.check(slot.has_value(), "a selected structure")) return failed();
    const auto [x, y] = centre_of(m, m.units.at(*slot).tile);
    sx += x, sy += y;
    std::string after;
    for (const sim::Realm& r : m.players)
      after += fmt::format("{}({}, {}, {})", after.empty() ? "" : ", ", r.id, r.seated, culture_name(r.culture));
    rig.line(fmt::format("after {}: [{}]", culture_name(row.culture), after));
  }
  return {FrameKind::Staged, {sx / 6.0f, sy / 6.0f, FAR_DISTANCE}};
}

// A live train carrying a wing, no building within 8 tiles of it.
std::optional<u32> clear_wing_train(const sim::Match& m) {
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.kind != UnitKind::Train) continue;
    const auto* t = u.data.get_if<sim::UnitData::Train>();
    if (t == nullptr || t->wing == sim::Wing::None) continue;
    const bool crowded = std::ranges::any_of(m.units, [&](const sim::Unit& b) {
      return b.alive && sim::is_building_kind(b.kind) && sim::tile_distance(*m.map, b.tile, u.tile) < CLEAR_OF_STRUCTURES;
    });
    if (!crowded) return u.tile;
  }
  return std::nullopt;
}

PickshotFrame winged_train(PickshotFrame f, Rig& rig) {
  sim::Match& m = rig.session.match;
  for (u32 i = 0; i < WING_TRAIN_WAIT_TICKS && !rig.fault; ++i) {
    if (const std::optional<u32> tile = clear_wing_train(m)) {
      const auto [x, y] = centre_of(m, *tile);
      f.focus = {x, y, 15.0f};
      rig.line(fmt::format("winged train clear engine framing {}", point_text(x, y)));
      break;
    }
    run_ticks(rig, 1);
  }
  const bool winged = std::ranges::any_of(m.units, [](const sim::Unit& u) {
    const auto* t = u.data.get_if<sim::UnitData::Train>();
    return u.alive && t != nullptr && (t->wing == sim::Wing::Crate || t->wing == sim::Wing::Delivered);
  });
  if (!rig.check(winged, "assertion failed: rig.session.game.units.iter().any(|u|\n        u.alive && matches!(u.data, "
                         "UnitData::Train { wing: Wing::Crate | Wing::Delivered, .. }))"))
    return failed();
  return f;
}

// The realm's shore tiles where a post may stand, clear of Strongholds, in tile order.
std::vector<u32> cable_candidates(const sim::Match& m, u16 me) {
  std::vector<u32> strongholds;
  for (const sim::Unit& u : m.units)
    if (u.alive && u.kind == UnitKind::Stronghold) strongholds.push_back(u.tile);
  std::vector<u32> out;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != me || !sim::is_shore(*m.map, t) ||
        sim::build_refusal(m, me, UnitKind::DefensePost, t))
      continue;
    if (std::ranges::any_of(strongholds,
                            [&](u32 s) { return sim::tile_distance(*m.map, s, t) < STRONGHOLD_CLEARANCE; }))
      continue;
    out.push_back(t);
  }
  return out;
}

PickshotFrame lake_cable(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  sim::Match& m = rig.session.match;
  if (!rig.check(stage_heritage("post-swiss", px, pz, rig, me).kind == FrameKind::Staged, "the heritage scene's state"))
    return failed();
  const std::optional<u32> start = m.players.at(me).start;
  if (!rig.check(start.has_value(), "the seat's start tile")) return failed();
  grow_toward(rig, me, *start, 3);
  if (rig.fault) return failed();
  const std::vector<u32> candidates = cable_candidates(m, me);
  const std::optional<LakePair> pair = lake_cable_pair(*m.map, candidates, state == "seilbahn-far" ? 75.0 : 25.0);
  if (!rig.check(pair.has_value(), "legal substantial-water lake pair")) return failed();
  rig.line(fmt::format("lake cable actual water fraction {:.3f}", pair->fraction));
  if (!rig.check(build_post_at(rig, me, pair->b).has_value(), "a post at the cable's far end")) return failed();
  give_pick(rig, me, pair->b, PickKind::Bastion);
  if (!rig.check(build_post_at(rig, me, pair->a).has_value(), "a post at the cable's near end")) return failed();
  give_pick(rig, me, pair->a, PickKind::Seilbahn);
  order_and_tick(rig, me, sim::Action::AimCable{pair->a, pair->b});
  run_ticks(rig, CABLE_TICKS);
  const auto cable = std::ranges::find_if(m.trenches, [](const sim::PostLink& t) { return t.cable; });
  if (!rig.check(cable != m.trenches.end(), "actual water cable")) return failed();
  if (!rig.check(std::ranges::any_of(cable->tiles, [&](u32 t) { return !m.map->is_land(t); }),
                 "lake fixture crosses water"))
    return failed();
  const u32 end_a = cable->a, end_b = cable->b;
  const auto [ax, ay] = centre_of(m, end_a);
  const auto [bx, by] = centre_of(m, end_b);
  const f32 mx = (ax + bx) / 2.0f, my = (ay + by) / 2.0f;
  rig.line(fmt::format("lake endpoints {} {}; midpoint {}", point_text(ax, ay), point_text(bx, by), point_text(mx, my)));
  if (state == "seilbahn-cut") {
    const std::optional<u32> slot = slot_on_tile(m, end_b);
    if (!rig.check(slot.has_value(), "a structure on the cable's end")) return failed();
    order_and_tick(rig, me, sim::Action::Demolish{*slot});
    const auto cut = [&] {
      return std::ranges::any_of(m.events, [&](const sim::Event& e) {
        const auto* c = e.get_if<sim::events::CableCut>();
        return c != nullptr && c->at == end_b;
      });
    };
    for (u32 i = 0; i < CABLE_TICKS && !rig.fault && !cut(); ++i) run_ticks(rig, 1);
    if (!rig.check(std::ranges::none_of(m.trenches, [](const sim::PostLink& t) { return t.cable; }),
                   "assertion failed: !rig.session.game.trenches.iter().any(|t| t.cable)"))
      return failed();
  }
  clear_staging_marks(rig);
  return {FrameKind::Staged, {mx, my, state == "seilbahn-far" ? FAR_DISTANCE : 95.0f}};
}

}  // namespace

f32 pyramid_shift(f32 distance) { return 2.0f * std::min(std::max(std::sqrt(distance / 22.0f), 1.6f), 4.0f); }

std::optional<LakePair> lake_cable_pair(const sim::TileMap& map, std::span<const u32> candidates, f64 min_distance) {
  std::optional<LakePair> best;
  const auto open_water = [&](u32 mid) {
    const i64 cx = map.x_of(mid), cy = map.y_of(mid);
    if (cx < 4 || cy < 4 || cx + 4 >= map.width || cy + 4 >= map.height) return false;
    for (i64 y = cy - 4; y <= cy + 4; ++y)
      for (i64 x = cx - 4; x <= cx + 4; ++x)
        if (map.is_land(static_cast<u32>(y * map.width + x))) return false;
    return true;
  };
  for (usize i = 0; i < candidates.size(); ++i)
    for (usize j = i + 1; j < candidates.size(); ++j) {
      const u32 a = candidates[i], b = candidates[j];
      const f64 d = sim::tile_distance(map, a, b);
      if (d < min_distance || d > LAKE_MAX_DISTANCE) continue;
      const std::vector<u32> line = line_tiles(map, a, b);
      if (line.empty()) continue;
      const usize water = static_cast<usize>(std::ranges::count_if(line, [&](u32 t) { return !map.is_land(t); }));
      if (water < 15 || 4 * water < line.size() || !open_water(line[line.size() / 2])) continue;
      const f64 fraction = static_cast<f64>(water) / static_cast<f64>(line.size());
      if (!best || fraction > best->fraction) best = LakePair{a, b, fraction};
    }
  return best;
}

PickshotFrame culturevisuals_scene(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  if (std::ranges::find(CULTURE_VISUAL_STATES, state) == CULTURE_VISUAL_STATES.end()) return not_mine();
  PickshotFrame f;
  if (state == "sigils-far") {
    f = sigils_far(rig);
  } else if (state.starts_with("seilbahn-")) {
    f = lake_cable(state, px, pz, rig, me);
  } else {
    const std::string_view card = card_state(state);
    f = stage_specials(card, px, pz, rig, me);
    if (!rig.check(f.kind == FrameKind::Staged, fmt::format("the specials scene staged {}", card))) return failed();
    if (state == "winged-train") {
      f = winged_train(f, rig);
    } else {
      f.focus.distance = state == "pyramid-400" ? 400.0f : state == "pyramid-far" ? FAR_DISTANCE : 25.0f;
      if (state.starts_with("pyramid-")) f.focus.x += pyramid_shift(f.focus.distance);
    }
  }
  if (rig.fault || f.kind != FrameKind::Staged) return failed();
  clear_staging_marks(rig);
  return f;
}

}  // namespace wq::app
