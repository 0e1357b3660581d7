#include "wq_hud/panels/dock.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/panels/dock_trays.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/orders/orders.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/switches.h"
#include "wq_ui/widgets/toggles.h"

namespace wq::hud {

namespace {

namespace act = sim::actions;

constexpr ui::Color32 TROOPS_BLUE = ui::Color32::from_rgb(50, 110, 220);
constexpr ui::Color32 ATTACK_RED = ui::Color32::from_rgb(214, 80, 64);
constexpr u64 TROOPS_TARGET = 38, KEEP_TARGET = 39, ATTACK_TARGET = 42;

void push_order(const DockInputs& in, sim::Action action) { in.actions.push_back(hud_action::Order{std::move(action)}); }

void divider(const DockInputs& in, ui::Ui& ui) {
  const auto [rect, r] = ui.allocate_exact_size({1, 86 * std::max(in.hud.dock_fit, 1.0f) + 18}, ui::Sense::hover());
  ui.painter().rect_filled(rect, ui::CornerRadius::same(0), ui::RIM);
}

// A column: a child region laid out top to bottom, items to the left, its own id scope.
template <class F>
void column(ui::Ui& ui, std::string_view id, F&& body) {
  const ui::Rect room = ui.available_rect_before_wrap();
  ui::Ui child = ui.child_ui_with_id(room, ui::Layout::top_down(ui::Align::Min), ui.id().with(id));
  body(child);
  ui.allocate_rect(child.min_rect(), ui::Sense::hover());
}

bool row_tapped(const ui::Ui& ui, const ui::Response& r) {
  const ui::InputState& in = ui.ctx().input();
  return r.clicked() || (r.hovered() && in.pointer.button_released(ui::PointerButton::Primary) &&
                         in.pointer.interact_pos && r.rect().contains(*in.pointer.interact_pos));
}

}  // namespace

ToggleTap toggle_row(ui::Ui& ui, std::string_view label, bool on, f32 s) {
  const auto [rect, r] = ui.allocate_exact_size({ui.available_width(), 44 * s}, ui::Sense::click_and_drag());
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Checkbox, true, std::string(label)));
  const ui::Rect knob{{rect.min.x + 8 * s, rect.center().y - 13 * s}, {rect.min.x + 54 * s, rect.center().y + 13 * s}};
  ui::icon_toggle(ui.painter(), knob, on, ui::SwitchMode::Normal, r.is_pointer_button_down_on(), true, s);
  ui.painter().text({knob.max.x + 12 * s, rect.center().y}, ui::Align2::left_center(), std::string(label),
                    ui::body_font(15 * s), ui::LIGHT_TEXT);
  return {row_tapped(ui, r), rect};
}

std::string march_text(f32 attack_share, f64 troops) {
  return fmt::format("{} march", game::format_compact_number(static_cast<f64>(attack_share) * troops));
}

std::string fleet_caption(usize ships, usize holding) {
  return fmt::format("Fleet \u00b7 {} ships{}", ships, holding > 0 ? fmt::format(" \u00b7 {} holding", holding) : "");
}

bool dock_control_hidden(const Hud& hud, u8 control) {
  const std::optional<CampaignRun>& run = hud.campaign_run;
  return run && run->lesson_gate == 1 && std::ranges::find(run->held_controls, control) != run->held_controls.end() &&
         std::ranges::find(run->released_controls, control) == run->released_controls.end();
}

void dock_muster_column(const DockInputs& in, ui::Ui& ui) {
  Hud& hud = in.hud;
  const bool phone = in.phone_scale.has_value();
  ui::dim_caption_label(ui, dock_text::MUSTER, phone, in.phone_scale.value_or(1));
  const ui::PointerState& pointer = ui.ctx().input().pointer;
  std::optional<ui::Pos2> drag = pointer.hover_pos;
  if (!drag && phone) drag = pointer.interact_pos;
  // A pointer over a layer on top of the dock (a full-screen overlay) moves no slider.
  if (drag) {
    const std::optional<ui::LayerId> over = ui.ctx().layer_id_at(*drag);
    if (over && *over != ui.layer_id()) drag.reset();
  }
  const ui::Vec2 size = phone ? ui::Vec2{210 * *in.phone_scale, 40 * *in.phone_scale} : ui::Vec2{210, 22};

  struct Slider {
    u8 control;
    std::string_view label, hover, anchor;
    f32& value;
    f32 minimum;
    ui::Color32 colour;
    bool marker;
  };
  const Slider sliders[] = {
      {0, dock_text::TROOPS, dock_text::TROOPS_HOVER, "dock.troops", hud.troop_share, 0.05f, TROOPS_BLUE, false},
      {1, dock_text::ATTACK, dock_text::ATTACK_HOVER, "dock.attack", hud.attack_share, 0.01f, ATTACK_RED, true},
  };
  for (const Slider& s : sliders) {
    if (dock_control_hidden(hud, s.control)) continue;
    const ui::Pos2 at = ui.available_rect_before_wrap().min;
    if (ui::ratio_slider(ui, drag, phone, s.value, s.minimum, s.colour, s.label, s.hover, size, s.marker)) {
      const f64 ratio = static_cast<f64>(s.value);
      push_order(in, s.control == 0 ? sim::Action{act::SetTroopRatio{ratio}} : sim::Action{act::SetAttackRatio{ratio}});
      hud.slider_moved = true;
    }
    const ui::Rect rect = ui::Rect::from_min_size(at, size);
    ui::register_anchor(ui.ctx(), s.anchor, rect);
    if (phone) {
      const u64 number = s.control == 0 ? 0 : std::min<u64>(hud.touch_zones.size(), 65535);
      hud.touch_zones.push_back({s.control == 0 ? TROOPS_TARGET : ATTACK_TARGET | number << 8, rect});
    }
  }

  const ui::Response march =
      ui::Label(ui::LayoutJob::simple_singleline(march_text(hud.attack_share, in.realm.troops), ui::body_font(12), ui::DIM_TEXT))
          .ui(ui);
  ui::hover_text(march, dock_text::MARCH_HOVER);

  if (dock_control_hidden(hud, 2)) return;
  bool keep = in.realm.auto_expand;
  if (phone) {
    // The phone-sized dock draws Keep expanding as the realm sheet's toggle
    // row, in a column as wide as the sliders; the flag changes when the order
    // has run in the match.
    const f32 s = *in.phone_scale;
    const ui::Rect room = ui.available_rect_before_wrap();
    ToggleTap row;
    ui.allocate_ui_at_rect(ui::Rect::from_min_size(room.min, {210 * s, 44 * s}),
                           [&](ui::Ui& c) { row = toggle_row(c, dock_text::KEEP_EXPANDING, keep, s); });
    hud.touch_zones.push_back({KEEP_TARGET, row.rect});
    ui::register_anchor(ui.ctx(), "dock.keep", row.rect);
    if (row.tapped) push_order(in, act::SetAutoExpand{!keep});
    return;
  }
  const ui::Response pill = ui::pill_button(ui, keep, dock_text::KEEP_EXPANDING, 13, ui::LIGHT_TEXT, 0);
  ui::hover_text(pill, dock_text::KEEP_HOVER);
  ui::register_anchor(ui.ctx(), "dock.keep", pill.rect());
  if (pill.changed()) push_order(in, act::SetAutoExpand{keep});
}

void dock_sections_row(const DockInputs& in, ui::Ui& ui) {
  column(ui, "muster", [&](ui::Ui& c) { dock_muster_column(in, c); });
  divider(in, ui);
  if (in.tiles) {
    column(ui, "tiles", [&](ui::Ui& c) { dock_phone_lower_block(in, c); });
    return;
  }
  column(ui, "build", [&](ui::Ui& c) { dock_build_column(in, c); });
  divider(in, ui);
  column(ui, "arsenal", [&](ui::Ui& c) { dock_arsenal_column(in, c); });
}

void fleet_stance_row(const DockInputs& in, ui::Ui& ui) {
  const std::span<const u32> ships = in.input.selected_ships;
  const auto& held = in.match.navy->held_ships;
  const usize holding = static_cast<usize>(std::ranges::count_if(ships, [&](u32 s) { return held.contains(s); }));
  ui::dim_caption_label(ui, fleet_caption(ships.size(), holding), false, 1);
  struct Stance {
    std::string_view label, hover;
    bool lit, hold;
  };
  for (const Stance& s : {Stance{dock_text::HOLD, dock_text::HOLD_HOVER, holding == ships.size(), true},
                          Stance{dock_text::PATROL, dock_text::PATROL_HOVER, holding == 0, false}}) {
    const ui::ButtonSpec spec{.label = std::string(s.label),
                              .size = ui::button_size::Compact{26},
                              .kind = s.lit ? ui::ButtonKind::Gold : ui::ButtonKind::Plain};
    const ui::Response r = ui::lit_button(ui, spec);
    ui::hover_text(r, s.hover);
    if (r.clicked())
      for (u32 ship : ships) push_order(in, act::ShipStance{ship, s.hold});
  }
}

void dock_body(const DockInputs& in, ui::Ui& ui) {
  auto style = std::make_shared<ui::Style>(ui.style());
  style->spacing.item_spacing = {6, 4};
  ui.set_style(style);
  ui.horizontal([&](ui::Ui& row) { dock_sections_row(in, row); });
  if (!in.input.selected_ships.empty()) ui.horizontal([&](ui::Ui& row) { fleet_stance_row(in, row); });
  if (!in.tiles) {
    const ui::Response chat = ui.horizontal([&](ui::Ui& row) { match_chat_strip(in, row); }).response;
    if (in.chat_rect_out) *in.chat_rect_out = chat.rect();
  }
}

}  // namespace wq::hud
