#include "wq_hud/warboard/counter.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/jam/labels.h"
#include "wq_hud/warboard/arrival.h"
#include "wq_sim/air/air.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"

namespace wq::hud {

namespace act = sim::actions;

std::string counter_line(const sim::Match& match, u16 own, u16 attacker, f64 inbound, f64 share) {
  const f64 t = counter_troops(match, own, inbound, share);
  const std::string_view name = attacker < match.players.size() ? std::string_view(match.players[attacker].name) : "";
  const std::string sent = game::format_compact_number(t), theirs = game::format_compact_number(inbound);
  if (t >= inbound) return fmt::format("COUNTER · {} · {} cancels all {} of their inbound", name, sent, theirs);
  return fmt::format("COUNTER · {} · {} cancels {} of their {} inbound", name, sent, sent, theirs);
}

std::optional<std::string> dazed_label(const sim::Match& match, u16 realm) { return dazed_line(match, realm); }

u32 fighters_over_front(const sim::Match& match, u16 a, u16 b) {
  u32 total = 0;
  for (const sim::Unit& u : match.units) {
    const auto* f = u.data.get_if<sim::UnitData::Fighter>();
    if (!u.alive || u.owner != a || !f) continue;
    const auto* support = std::get_if<sim::FighterJob::Support>(&f->job.value);
    if (!support) continue;
    const f64 dx = f->x - f->tx, dy = f->y - f->ty;
    if (dx * dx + dy * dy > 196.0) continue;
    const bool between = std::any_of(match.attacks.begin(), match.attacks.end(), [&](const sim::AttackState& q) {
      return q.id == support->attack && !q.finished &&
             ((q.attacker == a && q.target == b) || (q.attacker == b && q.target == a));
    });
    if (between) total += f->planes;
  }
  return total;
}

std::optional<u16> live_air_focus(const sim::Match& match, u16 realm) {
  if (realm >= match.players.size()) return std::nullopt;
  const std::optional<u16> t = match.players[realm].air_focus;
  if (!t || *t >= match.players.size() || !match.players[*t].seated || !match.players[*t].alive) return std::nullopt;
  return t;
}

AirFocusButton air_focus_button(const sim::Match& match, u16 local, u16 r) {
  if (live_air_focus(match, local) == r)
    return {"Release air force", std::string(AIR_FOCUS_EXPLANATION), act::AirFocus{std::nullopt}, true};
  if (const std::optional<std::string_view> refusal = sim::check_air_focus(match, local, r))
    return {"Focus air force", std::string(*refusal), std::nullopt, false};
  return {"Focus air force", std::string(AIR_FOCUS_EXPLANATION), act::AirFocus{r}, true};
}

AirFocusSummary air_focus_summary(const sim::Match& match, u16 realm) {
  AirFocusSummary out;
  const std::optional<u16> target = live_air_focus(match, realm);
  if (!target) return out;
  // Only an airport that can send a wing now adds its planes.
  const std::set<u32> ready = sim::airports_ready(match);
  for (const u32 tile : sim::airports_in_reach(match, realm, *target)) {
    ++out.airports;
    if (!ready.contains(tile)) continue;
    // An airport that wings of another realm contest sends nothing at the focus.
    if (!sim::airport_free_for(match, tile, realm, *target)) continue;
    if (const auto h = match.air->airport_hangars.find(tile); h != match.air->airport_hangars.end())
      out.planes_at_airports += h->second.stock;
  }
  for (const sim::Unit& u : match.units) {
    const auto* f = u.data.get_if<sim::UnitData::Fighter>();
    if (!u.alive || u.owner != realm || !f) continue;
    const auto* sweep = std::get_if<sim::FighterJob::Sweep>(&f->job.value);
    if (sweep && sweep->target == *target) out.planes_of_wings += f->planes;
  }
  return out;
}

std::optional<std::pair<u16, AirFocusSummary>> cached_air_focus(std::optional<AirFocusCache>& cache,
                                                                const sim::Match& match, u16 realm) {
  const std::optional<u16> target = live_air_focus(match, realm);
  const u32 now = match.tick;
  if (const std::optional<AirFocusCache>& c = cache; c && c->realm == realm && c->tick <= now && now - c->tick <= 9) {
    if (!c->live && !target) return std::nullopt;
    if (c->live && target == c->target) return std::pair{*target, c->summary};
  }
  if (!target) {
    cache = AirFocusCache{.tick = now, .realm = realm};
    return std::nullopt;
  }
  const AirFocusSummary summary = air_focus_summary(match, realm);
  cache = AirFocusCache{.tick = now, .realm = realm, .live = true, .target = *target, .summary = summary};
  return std::pair{*target, summary};
}

AirFocusLine air_focus_line_of(const sim::Match& match, u16 target, const AirFocusSummary& s) {
  const std::string_view name = target < match.players.size() ? std::string_view(match.players[target].name) : "";
  if (s.airports == 0)
    return AirFocusLine{fmt::format("Air focus: {} · no airport in reach", name), {255, 92, 92, 255}, false};
  return AirFocusLine{fmt::format("Air focus: {} · {} {} · {} planes · other fronts: no air", name, s.airports,
                                  s.airports == 1 ? "airport" : "airports", s.planes_at_airports + s.planes_of_wings),
                      {255, 205, 82, 255},
                      true};
}

}  // namespace wq::hud
