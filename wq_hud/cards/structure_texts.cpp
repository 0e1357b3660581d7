#include "wq_hud/cards/structure_texts.h"

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/rules.h"
#include "wq_sim/war/defence.h"

namespace wq::hud {
namespace {

using sim::UnitKind;

constexpr f64 CITY_POPULATION = sim::CITY_PEOPLE, EGYPT_CITY_POPULATION = sim::EGYPT_CITY_PEOPLE;
constexpr f64 POST_REACH = sim::POST_REACH_LEVEL_1, POST_REACH_PER_LEVEL = sim::POST_REACH_A_LEVEL;
constexpr u32 SILO_RELOAD_SECONDS = sim::SILO_RELOAD_TICKS / sim::TICKS_A_SECOND;
constexpr f64 WANDERBURG_RING = sim::WANDERBURG_RING, WANDERBURG_GUN_REACH = sim::WANDERBURG_GUN_REACH;
constexpr u32 WANDERBURG_COLD_SECONDS = sim::WANDERBURG_CAPTURE_COLD_TICKS / sim::TICKS_A_SECOND;

std::string city_text(f64 population) {
  return fmt::format("Raises your population cap by {} per level. A station for trains.",
                     game::format_compact_number(population));
}

std::string post_text(f64 reach) {
  return fmt::format("Land within {} tiles ({} more a level) is five times harder to take.", reach,
                     POST_REACH_PER_LEVEL);
}

// Built once, on first use (a static's initialisation is thread-safe).
struct Descriptions {
  std::string city = city_text(CITY_POPULATION);
  std::string post = post_text(POST_REACH);
  std::string silo =
      fmt::format("Launches atom and hydrogen bombs and MIRVs. Launcher reload {} s.", SILO_RELOAD_SECONDS);
  std::string fortress = fmt::format(
      "A tracked fortress you can build: its ring shields your ground like a defence post over {} tiles, and its "
      "gun burns the front worth most within {}, or wherever you aim it. Assaults that reach its ring wear its "
      "plating down, and worn through it changes hands, cold for {} s. F1 for more.",
      WANDERBURG_RING, WANDERBURG_GUN_REACH, WANDERBURG_COLD_SECONDS);
};

const Descriptions& descriptions() {
  static const Descriptions d;
  return d;
}

}  // namespace

std::string_view building_description(UnitKind kind) {
  switch (kind) {
    case UnitKind::City: return descriptions().city;
    case UnitKind::Port:
      return "On an ocean shore. Launches landing boats, sends trade ships to other ports for gold, buys warships. "
             "A station.";
    case UnitKind::DefensePost: return descriptions().post;
    case UnitKind::MissileSilo: return descriptions().silo;
    case UnitKind::SamLauncher:
      return "Shoots down bombs within 90 tiles, 101 at level 2 and 110 at level 3 (80% chance, 9 s reload), and "
             "always gets a shot at a bomb whose blast would reach it. Satellites: 90 tiles, from level 2 with "
             "Anti-Satellite.";
    case UnitKind::Factory:
      return "Sends trains along rails to cities, ports, factories and airports; rails link stations up to 110 "
             "tiles apart, and a train travels the whole network. Every stop pays gold.";
    case UnitKind::Airport:
      return "Sends cargo planes straight to other players' airports; both sides earn 1.2x a trade ship. Hostile "
             "SAMs shoot them. A station for trains.";
    case UnitKind::Reactor:
      return "Breeds warheads and convoys them to your nearest silo, the first as soon as it is built. Every bomb "
             "spends warheads as well as gold. Destroy one and it melts down.";
    case UnitKind::Laboratory:
      return "Researches one project at a time. Levels add speed up to a cap; at it research is at full speed and "
             "no more can be built. Press T for the projects.";
    case UnitKind::LaunchPad:
      return "Puts laser and propaganda craft over the map (the Arsenal's Laser and Jam tiles launch them too). It "
             "holds one craft per level and one more besides; lose one and you need another launch.";
    case UnitKind::Fortress: return descriptions().fortress;
    default: return {};
  }
}

std::string structure_blurb(UnitKind kind, const sim::Match& match, u16 realm) {
  if (kind == UnitKind::City) {
    const f64 per_level =
        sim::realm_culture(match, realm) == sim::Culture::Egypt ? EGYPT_CITY_POPULATION : CITY_POPULATION;
    // A tenth more a level while the realm's heritage strengthens its Cities.
    const bool heritage = sim::heritage_strengthens(match, realm, UnitKind::City);
    return city_text(heritage ? per_level + per_level / 10.0 : per_level);
  }
  if (kind == UnitKind::DefensePost) return post_text(sim::level_radius(match, realm, 1));
  return std::string(building_description(kind));
}

}  // namespace wq::hud
