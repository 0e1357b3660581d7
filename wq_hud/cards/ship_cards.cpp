#include "wq_hud/cards/ship_cards.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_hud/cards/owner_rows.h"
#include "wq_hud/cards/relation_lines.h"
#include "wq_hud/cards/relation_word.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud {

namespace {

namespace act = sim::actions;
using sim::UnitKind;

constexpr ui::Color32 SHIP_ORANGE = ui::Color32::from_rgb(235, 150, 60);
constexpr ui::Color32 SHIP_BRIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr f64 FULL_HULL = 1000.0;

const sim::UnitData::Warship* warship_of(const sim::Match& m, u32 slot) {
  return slot < m.units.size() ? m.units[slot].data.get_if<sim::UnitData::Warship>() : nullptr;
}

bool long_range(const sim::Match& m, u16 realm) { return sim::has_research(m, realm, sim::TechId::Rocketry); }

// The target the warship fires at, when it is a live unit.
std::optional<u32> live_target(const sim::Match& m, const sim::UnitData::Warship& w) {
  if (!w.target || *w.target >= m.units.size() || !m.units[*w.target].alive) return std::nullopt;
  return w.target;
}

std::string owner_and_kind(const sim::Match& m, u32 slot) {
  const sim::Unit& t = m.units[slot];
  const std::string_view owner = t.owner < m.players.size() ? std::string_view(m.players[t.owner].name) : "?";
  return fmt::format("{}'s {}", owner, sim::unit_kind_name_for(m, t.owner, t.kind));
}

bool ship_button(ui::Ui& ui, std::string label) {
  return ui::lit_button(ui, {.label = std::move(label), .kind = ui::ButtonKind::Plain}).clicked();
}

void ship_header(ui::Ui& ui, Hud& hud, std::string_view title, std::string_view tag, std::span<const ui::HeaderChip> chips,
                 std::string_view topic, HudActions& actions) {
  const ui::HeaderClicks clicks = ui::header_with_chips(ui, title, tag, std::nullopt, chips);
  if (clicks.close) actions.push_back(hud_action::Select{std::nullopt});
  if (clicks.help) {
    hud.open_sheet = 4;
    hud.help_target = std::string(topic);
  }
}

void warship_body(ui::Ui& ui, const sim::Match& m, u32 slot) {
  const sim::UnitData::Warship* w = warship_of(m, slot);
  const std::vector<ui::StatRow> rows = warship_stat_rows(m, slot, w != nullptr ? w->health : 0.0);
  ui::child_ui_scope(ui, rows);
  ui::ladder_label(ui, unit_order_line(m, slot), ui::DIM_TEXT);
}

}  // namespace

bool warship_is_moving(const sim::Match& m, u32 slot) {
  const sim::UnitData::Warship* w = warship_of(m, slot);
  if (w == nullptr || !m.units[slot].alive || w->path.empty()) return false;
  return w->path.back() == w->patrol_target && m.units[slot].tile != w->patrol_target;
}

std::vector<ui::HeaderChip> intercepting_chip() { return {{"INTERCEPTING", ui::ALERT_RED, std::nullopt}}; }

std::vector<ui::HeaderChip> warship_state_chip(const sim::Match& m, u32 slot) {
  const sim::UnitData::Warship* w = warship_of(m, slot);
  if (w == nullptr) return {};
  const bool firing = live_target(m, *w).has_value();
  if (warship_is_moving(m, slot)) return {{firing ? "MOVING \u00b7 FIRING" : "MOVING", ui::GOLD, std::nullopt}};
  if (std::holds_alternative<sim::ShipMend::Retreat>(w->mend.value)) return {{"HOME TO MEND", ui::GOLD, std::nullopt}};
  if (std::holds_alternative<sim::ShipMend::Docked>(w->mend.value)) return {{"DOCKED", ui::OK_GREEN, std::nullopt}};
  if (firing) return {{"IN ACTION", ui::ALERT_RED, std::nullopt}};
  if (sim::warship_chase_target(m, slot)) return intercepting_chip();
  return {};
}

std::vector<ui::StatRow> warship_stat_rows(const sim::Match& m, u32 slot, f64 hull) {
  const bool far = slot < m.units.size() && long_range(m, m.units[slot].owner);
  const f64 f = std::clamp(hull / FULL_HULL, 0.0, 1.0);
  const f32 share = static_cast<f32>(f);
  const ui::Color32 hull_colour = share > 0.6f ? ui::OK_GREEN : share > 0.3f ? SHIP_ORANGE : ui::ALERT_RED;
  std::vector<ui::StatRow> rows;
  rows.push_back({.value = fmt::format("{:.0f}%", f * 100.0), .hover = "This warship's plating.", .label = "HULL",
                  .colour = hull_colour});
  rows.push_back({.value = far ? "225" : "150",
                  .hover = fmt::format("Enemy boats and warships within this area are run down, up to {} tiles from "
                                       "the patrol point. Trade ships are watched here too; a hunt already started may "
                                       "finish just outside the area.",
                                       far ? 150 : 100),
                  .label = "GUARD",
                  .colour = SHIP_BRIGHT});
  rows.push_back({.value = far ? "120" : "80", .hover = "How close a target must be when the shot is fired.",
                  .label = "GUNS", .colour = SHIP_BRIGHT});
  return rows;
}

std::string unit_order_line(const sim::Match& m, u32 slot) {
  const sim::UnitData::Warship* w = warship_of(m, slot);
  if (w == nullptr) return {};
  if (std::holds_alternative<sim::ShipMend::Retreat>(w->mend.value)) return "Home to mend";
  const std::optional<u32> target = live_target(m, *w);
  if (warship_is_moving(m, slot))
    return target ? fmt::format("Moving \u00b7 shelling {}", owner_and_kind(m, *target)) : "Moving to your destination";
  if (target)
    return fmt::format("{} {}", m.units[*target].kind == UnitKind::TradeShip ? "Hunting" : "Shelling",
                       owner_and_kind(m, *target));
  if (const std::optional<u32> chase = sim::warship_chase_target(m, slot); chase && *chase < m.units.size())
    return fmt::format("Closing on {}, {:.0f} tiles", owner_and_kind(m, *chase),
                       sim::tile_distance(*m.map, m.units[slot].tile, m.units[*chase].tile));
  return m.navy->held_ships.contains(slot) ? "Holding: guns only" : "Patrolling";
}

std::string warship_guard_text(bool rocketry) {
  return fmt::format(
      "It guards {} tiles around its destination: enemy landing boats first, then warships at war with you, are run "
      "down and shelled once within {}; a combat chase stays within {} of the point. With a port of yours it hunts "
      "trade ships within {}, then returns to its small patrol. Under {}% it returns to a port when free to patrol; "
      "docked, no gun can reach it. Beaten, it sinks.",
      rocketry ? 225 : 150, rocketry ? 120 : 80, rocketry ? 150 : 100, rocketry ? 225 : 150, 75);
}

void warship_port_button(ui::Ui& ui, const sim::ShipMend& mend, const sim::Match& m, HudActions& actions,
                         const sim::Unit& unit, u32 unit_id) {
  std::optional<u32> port;
  if (const auto* r = std::get_if<sim::ShipMend::Retreat>(&mend.value)) port = r->port;
  if (const auto* d = std::get_if<sim::ShipMend::Docked>(&mend.value)) port = d->port;
  const u32 width = m.map->width;
  if (port) {
    if (ship_button(ui, "Go to port"))
      actions.push_back(hud_action::LookAt{static_cast<f32>(*port % width) + 0.5f, static_cast<f32>(*port / width) + 0.5f});
    return;
  }
  if (!ship_button(ui, "Send home")) return;
  std::optional<u32> nearest;
  f64 best = std::numeric_limits<f64>::infinity();
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.owner != unit.owner || u.kind != UnitKind::Port) continue;
    const f64 d = sim::tile_distance(*m.map, u.tile, unit.tile);
    if (d < best) {
      best = d;
      nearest = u.tile;
    }
  }
  if (!nearest) return;
  if (const std::optional<u32> water = sim::water_neighbour(*m.map, *nearest))
    actions.push_back(hud_action::Order{act::MoveWarship{unit_id, *water}});
}

void own_warship_card(ui::Ui& ui, Hud& hud, const HudInput& in, u32 slot, HudActions& actions) {
  const sim::Match& m = *in.match;
  const sim::Unit& u = m.units[slot];
  const std::vector<ui::HeaderChip> chips = warship_state_chip(m, slot);
  ship_header(ui, hud, sim::unit_kind_name_for(m, u.owner, UnitKind::Warship), warship_guard_text(long_range(m, u.owner)),
              chips, "Warship", actions);
  warship_body(ui, m, slot);
  const sim::UnitData::Warship* w = warship_of(m, slot);
  const sim::ShipMend mend = w != nullptr ? w->mend : sim::ShipMend{};
  ui.horizontal([&](ui::Ui& row) { warship_port_button(row, mend, m, actions, u, sim::unit_id_of(m, slot)); });
}

void foreign_warship_card(ui::Ui& ui, Hud& hud, const HudInput& in, u32 slot, HudActions& actions) {
  const sim::Match& m = *in.match;
  const sim::Unit& u = m.units[slot];
  const std::vector<ui::HeaderChip> chips = warship_state_chip(m, slot);
  ship_header(ui, hud, sim::unit_kind_name_for(m, u.owner, UnitKind::Warship),
              "Another realm's warship: its hull, guard and guns are public.", chips, "Warship", actions);
  warship_body(ui, m, slot);
  const auto [word, colour] = relation_of(m, in.local_realm, u.owner);
  realm_owner_heading(ui, m, u.owner, word, colour);
  owner_relation_lines(ui, hud, m, in.local_realm, u.owner);
}

void trade_ship_card(ui::Ui& ui, Hud& hud, const HudInput& in, u32 slot, HudActions& actions) {
  const sim::Match& m = *in.match;
  const sim::Unit& u = m.units[slot];
  ship_header(ui, hud, sim::unit_kind_name_for(m, u.owner, UnitKind::TradeShip),
              "Another realm's trade ship: whose it is and where it sails are public.", {}, "Port", actions);
  const auto* t = u.data.get_if<sim::UnitData::TradeShip>();
  const bool held = t != nullptr && t->held_until > m.tick;
  const std::vector<std::string> lines = trade_ship_lines(m, u.data);
  for (usize i = 0; i < lines.size(); ++i) ui::ladder_label(ui, lines[i], i == 0 && held ? ui::GOLD : ui::DIM_TEXT);
  const auto [word, colour] = relation_of(m, in.local_realm, u.owner);
  realm_owner_heading(ui, m, u.owner, word, colour);
  owner_relation_lines(ui, hud, m, in.local_realm, u.owner);
}

}  // namespace wq::hud
