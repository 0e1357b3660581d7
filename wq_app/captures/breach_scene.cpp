// A realm's push into its main neighbour while its Wanderburg stands 40 tiles
// back from the front, a line of the neighbour's posts across the push, played
// until the Wanderburg's gun fires and cuts a breach in that line; the breach
// framed and its tally kept.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/hull_scenes.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/orbit_scenes.h"
#include "wq_app/captures/pickshot/kit.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/cli/options.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/detmath.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/attack.h"
#include "wq_view/lists.h"
#include "wq_view/picking/pointer.h"
#include "wq_view/tile_searches.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

namespace ev = sim::events;

// Where the neighbour is looked for round the anchor, how many front tiles are
// taken and how far off the anchor they may lie.
constexpr u32 BREACH_NEIGHBOUR_REACH = 60;
constexpr usize BREACH_FRONT_MOST = 20000;
constexpr f64 BREACH_FRONT_REACH = 200.0;
// The spot: searched on every second tile within 90 of the anchor, 40 tiles
// back from the front give or take 4, its ring of 30 (squared) on no third
// realm's ground when unaided.
constexpr i64 BREACH_SEARCH = 90;
constexpr f64 BREACH_BACK = 40.0;
constexpr f64 BREACH_SLACK = 4.0;
constexpr i64 BREACH_RING_SQ = 900;
// The near front.
constexpr f64 BREACH_NEAR_FRONT = 60.0;
// The push's share of the army, the ticks the gun is given, the tally's reach
// and its square, the distance the breach is framed from.
constexpr f64 BREACH_RATIO = 0.3;
constexpr u32 BREACH_PLAY_TICKS = 80;
constexpr u32 BREACH_TALLY_REACH = 90;
constexpr i64 BREACH_TALLY_SQ = i64{BREACH_TALLY_REACH} * BREACH_TALLY_REACH;
constexpr f32 BREACH_DISTANCE = 150.0f;

i64 breach_sq(const sim::TileMap& map, u32 a, u32 b) {
  const i64 dx = i64{map.x_of(a)} - i64{map.x_of(b)}, dy = i64{map.y_of(a)} - i64{map.y_of(b)};
  return dx * dx + dy * dy;
}

std::string breach_labels(const sim::TileMap& map, std::span<const u32> tiles) {
  std::string out;
  for (const std::string& label : tile_labels(map, tiles)) out += (out.empty() ? "" : " ") + label;
  return out;
}

// The pusher's Wanderburg: the one in the slot while it is still its, else its first.
std::optional<u32> breach_hull(const sim::Match& m, u16 pusher, u32 slot) {
  if (slot < m.units.size() && m.units[slot].alive && m.units[slot].owner == pusher &&
      m.units[slot].kind == sim::UnitKind::Fortress)
    return slot;
  return sim::fortress_of(m, pusher);
}

// Every tile within 30 of the tile is nobody's, the pusher's or the victim's.
bool breach_ring_clear(const sim::Match& m, u16 pusher, u16 victim, u32 tile) {
  const sim::TileMap& map = *m.map;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile), r = 30;
  for (i64 y = std::max<i64>(cy - r, 0); y <= std::min<i64>(cy + r, i64{map.height} - 1); ++y)
    for (i64 x = std::max<i64>(cx - r, 0); x <= std::min<i64>(cx + r, i64{map.width} - 1); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > BREACH_RING_SQ) continue;
      const u16 owner = m.tile_owner[static_cast<u32>(y * map.width + x)];
      if (owner != 0 && owner != pusher && owner != victim) return false;
    }
  return true;
}

// The army topped up to what its push needs against the victim's troops and
// its attacks on the pusher.
void breach_top_up(CaptureWorld& w, u16 pusher, u16 victim) {
  sim::Match& m = w.match();
  const f64 attacking = view::troops_sent_against(m, victim, pusher);
  const f64 wanted = (2.0 * m.players[victim].troops + attacking) / BREACH_RATIO;
  if (!(wanted > m.players[pusher].troops)) return;
  w.say(fmt::format("  its army topped up from {:.0f} to {:.0f}, {:.0f} of {}'s attacking it", m.players[pusher].troops,
                    wanted, attacking, realm_name_or_nobody(m, victim)));
  m.players[pusher].troops = wanted;
}

// The unaided push, sent before the Wanderburg stands: its attack's id.
std::optional<u32> breach_first_push(CaptureWorld& w, u16 pusher, u16 victim, u32 anchor, std::span<const u32> front) {
  sim::Match& m = w.match();
  const u32 first = view::nearest_listed_tile(m, front, anchor).value_or(anchor);
  if (const std::optional<u32> old = sim::fortress_of(m, pusher)) m.units[*old].alive = false;
  breach_top_up(w, pusher, victim);
  const std::vector<sim::Intent> orders = {
      sim::Intent{.player = pusher, .action = sim::Action::SetAttackRatio{.ratio = BREACH_RATIO}},
      sim::Intent{.player = pusher, .action = sim::Action::Attack{.tile = first}}};
  const std::vector<sim::Event> events = sim::step_match(m, orders);
  for (const sim::Event& e : events) {
    if (const auto* a = e.get_if<ev::AttackStarted>(); a != nullptr && a->attacker == pusher)
      w.say(fmt::format("  its push set off with {:.0f}", a->troops));
    else if (const auto* c = e.get_if<ev::AttackCollided>(); c != nullptr && c->attacker == pusher)
      w.say(fmt::format("  its push met theirs head on: {:.0f} cancelled, {:.0f} left", c->cancelled, c->attacker_left));
    else if (const auto* r = e.get_if<ev::Refused>(); r != nullptr && r->player == pusher)
      w.say(fmt::format("  its push was refused: {}", r->reason));
  }
  feed_staged_tick(w, events);
  for (const sim::AttackState& a : w.match().attacks)
    if (!a.finished && a.attacker == pusher && a.target == victim) return a.id;
  w.say("  its push did not set off");
  return std::nullopt;
}

// A staged tick's lines for its events; whether the gun fired in it.
bool breach_tick_lines(CaptureWorld& w, std::span<const sim::Event> events, u16 pusher, u16 victim) {
  const sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  bool fired = false;
  for (const sim::Event& e : events) {
    if (const auto* a = e.get_if<ev::AttackStarted>(); a != nullptr && a->attacker == pusher) {
      if (a->target != victim)
        w.say(fmt::format("  t{}: it also set off into {} with {:.0f}", m.tick, realm_name_or_nobody(m, a->target),
                          a->troops));
      else
        w.say(fmt::format("  its push set off with {:.0f}", a->troops));
    } else if (const auto* c = e.get_if<ev::AttackCollided>(); c != nullptr && c->attacker == pusher) {
      w.say(fmt::format("  its push met theirs head on: {:.0f} cancelled, {:.0f} left", c->cancelled, c->attacker_left));
    } else if (const auto* s = e.get_if<ev::SweepStarted>(); s != nullptr && s->owner == pusher && !s->from_high) {
      w.say(fmt::format("  its gun fired at t{} on {}: {} tiles from ({},{}), about {:.0f} to burn", m.tick,
                        realm_name_or_nobody(m, s->victim), s->tiles, map.x_of(s->at), map.y_of(s->at), s->total));
      fired = true;
    } else if (const auto* b = e.get_if<ev::Breached>(); b != nullptr && b->owner == pusher) {
      w.say(fmt::format("  it cut a breach in {}'s line: {} tiles, open to t{}", realm_name_or_nobody(m, b->victim),
                        b->tiles, b->ends));
    } else if (const auto* f = e.get_if<ev::BeamFlattened>()) {
      w.say(fmt::format("  t{}: the beam flattened a {} at ({},{})", m.tick, sim::unit_kind_display_name(f->kind),
                        map.x_of(f->tile), map.y_of(f->tile)));
    } else if (const auto* r = e.get_if<ev::Refused>(); r != nullptr && r->player == pusher) {
      w.say(fmt::format("  its push was refused: {}", r->reason));
    }
  }
  return fired;
}

}  // namespace

std::optional<GunChoice> gun_choice_at(const sim::Match& m, u16 realm, f64 x, f64 z) {
  const std::optional<std::pair<u32, u32>> spot = sim::front_strike_preview(m, realm, x, z, true);
  if (!spot) return std::nullopt;
  return GunChoice{.attack = spot->first, .tile = spot->second};
}

BreachSpot breach_spot(const sim::Match& m, u16 pusher, u16 victim, u32 anchor, std::span<const u32> front,
                       std::optional<u32> push) {
  const sim::TileMap& map = *m.map;
  const i64 cx = map.x_of(anchor), cy = map.y_of(anchor);
  BreachSpot out;
  std::optional<f64> best_score, spot_score;
  for (i64 dy = -BREACH_SEARCH; dy <= BREACH_SEARCH; dy += 2)
    for (i64 dx = -BREACH_SEARCH; dx <= BREACH_SEARCH; dx += 2) {
      const i64 x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (!map.is_land(t) || m.tile_owner[t] != pusher) continue;
      f64 d = std::numeric_limits<f64>::max();
      if (!front.empty()) {
        i64 nearest = std::numeric_limits<i64>::max();
        for (const u32 f : front) nearest = std::min(nearest, breach_sq(map, t, f));
        d = sim::det_sqrt(static_cast<f64>(nearest));
      }
      const f64 offset = std::abs(d - BREACH_BACK);
      if (offset > BREACH_SLACK) continue;
      const f64 score = offset + 0.05 * sim::tile_distance(map, t, anchor);
      if (!best_score || score < *best_score) {
        best_score = score;
        out.best_at_distance = t;
      }
      if (spot_score && !(score < *spot_score)) continue;
      if (push) {
        if (!breach_ring_clear(m, pusher, victim, t)) continue;
        const std::optional<GunChoice> choice =
            gun_choice_at(m, pusher, static_cast<f64>(x) + 0.5, static_cast<f64>(y) + 0.5);
        if (!choice || choice->attack != *push) continue;
      }
      spot_score = score;
      out.spot = t;
    }
  return out;
}

std::optional<u32> tile_beyond(const sim::TileMap& map, u32 front_tile, u32 spot, f64 s) {
  const f64 kx = static_cast<f64>(i64{map.x_of(front_tile)} - i64{map.x_of(spot)});
  const f64 ky = static_cast<f64>(i64{map.y_of(front_tile)} - i64{map.y_of(spot)});
  const f64 n = std::max(sim::det_sqrt(kx * kx + ky * ky), 0.000001);
  const i64 x = i64{map.x_of(front_tile)} + static_cast<i64>(std::round(s * kx / n));
  const i64 y = i64{map.y_of(front_tile)} + static_cast<i64>(std::round(s * ky / n));
  if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) return std::nullopt;
  return static_cast<u32>(y * map.width + x);
}

std::vector<u32> breach_posts(const sim::Match& m, u16 victim, bool unaided, u32 spot, u32 push_front,
                              std::span<const u32> near_front) {
  std::vector<u32> posts;
  const auto offer = [&](u32 front_tile, f64 s) {
    const std::optional<u32> t = tile_beyond(*m.map, front_tile, spot, s);
    if (t && view::build_spot_ok(m, victim, unaided, posts, *t)) posts.push_back(*t);
  };
  offer(push_front, 2.0);
  for (const u32 f : near_front) offer(f, 10.0);
  return posts;
}

BreachTally breach_tally(const sim::Match& m, const sim::Breach& b, u16 pusher, u16 victim) {
  const sim::TileMap& map = *m.map;
  BreachTally t{.pusher = pusher, .victim = victim};
  const auto in_breach = [&](u32 tile) { return std::ranges::binary_search(b.tiles, tile); };
  for (const u32 tile : b.tiles)
    if (m.tile_owner[tile] == victim) t.in_breach.push_back(tile);
  const u32 middle = b.list.empty() ? (b.tiles.empty() ? 0 : b.tiles.front()) : b.list[b.list.size() / 2];
  // The victim's tiles round the middle that the breach (its tiles kept sorted) leaves out.
  view::disc_tiles_not_listed(m, middle, BREACH_TALLY_REACH, view::ListedTiles{victim, b.tiles}, t.beside_breach);
  for (const u32 tile : sim::border_tiles_facing(m, pusher, victim, BREACH_FRONT_MOST)) {
    if (in_breach(tile))
      ++t.front_in_breach;
    else if (breach_sq(map, tile, middle) <= BREACH_TALLY_SQ)
      ++t.front_beside_breach;
  }
  return t;
}

std::optional<u32> breach_chip_tile(const sim::TileMap& map, std::span<const u32> in_breach, u32 middle) {
  std::optional<std::pair<f64, u32>> best;
  for (const u32 t : in_breach) {
    const f64 off = std::abs(sim::tile_distance(map, t, middle) - 4.0);
    if (!best || off < best->first || (off == best->first && t < best->second)) best = std::pair{off, t};
  }
  return best ? std::optional(best->second) : std::nullopt;
}

std::optional<BreachTally> stage_breach(CaptureWorld& w, const Options& o, u32 framed) {
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  // 1. The roles and the front.
  const FramedRealm f = framed_realm(m, framed);
  const u16 pusher = f.realm;
  const std::optional<u16> found = main_enemy_near(m, pusher, f.anchor, BREACH_NEIGHBOUR_REACH);
  if (!found) {
    w.say(fmt::format("no neighbour borders {} near the framed spot", realm_name_or_nobody(m, pusher)));
    return std::nullopt;
  }
  const u16 victim = *found;
  const std::string victim_name = realm_name_or_nobody(m, victim);
  std::vector<u32> front;
  for (const u32 t : sim::border_tiles_facing(m, pusher, victim, BREACH_FRONT_MOST))
    if (sim::tile_distance(map, t, f.anchor) <= BREACH_FRONT_REACH) front.push_back(t);
  // 2. Unaided, the push goes first.
  std::optional<u32> push;
  if (o.unaided) {
    if (front.empty()) {
      w.say(fmt::format("no front with {} near the framed spot", victim_name));
      return std::nullopt;
    }
    push = breach_first_push(w, pusher, victim, f.anchor, front);
    if (!push) return std::nullopt;
  }
  // 3–4. The spot.
  const BreachSpot site = breach_spot(m, pusher, victim, f.anchor, front, push);
  if (!site.spot) {
    w.say(fmt::format("no spot {:.0f} tiles back from {}'s front near the framed spot{}", BREACH_BACK, victim_name,
                      o.unaided ? " from which the gun would fire on the push, its ring on no third realm's ground"
                                : ""));
    if (site.best_at_distance) {
      const u32 b = *site.best_at_distance;
      const std::optional<GunChoice> choice =
          gun_choice_at(m, pusher, static_cast<f64>(map.x_of(b)) + 0.5, static_cast<f64>(map.y_of(b)) + 0.5);
      std::string target(nothing_text());
      if (choice)
        for (const sim::AttackState& a : m.attacks)
          if (a.id == choice->attack && !a.finished) {
            target = fmt::format("{}'s push into {}", realm_name_or_nobody(m, a.attacker),
                                 realm_name_or_nobody(m, a.target));
            break;
          }
      w.say(fmt::format("  from ({},{}), the best spot at that distance, it would fire on {}", map.x_of(b), map.y_of(b),
                        target));
    }
    return std::nullopt;
  }
  // 5. The push's front tile and the near front.
  if (front.empty()) return std::nullopt;
  const u32 spot = *site.spot;
  const u32 push_front = view::nearest_listed_tile(m, front, spot).value_or(spot);
  std::vector<u32> near_front = tiles_within_distance(map, front, spot, BREACH_NEAR_FRONT);
  view::breach_tile_order(map, spot, near_front);
  // 6–7. The posts and the tile the aim goes to.
  const std::vector<u32> posts = breach_posts(m, victim, o.unaided, spot, push_front, near_front);
  const std::optional<u32> past = tile_beyond(map, push_front, spot, 4.0);
  const u32 aim = past && m.tile_owner[*past] == victim ? *past : push_front;
  // 8. The actors.
  if (const std::optional<u32> old = sim::fortress_of(m, pusher)) m.units[*old].alive = false;
  for (const u32 p : posts)
    sim::create_unit(m, sim::UnitKind::DefensePost, victim, p, sim::unit_data::Structure{.level = 1});
  sim::unit_data::Fortress staged;
  staged.health = 40'000.0;
  staged.level = 1;
  staged.stance = sim::GunStance::Support;
  staged.next_shot = m.tick + 40;
  u32 hull = sim::create_unit(m, sim::UnitKind::Fortress, pusher, spot, std::move(staged));
  // 9. The line, and the victim's own posts already over that front.
  w.say(fmt::format("{} pushes into {} at ({},{}), its Wanderburg {:.0f} tiles back at ({},{}); {}'s posts at {}",
                    realm_name_or_nobody(m, pusher), victim_name, map.x_of(push_front), map.y_of(push_front),
                    sim::tile_distance(map, spot, push_front), map.x_of(spot), map.y_of(spot), victim_name,
                    breach_labels(map, posts)));
  const std::vector<std::string> covering = post_cover_labels(m, victim, posts, near_front);
  if (!covering.empty()) {
    std::string joined;
    for (const std::string& c : covering) joined += (joined.empty() ? "" : " ") + c;
    w.say(fmt::format("  and its own already covering that front at {}", joined));
  }
  // 10. Whose eyes, what is selected, where the hull is held.
  const u16 seat = o.as_victim ? victim : pusher;
  w.seat = seat;
  if (!o.as_victim) w.selected_unit = hull;
  if (o.hud_as_player) w.hud_player = seat;
  w.session->local_realm = seat;
  w.view().viewer = seat;
  w.hull_pin = spot;
  // 11. The aided push and its aim.
  std::vector<sim::Intent> orders;
  if (!o.unaided) {
    breach_top_up(w, pusher, victim);
    orders = {sim::Intent{.player = pusher, .action = sim::Action::SetAttackRatio{.ratio = BREACH_RATIO}},
              sim::Intent{.player = pusher, .action = sim::Action::Attack{.tile = push_front}},
              sim::Intent{.player = pusher, .action = sim::Action::AimLaser{.tile = aim}}};
  }
  // 12. Staged ticks until the gun has fired.
  bool fired = false;
  for (u32 i = 0; i < BREACH_PLAY_TICKS && !fired; ++i) {
    sim::Match& now = w.match();
    if (o.unaided)
      if (const std::optional<u32> h = breach_hull(now, pusher, hull)) {
        hull = *h;
        const std::optional<sim::FortressBrief> brief = sim::fortress_forecast_brief(now, hull);
        if (brief && brief->plan.target.kind != sim::TARGET_NONE && brief->fire_tick <= now.tick + 1 &&
            sim::nation_turn_due(now, pusher, now.tick + 1)) {
          now.units[hull].data.get_if<sim::unit_data::Fortress>()->next_shot = now.tick + 3;
          w.say(fmt::format("  t{}: its owner gives its hull orders on that tick, so the shot waits two ticks",
                            now.tick + 1));
        }
      }
    std::vector<sim::Event> events = sim::step_match(now, std::exchange(orders, {}));
    snap_fortress_to_tile(now, spot);
    if (o.unaided) {
      if (const std::optional<u32> h = breach_hull(now, pusher, hull)) {
        hull = *h;
        auto* held = now.units[hull].data.get_if<sim::unit_data::Fortress>();
        if (held != nullptr && held->aim) {
          const u32 aimed = held->aim->first;
          w.say(fmt::format("  t{}: its owner aimed it at ({},{}); the aim is withdrawn, the gun left to choose",
                            now.tick, now.map->x_of(aimed), now.map->y_of(aimed)));
          held->aim.reset();
          held->aim_front.reset();
        }
      }
      std::erase_if(events, [pusher](const sim::Event& e) {
        const auto* a = e.get_if<ev::FortressAimed>();
        return a != nullptr && a->owner == pusher;
      });
    }
    fired = breach_tick_lines(w, events, pusher, victim);
    feed_staged_tick(w, events);
  }
  sim::Match& now = w.match();
  const sim::TileMap& played = *now.map;
  if (const std::optional<u32> h = breach_hull(now, pusher, hull)) {
    hull = *h;
    if (!o.as_victim) w.selected_unit = hull;
  }
  // 13. The breach the gun cut.
  const auto cut = std::ranges::find_if(now.space->breaches.rbegin(), now.space->breaches.rend(),
                                        [pusher](const sim::Breach& b) { return b.realm == pusher; });
  if (cut == now.space->breaches.rend()) {
    w.say("  its gun cut no breach");
    return std::nullopt;
  }
  const sim::Breach breach = *cut;
  // 14. Its guns cold, the breach shut.
  if (o.guns_cold && hull < now.units.size())
    if (auto* held = now.units[hull].data.get_if<sim::unit_data::Fortress>()) {
      held->stunned_until = now.tick + 100'000;
      w.say("  its guns go cold from the next tick: the breach is shut");
    }
  // 15–16. The tally, and a tile of theirs in it for the chip.
  const BreachTally tally = breach_tally(now, breach, pusher, victim);
  w.say(fmt::format("  t{}: {}", now.tick, breach_report(tally, now)));
  const u32 middle = breach.list.empty() ? (breach.tiles.empty() ? spot : breach.tiles.front())
                                         : breach.list[breach.list.size() / 2];
  if (const std::optional<u32> chip = breach_chip_tile(played, tally.in_breach, middle))
    w.say(fmt::format("  a tile of theirs in the breach for the chip: {},{}", played.x_of(*chip), played.y_of(*chip)));
  // 17. The camera on the breach's middle.
  move_capture_camera(w, static_cast<f32>(played.x_of(middle)) + 0.5f, static_cast<f32>(played.y_of(middle)) + 0.5f,
                      o.focus ? w.camera.distance : BREACH_DISTANCE);
  return tally;
}

}  // namespace wq::app
