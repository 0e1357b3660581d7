#include "wq_ui/widgets/chips.h"

#include <algorithm>
#include <cmath>

#include "wq_base/utf8.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::ui {

namespace {

constexpr std::string_view CHIP_UP_MARK = "\u25b2";

bool touch_sized(const ChipSpec& spec) { return spec.scale.has_value(); }
f32 scale_of(const ChipSpec& spec) { return spec.scale.value_or(1.0f); }

std::string upper_text(std::string_view text) {
  std::string out;
  for (char32_t c : decode_utf8(text)) append_utf8(out, upper_code_point(c));
  return out;
}

// The label as the chip shows it: its text and font.
std::pair<std::string, FontId> chip_label(const ChipSpec& spec) {
  const f32 s = scale_of(spec);
  const bool touch = touch_sized(spec);
  switch (spec.style) {
    case ChipStyle::Tag: return {upper_text(spec.label), display_font(touch ? 12 * s : 11)};
    case ChipStyle::Chip:
      return {std::string(spec.label), body_font(spec.font_size.value_or(touch ? 15 * s : 13))};
    default: return {std::string(spec.label), body_font(touch ? 13 * s : 12)};
  }
}

}  // namespace

Color32 tag_colour(u8 index) {
  switch (index) {
    case 0: return DIM_TEXT;
    case 1: return LIGHT_TEXT;
    case 2:
      return ui::GOLD;
    default: return Color32::from_rgb(255, 92, 92);
  }
}

Vec2 measure_themed_button(Painter& painter, const ChipSpec& spec) {
  if (spec.fixed_size) return {spec.fixed_size->first, spec.fixed_size->second};
  const f32 s = scale_of(spec);
  const bool touch = touch_sized(spec);
  if (spec.style == ChipStyle::ComingSoon) return coming_soon_pill_size(painter.ctx(), touch, s);
  auto [text, font] = chip_label(spec);
  const Vec2 size = painter.layout_no_wrap(std::move(text), font, LIGHT_TEXT)->size();
  if (spec.style == ChipStyle::Tag) return {size.x + 16 * s, size.y + 6 * s};
  const f32 padding = spec.padding.value_or(9 * s);
  f32 lock = 0;
  if (spec.lock)
    lock = (spec.lock->coming_soon ? coming_soon_pill_size(painter.ctx(), touch, s).x : (touch ? 14 * s : 12)) + 8 * s;
  f32 dot = 0;
  if (spec.dot) dot = (touch ? 14 * s : 12) + (spec.label.empty() ? 0 : 8 * s);
  f32 width = size.x + 2 * padding + lock + dot;
  if (touch) width = std::max(width, 44 * s);
  return {width, touch ? 44 * s : 30};
}

ChipPaint chip_paint(const ChipSpec& spec, bool hovered, bool pressed, f32 light) {
  const f32 s = scale_of(spec);
  switch (spec.style) {
    case ChipStyle::Chip: {
      if (spec.lock) return {std::nullopt, std::nullopt, DIM_TEXT, 8 * s};
      const Color32 fill = lerp_colour(ui::CONTROL_FILL, ui::HOVER_FILL, light);
      if (spec.selected & 1) return {fill, Stroke{touch_sized(spec) ? 2.0f : 1.5f, ui::GOLD}, ui::GOLD, 8 * s};
      std::optional<Stroke> rim;
      if (hovered || pressed) rim = Stroke{1, ui::SOFT_OUTLINE};
      return {fill, rim, LIGHT_TEXT, 8 * s};
    }
    case ChipStyle::Tag: return {std::nullopt, Stroke{1, tag_colour(spec.selected)}, tag_colour(spec.selected), 6 * s};
    default: return {DARK_FILL, Stroke{1, RIM}, DIM_TEXT, 6 * s};
  }
}

ChipPaint paint_chip_row(Painter& p, Rect rect, const ChipSpec& spec, const ChipPaint& paint) {
  const CornerRadius radius = CornerRadius::same(CornerRadius::clamp_round(paint.radius));
  if (paint.fill) p.rect_filled(rect, radius, *paint.fill);
  if (paint.stroke) p.rect_stroke(rect, radius, *paint.stroke);
  if (spec.style == ChipStyle::ComingSoon) {
    paint_tag_pill(p, rect.min.x, rect.center().y, "Coming soon", touch_sized(spec), scale_of(spec));
  } else {
    const f32 s = scale_of(spec);
    const bool touch = touch_sized(spec);
    auto [text, font] = chip_label(spec);
    const auto galley = p.layout_no_wrap(std::move(text), font, paint.text);
    const f32 d = touch ? 14 * s : 12;
    const f32 dot = spec.dot ? d + (spec.label.empty() ? 0 : 8 * s) : 0;
    f32 x = rect.min.x + (spec.style == ChipStyle::Tag ? 8 * s : spec.padding.value_or(9 * s));
    // A row without a trailer centres its dot and label as one group.
    if (spec.style != ChipStyle::Tag && !spec.lock) x = rect.center().x - (dot + galley->size().x) / 2;
    if (spec.dot) {
      // The dot's colour at alpha 90: every channel scaled by 90/255.
      const auto faint = [](u8 v) { return static_cast<u8>(std::round(static_cast<f32>(v) * 90.0f / 255.0f)); };
      const Color32 c = spec.dot_colour;
      p.circle_filled({x + d / 2, rect.center().y}, d / 2, Color32::from_rgba_premultiplied(faint(c.r), faint(c.g), faint(c.b), faint(c.a)));
      x += dot;
    }
    p.galley({x, rect.center().y - galley->size().y / 2}, galley, paint.text);
    if (spec.lock) {
      // The trailer at the right end, inset by the padding.
      const f32 inset = spec.padding.value_or(9 * s);
      if (spec.lock->coming_soon) {
        const f32 w = coming_soon_pill_size(p.ctx(), touch, s).x;
        paint_tag_pill(p, rect.max.x - w - inset, rect.center().y, "Coming soon", touch, s);
      } else {
        const f32 l = touch ? 14 * s : 12;
        draw_icon(p, Rect::from_center_size({rect.max.x - inset - l / 2, rect.center().y}, {l, l}), IconKind::Lock,
                  DIM_TEXT);
      }
    }
  }
  return paint;
}

Response lit_chip(Ui& ui, const ChipSpec& spec) {
  const Vec2 size = measure_themed_button(ui.painter(), spec);
  const bool clickable = spec.style == ChipStyle::Chip;
  auto [rect, response] = ui.allocate_exact_size(size, clickable ? Sense::click() : Sense::hover());
  const bool enabled = clickable && ui.is_enabled();
  const bool hovered = enabled && response.hovered();
  const bool pressed = enabled && response.is_pointer_button_down_on();
  // A locked chip and a tag run no hover light.
  const bool lights = spec.style != ChipStyle::Tag && !(clickable && spec.lock);
  const f32 light = lights ? ui.ctx().animate_bool_with_time(response.id().with("chip_lit"), hovered || pressed, 0.08f) : 0.0f;
  const ChipPaint paint = chip_paint(spec, hovered, pressed, light);
  paint_chip_row(ui.painter(), rect, spec, paint);
  if (clickable) {
    const bool selected = (spec.selected & 1) != 0;
    describe_selectable(response, selected, spec.label);
    paint_focus_ring(ui, response, rect, paint.radius, touch_sized(spec), scale_of(spec), spec.label, selected);
  } else {
    response.widget_info(WidgetInfo::labeled(WidgetType::Label, false, chip_label(spec).first));
  }
  return response;
}

Response choice_chip(Ui& ui, std::string_view label, bool selected, std::optional<ChipLock> lock) {
  ChipSpec spec{.style = ChipStyle::Chip, .selected = static_cast<u8>(selected ? 1 : 0), .lock = lock, .label = label};
  // In the touch metrics the chip takes the controls' text size, padding and
  // height, never narrower than high.
  if (const std::optional<UiMetrics> m = ui_metrics(ui.ctx()); m && m->is_touch) {
    spec.font_size = m->control_text_size;
    spec.padding = m->control_padding;
    const f32 w = measure_themed_button(ui.painter(), spec).x;
    spec.fixed_size = std::pair{std::max(w, m->control_height), m->control_height};
  }
  return lit_chip(ui, spec);
}

std::pair<bool, std::string_view> strip_up_marks(std::string_view text) {
  bool up = false;
  while (text.starts_with(CHIP_UP_MARK)) {
    up = true;
    text.remove_prefix(CHIP_UP_MARK.size());
  }
  return {up, text};
}

std::string zero_digits(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for_each_text_char(value, out);
  return out;
}

Response stat_chip(Ui& ui, f32 left, f32 trail, IconKind icon, Color32 icon_colour, std::string_view value,
                   Color32 value_colour, std::optional<StatChange> change, std::optional<f32> height) {
  Painter& p = ui.painter();
  const auto shown = p.layout_no_wrap(std::string(value), display_font(16), value_colour);
  const f32 value_width = p.layout_no_wrap(zero_digits(value), display_font(16), value_colour)->size().x;
  bool up = false;
  std::shared_ptr<const Galley> change_text;
  f32 change_width = 0;
  if (change) {
    const auto [marked, rest] = strip_up_marks(change->text);
    up = marked;
    change_text = p.layout_no_wrap(std::string(rest), body_font(std::max(15.0f, ui_min_text_size())), change->colour);
    change_width = change_text->size().x + 6 + (up ? 12 : 0);
  }
  // The touch metrics give the chip its height; without them it is 30 tall.
  if (!height)
    if (const std::optional<UiMetrics> m = ui_metrics(ui.ctx()); m && m->is_touch) height = m->stat_box_height;
  const Vec2 size{trail + left + value_width + change_width, height.value_or(30)};
  auto [rect, response] = ui.allocate_exact_size(size, Sense::hover());
  p.rect_filled(rect, CornerRadius::same(8), STAT_CHIP_FILL);
  p.rect_stroke(rect, CornerRadius::same(8), Stroke{1, STAT_CHIP_RIM});
  const Pos2 mid = rect.center();
  draw_icon(p, Rect::from_center_size({rect.min.x + 16, mid.y}, {20, 20}), icon, icon_colour);
  const f32 baseline = mid.y + 5.76f;
  Fonts& fonts = ui.ctx().fonts();
  p.galley({rect.min.x + left, baseline - fonts.resolve(display_font(16)).ascent()}, shown, value_colour);
  if (change) {
    f32 x = rect.min.x + left + value_width + 6;
    if (up) {
      p.add(convex_polygon({{x, baseline - 1.9f}, {x + 9, baseline - 1.9f}, {x + 4.5f, baseline - 9.4f}},
                           change->colour, {}));
      x += 12;
    }
    const f32 change_ascent = fonts.resolve(body_font(std::max(15.0f, ui_min_text_size()))).ascent();
    p.galley({x, baseline - change_ascent}, change_text, change->colour);
  }
  response.widget_info(WidgetInfo::labeled(WidgetType::Label, true, std::string(value)));
  return response;
}

}  // namespace wq::ui
