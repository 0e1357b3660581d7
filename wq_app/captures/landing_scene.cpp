// A realm's boat sent across the sea to a rival's shore while its Wanderburg
// stands on its own land near that shore, played until the boat lands.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/hull_scenes.h"
#include "wq_app/captures/orbit_scenes.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/cli/options.h"
#include "wq_app/headless/narration.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/fortress/fortress_sway.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_view/lists.h"
#include "wq_view/tile_searches.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

namespace ev = sim::events;

// How far the search for a shore reaches round the anchor, and how near the
// lander's own land must lie.
constexpr i64 SHORE_SEARCH = 120;
constexpr i64 LANDER_REACH = 22;

bool landing_seated_alive(const sim::Match& m, u16 realm) {
  return realm < m.players.size() && m.players[realm].seated && m.players[realm].alive;
}

}  // namespace

std::vector<ShoreCandidate> landing_shores(const sim::Match& m, u16 lander, u32 anchor) {
  const sim::TileMap& map = *m.map;
  const i64 cx = map.x_of(anchor), cy = map.y_of(anchor);
  std::vector<view::LandingCandidate> found;
  for (i64 dy = -SHORE_SEARCH; dy <= SHORE_SEARCH; ++dy)
    for (i64 dx = -SHORE_SEARCH; dx <= SHORE_SEARCH; ++dx) {
      const i64 x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
      const u32 shore = static_cast<u32>(y * map.width + x);
      const u16 owner = m.tile_owner[shore];
      if (owner == 0 || owner == lander || !landing_seated_alive(m, owner) || sim::realms_are_friends(m, lander, owner) ||
          !map.is_land(shore) || !sim::touches_ocean(map, shore))
        continue;
      // The lander's land within 22 tiles: the nearest at least 6 off, the
      // hull's tile the one nearest 18.
      view::RingNear near{.minimum = std::numeric_limits<f64>::infinity()};
      view::disc_tile_near_ring(m, shore, static_cast<u32>(LANDER_REACH), lander, near);
      if (!near.best || near.minimum < 6.0) continue;
      found.push_back({sim::tile_distance(map, shore, anchor) + near.best->first, shore, near.best->second});
    }
  view::landing_candidate_order(found);
  std::vector<ShoreCandidate> out;
  out.reserve(found.size());
  for (const view::LandingCandidate& c : found) out.push_back({c.cost, c.tile, c.other});
  return out;
}

std::optional<ShoreCandidate> send_landing_boat(sim::Match& m, u16 lander, std::span<const ShoreCandidate> shores,
                                                const std::function<void(std::string_view)>& say) {
  const sim::TileMap& map = *m.map;
  for (usize i = 0; i < std::min<usize>(shores.size(), 8); ++i) {
    const ShoreCandidate& c = shores[i];
    const std::vector<sim::Intent> orders = {
        sim::Intent{.player = lander, .action = sim::Action::SetAttackRatio{.ratio = 0.2}},
        sim::Intent{.player = lander, .action = sim::Action::Boat{.tile = c.shore}}};
    const std::vector<sim::Event> events = sim::step_match(m, orders);
    const auto refused = std::ranges::find_if(events, [lander](const sim::Event& e) {
      const auto* r = e.get_if<ev::Refused>();
      return r != nullptr && r->player == lander;
    });
    if (refused == events.end()) return c;
    say(fmt::format("  a boat to ({},{}) was refused: {}", map.x_of(c.shore), map.y_of(c.shore),
                    refused->get_if<ev::Refused>()->reason));
  }
  say(fmt::format("no rival's shore within {} tiles of {}'s land near the framed spot", LANDER_REACH,
                  realm_name(m, lander)));
  return std::nullopt;
}

void stage_landing(CaptureWorld& w, const Options& o, u32 framed) {
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  // 1–3. The lander, its shores, its old hull out of play, the boat.
  const u16 lander = m.tile_owner[framed] == 0 ? 1 : m.tile_owner[framed];
  const u32 anchor = view::map_tile_accessor(map, framed);
  const std::vector<ShoreCandidate> shores = landing_shores(m, lander, anchor);
  if (const std::optional<u32> old = sim::fortress_of(m, lander)) m.units[*old].alive = false;
  const std::optional<ShoreCandidate> landing = send_landing_boat(m, lander, shores, say_of(w));
  if (!landing) return;
  // 4–5. The rival, the hull on the lander's land, the lines.
  const u32 shore = landing->shore, site = landing->hull;
  const u16 rival = m.tile_owner[shore];
  const u32 hull = put_held_hull(m, lander, site, o.guns_cold ? m.tick + 100'000 : 0);
  w.say(fmt::format("{}'s boat sails for {}'s shore at ({},{}), its Wanderburg on its own land {:.0f} tiles off at "
                    "({},{}){}",
                    realm_name(m, lander), realm_name(m, rival), map.x_of(shore), map.y_of(shore),
                    sim::tile_distance(map, shore, site), map.x_of(site), map.y_of(site),
                    o.guns_cold ? ", its guns cold" : ""));
  const sim::FortressSway sway = sim::fortress_sway_at(m, lander, rival, shore).value_or(sim::FortressSway{});
  w.say(fmt::format("  on the landing tile the rules give: loss term {:+.2f}, lead {} ticks", sway.loss_term,
                    view::landing_figure(sway.lead_ticks, sway.in_breach)));
  // 6. Whose eyes, what is selected, where the hull is held.
  w.seat = lander;
  w.selected_unit = hull;
  if (o.hud_as_player) {
    w.hud_player = lander;
    w.session->local_realm = lander;
  }
  w.hull_pin = site;
  // 7. Staged ticks until the boat lands.
  const SceneTick tick = staged_tick(w);
  bool landed = false;
  for (u32 i = 0; i < 600 && !landed; ++i) {
    std::vector<u32> disc;
    for (const DiscTile& d : disc_walk(map, shore, 4))
      if (m.tile_owner[d.tile] == rival) disc.push_back(d.tile);
    const f64 troops_before = m.players[rival].troops;
    tick({}, [&](std::span<const sim::Event> events) {
      snap_fortress_to_tile(m, site);
      const auto came = std::ranges::find_if(events, [lander](const sim::Event& e) {
        const auto* b = e.get_if<ev::BoatLanded>();
        return b != nullptr && b->owner == lander;
      });
      if (came == events.end()) return;
      landed = true;
      const auto& boat = *came->get_if<ev::BoatLanded>();
      f64 set_off = 0;
      for (const sim::Event& e : events)
        if (const auto* a = e.get_if<ev::AttackStarted>(); a != nullptr && a->attacker == lander) {
          set_off = a->troops;
          break;
        }
      const std::vector<u32> won = tiles_owned_by(m, disc, lander);
      const u32 taken = static_cast<u32>(won.size()), in_disc = count_tiles_within(map, won, site, 30.0);
      const f64 cost = boat.troops - set_off;
      w.say(fmt::format("  t{}: it landed {:.0f} at ({},{}) and took {} tiles of {}'s, {} of them in the disc, for "
                        "{:.0f} of its party ({:.1f} a tile); {}'s troops fell by {:.0f} that tick",
                        m.tick, boat.troops, map.x_of(boat.tile), map.y_of(boat.tile), taken, realm_name(m, rival),
                        in_disc, cost, cost / static_cast<f64>(taken == 0 ? 1 : taken), realm_name(m, rival),
                        troops_before - m.players[rival].troops));
      if (boat.tile != shore)
        w.say(fmt::format("  (it came ashore at ({},{}), not the shore it was sent to)", map.x_of(boat.tile),
                          map.y_of(boat.tile)));
    });
  }
  // 8. The camera on the shore.
  move_capture_camera(w, static_cast<f32>(map.x_of(shore)) + 0.5f, static_cast<f32>(map.y_of(shore)) + 0.5f,
                      o.focus ? w.camera.distance : 60.0f);
}

}  // namespace wq::app
