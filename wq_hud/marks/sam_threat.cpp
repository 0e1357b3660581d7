#include "wq_hud/marks/sam_threat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "wq_sim/game/builds.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_view/view.h"

namespace wq::hud {

std::array<f32, 2> bomb_radii(sim::NukeKind kind) {
  switch (kind) {
    case sim::NukeKind::Atom: return {12, 30};
    case sim::NukeKind::Hydrogen: return {80, 100};
    case sim::NukeKind::Mirv: return {0, 300};
    case sim::NukeKind::Warhead: return {12, 18};
  }
  return {0, 0};
}

namespace {

struct HostileSam {
  f64 x = 0, y = 0;
  f64 reach = 0;
  u32 shots = 0;
  bool ready = false;
};

std::vector<HostileSam> hostile_sam_sites(const sim::Match& match, u16 attacker) {
  std::vector<HostileSam> out;
  const u32 width = match.map->width;
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.kind != sim::UnitKind::SamLauncher || u.owner == attacker) continue;
    if (sim::realms_are_friends(match, attacker, u.owner)) continue;
    const auto* s = u.data.get_if<sim::UnitData::Structure>();
    if (s == nullptr || (s->level == 0 && s->pending != 0)) continue;
    const u32 shots = sim::sam_shots_ready(match, u);
    out.push_back({static_cast<f64>(u.tile % width) + 0.5, static_cast<f64>(u.tile / width) + 0.5,
                   sim::sam_reach(match, u), shots, shots >= 1});
  }
  return out;
}

// The bombs of the kind the attacker's silos hold ready: per silo the smaller
// of its loaded slots and its store over the kind's cost.
u32 bombs_ready(const sim::Match& match, u16 attacker, sim::NukeKind kind) {
  const u32 cost = sim::warheads_needed(match, kind);
  u32 bombs = 0;
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.kind != sim::UnitKind::MissileSilo || u.owner != attacker) continue;
    const u32 slots = sim::structure_ready_slots(u, match.tick);
    bombs += cost == 0 ? slots : std::min(slots, sim::ready_rounds_at(match, u.tile) / cost);
  }
  return bombs;
}

std::string threat_plural(u32 n) { return n == 1 ? "" : "s"; }

// A bomb's flight from o to t; `window` the share of it near either end
// (150 tiles) in which a SAM can strike it.
struct Flight {
  f64 ox = 0, oy = 0, tx = 0, ty = 0;
  f64 window = 1.0;
};
// Where on the flight a hostile site first strikes it: its ready shots, the
// share of the flight flown by then and whether it is ready.
struct SamPathHit {
  u32 shots = 0;
  f64 fraction = 0;
  bool ready = false;
};

// The site strikes where its disc meets the flight inside the window at either
// end (from the entry in the first window, from the last window's start in the
// other), and a site within the bomb's reach radius of the target strikes at
// the last window's start at the latest; none when neither holds.
std::optional<SamPathHit> path_circle_entry(const HostileSam& s, const Flight& f, f64 reach_radius) {
  const f64 dx = f.tx - f.ox, dy = f.ty - f.oy;
  const f64 a = dx * dx + dy * dy;
  const f64 k = f.window;
  std::optional<f64> strike;
  const f64 cx = f.ox - s.x, cy = f.oy - s.y;
  if (a <= 0.000001) {
    if (std::sqrt(cx * cx + cy * cy) <= s.reach) strike = 0.0;  // entry 0 lies before k = 1
  } else {
    const f64 b = 2.0 * (dx * cx + dy * cy);
    const f64 c = cx * cx + cy * cy - s.reach * s.reach;
    const f64 disc = b * b - 4.0 * a * c;
    if (disc >= 0.0) {
      const f64 root = std::sqrt(disc);
      const f64 lo = (-b - root) / (2.0 * a), hi = (-b + root) / (2.0 * a);
      if (!(hi < 0.0) && !(lo > 1.0)) {
        const f64 entry = std::max(0.0, lo), exit = std::min(1.0, hi);
        if (k > entry)
          strike = entry;
        else if (exit > 1.0 - k)
          strike = std::max(entry, 1.0 - k);
      }
    }
  }
  const f64 ex = s.x - f.tx, ey = s.y - f.ty;
  if (std::sqrt(ex * ex + ey * ey) <= reach_radius) {
    const f64 near_end = std::max(0.0, 1.0 - k);
    strike = strike ? std::min(*strike, near_end) : near_end;
  }
  if (!strike) return std::nullopt;
  return SamPathHit{s.shots, *strike, s.ready};
}

// The sites that strike the flight, in their order.
std::vector<SamPathHit> sam_path_cover(std::span<const HostileSam> sams, const Flight& flight, f64 reach_radius) {
  std::vector<SamPathHit> out;
  for (const HostileSam& s : sams)
    if (const std::optional<SamPathHit> hit = path_circle_entry(s, flight, reach_radius)) out.push_back(*hit);
  return out;
}

// The chip and the split line of a flight from o to t.
void estimate_flight(SamThreatEstimate& e, std::span<const HostileSam> sams, f64 ox, f64 oy, f64 tx, f64 ty,
                     f64 reach_radius, u32 bombs) {
  const f64 dx = tx - ox, dy = ty - oy;
  const f64 a = dx * dx + dy * dy;
  const f64 k = a == 0.0 ? 1.0 : 150.0 / std::sqrt(a);
  e.window = static_cast<f32>(k);
  u32 n = 0;
  u32 shots = 0;
  std::optional<f64> first;
  for (const SamPathHit& hit : sam_path_cover(sams, Flight{ox, oy, tx, ty, k}, reach_radius)) {
    if (!hit.ready) continue;
    ++n;
    shots += std::min(std::max(bombs, 1u), hit.shots);
    if (!first || hit.fraction < *first) first = hit.fraction;
  }
  const std::array<f32, 2> o{static_cast<f32>(ox), static_cast<f32>(oy)};
  const std::array<f32, 2> t{static_cast<f32>(tx), static_cast<f32>(ty)};
  if (first) {
    const std::array<f32, 2> p{static_cast<f32>(ox + *first * dx), static_cast<f32>(oy + *first * dy)};
    e.lines = {{o, p, FLIGHT_CLEAR}, {p, t, FLIGHT_STRUCK}};
    e.intercepted = 1;
    e.interception = p;
  } else {
    e.lines = {{o, t, FLIGHT_CLEAR}};
  }
  const f64 through = std::pow(1.0 - 0.8, static_cast<f64>(n)) * 100.0;
  const std::string through_text = through < 1.0 ? "<1" : fmt::format("{:.0f}", through);
  const std::string head =
      n > 0 ? fmt::format("crosses {} ready SAM{} \u00b7 {}% through", n, threat_plural(n), through_text)
            : std::string("no ready SAMs in reach");
  if (bombs >= 2) {
    const u32 stopped = std::min(shots, bombs);
    e.chip = fmt::format("{} \u00b7 {} bombs vs {} SAM shot{} \u00b7 at least {} through, {:.1f} expected", head, bombs,
                         shots, threat_plural(shots), bombs - stopped, static_cast<f64>(bombs) - 0.8 * stopped);
  } else {
    e.chip = head;
  }
}

// The centres of the ready sites within the radius of the point.
std::vector<std::array<f32, 2>> ready_sams_in_disc(std::span<const HostileSam> sams, f64 x, f64 y, f64 radius) {
  std::vector<std::array<f32, 2>> out;
  for (const HostileSam& s : sams) {
    const f64 ex = s.x - x, ey = s.y - y;
    if (s.ready && std::sqrt(ex * ex + ey * ey) <= radius) out.push_back({static_cast<f32>(s.x), static_cast<f32>(s.y)});
  }
  return out;
}

void estimate_mirv(SamThreatEstimate& e, std::span<const HostileSam> sams, f64 tx, f64 ty, f64 reach_radius) {
  const f64 guard = reach_radius + 50.0;
  e.guards = ready_sams_in_disc(sams, tx, ty, guard);
  const usize g = e.guards.size();
  if (g == 0)
    e.chip = "no ready SAM guards the disc \u00b7 up to 150 warheads";
  else if (g == 1)
    e.chip = "1 ready SAM (if ready when it splits) stops every warhead aimed within 50 tiles of it \u00b7 up to 150 "
             "warheads";
  else
    e.chip = fmt::format(
        "{} ready SAMs (if ready when it splits) stop every warhead aimed within 50 tiles of them \u00b7 up to 150 "
        "warheads",
        g);
  e.lines = {{{e.from_to[0], e.from_to[1]}, {e.from_to[2], e.from_to[3]}, FLIGHT_CLEAR}};
  e.interception = {static_cast<f32>(guard), 0.0f};
}

}  // namespace

SamThreatEstimate sam_threat_estimate(const sim::Match& match, u16 attacker, sim::NukeKind kind, u32 tile) {
  SamThreatEstimate e;
  e.kind = kind;
  const u32 width = match.map->width;
  const f64 tx = static_cast<f64>(tile % width) + 0.5, ty = static_cast<f64>(tile / width) + 0.5;
  e.target = {static_cast<f32>(tx), static_cast<f32>(ty)};
  const auto [blast, reach] = bomb_radii(kind);
  e.blast_radius = blast;
  e.reach_radius = reach;
  const std::vector<HostileSam> sams = hostile_sam_sites(match, attacker);
  for (const HostileSam& s : sams)
    e.discs.push_back({static_cast<f32>(s.x), static_cast<f32>(s.y), static_cast<f32>(s.reach),
                       s.ready ? SAM_DISC_READY : SAM_DISC_RELOADING});
  const sim::LaunchCheck check = sim::check_nuke_target(match, attacker, kind, tile);
  if (!check) {
    e.verdict = std::string(check.error());
    e.marker = MARKER_REFUSED;
    return e;
  }
  const sim::LaunchPlan& plan = *check;
  std::optional<std::string> ally;
  if (plan.allied && plan.target_owner < match.players.size()) ally = match.players[plan.target_owner].name;
  e.verdict = AcceptedLaunch{plan, ally};
  e.marker = plan.allied ? MARKER_ALLY : MARKER_FOE;
  const f64 ox = static_cast<f64>(plan.silo_tile % width) + 0.5, oy = static_cast<f64>(plan.silo_tile / width) + 0.5;
  e.from_to = {static_cast<f32>(ox), static_cast<f32>(oy), e.target[0], e.target[1]};
  if (kind == sim::NukeKind::Mirv) {
    estimate_mirv(e, sams, tx, ty, reach);
    return e;
  }
  e.flight = 1;
  estimate_flight(e, sams, ox, oy, tx, ty, reach, bombs_ready(match, attacker, kind));
  return e;
}

std::optional<std::string> sam_threat_chip(const SamThreatEstimate& threat, view::View& view) {
  view::WorldMarks& marks = view.marks;
  for (const SamDisc& d : threat.discs) marks.range_rings.push_back({d.x, d.z, d.reach, d.colour, 1});
  for (const auto& g : threat.guards) marks.range_rings.push_back({g[0], g[1], 50.0f, SAM_DISC_READY, 0});
  for (const ThreatSegment& l : threat.lines) marks.order_paths.push_back({l.from[0], l.from[1], l.to[0], l.to[1], l.colour});
  return threat.chip;
}

}  // namespace wq::hud
