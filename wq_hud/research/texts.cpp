#include "wq_hud/research/texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/cultures/cards.h"
#include "wq_sim/air/air.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/nukes/bomb_figures.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"
#include "wq_sim/rules.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/fronts.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud::research {

namespace {

using game::format_compact_number;
using ui::format_trimmed_number;

constexpr std::array<std::string_view, 11> NUMBER_WORDS{"no",   "one", "two",   "three", "four", "five",
                                                        "six",  "seven", "eight", "nine",  "ten"};

// A whole number of a text: no decimals.
std::string whole(f64 v) { return fmt::format("{:.0f}", v); }
std::string seconds_word(f64 v) { return fmt::format("{} s", v); }
std::string dur(u32 ticks) { return research_duration_text(ticks); }
// A multiplier's gain or cut in per cent: 1.2 is 20% more, 0.8 20% less.
f64 percent_more(f64 factor) { return (factor - 1) * 100; }
f64 percent_less(f64 factor) { return (1 - factor) * 100; }
f64 air_command_support() {
  return static_cast<f64>(sim::AIR_COMMAND_SUPPORT_NUM) / static_cast<f64>(sim::AIR_COMMAND_SUPPORT_DEN);
}
// How long a Greek landing boat's hitter waits before it fires at it again.
f64 boat_wait_seconds(bool rocketry) {
  return static_cast<f64>(rocketry ? sim::SALAMIS_BOAT_WAIT_TICKS_ROCKETRY : sim::SALAMIS_BOAT_WAIT_TICKS) /
         sim::TICKS_A_SECOND;
}
std::string money(f64 gold) { return format_compact_number(gold); }
// The planes a SAM salvo takes with Rocketry.
u32 rocketry_salvo() { return sim::SAM_SALVO + sim::ROCKETRY_SAM_SALVO; }
// A craft's speed in tiles a second, and the laser's share of an attack, in per cent.
std::string craft_tiles_a_second() { return whole(sim::SATELLITE_SPEED * sim::TICKS_A_SECOND); }
std::string laser_attack_percent() { return whole(sim::LASER_ATTACK_SHARE * 100); }
// How much weaker a jammed realm fights, in per cent.
std::string jammed_weaker_percent() { return whole(percent_less(sim::JAMMED_TROOP_SHARE)); }
// The gap between two jams of one realm, in words.
constexpr std::string_view JAM_GAP_WORDS = "a minute";
static_assert(sim::BEAM_COOLDOWN == 60 * sim::TICKS_A_SECOND, "the texts call the gap between two jams a minute");
// How much faster Jet Age's fighters fly, in per cent.
f64 jet_speed_percent() { return percent_more(sim::JET_WING_SPEED / sim::WING_SPEED); }

// The seconds of a span of ticks.
u32 seconds_of_ticks(u32 ticks) { return ticks / sim::TICKS_A_SECOND; }
// The Heritage project's row of the research table.
const sim::ResearchProjectInfo& heritage_row() { return sim::research_project_info(sim::TechId::Heritage); }

struct HeritageNames {
  std::string_view building;
  std::string_view short_name;
  std::string_view long_name;
};
constexpr std::array<HeritageNames, 7> HERITAGE_NAMES{{
    {"", "Heritage", "Heritage"},
    {"The Pyramid", "Pharaoh's Works", "Pharaoh's Works"},
    {"Winged Armoury", "Hussar Tradition", "Hussar Tradition"},
    {"Seilbahn", "Alpine Engineering", "Alpine Engineering"},
    {"Trireme Pens", "Shipwrights", "Shipwrights of Salamis"},
    {"Bomber Wing", "Strategic Air Command", "Strategic Air Command"},
    {"Parade Square", "Juche Rocketry", "Juche Rocketry"},
}};

const HeritageNames& names_of(u8 culture) { return HERITAGE_NAMES[culture < HERITAGE_NAMES.size() ? culture : 0]; }

std::string lower_first(std::string_view text) {
  if (text.empty()) return {};
  usize len = 1;
  while (len < text.size() && (static_cast<u8>(text[len]) & 0xC0) == 0x80) ++len;
  std::string first(text.substr(0, len));
  // The texts begin with an ASCII capital; other first letters stay as they are.
  if (len == 1 && first[0] >= 'A' && first[0] <= 'Z') first[0] = static_cast<char>(first[0] - 'A' + 'a');
  return first + std::string(text.substr(len));
}

}  // namespace

usize char_count(std::string_view text) {
  usize n = 0;
  for (char c : text) n += (static_cast<u8>(c) & 0xC0) != 0x80;
  return n;
}

// ---------------------------------------------------------------- times

std::string research_duration_text(u32 ticks) {
  if (ticks >= 1200 && ticks % 300 == 0) {
    if (ticks % 600 == 0) return fmt::format("{} min", ticks / 600);
    return fmt::format("{:.1f} min", static_cast<f64>(ticks) / 600.0);
  }
  if (ticks % 10 == 0) return fmt::format("{} s", ticks / 10);
  return fmt::format("{:.1f} s", static_cast<f64>(ticks) / 10.0);
}

std::string clock_text(u32 ticks) { return game::format_clock(ticks); }

std::optional<std::string> culture_research_speed_text(const sim::Match& match, u16 realm) {
  if (!match.settings.cultures || match.settings.instant_research) return std::nullopt;
  const sim::Culture culture = sim::realm_culture(match, realm);
  const std::string_view name = sim::culture_name(static_cast<u8>(culture));
  if (culture == sim::Culture::NorthKorea) return fmt::format("{} \u00b7 ATOM lab\u00d7{}", name, sim::NORTH_KOREA_OWN_RESEARCH_RATE);
  const sim::ResearchRate rate = sim::research_rate(match, realm, sim::TechId::Rocketry);
  if (rate.n == rate.d) return std::nullopt;
  const f64 x = std::round((static_cast<f64>(rate.n) / static_cast<f64>(rate.d) - 1.0) * 1000.0) / 10.0;
  const f64 size = std::abs(x);
  const std::string figure =
      std::abs(size - std::round(size)) < 1e-9 ? fmt::format("{:.0f}", size) : fmt::format("{:.1f}", size);
  return fmt::format("{} \u00b7 {}% {}", name, figure, x > 0 ? "faster" : "slower");
}

std::string ordinal_text(u64 n) {
  const u64 tens = n % 100;
  const u64 ones = n % 10;
  std::string_view suffix = "th";
  if (tens < 11 || tens > 13) {
    if (ones == 1) suffix = "st";
    if (ones == 2) suffix = "nd";
    if (ones == 3) suffix = "rd";
  }
  return fmt::format("{}{}", n, suffix);
}

// ---------------------------------------------------------------- queue, stop and landing lines

std::string queue_button_text(std::string_view name, u64 further, f64 price, bool free) {
  const std::string price_text = free ? std::string("free") : money(price);
  if (further == 1) return fmt::format("Queue {} and {} project \u00b7 {}", name, further, price_text);
  return fmt::format("Queue {} and its {} projects \u00b7 {}", name, further, price_text);
}

std::string queued_names_text(const std::vector<std::string>& names) {
  switch (names.size()) {
    case 0: return {};
    case 1: return names[0];
    case 2: return fmt::format("{} and {}", names[0], names[1]);
    default: return fmt::format("{}, {} and {} more", names[0], names[1], names.size() - 2);
  }
}

std::string stop_warning_text(bool lose, f64 price, const std::vector<std::string>& names) {
  if (lose) return fmt::format("Stop and lose {}, and {} queued after it.", money(price), queued_names_text(names));
  return fmt::format("Stop it, and {} queued after it.", queued_names_text(names));
}

std::string short_for_all_text(f64 missing, u64 count) {
  if (count == 2) return fmt::format("{} short for both", money(missing));
  const std::string n = count < NUMBER_WORDS.size() ? std::string(NUMBER_WORDS[count]) : fmt::format("{}", count);
  return fmt::format("{} short for all {}", money(missing), n);
}

std::string landing_line(u32 ticks, f64 gold) { return fmt::format("LANDS {} \u00b7 {}", clock_text(ticks), money(gold)); }

// ---------------------------------------------------------------- project texts

u32 reactor_breed_period(u32 level) { return sim::base_breed_ticks(level); }

std::string project_short_line(u8 project) {
  switch (project) {
    case 0: return "Warheads bred twice as fast";
    case 1: return "Warships shoot farther, faster";
    case 2: return "Fighters reach the whole map";
    case 3: return "Trains pay more, move faster";
    case 4: return "The hydrogen bomb";
    case 5: return "The launch pad";
    case 6: return "SAMs shoot down satellites";
    case 7: return fmt::format("Fighters {}% faster", whole(jet_speed_percent()));
    case 8: return fmt::format("Posts reach {} tiles farther", whole(sim::FORTIFICATION_POST_REACH));
    case 9: return "Many warheads in one shot";
    case 10: return "A beam that burns fights";
    case 11: return "Jams one enemy realm";
    case 12: return "A fortress that moves";
    case 13: return "Opens Post and City paths";
    case 14: return "Opens your Heritage building";
    case 15: return "Warships stop trade ships";
    default: wq::panic("no such research project");
  }
}

std::string mark_two_line() {
  return fmt::format(
      "Your Post path turns Mark II at once: Bastion gets a mine belt, Battery gets heavier guns, and Scorched "
      "Earth a {} fuse, not {}.",
      seconds_word(seconds_of_ticks(sim::SCORCHED_FUSE_TICKS_MARK_TWO)),
      seconds_word(seconds_of_ticks(sim::SCORCHED_FUSE_TICKS)));
}

ProjectSummary warning_shots_text() {
  return {fmt::format("A warship hunting an enemy trade ship fires a warning shot from up to {} tiles; a hit stops "
                      "the ship for {} seconds, even close to a coast.",
                      whole(sim::WARNING_SHOT_REACH), seconds_of_ticks(sim::WARNING_SHOT_HOLD_TICKS)),
          "Then the warship comes alongside and takes it as a prize. One warning shot a voyage; it costs the gun "
          "one reload."};
}

std::vector<std::string> heritage_research_text() {
  return {"Your culture's own project: it strengthens one kind of your buildings and opens your culture's Heritage "
          "building.",
          "It needs that building's opening project and one project you researched yourself.",
          fmt::format("{} at one lab, for {} gold.", dur(heritage_row().ticks), money(heritage_row().cost))};
}

std::vector<std::string> engineering_description() {
  return {"Choose one Post path (Bastion, Battery or Scorched Earth) and one City path (Garrison, Exchange or "
          "Shelter) for the whole realm; they fit at once and cost no extra gold.",
          trench_rule_text(),
          fmt::format("Bastion, the wall: x{} harder and x{} slower to take, was x{} and x{}.",
                      whole(sim::BASTION_HARDER), whole(sim::BASTION_SLOWER), whole(sim::PLAIN_POST_HARDER),
                      whole(sim::PLAIN_POST_SLOWER)),
          fmt::format("Battery, the guns: {:.2f}% of an attack in reach a second; your pushes from under it go {}% "
                      "faster.",
                      sim::BATTERY_FIRE / 100, whole(percent_more(sim::BATTERY_PUSH_PACE))),
          fmt::format("Scorched Earth: {} after an enemy takes it, an atom blast clears {} tiles round the post, up "
                      "to {} at its edge.",
                      seconds_word(seconds_of_ticks(sim::SCORCHED_FUSE_TICKS)), sim::CHARGE_INNER, sim::CHARGE_OUTER)};
}

namespace {

std::string reactor_line() {
  const u32 period = reactor_breed_period(1);
  return fmt::format("A reactor breeds a warhead in {} instead of {} at level {}.", dur(period / 2), dur(period), 1);
}
std::string airlift_paragraph() {
  return fmt::format("Airlift drops troops anywhere on enemy land within {} tiles of its airport, with a Supply Hub "
                     "that holds the landing.",
                     whole(sim::AIRLIFT_REACH));
}
std::string wanderburg_first_line() {
  return fmt::format("A tracked fortress, {} plating at level {}, rolling {} tiles a second over its own landmass, "
                     "never the sea.",
                     money(sim::wanderburg_full_health(1)), 1,
                     sim::WANDERBURG_GAIT_PER_TICK * sim::TICKS_A_SECOND / sim::WANDERBURG_STRAIGHT_STEP);
}

}  // namespace

std::vector<std::string> project_description(u8 project) {
  switch (project) {
    case 0:
      return {"Choose Ready Rounds, Hardened Silo or Deep Magazine (after Thermonuclear) for every silo.",
              reactor_line(), "Every bomb spends warheads as well as gold."};
    case 1:
      return {"Choose one SAM path and one Port path for the whole realm; every SAM and port of yours gets it.",
              fmt::format("Warships guard {} tiles instead of {}, their shells fly {} instead of {}, and they spot "
                          "trade ships {} tiles away.",
                          whole(sim::WARSHIP_WATCH_ROCKETRY), whole(sim::WARSHIP_WATCH),
                          whole(sim::WARSHIP_GUN_REACH_ROCKETRY), whole(sim::WARSHIP_GUN_REACH),
                          whole(sim::WARSHIP_WATCH_ROCKETRY)),
              fmt::format("They fire every {} instead of {}, and a SAM salvo takes {} planes instead of {}.",
                          dur(sim::WARSHIP_RELOAD_TICKS_ROCKETRY), dur(sim::WARSHIP_RELOAD_TICKS), rocketry_salvo(),
                          sim::SAM_SALVO)};
    case 2:
      return {fmt::format("Your fighters reach the whole map, and your Air focus works on any realm. Without "
                          "Aviation, fighters guard and support only within {0} tiles of their airports, and an Air "
                          "focus reaches only realms within {0} tiles of one.",
                          whole(sim::AIR_REACH_WITHOUT_AVIATION)),
              "Choose Hardened Hangars, Forward Strip or Airlift (after Jet Age) for every airport.",
              fmt::format("An airport makes a fighter every {} per level, was every {}.",
                          dur(sim::FIGHTER_REBUILD_TICKS_AVIATION), dur(sim::FIGHTER_REBUILD_TICKS)),
              fmt::format("Your cargo planes pay {}% more, to you and to the airport they fly to.",
                          whole(percent_more(sim::AVIATION_CARGO_PAY)))};
    case 3:
      return {"Choose Freight Hub, Arms Works or Foundry for every factory.",
              fmt::format("Your trains pay {}% more at every stop: {} at your own stations, was {}. The station's "
                          "owner gets the same.",
                          whole(percent_more(sim::LOGISTICS_TRAIN_PAY)),
                          money(sim::TRAIN_PAY_OWN * sim::LOGISTICS_TRAIN_PAY), money(sim::TRAIN_PAY_OWN)),
              fmt::format("Trains go {} tiles a second, was {}.", sim::LOGISTICS_TRAIN_STEPS * sim::TICKS_A_SECOND,
                          sim::TRAIN_STEPS * sim::TICKS_A_SECOND),
              fmt::format("Warhead convoys go {} tiles a second, was {}.", sim::LOGISTICS_CONVOY_STEPS * sim::TICKS_A_SECOND,
                          sim::CONVOY_STEPS * sim::TICKS_A_SECOND)};
    case 4:
      return {fmt::format("Thermonuclear: the hydrogen bomb; the Deep Magazine path, {} warheads stored a level.",
                          sim::DEEP_MAGAZINE_WARHEADS),
              fmt::format("Opens the hydrogen bomb: it clears {} tiles, {} with falloff.", sim::HYDROGEN_INNER,
                          sim::HYDROGEN_OUTER),
              fmt::format("Each costs {} gold and {} warheads, and leaves fallout.", money(sim::HYDROGEN_PRICE),
                          sim::HYDROGEN_WARHEADS)};
    case 5:
      return {"Opens the launch pad, which puts craft over the map: one per level, and one more.",
              "The laser and propaganda craft launch from it, or from the Arsenal's tiles, once you know them.",
              fmt::format("A launch takes {} on the pad, and a craft needs {} in orbit before it first acts.",
                          dur(sim::LAUNCH_TICKS), dur(sim::FIRST_ACT_TICKS))};
    case 6:
      return {fmt::format("A SAM launcher of level {} or more shoots down a laser or propaganda craft within {} tiles "
                          "of where it is about to act, for certain.",
                          sim::ASAT_LEVEL, whole(sim::ASAT_REACH)),
              fmt::format("Then all your launchers need {} before they can do it again.", dur(sim::ASAT_COOLDOWN))};
    case 7:
      return {fmt::format("Jet Age: fighters fly {}% faster; Airlift becomes an Airport path.", whole(jet_speed_percent())),
              fmt::format("Fighters fly {}% faster: {} tiles a second, was {}.", whole(jet_speed_percent()),
                          whole(sim::JET_WING_SPEED * sim::TICKS_A_SECOND), whole(sim::WING_SPEED * sim::TICKS_A_SECOND)),
              fmt::format("Their cover over a front counts {}% more.", whole(percent_more(sim::JET_COVER))),
              airlift_paragraph()};
    case 8:
      return {fmt::format("Fortification: your Post path turns Mark II; posts reach {} tiles farther.",
                          whole(sim::FORTIFICATION_POST_REACH)),
              fmt::format("Every defence post reaches {} tiles further, about twice the ground: {} at level {}, was {}.",
                          whole(sim::FORTIFICATION_POST_REACH),
                          whole(sim::POST_REACH_LEVEL_1 + sim::FORTIFICATION_POST_REACH), 1,
                          whole(sim::POST_REACH_LEVEL_1)),
              mark_two_line(), "The last step before the Wanderburg."};
    case 9: {
      const ProjectSummary s = project_summary(9, 0);
      return {s.first, s.second};
    }
    case 10:
      return {fmt::format("One craft that flies {} tiles a second to where you send it: over a fight from the war "
                          "board, or to a place with J.",
                          craft_tiles_a_second()),
              fmt::format("It burns a run of {} tiles there: {}% of an attack on you, or the ground ahead of your "
                          "push, and every structure in its path.",
                          sim::LASER_RUN_TILES, laser_attack_percent()),
              fmt::format("Everyone sees the run {} before it fires.", dur(sim::STRIKE_LEAD)),
              fmt::format("It reloads in {}, and fires only on a realm at war with you or under an embargo.",
                          dur(sim::LASER_RELOAD_TICKS))};
    case 11:
      return {fmt::format("Beams nonsense into one enemy realm for {}: every order but talk, surrender and recall is "
                          "refused, and their fighting is {}% weaker.",
                          dur(sim::JAM_TICKS), jammed_weaker_percent()),
              fmt::format("The craft flies to their ground, and everyone is told {} before it lands. A realm can end "
                          "it early by declaring martial law, which stops its growth for {}.",
                          dur(sim::BEAM_LEAD), dur(sim::MARTIAL_LAW_TICKS)),
              fmt::format("It reloads in {}. No realm is jammed more than once {}, whoever sends it.",
                          dur(sim::JAMMER_RELOAD_TICKS), JAM_GAP_WORDS)};
    case 12:
      return {wanderburg_first_line(),
              fmt::format("Its {}-tile ring shields your ground like a defence post.", whole(sim::WANDERBURG_RING)),
              fmt::format("Its gun reaches {} tiles and fires every {} at the front worth most, or where you aim.",
                          whole(sim::WANDERBURG_GUN_REACH), dur(sim::level_period(1))),
              fmt::format("Refit to level {} for more plating and a faster gun. Worn down, it changes hands, cold for "
                          "{}.",
                          sim::WANDERBURG_TOP_LEVEL, dur(sim::WANDERBURG_CAPTURE_COLD_TICKS))};
    case 13: return engineering_description();
    case 14: return heritage_research_text();
    case 15: {
      const ProjectSummary s = warning_shots_text();
      return {s.first, s.second};
    }
    default: wq::panic("no such research project");
  }
}

ProjectSummary project_summary(u8 project, u8 culture) {
  switch (project) {
    case 0:
      return {reactor_line(), "Opens the Silo paths: Ready Rounds, Hardened Silo, and Deep Magazine after "
                              "Thermonuclear."};
    case 1:
      return {fmt::format("Warships guard {} tiles instead of {} and fire every {} instead of {}.",
                          whole(sim::WARSHIP_WATCH_ROCKETRY), whole(sim::WARSHIP_WATCH),
                          dur(sim::WARSHIP_RELOAD_TICKS_ROCKETRY), dur(sim::WARSHIP_RELOAD_TICKS)),
              fmt::format("A SAM salvo takes {} planes instead of {}; opens the SAM and Port paths.", rocketry_salvo(),
                          sim::SAM_SALVO)};
    case 2:
      return {fmt::format("Your fighters reach the whole map and your Air focus works on any realm; without it they "
                          "reach {} tiles from their airports.",
                          whole(sim::AIR_REACH_WITHOUT_AVIATION)),
              fmt::format("Airports rebuild fighters twice as fast, cargo planes pay {}% more, and the Airport paths "
                          "open.",
                          whole(percent_more(sim::AVIATION_CARGO_PAY)))};
    case 3:
      return {fmt::format("Your trains pay {}% more at every stop and go {} tiles a second, was {}.",
                          whole(percent_more(sim::LOGISTICS_TRAIN_PAY)), sim::LOGISTICS_TRAIN_STEPS * sim::TICKS_A_SECOND,
                          sim::TRAIN_STEPS * sim::TICKS_A_SECOND),
              fmt::format("Warhead convoys go {} tiles a second, was {}; opens the Factory paths.",
                          sim::LOGISTICS_CONVOY_STEPS * sim::TICKS_A_SECOND, sim::CONVOY_STEPS * sim::TICKS_A_SECOND)};
    case 4:
      return {fmt::format("The hydrogen bomb clears {} tiles, {} with falloff, for {} gold and {} warheads, and leaves "
                          "fallout.",
                          sim::HYDROGEN_INNER, sim::HYDROGEN_OUTER, money(sim::HYDROGEN_PRICE), sim::HYDROGEN_WARHEADS),
              fmt::format("Opens the Deep Magazine path: {} warheads a silo level.", sim::DEEP_MAGAZINE_WARHEADS)};
    case 5:
      return {"Opens the launch pad, which puts laser and propaganda craft over the map.",
              fmt::format("A launch takes {} on the pad, and a craft needs {} in orbit before it first acts.",
                          dur(sim::LAUNCH_TICKS), dur(sim::FIRST_ACT_TICKS))};
    case 6:
      return {fmt::format("A SAM of level {} or more shoots down a craft within {} tiles of where it is about to act, "
                          "for certain.",
                          sim::ASAT_LEVEL, whole(sim::ASAT_REACH)),
              fmt::format("Then all your SAMs need {} before they can do it again.", dur(sim::ASAT_COOLDOWN))};
    case 7:
      return {fmt::format("Fighters fly {}% faster, {} tiles a second, and their cover over a front counts {}% more.",
                          whole(jet_speed_percent()), whole(sim::JET_WING_SPEED * sim::TICKS_A_SECOND),
                          whole(percent_more(sim::JET_COVER))),
              fmt::format("Opens Airlift. {}", airlift_paragraph())};
    case 8:
      return {fmt::format("Every post reaches {} tiles farther: {} at level {}, was {}.",
                          whole(sim::FORTIFICATION_POST_REACH),
                          whole(sim::POST_REACH_LEVEL_1 + sim::FORTIFICATION_POST_REACH), 1,
                          whole(sim::POST_REACH_LEVEL_1)),
              mark_two_line()};
    case 9:
      return {fmt::format("One missile that splits {} tiles short of its aim into {} warheads over land within {} "
                          "tiles of it.",
                          whole(sim::MIRV_SPLIT_TILES), sim::MIRV_WARHEAD_COUNT, sim::MIRV_SPREAD),
              fmt::format("It costs {} gold and {} warheads, and {}% more for every MIRV anyone has launched.",
                          money(sim::MIRV_PRICE), sim::MIRV_WARHEADS, whole(sim::MIRV_PRICE_RISE * 100))};
    case 10:
      return {fmt::format("One craft that flies {} tiles a second to a fight or a place you choose and burns a run of "
                          "{} tiles there: {}% of an attack on you, or the ground ahead of your push.",
                          craft_tiles_a_second(), sim::LASER_RUN_TILES, laser_attack_percent()),
              fmt::format("Everyone sees the run {} before it fires; it reloads in {} and fires only on a realm at war "
                          "with you or under an embargo.",
                          dur(sim::STRIKE_LEAD), dur(sim::LASER_RELOAD_TICKS))};
    case 11:
      return {fmt::format("Beams nonsense into one enemy realm for {}: every order but talk, surrender and recall is "
                          "refused, and their fighting is {}% weaker.",
                          dur(sim::JAM_TICKS), jammed_weaker_percent()),
              fmt::format("Everyone is told {} before it lands; it reloads in {}, and no realm is jammed more than "
                          "once {}.",
                          dur(sim::BEAM_LEAD), dur(sim::JAMMER_RELOAD_TICKS), JAM_GAP_WORDS)};
    case 12:
      return {wanderburg_first_line(),
              fmt::format("Its {}-tile ring shields your ground like a post, and its gun reaches {} tiles.",
                          whole(sim::WANDERBURG_RING), whole(sim::WANDERBURG_GUN_REACH))};
    case 13:
      return {trench_rule_text(), "Opens the Post paths (Bastion, Battery, Scorched Earth) and the City paths "
                                  "(Garrison, Exchange, Shelter)."};
    case 14: {
      if (culture < 1 || culture > 6) {
        return {"Opens your culture's Heritage building.", "It strengthens one kind of your buildings."};
      }
      const std::string text = heritage_description(culture);
      const usize cut = text.find(" Opens ");
      return {fmt::format("Opens your culture's Heritage building, {}.", heritage_building_name(culture)),
              cut == std::string::npos ? text : text.substr(0, cut)};
    }
    case 15: return warning_shots_text();
    default: wq::panic("no such research project");
  }
}

// ---------------------------------------------------------------- Heritage, culture and path texts

std::string_view heritage_building_name(u8 culture) { return names_of(culture).building; }

std::string_view heritage_project_name(u8 culture, bool long_form) {
  const HeritageNames& n = names_of(culture);
  return long_form ? n.long_name : n.short_name;
}

std::string heritage_description(u8 culture) {
  switch (culture) {
    case 1:
      return fmt::format("Every city level adds {}% more population capacity automatically. Opens the Pyramid, "
                         "improving up to {} city levels further.",
                         sim::PHARAOH_CITY_PERCENT, sim::PYRAMID_MOST_LEVELS);
    case 2:
      return fmt::format("Factory trains pay {}% more and Arms Works trains bring {} troops a stop, not {}, "
                         "automatically. Opens Winged Armoury.",
                         format_trimmed_number(percent_more(sim::HUSSAR_TRAIN_PAY)),
                         format_trimmed_number(sim::ARMS_TRAIN_TROOPS * sim::WINGED_ARMOURY_TROOPS / 1000) + "K",
                         format_trimmed_number(sim::ARMS_TRAIN_TROOPS / 1000) + "K");
    case 3:
      return fmt::format("Every defence post reaches {} tiles farther automatically. Opens Seilbahn: up to {} cables "
                         "across water.",
                         sim::ALPINE_POST_REACH, u32{sim::SEILBAHN_LIMIT});
    case 4:
      return fmt::format("Every port builds warships at {} of the price; with Naval Yard, {}. Your {}. Opens Trireme "
                         "Pens.",
                         "x" + format_trimmed_number(sim::SALAMIS_WARSHIP_PRICE),
                         "x" + format_trimmed_number(sim::SALAMIS_WARSHIP_PRICE * sim::NAVAL_YARD_WARSHIP_PRICE),
                         landing_boat_hit_text());
    case 5:
      return fmt::format("Every airport's close air support is {} stronger automatically. Opens Bomber Wing.",
                         "\u00d7" + format_trimmed_number(air_command_support()));
    case 6:
      return fmt::format("Every bomb from your silos costs {}% less. Opens Parade Square.",
                         whole(percent_less(sim::JUCHE_BOMB_PRICE)));
    default: return "Your culture's project opens its Heritage building.";
  }
}

std::string heritage_opens_line(u8 culture) {
  if (culture < 1 || culture > 6) return "Opens your Heritage building";
  std::string_view name = heritage_building_name(culture);
  if (name.starts_with("The ")) name.remove_prefix(4);
  return fmt::format("Opens the {}", name);
}

std::string heritage_summary_line(u8 culture) {
  return fmt::format("{} \u00b7 {} \u00b7 {}", heritage_project_name(culture, true), culture_project_effect_compact(culture),
                     lower_first(heritage_opens_line(culture)));
}

std::string culture_project_effect(u8 culture) {
  switch (culture) {
    case 1: return fmt::format("every city level +{}%", sim::PHARAOH_CITY_PERCENT);
    case 2:
      return fmt::format("trains +{}%, Arms Works {} troops", format_trimmed_number(percent_more(sim::HUSSAR_TRAIN_PAY)),
                         whole(sim::ARMS_TRAIN_TROOPS * sim::WINGED_ARMOURY_TROOPS / 1000) + "K");
    case 3: return fmt::format("every post +{} reach", whole(sim::ALPINE_POST_REACH));
    case 4:
      return fmt::format("warship price {}; {}", "x" + format_trimmed_number(sim::SALAMIS_WARSHIP_PRICE),
                         landing_boat_hit_text());
    case 5: return fmt::format("air support {}", "x" + format_trimmed_number(air_command_support()));
    case 6: return fmt::format("bombs cost {}% less", whole(percent_less(sim::JUCHE_BOMB_PRICE)));
    default: return {};
  }
}

std::string culture_project_effect_compact(u8 culture) {
  if (culture == 4) {
    return fmt::format("warships {}; landings {}; reload {} ({})", "x" + format_trimmed_number(sim::SALAMIS_WARSHIP_PRICE),
                       "halved", fmt::format("{} s", whole(boat_wait_seconds(false))),
                       fmt::format("{} s", format_trimmed_number(boat_wait_seconds(true))));
  }
  return culture_project_effect(culture);
}

std::vector<std::string_view> culture_unique_names(u8 first, u8 second) {
  std::vector<std::string_view> names;
  for (u8 b : {first, second}) {
    if (b <= 253 && b < sim::TECH_COUNT) names.push_back(sim::research_project_info(static_cast<sim::TechId>(b)).name);
  }
  return names;
}

std::optional<std::string> fitted_uniques_text(u8 culture, u64 max_chars) {
  std::optional<std::string> text = culture_uniques_text(culture);
  if (!text) return std::nullopt;
  if (char_count(*text) <= max_chars) return text;
  const sim::CultureCard* card = sim::culture_by_id(culture);
  if (card == nullptr) return std::nullopt;
  const std::array<u8, 2> kinds = sim::culture_unique_kinds(*card);
  std::string joined;
  for (std::string_view name : culture_unique_names(kinds[0], kinds[1])) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

std::string culture_research_line(u8 culture) {
  if (sim::culture_heritage(static_cast<sim::Culture>(culture)) == nullptr) return "Research: its culture's own project";
  const std::string head =
      fmt::format("{} \u00b7 {}", heritage_project_name(culture, false), culture_project_effect(culture));
  const std::optional<std::string> known = culture_uniques_text(culture);
  if (!known) return fmt::format("Research: {}", head);
  return fmt::format("Research: {} \u00b7 {}", fmt::format("{} known from the start", *known), head);
}

std::string culture_project_text(u8 culture) {
  return fmt::format("{}: {}", heritage_project_name(culture, true), lower_first(heritage_description(culture)));
}

std::string culture_project_line(u8 culture) {
  if (sim::culture_heritage(static_cast<sim::Culture>(culture)) == nullptr)
    return "Its culture's own project comes with it.";
  const std::string own = culture_project_text(culture);
  const std::optional<std::string> known = culture_uniques_text(culture);
  if (!known) return own;
  return fmt::format("{} \u00b7 {}", fmt::format("{} known from the start", *known), own);
}

std::string warship_reload_text() {
  return fmt::format("{}, {} with Rocketry", fmt::format("{} s", whole(boat_wait_seconds(false))),
                     fmt::format("{} s", format_trimmed_number(boat_wait_seconds(true))));
}

std::string landing_boat_hit_text() {
  return fmt::format("landing boats lose {} their troops to a warship hit; hit {} sinks them, but that warship reloads "
                     "first ({})",
                     "half", sim::SALAMIS_BOAT_SINKING_HIT, warship_reload_text());
}

std::string trench_rule_text() {
  return fmt::format("Posts {} to {} tiles apart dig trench links: {} defence each, up to +{}.",
                     sim::TRENCH_NEAREST_TILES, sim::TRENCH_FARTHEST_TILES,
                     fmt::format("+{}", whole(sim::TRENCH_LINK_DEFENCE)),
                     whole(sim::TRENCH_LINK_DEFENCE * sim::TRENCH_LINKS_A_POST));
}

std::string culture_unique_text(u8 culture, std::string_view stored) {
  const sim::CultureCard* card = sim::culture_by_id(culture);
  if (culture != 5 || card == nullptr) return std::string(stored);
  return fmt::format("Freedom Delivery: {} later, bombers from an airport with {} fighters hit a {}-tile ring within "
                     "{} tiles; attacks lose {}%, structures drop a level; a charge back every {} minutes",
                     seconds_word(static_cast<f64>(sim::item_seconds(culture))), sim::FREEDOM_DELIVERY_PLANES,
                     whole(sim::FREEDOM_DELIVERY_RADIUS), whole(sim::BOMBER_REACH),
                     whole(sim::FREEDOM_DELIVERY_FRONT_LOSS * 100), card->charge_interval / (sim::TICKS_A_SECOND * 60));
}

std::string culture_building_text(u8 culture, std::string_view stored) {
  if (culture != 5) return std::string(stored);
  return fmt::format("The Pentagon: a free airfield on your start tile; hangars hold {}% more",
                     sim::PENTAGON_HANGAR_PERCENT);
}

std::string culture_flaw_text(u8 culture, std::string_view stored) {
  if (culture != 5) return std::string(stored);
  return fmt::format("Pentagon Budget: defence posts and their paths cost {}% more", sim::PENTAGON_BUDGET_PERCENT);
}

std::string post_path_hint(u8 pick) {
  if (pick == 255) return "A plain post. Tap to put your last path on it again.";
  return fmt::format("The post goes down with a {} on it. Tap for a plain post.",
                     sim::pick_display_name(static_cast<sim::PickKind>(pick)));
}

}  // namespace wq::hud::research
