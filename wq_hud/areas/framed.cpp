#include "wq_hud/areas/framed.h"

#include "wq_hud/areas/bodies.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include <string>

#include <fmt/format.h>

#include "wq_hud/jam/static.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 AREA_RIM = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 AREA_FILL = ui::Color32::from_rgb(16, 20, 32);
constexpr ui::Color32 AREA_SHEEN = ui::Color32::from_rgb(255, 179, 71);
constexpr ui::Color32 ORBIT_FILL = ui::Color32::from_rgba_premultiplied(16, 20, 34, 248);
constexpr ui::Color32 BANNER_RED = ui::Color32::from_rgb(255, 92, 92);

// The panel margin of the stored UI metrics, 12 by 10 without.
ui::Vec2 panel_margin(const ui::Context& ctx) {
  if (const std::optional<ui::UiMetrics> m = ui::ui_metrics(ctx)) return {f32(m->panel_margin), f32(m->panel_margin_y)};
  return {12, 10};
}

u8 scaled_channel(u8 v) { return static_cast<u8>(std::lround(v * 220.0 / 255.0)); }

f32 align_at(f32 min, f32 max, ui::Align a) {
  switch (a) {
    case ui::Align::Min: return min;
    case ui::Align::Center: return (min + max) * 0.5f;
    case ui::Align::Max: return max;
  }
  return min;
}

}  // namespace

ui::BoxStyle area_box(const ui::Context& ctx, BoxedArea member, const AreaLook& look) {
  ui::BoxStyle box{.stroke = {1.5f, AREA_RIM},
                   .margin = {24, 24},
                   .fill = AREA_FILL,
                   .corner_radius = 14,
                   .sheen_colour = AREA_SHEEN,
                   .sheen = false};
  const f32 s = look.scale;
  switch (member) {
    case BoxedArea::CatchingUp:
    case BoxedArea::Pause: break;
    case BoxedArea::ReplayBar:
    case BoxedArea::SpawnStrip:
      box.corner_radius = 10;
      box.margin = panel_margin(ctx);
      box.sheen = true;
      break;
    case BoxedArea::OrbitLayer:
      box.corner_radius = 10;
      box.margin = panel_margin(ctx);
      box.sheen = true;
      box.fill = ORBIT_FILL;
      break;
    case BoxedArea::SpawnStripScaled:
      box.corner_radius = 10;
      box.margin = {14 * s, 8 * s};
      box.sheen = true;
      break;
    case BoxedArea::End:
      if (look.touch) {
        box.corner_radius = 14 * s;
        box.margin = {20 * s, 20 * s};
        box.sheen = true;
      }
      break;
    case BoxedArea::RingCard:
      box.corner_radius = 10;
      box.margin = {8 * s, 8 * s};
      if (look.realm_colour) {
        const ui::Color32 c = *look.realm_colour;
        box.stroke.color = ui::Color32::from_rgb(scaled_channel(c.r), scaled_channel(c.g), scaled_channel(c.b));
      }
      break;
    case BoxedArea::NetBanner:
      box.corner_radius = 10;
      box.margin = panel_margin(ctx);
      box.sheen = true;
      if (look.red) box.stroke.color = BANNER_RED;
      break;
  }
  return box;
}

ui::Area hud_pinned_area(const ui::Context& ctx, std::string_view id, ui::Align2 align, ui::Vec2 offset, ui::Order order) {
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const ui::Pos2 pivot{align_at(screen.min.x, screen.max.x, align.x) + offset.x,
                       align_at(screen.min.y, screen.max.y, align.y) + offset.y};
  return ui::Area(ui::Id::make(id)).order(order).pivot(align).fixed_pos(pivot).sense(ui::Sense::hover()).constrain_to(screen);
}

ui::Rect boxed_area(const ui::Area& area, ui::Context& ctx, BoxedArea member, const AreaLook& look,
                    const AreaContent& content) {
  const ui::Rect rect = styled_area(area, ctx, area_box(ctx, member, look), content);
  if (member == BoxedArea::SpawnStrip) ui::register_anchor(ctx, "spawn_strip", rect);
  return rect;
}

ui::Rect styled_area(const ui::Area& area, ui::Context& ctx, const ui::BoxStyle& box, const AreaContent& content) {
  ui::note_hud_layer(ctx, area.layer());
  ui::Rect rect = ui::Rect::nothing();
  area.show(ctx, [&](ui::Ui& ui) { rect = ui::panel_frame_show(box, ui, content).rect(); });
  return rect;
}

ui::Rect pause_area(const ui::Area& area, ui::Context& ctx, const AreaContent& content) {
  return boxed_area(area, ctx, BoxedArea::Pause, {}, content);
}

ui::Rect replay_bar_area(const ui::Area& area, ui::Context& ctx, const AreaContent& content) {
  return boxed_area(area, ctx, BoxedArea::ReplayBar, {}, content);
}

ui::Rect orbit_layer_area(const ui::Area& area, ui::Context& ctx, f32 width, const AreaContent& content) {
  const f32 inner = std::max(width - 2 * area_box(ctx, BoxedArea::OrbitLayer).margin.x, 0.0f);
  return boxed_area(area, ctx, BoxedArea::OrbitLayer, {}, [&](ui::Ui& ui) {
    // The rows stay within the layer's width, however wide they would grow.
    fixed_width_column(ui, inner, false, content);
  });
}

ui::Rect spawn_strip_area(const ui::Area& area, ui::Context& ctx, const AreaContent& content) {
  return boxed_area(area, ctx, BoxedArea::SpawnStrip, {}, content);
}

ui::Rect spawn_strip_scaled_area(const ui::Area& area, ui::Context& ctx, f32 scale, const AreaContent& content) {
  return boxed_area(area, ctx, BoxedArea::SpawnStripScaled, {.scale = scale}, content);
}

ui::Rect end_area(const ui::Area& area, ui::Context& ctx, std::optional<f32> touch_scale, const AreaContent& content) {
  return boxed_area(area, ctx, BoxedArea::End, {.scale = touch_scale.value_or(1), .touch = touch_scale.has_value()},
                    content);
}

ui::Rect ring_card_area(const ui::Area& area, ui::Context& ctx, f32 scale, std::optional<ui::Color32> realm_colour,
                        const AreaContent& content) {
  return boxed_area(area, ctx, BoxedArea::RingCard, {.scale = scale, .realm_colour = realm_colour}, content);
}

ui::Rect net_banner_area(const ui::Area& area, ui::Context& ctx, bool red, const AreaContent& content) {
  return boxed_area(area, ctx, BoxedArea::NetBanner, {.red = red}, content);
}

std::string catch_up_time_text(f32 seconds_left) {
  const f64 rounded = std::isnan(seconds_left) ? 0.0 : std::round(static_cast<f64>(seconds_left));
  const u64 s = static_cast<u64>(std::clamp(rounded, 0.0, 4294967295.0));
  if (s < 60) return fmt::format("{} s of the match to run", s);
  return fmt::format("{}:{:02} of the match to run", s / 60, s % 60);
}

void catch_up_panel(ui::Ui& outer, f32 seconds_left, f32 fraction) {
  ui::Ui ui = outer.child_ui(ui::Rect::from_min_size(outer.available_rect_before_wrap().min, {300, 100000}),
                             ui::Layout::top_down(ui::Align::Min));
  sheet_title_bar(ui, "Catching up", false, false, 1);
  ui.add_space(8);
  ui::Label(ui::LayoutJob::simple_singleline(catch_up_time_text(seconds_left), ui::body_font(13), ui::SOFT_OUTLINE))
      .ui(ui);
  ui.add_space(12);
  const auto [bar, resp] = ui.allocate_exact_size({ui.available_width(), 6}, ui::Sense::hover());
  progress_indicator_info(resp);
  ui.painter().rect_filled(bar, ui::CornerRadius::same(3), ui::Color32::from_rgb(8, 10, 18));
  if (std::isfinite(fraction) && fraction > 0)
    ui.painter().rect_filled({bar.min, {bar.min.x + bar.width() * std::min(fraction, 1.0f), bar.max.y}},
                             ui::CornerRadius::same(3), ui.is_enabled() ? ui::GOLD : ui::RIM);
  outer.advance_cursor_after_rect(ui.min_rect());
}

ui::Rect hud_window(const ui::Area& area, ui::Context& ctx, f32 seconds_left, f32 fraction) {
  return boxed_area(area, ctx, BoxedArea::CatchingUp, {},
                    [&](ui::Ui& inner) { catch_up_panel(inner, seconds_left, fraction); });
}

void jam_static_area(const ui::Area& area, ui::Context& ctx, ui::Rect rect, f32 strength,
                     std::optional<ui::TextureId> texture, ui::Vec2 offset, f32 k) {
  const auto channel = [](f32 v) { return static_cast<u8>(std::clamp(v, 0.0f, 255.0f)); };
  area.show(ctx, [&](ui::Ui& ui) {
    ui::Painter& p = ui.painter();
    // The shade's bytes are stored as given (premultiplied); at alpha 0 it is
    // left clear, so a static at no strength shows nothing.
    const u8 shade = channel(74 * strength);
    p.rect_filled(rect, ui::CornerRadius::same(4),
                  shade == 0 ? ui::TRANSPARENT : ui::Color32::from_rgba_premultiplied(8, 10, 18, shade));
    if (!texture) return;
    const u8 grey = channel(0.27450982f * 255 * strength + 0.5f);
    jam_static_quads(p, *texture, rect, offset, k, ui::Color32::from_rgba_premultiplied(grey, grey, grey, grey));
  });
}

ui::Response jam_static_block_area(const ui::Area& area, ui::Context& ctx, ui::Rect rect) {
  ui::Response response;
  area.show(ctx, [&](ui::Ui& ui) { response = ui.allocate_rect(rect, ui::Sense::click()); });
  return response;
}

ui::Rect hud_overlay_line(ui::Context& ctx, std::string_view id, ui::Pos2 pos, std::string_view text,
                          ui::Color32 colour, f32 scale) {
  const ui::Area area = ui::Area(ui::Id::make(id)).order(ui::Order::Middle).fixed_pos(pos).interactable(false);
  ui::note_hud_layer(ctx, area.layer());
  ui::Rect drawn;
  area.show(ctx, [&](ui::Ui& ui) {
    drawn = ui::Label(ui::LayoutJob::simple_singleline(std::string(text), ui::body_font(13 * scale), colour)).wrap(false).ui(ui).rect();
  });
  return drawn;
}

ui::Response phone_air_focus_order_area(const ui::Area& area, ui::Context& ctx, std::string_view label,
                                        ui::Color32 colour, f32 scale, HudActions& actions) {
  ui::Response response;
  area.show(ctx, [&](ui::Ui& ui) {
    const std::string text = std::string(label) + " \u00d7";
    // No wider than the area's room: a line too long for it breaks.
    const f32 wrap = std::max(ui.available_width() - 24 * scale, 1.0f);
    auto galley = ui.ctx().layout_wrapped(text, ui::body_font(13 * scale), colour, wrap);
    const ui::Vec2 size{std::max(64 * scale, galley->size().x + 24 * scale), std::max(44 * scale, galley->size().y)};
    auto [rect, r] = ui.allocate_exact_size(size, ui::Sense::click());
    ui.painter().rect(rect, ui::CornerRadius::same(ui::box_radius_byte(10 * scale)), AREA_FILL, {1.5f, colour});
    ui.painter().galley(rect.center() - galley->size() * 0.5f, galley, colour);
    ui::button_widget_info(r, true, text);
    ui::register_anchor_rect(ctx, "phone_air_focus_order", rect);
    if (r.clicked()) actions.push_back(hud_action::Order{sim::Action(sim::actions::AirFocus{std::nullopt})});
    response = r;
  });
  return response;
}

void phone_research_page_area(const ui::Area& area, ui::Context& ctx, ui::Rect page, f32 scale,
                              const AreaContent& body) {
  area.show(ctx, [&](ui::Ui& ui) {
    ui.painter().rect_filled(page, ui::CornerRadius{}, ui::Color32::from_rgb(10, 13, 22));
    ui::Ui inner = ui.child_ui(page, ui::Layout::top_down(ui::Align::Min));
    {
      const ui::CellScope<f32> least(ui::ui_min_text_size(), 12 * scale);
      const ui::CellScope<f32> text(ui::ui_text_scale(), std::max(scale, 0.01f));
      body(inner);
    }
    ui.allocate_rect(page, ui::Sense::hover());
  });
  ui::register_anchor_rect(ctx, "phone_research", page);
}

ui::Response lesson_pin_area(const ui::Area& area, ui::Context& ctx, ui::Rect pin, f32 s, f32 inset,
                             const std::shared_ptr<const ui::Galley>& text, std::string_view label) {
  constexpr ui::Color32 PIN_INK = ui::Color32::from_rgb(255, 214, 140);
  ui::Response response;
  area.show(ctx, [&](ui::Ui& ui) {
    response = ui.allocate_rect(pin, ui::Sense::hover());
    response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(label)));
    ui::Painter& p = ui.painter();
    p.rect_filled(pin.translate({0, 3 * s}), ui::CornerRadius::same(12), ui::Color32::from_rgba_premultiplied(0, 0, 0, 90));
    p.rect(pin, ui::CornerRadius::same(12), AREA_FILL, {1.5f, PIN_INK});
    const f32 x0 = pin.min.x + inset, m = pin.center().y;
    p.polygon({{x0, m - 6 * s}, {x0 + 9 * s, m}, {x0, m + 6 * s}}, PIN_INK, {});
    if (text) p.galley({pin.min.x + inset + 14 * s, pin.min.y + inset}, text, ui::TRANSPARENT);
  });
  return response;
}

}  // namespace wq::hud
