#include "wq_hud/touchaim/attack_panel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/touchaim/aim.h"
#include "wq_hud/touchaim/bar_bodies.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 ATTACK_PANEL_RIM = ui::Color32::from_rgb(255, 92, 92);
constexpr ui::Color32 ATTACK_PANEL_FILL = ui::Color32::from_rgb(16, 20, 32);
constexpr ui::Color32 ATTACK_PANEL_ACCENT = ui::Color32::from_rgb(255, 179, 71);

// The row's targets belong to this panel each frame.
void drop_row_targets(TargetState& t) {
  remove_targets(t, {HudTargetKind::Release, HudTargetKind::ByLand, HudTargetKind::BySea, HudTargetKind::Shot,
                     HudTargetKind::ShareOpen});
}

// A press on the ATTACK chip or its share panel keeps the row.
bool on_share_controls(const TargetState& t, ui::Pos2 at) {
  return std::ranges::any_of(t.targets, [&](const HudTarget& target) {
    switch (target.kind) {
      case HudTargetKind::ShareChip:
      case HudTargetKind::Preset:
      case HudTargetKind::Slider:
      case HudTargetKind::Less:
      case HudTargetKind::More: return target.rect.contains(at);
      default: return false;
    }
  });
}

}  // namespace

AttackPanelPlace attack_panel_place(f32 free, bool by_sea, f32 k, bool fits) {
  const f32 wide = (by_sea ? 736 : 600) * k;
  if (free >= wide) return {wide, false};
  if (fits) return {free, false};
  return {wide, true};
}

ui::Pos2 share_chip_anchor_at(f32 left, f32 bottom) { return {left, bottom + 8}; }

std::optional<ui::Rect> touch_target_row(ui::Context& ctx, Hud& hud, const HudInput& in, f32 k, f32 left,
                                         f32 bottom, ui::Rect tools, const AttackRowDrawing& drawing,
                                         HudActions& actions) {
  TargetState& t = hud.target;
  const ui::PointerState& pointer = ctx.input().pointer;
  if (pointer.button_pressed(ui::PointerButton::Primary)) hud.bar_press_at = in.anim_time;
  if (!aim_armed(hud, in)) t.attack_row_open = false;
  if (!t.attack_row_open || !drawing.row || !drawing.send_allowed) {
    drop_row_targets(t);
    return std::nullopt;
  }

  const f32 h = 44 * k, margin = std::round(k);
  const f32 free = tools.min.x - left - 14 * k - 3;
  const bool fits = free >= 150 * k &&
                    [&] {
                      const AttackRowLayout cells = attack_row_layout(ui::Rect::from_min_size({0, 0}, {free, h}), k,
                                                                      t.land_reach, 150 * k, TOUCH_ATTACK_WIDTHS);
                      return cells.info_visible && cells.info.width() >= 150 * k - 0.01f;
                    }();
  AttackPanelPlace place = attack_panel_place(free, t.land_reach, k, fits);
  f32 panel_bottom = place.raised ? tools.min.y - 6 * k : bottom;
  // Over the dock the row stands on the dock's top, at its full width.
  if (const std::optional<ui::Rect> dock = hud.dock_rect;
      dock && dock->min.x < left + place.width && dock->max.x > left && dock->min.y < panel_bottom) {
    place.width = (t.land_reach ? 736 : 600) * k;
    panel_bottom = dock->min.y - 6 * k;
  }
  // At most what stands between the left bound and the screen's right edge:
  // pushed back left by the screen, the row would slide under the ATTACK chip.
  place.width = std::min(place.width, ui::hud_screen_rect(ctx).max.x - 12 - left - 2 * margin - 3);

  drop_row_targets(t);
  std::vector<HudTarget> taps;
  const ui::Area area = ui::Area(ui::Id::make("touch_attack"))
                            .order(ui::Order::Middle)
                            .pivot(ui::Align2{ui::Align::Min, ui::Align::Max})
                            .fixed_pos({left, panel_bottom})
                            .sense(ui::Sense::hover());
  ui::note_hud_layer(ctx, area.layer());
  const ui::BoxStyle box{.stroke = {1.5f, ATTACK_PANEL_RIM},
                         .margin = ui::Vec2::splat(static_cast<f32>(ui::box_margin_byte(margin))),
                         .fill = ATTACK_PANEL_FILL,
                         .corner_radius = 10,
                         .sheen_colour = ATTACK_PANEL_ACCENT,
                         .sheen = true};
  ui::Rect rect = ui::Rect::nothing();
  area.show(ctx, [&](ui::Ui& ui) {
    rect = ui::panel_frame_show(box, ui, [&](ui::Ui& inner) {
             touch_attack_body(inner, place.width, h, hud, in, k, drawing, t.targets, taps);
           }).rect();
  });
  ui::register_anchor_rect(ctx, "touch_attack", rect);

  for (const HudTarget& tap : taps) {
    switch (tap.kind) {
      case HudTargetKind::Shot:
        // The release of the hold that opened the row sends nothing.
        if (!tap.shot || !drawing.send_allowed(hud.bar_press_at, t.row_opened_at)) break;
        actions.push_back(hud_action::TouchFire{tap.shot == view::ShotKind::Probe   ? u8{0}
                                                : tap.shot == view::ShotKind::Share ? u8{1}
                                                                                    : u8{2}});
        break;
      case HudTargetKind::ByLand: t.by_sea = false; break;
      case HudTargetKind::BySea: t.by_sea = true; break;
      case HudTargetKind::Release:
        t.attack_row_open = false;
        actions.push_back(hud_action::TouchAimReleased{});
        break;
      case HudTargetKind::ShareOpen: t.share_panel_open = !t.share_panel_open; break;
      default: break;
    }
  }
  if (t.attack_row_open && pointer.button_pressed(ui::PointerButton::Primary) && pointer.interact_pos) {
    const ui::Pos2 at = *pointer.interact_pos;
    const bool kept = rect.contains(at) || on_share_controls(t, at) || (t.card_rect && t.card_rect->contains(at));
    if (!kept) t.attack_row_open = false;
  }
  return rect;
}

}  // namespace wq::hud
