#include "wq_hud/lists/entry_builders.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/unit_names.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/research.h"

namespace wq::hud {

void research_prereq_order_by(std::vector<sim::TechId>& out, sim::TechId project,
                              const std::function<std::vector<sim::TechId>(sim::TechId)>& needs) {
  for (const sim::TechId q : needs(project)) {
    if (std::find(out.begin(), out.end(), q) != out.end()) continue;
    research_prereq_order_by(out, q, needs);
    out.push_back(q);
  }
}

std::vector<u8> project_prereqs(u8 project, u8 culture) {
  if (project == static_cast<u8>(sim::TechId::Heritage)) {
    const sim::HeritageProject* h = sim::culture_heritage(static_cast<sim::Culture>(culture));
    if (h == nullptr) return {};
    return {static_cast<u8>(h->opens_after)};
  }
  std::vector<u8> needs;
  for (sim::TechId t : sim::research_project_info(static_cast<sim::TechId>(project)).needs) {
    needs.push_back(static_cast<u8>(t));
  }
  return needs;
}

void research_prereq_order(std::vector<sim::TechId>& out, sim::TechId project, sim::Culture culture) {
  const u8 culture_byte = static_cast<u8>(culture);
  research_prereq_order_by(out, project, [culture_byte](sim::TechId p) {
    std::vector<sim::TechId> needs;
    for (const u8 q : project_prereqs(static_cast<u8>(p), culture_byte)) needs.push_back(static_cast<sim::TechId>(q));
    return needs;
  });
}

bool active_player_filter(u16 realm, const ActivePlayerContext& c) {
  const sim::Match& m = *c.match;
  if (realm == 0 || realm >= m.players.size()) return false;
  const sim::Realm& r = m.players[realm];
  if (r.kind != sim::RealmKind::Player || !r.seated || r.withdrawn) return false;
  if (realm == c.asking) return true;
  u32 age = c.tick;
  if (c.last_active != nullptr) {
    if (const auto it = c.last_active->find(realm); it != c.last_active->end())
      age = it->second > c.tick ? 0 : c.tick - it->second;
  }
  if (age >= 3000) return false;
  const bool listed = std::find(c.listed.begin(), c.listed.end(), realm) != c.listed.end();
  return !listed || age < 50;
}

std::optional<std::string> structure_level_label(const sim::Match& match, u32 tile, bool name_only) {
  using K = sim::UnitKind;
  constexpr K LABELLED[] = {K::City,   K::Port,    K::DefensePost, K::MissileSilo, K::SamLauncher,
                            K::Factory, K::Airport, K::Reactor,     K::Laboratory,  K::LaunchPad};
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.tile != tile || std::find(std::begin(LABELLED), std::end(LABELLED), u.kind) == std::end(LABELLED))
      continue;
    const std::string_view name = game::unit_kind_display_name(u.kind);
    if (name_only) return std::string(name);
    const auto* s = u.data.get_if<sim::UnitData::Structure>();
    return fmt::format("{} Lv{}", name, s != nullptr ? s->level : 1);
  }
  return std::nullopt;
}

std::optional<std::pair<u8, std::vector<std::string>>> mode_map_choices(u8 choice, const game::LobbySetup& current,
                                                                        std::span<const std::string> installed) {
  if (choice == 5) return std::nullopt;
  game::LobbySetup setup = current;
  setup.mode = choice > 5 ? 5 : choice;
  setup.map = std::string(game::preferred_map(setup.mode));
  setup.sides = 0;
  setup.peace_on_arrival = false;  // it means something only outside humans against the AI
  return std::pair{choice, game::map_choice_list(setup, installed)};
}

std::optional<NukeFlight> flight_target_of(const sim::Match& match, const sim::Unit& unit) {
  const auto* n = unit.data.get_if<sim::UnitData::Nuke>();
  if (!unit.alive || !n || !match.map || match.map->width == 0) return std::nullopt;
  const u32 w = match.map->width;
  const f64 tx = n->target % w + 0.5, ty = n->target / w + 0.5;
  const f64 speed = std::max(1e-6, sim::nuke_speed(n->kind));
  const u32 start = std::max(n->launch_at, match.tick);
  const f64 flight = std::ceil(std::hypot(tx - n->x, ty - n->y) / speed);
  const f64 arrival = std::min(static_cast<f64>(start) + flight, 4294967295.0);
  return NukeFlight{n->target_owner, static_cast<u32>(arrival)};
}

std::optional<IncomingNukeEntry> incoming_nuke_entry(const sim::Match& match, u32 ticks_per_second, u16 local,
                                                     const sim::Unit& unit) {
  const std::optional<NukeFlight> flight = flight_target_of(match, unit);
  if (!flight || ticks_per_second == 0) return std::nullopt;
  const u32 left = flight->arrival_tick > match.tick ? flight->arrival_tick - match.tick : 0;
  const u32 seconds = left / ticks_per_second;
  if (seconds > 180 || flight->target_realm != local) return std::nullopt;
  const std::string launcher = unit.owner < match.players.size() ? match.players[unit.owner].name : "";
  return IncomingNukeEntry{launcher, static_cast<u8>(unit.data.get_if<sim::UnitData::Nuke>()->kind), seconds};
}

}  // namespace wq::hud
