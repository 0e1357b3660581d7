#include "wq_hud/cards/path_status.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/lists/list_builders.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/research.h"

namespace wq::hud {

namespace {

using sim::PickKind;

// The Factory paths' limits and the Salvage Yard's, as the simulation plays them.
constexpr u32 ARMS_WORKS_MOST = 4;
constexpr u32 ARMS_TRAIN_STOPS = 4;
constexpr u32 FOUNDRIES_MOST = 3;
constexpr u32 FOUNDRY_PERCENT_OFF = 15;
constexpr u32 FOUNDRY_REACH = 40;
constexpr u32 SALVAGE_WINDOW = 300;
constexpr u32 SALVAGE_BANK_MOST = 225;
constexpr usize WATCH_SHOWN = 2;

constexpr u8 NO_PROJECT = 255;

std::string salvage_line(const sim::Match& m, u16 owner) {
  const auto& banks = m.research->research_banks;
  const auto it = banks.find(owner);
  const u8 current = owner < m.realm_rules.size() ? m.realm_rules[owner].current : NO_PROJECT;
  if (current == NO_PROJECT)
    return fmt::format("Salvage bank: {} of {} lab ticks \u00b7 waiting for a project",
                       it != banks.end() ? it->second.bank : 0, SALVAGE_BANK_MOST);
  u32 salvaged = 0;
  if (it != banks.end()) {
    const u32 since = m.tick > it->second.window_start ? m.tick - it->second.window_start : 0;
    if (since < SALVAGE_WINDOW) salvaged = it->second.used;
  }
  return fmt::format("Salvaged this window: +{} of {} lab ticks", salvaged, sim::research_feed_cap_of(m, owner));
}

}  // namespace

std::vector<std::string> path_status_lines(const sim::Match& m, u32 slot) {
  const sim::Unit& u = m.units[slot];
  const sim::PickEntry* pick = sim::pick_on(m, u.tile);
  if (pick == nullptr || !sim::part3_pick_live(m, u.tile, pick->kind)) return {};
  std::vector<std::string> lines;
  switch (pick->kind) {
    case PickKind::FreightHub: {
      const f64 per_minute = sim::factory_bay_share(m, u.tile);
      lines.push_back(fmt::format("Trains: about {:.1f} a minute", per_minute));
      lines.push_back(fmt::format("Links {} of {}", sim::rails_at(m, slot), sim::freight_hub_factor(m, u.tile)));
      break;
    }
    case PickKind::ArmsWorks: {
      const u32 n = std::min<u32>(static_cast<u32>(sim::arms_works_slots(m, u.owner).size()), ARMS_WORKS_MOST);
      const f64 troops = static_cast<f64>(n) * 60.0 * 10.0 / sim::realm_bay_figure(m, u.owner) * ARMS_TRAIN_STOPS *
                         sim::arms_train_troops(m, u.owner);
      lines.push_back(fmt::format("Arms Works levels counting {} of {} \u00b7 up to about {} troops a minute", n,
                                  ARMS_WORKS_MOST, game::format_compact_number(troops)));
      if (m.players[u.owner].troops >= sim::realm_troop_cap(m, u.owner))
        lines.emplace_back("Your pool is full: troop trains pay gold");
      break;
    }
    case PickKind::Foundry:
      lines.push_back(fmt::format("Foundries counting {} of {}",
                                  std::min<usize>(sim::foundry_tiles(m, u.owner).size(), FOUNDRIES_MOST), FOUNDRIES_MOST));
      lines.push_back(fmt::format("{}% off within {} (not city levels)", FOUNDRY_PERCENT_OFF, FOUNDRY_REACH));
      break;
    case PickKind::Observatory: lines.push_back(watching_line(observatory_projects(m, u.owner))); break;
    case PickKind::SalvageYard: lines.push_back(salvage_line(m, u.owner)); break;
    default: break;
  }
  return lines;
}

std::vector<WatchedProject> observatory_projects(const sim::Match& m, u16 realm) {
  const std::vector<std::pair<u8, u16>> seen = sim::observatory_watch(m, realm);
  if (seen.empty()) return {};
  const u32 known = realm < m.realm_rules.size() ? m.realm_rules[realm].research : 0;
  const sim::Culture culture = sim::realm_culture(m, realm);
  const bool heritage = !m.settings.part3_off.heritage && sim::culture_heritage(culture) != nullptr;
  std::map<u8, std::vector<std::string>> by_project;
  for (const auto& [project, other] : seen) {
    if ((known >> project & 1u) != 0) continue;
    if (project == static_cast<u8>(sim::TechId::Heritage) && !heritage) continue;
    by_project[project].push_back(other < m.players.size() ? m.players[other].name : std::string());
  }
  std::vector<WatchedProject> out;
  for (auto& [project, names] : by_project) {
    out.push_back({std::string(sim::research_project_name(static_cast<sim::TechId>(project), culture)), std::move(names)});
  }
  return out;
}

bool watch_list_is_long(std::span<const WatchedProject> projects) {
  if (projects.size() > WATCH_SHOWN) return true;
  return std::any_of(projects.begin(), projects.end(),
                     [](const WatchedProject& p) { return p.realms.size() > WATCH_SHOWN; });
}

std::string watching_line(std::span<const WatchedProject> projects) {
  if (projects.empty()) return fmt::format("Watching nothing: no lab within {} knows your project", OBSERVATORY_REACH);
  std::vector<std::pair<std::string, std::vector<std::string>>> shown;
  for (const WatchedProject& p : projects.first(std::min(projects.size(), WATCH_SHOWN))) shown.emplace_back(p.name, p.realms);
  const std::vector<std::string> parts = watch_rows(shown, WATCH_SHOWN);
  return fmt::format("Watching: {}{}", fmt::join(parts, ", "), watch_list_is_long(projects) ? " \u00b7 more below" : "");
}

std::string watched_project_row(const WatchedProject& p) {
  return fmt::format("{} ({})", p.name, fmt::join(p.realms, ", "));
}

}  // namespace wq::hud
