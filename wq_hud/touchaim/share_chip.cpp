#include "wq_hud/touchaim/share_chip.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_hud/areas/bodies.h"
#include "wq_hud/panels/minimap.h"
#include "wq_hud/touchaim/aim.h"
#include "wq_hud/touchaim/share_rows.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"

namespace wq::hud {

namespace {

constexpr std::string_view LOG_AIM_TARGET = "wq_app::target";
constexpr ui::Color32 WHITE_TEXT = ui::Color32::from_packed(0xfff8f4f2);
constexpr ui::Color32 GREY_TEXT = ui::Color32::from_packed(0xffa68e84);
constexpr ui::Color32 DIM_TEXT = ui::Color32::from_packed(0xffdeccc4);
constexpr ui::Color32 CHIP_RED = ui::Color32::from_packed(0xff5c5cff);
constexpr ui::Color32 OPEN_BLUE = ui::Color32::from_packed(0xff52cdff);
constexpr ui::Color32 RIM = ui::Color32::from_packed(0xff5c443a);
constexpr ui::Color32 FILL = ui::Color32::from_packed(0xff201410);
constexpr ui::Color32 FILL_OPEN = ui::Color32::from_packed(0xff36251e);

std::string percent(f32 share) { return fmt::format("{:.0f}%", static_cast<f64>(share) * 100); }

void paint_share_chip(ui::Painter& p, ui::Rect rect, const Hud& hud, bool counter_ready, bool open, f32 s) {
  const ui::CornerRadius radius = ui::CornerRadius::same(ui::CornerRadius::clamp_round(8 * s));
  p.rect_filled(rect, radius, open ? FILL_OPEN : FILL);
  p.rect_stroke(rect, radius, {1.5f, counter_ready ? CHIP_RED : open ? OPEN_BLUE : RIM});
  const f32 cy = rect.center().y;
  p.text({rect.min.x + 12, cy}, ui::Align2::left_center(), "ATTACK", ui::body_font(12 * s), GREY_TEXT);
  p.text({rect.max.x - 26, cy}, ui::Align2::right_center(), percent(hud.attack_share), ui::display_font(16 * s),
         WHITE_TEXT);
  const ui::Pos2 c{rect.max.x - 14, cy};
  if (counter_ready) {
    p.circle_stroke(c, 4.5f * s, {1.5f * s, CHIP_RED});
    for (const ui::Vec2 d : {ui::Vec2{1, 0}, ui::Vec2{-1, 0}, ui::Vec2{0, 1}, ui::Vec2{0, -1}})
      p.line_segment(c + d * (2.5f * s), c + d * (7 * s), {1.5f * s, CHIP_RED});
  } else {
    const f32 d = open ? 1.0f : -1.0f;
    p.polygon({{c.x - 5, c.y - 3 * d}, {c.x + 5, c.y - 3 * d}, {c.x, c.y + 4 * d}}, WHITE_TEXT, {});
  }
}

struct Panel {
  ui::Rect rect;
  std::optional<f32> picked;
  std::vector<HudTarget> targets;
};

// The share panel over the chip: its box, sized to the body (the caption, the
// presets, and the steps of ten round a slider, `SHARE_PANEL_GAP` apart).
Panel share_panel_window(ui::Context& ctx, ui::Rect chip, f32 share, f32 s) {
  constexpr f32 MARGIN_X = 12, MARGIN_Y = 8;
  const f32 gap = SHARE_PANEL_GAP, w = 48 * s, h = 44 * s;
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("share_panel")};
  ui::Ui measure(ctx, layer, layer.id.with("measure"), ctx.screen_rect());
  auto caption = measure.painter().layout_no_wrap(std::string(SHARE_PANEL_CAPTION), ui::body_font(13 * s), DIM_TEXT);
  const ui::Vec2 presets = share_presets_size(measure, w, h, gap);
  const ui::Vec2 stepper = share_stepper_size(measure, w, s, gap);
  const f32 inner_w = std::max({caption->size().x, presets.x, stepper.x});
  const f32 inner_h = caption->size().y + gap + presets.y + gap + stepper.y;
  const ui::Vec2 size{inner_w + 2 * MARGIN_X, inner_h + 2 * MARGIN_Y};
  const ui::Pos2 bottom_left{chip.min.x, chip.min.y - 8};
  Panel out;
  out.rect = ui::Rect{{bottom_left.x, bottom_left.y - size.y}, {bottom_left.x + size.x, bottom_left.y}};

  ui::Ui ui(ctx, layer, layer.id, out.rect);
  ui::BoxStyle style;
  style.stroke = {1, RIM};
  style.fill = FILL;
  style.corner_radius = 10;
  style.margin = {MARGIN_X, MARGIN_Y};
  style.sheen_colour = ui::Color32::from_packed(0xff47b3ff);
  style.kind = 4;
  style.sheen = true;
  ui::paint_panel_box(style, ui.painter(), out.rect);
  const ui::Rect inner{{out.rect.min.x + MARGIN_X, out.rect.min.y + MARGIN_Y},
                       {out.rect.max.x - MARGIN_X, out.rect.max.y - MARGIN_Y}};
  ui::Ui body(ctx, layer, layer.id.with("body"), inner);
  const ui::PointerState& pointer = ctx.input().pointer;
  const std::optional<f32> pointer_x = pointer.interact_pos ? std::optional<f32>(pointer.interact_pos->x) : std::nullopt;
  share_panel_body(
      body, s, [&](ui::Ui& row) { share_presets_body(row, share, w, h, out.targets, out.picked); },
      [&](ui::Ui& row) { share_stepper_body(row, w, s, out.targets, out.picked, share, pointer_x); });
  return out;
}

}  // namespace

ui::Rect share_chip_rect(ui::Context& ctx, ui::Pos2 anchor, f32 s) {
  ui::Painter measure(ctx, {ui::Order::Foreground, ui::Id::make("share_chip")}, ctx.screen_rect());
  const f32 words = measure.layout_no_wrap("ATTACK", ui::body_font(12 * s), GREY_TEXT)->size().x +
                    measure.layout_no_wrap("100%", ui::display_font(16 * s), WHITE_TEXT)->size().x + 46;
  const f32 w = std::max(2.6f * 48 * s, words), h = 44 * s;
  const f32 bottom = anchor.y - 8;
  return ui::Rect{{anchor.x, bottom - h}, {anchor.x + w, bottom}};
}

std::optional<f32> share_change(f32 share, f32 picked) {
  const f32 v = std::clamp(std::round(picked * 100) / 100, 0.01f, 1.0f);
  if (std::abs(v - share) > 0.004f) return v;
  return std::nullopt;
}

void draw_share_chip(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions, f64 now) {
  TargetState& t = hud.target;
  remove_targets(t, {HudTargetKind::ShareChip, HudTargetKind::Preset, HudTargetKind::Slider, HudTargetKind::Less,
                     HudTargetKind::More});
  if (!hud.chip_anchor) {
    t.share_panel_open = false;
    return;
  }
  const f32 s = hud.touch_scale.value_or(1.0f);
  const ui::Rect chip = share_chip_rect(ctx, *hud.chip_anchor, s);
  const bool armed = aim_armed(hud, input);
  const bool counter_ready = armed && t.rival && t.odds_card_shown && !t.attack_row_open;

  const ShareChipPress press = share_chip_button(ctx, hud, chip, counter_ready, s);
  t.targets.push_back({HudTargetKind::ShareChip, std::nullopt, std::nullopt, chip});

  const ui::PointerState& pointer = ctx.input().pointer;
  const bool held = press.held;
  if (press.tapped) {
    if (counter_ready) {
      t.attack_row_open = true;
      t.row_opened_at = now;
    } else {
      t.share_panel_open = !t.share_panel_open;
    }
  }
  if (held && input.match && !view::match_waiting(*input.match)) {
    if (armed) {
      t.row_opened_at = now;
      t.share_panel_open = false;
      t.attack_row_open = true;
      log::info(LOG_AIM_TARGET, "touch: ATTACK held: the attack row open");
    } else {
      hud.send_message = HudHint{"Tap a target first", input.anim_time};
      hud.message_flag = true;
      t.send_attempted = false;
      log::info(LOG_AIM_TARGET, "touch: ATTACK held with nothing to attack");
    }
  }

  if (!t.share_panel_open) return;
  Panel panel = share_panel_window(ctx, chip, hud.attack_share, s);
  for (HudTarget& target : panel.targets) t.targets.push_back(std::move(target));
  if (panel.picked)
    if (const auto v = share_change(hud.attack_share, *panel.picked)) {
      hud.attack_share = *v;
      actions.push_back(hud_action::Order{sim::actions::SetAttackRatio{static_cast<f64>(*v)}});
    }
  if (pointer.button_pressed(ui::PointerButton::Primary) && pointer.interact_pos &&
      share_panel_closes(*pointer.interact_pos, panel.rect, chip, t))
    t.share_panel_open = false;
}

ShareChipPress share_chip_button(ui::Context& ctx, Hud& hud, ui::Rect chip, bool counter_ready, f32 s) {
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("share_chip")};
  ui::Ui ui(ctx, layer, layer.id, chip);
  const ui::Response response = ui.interact(chip, layer.id.with("chip"), ui::Sense::click());
  paint_share_chip(ui.painter(), chip, hud, counter_ready, hud.target.share_panel_open, s);
  response.widget_info(
      ui::WidgetInfo::selected_state(ui::WidgetType::Button, true, hud.target.share_panel_open, "ATTACK"));
  // The release that ends a long press is no click.
  const bool latched = hud.long_press_latched;
  ShareChipPress out;
  out.held = long_press_in_rect(ctx, hud, response);
  out.tapped = response.clicked() && !latched;
  return out;
}

bool share_panel_closes(ui::Pos2 at, ui::Rect panel, ui::Rect chip, const TargetState& state) {
  if (panel.contains(at) || chip.contains(at)) return false;
  if (state.attack_row_open)
    for (const HudTarget& target : state.targets)
      if (target.kind == HudTargetKind::ShareOpen && target.rect.contains(at)) return false;
  return true;
}

}  // namespace wq::hud
