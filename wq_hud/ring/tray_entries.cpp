#include "wq_hud/ring/tray_entries.h"

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/launch_buttons.h"
#include "wq_hud/cards/structure_texts.h"
#include "wq_hud/keys.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_hud/ring/ring_wedges.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/map.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/research.h"
#include "wq_sim/rules.h"
#include "wq_sim/space/space.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud {

namespace {

using sim::UnitKind;

constexpr u8 ENTRY_AIM_BUILD = static_cast<u8>(AimMode::Build), ENTRY_AIM_BOMB = static_cast<u8>(AimMode::Bomb),
             ENTRY_AIM_WARSHIP = static_cast<u8>(AimMode::BuyWarship), ENTRY_AIM_LANDING = static_cast<u8>(AimMode::Landing);

constexpr ui::Color32 TRAY_ORANGE = ui::Color32::from_rgb(235, 150, 60);

bool scenario_locks_kind(const sim::Match& m, UnitKind kind) {
  return m.scenario_state && std::ranges::find(m.scenario_state->locked, static_cast<u8>(kind)) != m.scenario_state->locked.end();
}

// The touch rows' description: the blurb with the build time, put just before
// "F1 for more." where the blurb ends so, else after it; none with instant
// construction.
std::string with_build_time(const sim::Match& m, UnitKind kind, std::string blurb) {
  if (m.settings.instant_build) return blurb;
  const std::string time = fmt::format("Builds in {}s.", sim::build_ticks(kind) / sim::TICKS_A_SECOND);
  constexpr std::string_view MORE = "F1 for more.";
  if (const usize at = blurb.find(MORE); at != std::string::npos) {
    blurb.insert(at, time + " ");
    return blurb;
  }
  return blurb + " " + time;
}

bool tray_owns_any(const sim::Match& m, u16 realm, UnitKind kind) { return sim::count_realm_units(m, realm, kind) > 0; }

ui::TilePiece tray_price_piece(f64 price) { return {ui::GOLD, game::format_compact_number(price)}; }

// A tool's tile: lit while that tool is armed.
TrayEntry tray_tool_entry(std::string hotkey, std::string label, ui::IconKind icon, TrayAction action, ArmedPair armed,
                     std::string tooltip) {
  const bool keyed = action.value == ENTRY_AIM_BOMB;
  TrayEntry e{.look = {.hotkey = std::move(hotkey), .label = std::move(label), .icon = icon},
              .tooltip = std::move(tooltip),
              .action = action};
  e.look.selected = armed.first == action.value && (!keyed || armed.second == action.warhead);
  return e;
}

// The touch tray's tile of the realm's own Wanderburg in place of its build
// tile: its plating share, and a tap finds it.
TrayEntry wanderburg_find_entry(const sim::Match& m, u32 slot) {
  const sim::Unit& u = m.units[slot];
  const auto* hull = u.data.get_if<sim::UnitData::Fortress>();
  const f64 full = sim::fortress_full_health(m, slot);
  const f64 share = hull != nullptr && full > 0 ? hull->health / full : 0.0;
  const ui::Color32 colour = share > 0.6 ? ui::OK_GREEN : share > 0.3 ? TRAY_ORANGE : ui::ALERT_RED;
  const u32 width = m.map->width;
  return TrayEntry{.look = {.label = "Wanderburg",
                            .pieces = {{colour, fmt::format("{:.0f}%", 100 * share)}},
                            .icon = build_kind_icon(UnitKind::Fortress)},
                   .tooltip = "Click to find it and open its card.",
                   .find = TrayFind{.unit = sim::unit_id_of(m, slot),
                                    .x = static_cast<f32>(u.tile % width) + 0.5f,
                                    .z = static_cast<f32>(u.tile / width) + 0.5f}};
}

}  // namespace

std::string lab_cap_sentence(u32 building, u32 finished, std::string_view description) {
  const u32 cap = sim::LAB_LEVEL_CAP;
  std::string lead;
  if (building < cap)
    lead = fmt::format("Labs {}/{}: research at {}/{} speed.", building, cap, finished, cap);
  else if (finished < cap)
    lead = fmt::format("Labs {}/{} counting the one going up: that is the cap. Research is at {}/{} speed until it is "
                       "done; no more can be built.",
                       cap, cap, finished, cap);
  else
    lead = fmt::format("Labs {}/{}: research is at full speed, so no more can be built.", cap, cap);
  return fmt::format("{} {}", lead, description);
}

std::vector<TrayEntry> build_sheet_entries(const sim::Match& m, u16 realm, ArmedPair armed, bool touch,
                                                std::optional<u32> selected) {
  std::vector<TrayEntry> out;
  if (realm >= m.players.size()) return out;
  const sim::Realm& r = m.players[realm];
  for (const KeySheetRow& row : KEY_SHEET) {
    if (row.kind != KeyKind::Build) continue;
    const auto kind = static_cast<UnitKind>(row.argument);
    if (kind == UnitKind::LaunchPad && !sim::has_research(m, realm, sim::TechId::Satellites)) continue;
    if (kind == UnitKind::Fortress && sim::fortress_of(m, realm)) {
      if (touch) {
        const u32 slot = *sim::fortress_of(m, realm);
        out.push_back(wanderburg_find_entry(m, slot));
        out.back().look.selected = selected == slot;
      }
      continue;
    }
    if (kind == UnitKind::Fortress && !sim::has_research(m, realm, sim::TechId::Wanderburg)) continue;
    if (scenario_locks_kind(m, kind)) continue;
    const f64 price = sim::build_price(m, realm, kind);
    const bool off = sim::structure_disabled(m, kind);
    const bool affordable = r.gold >= price;
    TrayEntry e{.look = {.hotkey = touch ? std::string() : std::string(row.key),
                         .label = std::string(sim::unit_kind_name_for(m, realm, kind)),
                         .pieces = {tray_price_piece(price)},
                         .count = sim::count_realm_units(m, realm, kind),
                         .icon = build_kind_icon(kind),
                         .enabled = !off && affordable,
                         .selected = armed.first == ENTRY_AIM_BUILD && armed.second == row.argument},
                .kind = row.argument};
    std::string blurb = structure_blurb(kind, m, realm);
    bool at_cap = false;
    if (kind == UnitKind::Laboratory) {
      const u32 building = sim::realm_lab_levels(m, realm), finished = sim::count_labs(m, realm);
      blurb = lab_cap_sentence(building, finished, blurb);
      at_cap = building >= sim::LAB_LEVEL_CAP;
      if (at_cap) {
        e.look.pieces = {{finished < sim::LAB_LEVEL_CAP ? ui::AMBER : ui::OK_GREEN,
                          fmt::format("{}/{} max", sim::LAB_LEVEL_CAP, sim::LAB_LEVEL_CAP)}};
        e.look.enabled = false;
      }
    }
    if (touch) {
      // The touch rows: the wait until the price is in hand beside it, the
      // description with the build time, and the state apart.
      std::string wait;
      afford_wait_suffix(m, realm, price, wait);
      if (!wait.empty() && !at_cap) e.look.pieces.push_back({ui::ALERT_RED, wait.substr(std::string_view(" \u00b7 ").size())});
      e.tooltip = with_build_time(m, kind, std::move(blurb));
      if (off) e.status = "Off in this match";
      else if (at_cap) e.status = fmt::format("{}/{} max", sim::LAB_LEVEL_CAP, sim::LAB_LEVEL_CAP);
      out.push_back(std::move(e));
      continue;
    }
    e.tooltip = off          ? fmt::format("{} is switched off in this match", e.look.label)
                : at_cap     ? blurb
                : affordable ? fmt::format("{} \u00b7 {}", game::format_compact_number(price), blurb)
                             : fmt::format("Needs {} \u00b7 {}", game::format_compact_number(price), blurb);
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<TrayEntry> arsenal_tray_entries(const sim::Match& m, u16 realm, ArmedPair armed) {
  std::vector<TrayEntry> out;
  if (realm >= m.players.size()) return out;
  const sim::Realm& r = m.players[realm];

  const u32 at_sea = sim::count_realm_transports(m, realm);
  const u32 limit = sim::landing_boat_limit_of(m, realm);
  TrayEntry boat = tray_tool_entry("B", "Landing boat", ui::IconKind::Port, {.value = ENTRY_AIM_LANDING}, armed,
                              "Landing boat: each click sends one, stays armed");
  boat.look.pieces = {{ui::SKY_BLUE, fmt::format("{}/{} at sea", at_sea, limit)}};
  boat.look.enabled = at_sea < limit;
  out.push_back(std::move(boat));

  if (tray_owns_any(m, realm, UnitKind::Port) && !sim::structure_disabled(m, UnitKind::Warship)) {
    TrayEntry ship = tray_tool_entry("V", std::string(sim::unit_kind_name_for(m, realm, UnitKind::Warship)),
                                ui::IconKind::Warship, {.value = ENTRY_AIM_WARSHIP}, armed, "Warship, near one of your ports");
    ship.look.count = sim::count_realm_units(m, realm, UnitKind::Warship);
    out.push_back(std::move(ship));
  }

  if (tray_owns_any(m, realm, UnitKind::MissileSilo) && !sim::structure_disabled(m, UnitKind::MissileSilo)) {
    struct Bomb {
      sim::NukeKind kind;
      std::string_view hotkey, label;
      ui::IconKind icon;
      std::optional<sim::TechId> needs;
    };
    const Bomb bombs[] = {{sim::NukeKind::Atom, "N", "Atom Bomb", ui::IconKind::Trefoil, std::nullopt},
                          {sim::NukeKind::Hydrogen, "H", "Hydrogen Bomb", ui::IconKind::TrefoilRing,
                           sim::TechId::Thermonuclear},
                          {sim::NukeKind::Mirv, "M", "MIRV", ui::IconKind::Mirv, sim::TechId::Mirv}};
    const u32 ready = sim::count_ready_silos(m, realm);
    for (usize i = 0; i < std::size(bombs); ++i) {
      const Bomb& b = bombs[i];
      if (b.needs && !sim::has_research(m, realm, *b.needs)) continue;
      const f64 price = sim::nuke_price(m, realm, b.kind);
      TrayEntry e = tray_tool_entry(std::string(b.hotkey), std::string(b.label), b.icon,
                               {.value = ENTRY_AIM_BOMB, .warhead = static_cast<u8>(i)}, armed,
                               std::string(warhead_help(b.kind)));
      e.look.pieces = {tray_price_piece(price)};
      e.look.enabled = r.gold >= price && ready > 0;
      out.push_back(std::move(e));
    }
  }

  if (tray_owns_any(m, realm, UnitKind::LaunchPad)) {
    for (const sim::SatKind kind : {sim::SatKind::Laser, sim::SatKind::Beam}) {
      const bool laser = kind == sim::SatKind::Laser;
      const sim::Refusal refusal = sim::check_launch_craft(m, realm, kind);
      const std::optional<u32> aim = laser ? laser_launch_target(m, realm) : std::nullopt;
      TrayEntry e{.look = {.label = laser ? "Laser" : "Jam",
                           .pieces = {tray_price_piece(sim::LAUNCH_PRICE)},
                           .icon = laser ? ui::IconKind::LaserSatellite : ui::IconKind::Broadcast,
                           .enabled = !refusal},
                  .tooltip = refusal ? capitalize_first(*refusal) : std::string(launch_hint(kind, aim.has_value())),
                  .action = TrayAction{.satellite = true, .value = static_cast<u8>(laser ? 0 : 1), .aim = aim}};
      out.push_back(std::move(e));
    }
  }
  return out;
}

}  // namespace wq::hud
