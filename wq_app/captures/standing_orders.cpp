#include "wq_app/captures/standing_orders.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/pickshot/kit.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/cli/options.h"
#include "wq_app/headless/narration.h"
#include "wq_base/ordered.h"
#include "wq_hud/cards/card_figures.h"
#include "wq_hud/orders/tool_click.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_view/tile_searches.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

f64 tile_centre_distance_sq(const sim::TileMap& map, u32 tile, f64 x, f64 y) {
  const f64 dx = static_cast<f64>(map.x_of(tile)) + 0.5 - x, dy = static_cast<f64>(map.y_of(tile)) + 0.5 - y;
  return dx * dx + dy * dy;
}

bool standing_seated_alive(const sim::Match& m, usize realm) {
  return realm < m.players.size() && m.players[realm].seated && m.players[realm].alive;
}

u32 put_staged_airport(sim::Match& m, u16 owner, u32 tile, u32 level, u8 grounded) {
  const u32 slot = sim::create_unit(m, sim::UnitKind::Airport, owner, tile, sim::unit_data::Structure{.level = level});
  m.air->airport_hangars[tile] = sim::Hangar{.stock = hud::airport_fighters(level), .grounded = grounded};
  return slot;
}

// The fronts by the distance of their centres from the point, nearest first
// (farthest first with `farthest`), equals keeping their order.
void sort_fronts_from(std::vector<LiveFront>& fronts, f64 x, f64 y, bool farthest) {
  if (farthest)
    hud::fronts_farthest_first(fronts, x, y);
  else
    hud::fronts_nearest_first(fronts, x, y);
}

void focus_tick(sim::Match& m, u16 realm, u16 target) {
  const std::vector<sim::Intent> order = {
      sim::Intent{.player = realm, .action = sim::Action::AirFocus{.target = target}}};
  sim::step_match(m, order);
}

void quiet_ticks(sim::Match& m, u32 n) {
  for (u32 i = 0; i < n; ++i) sim::step_match(m, {});
}

void take_eyes(CaptureWorld& w, u16 realm) {
  w.seat = realm;
  w.hud_player = realm;
  w.session->local_realm = realm;
}

}  // namespace

void free_land_within(const sim::Match& m, u32 tile, u32 radius, u16 realm, std::vector<u32>& out) {
  for (const u32 t : disk_tiles(m, tile, radius))
    if (m.map->is_land(t) && m.tile_owner[t] == realm && m.tile_unit[t] == 0) out.push_back(t);
}

std::vector<LiveFront> front_centres_of(const sim::Match& m, u16 realm) {
  std::vector<LiveFront> out;
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.troops < 500.0 || sim::attack_front_tiles(a).size() < 6) continue;
    const u16 other = a.attacker == realm ? a.target : a.target == realm ? a.attacker : u16{0};
    if (other == 0 || other == realm || std::ranges::any_of(out, [&](const LiveFront& f) { return f.realm == other; }))
      continue;
    if (const std::optional<sim::FrontCentre> c = sim::attack_front_centre(m, a)) out.push_back({other, c->x, c->y});
  }
  return out;
}

std::optional<LiveFront> realm_without_air_front(const sim::Match& m, u16 realm, std::span<const LiveFront> fronts) {
  for (const LiveFront& f : fronts) {
    if (sim::air_front_tiles(m, realm, f.realm).empty()) return f;
  }
  return std::nullopt;
}

f64 realm_reach(const sim::Match& m, u16 realm) {
  if (!sim::has_research(m, realm, sim::TechId::Aviation)) return sim::AIR_REACH_WITHOUT_AVIATION;
  const f64 w = m.map->width, h = m.map->height;
  return sim::det_sqrt(w * w + h * h) + 1.0;
}

std::pair<f64, f64> border_centroid(std::span<const u32> border, const sim::Match& m) {
  const std::set<u32> tiles(border.begin(), border.end());
  return view::tile_set_centroid(m, tiles, static_cast<f64>(tiles.size()));
}

std::optional<u32> airport_site_near(const sim::Match& m, u16 realm, std::span<const u32> border,
                                     std::pair<f64, f64> point, std::span<const LiveFront> fronts, f64 reach) {
  if (fronts.empty()) return std::nullopt;
  const std::set<u32> inner_edge(border.begin(), border.end());
  const std::optional<view::FreeNear> site = view::nearest_free_tile_within(
      m, view::TileRange::whole(m), realm, inner_edge, {fronts.front().x, fronts.front().y}, reach, point);
  if (!site) return std::nullopt;
  return site->tile;
}

std::optional<u32> airport_site_fallback(std::optional<u32> site, const sim::Match& m, std::span<const u32> border,
                                         std::span<const LiveFront> fronts) {
  if (site) return site;
  if (fronts.empty()) return std::nullopt;
  std::optional<std::pair<f64, u32>> edge;
  for (const u32 t : border)
    if (const f64 d = tile_centre_distance_sq(*m.map, t, fronts.front().x, fronts.front().y); !edge || d < edge->first)
      edge = {d, t};
  if (!edge) return std::nullopt;
  return edge->second;
}

std::optional<LiveFront> first_unreached_front(std::span<const LiveFront> fronts, const sim::Match& m, u16 realm) {
  const sim::TileMap& map = *m.map;
  const f64 reach = realm_reach(m, realm);
  const auto reaches = [&](const sim::Unit& u, u16 other) {
    if (!u.alive || u.kind != sim::UnitKind::Airport || u.owner != realm) return false;
    const auto* s = u.data.get_if<sim::unit_data::Structure>();
    if (s == nullptr || s->pending != 0) return false;
    return std::ranges::any_of(sim::border_tiles(m, other), [&](u32 t) {
      return m.tile_owner[t] == other && sim::tile_distance(map, u.tile, t) <= reach;
    });
  };
  for (const LiveFront& f : fronts)
    if (std::ranges::none_of(m.units, [&](const sim::Unit& u) { return reaches(u, f.realm); })) return f;
  return std::nullopt;
}

void stage_every_standing_order(CaptureWorld& w, u32 framed) {
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  const u32 home = view::map_tile_accessor(map, framed);
  const u16 realm = m.tile_owner[home] == 0 ? 1 : m.tile_owner[home];
  m.players[realm].auto_expand = true;
  std::vector<u32> free;
  free_land_within(m, home, 20, realm, free);
  u32 airports = 0;
  for (usize i = 0; i < free.size() && airports < 2; i += 4, ++airports)
    put_staged_airport(m, realm, free[i], 1, airports == 0 ? 0 : 1);
  const f64 hx = static_cast<f64>(map.x_of(home)) + 0.5, hy = static_cast<f64>(map.y_of(home)) + 0.5;
  sim::create_unit(m, sim::UnitKind::Satellite, realm, home,
                   sim::unit_data::Satellite{.kind = sim::SatKind::Laser, .x = hx, .y = hy, .vx = 3.0, .vy = 0.0,
                                             .next_act = m.tick + 300, .order = sim::SatOrder::Hold{}});
  std::string ship = "a patrolling warship";
  if (const std::optional<std::pair<f64, u32>> water = nearest_water_within(map, home, 60)) {
    sim::create_unit(m, sim::UnitKind::Warship, realm, water->second,
                     sim::unit_data::Warship{.health = 1000.0, .patrol_center = water->second,
                                             .patrol_target = water->second});
  } else {
    w.say(fmt::format("no open water near {}'s ground for a warship", realm_name(m, realm)));
    ship = "no warship (no nearby water)";
  }
  sim::create_unit(m, sim::UnitKind::Fortress, realm, home,
                   sim::unit_data::Fortress{.health = 40'000.0, .next_shot = m.tick + 750,
                                            .order = sim::FortressOrder::Follow, .level = 1});
  take_eyes(w, realm);
  w.selected_unit.reset();
  w.say(fmt::format("{} given every standing order: {} airport(s), a held satellite, {}, a following Wanderburg, "
                    "expansion on",
                    realm_name(m, realm), airports, ship));
}

std::optional<AirFocusOutcome> play_air_focus(sim::Match& m, std::optional<u32> framed, bool far,
                                              const std::function<void(std::string_view)>& say) {
  const sim::TileMap& map = *m.map;
  // 1–3. The realm with the most live fronts; four are enough.
  std::vector<u16> candidates;
  if (framed) candidates.push_back(view::owner_near(m, *framed));
  for (usize r = 1; r < m.players.size(); ++r)
    if (standing_seated_alive(m, r)) candidates.push_back(static_cast<u16>(r));
  std::optional<std::pair<u16, std::vector<LiveFront>>> pick;
  for (usize i = 0; i < std::min<usize>(candidates.size(), 120); ++i) {
    if (!standing_seated_alive(m, candidates[i])) continue;
    std::vector<LiveFront> fronts = front_centres_of(m, candidates[i]);
    if (!pick || fronts.size() > pick->second.size()) pick = {candidates[i], std::move(fronts)};
    if (pick->second.size() >= 4) break;
  }
  if (!pick || pick->second.empty()) {
    say("no realm with a live front found to stage Air focus on");
    return std::nullopt;
  }
  const u16 realm = pick->first;
  std::vector<LiveFront> fronts = std::move(pick->second);
  if (fronts.size() < 3)
    say(fmt::format("only {} live front(s) found for {}: staging fewer than the three asked for", fronts.size(),
                    realm_name(m, realm)));
  // 5–6. From the home point, nearest first; the farthest comes third when
  // the third is in reach.
  const std::span<const u32> border = sim::border_tiles(m, realm);
  const u32 home = border.empty() ? 0 : border.front();
  const f64 hx = static_cast<f64>(map.x_of(home)) + 0.5, hy = static_cast<f64>(map.y_of(home)) + 0.5;
  sort_fronts_from(fronts, hx, hy, false);
  const f64 reach = realm_reach(m, realm);
  if (fronts.size() >= 3 &&
      (fronts[2].x - hx) * (fronts[2].x - hx) + (fronts[2].y - hy) * (fronts[2].y - hy) <= reach * reach)
    std::swap(fronts[2], fronts.back());
  // 7–9. No bot turn undoes the scene; a rich realm with an airport toward
  // its nearest front.
  m.players[realm].kind = sim::RealmKind::Player;
  const std::pair<f64, f64> centroid = border_centroid(border, m);
  const std::pair<f64, f64> midpoint{(centroid.first + fronts.front().x) / 2.0,
                                     (centroid.second + fronts.front().y) / 2.0};
  const std::optional<u32> site = airport_site_fallback(
      airport_site_near(m, realm, border, midpoint, fronts, reach - 30.0), m, border, fronts);
  if (!site) {
    say(fmt::format("{} has no border left to plant the airport on", realm_name(m, realm)));
    return std::nullopt;
  }
  m.players[realm].gold = 1'000'000'000.0;
  put_staged_airport(m, realm, *site, 2, 0);
  // 10–12. The wait, then the focus on the front nearest the airport.
  quiet_ticks(m, 40);
  const f64 ax = static_cast<f64>(map.x_of(*site)) + 0.5, ay = static_cast<f64>(map.y_of(*site)) + 0.5;
  fronts = front_centres_of(m, realm);
  if (fronts.empty()) {
    say(fmt::format("{}'s fronts did not outlast the wait; no realm left to focus on", realm_name(m, realm)));
    return std::nullopt;
  }
  sort_fronts_from(fronts, ax, ay, false);
  std::vector<std::string> names;
  for (const LiveFront& f : fronts) names.emplace_back(realm_name(m, f.realm));
  u16 focus = fronts.front().realm;
  focus_tick(m, realm, focus);
  quiet_ticks(m, 10);
  // 13. A front that ended hands the focus to the nearest left.
  if (!hud::front_centre(m, realm, focus)) {
    std::vector<LiveFront> left = front_centres_of(m, realm);
    sort_fronts_from(left, ax, ay, false);
    if (!left.empty()) {
      focus = left.front().realm;
      focus_tick(m, realm, focus);
    }
  }
  // 14. Out of every airport's reach.
  if (far) {
    std::vector<LiveFront> out = front_centres_of(m, realm);
    sort_fronts_from(out, ax, ay, true);
    if (const std::optional<LiveFront> unreached = first_unreached_front(out, m, realm)) {
      focus = unreached->realm;
      focus_tick(m, realm, focus);
      say(fmt::format("the focus moved to {}, a front no airport reaches", realm_name(m, focus)));
    } else {
      say(fmt::format("every front of {} is in its airport's reach (Aviation {}): the focus stays",
                      realm_name(m, realm), sim::has_research(m, realm, sim::TechId::Aviation)));
    }
  }
  say(fmt::format("{} focused on {}: {} front(s) found ({})", realm_name(m, realm), realm_name(m, focus), names.size(),
                  fmt::join(names, ", ")));
  return AirFocusOutcome{.realm = realm, .focus = focus, .airport = *site};
}

void stage_standing_orders(CaptureWorld& w, const Options& o) {
  if (o.demo_standing_orders)
    if (const std::optional<u32> framed = framed_tile(w.match(), w.camera)) stage_every_standing_order(w, *framed);
  if (!o.demo_air_focus) return;
  // The focus line is the last the scene prints; the view and the camera
  // print nothing, so it comes before them.
  const std::optional<AirFocusOutcome> air =
      play_air_focus(w.match(), framed_tile(w.match(), w.camera), o.air_focus_far, say_of(w));
  if (!air) return;
  // 15–16. Whose eyes, the view brought up, the camera on the focused front.
  take_eyes(w, air->realm);
  sim::Match& m = w.match();
  MatchSession& s = *w.session;
  view::advance_view(s.view, m, 0.0f, {}, false, {}, {});
  view::refresh_atlantis_and_flags(s.view, m);
  const std::optional<hud::FrontCentre> centre = hud::front_centre(m, air->realm, air->focus);
  const f64 ax = static_cast<f64>(m.map->x_of(air->airport)) + 0.5, ay = static_cast<f64>(m.map->y_of(air->airport)) + 0.5;
  move_capture_camera(w, static_cast<f32>(centre ? centre->x : ax), static_cast<f32>(centre ? centre->y : ay), 260.0f);
}

}  // namespace wq::app
