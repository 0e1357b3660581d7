#include "wq_hud/phone/arms_rows.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/nukes.h"

namespace wq::hud {

namespace {

constexpr u8 ARMS_AIM_BOMB = static_cast<u8>(AimMode::Bomb), ARMS_AIM_WARSHIP = static_cast<u8>(AimMode::BuyWarship),
             ARMS_AIM_LANDING = static_cast<u8>(AimMode::Landing);

bool scenario_locks(const sim::Match& m, sim::UnitKind kind) {
  if (!m.scenario_state) return false;
  return std::ranges::find(m.scenario_state->locked, static_cast<u8>(kind)) != m.scenario_state->locked.end();
}

// The colour 32 % of the way toward white.
std::array<u8, 4> arms_toward_white(std::array<u8, 3> c) {
  std::array<u8, 4> out{0, 0, 0, 255};
  for (usize i = 0; i < 3; ++i) out[i] = static_cast<u8>(c[i] + (255 - c[i]) * 32 / 100);
  return out;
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

}  // namespace

std::vector<ArmsDockRow> arms_dock_rows(const sim::Match& m, u16 realm, u8 aim_mode, u8 aim_kind) {
  std::vector<ArmsDockRow> out;
  if (realm >= m.players.size()) return out;
  const f64 gold = m.players[realm].gold;

  const u32 boats = sim::count_realm_units(m, realm, sim::UnitKind::Transport);
  const u32 limit = sim::landing_boat_limit(m, realm);
  out.push_back({.name = "Landing boat",
                 .runs = {{fmt::format("{}/{}", boats, limit), ARMS_GREY}},
                 .description = "Every click on a coast sends a landing boat with the ATTACK share of your troops.",
                 .aim = ARMS_AIM_LANDING,
                 .can_build = boats < limit,
                 .selected = aim_mode == ARMS_AIM_LANDING,
                 .slot = 2,
                 .hotkey = "B"});

  if (!scenario_locks(m, sim::UnitKind::Warship)) {
    std::optional<u32> port;
    for (const sim::Unit& u : m.units)
      if (u.alive && u.owner == realm && u.kind == sim::UnitKind::Port) {
        port = u.tile;
        break;
      }
    const f64 price = sim::warship_price(m, realm, port.value_or(0));
    ArmsDockRow ship{.name = std::string(sim::unit_kind_name_for(m, realm, sim::UnitKind::Warship)),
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

  if (scenario_locks(m, sim::UnitKind::MissileSilo)) return out;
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
    ArmsDockRow row{.name = b.name,
                    .aim = ARMS_AIM_BOMB,
                    .kind = static_cast<u8>(i),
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
  return out;
}

}  // namespace wq::hud
