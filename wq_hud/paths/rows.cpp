#include "wq_hud/paths/rows.h"

#include <fmt/format.h>

#include <cmath>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/card_figures.h"
#include "wq_hud/cards/path_texts.h"
#include "wq_hud/research/words.h"
#include "wq_hud/labels/message_texts.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/nukes/bomb_figures.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/research.h"
#include "wq_sim/rules.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud::paths {
namespace {

using sim::PickKind;

std::string times(f64 v) { return fmt::format("x{}", ui::format_trimmed_number(v)); }
std::string whole_number(f64 v) { return fmt::format("{:.0f}", v); }
std::string secs(u32 n) { return fmt::format("{} s", n); }

bool valid_realm(const sim::Match& m, u16 realm) { return realm < m.players.size() && realm < m.realm_rules.size(); }

sim::Culture culture_of(const sim::Match& m, u16 realm) {
  if (!m.settings.cultures || !valid_realm(m, realm)) return sim::Culture::None;
  return sim::realm_culture(m, realm);
}

bool fortified(PickKind kind, const sim::Match& m, u16 realm) {
  return valid_realm(m, realm) && sim::pick_building(kind) == sim::UnitKind::DefensePost &&
         sim::research_code_met(m, realm, static_cast<u8>(sim::TechId::Fortification));
}

// The harder-to-take factor of a post: 7, 8 with Fortification; a Polish realm's
// halfway to 1.
f64 post_factor(const sim::Match& m, u16 realm) {
  f64 u = fortified(PickKind::Bastion, m, realm) ? sim::BASTION_HARDER_MARK_TWO : sim::BASTION_HARDER;
  if (culture_of(m, realm) == sim::Culture::Poland) u = (u - 1) * 0.5 + 1;
  return u;
}

bool scorched_as_bastion(const sim::Match& m, u16 realm) {
  return valid_realm(m, realm) && culture_of(m, realm) != sim::Culture::None &&
         sim::effective_pick(m, realm, PickKind::Scorched) == PickKind::Bastion;
}

bool heritage_strong(PickKind kind, const sim::Match& m, u16 realm) {
  return valid_realm(m, realm) && m.settings.cultures && sim::heritage_strengthens(m, realm, sim::pick_building(kind));
}

// The Shipwrights of Salamis: the simulation's rule for a Greek realm's warships.
bool shipwrights(const sim::Match& m, u16 realm) { return valid_realm(m, realm) && sim::trireme_pens_active(m, realm); }

// A Greek realm's trade ships sail three for every two while cultures are on.
std::optional<std::pair<u32, u32>> trade_ship_ratio(const sim::Match& m, u16 realm) {
  if (culture_of(m, realm) == sim::Culture::Greece) return std::pair<u32, u32>{3, 2};
  return std::nullopt;
}

StatRow bastion_row(const sim::Match& m, u16 realm) {
  const bool polish = culture_of(m, realm) == sim::Culture::Poland;
  const f64 plain = sim::PLAIN_POST_HARDER;
  return {"Attack losses at a post", times(polish ? (plain - 1) * 0.5 + 1 : plain), times(post_factor(m, realm))};
}

StatRow stat_row_zero_to_one(std::string_view label) { return {std::string(label), "0", "1"}; }

// A row whose label and "before" figure are fixed and whose "after" figure is
// worked out: the paths that add something where there was none.
StatRow stat_row_from_fixed(std::string_view label, std::string_view before, std::string after) {
  return {std::string(label), std::string(before), std::move(after)};
}

}  // namespace

std::string path_effect_text(PickKind kind) {
  switch (kind) {
    case PickKind::Bastion: return fmt::format("x{} harder to take", whole_number(sim::BASTION_HARDER));
    case PickKind::Battery: return "Guns shoot attacks";
    case PickKind::Scorched: return "Blast when taken";
    case PickKind::Radar: return fmt::format("SAMs reach {} farther", whole_number(sim::RADAR_REACH_MORE));
    case PickKind::Flak: return "Shoots down more planes";
    case PickKind::Autoloader:
      return fmt::format("{} more shot, {}", sim::AUTOLOADER_EXTRA_SHOTS, secs(sim::AUTOLOADER_RELOAD_TICKS / sim::TICKS_A_SECOND));
    case PickKind::Garrison: return "Bigger troop cap";
    case PickKind::Exchange:
      return fmt::format("{} gold/s per level", whole_number(sim::EXCHANGE_GOLD_A_LEVEL * sim::TICKS_A_SECOND));
    case PickKind::Shelter: return "City takes one bomb";
    case PickKind::FreePort: return "More trade ships";
    case PickKind::HarbourBattery: return "Coast guns hit landings";
    case PickKind::NavalYard: return "Cheaper warships";
    case PickKind::HardenedHangars: return "Airport takes one bomb";
    case PickKind::ForwardStrip: return fmt::format("{} air support", forward_strip_factor_text());
    case PickKind::Airlift: return fmt::format("Anywhere in {} tiles", whole_number(200));
    case PickKind::FastReload: return "Silos start loaded";
    case PickKind::HardenedSilo: return "Silo takes one bomb";
    case PickKind::DeepMagazine: return fmt::format("{} warheads a level", 8);
    case PickKind::FreightHub: return "More rail links";
    case PickKind::ArmsWorks: return "Trains carry troops";
    case PickKind::Foundry: return "Cheaper builds nearby";
    case PickKind::Observatory: return "Learn from nearby labs";
    case PickKind::PatentOffice: return fmt::format("{} gold back", fine_percent(25));
    case PickKind::SalvageYard: return "Captures feed research";
    case PickKind::Pyramid: return "More city people";
    case PickKind::Seilbahn: return "Link posts across water";
    case PickKind::WingedArmoury: return "Crates rearm the Hussars";
    case PickKind::TriremePens: return "More, faster landing boats";
    case PickKind::BomberWing: return "Bombs your air focus";
    case PickKind::ParadeSquare: return "Bigger Parade";
  }
  return {};
}

std::string path_effect_line(PickKind kind, const sim::Match& m, u16 realm) {
  switch (kind) {
    case PickKind::Bastion: return fmt::format("{} harder to take", times(post_factor(m, realm)));
    case PickKind::Scorched:
      if (scorched_as_bastion(m, realm)) return fmt::format("{} harder, blast when taken", times(post_factor(m, realm)));
      return path_effect_text(kind);
    case PickKind::HardenedHangars:
      if (culture_of(m, realm) == sim::Culture::Usa) return fmt::format("One bomb \u00B7 rebuild {}", times(4));
      return path_effect_text(kind);
    case PickKind::NavalYard:
      if (shipwrights(m, realm)) return fmt::format("warship price {} with Shipwrights", times(0.5625));
      return path_effect_text(kind);
    case PickKind::ForwardStrip:
      if (heritage_strong(kind, m, realm)) return fmt::format("{} air support", times(2.63));
      return path_effect_text(kind);
    default: break;
  }
  return path_effect_text(kind);
}

StatRow path_stat_row(PickKind kind, const sim::Match& m, u16 realm) {
  const bool fort = fortified(kind, m, realm);
  switch (kind) {
    case PickKind::Bastion: return bastion_row(m, realm);
    case PickKind::Battery: {
      if (culture_of(m, realm) == sim::Culture::Poland) {
        const f64 f = sim::hussar_camp_speed(m, realm);
        return {"Your attacks in reach:", times(f), fmt::format("{} with Battery", times(f * sim::BATTERY_PUSH_PACE))};
      }
      const f64 share = fort ? 2.5 : 1.75;
      return {fmt::format("Attackers shot a second, shell {} every {}", fine_percent(share), secs(10)), fine_percent(0),
              fine_percent((fort ? sim::BATTERY_FIRE_MARK_TWO : sim::BATTERY_FIRE) / 100)};
    }
    case PickKind::Scorched:
      if (scorched_as_bastion(m, realm)) return bastion_row(m, realm);
      return stat_row_from_fixed("Blast when an enemy takes a post", "none", fmt::format("{} tiles in {}", sim::CHARGE_INNER,
                                                                 secs((fort ? sim::SCORCHED_FUSE_TICKS_MARK_TWO : sim::SCORCHED_FUSE_TICKS) /
                                                                      sim::TICKS_A_SECOND)));
    case PickKind::Radar:
      return {"SAM reach at level 1", whole_number(sim::sam_level_reach(1, false)),
              whole_number(sim::sam_level_reach(1, true))};
    case PickKind::Flak:
      return {"Planes a SAM hit shoots down", fmt::format("{}", sim::SAM_SALVO),
              fmt::format("{}", sim::SAM_SALVO + sim::FLAK_SALVO_MORE)};
    case PickKind::Autoloader:
      return {"SAM reload", secs(sim::SAM_RELOAD_TICKS / sim::TICKS_A_SECOND),
              secs(sim::AUTOLOADER_RELOAD_TICKS / sim::TICKS_A_SECOND)};
    case PickKind::Garrison:
      if (heritage_strong(kind, m, realm)) {
        auto [before, after] = research::multiplier_pair_texts(1.1, 1.3);
        return {"People a city holds", std::move(before), std::move(after)};
      }
      return {"People a city holds", times(1), times(1 + sim::GARRISON_PEOPLE_PERCENT / 100)};
    case PickKind::Exchange:
      return stat_row_from_fixed("Gold/s per City level", "0", whole_number(sim::EXCHANGE_GOLD_A_LEVEL * sim::TICKS_A_SECOND));
    case PickKind::Shelter:
      return {fmt::format("Deaths and fallout from bombs within {} tiles", sim::SHELTER_REACH), fine_percent(100), fine_percent(50)};
    case PickKind::FreePort:
      if (const auto ratio = trade_ship_ratio(m, realm))
        return {"Trade ships at sea, first level", fmt::format("{}", scale_by_ratio(sim::PORT_SHIPS_A_LEVEL, ratio)),
                fmt::format("{} with Merchant Marine", scale_by_ratio(sim::FREE_PORT_SHIPS_A_LEVEL, ratio))};
      return {"Trade ships at sea a level", fmt::format("{}", sim::PORT_SHIPS_A_LEVEL),
              fmt::format("{}", sim::FREE_PORT_SHIPS_A_LEVEL)};
    case PickKind::HarbourBattery: return {"Landing boats shot a second", fine_percent(0), fine_percent(sim::HARBOUR_BATTERY_BOAT_HIT)};
    case PickKind::NavalYard: {
      if (shipwrights(m, realm)) {
        auto [before, after] = research::multiplier_pair_texts(0.75, 0.5625);
        return {"Warship price", std::move(before), fmt::format("{} with Shipwrights", after)};
      }
      const f64 price = sim::unit_cost(sim::UnitKind::Warship, 0);
      return {"Warship price", game::format_compact_number(price), game::format_compact_number(price * 3 * 0.25)};
    }
    case PickKind::HardenedHangars: return stat_row_zero_to_one("Bombs an airport survives");
    case PickKind::ForwardStrip:
      if (heritage_strong(kind, m, realm)) return {"Air support", times(1.5), times(2.63)};
      return {"Air support", times(1), forward_strip_factor_text()};
    case PickKind::Airlift:
      return stat_row_from_fixed(
          fmt::format("Reach \u00B7 up to {}% of home troops \u00B7 airport wait {}", whole_number(8), game::format_clock(1200)), "none",
          fmt::format("{} tiles", whole_number(200)));
    case PickKind::FastReload: return {"Time to make a warhead", fine_percent(100), fine_percent(80)};
    case PickKind::HardenedSilo: return stat_row_zero_to_one("Bombs a silo survives");
    case PickKind::DeepMagazine:
      return {"Warheads stored a level", fmt::format("{}", silo_warhead_capacity(1)),
              fmt::format("{}", sim::DEEP_MAGAZINE_WARHEADS)};
    case PickKind::FreightHub: return {"Rail links a factory", "2", "4"};
    case PickKind::ArmsWorks:
      return stat_row_from_fixed("Troops a train carries", "0",
                                 fmt::format("{}K", ui::format_trimmed_number(sim::arms_train_troops(m, realm) / 1000)));
    case PickKind::Foundry: return {"Price of builds nearby", fine_percent(100), fine_percent(85)};
    case PickKind::Observatory: return {"Time to learn a watched project", fine_percent(100), fine_percent(75)};
    case PickKind::PatentOffice: return {"Gold back a project", fine_percent(0), fine_percent(25)};
    case PickKind::SalvageYard: return stat_row_from_fixed("Lab ticks a captured level", "0", "150");
    case PickKind::Pyramid: return stat_row_from_fixed("City levels that raise people", "0", "6");
    case PickKind::Seilbahn: return stat_row_from_fixed("Cable cars across water", "0", "3");
    case PickKind::WingedArmoury: return stat_row_from_fixed("Crates a Hussar charge", "none", "12");
    case PickKind::TriremePens: return stat_row_from_fixed("Extra landing boats at sea", "0", "2");
    case PickKind::BomberWing: return stat_row_from_fixed("Bomber sorties", "none", fmt::format("every {}", secs(60)));
    case PickKind::ParadeSquare: return stat_row_from_fixed("Bombs in a Parade", "0", "3");
  }
  return {};
}

std::optional<std::pair<u8, std::string>> path_missing_research(PickKind kind, const sim::Match& m, u16 realm) {
  const u8 code = sim::pick_def_in_match(m, kind).research2;
  if (code >= sim::TECH_COUNT) return std::nullopt;
  const bool valid = valid_realm(m, realm);
  if (valid && sim::research_code_met(m, realm, code)) return std::nullopt;
  const sim::Culture culture = valid ? sim::realm_culture(m, realm) : sim::Culture::None;
  return std::pair{code, std::string(sim::research_project_name(static_cast<sim::TechId>(code), culture))};
}

void path_choice_rows(std::vector<PathChoiceRow>& rows, const std::vector<PickKind>& kinds, const sim::Match& match, u16 realm) {
  for (PickKind k : kinds) {
    PathChoiceRow row;
    row.effect = path_effect_line(k, match, realm);
    row.stat = path_stat_row(k, match, realm);
    row.missing_research = path_missing_research(k, match, realm);
    row.name = sim::pick_display_name(k);
    row.goal = path_goal_line(static_cast<u8>(k));
    row.kind = k;
    rows.push_back(std::move(row));
  }
}

u32 scale_by_ratio(u32 n, std::optional<std::pair<u32, u32>> ratio) {
  if (!ratio) return n;
  return n * ratio->first / ratio->second;
}

}  // namespace wq::hud::paths
