#include "wq_hud/prompts/target_preview.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/leader.h"
#include "wq_sim/map.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/attack_cost.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/fronts.h"

namespace wq::hud {

namespace {

const sim::AttackState* running_attack(const sim::Match& m, u16 attacker, u16 target) {
  for (const sim::AttackState& a : m.attacks)
    if (!a.finished && !a.retreating && a.attacker == attacker && a.target == target) return &a;
  return nullptr;
}

bool mourning(const sim::Match& m, u16 realm) {
  return std::ranges::any_of(m.leaders,
                             [&](const sim::LeaderRecord& l) { return l.realm == realm && l.mourning_until > m.tick; });
}

// Ticks until the launcher has a shot again; 0 while one is ready.
u32 sam_wait(const sim::Match& m, const sim::Unit& sam, const sim::UnitData::Structure& st) {
  if (sim::sam_shots_ready(m, sam) > 0) return 0;
  u32 ready = st.cooldown_until > m.tick ? st.cooldown_until : std::numeric_limits<u32>::max();
  if (st.cooldown_until <= m.tick)
    for (u32 r : st.reloads)
      if (r > m.tick) ready = std::min(ready, r);
  return ready == std::numeric_limits<u32>::max() ? 0 : ready - m.tick;
}

// An even fight over plain land, to weigh the factors of the tile cost by.
constexpr sim::TileAttack PROBE{.defender_troops = 1000,
                                .defender_tiles = 100,
                                .attacker_troops = 1000,
                                .front_width = 10,
                                .attacker_tiles = 100};

// The Wanderburgs' and our Breaches' part in what the tile costs us.
void fortress_lines(const sim::Match& m, u16 local, u16 owner, u32 tile, const sim::AttackState* ours,
                    TargetPreview& p) {
  if (owner == 0) return;
  const sim::FortressEffects fx = sim::fortress_effects_at(m, tile, local, owner);
  const sim::TileCost plain = sim::attack_tile_cost(PROBE, 0, {});
  if (plain.attacker_loss <= 0 || plain.ticks_per_tile <= 0) return;
  if (fx.cost_shift != 0) p.shield = 1 - sim::attack_tile_cost(PROBE, fx.cost_shift, {}).attacker_loss / plain.attacker_loss;
  const std::optional<u32> fort = sim::fortress_of(m, local);
  p.leads = ours && fort && ours->lead == sim::LEAD_OWN && ours->lead_unit == *fort;
  if (fx.in_breach && fx.latest_end > m.tick) {
    p.breach = true;
    p.breach_ticks = fx.latest_end - m.tick;
  }
}

// What the air over our running attack does to the loss per tile, weighed on
// the even fight with the Wanderburgs' edge at the tile: our losses, theirs
// (the hull the attack wears off them) and how much of our change the cap on
// the combined factors takes back (above 0: it costs us). None while no air
// fights over that front.
std::optional<AirDetail> air_detail_at(const sim::Match& m, u16 local, u16 owner, u32 tile,
                                       const sim::AttackState& ours) {
  if (!m.air->air_balance.contains(ours.id)) return std::nullopt;
  const f64 balance = sim::front_air_balance(m, ours);
  const f64 edge = sim::fortress_effects_at(m, tile, local, owner).cost_shift;
  sim::TileAttack flown = PROBE;
  flown.edge = balance;
  const sim::TileCost calm = sim::attack_tile_cost(PROBE, edge, {}), air = sim::attack_tile_cost(flown, edge, {});
  const sim::TileCost open_calm = sim::attack_tile_cost(PROBE, 0, {}), open_air = sim::attack_tile_cost(flown, 0, {});
  if (calm.attacker_loss <= 0 || calm.defender_loss <= 0 || open_calm.attacker_loss <= 0) return std::nullopt;
  AirDetail d;
  d.balance = balance;
  d.losses = 100 * (air.attacker_loss / calm.attacker_loss - 1);
  d.hull = 100 * (air.defender_loss / calm.defender_loss - 1);
  d.capped = d.losses - 100 * (open_air.attacker_loss / open_calm.attacker_loss - 1);
  return d;
}

}  // namespace

std::vector<SiloThreat> first_silo_figures(std::span<const SiloDefence> silos) {
  std::vector<SiloThreat> out;
  for (const SiloDefence& s : silos.first(std::min<usize>(silos.size(), 3))) out.push_back({s.loaded, s.reload_ticks});
  return out;
}

std::optional<TargetPreview> build_target_preview(const sim::Match& m, u16 local, u32 tile, f64 share, bool by_sea) {
  if (local >= m.players.size() || tile >= m.tile_owner.size()) return std::nullopt;
  const u16 owner = m.tile_owner[tile];
  // Unheld land is a target only for a landing boat.
  if ((owner == 0 && !by_sea) || owner == local || owner >= m.players.size()) return std::nullopt;
  const sim::Realm& them = m.players[owner];
  TargetPreview p;
  p.target_name = them.name;
  p.sent = m.players[local].troops * share;
  p.defenders = them.troops;
  p.defence_factor = mourning(m, owner) ? sim::LEADER_PROTECTED_LOSS_SCALE : 1.0;
  const sim::AttackState* ours = running_attack(m, local, owner);
  if (by_sea) {
    p.kind = PreviewKind::LandingBoat;
  } else if (ours) {
    p.kind = PreviewKind::Reinforce;
    p.there = ours->troops;
  } else if (const sim::AttackState* theirs = running_attack(m, owner, local)) {
    p.kind = PreviewKind::Counter;
    p.cancelled = std::min(p.sent, theirs->troops);
    p.sent -= p.cancelled;
  }
  // A landing boat presses no front.
  if (by_sea) p.front_tiles = 0;
  else if (ours) p.front_tiles = static_cast<u32>(ours->front.size());
  else p.front_tiles = static_cast<u32>(sim::border_tiles_facing(m, local, owner, m.tile_owner.size()).size());
  std::vector<std::pair<f64, SamThreat>> sams;
  std::vector<SiloDefence> silos;
  for (usize slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (!u.alive || u.owner != owner) continue;
    if (u.kind == sim::UnitKind::DefensePost && sim::post_covers(m, static_cast<u32>(slot), owner, tile)) p.posts = true;
    const auto* st = u.data.get_if<sim::UnitData::Structure>();
    const f64 distance = sim::tile_distance(*m.map, u.tile, tile);
    // A warhead reaches any tile: every finished silo of theirs covers the front.
    if (u.kind == sim::UnitKind::MissileSilo && st != nullptr && st->pending == 0)
      silos.push_back({distance, sim::ready_rounds_at(m, u.tile),
                       st->cooldown_until > m.tick ? st->cooldown_until - m.tick : 0});
    if (u.kind != sim::UnitKind::SamLauncher || st == nullptr || st->pending != 0) continue;
    const f64 reach = sim::sam_reach(m, u);
    if (distance > reach) continue;
    sams.emplace_back(distance, SamThreat{reach, st->level, sam_wait(m, u, *st)});
  }
  // Nearer first; equals keep their unit order.
  std::ranges::stable_sort(sams, {}, &std::pair<f64, SamThreat>::first);
  for (const auto& [distance, sam] : sams) p.their_sams.push_back(sam);
  std::ranges::stable_sort(silos, {}, &SiloDefence::distance);
  p.their_silos = first_silo_figures(silos);
  fortress_lines(m, local, owner, tile, by_sea ? nullptr : ours, p);
  if (!by_sea) {
    const sim::AttackState* front = ours;
    if (front) {
      const f64 air = sim::air_focus_factor(m, *front);
      if (air > 1) p.air_factor = air;
      p.air_detail = air_detail_at(m, local, owner, tile, *front);
    }
  }
  return p;
}

}  // namespace wq::hud
