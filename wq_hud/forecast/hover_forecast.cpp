#include "wq_hud/forecast/hover_forecast.h"

#include <algorithm>
#include <cmath>

#include "wq_base/ordered.h"
#include "wq_sim/cultures/horse.h"
#include "wq_sim/fortress/fortress_sway.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/leader.h"
#include "wq_sim/map.h"
#include "wq_sim/war/attack.h"

namespace wq::hud {

namespace {

// The first unfinished attack of the attacker on the defender that has taken
// no tile yet and is led by no Wanderburg.
const sim::AttackState* forecast_running_attack(const sim::Match& match, u16 attacker, u16 defender) {
  for (const sim::AttackState& a : match.attacks)
    if (!a.finished && a.attacker == attacker && a.target == defender && a.taken == 0 && a.lead == sim::LEAD_PLAIN)
      return &a;
  return nullptr;
}

// A SAM's reach by its level alone, as the forecast shows it (a Radar's extra
// reach is not counted).
f64 forecast_sam_reach(u32 level) { return 170.0 - 480.0 / (static_cast<f64>(level) + 5.0); }

bool front_in_reach(const sim::Match& match, u16 defender, std::span<const u32> front) {
  if (front.empty()) return false;
  if (sim::fortress_can_reach(match, defender, front.front())) return true;
  const usize stride = std::max<usize>(front.size() / 60, 1);
  for (usize i = 0; i < front.size(); i += stride)
    if (sim::fortress_can_reach(match, defender, front[i])) return true;
  return false;
}

void defender_guns(HoverForecast& f, const sim::Match& match, u16 defender, u32 tile) {
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.owner != defender) continue;
    if (u.kind != sim::UnitKind::SamLauncher && u.kind != sim::UnitKind::MissileSilo) continue;
    const auto* s = u.data.get_if<sim::UnitData::Structure>();
    if (s == nullptr || (s->level == 0 && s->pending != 0)) continue;
    const f64 d = sim::tile_distance(*match.map, u.tile, tile);
    const u32 cooldown = s->cooldown_until > match.tick ? s->cooldown_until - match.tick : 0;
    if (u.kind == sim::UnitKind::SamLauncher)
      f.sams.push_back({d, forecast_sam_reach(s->level), s->level, cooldown});
    else
      f.silos.push_back({d, sim::ready_rounds_at(match, u.tile), cooldown});
  }
  auto nearer = [](const auto& a, const auto& b) { return ordered_less(a.distance, b.distance); };
  std::ranges::stable_sort(f.sams, nearer);
  std::ranges::stable_sort(f.silos, nearer);
  if (f.sams.size() > 3) f.sams.resize(3);
  if (f.silos.size() > 3) f.silos.resize(3);
}

// The Wanderburgs' sway over the fight at the tile into the forecast; its loss
// term (0 without a sway).
f64 wanderburg_sway(HoverForecast& f, const sim::Match& match, u16 attacker, u16 defender, u32 tile) {
  const std::optional<sim::FortressSway> sway = sim::fortress_sway_at(match, attacker, defender, tile);
  if (!sway) return 0.0;
  f.sway_given = true;
  f.sway_term = sway->loss_term;
  f.sway_lead = sway->lead_ticks;
  f.sway_holds = sway->in_breach && sway->breach_ends >= match.tick;
  f.sway_ticks = sway->breach_ends > match.tick ? sway->breach_ends - match.tick : 0;
  return sway->loss_term;
}

}  // namespace

HoverForecast hover_forecast(const sim::Match& match, u16 attacker, u16 defender, u32 tile, std::span<const u32> front,
                             f64 share, bool by_sea) {
  HoverForecast f;
  if (defender < match.players.size()) {
    f.defender_name = match.players[defender].name;
    f.defender_troops = match.players[defender].troops;
  }
  const f64 sent = attacker < match.players.size() ? share * match.players[attacker].troops : 0.0;
  f64 covered = -0.0;
  for (const sim::AttackState& a : match.attacks)
    if (!a.finished && a.attacker == attacker && a.target == defender) covered += a.troops;
  f.joining_troops = std::isnan(sent) ? sent : std::min(sent, covered);
  const f64 fresh = std::max(sent - covered, 0.0);
  const bool no_front = front.empty() || by_sea;
  const sim::AttackState* running = forecast_running_attack(match, attacker, defender);
  if (running)
    f.state = no_front ? ForecastState::NoFront : ForecastState::Running;
  else
    f.state = no_front ? ForecastState::NoFront : f.joining_troops > 0 ? ForecastState::Joining : ForecastState::Fresh;
  f.front_tiles = static_cast<u32>(front.size());
  f.wanderburg_reach = front_in_reach(match, defender, front);
  defender_guns(f, match, defender, tile);
  // Over the sea the sway is asked only on a shore tile; else whenever an
  // attack runs, fresh troops go or none join.
  const bool ask_sway = no_front ? sim::touches_ocean(*match.map, tile)
                                 : running != nullptr || fresh > 0 || !(f.joining_troops > 0);
  const f64 sway = ask_sway ? wanderburg_sway(f, match, attacker, defender, tile) : 0.0;
  if (running) {
    f.running_troops = running->troops;
    const auto balance = match.air->air_balance.find(running->id);
    const f64 r = std::clamp(balance != match.air->air_balance.end() ? balance->second : 0.0, -1.0, 1.0);
    f.losses_given = true;
    f.factor = r;
    f.air_share = -30.0 * r;
    f.sway_share = -100.0 * sway;
    f.losses = (std::clamp((1.0 - sway) * (1.0 - 0.3 * r), 0.55, 1.45) - 1.0) * 100.0;
    if (!no_front) f.air_factor = sim::air_focus_factor(match, *running);
  }
  f.troop_weight = sim::leader_protected(match, defender) ? sim::LEADER_PROTECTED_LOSS_SCALE : 1.0;
  f.troops = no_front ? sent : fresh;
  return f;
}

}  // namespace wq::hud
