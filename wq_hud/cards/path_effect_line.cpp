#include "wq_hud/cards/path_effect_line.h"

#include <fmt/format.h>

#include "wq_hud/cards/path_section.h"
#include "wq_hud/cards/path_texts.h"
#include "wq_hud/labels/message_texts.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/rules.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud {
namespace {

using sim::PickKind;

std::string effect_seconds(u32 ticks) { return fmt::format("{} s", (ticks + 9) / 10); }
std::string effect_factor(f64 v) { return fmt::format("x{}", ui::format_trimmed_number(v)); }
// A post's factor, for a Polish realm halfway to 1.
f64 post_effect_factor(f64 v, bool polish) { return polish ? (v - 1) * 0.5 + 1 : v; }
std::string fuse_seconds(bool mark_ii) {
  return fmt::format("{} s", (mark_ii ? sim::SCORCHED_FUSE_TICKS_MARK_TWO : sim::SCORCHED_FUSE_TICKS) / sim::TICKS_A_SECOND);
}

bool cultures_realm(const sim::Match& m, u16 realm, sim::Culture c) {
  return m.settings.cultures && realm < m.players.size() && sim::realm_culture(m, realm) == c;
}

}  // namespace

std::string hundredths_percent(u32 n) { return basis_points_percent(n); }

std::string path_effect_line(PickKind kind, bool mark_ii, u8 state, u32 ticks, const sim::Match& m, u16 realm) {
  const std::string name = path_display_name(static_cast<u8>(kind));
  if (state == PATH_FITTING)
    return fmt::format("{}: fitting, a plain {} for {}", name, building_word(sim::pick_building(kind)), effect_seconds(ticks));
  if (state >= PATH_COLD) return fmt::format("{}: cold under a tarp for {}", name, effect_seconds(ticks));
  const std::string_view suffix = mark_ii ? " Mark II" : "";
  const bool polish = cultures_realm(m, realm, sim::Culture::Poland);
  switch (kind) {
    case PickKind::Bastion:
      if (mark_ii) return fmt::format("Bastion Mark II: {} harder to take, a mine belt at its edge", effect_factor(post_effect_factor(sim::BASTION_HARDER_MARK_TWO, polish)));
      return fmt::format("Bastion: {} harder, {} slower to take",
                         effect_factor(post_effect_factor(sim::BASTION_HARDER, polish)),
                         effect_factor(post_effect_factor(sim::BASTION_SLOWER, polish)));
    case PickKind::Battery:
      return fmt::format("Battery{}: {} of your attack each second, {} shell every {}", suffix, fine_percent((mark_ii ? sim::BATTERY_FIRE_MARK_TWO : sim::BATTERY_FIRE) / 100),
                         hundredths_percent(mark_ii ? 250 : 175), "10 s");
    case PickKind::Scorched: {
      const std::string fuse = fuse_seconds(mark_ii);
      if (cultures_realm(m, realm, sim::Culture::NorthKorea))
        return fmt::format("Scorched Earth{}: {} harder, atom blast {} after you take it", suffix, effect_factor(mark_ii ? sim::BASTION_HARDER_MARK_TWO : sim::BASTION_HARDER), fuse);
      return fmt::format("Scorched Earth{}: atom blast {} after you take it", suffix, fuse);
    }
    case PickKind::Radar: return fmt::format("Radar Array: shoots {} tiles farther", sim::RADAR_REACH_MORE);
    case PickKind::Flak: return "Flak Nest: deadly to planes, weaker at bombs";
    case PickKind::Autoloader:
      return fmt::format("Autoloader: {} shot more, back in {} s", sim::AUTOLOADER_EXTRA_SHOTS,
                         sim::AUTOLOADER_RELOAD_TICKS / sim::TICKS_A_SECOND);
    case PickKind::Garrison: return "Garrison: bigger troop cap";
    case PickKind::Exchange:
      return fmt::format("Exchange: earns {} gold a tick for each city level", sim::EXCHANGE_GOLD_A_LEVEL);
    case PickKind::Shelter: return "Shelter: city takes one bomb";
    case PickKind::FreePort: return "Free Port: more trade ships";
    case PickKind::HarbourBattery: return "Harbour Battery: coast guns hit landings";
    case PickKind::NavalYard: return "Naval Yard: cheaper warships";
    case PickKind::HardenedHangars: return "Hardened Hangars: airport takes one bomb";
    case PickKind::ForwardStrip: return fmt::format("Forward Strip: close air support counts {}", effect_factor(1.75));
    case PickKind::Airlift: return "Airlift: drops troops behind lines";
    case PickKind::FastReload: return fmt::format("Ready Rounds: free warheads, breeds {} faster", "25%");
    case PickKind::HardenedSilo: return "Hardened Silo: silo takes one bomb";
    case PickKind::DeepMagazine: return "Deep Magazine: more warheads";
    case PickKind::FreightHub: return "Freight Hub: more rail links and trains";
    case PickKind::ArmsWorks: return "Arms Works: trains carry troops";
    case PickKind::Foundry: return "Foundry: cheaper buildings nearby";
    case PickKind::Observatory: return "Observatory: learns from nearby labs";
    case PickKind::PatentOffice: return fmt::format("Think Tank: {} of project gold back", "25%");
    case PickKind::SalvageYard: return "Salvage Yard: captures feed research";
    case PickKind::Pyramid: return "The Pyramid: more people";
    case PickKind::Seilbahn: return "Seilbahn: links posts across water";
    case PickKind::WingedArmoury: return "Winged Armoury: Polish Hussar crates";
    case PickKind::TriremePens: return "Trireme Pens: nearby launches are triremes";
    case PickKind::BomberWing: return "Bomber Wing: bombs its owner's air focus";
    case PickKind::ParadeSquare: return "Parade Square: more bombs in a Military Parade";
  }
  return name;
}

}  // namespace wq::hud
