#include "wq_hud/help/sections.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/card_figures.h"
#include "wq_hud/feed/why_not.h"
#include "wq_hud/help/refusals.h"
#include "wq_hud/help/topics.h"
#include "wq_hud/keys.h"
#include "wq_hud/labels/message_texts.h"
#include "wq_hud/lists/fixed_texts.h"
#include "wq_hud/panels/help_lists.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/fronts.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

// The rule figures the pages quote. Those the simulation exports are read from
// it; the others are the rules' values as the help states them.
struct HelpFigures {
  u32 retreat_free_s = 3, retreat_every_s = 60;
  f64 retreat_loss = 25;
  u32 boats_afloat = sim::LANDING_BOATS;
  f64 city_cap = sim::CITY_PEOPLE;
  f64 factory_reach = 110;
  f64 port_period_s = 10;
  f64 reactor_breed_s = 60;
  u32 meltdown_tiles = 18;
  u32 lab_cap = 4;
  f64 warship_health = sim::WARSHIP_HEALTH;
  f64 guard = sim::WARSHIP_WATCH, guns = sim::WARSHIP_GUN_REACH, chase = sim::WARSHIP_CHASE_LEASH, hunt = 180;
  f64 trade_hunt = sim::WARSHIP_WATCH;
  u32 trade_speed = 3;
  f64 warning_range = sim::WARNING_SHOT_REACH;
  u32 warning_stop_s = sim::WARNING_SHOT_HOLD_TICKS / 10;
  f64 post_loss = 5, post_pay = 3;
  f64 sam_r1 = sim::sam_level_reach(1, false), sam_r2 = sim::sam_level_reach(2, false),
      sam_r3 = sim::sam_level_reach(3, false), sam_window = sim::SAM_BOMB_WATCH;
  u32 sam_reload_s = sim::ASAT_COOLDOWN / 10;
  f64 craft_speed = sim::SATELLITE_SPEED * 10, laser_burn = sim::LASER_ATTACK_SHARE * 100, asat_range = sim::ASAT_REACH;
  u32 launch_s = sim::LAUNCH_TICKS / 10, acts_s = sim::FIRST_ACT_TICKS / 10;
  u32 laser_warn_s = sim::STRIKE_LEAD / 10, jam_warn_s = sim::BEAM_LEAD / 10, asat_level = sim::ASAT_LEVEL;
  u32 laser_again_s = sim::LASER_RELOAD_TICKS / 10, jam_again_s = sim::JAMMER_RELOAD_TICKS / 10;
  u32 burg_reach = 30;
  f64 burg_ratio = 2;
  u32 burg_cool_s = 30, burg_beam = 3;
  u32 alliance_wait_s = 30;
  f64 land = 80, team = 75, bar = 25, lead = 2;
  u32 hegemony_min = sim::HEGEMONY_TICKS / 600;
  f64 stand_under = 2, stand_kill = 50;
  u32 stand_armed_s = 60, stand_idle_s = 60;
  u32 most_wins_s = 180;
};

std::string help_whole_number(f64 v) { return fmt::format("{:.0f}", v); }

// The Wanderburg's wear figures from the plating of a level-1 hull.
struct BurgWear {
  u64 wear = 0, fastest = 0, atom = 0;
};
BurgWear burg_wear() {
  const u64 plating = static_cast<u64>(wanderburg_plating(1));
  BurgWear w;
  w.wear = (plating + 24) / 25 / 10;
  w.fastest = (plating + 74) / 75 / 10;
  const std::optional<f64> falloff = sim::blast_falloff(sim::NukeKind::Atom, 0);
  w.atom = falloff ? static_cast<u64>(std::llround(100 * *falloff)) : 0;
  return w;
}

std::vector<HelpRow> rule_rows() {
  const HelpFigures f;
  const bool touch = ui::touch_layout_flag();
  const BurgWear w = burg_wear();
  auto pick = [touch](const char* mouse, const char* tap) { return std::string(touch ? tap : mouse); };
  std::vector<HelpRow> rows;
  auto add = [&rows](const char* label, std::string text) { rows.push_back({label, std::move(text)}); };
  add("Fronts", "wherever your land touches another realm's, or theirs unclaimed; a click on it attacks");
  add("Attack share",
      pick("the ATTACK slider: what fraction of your troops each click sends; Shift-wheel nudges it, Ctrl-click sends "
           "it all, Alt-click one percent",
           "the ATTACK chip: what fraction of your troops each tap sends; the target card's ALL sends everything, its "
           "1% one percent"));
  add("Retreat", fmt::format("pull an attack back (its row's button): free for {} s right after it starts, once per "
                             "target every {} s; free on open land or while a laser not on your side burns it; {}% of "
                             "the troops carried lost otherwise",
                             f.retreat_free_s, f.retreat_every_s, help_whole_number(f.retreat_loss)));
  add("Landing boats",
      fmt::format("{} their shore: lands troops across the sea, up to {} of yours afloat at once; the boat leaves from "
                  "your coast nearest to the beach by water, or from a port of yours when it is about as near",
                  pick("B, then click", "Landing boat in ARMS, then tap"), f.boats_afloat));
  add("City", fmt::format("a station for trains: every level raises your population cap by {}K",
                          help_whole_number(f.city_cap / 1000)));
  add("Factory", fmt::format("a station too: sends trains along rails to cities, ports and factories within {} "
                             "tiles, paying gold at every stop",
                             help_whole_number(f.factory_reach)));
  add("Port", fmt::format("a station on an ocean shore: launches landing boats, buys warships, and about every {} s "
                          "sends a trade ship to another port for gold, more the farther it sails",
                          help_whole_number(f.port_period_s)));
  add("Reactor", fmt::format("breeds a warhead every {} s at level 1, faster each level, and convoys them to your "
                             "nearest silo; every bomb spends one as well as gold, and destroying it melts down "
                             "within {} tiles",
                             help_whole_number(f.reactor_breed_s), f.meltdown_tiles));
  add("Laboratory", fmt::format("researches one project at a time; levels add speed up to \u00d7{}, the cap: at it "
                                "research is at full speed and no more can be built",
                                f.lab_cap));
  add("Research", "Double-click a project to start it.");
  add("Queue", pick("Shift-click a card to queue it. Double-click a locked card to queue it with what it needs.",
                    "Hold a card to queue it. Tap a locked card twice to queue it with what it needs."));
  add("Warship", fmt::format("{:.1f}K health; guards {} tiles around its patrol point, its guns reach {}; a combat "
                             "chase stays within {}, a trade ship hunt may finish within {}; docked at a port it mends",
                             f.warship_health / 1000, help_whole_number(f.guard), help_whole_number(f.guns), help_whole_number(f.chase), help_whole_number(f.hunt)));
  add("Trade ships",
      fmt::format("with a port of yours, a warship hunts enemy trade ships within {} tiles of its patrol point, {} "
                  "tiles a tick, and takes one as a prize when it comes alongside; one sailing along a coast is safe "
                  "from the hunt, and a foreign warship or a landing boat within the gun's reach comes first",
                  help_whole_number(f.trade_hunt), f.trade_speed));
  add("Warning shot",
      fmt::format("with the Warning Shots project, a warship hunting a trade ship within {} tiles first fires a "
                  "warning shot; a hit stops the ship for {} seconds, even close to a coast, so the warship can come "
                  "alongside and take it; the shot harms nothing, and one warning shot a voyage",
                  help_whole_number(f.warning_range), f.warning_stop_s));
  add("Posts", fmt::format("a Defence Post's ring: attackers there lose \u00d7{} and pay \u00d7{} a tile; the "
                           "Wanderburg makes one too, while its guns are warm",
                           help_whole_number(f.post_loss), help_whole_number(f.post_pay)));
  add("SAMs",
      fmt::format("shoot down bombs and planes within {} tiles, {} at level 2 and {} at level 3, and always a bomb "
                  "whose blast would reach them. A SAM shoots a bomb only within {} tiles of its launch or its target, "
                  "never in the middle of a long flight, and every bomb gets a first missile before any bomb gets a "
                  "second. A level-2 or higher SAM also brings down a laser or propaganda craft on a strike run, for "
                  "certain, then every one of yours reloads for {}",
                  help_whole_number(f.sam_r1), help_whole_number(f.sam_r2), help_whole_number(f.sam_r3), help_whole_number(f.sam_window), game::format_mm_ss(f.sam_reload_s)));
  add("Bombs", pick("N an atom, H a hydrogen, M a MIRV: aimed at a tile, they fly for seconds on a drawn arc before "
                    "they strike, and a SAM in range may down them first",
                    "the Atom, Hydrogen and MIRV tiles in ARMS: aimed at a tile, they fly for seconds on a drawn arc "
                    "before they strike, and a SAM in range may down them first"));
  add("Satellites",
      fmt::format("launched from a Launch Pad (the Arsenal's Laser and Jam tiles launch them too), a craft flies over "
                  "the map at {} tiles a second to where you send it: a war board row's Laser button sends your laser "
                  "over that fight ({}% of an attack on you burns, or the ground ahead of your push), J aims it at a "
                  "place, P or Jam sends a propaganda craft to jam a realm. A launch takes {} s and a craft acts {} s "
                  "after it is up; a laser's run is told to everyone {} s before it fires and a jam {} s before it "
                  "lands, counted down on the map, and a level-{} anti-satellite SAM within {} tiles can shoot it "
                  "down then. A laser fires again {} later and a propaganda craft {}, and no realm is jammed more "
                  "than once a minute",
                  help_whole_number(f.craft_speed), help_whole_number(f.laser_burn), f.launch_s, f.acts_s, f.laser_warn_s, f.jam_warn_s,
                  f.asat_level, help_whole_number(f.asat_range), game::format_mm_ss(f.laser_again_s), game::format_mm_ss(f.jam_again_s)));
  add("The Wanderburg",
      fmt::format("{} to march it. Assault its owner from within {} tiles: {} to 1 wears it through in {} s, and "
                  "nothing under {} s. An atom bomb takes {}% of its plating and cools its guns {} s, though it rolls "
                  "on; two direct hits destroy it. It fires on you only at war or under an embargo, its beam reaching "
                  "{} tiles.",
                  pick("K builds it, click (or K) then click land", "Build it in BUILD, tap it, then tap land"),
                  f.burg_reach, help_whole_number(f.burg_ratio), w.wear, w.fastest, w.atom, f.burg_cool_s, f.burg_beam));
  add("Air", air_focus_explainer());
  add("Alliances",
      touch ? fmt::format("a realm's card (tap the tag by the reticle, a name in Realms, or long-press its land) asks, "
                          "renews or breaks one; allies cannot attack each other and may be sent gold or troops; asks "
                          "to you wait {} s on their own card. When an ally asks to renew, Renew or Decline on that "
                          "card. If you decline, the alliance ends on its own clock",
                          f.alliance_wait_s)
            : std::string("a realm's card (F over its land, a click on a friend's, a name in Realms) asks, renews or "
                          "breaks one; allies cannot attack each other and may be sent gold or troops; Y accepts an "
                          "ask to you, Shift+Y declines it. When an ally asks to renew, Renew (Y) or Decline "
                          "(Shift+Y). If you decline, the alliance ends on its own clock"));
  add("Winning", fmt::format("hold {}% of the land ({}% as a team): that is the victory bar; a lobby match clock can "
                             "end it earlier for the largest realm, or a realm past {}% of the bar and {}x the "
                             "runner-up's land wins after holding that lead {} min (Hegemony in the EXTRA WIN row, Off "
                             "by default); a mode plays its own clock and goal instead; Surrender in the menu (click "
                             "twice) gives up",
                             help_whole_number(f.land), help_whole_number(f.team), help_whole_number(f.bar), help_whole_number(f.lead), f.hegemony_min));
  add("Last Stand",
      fmt::format("a button on your realm plate, once a match, while you hold under {}% of the land or more troops are "
                  "coming at you than you have: every worker takes up arms, attackers kill {}% as many for {} s, and "
                  "you neither grow nor earn gold for {} s, then your troop slider goes back; it buys time, it does "
                  "not stop a fall",
                  help_whole_number(f.stand_under), help_whole_number(f.stand_kill), f.stand_armed_s, f.stand_idle_s));
  add("Alarms", "a rising whine is a gun charging; a single soft thump is a shot fired; a klaxon is a hull taken, "
                "wrecked or destroyed, and a lower two-tone klaxon a bomb launched by you or at you; a beeping alarm "
                "is your own hull's plating falling past a mark");
  // The slider rows.
  add("Land", fmt::format("hold {}% of the world, or {}% of it together as a team", help_whole_number(f.land), help_whole_number(f.team)));
  add("Muster", "the TROOPS slider splits people between soldiers and workers");
  add("Attack", "the ATTACK slider sets how many of them march on each click");
  add("Most wins", fmt::format("MOST WINS on the title counts online wins by player name. A win counts when humans "
                               "played on two sides or more and the match was decided {} or more after the time to "
                               "place your start; Humans vs AI and a match with a test player do not count",
                               game::format_mm_ss(f.most_wins_s)));
  return rows;
}

// The rows of the rule pages by their labels, in the order asked.
HelpSection pick_rows(const std::vector<HelpRow>& all, std::initializer_list<std::string_view> labels) {
  return HelpSection{collect_glossary_rows(std::span(labels.begin(), labels.size()), all), std::nullopt, 0};
}

std::vector<HelpRow> sound_rows(bool touch) {
  return {
      {"Rising whine", "a laser or the Wanderburg's gun charging, three seconds before it fires"},
      {"Thump", "a shot fired: one soft sound, and nothing runs under the beam"},
      {"Klaxon", "a hull (the Wanderburg's) taken, wrecked or destroyed"},
      {"Low two-tone klaxon", "a bomb's launch, heard by the realm launching it and the realm it is aimed at"},
      {"Horn", "a hull on the march arriving where it was sent"},
      {"Chime", "your own gun's shot is ready again"},
      {"Beeping alarm", "your own hull's plating falling past 75, 50 or 25%"},
      {"Whoosh, then whine", "a nuke launching, then flying"},
      {"Deep thump", "a bomb bursting"},
      {"Thud", "a shell striking a warship that stays afloat"},
      {"Groan, then splash", "a warship sinking"},
      {"Soft notes", "a project, a building or a card played: quiet, and on the Ambience slider"},
      {"Paper and clicks", touch ? "cards under a finger or tapped, buttons and switches: on the Interface slider"
                                 : "cards under the pointer, buttons and switches: on the Interface slider"},
      {"Static", "a soft crackle when a propaganda beam jams a realm"},
      {"Fsssht, then pop", "a SAM's shot at a bomb, if switched on in Settings (SAM shot sounds)"},
      {"Music", "the campaign's anthem and its last song; on the Music slider"},
  };
}

// The mouse section's rows and the touch screen's, as fixed tables.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> MOUSE_ROWS{{
    {"Click", "enemy land attacks it, your land builds, your unit opens its card"},
    {"Hover", "an enemy tile shows what you would send against what they hold"},
    {"Right-click", "water moves your selected fleet; otherwise opens the actions for that place"},
    {"Alt-right-click", "a card for anyone's structure or warship, to read only"},
    {"Drag", "boxes your warships; Shift adds to the fleet; right-drag or middle-drag pans; the wheel zooms"},
    {"W A S D", "pan; Q and E rotate"},
    {"Ctrl-click", "all in: that one click sends everything"},
    {"Alt-click", "a probe: that one click sends one percent"},
    {"Shift-wheel", "attack share up or down five percent"},
    {"Shift-click", "adds or removes a warship; with a building armed, keeps it armed after placing"},
    {"Same key again",
     "a key that arms a click (a building, a landing, a bomb) puts it away when pressed again, as Esc does"}
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> TOUCH_ROWS{{
    {"Tap", "open land and a tribe's: attacks at once. Another realm's land: aims, with the odds"},
    {"Two taps", "on another realm's land the first tap aims (a red reticle, the odds on a tag beside it); tap it "
                 "again, or SEND in the attack row"},
    {"Attack row", "Tap the tag by the target, or ATTACK: 1%, ALL, land or sea, cancel"},
    {"Hold ATTACK", "the same for open land and tribes"},
    {"Quick attack", "in Settings: every tap sends at once, aimed or not"},
    {"Share", "1% and ALL in the attack row send a little or everything once; the ATTACK chip in the bar sets how "
              "much of your troops each attack sends"},
    {"Hold", "a finger held on the map opens the ring: slide onto a wedge and lift, or lift and tap one. Held on a "
             "button it says what it does"},
    {"Drag", "pans the map; a flick carries on"},
    {"Pinch", "zooms where your fingers are; twist two fingers to turn the map"},
    {"Double tap", "zooms in, on your own quiet land or the sea"},
    {"Two-finger tap", "zooms out"},
    {"Bottom bar", "BUILD and ARMS open the tiles, Home centres on your realm (hold it for north up), WAR lists the "
                   "attacks on you and by you"},
    {"Armed", "an armed tile shows its plan and price in the bar: tap the map to aim, the button to confirm, Lock to "
              "place several, X to put it away"},
    {"Cards", "tap your culture card at the right to take it up, then tap where it goes; or drag it onto the map"},
    {"Strip", "Menu, then your gold and people, the clock, pause and speed, Realms and Research. A tap on the strip "
              "opens your realm"},
    {"Sheets", "a tap on the map, X or a drag down on the handle puts a sheet away"}
}};

// A fixed table's rows with texts of their own.
template <usize N>
std::vector<HelpRow> owned_rows(const std::array<std::pair<std::string_view, std::string_view>, N>& table) {
  auto owned = own_help_texts(table);
  return collect_all_rows({std::make_move_iterator(owned.begin()), std::make_move_iterator(owned.end())});
}

std::vector<HelpRow> mouse_rows() { return owned_rows(MOUSE_ROWS); }

std::vector<HelpRow> touch_rows() { return owned_rows(TOUCH_ROWS); }

// The Mouse and keys page: the mouse, then the key table's four groups.
std::vector<HelpSection> key_sections() {
  std::vector<HelpSection> out;
  out.push_back({mouse_rows(), std::string("The mouse"), 0});
  constexpr const char* HEADINGS[4] = {"Build", "Orders", "Screens", "The world"};
  for (u8 group = 0; group < 4; ++group) {
    out.push_back({collect_key_help_rows(KEY_SHEET, group), std::string(HEADINGS[group]), 0});
  }
  out.back().rows.push_back(
      {"Space, online", "asks everyone to pause (the Menu's Ask to pause); during a pause it resumes the match"});
  return out;
}

}  // namespace

std::vector<HelpRow> air_help_rows() {
  return {
      {"Air focus", "one realm at a time: your fighters go where the focus is, and nowhere else"},
      {"Air hostility", "planes of realms at war with each other fight wherever they meet"},
      {"Sweeps", "fighters over the focused realm shoot down its planes and its cargo flights"},
      {"Contested airports", "enemy planes near an airport hold back its cover, sweeps and cargo until they are gone"},
      {"Cover", "fighters over your push make it faster; cover against you slows it"},
      {"Airlift drops", "with Airlift, an airport drops troops deep in another realm's land, to link up with yours"},
  };
}

std::vector<HelpRow> path_help_rows() {
  return {
      {"Paths", "every building kind may take one path, chosen in Research; each building of that kind gets it"},
      {"One change", "a building keeps its path; it may change it once, then it stays"},
      {"Fitting", "a new path takes a while to fit; until then the building works as a plain one"},
      {"Captured", "a captured building keeps its path, cold under a tarp for a while before it works for its taker"},
      {"Heritage", "each culture has one building path of its own that no other culture may choose"},
  };
}

std::vector<HelpSection> help_page_sections(u8 topic, bool touch) {
  namespace t = help_topic;
  if (topic == t::SOUNDS) return {{sound_rows(touch), std::nullopt, 0}};
  if (topic == t::WHY_NOT) return {{refusal_help_rows(), std::nullopt, 1}};
  if (topic == t::MOUSE_AND_KEYS) return key_sections();
  if (topic == t::TOUCH_SCREEN) return {{touch_rows(), std::nullopt, 0}};
  const std::vector<HelpRow> all = rule_rows();
  switch (topic) {
    case t::FRONTS: return {pick_rows(all, {"Fronts"})};
    case t::ATTACK_SHARE: return {pick_rows(all, {"Attack share", "Muster", "Attack"})};
    case t::RETREAT: return {pick_rows(all, {"Retreat"})};
    case t::LANDING_BOATS: return {pick_rows(all, {"Landing boats", "Warship", "Trade ships", "Warning shot"})};
    case t::BUILDINGS:
      return {pick_rows(all, {"City", "Factory", "Port", "Reactor", "Laboratory", "Posts", "SAMs", "The Wanderburg"})};
    case t::BOMBS: return {pick_rows(all, {"Bombs"})};
    case t::SATELLITES: return {pick_rows(all, {"Satellites"})};
    case t::AIR: {
      HelpSection s = pick_rows(all, {"Air"});
      s.rows = join_row_lists<HelpRow>(std::move(s.rows), air_help_rows());
      return {s};
    }
    case t::ALLIANCES: return {pick_rows(all, {"Alliances"})};
    case t::WINNING: return {pick_rows(all, {"Winning", "Land", "Most wins"})};
    case t::LAST_STAND: return {pick_rows(all, {"Last Stand"})};
    case t::ALARMS: return {pick_rows(all, {"Alarms"})};
    case t::RESEARCH: {
      // The Paths section leaves out what the Air page already explains.
      const std::vector<HelpRow> air = air_help_rows();
      std::vector<std::string_view> air_labels;
      for (const HelpRow& a : air) air_labels.push_back(a.label);
      std::vector<HelpRow> path_rows = path_help_rows();
      std::vector<HelpEntry> entries;
      for (HelpRow& r : path_rows) entries.push_back({r.label, std::move(r.text)});
      HelpSection paths{collect_rows_except_named(std::move(entries), air_labels), std::string("Paths"), 0};
      return {pick_rows(all, {"Research", "Queue"}), std::move(paths)};
    }
    default: return {};
  }
}

}  // namespace wq::hud
