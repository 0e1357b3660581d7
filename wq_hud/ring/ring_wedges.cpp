#include "wq_hud/ring/ring_wedges.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/aiming/beam_prompts.h"
#include "wq_hud/cards/structure_texts.h"
#include "wq_hud/labels/message_texts.h"
#include "wq_hud/marks/aim_marks.h"
#include "wq_sim/air/air.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/bomb_figures.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/rules.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/unit_reach.h"
#include "wq_view/picking/pointer.h"

namespace wq::hud {
namespace {

using sim::UnitKind;
namespace act = sim::actions;
namespace colour = ring_colour;

constexpr f64 UPGRADE_NEAR = 4;
constexpr u32 EMBARGO_SECONDS = sim::EMBARGO_TICKS / sim::TICKS_A_SECOND;
constexpr u32 JAM_WARNING_SECONDS = sim::BEAM_LEAD / sim::TICKS_A_SECOND;
constexpr u32 RING_WEDGES_JAM_SECONDS = sim::JAM_TICKS / sim::TICKS_A_SECOND;

struct BuildEntry {
  UnitKind kind;
  ui::IconKind icon;
};
constexpr std::array<BuildEntry, 11> BUILD_LIST{{{UnitKind::City, ui::IconKind::City},
                                                 {UnitKind::Factory, ui::IconKind::Factory},
                                                 {UnitKind::Port, ui::IconKind::Port},
                                                 {UnitKind::Airport, ui::IconKind::Airport},
                                                 {UnitKind::DefensePost, ui::IconKind::DefensePost},
                                                 {UnitKind::SamLauncher, ui::IconKind::SamLauncher},
                                                 {UnitKind::MissileSilo, ui::IconKind::MissileSilo},
                                                 {UnitKind::Reactor, ui::IconKind::Reactor},
                                                 {UnitKind::Laboratory, ui::IconKind::Laboratory},
                                                 {UnitKind::LaunchPad, ui::IconKind::LaunchPad},
                                                 {UnitKind::Fortress, ui::IconKind::Fortress}}};

constexpr std::array<UnitKind, 10> UPGRADABLE{UnitKind::City,        UnitKind::Port,    UnitKind::DefensePost,
                                              UnitKind::MissileSilo, UnitKind::SamLauncher, UnitKind::Factory,
                                              UnitKind::Airport,     UnitKind::Reactor, UnitKind::Laboratory,
                                              UnitKind::LaunchPad};

struct Warhead {
  sim::NukeKind kind;
  std::string_view name;
  ui::IconKind icon;
  std::string_view hotkey;
  std::string_view description;
};
// The warhead descriptions tell the hydrogen bomb's rings and the MIRV's split,
// spread and price rise in words; the simulation's figures must be those words.
static_assert(sim::HYDROGEN_INNER == 80 && sim::HYDROGEN_OUTER == 100,
              "the hydrogen bomb's description says 80 tiles, 100 with falloff");
static_assert(sim::MIRV_SPLIT_TILES == 300.0 && sim::MIRV_WARHEAD_COUNT == 150 && sim::MIRV_SPREAD == 300 &&
                  sim::MIRV_PRICE_RISE == 0.6,
              "the MIRV's description says 300 tiles short, 150 warheads within 300 tiles, 60% more a launch");
constexpr std::array<Warhead, 3> WARHEADS{{
    {sim::NukeKind::Atom, "Atom Bomb", ui::IconKind::Trefoil, "N",
     "Clears a 12-tile radius (30 with falloff), lays fallout, kills troops and buildings. A Wanderburg loses half "
     "its plating up close, a fifth at 30 tiles."},
    {sim::NukeKind::Hydrogen, "Hydrogen Bomb", ui::IconKind::TrefoilRing, "H",
     "Clears an 80-tile radius (100 with falloff). A Wanderburg within 80 is destroyed."},
    {sim::NukeKind::Mirv, "MIRV", ui::IconKind::Mirv, "M",
     "Splits 300 tiles short of its aim into 150 warheads over the target's land within 300 tiles of it. The bus "
     "cannot be intercepted; a ready enemy SAM stops every warhead aimed within 50 tiles of it. Every MIRV anyone "
     "launches adds 60% of the first one's price to the next."},
}};

ui::IconKind ring_wedges_icon_of(UnitKind kind) {
  for (const BuildEntry& e : BUILD_LIST)
    if (e.kind == kind) return e.icon;
  return ui::IconKind::City;
}

std::string realm_name(const sim::Match& m, u16 realm) {
  return realm != 0 && realm < m.players.size() ? m.players[realm].name : std::string("open land");
}

// An outsider realm of the match is on the map as an invader: refusals then
// name the invaders rather than the neighbours.
bool invaders_active(const sim::Match& m) {
  if (!m.settings.outsiders || m.settings.outsiders->cast.empty()) return false;
  return std::ranges::any_of(m.players, [](const sim::Realm& r) { return r.outsider && r.seated; });
}

bool owns_any(const sim::Match& m, u16 realm, UnitKind kind) { return sim::count_realm_units(m, realm, kind) > 0; }

std::string plural(u32 n) { return n == 1 ? "" : "s"; }

// The fighters of the realm's airports that could fly over a front.
u32 fighters_on_station(const sim::Match& m, u16 realm) {
  u32 sum = 0;
  for (const sim::Unit& u : m.units)
    if (u.alive && u.owner == realm && u.kind == UnitKind::Airport) sum += sim::airport_fighters(m, realm, u.tile);
  return sum;
}

void front_wedges(const sim::Match& m, u16 p, const sim::AttackState& a, std::vector<RingWedge>& out) {
  const f64 loss = sim::retreat_terms(m, 0, a).loss;
  const std::string troops = game::format_compact_number(a.troops);
  const std::string enemy = realm_name(m, a.target);
  RingWedge retreat{.first_order = act::Retreat{a.id}, .enabled = true, .icon = ui::IconKind::Retreat};
  if (loss == 0) {
    retreat.label = "Call off (free)";
    retreat.detail = fmt::format("Bring {} home from {}. Nobody is lost.", troops, enemy);
    retreat.colour = colour::GREEN;
  } else {
    retreat.label = fmt::format("Retreat (-{:.0f}%)", loss);
    retreat.detail = fmt::format("Bring {} home from {}. {:.0f}% are lost on the way.", troops, enemy, loss);
    retreat.colour = colour::RED;
  }
  out.push_back(std::move(retreat));

  const u16 other = a.attacker == p ? a.target : a.attacker;
  if (other == 0 || !owns_any(m, p, UnitKind::Airport)) return;
  bool in_reach = false;
  if (const auto centre = sim::attack_front_centre(m, a))
    for (const sim::Unit& u : m.units) {
      if (!u.alive || u.owner != p || u.kind != UnitKind::Airport) continue;
      const f64 dx = static_cast<f64>(u.tile % m.map->width) + 0.5 - centre->x;
      const f64 dy = static_cast<f64>(u.tile / m.map->width) + 0.5 - centre->y;
      if (std::sqrt(dx * dx + dy * dy) <= sim::structure_reach(m, u.tile)) in_reach = true;
    }
  const std::string station =
      fmt::format("Your fighters fly only over this front \u00b7 {} on station", fighters_on_station(m, p));
  RingWedge air{.colour = colour::AMBER, .icon = ui::IconKind::Airport};
  if (m.players[p].air_focus == other) {
    air.label = "Air only here";
    air.detail = station;
    air.first_order = act::AirFocus{std::nullopt};
    air.enabled = true;
  } else {
    air.label = "Focus air";
    air.first_order = act::AirFocus{other};
    air.enabled = in_reach;
    air.detail = in_reach ? station : no_airport_text();
  }
  out.push_back(std::move(air));
}

// The landing boat wedge's count line: how many of the realm's boats are out.
struct Boats {
  u32 at_sea = 0;
  u32 limit = 0;
  bool all_out() const { return at_sea >= limit; }
};
Boats boats_of(const sim::Match& m, u16 p) {
  return {sim::count_realm_transports(m, p), sim::landing_boat_limit_of(m, p)};
}

void sea_wedges(const sim::Match& m, u16 p, u32 t, std::vector<RingWedge>& out) {
  const bool port = owns_any(m, p, UnitKind::Port);
  const f64 price = port ? sim::warship_quote(m, p, t) : 0.0;
  const bool affordable = port && m.players[p].gold >= price;
  RingWedge ship{.label = std::string(sim::unit_kind_name_for(m, p, UnitKind::Warship)),
                 .first_order = act::BuyWarship{t},
                 .hotkey = "V",
                 .colour = colour::BLUE,
                 .enabled = affordable,
                 .icon = ui::IconKind::Warship};
  ship.detail = !port        ? std::string("Needs a port")
                : affordable ? fmt::format("{} \u00b7 patrols here", game::format_compact_number(price))
                             : fmt::format("Needs {}", game::format_compact_number(price));
  out.push_back(std::move(ship));

  const Boats boats = boats_of(m, p);
  const std::optional<u32> coast = nearest_coast(m, p, t);
  RingWedge boat{.label = "Landing boat", .hotkey = "B", .colour = colour::BLUE, .icon = ui::IconKind::Port};
  if (coast) boat.first_order = act::Boat{*coast};
  if (boats.all_out()) {
    boat.detail = "Every landing boat is at sea";
  } else if (!coast) {
    boat.detail = "No coast reachable from here";
  } else {
    boat.detail = fmt::format("Lands on the nearest coast \u00b7 {} \u00b7 {} of {} at sea",
                              realm_name(m, m.tile_owner[*coast]), boats.at_sea, boats.limit);
    boat.enabled = true;
  }
  out.push_back(std::move(boat));
}

std::optional<u32> structure_to_upgrade(const sim::Match& m, u16 p, u32 t) {
  if (const u32 linked = m.tile_unit[t]; linked != 0) {
    const sim::Unit& u = m.units[linked - 1];
    if (u.alive && u.owner == p) return linked - 1;
  }
  std::optional<std::pair<f64, u32>> best;  // distance, slot
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.owner != p || std::ranges::find(UPGRADABLE, u.kind) == UPGRADABLE.end()) continue;
    const auto* s = u.data.get_if<sim::UnitData::Structure>();
    if (s == nullptr || s->level == 0) continue;
    const f64 d = sim::tile_distance(*m.map, u.tile, t);
    if (d >= UPGRADE_NEAR) continue;
    if (!best || d < best->first || (d == best->first && u.tile < m.units[best->second].tile)) best = {d, u.index};
  }
  if (best) return best->second;
  return std::nullopt;
}

bool another_realms_unit_on(const sim::Match& m, u16 p, u32 t) {
  for (const sim::Unit& u : m.units)
    if (u.alive && u.tile == t && u.owner != p) return true;
  return false;
}

void own_land_wedges(const sim::Match& m, u16 p, u32 t, std::vector<RingWedge>& out) {
  if (const std::optional<u32> slot = structure_to_upgrade(m, p, t)) {
    const sim::Unit& u = m.units[*slot];
    const sim::Refusal refusal = sim::upgrade_refusal(m, p, u.tile);
    out.push_back(
        {.label = fmt::format("Upgrade \u00b7 {}", sim::unit_kind_display_name(u.kind)),
         .detail = refusal ? capitalize_first(*refusal)
                           : fmt::format("{} \u00b7 {}", game::format_compact_number(sim::upgrade_price(m, p, *slot)),
                                         structure_blurb(u.kind, m, p)),
         .first_order = act::Build{u.kind, u.tile},
         .colour = colour::AMBER,
         .enabled = !refusal,
         .icon = ring_wedges_icon_of(u.kind)});
    return;
  }
  if (another_realms_unit_on(m, p, t)) return;
  for (const BuildEntry& e : BUILD_LIST) {
    if (e.kind == UnitKind::LaunchPad && !sim::has_research(m, p, sim::TechId::Satellites)) continue;
    if (e.kind == UnitKind::Fortress &&
        (!sim::has_research(m, p, sim::TechId::Wanderburg) || sim::fortress_of(m, p)))
      continue;
    const sim::Refusal refusal = sim::build_refusal(m, p, e.kind, t);
    out.push_back(
        {.label = std::string(sim::unit_kind_name_for(m, p, e.kind)),
         .detail = refusal ? capitalize_first(*refusal)
                           : fmt::format("{} \u00b7 {}", game::format_compact_number(sim::build_price(m, p, e.kind)),
                                         structure_blurb(e.kind, m, p)),
         .first_order = act::Build{e.kind, t},
         .colour = colour::AMBER,
         .enabled = !refusal,
         .icon = e.icon});
  }
}

// Attack and landing boat at another realm's tile.
void push_wedges(const sim::Match& m, u16 p, u32 t, std::vector<RingWedge>& out) {
  const u16 r = m.tile_owner[t];
  const sim::Realm& me = m.players[p];
  const f64 share = me.troops * me.attack_ratio;
  // Over land: a tile beside ours, or any tile of a realm whose land borders ours.
  const bool border = sim::tile_touches_realm(m, p, t) || sim::shares_border(m, p, r);
  out.push_back({.label = "Attack",
                 .detail = border ? fmt::format("{} at your {:.0f}% share", game::format_compact_number(share),
                                                me.attack_ratio * 100)
                                  : std::string("No shared border \u00b7 try Landing"),
                 .first_order = border ? std::optional<sim::Action>(act::Attack{t}) : std::nullopt,
                 .colour = colour::RED,
                 .enabled = border,
                 .icon = ui::IconKind::Target});

  const Boats boats = boats_of(m, p);
  const bool friend_land = sim::realms_are_friends(m, p, r);
  const bool can_land = !boats.all_out() && !friend_land;
  out.push_back({.label = "Landing boat",
                 .detail = friend_land       ? std::string("That ground is a friend's")
                           : boats.all_out() ? std::string("Every landing boat is at sea")
                                             : fmt::format("{} by sea, on the nearest coast to here",
                                                           game::format_compact_number(share)),
                 .first_order = can_land ? std::optional<sim::Action>(act::Boat{t}) : std::nullopt,
                 .hotkey = "B",
                 .colour = colour::BLUE,
                 .enabled = can_land,
                 .icon = ui::IconKind::Port});
}

// Jamming and the realm's card at another realm's tile.
void realm_wedges(const sim::Match& m, u16 p, u32 t, std::vector<RingWedge>& out) {
  const u16 r = m.tile_owner[t];
  const bool friend_land = sim::realms_are_friends(m, p, r);
  // Jamming, with a propaganda satellite, of a realm that is no friend.
  if (!friend_land && sim::count_satellites_by_kind(m, p, sim::SatKind::Beam) > 0) {
    const auto craft = sim::free_propaganda_craft(m, p, r);
    RingWedge jam{.label = fmt::format("Jam {}", m.players[r].name),
                  .hotkey = "P",
                  .colour = colour::VIOLET,
                  .icon = ui::IconKind::Broadcast};
    if (craft) {
      jam.detail = fmt::format("Flies to their ground, told to all {} s before it lands; jams them {} s",
                               JAM_WARNING_SECONDS, RING_WEDGES_JAM_SECONDS);
      jam.first_order = *craft;
      jam.enabled = true;
    } else {
      jam.detail = craft.error() == "you are not at war with them"
                       ? std::string("Only at war. Attack or embargo them first.")
                       : capitalize_first(craft.error());
    }
    out.push_back(std::move(jam));
  }
  out.push_back({.label = m.players[r].name,
                 .detail = "Their card: alliance, embargo, gifts, target",
                 .realm_card = r,
                 .colour = colour::GOLD,
                 .enabled = true,
                 .icon = ui::IconKind::Person});
}

constexpr u32 RING_TILES = 30, MARCH_TILES_PER_SECOND = 5, RETAKE_ODDS = 2, RETAKE_SECONDS = 5;

// A spearhead's refusal in the ring's words.
std::string reach_refusal(std::string_view no) {
  if (no == "only within its ring") return fmt::format("Only within {} tiles of it", RING_TILES);
  return capitalize_first(no);
}

// The player's Wanderburg marching to the tile or leading a push into it, and
// the one another realm took being won back there.
void wanderburg_wedges(const sim::Match& m, u16 p, u32 t, std::vector<RingWedge>& out) {
  const sim::TileMap& map = *m.map;
  const u16 r = m.tile_owner[t];
  if (const std::optional<u32> w = sim::fortress_of(m, p)) {
    const WanderburgOrder march = fortress_march_check(m, p, *w, t);
    RingWedge wedge{.label = "March here \u00b7 Wanderburg",
                    .first_order = march.order,
                    .colour = colour::GREEN,
                    .enabled = march.order.has_value(),
                    .icon = ui::IconKind::Fortress};
    if (!march.applicable)
      wedge.detail = "It cannot swim";
    else if (march.order)
      wedge.detail = fmt::format("{} tiles/s \u00b7 stays on its landmass \u00b7 at least {}", MARCH_TILES_PER_SECOND,
                                 game::format_clock(sim::unit_reach_to(m, *w, t)));
    else if (march.refusal == "it cannot cross the sea")
      wedge.detail = "Cannot cross the sea \u00b7 it stays on its landmass";
    else
      wedge.detail = capitalize_first(march.refusal);
    out.push_back(std::move(wedge));

    if (r != 0 && !sim::realms_are_friends(m, p, r) && sim::same_landmass(map, m.units[*w].tile, t)) {
      const sim::Refusal no = sim::spearhead_refusal_for(m, p, *w, t).refusal;
      out.push_back({.label = "Spearhead here \u00b7 Wanderburg",
                     .detail = no ? reach_refusal(*no)
                                  : fmt::format("Attacks {}, held inside its {}-tile ring and following it",
                                                realm_name(m, r), RING_TILES),
                     .first_order = no ? std::nullopt : std::optional<sim::Action>(act::Spearhead{*w, t}),
                     .colour = colour::GREEN,
                     .enabled = !no,
                     .icon = ui::IconKind::Fortress});
    }
  }
  if (const std::optional<u32> v = sim::retake_candidate(m, p)) {
    const sim::Unit& lost = m.units[*v];
    if (r == 0 || lost.owner != r || !sim::same_landmass(map, lost.tile, t)) return;
    const sim::Refusal no = sim::spearhead_refusal_for(m, p, *v, t).refusal;
    out.push_back(
        {.label = "Take it back \u00b7 Wanderburg",
         .detail = no ? reach_refusal(*no)
                      : fmt::format("Your attack share, held in its ring: {} to 1 there for {} s takes it back",
                                    RETAKE_ODDS, RETAKE_SECONDS),
         .first_order = no ? std::nullopt : std::optional<sim::Action>(act::Spearhead{*v, t}),
         .colour = colour::GREEN,
         .enabled = !no,
         .icon = ui::IconKind::Fortress});
  }
}

void foreign_land_wedges(const sim::Match& m, u16 p, u32 t, std::vector<RingWedge>& out) {
  const u16 r = m.tile_owner[t];
  const u32 silos = sim::count_ready_silos(m, p), warheads = sim::ready_rounds_total(m, p);
  const std::string silo_line =
      fmt::format("{} silo{} ready \u00b7 {} warhead{}", silos, plural(silos), warheads, plural(warheads));
  const bool invaders = invaders_active(m);
  for (const Warhead& w : WARHEADS) {
    if (w.kind == sim::NukeKind::Hydrogen && !sim::has_research(m, p, sim::TechId::Thermonuclear)) continue;
    if (w.kind == sim::NukeKind::Mirv && !sim::has_research(m, p, sim::TechId::Mirv)) continue;
    const f64 price = sim::nuke_price(m, p, w.kind);
    const sim::LaunchCheck check = sim::check_nuke_target(m, p, w.kind, t);
    out.push_back({.label = fmt::format("{} \u00b7 {}", w.name, game::format_compact_number(price)),
                   .detail = check ? fmt::format("{} \u00b7 {} \u00b7 {}", game::format_compact_number(price),
                                                 w.description, silo_line)
                                   : fmt::format("{} \u00b7 {}",
                                                 capitalize_first(game::invader_wording(invaders, check.error())),
                                                 silo_line),
                   .first_order = act::Nuke{w.kind, t},
                   .hotkey = std::string(w.hotkey),
                   .colour = colour::RED,
                   .enabled = check.has_value(),
                   .icon = w.icon});
  }

  const sim::Refusal gun = sim::check_hold_gun(m, p, t);
  RingWedge laser{
      .first_order = act::AimLaser{t}, .hotkey = "J", .colour = colour::VIOLET, .icon = ui::IconKind::LaserSatellite};
  if (gun && *gun == "you are at peace with them") {
    laser.label = "Embargo and burn";
    laser.first_order = act::Embargo{r, true};
    laser.second_order = act::AimLaser{t};
    laser.enabled = sim::count_satellites_by_kind(m, p, sim::SatKind::Laser) > 0 || sim::laser_can_reach(m, t);
    laser.detail = laser.enabled ? fmt::format("You are at peace with {}: embargo them for {}, and aim your laser here",
                                               realm_name(m, r), game::format_mm_ss(EMBARGO_SECONDS))
                                 : std::string("None of their border within 30 tiles");
  } else {
    laser.label = "Orbital Strike";
    laser.enabled = !gun;
    laser.detail = gun ? capitalize_first(*gun) : gun_prompt(m, p, t);
  }
  out.push_back(std::move(laser));

  if (r != 0) push_wedges(m, p, t, out);
  wanderburg_wedges(m, p, t, out);
  if (r != 0) realm_wedges(m, p, t, out);
}

}  // namespace

ui::IconKind build_kind_icon(UnitKind kind) { return ring_wedges_icon_of(kind); }

std::string_view warhead_help(sim::NukeKind kind) {
  for (const Warhead& w : WARHEADS)
    if (w.kind == kind) return w.description;
  return {};
}

std::optional<u32> nearest_coast(const sim::Match& m, u16 realm, u32 water) {
  return sim::foreign_coast_by_sea(m, realm, water);
}

std::optional<RingWedge> inspect_entry(const sim::Match& m, u16 p, const RingTarget& target) {
  if (target.kind == PromptKind::Attack || target.tile >= m.tile_owner.size()) return std::nullopt;
  const auto id = view::unit_near_pointer(m, true, p, target.tile);
  if (!id) return std::nullopt;
  const sim::UnitSlot slot = sim::unit_slot_index(m, *id);
  if (!slot.found) return std::nullopt;
  const sim::Unit& u = m.units[slot.slot];
  const std::string_view kind = sim::unit_kind_name_for(m, u.owner, u.kind);
  return RingWedge{.label = fmt::format("Inspect {}", kind),
                   .detail = fmt::format("Open {}'s {} card: what it is and what it does. Nothing is sent.",
                                         realm_name(m, u.owner), kind),
                   .inspect_unit = slot.slot,
                   .colour = {242, 244, 248},
                   .enabled = true,
                   .icon = ui::IconKind::Target};
}

std::vector<RingWedge> ring_wedges(const sim::Match& m, u16 p, const RingTarget& target) {
  std::vector<RingWedge> out;
  if (target.kind == PromptKind::Attack) {
    for (const sim::AttackState& a : m.attacks)
      if (a.id == target.attack && !a.finished) front_wedges(m, p, a, out);
    return out;
  }
  const u32 t = target.tile;
  if (t >= m.tile_owner.size()) return out;
  if (!m.map->is_land(t))
    sea_wedges(m, p, t, out);
  else if (m.tile_owner[t] != p)
    foreign_land_wedges(m, p, t, out);
  else
    own_land_wedges(m, p, t, out);
  return out;
}

usize build_bar_entry_count(const sim::Match& match, u16 realm, const RingTarget& target, bool no_inspect) {
  const usize wedges = ring_wedges(match, realm, target).size();
  return wedges + (!no_inspect && inspect_entry(match, realm, target) ? 1 : 0);
}

}  // namespace wq::hud
