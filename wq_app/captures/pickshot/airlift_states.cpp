// The Airlift states of `--picks-demo`: the HUD's Airlift aim from the seat's
// Airport at a target (plain, with a SAM pair on the flight line, onto ground
// below a rival's post, or one the match refuses as too near), a rival's
// Airlift airport taken by the seat, and a rival's drop incoming.

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "wq_app/captures/pickshot/picks_demo.h"
#include "wq_app/captures/pickshot/research_scenes.h"
#include "wq_app/window/session.h"
#include "wq_hud/orders/list_orders.h"
#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_sim/picks/picks.h"

namespace wq::app {
namespace {

using sim::TechId;
using sim::UnitKind;

constexpr f32 AIRLIFT_AIRPORT_DISTANCE = 80.0f;
constexpr f32 AIRLIFT_AIM_DISTANCE = 105.0f;
constexpr f32 TAKEN_AIRPORT_DISTANCE = 55.0f;
constexpr f64 DROPPING_TROOPS = 1'000'000.0;
constexpr u32 INCOMING_BOX_MARGIN = 60;
constexpr std::array AIRLIFT_RESEARCH{TechId::Aviation, TechId::JetAge};

// The Airport given the Airlift path and handed to the realm outright.
void make_airlift_airport(Rig& rig, u16 realm, u32 tile) {
  give_pick(rig, realm, tile, sim::PickKind::Airlift);
  hand_structure(rig, realm, tile, UnitKind::Airport);
}

std::string tile_comma_pair(const sim::Match& m, u32 tile) { return fmt::format("{},{}", m.map->x_of(tile), m.map->y_of(tile)); }

}  // namespace

std::optional<u16> first_unfriendly_realm(const sim::Match& m, u16 seat) {
  for (const sim::Realm& r : m.players)
    if (r.id != 0 && r.seated && r.alive && r.id != seat && !sim::realms_are_friends(m, seat, r.id)) return r.id;
  return std::nullopt;
}

std::vector<u16> box_owner_list(const std::set<u16>& owners, u16 seat, std::span<const u16> excluded) {
  std::vector<u16> out;
  for (const u16 o : owners)
    if (o != 0 && o != seat && std::ranges::find(excluded, o) == excluded.end()) out.push_back(o);
  return out;
}

std::optional<StrikeAnswer> incoming_airlift_source(const sim::Match& m, std::span<const u16> realms, u16 seat, f32 px,
                                                    f32 py) {
  for (const u16 a : realms) {
    const u8 fixed = sim::realm_pick_choice(m, a, UnitKind::Airport);
    if (fixed != sim::NO_BYTE && fixed != static_cast<u8>(sim::PickKind::Airlift)) continue;
    if (const std::optional<StrikeAnswer> s = strike_target_search(m, a, seat, px, py, false, 60)) return s;
  }
  return std::nullopt;
}

std::optional<u32> first_accepted_drop(const sim::Match& m, std::span<const u32> tiles, u16 dropper) {
  for (const u32 t : tiles)
    if (!sim::check_airlift(m, dropper, t, DROPPING_TROOPS).refusal) return t;
  return std::nullopt;
}

PickshotFrame aim_airlift(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat, Placement airport) {
  sim::Match& m = rig.session.match;
  const u32 width = m.map->width;
  const bool refused = state == "airlift-refused";
  const PickshotFrame at_first = staged_at(width, airport.tile, AIRLIFT_AIRPORT_DISTANCE);
  Placement a = airport;
  u16 holder = seat;
  rig.airlift = Rig::AirliftAim{a.tile, a.unit, a.tile};
  const std::optional<u16> nearest = nearest_rival(m, seat, px, pz);
  if (!nearest) {
    rig.line(fmt::format("--picks-demo {}: no rival to aim at", state));
    return at_first;
  }
  u16 b = *nearest;
  if (sim::realms_are_friends(m, seat, b))
    if (const std::optional<u16> other = first_unfriendly_realm(m, seat)) b = *other;

  // Another Airport of the holder's, with the path, becomes the aiming one.
  const auto aim_from = [&](u16 realm, u32 site) {
    const auto [sx, sy] = centre_of(m, site);
    const std::optional<Placement> built = build_near_point(rig, realm, UnitKind::Airport, sx, sy);
    if (!built) return false;
    make_airlift_airport(rig, realm, built->tile);
    rig.selection = built->unit;
    a = *built;
    return true;
  };
  std::optional<u32> target = drop_target_near(rig, seat, b, px, pz, refused);
  if (!target) target = prepare_drop_zone(rig, seat, b, a.tile, refused);
  if (!target) {
    if (const std::optional<StrikeAnswer> s = strike_target_search(m, seat, b, px, pz, refused, 60);
        s && aim_from(seat, s->site)) {
      b = s->target;
      target = s->tile;
    }
  }
  if (!target) {
    const std::optional<StrikeAnswer> pair = named_rival_pair(m, px, pz, refused);
    if (!pair) {
      rig.line(fmt::format("--picks-demo {}: no Airlift target found", state));
      return at_first;
    }
    holder = pair->attacker;
    rig.new_seat = holder;
    top_up_gold(m, holder);
    grant_research(rig, holder, AIRLIFT_RESEARCH);
    m.players[holder].troops = std::max(m.players[holder].troops, DROPPING_TROOPS);
    if (!aim_from(holder, pair->site)) {
      rig.line(fmt::format("--picks-demo {}: named Airlift site vanished", state));
      return at_first;
    }
    b = pair->target;
    target = pair->tile;
  }
  if (state == "airlift-posted") post_below_tile(rig, b, *target);
  if (state == "airlift-aim") stage_sam_pair(rig, b, a.tile, *target);
  hand_structure(rig, holder, a.tile, UnitKind::Airport);
  rig.line(fmt::format("--picks-demo {}: use --hover-tile {}", state, tile_comma_pair(m, *target)));
  rig.airlift = Rig::AirliftAim{a.tile, a.unit, *target};
  const auto [ax, az] = centre_of(m, a.tile);
  const auto [tx, tz] = centre_of(m, *target);
  return {FrameKind::Staged, {(ax + tx) / 2, (az + tz) / 2, AIRLIFT_AIM_DISTANCE}};
}

PickshotFrame captured_airlift(f32 px, f32 pz, Rig& rig, u16 seat) {
  sim::Match& m = rig.session.match;
  const std::optional<u16> rival = nearest_rival(m, seat, px, pz);
  if (!rival) {
    rig.line("--picks-demo captured-airlift: no rival");
    return failed();
  }
  top_up_gold(m, *rival);
  grant_research(rig, *rival, AIRLIFT_RESEARCH);
  const std::optional<Placement> a = build_near_point(rig, *rival, UnitKind::Airport, px, pz);
  if (!a) {
    rig.line("--picks-demo captured-airlift: no rival airport site");
    return failed();
  }
  make_airlift_airport(rig, *rival, a->tile);
  m.players[seat].troops = 5'000'000.0;
  order_and_tick(rig, seat, sim::Action::SetAttackRatio{0.9});
  order_and_tick(rig, seat, sim::Action::Attack{a->tile});
  bool taken = false;
  for (u32 i = 0; i < 2000 && !taken; ++i) {
    run_ticks(rig, 1);
    const std::optional<u32> on = slot_on_tile(m, a->tile);
    taken = on && m.units[*on].owner == seat;
  }
  rig.line(fmt::format("{} took {}'s Airlift airport: {}", realm_display_name(m, seat), realm_display_name(m, *rival),
                       taken));
  if (!taken) {
    hand_structure(rig, seat, a->tile, UnitKind::Airport);
    if (const auto h = m.air->airport_hangars.find(a->tile); h != m.air->airport_hangars.end()) {
      h->second.grounded = 1;
      h->second.stamp = m.tick + 100;
    }
  }
  run_ticks(rig, 60);
  if (const std::optional<u32> on = slot_on_tile(m, a->tile)) rig.selection = *on;
  return staged_at(m.map->width, a->tile, TAKEN_AIRPORT_DISTANCE);
}

PickshotFrame incoming_airlift(f32 px, f32 pz, Rig& rig, u16 seat) {
  sim::Match& m = rig.session.match;
  const sim::TileMap& map = *m.map;
  std::vector<u16> realms;
  if (const std::optional<u16> r0 = nearest_rival(m, seat, px, pz)) realms.push_back(*r0);
  const std::vector<std::pair<u32, u32>> coords = realm_tile_coords(m, seat);
  std::set<u16> owners;
  if (!coords.empty()) {
    u32 x0 = coords[0].first, x1 = x0, y0 = coords[0].second, y1 = y0;
    for (const auto& [x, y] : coords) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    x0 = x0 > INCOMING_BOX_MARGIN ? x0 - INCOMING_BOX_MARGIN : 0;
    y0 = y0 > INCOMING_BOX_MARGIN ? y0 - INCOMING_BOX_MARGIN : 0;
    x1 = std::min(x1 + INCOMING_BOX_MARGIN, map.width - 1);
    y1 = std::min(y1 + INCOMING_BOX_MARGIN, map.height - 1);
    for (u32 y = y0; y <= y1; ++y)
      for (u32 x = x0; x <= x1; ++x) owners.insert(m.tile_owner[y * map.width + x]);
  }
  const std::vector<u16> more = box_owner_list(owners, seat, realms);
  realms.insert(realms.end(), more.begin(), more.end());
  const std::optional<StrikeAnswer> source = incoming_airlift_source(m, realms, seat, px, pz);
  if (!source) {
    rig.line("--picks-demo airlift-incoming: no ground of yours a rival's drop could reach");
    return failed();
  }
  const u16 d = source->attacker, o = source->target;
  m.settings.no_bot_picks = true;
  top_up_gold(m, d);
  grant_research(rig, d, AIRLIFT_RESEARCH);
  m.settings.spawn_immunity_ticks = 0;
  const auto [sx, sy] = centre_of(m, source->site);
  const std::optional<Placement> a = build_near_point(rig, d, UnitKind::Airport, sx, sy);
  if (!a) {
    rig.line("--picks-demo airlift-incoming: no rival airport site");
    return failed();
  }
  make_airlift_airport(rig, d, a->tile);
  m.players[d].troops = std::max(m.players[d].troops, DROPPING_TROOPS);
  u32 target = source->tile;
  post_below_tile(rig, o, target);
  if (sim::check_airlift(m, d, target, DROPPING_TROOPS).refusal) {
    std::vector<u32> near = realm_tiles_within(m, o, target, 60);
    hud::tiles_around_order(near, target, map.width);
    if (const std::optional<u32> t = first_accepted_drop(m, near, d)) target = *t;
  }
  const sim::AirliftCheck kept = sim::check_airlift(m, d, target, DROPPING_TROOPS);
  order_and_tick(rig, d, sim::Action::Airlift{target, DROPPING_TROOPS});
  if (std::ranges::any_of(m.air->drop_records, [&](const sim::AirliftFlight& f) { return f.owner == d; })) {
    run_ticks(rig, 5);
    rig.line(fmt::format("{}'s drop is incoming at ({})", realm_display_name(m, d), tile_comma_pair(m, target)));
  } else {
    rig.line(fmt::format("--picks-demo airlift-incoming: the drop was refused: {}",
                         kept.refusal ? fmt::format("Err(\"{}\")", *kept.refusal) : std::string("Ok")));
  }
  return staged_at(map.width, target, AIRLIFT_AIRPORT_DISTANCE);
}

}  // namespace wq::app
