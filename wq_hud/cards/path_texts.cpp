#include "wq_hud/cards/path_texts.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/card_figures.h"
#include "wq_hud/marks/pick_overlay.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/bomb_figures.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/rules.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud {

namespace {

using sim::Culture;
using sim::UnitKind;

// The goal line of each path, by kind; the names are the HUD's one list (`pick_name`).
constexpr std::array<std::string_view, PATH_KIND_COUNT> GOALS{
    "Hold ground",
    "Support your front",
    "Punish capture",
    "Shoot farther",
    "Stop planes",
    "Shoot more often",
    "House more people",
    "Earn gold",
    "Take a bomb",
    "Trade more",
    "Guard the coast",
    "Build a navy",
    "Take a bomb",
    "Back your attacks",
    "Drop behind lines",
    "Fire sooner",
    "Take a bomb",
    "Store more warheads",
    "Grow the rails",
    "Deliver troops",
    "Build cheaper",
    "Learn from neighbours",
    "Get gold back",
    "Learn from captures",
    "",
    "",
    "",
    "",
    "",
    "",
};

enum Path : u8 {
  BASTION, BATTERY, SCORCHED, RADAR, FLAK, AUTOLOADER, GARRISON, EXCHANGE, SHELTER, FREE_PORT, HARBOUR_BATTERY,
  NAVAL_YARD, HARDENED_HANGARS, FORWARD_STRIP, AIRLIFT, FAST_RELOAD, HARDENED_SILO, DEEP_MAGAZINE, FREIGHT_HUB,
  ARMS_WORKS, FOUNDRY, OBSERVATORY, PATENT_OFFICE, SALVAGE_YARD, PYRAMID, SEILBAHN, WINGED_ARMOURY, TRIREME_PENS,
  BOMBER_WING, PARADE_SQUARE
};

sim::PickKind pick_of(u8 kind) {
  if (kind >= PATH_KIND_COUNT) panic(fmt::format("path kind {} is not one of the 30 paths", kind));
  return static_cast<sim::PickKind>(kind);
}

std::string_view goal_of(u8 kind) { return GOALS[static_cast<u8>(pick_of(kind))]; }

// The buildings per realm that may carry the path at once, from the simulation's table.
u32 path_limit(u8 kind) { return sim::pick_def_full(pick_of(kind)).limit.value_or(0); }
// The seconds the path takes to fit, from the simulation's table of paths.
u32 fit_seconds(u8 kind) { return sim::pick_def_full(pick_of(kind)).fit_ticks / sim::TICKS_A_SECOND; }
// A span of ticks in whole seconds.
u32 tick_seconds(u32 ticks) { return ticks / sim::TICKS_A_SECOND; }

std::string path_whole(f64 v) { return fmt::format("{:.0f}", v); }
std::string path_percent(f64 v) { return fmt::format("{:.0f}%", v); }
std::string factor(f64 v) { return "x" + ui::format_trimmed_number(v); }
std::string seconds(u32 s) { return fmt::format("{} s", s); }
std::string clock(u32 minutes) { return fmt::format("{}:00", minutes); }
// How long a cracked building takes to mend, as m:00.
std::string crack_mend() { return clock(static_cast<u32>(sim::CRACK_MEND_TICKS / (60 * sim::TICKS_A_SECOND))); }
std::string thousands(std::string_view text) { return fmt::format("{}K", text); }

bool plays_with(const sim::Match& m, u16 realm, Culture c) {
  return m.settings.cultures && sim::realm_culture(m, realm) == c;
}

bool knows_fortification(const sim::Match& m, u16 realm) {
  return realm < m.realm_rules.size() && sim::has_research(m, realm, sim::TechId::Fortification);
}

std::string mine_belt_tiles() { return path_whole(sim::MINE_BELT_TILES); }
std::string mine_belt_percent() { return path_percent(sim::MINE_BELT_KILL / 100); }
std::string mine_belt_relay() { return seconds(static_cast<u32>(sim::MINE_BELT_RELAY_TICKS / sim::TICKS_A_SECOND)); }

std::string mine_sentence() {
  return fmt::format("A one-shot mine belt on the outer {} tiles of its reach: the first enemy attack to walk into it "
                     "loses {}; the belt is laid again after {} with no enemy in reach.",
                     mine_belt_tiles(), mine_belt_percent(), mine_belt_relay());
}

// How much faster your pushes from under a Battery go, in per cent.
std::string battery_push_percent() { return path_whole((sim::BATTERY_PUSH_PACE - 1) * 100); }

std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string bastion_variant(std::string_view price, std::string_view fit, bool fortified, bool polish) {
  const auto f = [&](f64 v) { return factor(polish ? (v - 1) * 0.5 + 1 : v); };
  if (fortified)
    return fmt::format("Bastion Mark II, {}, fitted in {} (you know Fortification). A wall round the post: ground in its "
                       "reach is {} harder to take, up to {} with trench links (a plain post: {}), and {} slower ({}). {}",
                       price, fit, f(sim::BASTION_HARDER_MARK_TWO), f(sim::POST_HARDER_MOST_MARK_TWO), f(sim::PLAIN_POST_HARDER),
                       f(sim::BASTION_SLOWER), f(sim::PLAIN_POST_SLOWER), mine_sentence());
  return fmt::format("Bastion, {}, fitted in {}. A wall round the post: ground in its reach is {} harder to take (a plain "
                     "post: {}) and {} slower ({}).\nMark II (Fortification): {}, up to {} with trench links, and {}",
                     price, fit, f(sim::BASTION_HARDER), f(sim::PLAIN_POST_HARDER), f(sim::BASTION_SLOWER),
                     f(sim::PLAIN_POST_SLOWER), f(sim::BASTION_HARDER_MARK_TWO), f(sim::POST_HARDER_MOST_MARK_TWO),
                     lower_ascii(mine_sentence()));
}

constexpr std::string_view NK_BASTION = "North Korea's Scorched Earth holds as a Bastion: ground in its reach is";
constexpr std::string_view FALLOUT = ", with a minute of fallout";

// The variant of the kinds that have one, when its condition holds.
std::optional<std::string> variant(u8 kind, const sim::Match& m, u16 realm, std::string_view price, std::string_view fit) {
  const bool fortified = sim::pick_building(pick_of(kind)) == UnitKind::DefensePost && knows_fortification(m, realm);
  switch (kind) {
    case BASTION: {
      const bool polish = plays_with(m, realm, Culture::Poland);
      if (!fortified && !polish) return std::nullopt;
      return bastion_variant(price, fit, fortified, polish);
    }
    case BATTERY: {
      std::string extra;
      if (plays_with(m, realm, Culture::Poland)) {
        const f64 base = sim::hussar_camp_speed(m, realm);
        extra = fmt::format("Your attacks in reach: {} \u2192 {} with Battery.", factor(base), factor(base * sim::BATTERY_PUSH_PACE));
      } else {
        extra = fmt::format("Your own attacks from under it go {}% faster.", battery_push_percent());
      }
      return battery_path_text(price, fit, fortified, extra);
    }
    case SCORCHED: {
      const bool nk = sim::effective_pick(m, realm, sim::PickKind::Scorched) == sim::PickKind::Bastion;
      if (nk && fortified)
        return fmt::format("Scorched Earth Mark II, {}, fitted in {} (you know Fortification). {} x{} harder to take, up "
                           "to x{} with trench links (a plain post: x{}), and x{} slower (x{}). When an enemy takes the "
                           "post, a small atom blast goes off {} later: every tile within {} is cleared, up to {} at its "
                           "edge{}. It hurts everyone in it, you too. Take it back in time to stop the fuse.",
                           price, fit, NK_BASTION, path_whole(sim::BASTION_HARDER_MARK_TWO),
                           path_whole(sim::POST_HARDER_MOST_MARK_TWO), path_whole(sim::PLAIN_POST_HARDER),
                           path_whole(sim::BASTION_SLOWER), path_whole(sim::PLAIN_POST_SLOWER),
                           seconds(tick_seconds(sim::SCORCHED_FUSE_TICKS_MARK_TWO)), sim::CHARGE_INNER, sim::CHARGE_OUTER,
                           FALLOUT);
      if (nk)
        return fmt::format("Scorched Earth, {}, fitted in {}. {} x{} harder to take (a plain post: x{}) and x{} slower "
                           "(x{}); x{} at Mark II (Fortification). {} Take it back in time to stop the fuse.",
                           price, fit, NK_BASTION, path_whole(sim::BASTION_HARDER), path_whole(sim::PLAIN_POST_HARDER),
                           path_whole(sim::BASTION_SLOWER), path_whole(sim::PLAIN_POST_SLOWER),
                           path_whole(sim::BASTION_HARDER_MARK_TWO), atom_fuse_sentence());
      if (fortified)
        return fmt::format("Scorched Earth Mark II, {}, fitted in {} (you know Fortification). When an enemy takes the "
                           "post, a small atom blast goes off {} later: every tile within {} is cleared, up to {} at its "
                           "edge{}. It hurts everyone in it, you too. Take it back in time to stop the fuse.",
                           price, fit, seconds(tick_seconds(sim::SCORCHED_FUSE_TICKS_MARK_TWO)), sim::CHARGE_INNER,
                           sim::CHARGE_OUTER, FALLOUT);
      return std::nullopt;
    }
    case HARBOUR_BATTERY: return harbour_battery_text(price, fit);
    case NAVAL_YARD:
      if (!sim::trireme_pens_active(m, realm)) return std::nullopt;
      return fmt::format("Naval Yard, {}, fitted in {}. Warship price {} at this port with Shipwrights of Salamis (a plain "
                         "port of yours: {}). Warships docked here mend {} as fast.",
                         price, fit, factor(sim::SALAMIS_WARSHIP_PRICE * sim::NAVAL_YARD_WARSHIP_PRICE),
                         factor(sim::SALAMIS_WARSHIP_PRICE), factor(3));
    case HARDENED_HANGARS: return hardened_hangars_text(price, fit, plays_with(m, realm, Culture::Usa) ? 4 : 2);
    case FORWARD_STRIP:
      if (!sim::heritage_strengthens(m, realm, UnitKind::Airport)) return std::nullopt;
      return fmt::format("Forward Strip, {}, fitted in {}. This airport's close air support counts {} (a plain airport of "
                         "yours: {}, Strategic Air Command's).",
                         price, fit, factor(2.63), factor(1.5));
    case ARMS_WORKS: {
      const f64 v = sim::arms_train_troops(m, realm);
      if (v == sim::ARMS_TRAIN_TROOPS) return std::nullopt;
      const std::string_view source = sim::heritage_strengthens(m, realm, UnitKind::Factory)
                                          ? "Hussar Tradition"
                                          : "North Korea's Hermit Kingdom";
      return fmt::format("Arms Works, {}, fitted in {}. Its trains deliver {} troops at each own or allied stop instead "
                         "of gold ({}; {} for most realms). Troops that do not fit pay their share as ordinary gold; "
                         "other stops pay ordinary gold. At most {} Factory levels send troop trains; extra levels send "
                         "ordinary trains.",
                         price, fit, thousands(ui::format_trimmed_number(v / 1000)), source,
                         thousands(path_whole(sim::ARMS_TRAIN_TROOPS / 1000)), 4);
    }
    default: return std::nullopt;
  }
}

}  // namespace

std::string path_display_name(u8 kind) {
  if (kind == NO_PATH) return "Plain";
  return std::string(pick_name(pick_of(kind)));
}

std::string_view path_goal_line(u8 kind) { return goal_of(kind); }

std::string path_price_text(const sim::Match& m, u16 realm, u8 kind) {
  // A realm outside the lists pays the plain price.
  const f64 p = sim::pick_price(m, realm < m.players.size() ? realm : 0, pick_of(kind));
  if (plays_with(m, realm, Culture::Usa) && sim::pick_building(pick_of(kind)) == UnitKind::DefensePost)
    return thousands(ui::format_trimmed_number(p / 1000));
  return game::format_compact_number(p);
}

std::optional<std::string> per_post_price_line(const sim::Match& m, u16 realm, u8 kind) {
  if (!plays_with(m, realm, Culture::Usa) || sim::pick_building(pick_of(kind)) != UnitKind::DefensePost)
    return std::nullopt;
  return fmt::format("Per post: {} ({})", path_price_text(m, realm, kind), factor(1.5));
}

std::string path_description(u8 kind, const sim::Match& m, u16 realm) {
  const std::string fit = seconds(fit_seconds(kind));
  const std::string price = path_price_text(m, realm, kind);
  std::string text = variant(kind, m, realm, price, fit).value_or(path_catalogue_text(kind, price));
  if (const std::optional<std::string> post = per_post_price_line(m, realm, kind)) text += "\n" + *post;
  if (sim::pick_building(pick_of(kind)) == UnitKind::DefensePost && plays_with(m, realm, Culture::Poland))
    text += fmt::format("\nHussar Camp Mark II: your attacks in reach run {}% faster, instead of {}%, with "
                        "Fortification.",
                        path_whole((sim::HUSSAR_CAMP_SPEED_FORTIFIED - 1) * 100),
                        ui::format_trimmed_number((sim::HUSSAR_CAMP_SPEED - 1) * 100));
  if (kind >= PYRAMID) return text;
  std::string goal(goal_of(kind));
  for (char& c : goal)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return goal + "\n" + text;
}

std::string path_catalogue_text(u8 kind, std::string_view price) {
  const std::string fit = seconds(fit_seconds(kind));
  switch (kind) {
    case BASTION:
      return fmt::format("Bastion, {}, fitted in {}. A wall round the post: ground in its reach is x{} harder to take (a "
                         "plain post: x{}) and x{} slower (x{}).\nMark II (Fortification): x{}, up to x{} with trench "
                         "links, and a one-shot mine belt on the outer {} tiles of its reach: the first enemy attack to "
                         "walk into it loses {}; the belt is laid again after {} with no enemy in reach.",
                         price, fit, path_whole(sim::BASTION_HARDER), path_whole(sim::PLAIN_POST_HARDER),
                         path_whole(sim::BASTION_SLOWER), path_whole(sim::PLAIN_POST_SLOWER),
                         path_whole(sim::BASTION_HARDER_MARK_TWO), path_whole(sim::POST_HARDER_MOST_MARK_TWO), mine_belt_tiles(),
                         mine_belt_percent(), mine_belt_relay());
    case BATTERY:
      return battery_path_text(price, fit, false,
                               fmt::format("Your own attacks from under it go {}% faster.", battery_push_percent()));
    case SCORCHED:
      return fmt::format("Scorched Earth, {}, fitted in {}. {} Take it back in time to stop the fuse.", price, fit,
                         atom_fuse_sentence());
    case RADAR:
      return fmt::format("Radar Array, {}, fitted in {}. A dish that sees farther: the SAM shoots {} tiles farther at "
                         "every level: {}, {} and {} tiles (a plain SAM: {}, {}, {}). A MIRV's warheads are swept from "
                         "{} tiles of it, not {}.",
                         price, fit, path_whole(sim::RADAR_REACH_MORE), path_whole(sim::sam_level_reach(1, true)),
                         path_whole(sim::sam_level_reach(2, true)), path_whole(sim::sam_level_reach(3, true)),
                         path_whole(sim::sam_level_reach(1, false)), path_whole(sim::sam_level_reach(2, false)),
                         path_whole(sim::sam_level_reach(3, false)), path_whole(sim::RADAR_WARHEAD_SWEEP),
                         path_whole(sim::SAM_WARHEAD_SWEEP));
    case FLAK:
      return fmt::format("Flak Nest, {}, fitted in {}. Four barrels for the sky: against fighters it hits {} of the time "
                         "at the first level (a plain SAM: {}), more with each level, and each hit downs {} planes more. "
                         "Against bombs and warheads it hits {} (plain: {}): better at planes, worse at bombs.",
                         price, fit, path_percent(flak_hit_chance(1) * 100),
                         path_percent(sam_hit_chance(1) * 100), sim::FLAK_SALVO_MORE,
                         path_percent(sim::FLAK_BOMB_HIT * 100), path_percent(sim::SAM_BOMB_HIT * 100));
    case AUTOLOADER:
      return fmt::format("Autoloader, {}, fitted in {}. A second rack: the SAM holds {} shot more than its level gives, "
                         "and every shot is back in {}, not {}. More shots, not better ones.",
                         price, fit, sim::AUTOLOADER_EXTRA_SHOTS, seconds(tick_seconds(sim::AUTOLOADER_RELOAD_TICKS)),
                         seconds(tick_seconds(sim::SAM_RELOAD_TICKS)));
    case GARRISON:
      return fmt::format("Garrison, {}, fitted in {}. Barracks for the city: each level holds {} more people, up to {} "
                         "levels counted in your realm.",
                         price, fit, path_percent(sim::GARRISON_PEOPLE_PERCENT), sim::CITY_PATH_LEVEL_CAP);
    case EXCHANGE:
      return fmt::format("Exchange, {}, fitted in {}. The gold dome pays {} gold a tick for each live level, up to {} "
                         "levels: {} gold/s. Capture it, wait out the tarp, and it pays you.",
                         price, fit, path_whole(sim::EXCHANGE_GOLD_A_LEVEL), sim::CITY_PATH_LEVEL_CAP,
                         fmt::format("{:.1f}K", sim::EXCHANGE_GOLD_A_LEVEL * sim::CITY_PATH_LEVEL_CAP * sim::TICKS_A_SECOND / 1000));
    case SHELTER:
      return fmt::format("Shelter, {}, fitted in {}. On your land within {} tiles of it, atom bombs, hydrogen bombs, MIRV "
                         "warheads and Scorched Earth blasts kill {} of the people they would, and fallout lasts {} as "
                         "long. The city itself takes one atom bomb or MIRV warhead and cracks; the next such hit, or any "
                         "hydrogen bomb, destroys it. Cracks mend in {}.",
                         price, fit, sim::SHELTER_REACH, "half", "half", crack_mend());
    case FREE_PORT:
      return fmt::format("Free Port, {}, fitted in {}. Cranes keep up to {} trade ships per level at sea (a plain port: "
                         "{}), send out ships {}, and every ship docking here pays both ends +{}.",
                         price, fit, sim::FREE_PORT_SHIPS_A_LEVEL, sim::PORT_SHIPS_A_LEVEL, factor(sim::FREE_PORT_SENDING),
                         path_percent((sim::FREE_PORT_PAY - 1) * 100));
    case HARBOUR_BATTERY: return harbour_battery_text(price, fit);
    case NAVAL_YARD:
      return fmt::format("Naval Yard, {}, fitted in {}. Warships are {} cheaper at this port, and warships docked here "
                         "mend x{} as fast.",
                         price, fit, path_percent((1 - sim::NAVAL_YARD_WARSHIP_PRICE) * 100),
                         ui::format_trimmed_number(sim::NAVAL_YARD_MEND));
    case HARDENED_HANGARS: return hardened_hangars_text(price, fit, 2);
    case FORWARD_STRIP:
      return fmt::format("Forward Strip, {}, fitted in {}. This airport's close air support counts {} (a plain airport: "
                         "{}).",
                         price, fit, factor(1.75), "x" + path_whole(1));
    case AIRLIFT:
      return fmt::format(
          "Airlift, {}, fitted in {}; needs Jet Age. A cargo plane lands troops anywhere on enemy land within {} tiles of "
          "this airport. Up to {}% of your home troops a drop, at least {}. Each airport waits {} between its drops; your "
          "realm waits {}. The drop storms {} tiles round its landing and takes no building. More than {} tiles from "
          "your own land it sets up a Supply Hub, a free defence post.{} While the hub stands, the land round it cannot "
          "be cut off. The hub falls if its tile is taken, it is bombed or snow covers it. You can hold {} hubs at once; "
          "a drop within {} tiles of your hub lands on it. Each SAM ring on the way takes {}% (Flak Nest {}%); under a "
          "defence post {} of the drop lands; drops never collide with an attack.",
          price, fit, path_whole(sim::AIRLIFT_REACH), path_whole(8), thousands(path_whole(5)), clock(2), clock(1), 3, 30, " " + hub_strength_sentence(),
          3, 10, path_whole(40), path_whole(60), "half");
    case FAST_RELOAD:
      return fmt::format("Ready Rounds, {}, fitted in {}. Warheads made: chosen for all your silos, your reactors make "
                         "each warhead in {} of the time. The silo also gets {} free warhead a level when it is finished "
                         "and when it gains a level, and its levels' worth once when you choose this; never past what it "
                         "stores, never for a captured silo. The launcher reload stays {}.",
                         price, fit, path_percent(80), 1, seconds(tick_seconds(sim::SILO_RELOAD_TICKS)));
    case HARDENED_SILO:
      return fmt::format("Hardened Silo, {}, fitted in {}. A blast cap lets the silo take one atom bomb or MIRV warhead, "
                         "crack, and keep the warheads it stores; the next such hit, or any hydrogen bomb, destroys it. It "
                         "mends in {}.",
                         price, fit, crack_mend());
    case DEEP_MAGAZINE:
      return fmt::format("Deep Magazine, {}, fitted in {}; needs Thermonuclear. Warheads stored: the silo holds {} a "
                         "level, not {}, so a level-one silo can hold a MIRV, and convoys come here first.",
                         price, fit, sim::DEEP_MAGAZINE_WARHEADS, silo_warhead_capacity(1));
    case FREIGHT_HUB:
      return fmt::format("Freight Hub, {}, fitted in {}. Lays up to {} rail links reaching {} tiles and adds a train bay. "
                         "The trains still bring gold.",
                         price, fit, 4, path_whole(160));
    case ARMS_WORKS:
      return fmt::format("Arms Works, {}, fitted in {}. Its trains deliver {} troops at each own or allied stop ({} for "
                         "Poland after Hussar Tradition, {} for North Korea) instead of gold. Troops that do not fit pay "
                         "their share as ordinary gold; other stops pay ordinary gold. At most {} Factory levels send "
                         "troop trains; extra levels send ordinary trains.",
                         price, fit, thousands(path_whole(sim::ARMS_TRAIN_TROOPS / 1000)),
                         thousands(path_whole(sim::ARMS_TRAIN_TROOPS * sim::WINGED_ARMOURY_TROOPS / 1000)),
                         thousands(ui::format_trimmed_number(sim::NORTH_KOREA_ARMS_TRAIN_TROOPS / 1000)), 4);
    case FOUNDRY:
      return fmt::format("Foundry, {}, fitted in {}. Cities, Ports, Factories, Laboratories, Airports, Defence Posts, SAMs "
                         "and Missile Silos within {} tiles cost {} less. Up to {} live Foundries count; their discounts "
                         "never stack. City levels and path fitting keep their normal price; the other listed structures "
                         "also get cheaper levels.",
                         price, fit, 40, path_percent(15), 3);
    case OBSERVATORY:
      return fmt::format("Observatory, {}, fitted in {}. Research takes {} of the ordinary time while a realm with a "
                         "Laboratory within {} tiles already knows your project. Multiple watched Laboratories do not "
                         "stack.",
                         price, fit, path_percent(75), 150);
    case PATENT_OFFICE:
      return fmt::format("Think Tank, {}, fitted in {}. Chosen for all your Laboratories, each project you finish gives "
                         "back {} of the gold it cost, while one of them carries it.",
                         price, fit, path_percent(25));
    case SALVAGE_YARD:
      return fmt::format("Salvage Yard, {}, fitted in {}. Buildings taken by attack give {} lab ticks per level; a "
                         "captured Laboratory instead gives {} of your current project. Every {} the credit is capped at "
                         "{} of the project and the research your Laboratories could produce in that window. While idle, "
                         "up to {} lab ticks wait for your next project. Conquest, surrender and allied handovers give "
                         "no salvage.",
                         price, fit, 150, path_percent(10), seconds(30), path_percent(25), 225);
    case PYRAMID:
      return fmt::format("The Pyramid, {}, fitted in {}. One per realm: {} extra people for up to {} city levels. A "
                         "captured second Pyramid does not count. {}",
                         price, fit, path_percent(50), sim::PYRAMID_MOST_LEVELS, path_replacement_note(kind));
    case SEILBAHN:
      return fmt::format("Seilbahn (cable car), {}, fitted in {}. Up to {} per realm: link another post of yours that "
                         "carries a path, within {} tiles, even across water. {} Both linked posts gain the trench link. "
                         "Choose the partner while it fits; a captured tarp must clear first.",
                         price, fit, path_limit(kind), 90, path_replacement_note(kind));
    case WINGED_ARMOURY:
      return fmt::format("Winged Armoury, {}, fitted in {}. One counts per realm. The trains of its first train bay carry "
                         "a crate as well as gold: each delivery to a city brings one. {} crates give Poland one Winged "
                         "Hussars charge; foreign captors get ordinary gold trains. {}",
                         price, fit, u32{sim::WINGED_ARMOURY_CRATES}, path_replacement_note(kind));
    case TRIREME_PENS:
      return fmt::format("Trireme Pens, {}, fitted in {}. Greece gets {} more landing boats at sea. Landing boats launched "
                         "within {} tiles are faster triremes and lose only {} to a Harbour Battery. Foreign captors keep "
                         "the triremes, not the extra landing boats. {}",
                         price, fit, sim::TRIREME_PENS_LANDING_BOATS - sim::GREEK_LANDING_BOATS, sim::TRIREME_PENS_REACH,
                         path_percent(sim::HARBOUR_BATTERY_TRIREME_HIT), path_replacement_note(kind));
    case BOMBER_WING:
      return fmt::format("Bomber Wing, {}, fitted in {}. In war or under an embargo against your air focus, a bomber "
                         "strikes within {} tiles. It needs {} fighters here, including those aloft. It takes {} of the "
                         "rival's biggest nearby attack, otherwise hits a building near your push. A level-{} SAM or Flak "
                         "Nest can stop it; shot down, you lose up to {} hangar planes. The next sortie waits {} after "
                         "impact. {}",
                         price, fit, path_whole(sim::BOMBER_REACH), sim::BOMBER_WING_PLANES,
                         path_percent(sim::BOMBER_WING_TROOP_SHARE * 100), sim::BOMBER_SAM_LEVEL, sim::BOMBER_PLANES_LOST,
                         seconds(tick_seconds(sim::BOMBER_SORTIE_REST_TICKS)), path_replacement_note(kind));
    default:  // the Parade Square; `pick_of` has stopped any kind past it
      return fmt::format("Parade Square, {}, fitted in {}. A Military Parade from this silo launches {} bombs after the "
                         "public countdown. While you hold a live Square, the Parade recharges in {}. Foreign captors "
                         "keep the Square, but need the Parade item to launch it. {}",
                         price, fit, sim::PARADE_SQUARE_BOMBS, seconds(720), path_replacement_note(kind));
  }
}

std::string fine_percent(f64 v) {
  const auto near_whole = [](f64 x) { return std::abs(x - std::round(x)) < 1e-9; };
  if (near_whole(v)) return fmt::format("{:.0f}%", v);
  if (near_whole(v * 10)) return fmt::format("{:.1f}%", v);
  return fmt::format("{:.2f}%", v);
}

std::string battery_path_text(std::string_view price, std::string_view fit, bool fortified, std::string_view extra) {
  std::string text = fmt::format("{}, {}, fitted in {}{}. Guns on the post: they shoot every enemy attack on you whose "
                                 "front is in its reach (the nearest Battery alone), {} of its troops a second and a "
                                 "shell every {} for {}. {}",
                                 fortified ? "Battery Mark II" : "Battery", price, fit,
                                 fortified ? " (you know Fortification)" : "",
                                 fine_percent((fortified ? sim::BATTERY_FIRE_MARK_TWO : sim::BATTERY_FIRE) / 100),
                                 seconds(10), fine_percent(fortified ? 2.5 : 1.75), extra);
  if (!fortified)
    text += fmt::format("\nMark II (Fortification): {} a second and {} a shell.", fine_percent(sim::BATTERY_FIRE_MARK_TWO / 100),
                        fine_percent(2.5));
  return text;
}

std::string hardened_hangars_text(std::string_view price, std::string_view fit, f64 rebuild) {
  return fmt::format("Hardened Hangars, {}, fitted in {}. Concrete arches rebuild lost planes x{} as fast. The airport "
                     "takes one atom bomb or MIRV warhead, cracks, and mends in {}.",
                     price, fit, path_whole(rebuild), crack_mend());
}

std::string harbour_battery_text(std::string_view price, std::string_view fit) {
  return fmt::format("Harbour Battery, {}, fitted in {}. Coast guns within {} tiles of the port: the nearest live Battery "
                     "shoots every enemy landing boat and warship there, {}, for {} of a landing boat's troops and {} of "
                     "a warship's plating. Batteries never stack.",
                     price, fit, sim::HARBOUR_BATTERY_REACH, "once a second", path_percent(sim::HARBOUR_BATTERY_BOAT_HIT),
                     path_percent(sim::HARBOUR_BATTERY_WARSHIP_DAMAGE / sim::WARSHIP_HEALTH * 100.0));
}

std::string atom_fuse_sentence() {
  return fmt::format("When an enemy takes the post, a small atom blast goes off {} later ({} at Mark II): every tile "
                     "within {} is cleared, up to {} at its edge{}. It hurts everyone in it, you too.",
                     seconds(tick_seconds(sim::SCORCHED_FUSE_TICKS)), seconds(tick_seconds(sim::SCORCHED_FUSE_TICKS_MARK_TWO)),
                     sim::CHARGE_INNER, sim::CHARGE_OUTER, FALLOUT);
}

std::string path_replacement_note(u8 kind) {
  std::string_view noun = "post";
  switch (sim::pick_building(pick_of(kind))) {
    case UnitKind::City: noun = "city"; break;
    case UnitKind::Port: noun = "port"; break;
    case UnitKind::MissileSilo: noun = "silo"; break;
    case UnitKind::SamLauncher: noun = "SAM"; break;
    case UnitKind::Factory: noun = "factory"; break;
    case UnitKind::Airport: noun = "airport"; break;
    case UnitKind::Laboratory: noun = "lab"; break;
    default: break;
  }
  if (kind == SEILBAHN) return fmt::format("Takes the place of this {}'s path and guards as a Bastion.", noun);
  if (kind == PARADE_SQUARE)
    return fmt::format("Takes the place of this {}'s path (Ready Rounds' faster warheads are your realm's and stay).", noun);
  return fmt::format("Takes the place of this {}'s path.", noun);
}

std::string heritage_limit_text(u8 kind) {
  std::string_view name = pick_name(pick_of(kind));
  switch (kind) {
    case PYRAMID:
      while (name.starts_with("The ")) name.remove_prefix(4);
      return fmt::format("one {} per realm", name);
    case WINGED_ARMOURY: return fmt::format("one {} per realm", name);
    case SEILBAHN: return fmt::format("{} {}s per realm", path_limit(kind), name);
    default: return {};
  }
}

std::string fitting_label(u32 ticks) { return fmt::format("FITTING {} s", ticks / 10 + (ticks % 10 != 0 ? 1 : 0)); }
std::string tarp_label(u32 ticks) { return fmt::format("TARP {} s", ticks / 10 + (ticks % 10 != 0 ? 1 : 0)); }

}  // namespace wq::hud
