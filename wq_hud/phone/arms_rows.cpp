#include "wq_hud/phone/arms_rows.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/airlift.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/space/space.h"
#include "wq_ui/widgets/paint.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/nukes.h"

namespace wq::hud {

namespace {

constexpr u8 ARMS_AIM_BOMB = static_cast<u8>(AimMode::Bomb), ARMS_AIM_WARSHIP = static_cast<u8>(AimMode::BuyWarship),
             ARMS_AIM_LANDING = static_cast<u8>(AimMode::Landing), ARMS_AIM_AIRLIFT = static_cast<u8>(AimMode::Airlift),
             ARMS_AIM_LASER = static_cast<u8>(AimMode::Laser), ARMS_AIM_JAM = static_cast<u8>(AimMode::Jam);

bool scenario_locks(const sim::Match& m, sim::UnitKind kind) {
  if (!m.scenario_state) return false;
  return std::ranges::find(m.scenario_state->locked, static_cast<u8>(kind)) != m.scenario_state->locked.end();
}

// The colour 32 % of the way toward white.
std::array<u8, 4> arms_toward_white(std::array<u8, 3> c) {
  const ui::Color32 w = ui::lerp_colour(ui::Color32::from_rgb(c[0], c[1], c[2]), ui::Color32::from_rgb(255, 255, 255), 0.32f);
  return {w.r, w.g, w.b, 255};
}

// The airlift row while the realm's airports take the Airlift path: ready while
// one of its Airlift airports neither reloads nor lies under enemy planes.
std::optional<BuildSheetEntry> airlift_row(const sim::Match& m, u16 realm, u8 aim_mode) {
  if (!sim::has_research(m, realm, sim::TechId::JetAge) ||
      sim::realm_pick_choice(m, realm, sim::UnitKind::Airport) != static_cast<u8>(sim::PickKind::Airlift))
    return std::nullopt;
  bool usable = false;
  for (const sim::Unit& u : m.units)
    if (u.alive && u.owner == realm && u.kind == sim::UnitKind::Airport && sim::pick_live_on(m, u.tile, sim::PickKind::Airlift) &&
        !sim::airport_reload(m, u.tile).first && !sim::airport_contested(m, u.tile)) {
      usable = true;
      break;
    }
  const bool in_air = std::ranges::any_of(m.air->drop_records, [&](const sim::AirliftFlight& f) { return f.owner == realm; });
  std::optional<std::string> status;
  if (in_air) status = "A drop is in the air";
  else if (sim::realm_drop_wait(m, realm).first) status = "Drop reloading";
  else if (!usable) status = "Airport reloading or contested";
  const bool ready = !status;
  return BuildSheetEntry{.name = "Airlift",
                     .runs = {{ready ? "READY" : "WAIT", ready ? ARMS_GREEN : ARMS_GREY}},
                     .status = std::move(status),
                     .description = "Click enemy land deep behind the line to drop the ATTACK share of your troops. Any "
                                    "Airlift airport can reach any tile.",
                     .aim = ARMS_AIM_AIRLIFT,
                     .can_build = ready,
                     .selected = aim_mode == ARMS_AIM_AIRLIFT,
                     .slot = 7};
}

// A satellite row: on its way to an aim (its clock in amber), charging, ready,
// on the pad, or to be launched (for the laser of a realm with a Wanderburg, a
// tap that aims the Wanderburg's gun).
BuildSheetEntry satellite_row(const sim::Match& m, u16 realm, u8 aim_mode, bool laser) {
  const sim::SatKind kind = laser ? sim::SatKind::Laser : sim::SatKind::Beam;
  const u32 now = m.tick;
  std::optional<u32> flying, charged;
  bool in_orbit = false;
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    const auto* sat = u.data.get_if<sim::UnitData::Satellite>();
    if (!u.alive || u.owner != realm || u.kind != sim::UnitKind::Satellite || sat == nullptr || sat->kind != kind) continue;
    in_orbit = true;
    charged = std::min(charged.value_or(sat->next_act), sat->next_act);
    if (const auto target = sim::satellite_target_of(m, slot)) flying = std::min(flying.value_or(target->second), target->second);
  }
  std::optional<u32> pad;
  for (const sim::LaunchEntry& e : m.space->satellite_launches)
    if (e.owner == realm && e.kind == kind) pad = std::min(pad.value_or(e.due), e.due);
  const auto left = [&](u32 at) { return game::format_clock(at > now ? at - now : 0); };
  BuildSheetEntry row{.name = laser ? "Laser" : "Jam",
                  .row_type = 1,
                  .aim = laser ? ARMS_AIM_LASER : ARMS_AIM_JAM,
                  .kind_byte = 0,
                  .order = laser ? 0u : 1u,
                  .slot = static_cast<u8>(laser ? 22 : 23),
                  .hotkey = laser ? "J" : "P"};
  row.selected = aim_mode == row.aim;
  if (flying) {
    row.runs = {{left(*flying), ARMS_AMBER}};
    row.description = "On its way: the figure is when it acts. Click to aim it anew.";
    row.can_build = row.direct = true;
  } else if (in_orbit && now < *charged) {
    row.runs = {{left(*charged), ARMS_GREY}};
    row.description = "Charging. Click to aim it for when it is ready.";
    row.can_build = row.direct = true;
  } else if (in_orbit) {
    row.runs = {{"READY", ARMS_GREEN}};
    row.description = laser ? "Click, then a place on enemy ground; or Laser on a war board row for a fight."
                            : "Click, then a realm at war with you; or Jam on a war board row.";
    row.can_build = row.direct = true;
  } else if (pad) {
    row.runs = {{fmt::format("up {}", left(*pad)), ARMS_GREY}};
    row.description = "On the pad.";
  } else if (const sim::Refusal refusal = sim::check_launch_craft(m, realm, kind); laser && sim::fortress_of(m, realm)) {
    row.description = fmt::format("Aims the Wanderburg's gun. {}", refusal ? std::string(*refusal) : std::string());
    row.can_build = row.direct = true;
  } else {
    row.runs = {{fmt::format("{:.2f}M", 2.0), ARMS_GOLD}};
    if (refusal) {
      row.description = std::string(*refusal);
      row.status = std::string(*refusal);
    } else {
      row.description = fmt::format("Launch a {} from your pad: up in {} s.",
                                    laser ? "Laser Satellite" : "Propaganda Satellite", 30);
      row.can_build = true;
    }
  }
  return row;
}

// The launch window of a Doomsday match closes 150 ticks before its bell.
bool launch_window_closing(const sim::Match& m) {
  const u32 end = m.settings.match_ticks;
  return m.settings.mode == sim::Mode::Doomsday && end != 0 && m.tick < end && end - m.tick < 151 && !m.winner;
}

u32 stored_warheads(const sim::Match& m, u16 realm) {
  u32 n = 0;
  for (const sim::Unit& u : m.units)
    if (u.alive && u.owner == realm && u.kind == sim::UnitKind::MissileSilo) n += sim::ready_rounds_at(m, u.tile);
  return n;
}

// The three bombs' rows, those the realm may use.
void bomb_rows(const sim::Match& m, u16 realm, u8 aim_mode, u8 aim_kind, std::vector<BuildSheetEntry>& out);

}  // namespace

std::vector<BuildSheetEntry> arms_dock_rows(const sim::Match& m, u16 realm, u8 aim_mode, u8 aim_kind) {
  std::vector<BuildSheetEntry> out;
  if (realm >= m.players.size()) return out;
  const f64 gold = m.players[realm].gold;

  const u32 boats = sim::count_realm_transports(m, realm);
  const u32 limit = sim::landing_boat_limit_of(m, realm);
  out.push_back({.name = "Landing boat",
                 .runs = {{fmt::format("{}/{}", boats, limit), ARMS_GREY}},
                 .description = "Every click on a coast sends a landing boat with the ATTACK share of your troops.",
                 .aim = ARMS_AIM_LANDING,
                 .can_build = boats < limit,
                 .selected = aim_mode == ARMS_AIM_LANDING,
                 .slot = 2,
                 .hotkey = "B"});
  if (std::optional<BuildSheetEntry> airlift = airlift_row(m, realm, aim_mode)) out.push_back(std::move(*airlift));

  if (!scenario_locks(m, sim::UnitKind::Warship)) {
    std::optional<u32> port;
    for (const sim::Unit& u : m.units)
      if (u.alive && u.owner == realm && u.kind == sim::UnitKind::Port) {
        port = u.tile;
        break;
      }
    const f64 price = sim::warship_price(m, realm, port.value_or(0));
    BuildSheetEntry ship{.name = std::string(sim::unit_kind_name_for(m, realm, sim::UnitKind::Warship)),
                     .runs = {{game::format_compact_number(price), ARMS_GOLD}},
                     .aim = ARMS_AIM_WARSHIP,
                     .can_build = port && price <= gold,
                     .selected = aim_mode == ARMS_AIM_WARSHIP,
                     .slot = 0,
                     .hotkey = "V"};
    if (port) {
      ship.description = "Click near one of your ports.";
      ship.short_of_gold = price > gold;
      ship.progress = static_cast<f32>(gold / std::max(price, 1.0));
    } else {
      ship.description = "Needs a port";
      ship.status = "Needs a port";
    }
    out.push_back(std::move(ship));
  }

  if (!scenario_locks(m, sim::UnitKind::MissileSilo)) bomb_rows(m, realm, aim_mode, aim_kind, out);
  if (sim::has_research(m, realm, sim::TechId::LaserSatellite) || sim::fortress_of(m, realm))
    out.push_back(satellite_row(m, realm, aim_mode, true));
  if (sim::has_research(m, realm, sim::TechId::Propaganda)) out.push_back(satellite_row(m, realm, aim_mode, false));
  return out;
}

namespace {

void bomb_rows(const sim::Match& m, u16 realm, u8 aim_mode, u8 aim_kind, std::vector<BuildSheetEntry>& out) {
  const f64 gold = m.players[realm].gold;
  struct Bomb {
    sim::NukeKind kind;
    const char* name;
    const char* hotkey;
    u8 slot;
    std::optional<sim::TechId> needs;
    const char* text;
  };
  const Bomb bombs[] = {
      {sim::NukeKind::Atom, "Atom", "N", 12, std::nullopt,
       "Clears a 12-tile radius (30 with falloff), lays fallout, kills troops and buildings. A Wanderburg loses half its "
       "plating up close, a fifth at 30 tiles."},
      {sim::NukeKind::Hydrogen, "Hydrogen", "H", 13, sim::TechId::Thermonuclear,
       "Clears an 80-tile radius (100 with falloff). A Wanderburg within 80 is destroyed."},
      {sim::NukeKind::Mirv, "MIRV", "M", 14, sim::TechId::Mirv,
       "Splits 300 tiles short of its aim into 150 warheads over the target's land within 300 tiles of it. The bus "
       "cannot be intercepted; a ready enemy SAM stops every warhead aimed within 50 tiles of it. Every MIRV anyone "
       "launches adds 60% of the first one's price to the next."},
  };
  const u32 silos = sim::count_ready_silos(m, realm);
  const u32 warheads = stored_warheads(m, realm);
  const bool off = sim::structure_disabled(m, sim::UnitKind::MissileSilo);
  const bool closing = launch_window_closing(m);
  const sim::CultureCard* culture = sim::culture_by_id(sim::realm_culture(m, realm));
  for (usize i = 0; i < std::size(bombs); ++i) {
    const Bomb& b = bombs[i];
    if (b.needs && !sim::has_research(m, realm, *b.needs)) continue;
    const f64 price = sim::nuke_price(m, realm, b.kind);
    const u32 need = sim::warheads_needed(m, b.kind);
    BuildSheetEntry row{.name = b.name,
                    .aim = ARMS_AIM_BOMB,
                    .kind_byte = static_cast<u8>(i),
                    .selected = aim_mode == ARMS_AIM_BOMB && aim_kind == i,
                    .slot = b.slot,
                    .hotkey = b.hotkey};
    if (off) row.status = "Off in this match";
    else if (closing) row.status = "launch window closed";
    else if (silos == 0) row.status = "No silo";
    else if (warheads < need) row.status = fmt::format("{}/{} warheads", warheads, need);
    row.can_build = gold >= price && silos > 0 && warheads >= need && !off && !closing;
    row.short_of_gold = !row.status && gold < price;
    row.progress = static_cast<f32>(gold / std::max(price, 1.0));
    // A realm that pays less than the list price sees its price in its culture's colour, lightened.
    const bool cheaper = price < sim::nuke_price(m, 0, b.kind);
    const std::array<u8, 3> base = culture ? culture->colour : std::array<u8, 3>{ARMS_AMBER[0], ARMS_AMBER[1], ARMS_AMBER[2]};
    row.runs = {{game::format_compact_number(price), cheaper ? arms_toward_white(base) : ARMS_GOLD}};
    row.description = fmt::format("{} \u00b7 {} silo{} ready \u00b7 {} warhead{}", b.text, silos, silos == 1 ? "" : "s",
                                  warheads, warheads == 1 ? "" : "s");
    out.push_back(std::move(row));
  }
}

}  // namespace

TrayEntry arms_row_entry(const BuildSheetEntry& row) {
  TrayEntry e{.look = {.hotkey = row.hotkey, .label = row.name, .enabled = row.can_build, .selected = row.selected},
                    .tooltip = row.description};
  if (row.row_type == 1 && !row.direct) e.action = TrayAction{.satellite = true, .value = static_cast<u8>(row.order)};
  else e.action = TrayAction{.value = row.aim, .warhead = row.aim == ARMS_AIM_BOMB ? row.kind_byte : u8{0}};
  return e;
}

}  // namespace wq::hud
