#include "wq_hud/warboard/threats.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <map>

#include "wq_game/texts/numbers.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_hud/warboard/arrival.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/nukes.h"

namespace wq::hud {

namespace {


std::string_view threat_source(const sim::Match& m, u16 realm) {
  return realm < m.players.size() ? std::string_view(m.players[realm].name) : std::string_view{};
}

ThreatEntry at_tile(const sim::Match& m, std::string text, u32 tile, u32 ticks) {
  const u32 w = m.map->width;
  return {std::move(text), static_cast<f32>(tile % w) + 0.5f, static_cast<f32>(tile / w) + 0.5f,
          seconds_rounded_up(ticks)};
}

void sort_by_seconds(std::vector<ThreatEntry>& list) {
  std::stable_sort(list.begin(), list.end(), [](const ThreatEntry& a, const ThreatEntry& b) { return a.seconds < b.seconds; });
}

}  // namespace

std::vector<ThreatEntry> jam_panel(const sim::Match& match, u16 realm) {
  std::vector<ThreatEntry> out;
  if (!match.map || match.map->width == 0) return out;
  const u32 w = match.map->width;
  // A realm's warheads make one entry, at the first to land.
  struct Warheads {
    u32 count = 0;
    u32 ticks = 0;
    u32 tile = 0;
  };
  std::map<u16, Warheads> warheads;
  for (const sim::Unit& u : match.units) {
    const auto* n = u.data.get_if<sim::UnitData::Nuke>();
    if (!u.alive || !n || n->target_owner != realm || u.owner == realm) continue;
    const f64 tx = n->target % w + 0.5, ty = n->target / w + 0.5;
    const f64 speed = std::max(1e-6, sim::nuke_speed(n->kind));
    const f64 flight = std::hypot(tx - n->x, ty - n->y) / speed;
    const u32 wait = n->launch_at > match.tick ? n->launch_at - match.tick : 0;
    const u32 ticks = wait + static_cast<u32>(std::ceil(flight));
    if (n->kind == sim::NukeKind::Warhead) {
      Warheads& h = warheads[u.owner];
      if (h.count == 0 || ticks < h.ticks) {
        h.ticks = ticks;
        h.tile = n->target;
      }
      ++h.count;
      continue;
    }
    const u32 s = seconds_rounded_up(ticks);
    out.push_back(at_tile(match, fmt::format("{} from {} · lands in {}s", bomb_kind_name(static_cast<u8>(n->kind)),
                                             threat_source(match, u.owner), s),
                          n->target, ticks));
  }
  for (const auto& [owner, h] : warheads) {
    const u32 s = seconds_rounded_up(h.ticks);
    std::string text = h.count == 1 ? fmt::format("Warhead from {} · lands in {}s", threat_source(match, owner), s)
                                    : fmt::format("{} Warheads from {} · first lands in {}s", h.count,
                                                  threat_source(match, owner), s);
    out.push_back(at_tile(match, std::move(text), h.tile, h.ticks));
  }
  for (const sim::StrikeWarning& s : match.space->satellite_aims) {
    if (s.fired || s.victim != realm || s.owner == realm) continue;
    const u32 ticks = s.due > match.tick ? s.due - match.tick : 0;
    out.push_back(at_tile(match,
                          fmt::format("Laser from {} · fires in {}s", threat_source(match, s.owner), seconds_rounded_up(ticks)),
                          s.tile, ticks));
  }
  for (const sim::BeamWarning& b : match.space->beam_assignments) {
    if (b.victim != realm || b.owner == realm) continue;
    const u32 ticks = b.due > match.tick ? b.due - match.tick : 0;
    out.push_back(at_tile(match,
                          fmt::format("Jam from {} · lands in {}s", threat_source(match, b.owner), seconds_rounded_up(ticks)),
                          b.tile, ticks));
  }
  sort_by_seconds(out);

  std::vector<ThreatEntry> boats;
  for (const sim::Unit& u : match.units) {
    const auto* t = u.data.get_if<sim::UnitData::Transport>();
    if (!u.alive || !t || t->returning || t->target != realm || u.owner == realm) continue;
    const u32 ticks = steps_to_finish(match, u).value_or(0);
    boats.push_back(at_tile(match,
                            fmt::format("Landing boat from {} · {} · lands in {}s", threat_source(match, u.owner),
                                        game::format_compact_number(t->troops), seconds_rounded_up(ticks)),
                            u.tile, ticks));
  }
  sort_by_seconds(boats);
  for (ThreatEntry& b : boats) out.push_back(std::move(b));
  return out;
}

}  // namespace wq::hud
