// Warheads leave their silos: prices, the launch check, the launch and the abort.

#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/nukes/abort.h"
#include "wq_sim/nukes/bomb_figures.h"
#include "wq_sim/nukes/nukes.h"

#include <algorithm>
#include <array>
#include <vector>

#include "wq_sim/detmath.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/map_helpers.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/war/closed.h"

namespace wq::sim {

namespace {

bool doomsday(const Match& match) { return match.settings.mode == Mode::Doomsday; }

// The line an AI nation says to the realm it bombs.
constexpr std::array<std::string_view, 4> LAUNCH_LINES{"Let this be a lesson.", "We did not want this.",
                                                       "For our fallen.", "This ends the argument."};

// Frees the silo's reload slot that a launch took, and its cooldown with it
// when the magazine is no longer full.
void free_reload(Match& match, Unit& silo, u32 slot_end) {
  auto* s = silo.data.get_if<UnitData::Structure>();
  if (s == nullptr) return;
  const auto it = std::find(s->reloads.begin(), s->reloads.end(), slot_end);
  if (it == s->reloads.end()) return;
  s->reloads.erase(it);
  if (s->reloads.size() >= std::max(s->level, 1u)) {
    s->cooldown_until = *std::min_element(s->reloads.begin(), s->reloads.end());
  } else if (s->cooldown_until > match.tick) {
    s->cooldown_until = match.tick;
  }
}

}  // namespace

std::optional<std::string_view> neighbours_land_refusal(const Match& match, u32 tile) {
  return closed_tile_text(match, tile);
}

f64 nuke_price(const Match& match, u16 realm, NukeKind kind) {
  f64 price = 0.0;
  switch (kind) {
    case NukeKind::Atom: price = doomsday(match) ? 50'000.0 : 500'000.0; break;
    case NukeKind::Hydrogen: price = doomsday(match) ? 1'500'000.0 : HYDROGEN_PRICE; break;
    case NukeKind::Mirv: price = MIRV_PRICE * (1.0 + MIRV_PRICE_RISE * static_cast<f64>(match.mirvs_fired)); break;
    case NukeKind::Warhead: return 0.0;
  }
  if (match.settings.cultures && heritage_strengthens(match, realm, UnitKind::MissileSilo)) price = price * JUCHE_BOMB_PRICE;
  return price;
}

u32 warheads_needed(const Match& match, NukeKind kind) {
  switch (kind) {
    case NukeKind::Atom: return doomsday(match) ? 0 : 1;
    case NukeKind::Hydrogen: return HYDROGEN_WARHEADS;
    case NukeKind::Mirv: return MIRV_WARHEADS;
    case NukeKind::Warhead: return 0;
  }
  return 0;
}

bool silo_ready(const Match& match, const Unit& silo) {
  if (!silo.alive || silo.kind != UnitKind::MissileSilo) return false;
  const auto* s = silo.data.get_if<UnitData::Structure>();
  if (s == nullptr) return true;
  return s->pending == 0 && s->level > 0 && match.tick >= s->cooldown_until;
}

u32 count_ready_silos(const Match& match, u16 realm) {
  u32 n = 0;
  for (const Unit& u : match.units) n += u.owner == realm && silo_ready(match, u) ? 1 : 0;
  return n;
}

std::optional<u32> nearest_stocked_silo(const Match& match, std::span<const u32> silos, u32 needed, u32 target) {
  std::optional<u32> best;
  u64 best_d2 = 0;
  for (u32 slot : silos) {
    const u32 tile = match.units[slot].tile;
    if (ready_rounds_at(match, tile) < needed) continue;
    const u64 d2 = sq_tile_distance(*match.map, tile, target);
    if (!best || d2 < best_d2) {
      best = slot;
      best_d2 = d2;
    }
  }
  return best;
}

std::vector<u32> ready_silo_slots(const Match& match, u16 realm) {
  std::vector<u32> ready;
  for (const Unit& u : match.units) {
    if (u.owner == realm && silo_ready(match, u)) ready.push_back(u.index);
  }
  return ready;
}

namespace {

// The launch check; `ready_of` gives the realm's ready silos once the checks
// that need none have passed.
template <class ReadyOf>
LaunchCheck launch_check(const Match& match, u16 realm, NukeKind kind, u32 tile, const ReadyOf& ready_of) {
  const auto refuse = [](std::string_view why) { return tl::unexpected<std::string_view>(why); };
  if (kind == NukeKind::Warhead) return refuse("cannot launch a warhead directly");
  if (structure_disabled(match, UnitKind::MissileSilo)) return refuse("nukes are disabled");
  const u32 end = match.settings.match_ticks;
  if (doomsday(match) && end != 0 && match.tick < end && end - match.tick <= DOOMSDAY_LAST_LAUNCH_TICKS && !match.winner) {
    return refuse("launch window closed");
  }
  const bool exists = realm != 0 && realm < match.players.size();
  if ((kind == NukeKind::Hydrogen && (!exists || !has_research(match, realm, TechId::Thermonuclear))) ||
      (kind == NukeKind::Mirv && (!exists || !has_research(match, realm, TechId::Mirv)))) {
    return refuse("needs research");
  }
  if (tile >= match.map->tile_count()) return refuse("bad target");
  if (const auto no = neighbours_land_refusal(match, tile)) return refuse(*no);
  const u16 owner = match.tile_owner[tile];
  if (owner != 0 && peace_holds(match) && realms_allied(match, owner, realm)) return refuse("not during the peace");
  const f64 price = nuke_price(match, realm, kind);
  if (!exists || match.players[realm].gold < price) return refuse("not enough gold");
  const u32 needed = warheads_needed(match, kind);
  const auto& ready = ready_of();
  if (ready.empty()) return refuse("no silo ready");
  std::optional<u32> silo;
  if (!match.ready_rounds.empty()) {
    silo = nearest_stocked_silo(match, ready, needed, tile);
  } else if (needed == 0) {
    silo = ready.front();
  }
  if (!silo) return refuse("no silo has the warheads");
  const u32 silo_tile = match.units[*silo].tile;
  return LaunchPlan{.price = price,
                    .distance = tile_distance(*match.map, silo_tile, tile),
                    .silo = *silo,
                    .silo_tile = silo_tile,
                    .warheads = needed,
                    .target_owner = owner,
                    .allied = realms_allied(match, realm, owner)};
}

}  // namespace

LaunchCheck check_nuke_launch(const Match& match, u16 realm, NukeKind kind, u32 tile) {
  return launch_check(match, realm, kind, tile, [&] { return ready_silo_slots(match, realm); });
}

LaunchCheck check_nuke_launch(const Match& match, u16 realm, NukeKind kind, u32 tile, std::span<const u32> ready) {
  return launch_check(match, realm, kind, tile, [ready] { return ready; });
}

LaunchCheck check_nuke_target(const Match& match, u16 realm, NukeKind kind, u32 tile) {
  LaunchCheck plan = check_nuke_launch(match, realm, kind, tile);
  if (!plan) return plan;
  if (plan->target_owner == realm) return tl::unexpected<std::string_view>("that is your own land");
  if (same_team(match, realm, plan->target_owner)) return tl::unexpected<std::string_view>("that is your teammate's land");
  return plan;
}

Refusal apply_nuke_order(Match& match, u16 realm, NukeKind kind, u32 tile) {
  const LaunchCheck checked = check_nuke_target(match, realm, kind, tile);
  if (!checked) return checked.error();
  const LaunchPlan& plan = *checked;
  if (plan.warheads > 0) {
    const u32 stock = ready_rounds_at(match, plan.silo_tile);
    if (stock < plan.warheads) return "no silo has the warheads";
    match.ready_rounds[plan.silo_tile] = stock - plan.warheads;
  }
  match.players[realm].gold -= plan.price;
  fly_from_silo(match, realm, kind, tile, plan);
  return std::nullopt;
}

void fly_from_silo(Match& match, u16 realm, NukeKind kind, u32 tile, const LaunchPlan& plan) {
  if (kind == NukeKind::Mirv) match.mirvs_fired += 1;
  rearm_structure(match.units[plan.silo], match.tick, SILO_RELOAD_TICKS, 0);
  const TileMap& map = *match.map;
  UnitData::Nuke nuke;
  nuke.kind = kind;
  nuke.x = static_cast<f64>(map.x_of(plan.silo_tile)) + 0.5;
  nuke.y = static_cast<f64>(map.y_of(plan.silo_tile)) + 0.5;
  nuke.target = tile;
  nuke.target_owner = plan.target_owner;
  nuke.from = plan.silo_tile;
  nuke.launch_at = match.tick + NUKE_LAUNCH_DELAY;
  nuke.cost = plan.price;
  create_unit(match, UnitKind::Nuke, realm, plan.silo_tile, nuke);
  match.events.push_back(events::NukeLaunched{.owner = realm,
                                              .kind = kind,
                                              .target = tile,
                                              .target_owner = plan.target_owner,
                                              .cost = plan.price,
                                              .silo = plan.silo_tile});
  if (plan.target_owner != 0) nation_reply_line(match, realm, LAUNCH_LINES, plan.target_owner);
  if (plan.allied) break_alliance(match, realm, plan.target_owner);
}

Refusal abort_refusal(const Match& match, u16 realm, u32 unit) {
  if (unit >= match.units.size()) return "no such bomb";
  const Unit& u = match.units[unit];
  const auto* nuke = u.data.get_if<UnitData::Nuke>();
  if (!u.alive || u.kind != UnitKind::Nuke || nuke == nullptr) return "no such bomb";
  if (u.owner != realm) return "not your bomb";
  if (nuke->kind == NukeKind::Warhead || match.tick >= nuke->launch_at) return "it has flown";
  return std::nullopt;
}

Refusal abort_nuke(Match& match, u16 realm, u32 unit) {
  if (const Refusal r = abort_refusal(match, realm, unit)) return r;
  Unit& u = match.units[unit];
  const auto* nuke = u.data.get_if<UnitData::Nuke>();
  u.alive = false;
  match.players[realm].gold += nuke->cost;
  if (nuke->kind == NukeKind::Mirv && match.mirvs_fired > 0) match.mirvs_fired -= 1;
  const Unit* silo = unit_on_tile(match, nuke->from);
  if (silo != nullptr && silo->alive && silo->kind == UnitKind::MissileSilo && silo->owner == realm) {
    const u32 back = warheads_needed(match, nuke->kind);
    if (back > 0) match.ready_rounds[nuke->from] = ready_rounds_at(match, nuke->from) + back;
    free_reload(match, match.units[silo->index], nuke->launch_at + SILO_RELOAD_TICKS - NUKE_LAUNCH_DELAY);
  }
  match.events.push_back(
      events::NukeAborted{.owner = realm, .kind = nuke->kind, .target = nuke->target, .target_owner = nuke->target_owner});
  return std::nullopt;
}

}  // namespace wq::sim
