#include "wq_hud/warboard/threats.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/feed_record.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_hud/warboard/arrival.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/nukes/nukes.h"

namespace wq::hud {

namespace {


std::string_view threat_source(const sim::Match& m, u16 realm) {
  return realm < m.players.size() ? std::string_view(m.players[realm].name) : std::string_view{};
}

ThreatRow at_tile(const sim::Match& m, std::string text, u32 tile, u32 ticks) {
  const u32 w = m.map->width;
  return {std::move(text), static_cast<f32>(tile % w) + 0.5f, static_cast<f32>(tile / w) + 0.5f,
          seconds_rounded_up(ticks)};
}

constexpr usize THREAT_INSERTION_LIMIT = 20;

}  // namespace

void order_jam_entries(std::vector<ThreatRow>& entries) {
  // Short lists by insertion, longer ones by a stable merge sort: equal seconds keep their order.
  if (entries.size() <= THREAT_INSERTION_LIMIT) {
    for (usize i = 1; i < entries.size(); ++i)
      for (usize j = i; j > 0 && entries[j].seconds < entries[j - 1].seconds; --j) std::swap(entries[j], entries[j - 1]);
    return;
  }
  std::stable_sort(entries.begin(), entries.end(), [](const ThreatRow& a, const ThreatRow& b) { return a.seconds < b.seconds; });
}

std::vector<ThreatRow> incoming_threats(const sim::Match& match, u16 realm) {
  std::vector<ThreatRow> out, boats;
  if (!match.map || match.map->width == 0) return out;
  const u32 w = match.map->width;
  const u32 now = match.tick;
  // A realm's warheads make one row, at the first to land (the earlier on a
  // tie); the groups keep the order they were opened in.
  struct Warheads {
    u16 owner = 0;
    u32 count = 0;
    ThreatRow first;
  };
  std::vector<Warheads> warheads;
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.owner == realm) continue;
    if (const auto* t = u.data.get_if<sim::UnitData::Transport>()) {
      if (t->returning || t->target != realm) continue;
      const u32 ticks = steps_to_finish(match, u).value_or(0);
      boats.push_back(at_tile(match,
                              fmt::format("Landing boat from {} \u00b7 {} \u00b7 lands in {}s", threat_source(match, u.owner),
                                          game::format_compact_number(t->troops), seconds_rounded_up(ticks)),
                              t->landing, ticks));
      continue;
    }
    const auto* n = u.data.get_if<sim::UnitData::Nuke>();
    if (!n || n->target_owner != realm) continue;
    const f64 tx = n->target % w + 0.5, ty = n->target / w + 0.5;
    const f64 speed = std::max(1e-6, sim::nuke_speed(n->kind));
    const f64 wait = n->launch_at > now ? static_cast<f64>(n->launch_at - now) : 0.0;
    const f64 ticks = std::hypot(tx - n->x, ty - n->y) / speed + wait;
    const u32 seconds = static_cast<u32>(std::clamp(std::ceil(ticks / 10.0), 0.0, 4294967295.0));
    ThreatRow row{fmt::format("{} from {} \u00b7 lands in {}s", bomb_kind_name(static_cast<u8>(n->kind)),
                              threat_source(match, u.owner), seconds),
                  static_cast<f32>(n->target % w) + 0.5f, static_cast<f32>(n->target / w) + 0.5f, seconds};
    if (n->kind != sim::NukeKind::Warhead) {
      out.push_back(std::move(row));
      continue;
    }
    auto group = std::find_if(warheads.begin(), warheads.end(), [&](const Warheads& g) { return g.owner == u.owner; });
    if (group == warheads.end()) {
      warheads.push_back({u.owner, 1, std::move(row)});
    } else {
      ++group->count;
      if (row.seconds < group->first.seconds) group->first = std::move(row);
    }
  }
  for (const sim::StrikeWarning& s : match.space->satellite_aims) {
    if (s.fired || s.victim != realm || s.path.empty()) continue;
    const u32 ticks = s.due > now ? s.due - now : 0;
    out.push_back(at_tile(match,
                          fmt::format("Laser from {} \u00b7 fires in {}s", threat_source(match, s.owner), seconds_rounded_up(ticks)),
                          s.path[s.path.size() / 2], ticks));
  }
  for (const sim::BeamWarning& b : match.space->beam_assignments) {
    if (b.victim != realm) continue;
    const u32 ticks = b.due > now ? b.due - now : 0;
    out.push_back(at_tile(match,
                          fmt::format("Jam from {} \u00b7 lands in {}s", threat_source(match, b.owner), seconds_rounded_up(ticks)),
                          b.tile, ticks));
  }
  for (Warheads& g : warheads) {
    if (g.count > 1)
      g.first.text = fmt::format("{} Warheads from {} \u00b7 first lands in {}s", g.count, threat_source(match, g.owner),
                                 g.first.seconds);
    out.push_back(std::move(g.first));
  }
  order_jam_entries(out);
  order_jam_entries(boats);
  for (ThreatRow& b : boats) out.push_back(std::move(b));
  return out;
}

ThreatRow wanderburg_row(std::string title, const WanderburgThreatPoint& threat) {
  return {.text = std::move(title), .x = threat.x, .y = threat.y, .seconds = (threat.ticks + 9) / 10};
}

std::vector<WanderburgThreatPoint> hull_threat_points(std::span<const HullMark> hulls) {
  std::vector<WanderburgThreatPoint> out;
  out.reserve(hulls.size());
  for (const HullMark& h : hulls) out.push_back({.owner = h.owner, .x = h.position.first, .y = h.position.second, .ticks = h.ticks});
  return out;
}

std::vector<ThreatRow> wanderburg_rows(const sim::Match& match, std::span<const WanderburgThreatPoint> threats,
                                       usize limit) {
  std::vector<ThreatRow> out;
  const usize n = std::min(threats.size(), limit);
  out.reserve(n);
  for (usize i = 0; i < n; ++i) {
    const u16 owner = threats[i].owner;
    const std::string_view name = owner < match.players.size() ? std::string_view(match.players[owner].name) : "?";
    out.push_back(wanderburg_row(fmt::format("{}'s Wanderburg", name), threats[i]));
  }
  return out;
}

}  // namespace wq::hud
