#include "wq_hud/cards/orbit_card.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/warboard/jam_timers.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

namespace act = sim::actions;

constexpr ui::Color32 ORBIT_GREY = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 ORBIT_STATE = ui::Color32::from_rgb(120, 214, 224);
constexpr ui::Color32 ORBIT_TITLE = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 ORBIT_READY = ui::Color32::from_rgb(94, 227, 111);
constexpr u8 AIM_JAM = 4;
constexpr u8 AIM_LASER = 5;
constexpr u32 ORBIT_JAM_WARNING_SECONDS = 15;
constexpr u32 ORBIT_JAM_SECONDS = 10;

// Toward zero; beyond the 32-bit range it saturates, and not a number is 0.
i64 orbit_cell(f64 v) {
  if (std::isnan(v)) return 0;
  constexpr f64 lo = static_cast<f64>(std::numeric_limits<i32>::min()), hi = static_cast<f64>(std::numeric_limits<i32>::max());
  return static_cast<i64>(std::trunc(std::clamp(v, lo, hi)));
}

std::string_view orbit_realm_name(const sim::Match& m, u16 realm) {
  return realm < m.players.size() ? std::string_view(m.players[realm].name) : std::string_view("?");
}

void orbit_label(ui::Ui& ui, std::string text, ui::Color32 colour) {
  ui::Label(ui::LayoutJob::simple(std::move(text), ui::body_font(12), colour, ui.available_width())).ui(ui);
}

}  // namespace

std::string orbit_clock(const sim::Match& m, std::optional<u32> tick) {
  if (!tick) return "-";
  const u32 left = *tick > m.tick ? *tick - m.tick : 0;
  return game::clock_text_down(left);
}

std::string orbit_place(const sim::Match& m, f64 x, f64 y) {
  const i64 cx = orbit_cell(x), cy = orbit_cell(y);
  const sim::TileMap& map = *m.map;
  if (cx < 0 || cy < 0 || cx >= static_cast<i64>(map.width) || cy >= static_cast<i64>(map.height)) return "the edge";
  const u32 tile = static_cast<u32>(cy) * map.width + static_cast<u32>(cx);
  const u16 owner = m.tile_owner[tile];
  if (owner != 0 && owner < m.players.size()) return m.players[owner].name;
  return (map.terrain[tile] & sim::LAND_BIT) != 0 ? "open land" : "the sea";
}

std::string orbit_state_text(const sim::Match& m, std::map<u32, Hud::JamStart>& cache, u16 local, u32 slot) {
  const auto* s = m.units[slot].data.get_if<sim::UnitData::Satellite>();
  const bool propaganda = s->kind != sim::SatKind::Laser;
  const u32 unit = sim::unit_id_of(m, slot);
  const std::string_view word = propaganda ? "AIMED at" : "HUNTING";
  return std::visit(
      [&](const auto& o) -> std::string {
        using O = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<O, sim::SatOrder::Auto>) {
          return propaganda ? "NOT AIMED \u00b7 choose a realm to jam"
                            : "AUTO \u00b7 over your main front, attacks on you double";
        } else if constexpr (std::is_same_v<O, sim::SatOrder::Hold>) {
          return "HOLD \u00b7 stays put, charge kept";
        } else if constexpr (std::is_same_v<O, sim::SatOrder::Tile>) {
          return fmt::format("AIMED \u00b7 fires in {}", orbit_clock(m, sim::flight_entry_of(m, slot, s->order)));
        } else if constexpr (std::is_same_v<O, sim::SatOrder::Realm>) {
          const std::string_view name = orbit_realm_name(m, o.realm);
          for (const sim::BeamWarning& w : m.space->beam_assignments)
            if (w.satellite == slot) return fmt::format("TUNING IN to {} \u00b7 lands in {}", name, orbit_clock(m, w.due));
          if (!sim::pair_blocked_either_way(m, local, o.realm))
            return fmt::format("{} {} \u00b7 waiting: not at war", word, name);
          const std::optional<u32> at =
              propaganda ? flight_entry_cached(cache, m, unit, o.realm) : sim::flight_entry_of(m, slot, s->order);
          return fmt::format("{} {} \u00b7 {} in {}", word, name, propaganda ? "lands" : "fires", orbit_clock(m, at));
        } else {
          const auto target = sim::satellite_target_of(m, slot);
          const std::string name = target ? std::string(orbit_realm_name(m, target->first)) : std::string("a fight");
          return fmt::format("ON {} \u00b7 fires in {}", name, orbit_clock(m, sim::flight_entry_of(m, slot, s->order)));
        }
      },
      s->order.value);
}

SatelliteCharge satellite_charge_status(const sim::Match& m, u32 ready_tick) {
  if (m.tick >= ready_tick) return {"READY", ORBIT_READY};
  // Whole seconds left, at most 120.
  const u32 left = std::min<u32>(ready_tick - m.tick, 1200);
  return {fmt::format("CHARGING {:.0f}s", left / 10.0), ORBIT_GREY};
}

ui::Response charge_status_line(ui::Ui& ui, const sim::Match& m, u32 ready_tick) {
  const SatelliteCharge charge = satellite_charge_status(m, ready_tick);
  return ui::section_heading(ui, charge.text, charge.colour);
}

void orbit_card_title(ui::Ui& ui, sim::SatKind kind, u32 next_act, const sim::Match& m) {
  ui::Label(ui::LayoutJob::simple_singleline(kind == sim::SatKind::Laser ? "Laser Satellite" : "Propaganda Satellite",
                                             ui::body_font(13), ORBIT_TITLE))
      .ui(ui);
  // The charge stands at the right end of the row.
  ui.with_layout(ui::Layout::right_to_left(ui::Align::Center), [&](ui::Ui& right) {
    charge_status_line(right, m, next_act);
  });
}

void orbit_card_buttons(ui::Ui& ui, sim::SatKind kind, u8& aim_mode, const sim::SatOrder& order, HudActions& actions,
                        u32 unit) {
  const bool hold = std::holds_alternative<sim::SatOrder::Hold>(order.value);
  const bool aimed = std::holds_alternative<sim::SatOrder::Tile>(order.value) ||
                     std::holds_alternative<sim::SatOrder::Realm>(order.value) ||
                     std::holds_alternative<sim::SatOrder::Front>(order.value);
  if (kind != sim::SatKind::Laser) {
    const std::string hover = fmt::format(
        "Then click a realm at war with you (or embargoed) on the map, or use Jam in the Realms list. It flies to their "
        "ground and lands there, told to everyone {} s before, and jams them {} s.",
        ORBIT_JAM_WARNING_SECONDS, ORBIT_JAM_SECONDS);
    if (card_order_button(ui, "Jam a realm", aim_mode == AIM_JAM ? ui::ButtonKind::Gold : ui::ButtonKind::Plain, hover,
                          true, "P"))
      aim_mode = aim_mode == AIM_JAM ? 0 : AIM_JAM;
  } else {
    if (card_order_button(ui, "Aim", aim_mode == AIM_LASER ? ui::ButtonKind::Gold : ui::ButtonKind::Plain, ""))
      aim_mode = aim_mode == AIM_LASER ? 0 : AIM_LASER;
    if (card_order_button(ui, hold ? "Release" : "Hold", hold ? ui::ButtonKind::Gold : ui::ButtonKind::Plain,
                          "Hold keeps it where it is and keeps its charge; Release puts it on Auto over your main front."))
      actions.push_back(hud_action::Order{act::HoldFire{.unit = unit, .hold = !hold}});
    if (!std::holds_alternative<sim::SatOrder::Auto>(order.value) &&
        card_order_button(ui, "Auto", ui::ButtonKind::Plain, ""))
      actions.push_back(hud_action::Order{act::UnitOrder{.unit = unit, .order = sim::SatOrder::Auto{}}});
  }
  if (aimed && card_order_button(ui, "Cancel", ui::ButtonKind::Plain, ""))
    actions.push_back(hud_action::Order{act::UnitOrder{.unit = unit, .order = sim::SatOrder::Hold{}}});
}

void satellite_heading_body(ui::Ui& ui, sim::SatKind kind, u32 charge, const sim::Match& match) {
  orbit_card_title(ui, kind, charge, match);
}

void satellite_controls_body(ui::Ui& ui, sim::SatKind kind, u8& aim_mode, const sim::SatOrder& order,
                             HudActions& actions, u32 unit) {
  orbit_card_buttons(ui, kind, aim_mode, order, actions, unit);
}

void orbit_card(const OrbitCardContext& c, ui::Ui& ui) {
  const sim::Match& m = c.match;
  const ui::UiMetrics metrics = ui::ui_metrics(ui.ctx()).value_or(ui::UiMetrics::desktop());
  ui::dim_caption(ui, "Orbit", metrics.is_touch, metrics.interact_height / 44);
  if (c.satellites.empty()) {
    ui.add_space(4);
    const ui::Response r = ui::Label(ui::LayoutJob::simple_singleline(
                                         fmt::format("No craft \u00b7 pad ({})", sim::launch_pad_capacity(m, c.local)),
                                         ui::body_font(12), ORBIT_GREY))
                               .ui(ui);
    ui::hover_text_owned(r, fmt::format("Build a launch pad ({}) and lift something.", "0"));
    return;
  }
  for (const u32 slot : c.satellites) {
    const auto* s = m.units[slot].data.get_if<sim::UnitData::Satellite>();
    if (s == nullptr) continue;
    ui.add_space(6);
    const auto [line, line_response] = ui.allocate_exact_size({ui.available_width(), 1}, ui::Sense::hover());
    ui.painter().rect_filled(line, ui::CornerRadius{}, ui::RIM);
    ui.horizontal([&](ui::Ui& row) { satellite_heading_body(row, s->kind, s->next_act, m); });
    orbit_label(ui, fmt::format("over {}", orbit_place(m, s->x, s->y)), ORBIT_GREY);
    orbit_label(ui, orbit_state_text(m, c.jam_start_cache, c.local, slot), ORBIT_STATE);
    const u32 unit = sim::unit_id_of(m, slot);
    ui.horizontal([&](ui::Ui& row) { satellite_controls_body(row, s->kind, c.aim_mode, s->order, c.actions, unit); });
  }
}

}  // namespace wq::hud
