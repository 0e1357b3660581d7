#include "wq_app/captures/pickshot/sams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "wq_app/captures/capture_picks.h"
#include "wq_app/window/session.h"
#include "wq_base/panic.h"
#include "wq_base/quote.h"
#include "wq_sim/event.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"

namespace wq::app {
namespace {

using sim::PickKind;
using sim::UnitKind;

constexpr u32 SAM_SETTLE_TICKS = 155;
constexpr u32 SILO_READY_TICKS = 92;
constexpr f64 SILO_FAR_CAP = 320.0;
constexpr f64 SAM_SITE_SPACING = 12.0;
constexpr u32 SAM_WAIT_TICKS = 300;
constexpr u32 FLAK_WAIT_TICKS = 1500;
constexpr f64 FLAK_PUSH_TROOPS = 900'000.0;

struct SamTier {
  u32 level;
  PickKind pick;
};
constexpr std::array<SamTier, 6> SAM_TIERS{{{1, PickKind::Autoloader},
                                            {1, PickKind::Flak},
                                            {1, PickKind::Radar},
                                            {3, PickKind::Autoloader},
                                            {3, PickKind::Flak},
                                            {3, PickKind::Radar}}};
constexpr std::array<std::pair<f64, f64>, 3> AUTOLOADER_BANDS{{{20, 30}, {32, 42}, {44, 54}}};

// What every state works with after the opening.
struct SamStage {
  Rig& rig;
  std::string_view state;
  u16 seat;
  u16 rival;
  MapXY centre;
};

std::string xy_text(MapXY p) { return fmt::format("({}, {})", p.first, p.second); }

std::optional<u32> sam_slot_on(const sim::Match& m, u32 tile, u16 owner, UnitKind kind) {
  const std::optional<u32> slot = slot_on_tile(m, tile);
  if (!slot || !m.units[*slot].alive || m.units[*slot].owner != owner || m.units[*slot].kind != kind) return std::nullopt;
  return slot;
}

// The SAM on the tile fired in the last tick, its shots in event order.
template <class Each>
void sam_shots_of_tick(const sim::Match& m, u32 sam_tile, Each&& each) {
  for (const sim::Event& e : m.events)
    if (const auto* f = e.get_if<sim::events::SamFired>(); f != nullptr && f->tile == sam_tile) each(*f);
}
u32 sam_shot_count(const sim::Match& m, u32 sam_tile) {
  u32 n = 0;
  sam_shots_of_tick(m, sam_tile, [&n](const sim::events::SamFired&) { ++n; });
  return n;
}

// The realm's tile nearest the point among those the test keeps, the lower tile of equals.
template <class Keep>
std::optional<u32> nearest_seat_tile(const sim::Match& m, u16 realm, MapXY point, Keep&& keep) {
  std::optional<u32> best;
  f32 best_key = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != realm || !keep(t)) continue;
    const f32 key = nearest_key(m.map->width, t, point.first, point.second);
    if (!best || key < best_key) best = t, best_key = key;
  }
  return best;
}

// ---- the five states; each answers its framing, or none after its refusal line

std::optional<SceneFocus> stage_sam_tiers(const SamStage& s) {
  Rig& rig = s.rig;
  const sim::Match& m = rig.session.match;
  const std::vector<u32> sites = sam_sites(m, s.seat, s.rival, s.centre, 6, 6.0);
  std::vector<StagedSam> staged;
  for (usize i = 0; i < sites.size(); ++i) {
    const u8 pick = static_cast<u8>(SAM_TIERS[i].pick);
    if (stage_sam(rig, s.seat, sites[i], SAM_TIERS[i].level, pick)) staged.push_back({sites[i], s.seat, pick});
  }
  run_ticks(rig, SAM_SETTLE_TICKS);
  // Each SAM is labelled with the path it was staged with.
  const std::vector<std::string> labels = sam_label(m, staged);
  rig.line(fmt::format("staged {} SAMs: {}", staged.size(), fmt::join(labels, ", ")));
  if (staged.empty()) {
    // Nothing stands to be framed: the mean of no tiles is the map's corner.
    rig.line(fmt::format("--picks-demo {}: no room for a SAM", s.state));
    return std::nullopt;
  }
  std::vector<u32> tiles;
  for (const StagedSam& e : staged) tiles.push_back(e.tile);
  const bool far = s.state == "sam-far";
  SceneFocus f = frame_tiles(m, tiles, far ? 650.0f : 40.0f);
  f.distance = far ? 650.0f : 42.0f;
  return f;
}

// One SAM of the seat's with the pick, on the first site the gap leaves, given
// time to settle; none after the refusal line when no site is left.
std::optional<u32> stage_lone_sam(const SamStage& s, f64 gap, u8 level, PickKind pick) {
  Rig& rig = s.rig;
  const std::vector<u32> sites = sam_sites(rig.session.match, s.seat, s.rival, s.centre, 1, gap);
  if (sites.empty()) {
    rig.line(fmt::format("--picks-demo {}: no room for a SAM", s.state));
    return std::nullopt;
  }
  stage_sam(rig, s.seat, sites.front(), level, static_cast<u8>(pick));
  run_ticks(rig, SAM_SETTLE_TICKS);
  return sites.front();
}

std::optional<SceneFocus> stage_sam_auto(const SamStage& s) {
  Rig& rig = s.rig;
  sim::Match& m = rig.session.match;
  const std::optional<u32> lone = stage_lone_sam(s, 15.0, 1, PickKind::Autoloader);
  if (!lone) return std::nullopt;
  const u32 sam = *lone;
  std::vector<u32> targets;
  for (const std::pair<f64, f64>& band : AUTOLOADER_BANDS) {
    const std::optional<u32> t = nearest_seat_tile(m, s.seat, s.centre, [&](u32 tile) {
      const f64 d = sim::tile_distance(*m.map, sam, tile);
      return d >= band.first && d <= band.second;
    });
    if (t) targets.push_back(*t);
  }
  const std::optional<u32> silo =
      targets.empty() ? std::nullopt : stage_far_silo(rig, s.rival, targets.front(), 3, 6);
  if (!silo) {
    rig.line(fmt::format("--picks-demo {}: no targets or no silo", s.state));
    return std::nullopt;
  }
  u32 launched = 0, shots = 0;
  for (const u32 target : targets) {
    order_and_tick(rig, s.rival, sim::Action::Nuke{sim::NukeKind::Atom, target});
    for (const sim::Event& e : m.events)
      if (e.get_if<sim::events::NukeLaunched>() != nullptr) ++launched;
    shots += sam_shot_count(m, sam);
    for (u32 i = 0; i < 19; ++i) {
      run_ticks(rig, 1);
      shots += sam_shot_count(m, sam);
    }
  }
  const bool twice = shots >= 2 || count_sam_fired(rig, SAM_WAIT_TICKS, shots, sam);
  run_ticks(rig, 1);
  rig.line(fmt::format("{} launched {} of {} bombs from {}; the Autoloader fired twice: {}",
                       realm_display_name(m, s.rival), launched, targets.size(), tile_pair(m, *silo), twice));
  const auto [x, y] = centre_of(m, sam);
  return SceneFocus{x - 15.0f, y + 12.0f, 95.0f};
}

f64 sam_reach_on(const sim::Match& m, u32 tile) {
  const std::optional<u32> slot = slot_on_tile(m, tile);
  if (!slot || m.units[*slot].kind != UnitKind::SamLauncher) return 0.0;
  return sim::sam_reach(m, m.units[*slot]);
}

std::optional<SceneFocus> stage_sam_radar(const SamStage& s) {
  Rig& rig = s.rig;
  sim::Match& m = rig.session.match;
  const std::vector<u32> sites = sam_sites(m, s.seat, s.rival, s.centre, 2, 20.0);
  if (sites.size() < 2) {
    rig.line(fmt::format("--picks-demo {}: no room for two SAMs", s.state));
    return std::nullopt;
  }
  const u32 a = sites[0], b = sites[1];
  stage_sam(rig, s.seat, a, 1, static_cast<u8>(PickKind::Radar));
  stage_sam(rig, s.seat, b, 1, NO_SAM_PICK);
  run_ticks(rig, SAM_SETTLE_TICKS);
  const f64 ra = sam_reach_on(m, a), rb = sam_reach_on(m, b);
  const auto da = [&](u32 t) { return sim::tile_distance(*m.map, a, t); };
  const auto db = [&](u32 t) { return sim::tile_distance(*m.map, b, t); };
  // In the ring only the Radar covers; else anywhere near the ring's edge.
  std::optional<u32> target = nearest_seat_tile(m, s.seat, s.centre, [&](u32 t) {
    return da(t) >= ra - 12.0 && da(t) <= ra - 4.0 && db(t) > rb + 2.0;
  });
  if (!target)
    target = nearest_seat_tile(m, s.seat, s.centre, [&](u32 t) { return da(t) >= ra - 15.0 && da(t) <= ra - 2.0; });
  if (!target) {
    rig.line(fmt::format("--picks-demo {}: no target in the Radar's ring", s.state));
    return std::nullopt;
  }
  const std::optional<u32> silo = stage_far_silo(rig, s.rival, *target, 1, 4);
  if (!silo) {
    rig.line(fmt::format("--picks-demo {}: no ground for {}'s silo", s.state, realm_display_name(m, s.rival)));
    return std::nullopt;
  }
  order_and_tick(rig, s.rival, sim::Action::Nuke{sim::NukeKind::Atom, *target});
  const bool fired = wait_sam_fired(rig, SAM_WAIT_TICKS, a);
  run_ticks(rig, 3);
  rig.line(fmt::format("{}'s bomb from {} at {}: {:.0f} tiles from the Radar (reach {:.0f}), {:.0f} from the plain "
                       "SAM (reach {:.0f}); the Radar fired: {}",
                       realm_display_name(m, s.rival), tile_pair(m, *silo), tile_pair(m, *target), da(*target), ra,
                       db(*target), rb, fired));
  const auto [ax, ay] = centre_of(m, a);
  const auto [tx, ty] = centre_of(m, *target);
  return SceneFocus{(ax + tx) / 2.0f, (ay + ty) / 2.0f + 25.0f, 330.0f};
}

// The rival's Airport nearest the SAM, built up three levels at once.
std::optional<u32> stage_rival_airport(Rig& rig, u16 rival, u32 sam) {
  sim::Match& m = rig.session.match;
  std::optional<u32> best;
  u64 best_d = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != rival || sim::build_refusal(m, rival, UnitKind::Airport, t)) continue;
    const u64 d = sim::sq_tile_distance(*m.map, t, sam);
    if (!best || d < best_d) best = t, best_d = d;
  }
  if (!best) return std::nullopt;
  m.settings.instant_build = true;
  for (u32 i = 0; i < 3; ++i) order_and_tick(rig, rival, sim::Action::Build{UnitKind::Airport, *best});
  m.settings.instant_build = false;
  return best;
}

// The first of the seat's tiles within 6 of the SAM (rows from the top,
// columns from the left), the SAM's own tile when there is none.
u32 flak_push_target(const sim::Match& m, u16 seat, u32 sam) {
  const sim::TileMap& map = *m.map;
  const i64 sx = map.x_of(sam), sy = map.y_of(sam);
  for (i64 y = std::max<i64>(0, sy - 6); y <= std::min<i64>(i64{map.height} - 1, sy + 6); ++y)
    for (i64 x = std::max<i64>(0, sx - 6); x <= std::min<i64>(i64{map.width} - 1, sx + 6); ++x) {
      const u32 t = static_cast<u32>(y * map.width + x);
      if (m.tile_owner[t] == seat && (x - sx) * (x - sx) + (y - sy) * (y - sy) < 37) return t;
    }
  return sam;
}

std::optional<SceneFocus> stage_sam_flak(const SamStage& s) {
  Rig& rig = s.rig;
  sim::Match& m = rig.session.match;
  const std::optional<u32> lone = stage_lone_sam(s, 8.0, 2, PickKind::Flak);
  if (!lone) return std::nullopt;
  const u32 sam = *lone;
  constexpr std::array AVIATION{sim::TechId::Aviation};
  grant_research(rig, s.rival, AVIATION);
  const std::optional<u32> airport = stage_rival_airport(rig, s.rival, sam);
  push_attack(rig, s.rival, flak_push_target(m, s.seat, sam), FLAK_PUSH_TROOPS, 0.5);
  u32 hits = 0;
  std::optional<MapXY> last;
  const bool ended = catch_sam_hits(rig, FLAK_WAIT_TICKS, sam, hits, last);
  run_ticks(rig, 3);
  rig.line(fmt::format("{}'s airport at {}; the Flak Nest fired at wings: {} ({}), the last at {}",
                       realm_display_name(m, s.rival), airport ? fmt::format("Some({})", tile_pair(m, *airport)) : "None",
                       ended, hits, last ? fmt::format("Some({})", xy_text(*last)) : "None"));
  const MapXY p = centre_of(m, sam);
  const MapXY l = last.value_or(p);
  const f32 dx = l.first - p.first, dy = l.second - p.second;
  const f32 d = std::sqrt(dx * dx + dy * dy);
  if (d >= 45.0f) return SceneFocus{l.first, l.second + 4.0f, 45.0f};
  return SceneFocus{(p.first + l.first) / 2.0f, (p.second + l.second) / 2.0f + 6.0f, std::max(1.6f * d, 50.0f)};
}

bool is_sam_state(std::string_view s) {
  return s == "sam-tiers" || s == "sam-far" || s == "sam-auto" || s == "sam-radar" || s == "sam-flak";
}

}  // namespace

PickshotFrame sams_scene(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat) {
  if (!is_sam_state(state)) return not_mine();
  sim::Match& m = rig.session.match;
  const std::optional<u16> rival = nearest_rival(m, seat, px, pz);
  if (!rival) {
    rig.line(fmt::format("--picks-demo {}: no other realm", state));
    return failed();
  }
  top_up_gold(m, seat);
  top_up_gold(m, *rival);
  constexpr std::array ROCKETRY{sim::TechId::Rocketry};
  grant_research(rig, seat, ROCKETRY);
  const MapXY centre = nearest_border_tile(m, seat, *rival, {px, pz}).value_or(MapXY{px, pz});
  rig.line(fmt::format("{} and {} at their border by {}", realm_display_name(m, seat), realm_display_name(m, *rival),
                       xy_text(centre)));
  const SamStage s{rig, state, seat, *rival, centre};
  std::optional<SceneFocus> f;
  if (state == "sam-tiers" || state == "sam-far")
    f = stage_sam_tiers(s);
  else if (state == "sam-auto")
    f = stage_sam_auto(s);
  else if (state == "sam-radar")
    f = stage_sam_radar(s);
  else
    f = stage_sam_flak(s);
  if (!f) return failed();
  rig.line(fmt::format("framed at {}, {:.0f} tiles out", xy_text({f->x, f->z}), f->distance));
  return {FrameKind::Staged, *f};
}

std::vector<u32> sam_sites(const sim::Match& m, u16 seat, u16 rival, MapXY point, u32 count, f64 gap) {
  WQ_ASSERT(m.map && m.map->width != 0);
  const sim::TileMap& map = *m.map;
  std::vector<u32> candidates;
  for (u32 t = 0; t < m.tile_owner.size(); ++t)
    if (m.tile_owner[t] == seat && !sim::build_refusal(m, seat, UnitKind::SamLauncher, t)) candidates.push_back(t);
  sort_nearest_first(map.width, candidates, point.first, point.second);
  const std::span<const u32> border = sim::border_tiles(m, rival);
  std::vector<u32> sites;
  for (const u32 t : candidates) {
    if (sites.size() >= count) break;
    if (!std::ranges::all_of(sites, [&](u32 s) { return sim::tile_distance(map, s, t) >= SAM_SITE_SPACING; })) continue;
    if (std::ranges::all_of(border, [&](u32 b) { return sim::tile_distance(map, t, b) >= gap; })) sites.push_back(t);
  }
  return sites;
}

bool stage_sam(Rig& rig, u16 realm, u32 tile, u32 level, u8 pick) {
  sim::Match& m = rig.session.match;
  m.settings.instant_build = true;
  for (u32 i = 0; i < level; ++i) order_and_tick(rig, realm, sim::Action::Build{UnitKind::SamLauncher, tile});
  m.settings.instant_build = false;
  const bool stands = sam_slot_on(m, tile, realm, UnitKind::SamLauncher).has_value();
  if (pick != NO_SAM_PICK) order_and_tick(rig, realm, sim::Action::PickUpgrade{tile, static_cast<PickKind>(pick)});
  return stands;
}

std::optional<u32> stage_far_silo(Rig& rig, u16 realm, u32 target, u32 level, u32 warheads) {
  sim::Match& m = rig.session.match;
  std::optional<u32> site;
  f64 site_d = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != realm || sim::build_refusal(m, realm, UnitKind::MissileSilo, t)) continue;
    const f64 d = std::min(sim::tile_distance(*m.map, t, target), SILO_FAR_CAP);
    if (!site || d > site_d) site = t, site_d = d;
  }
  if (!site) return std::nullopt;
  m.settings.instant_build = true;
  for (u32 i = 0; i < level; ++i) order_and_tick(rig, realm, sim::Action::Build{UnitKind::MissileSilo, *site});
  m.settings.instant_build = false;
  // A stock is only written under a silo that stands.
  if (!sam_slot_on(m, *site, realm, UnitKind::MissileSilo)) return std::nullopt;
  m.ready_rounds[*site] = warheads;
  run_ticks(rig, SILO_READY_TICKS);
  return site;
}

std::optional<MapXY> nearest_border_tile(const sim::Match& m, u16 a, u16 b, MapXY point) {
  WQ_ASSERT(m.map && m.map->width != 0);
  const std::optional<KeyedTile> best = border_tile_facing(m, 0, static_cast<u32>(m.tile_owner.size()), a, b,
                                                           point.first, point.second, std::nullopt);
  if (!best) return std::nullopt;
  return centre_of(m, best->tile);
}

SceneFocus frame_tiles(const sim::Match& m, std::span<const u32> tiles, f32 minimum) {
  // The sums start at -0.0 so that no tiles frame the point (-0.0, 0.1 × distance).
  f32 sx = -0.0f, sy = -0.0f;
  for (const u32 t : tiles) {
    const auto [x, y] = centre_of(m, t);
    sx += x;
    sy += y;
  }
  const f32 n = static_cast<f32>(std::max<usize>(tiles.size(), 1));
  const f32 cx = sx / n, cy = sy / n;
  f32 r = 0;
  for (const u32 t : tiles) {
    const auto [x, y] = centre_of(m, t);
    r = std::max(r, std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)));
  }
  const f32 distance = std::max(2.0f * r + 25.0f, minimum);
  return {cx, cy + 0.1f * distance, distance};
}

void push_attack(Rig& rig, u16 attacker, u32 tile, f64 troops, f64 ratio) {
  sim::Match& m = rig.session.match;
  WQ_ASSERT(attacker < m.players.size());
  m.players[attacker].troops = troops;
  order_and_tick(rig, attacker, sim::Action::SetAttackRatio{ratio});
  order_and_tick(rig, attacker, sim::Action::Attack{tile});
  std::vector<std::string> refusals;
  for (const sim::Event& e : m.events)
    if (const auto* r = e.get_if<sim::events::Refused>(); r != nullptr && r->player == attacker)
      refusals.push_back(debug_quoted(r->reason));
  const u16 owner = m.tile_owner.at(tile);
  const auto n = std::ranges::count_if(
      m.attacks, [&](const sim::AttackState& a) { return a.attacker == attacker && a.target == owner && !a.finished; });
  rig.line(fmt::format("{} pushes at {}: {} attacks{}", realm_display_name(m, attacker), realm_display_name(m, owner), n,
                       refusals.empty() ? std::string() : fmt::format(", refused: [{}]", fmt::join(refusals, ", "))));
}

bool wait_sam_fired(Rig& rig, u32 limit, u32 sam_tile) {
  for (u32 i = 0; i < limit; ++i) {
    run_ticks(rig, 1);
    if (sam_shot_count(rig.session.match, sam_tile) > 0) return true;
  }
  return false;
}

bool count_sam_fired(Rig& rig, u32 limit, u32& counter, u32 sam_tile) {
  for (u32 i = 0; i < limit; ++i) {
    run_ticks(rig, 1);
    counter += sam_shot_count(rig.session.match, sam_tile);
    if (counter > 1) return true;
  }
  return false;
}

bool catch_sam_hits(Rig& rig, u32 limit, u32 sam_tile, u32& counter, std::optional<MapXY>& last) {
  for (u32 i = 0; i < limit; ++i) {
    run_ticks(rig, 1);
    sam_shots_of_tick(rig.session.match, sam_tile, [&](const sim::events::SamFired& f) {
      if (!std::holds_alternative<sim::SamAim::Flight>(f.aim.value)) return;
      ++counter;
      last = MapXY{static_cast<f32>(f.x), static_cast<f32>(f.y)};
    });
    if (counter > 1) return true;
  }
  return false;
}

std::vector<std::string> sam_label(const sim::Match& m, std::span<const StagedSam> sams) {
  std::vector<std::string> labels;
  labels.reserve(sams.size());
  for (const StagedSam& e : sams) {
    labels.push_back(fmt::format("{} L{} at {}", pick_option_text(e.pick), level_on_tile(m, e.tile), tile_pair(m, e.tile)));
  }
  return labels;
}

}  // namespace wq::app
