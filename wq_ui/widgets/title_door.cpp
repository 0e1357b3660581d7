#include "wq_ui/widgets/title_door.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/fit_text.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::ui {

namespace {

constexpr Color32 DANGER_FILL = Color32::from_rgb(75, 48, 62);
constexpr Color32 DANGER_FILL_LIT = Color32::from_rgb(102, 55, 66);
constexpr f32 LIGHT_SECONDS = 0.08f;

f64 to_linear(u8 c) {
  const f64 x = c / 255.0;
  return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}
u8 from_linear(f64 x) {
  x = std::clamp(x, 0.0, 1.0);
  const f64 s = x <= 0.0031308 ? x * 12.92 : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
  return static_cast<u8>(std::clamp(std::round(s * 255.0), 0.0, 255.0));
}

// A phone's row of four doors can be narrower than a long title at 16 points:
// like every text that must fit a box, the title then shrinks in steps of half
// a point until it fits within the door's margins, to 7 x the scale at the
// least, and is cut with "…" only below that.
std::shared_ptr<const Galley> fit_door_title(Context& ctx, std::string_view text, std::shared_ptr<const Galley> title,
                                             f32 room, f32 scale, Color32 colour) {
  f32 size = 16 * scale;
  while (title->size().x > room && size > 7 * scale) {
    size = std::max(7 * scale, size - 0.5f);
    title = ctx.layout_no_wrap(std::string(text), display_font(size), colour);
  }
  if (title->size().x > room) title = elided_line_galley(ctx, text, display_font(size), room);
  return title;
}

}  // namespace

Color32 blend_linear(Color32 a, Color32 b, f32 t) {
  const f64 k = std::clamp(static_cast<f64>(t), 0.0, 1.0);
  auto mix = [&](u8 x, u8 y) { return from_linear((1 - k) * to_linear(x) + k * to_linear(y)); };
  return Color32::from_rgb(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
}

DoorPaint door_paint(bool open, bool danger, bool hovered, f32 light) {
  if (!open) return {ui::DARK_FILL, RIM, DIM_TEXT, DIM_TEXT};
  if (danger) return {blend_linear(DANGER_FILL, DANGER_FILL_LIT, light), WARNING_RED, LIGHT_TEXT, WARNING_RED};
  return {blend_linear(ui::CONTROL_FILL, ui::HOVER_FILL, light), hovered ? ui::SOFT_OUTLINE : RIM, LIGHT_TEXT,
          LIGHT_TEXT};
}

Response title_door(Ui& ui, Rect rect, const DoorSpec& spec, bool touch, f32 scale, bool compact, bool danger) {
  Context& ctx = ui.ctx();
  const bool open = spec.open != 0;
  const Id id = Id::make("title_door").with(spec.title);
  const Response response = ui.interact(rect, id, open ? Sense::click() : Sense{true, false, false});
  const bool hot = open && (response.hovered() || response.is_pointer_button_down_on());
  const f32 light = ctx.animate_bool_with_time(id.with("lit"), hot, LIGHT_SECONDS);
  const f32 l = touch ? scale : 1.0f;
  const DoorPaint look = door_paint(open, danger, hot, light);

  Painter& p = ui.painter();
  const BoxStyle box{.stroke = {1.5f, look.stroke},
                     .margin = {12 * l, 12 * l},
                     .fill = look.fill,
                     .corner_radius = 10 * l,
                     .sheen_colour = AMBER,
                     .kind = 3,
                     .sheen = false};
  paint_panel_box(box, p, rect);
  auto title = ctx.layout_no_wrap(std::string(spec.title), display_font(16 * l), look.title);

  if (!touch) {
    const f32 x0 = rect.min.x, cy = rect.center().y;
    draw_icon(p, Rect{{x0 + 16, cy - 12}, {x0 + 40, cy + 12}}, spec.icon, look.icon);
    std::shared_ptr<const Galley> line;
    f32 t = 0;
    if (open) {
      line = elided_line_galley(ctx, spec.subtitle, body_font(12), std::max(1.0f, rect.max.x - x0 - 96));
      t = line->size().y;
    } else {
      t = coming_soon_pill_size(ctx, false, 1).y;
    }
    const f32 top = cy - (title->size().y + 4 + t) / 2;
    p.galley({x0 + 56, top}, title, look.title);
    const f32 below = top + title->size().y + 4;
    if (open) {
      p.galley_with_override({x0 + 56, below}, line, ui::SOFT_OUTLINE);
      draw_icon(p, Rect::from_center_size({rect.max.x - 24, cy}, {16, 16}), IconKind::ChevronRight, DIM_TEXT);
    } else {
      paint_tag_pill(p, x0 + 56, below + t / 2,
                     pill_text_within(ctx, spec.subtitle, std::max(1.0f, rect.max.x - x0 - 68), false, 1), false, 1);
    }
  } else {
    const f32 cx = rect.center().x;
    const f32 side = 32 * scale;
    const f32 icon_top = rect.min.y + (compact ? 8 : 12) * scale;
    draw_icon(p, Rect::from_min_size({cx - side / 2, icon_top}, {side, side}), spec.icon, look.icon);
    const f32 title_top = icon_top + side + 4 * scale;
    title = fit_door_title(ctx, spec.title, std::move(title), std::max(1.0f, rect.width() - 16 * scale), scale,
                           look.title);
    p.galley_with_override({cx - title->size().x / 2, title_top}, title, look.title);
    const f32 below = title_top + title->size().y + 2 * scale;
    const f32 room = std::max(1.0f, rect.width() - 16 * scale);
    if (open) {
      // Whole words only: a phone door never ends a word halfway ("as many…", not "as many ri…").
      const auto fitted = ellipsize_text(ctx, spec.subtitle, body_font(13 * scale), ui::SOFT_OUTLINE, room, compact ? 1 : 2);
      LayoutJob job = *fitted->job;
      job.halign = Align::Center;
      auto lines = ctx.layout(std::move(job));
      // A centred layout spans both sides of its origin: place it by its bounds.
      p.galley({cx - lines->rect.min.x - lines->size().x / 2, below}, lines, ui::SOFT_OUTLINE);
    } else {
      // The pill of the whole subtitle when it fits the door, else of its last words.
      const std::string_view text = pill_text_within(ctx, spec.subtitle, room, true, scale);
      const Vec2 pill = tag_pill_size(ctx, text, true, scale);
      paint_tag_pill(p, cx - pill.x / 2, below + pill.y / 2, text, true, scale);
    }
  }

  response.widget_info(WidgetInfo::labeled(WidgetType::Button, open, std::string(spec.title)));
  paint_focus_ring(ui, response, rect, 10 * l, touch, scale, spec.title, false);
  return response;
}

}  // namespace wq::ui
