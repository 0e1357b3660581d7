// A Wanderburg at 30% plating on the framed realm's ground and its fate: a
// neighbour's siege worn down to the owner's warning or the capture, or the
// hull mending by a city; every tick's events on the hull in lines, a scuttle
// to end on, and the closing line on the hull's state.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_helpers.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/hull_scenes.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/orbit_scenes.h"
#include "wq_app/captures/scene_support.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/cli/options.h"
#include "wq_app/headless/narration.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/fronts.h"
#include "wq_view/tile_searches.h"

namespace wq::app {
namespace {

namespace ev = sim::events;

// The live Wanderburgs within 2 tiles of the tile: the first in unit order,
// or the nearest (the lowest slot of equals).
std::optional<u32> hull_within_two(std::span<const sim::Unit> units, const sim::TileMap& map, u32 tile, bool nearest) {
  std::optional<std::pair<f64, u32>> best;
  for (u32 i = 0; i < units.size(); ++i) {
    const sim::Unit& u = units[i];
    if (!u.alive || u.kind != sim::UnitKind::Fortress || u.data.get_if<sim::unit_data::Fortress>() == nullptr) continue;
    const f64 d = sim::tile_distance(map, u.tile, tile);
    if (d > 2.0) continue;
    if (!nearest) return i;
    if (!best || d < best->first) best = {d, i};
  }
  return best ? std::optional(best->second) : std::nullopt;
}

std::optional<u32> first_hull_near(std::span<const sim::Unit> units, const sim::TileMap& map, u32 tile) {
  return hull_within_two(units, map, tile, false);
}

std::optional<u32> nearest_hull_near(std::span<const sim::Unit> units, const sim::TileMap& map, u32 tile) {
  return hull_within_two(units, map, tile, true);
}

// The troops of the attacker's unfinished attacks on the target.
f64 attack_troops_on(std::span<const sim::AttackState> attacks, u16 target, u16 attacker) {
  f64 troops = 0;
  for (const sim::AttackState& a : attacks)
    if (!a.finished && a.attacker == attacker && a.target == target) troops += a.troops;
  return troops;
}

void pin_hull(sim::Match& m, u32 slot, u32 tile) {
  if (slot >= m.units.size()) return;
  sim::Unit& u = m.units[slot];
  auto* f = u.data.get_if<sim::unit_data::Fortress>();
  if (f == nullptr) return;
  f->path.clear();
  f->step = 0;
  u.tile = tile;
}

bool hull_live(const sim::Match& m, u32 slot) {
  return slot < m.units.size() && m.units[slot].alive && m.units[slot].kind == sim::UnitKind::Fortress;
}

std::string hit_cause_text(const sim::FortressHitCause& cause) {
  if (const auto* b = std::get_if<sim::FortressHitCause::Bomb>(&cause.value)) {
    if (b->kind == sim::NukeKind::Atom) return "an atom bomb";
    if (b->kind == sim::NukeKind::Hydrogen) return "a hydrogen bomb";
    return "a MIRV warhead";
  }
  if (std::holds_alternative<sim::FortressHitCause::Shell>(cause.value)) return "warships' shells";
  if (std::holds_alternative<sim::FortressHitCause::Orbital>(cause.value)) return "an orbital laser";
  return "another Wanderburg's gun";
}

std::string estimate_text(std::optional<u32> n) { return n ? fmt::format("Some({})", *n) : "None"; }

const sim::Sweep* own_beam(const sim::Match& m, u32 slot) {
  for (const sim::Sweep& s : m.space->orbital_strikes)
    if (!s.from_high && s.gun == slot) return &s;
  return nullptr;
}

}  // namespace

std::optional<u32> fall_estimate(const sim::WanderburgCard& s) {
  if (!(s.rate < 0.0)) return std::nullopt;
  const f64 n = std::ceil(s.health / -s.rate);
  return static_cast<u32>(std::clamp(n, 1.0, static_cast<f64>(std::numeric_limits<u32>::max())));
}

std::optional<u32> fill_estimate(const sim::WanderburgCard& s) {
  if (!(s.rate > 0.0)) return std::nullopt;
  const f64 n = std::ceil((s.full - s.health) / s.rate);
  return static_cast<u32>(std::clamp(n, 1.0, static_cast<f64>(std::numeric_limits<u32>::max())));
}

std::string plating_state_text(const sim::WanderburgCard& s) {
  switch (s.state) {
    case 3: return "Bleeding";
    case 4: return fmt::format("Mending {{ city: {} }}", s.tick == 1);
    case 6: return "Full";
    case 7: return fmt::format("Cold {{ until: {} }}", s.tick);
    case 0: return "Idle(OffGround)";
    case 2: return fmt::format("Idle(Assembling {{ ready_at: {} }})", s.tick);
    default: return fmt::format("Idle(Settling {{ mends_at: {} }})", s.tick);
  }
}

std::string hull_state_line(const sim::Match& m, u32 tick, const std::optional<sim::WanderburgCard>& state) {
  if (!state) return fmt::format("t{}: the hull is gone", tick);
  const sim::WanderburgCard& s = *state;
  const std::vector<std::string> leaning = siege_contributor_lines(m, s.entries);
  return fmt::format("t{}: plating {:.1f}%, {}, pressure {:.3f} ({:.1f} a tick), odds {:.2f} to 1 on a garrison of "
                     "{:.0f}{}, falls in {} ticks, full in {}; {}",
                     tick, s.full > 0.0 ? s.health / s.full * 100.0 : 0.0, plating_state_text(s), s.pressure, s.rate,
                     sim::disc_odds(s), s.own, s.foreign ? ", off its owner's ground" : "",
                     estimate_text(fall_estimate(s)), estimate_text(fill_estimate(s)), fmt::join(leaning, "; "));
}

void stage_siege(CaptureWorld& w, const Options& o, u32 framed) {
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  // 1. The owner, the anchor, the neighbour and the hull's tile.
  const FramedRealm f = framed_realm(m, framed);
  const u16 owner = f.realm;
  const bool siege = o.demo_siege || o.demo_capture;
  const std::optional<u16> neighbour = siege ? main_enemy_near(m, owner, f.anchor, 60) : std::nullopt;
  u32 site = f.anchor;
  if (neighbour) site = fortress_spot_by_share(m, owner, *neighbour, f.anchor, 0.35);
  else if (o.demo_mend) site = mend_site(m, owner, f.anchor).value_or(f.anchor);
  // 2. The hull at 30% plating.
  const u32 level = o.hull_level;  // held within 1 to 3 by the command line
  u32 hull = put_scene_unit(m, sim::UnitKind::Fortress, owner, site,
                            sim::unit_data::Fortress{.health = sim::wanderburg_full_health(level) * 0.3,
                                                     .next_shot = m.tick + 400,
                                                     .quiet = o.demo_mend ? sim::QUIET_TICKS : 0,
                                                     .level = level});
  // 3. With `--wreck` the taker's own hull, far off and held.
  if (neighbour && o.wreck) {
    // Of the taker's tiles at every seventh index, the farthest from the site (the later of equals).
    const view::TileRange every_seventh{0, 7, static_cast<u32>(m.tile_owner.size())};
    if (const std::optional<u32> far = view::farthest_tile_of(m, every_seventh, *neighbour, site)) {
      put_scene_unit(m, sim::UnitKind::Fortress, *neighbour, *far,
                     sim::unit_data::Fortress{.health = 40'000.0, .next_shot = 0, .hold = true, .level = 1});
      w.say(fmt::format("{} already has a Wanderburg of its own, at ({},{})", realm_name(m, *neighbour),
                        map.x_of(*far), map.y_of(*far)));
    }
  }
  // 4. The seat and the selection.
  take_scene_seat(w, neighbour && o.as_besieger ? *neighbour : owner, o.hud_as_player);
  w.selected_unit = hull;
  // 5–6. The assault, its army topped up, or the hull alone.
  std::vector<sim::Intent> first_orders;
  if (neighbour) {
    const std::vector<u32> front = sim::border_tiles_facing(m, *neighbour, owner, 20'000);
    const u32 in_disc = count_tiles_within(map, front, site, 30.0);
    const std::optional<sim::WanderburgCard> state = sim::wanderburg_state(m, hull);
    const f64 garrison = state ? state->own : 1.0;
    const f64 attacking = attack_troops_on(m.attacks, *neighbour, owner);
    const f64 needed =
        (attacking + garrison * 2.5 * static_cast<f64>(front.size()) / static_cast<f64>(std::max<u32>(in_disc, 1))) /
        0.3;
    w.say(fmt::format("{} assaults {}, whose Wanderburg stands at ({},{}) with 30% plating: {} of the {} tiles of its "
                      "front in the disc, a garrison of {:.0f}",
                      realm_name(m, *neighbour), realm_name(m, owner), map.x_of(site), map.y_of(site), in_disc,
                      front.size(), garrison));
    f64& troops = m.players[*neighbour].troops;
    if (needed > troops) {
      w.say(fmt::format("  its army topped up from {:.0f} to {:.0f}{}", troops, needed,
                        attacking > 0.0 ? fmt::format(", {:.0f} of {}'s attacking it", attacking, realm_name(m, owner))
                                        : std::string()));
      troops = needed;
    }
    if (front.empty()) {
      w.say("  but it has no front with them to assault");
    } else {
      const u32 target = view::nearest_listed_tile(m, front, site).value_or(site);
      first_orders = {sim::Intent{.player = *neighbour, .action = sim::Action::SetAttackRatio{.ratio = 0.3}},
                      sim::Intent{.player = *neighbour, .action = sim::Action::Attack{.tile = target}}};
    }
  } else {
    w.say(fmt::format("{}'s Wanderburg stands at ({},{}) with 30% plating", realm_name(m, owner), map.x_of(site),
                      map.y_of(site)));
  }
  // 7–8. The loop.
  const bool long_run = o.until_taken || o.demo_capture;
  const u32 budget = long_run ? 3'000 : o.demo_siege ? 900 : 30;
  bool past_quarter = false, warned = false;
  std::optional<u32> on_fire;
  const SceneTick tick = staged_tick(w);
  const auto near = [&](u32 t) { return sim::tile_distance(map, t, site) <= 2.0; };
  const auto say_events = [&](std::span<const sim::Event> events) {
    for (const sim::Event& e : events) {
      if (const auto* p = e.get_if<ev::FortressPressed>(); p != nullptr && p->unit == hull) {
        w.say(fmt::format("t{}: it fell past {}%, {} would take it", m.tick, p->left, realm_name_or_nobody(m, p->by)));
        past_quarter = past_quarter || p->left == 25;
      } else if (const auto* d = e.get_if<ev::UnitDestroyed>();
                 d != nullptr && d->kind == sim::UnitKind::Fortress && near(d->tile)) {
        w.say(fmt::format("t{}: the hull was destroyed, by {}", m.tick, realm_name_or_nobody(m, d->by)));
      } else if (const auto* s = e.get_if<ev::FortressDestroyed>(); s != nullptr && near(s->tile)) {
        w.say(fmt::format("t{}: the hull was struck to nothing by {}, {}'s", m.tick, hit_cause_text(s->cause),
                          realm_name_or_nobody(m, s->by)));
      } else if (const auto* c = e.get_if<ev::UnitCaptured>();
                 c != nullptr && c->kind == sim::UnitKind::Fortress && near(c->tile)) {
        w.say(fmt::format("t{}: {} took the hull from {}", m.tick, realm_name_or_nobody(m, c->to),
                          realm_name_or_nobody(m, c->from)));
      } else if (const auto* r = e.get_if<ev::FortressWrecked>(); r != nullptr && near(r->tile)) {
        w.say(fmt::format("t{}: the hull went up in {}'s fire, {}'s to the last", m.tick,
                          realm_name_or_nobody(m, r->by), realm_name_or_nobody(m, r->from)));
      } else if (const auto* dm = e.get_if<ev::FortressDoomed>(); dm != nullptr && near(dm->tile)) {
        w.say(fmt::format("t{}: {}, having one, set {}'s hull on fire; it goes up at t{}", m.tick,
                          realm_name_or_nobody(m, dm->by), realm_name_or_nobody(m, dm->owner), dm->blows_at));
        on_fire = m.tick;
      } else if (const auto* du = e.get_if<ev::FortressDoused>(); du != nullptr && near(du->tile)) {
        w.say(fmt::format("t{}: {} put the fire out", m.tick, realm_name_or_nobody(m, du->by)));
      } else if (const auto* rt = e.get_if<ev::FortressRetaken>(); rt != nullptr && near(rt->tile)) {
        w.say(fmt::format("t{}: {} took its hull back", m.tick, realm_name_or_nobody(m, rt->owner)));
      }
    }
  };
  for (u32 i = 0; i < budget; ++i) {
    tick(i == 0 ? first_orders : std::vector<sim::Intent>{}, [&](std::span<const sim::Event> events) {
      if (const std::optional<u32> found = nearest_hull_near(m.units, map, site)) {
        hull = *found;
        w.selected_unit = hull;
      }
      pin_hull(m, hull, site);
      say_events(events);
    });
    const std::optional<sim::WanderburgCard> state = sim::wanderburg_state(m, hull);
    const std::optional<u32> falls = state ? fall_estimate(*state) : std::nullopt;
    warned = warned || (falls && *falls <= 590);
    const bool imminent = o.demo_capture && falls && *falls < 6;
    if (!hull_live(m, hull) || m.units[hull].owner != owner || imminent) break;
    if (o.demo_siege && past_quarter && warned && !long_run) break;
    if (on_fire && m.tick >= *on_fire + 30) break;
  }
  // 9. Played on into the hull's own shot.
  if (o.scuttle_mid_shot) {
    if (auto* fd = hull_live(m, hull) ? m.units[hull].data.get_if<sim::unit_data::Fortress>() : nullptr)
      fd->next_shot = std::min(fd->next_shot, m.tick + 1);
    for (u32 i = 0; i < 600 && hull_live(m, hull) && m.units[hull].owner == owner; ++i) {
      const sim::Sweep* beam = own_beam(m, hull);
      if (beam && beam->step >= *o.scuttle_mid_shot) break;
      tick({}, [&](std::span<const sim::Event>) {
        if (const std::optional<u32> found = first_hull_near(m.units, map, site)) hull = *found;
        pin_hull(m, hull, site);
      });
    }
    if (const sim::Sweep* beam = own_beam(m, hull))
      w.say(fmt::format("t{}: its beam has walked {} of 60 ticks and burned {:.0f}", m.tick, beam->step, beam->killed));
    else
      w.say(fmt::format("t{}: it has no beam of its own to put out", m.tick));
    w.selected_unit = hull;
  }
  // 10. The scuttle.
  if ((o.scuttle || o.scuttle_mid_shot) && hull_live(m, hull)) {
    const u16 by = m.units[hull].owner;
    tick({sim::Intent{.player = by, .action = sim::Action::Scuttle{.unit = hull}}},
         [&](std::span<const sim::Event> events) {
           for (const sim::Event& e : events) {
             if (const auto* s = e.get_if<ev::FortressScuttling>())
               w.say(fmt::format("t{}: {} scuttled it, to go up at t{}", m.tick, realm_name_or_nobody(m, s->owner),
                                 s->blows_at));
             else if (const auto* b = e.get_if<ev::OrbitalStrike>(); b != nullptr && !b->from_high)
               w.say(fmt::format("t{}: its beam went out with its guns, {:.0f} burned of {:.0f} planned on a run of {}",
                                 m.tick, b->killed, b->planned, b->tiles));
             else if (const auto* r = e.get_if<ev::Refused>())
               w.say(fmt::format("t{}: the scuttle was refused: {}", m.tick, r->reason));
           }
         });
  }
  // 11–12. The card's question, the hull held for the strip.
  if (o.ask_scuttle) w.hud.scuttle_confirm = sim::unit_id_of(m, hull);
  if (o.demo_capture || o.scuttle || o.scuttle_mid_shot) w.hull_pin = site;
  // 13–14. The closing line, the camera on the hull.
  w.say(hull_state_line(m, m.tick, sim::wanderburg_state(m, hull)));
  move_capture_camera(w, static_cast<f32>(map.x_of(site)) + 0.5f, static_cast<f32>(map.y_of(site)) + 0.5f,
                      o.focus ? w.camera.distance : 70.0f);
}

}  // namespace wq::app
