#include "wq_ui/widgets/dropdown.h"

#include <algorithm>

#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/panels.h"

namespace wq::ui {
namespace {

constexpr Color32 DROP_FILL = Color32::from_rgb(30, 37, 54);
constexpr Color32 DROP_LIT = Color32::from_rgb(46, 56, 80);
constexpr Color32 DROP_OUTLINE = Color32::from_rgb(196, 204, 222);
constexpr Color32 DROP_TEXT = Color32::from_rgb(242, 244, 248);
constexpr Color32 DROP_CURRENT = Color32::from_rgb(255, 205, 82);
constexpr Color32 LIST_STROKE = Color32::from_rgb(58, 68, 92);
constexpr Color32 LIST_FILL = Color32::from_rgb(16, 20, 32);

Id open_key() { return Id::make("dropdown_open"); }

f32 drop_scaled(const DropdownSpec& spec, f32 value) { return spec.touch ? value * spec.scale : value; }

FontId drop_font(const DropdownSpec& spec) { return body_font(spec.touch ? 15 * spec.scale : 13); }

void set_open(Context& ctx, std::optional<Id> id) {
  if (id) ctx.data().insert_temp(open_key(), *id);
  else ctx.data().remove<Id>(open_key());
}

}  // namespace

std::optional<Id> open_dropdown(const Context& ctx) { return ctx.data().get_temp<Id>(open_key()); }

void close_dropdown(Context& ctx) { set_open(ctx, std::nullopt); }

Vec2 dropdown_size(Context& ctx, const DropdownSpec& spec) {
  const f32 w = ctx.layout_no_wrap(spec.label, drop_font(spec), DROP_TEXT)->size().x;
  return spec.touch ? Vec2{w + 46 * spec.scale, 48 * spec.scale} : Vec2{w + 44, 32};
}

Pos2 dropdown_list_origin(Rect button, Vec2 list_size, Rect screen, f32 gap) {
  f32 top = button.max.y + gap;
  if (top + list_size.y > screen.max.y) top = std::max(button.min.y - gap - list_size.y, screen.min.y);
  f32 left = button.min.x;
  if (left + list_size.x > screen.max.x) left = std::max(screen.max.x - list_size.x, screen.min.x);
  return {left, top};
}

std::optional<usize> dropdown_rows(Ui& area, const DropdownSpec& spec, const DropdownList& list) {
  const InputState& input = area.ctx().input();
  const bool primary_click = input.pointer.button_released(PointerButton::Primary) && !input.pointer.any_down();
  const auto pointer_in = [&](Rect r) { return input.pointer.hover_pos && r.contains(*input.pointer.hover_pos); };
  const Rect rows = area.allocate_exact_size({list.content_width, list.row_height * static_cast<f32>(spec.choices.size())},
                                             Sense::hover())
                        .first;
  const Pos2 at = rows.min;
  Painter& lp = area.painter();
  std::optional<usize> slot;
  for (usize i = 0; i < spec.choices.size(); ++i) {
    const Rect row = Rect::from_min_size({at.x, at.y + list.row_height * static_cast<f32>(i)},
                                         {list.content_width, list.row_height});
    Response r = area.interact(row, spec.id.with("dropdown_row").with(static_cast<u64>(i)), Sense::click());
    if (i < spec.hover_texts.size()) r = hover_text(r, spec.hover_texts[i]);
    const bool row_lit = r.hovered() || r.is_pointer_button_down_on();
    const bool current = i == spec.current;
    const CornerRadius cr = CornerRadius::same(drop_scaled(spec, 8));
    if (current) {
      lp.rect_filled(row, cr, row_lit ? DROP_LIT : DROP_FILL);
      lp.rect_stroke(row, cr, Stroke{spec.touch ? 2.0f : 1.5f, DROP_CURRENT});
    } else if (row_lit) {
      lp.rect_filled(row, cr, DROP_LIT);
    }
    const Color32 ink = current ? DROP_CURRENT : DROP_TEXT;
    const std::shared_ptr<const Galley> g = area.ctx().layout_no_wrap(spec.choices[i], drop_font(spec), ink);
    lp.galley({row.min.x + list.inset, row.center().y - g->size().y / 2}, g, ink);
    describe_selectable(r, current, spec.choices[i]);
    if (!slot && (r.clicked() || (primary_click && pointer_in(row)))) slot = i;
  }
  return slot;
}

void dropdown_list_body(Ui& area, const DropdownSpec& spec, const DropdownList& list, std::optional<usize>& slot) {
  const BoxStyle frame{.stroke = Stroke{1, LIST_STROKE},
                       .margin = list.margin,
                       .fill = LIST_FILL,
                       .corner_radius = drop_scaled(spec, 10)};
  panel_frame_show(frame, area, [&](Ui& inner) { slot = dropdown_rows(inner, spec, list); });
}

DropdownResult dropdown(Ui& ui, Rect rect, const DropdownSpec& spec) {
  Context& ctx = ui.ctx();
  const InputState& input = ctx.input();
  const bool primary_click = input.pointer.button_released(PointerButton::Primary) && !input.pointer.any_down();
  const auto pointer_in = [&](Rect r) { return input.pointer.hover_pos && r.contains(*input.pointer.hover_pos); };
  bool open = open_dropdown(ctx) == spec.id;
  Response response = ui.interact(rect, spec.id, Sense::click());
  if (response.clicked() || (!response.clicked() && primary_click && pointer_in(rect) && ui.is_enabled())) {
    open = !open;
    set_open(ctx, open ? std::optional<Id>(spec.id) : std::nullopt);
  }
  const bool lit = open || response.hovered() || response.is_pointer_button_down_on();
  const f32 radius = drop_scaled(spec, 8);
  Painter& p = ui.painter();
  p.rect_filled(rect, CornerRadius::same(radius), lit ? DROP_LIT : DROP_FILL);
  if (lit) p.rect_stroke(rect, CornerRadius::same(radius), Stroke{1, DROP_OUTLINE});
  const std::shared_ptr<const Galley> label = ctx.layout_no_wrap(spec.label, drop_font(spec), DROP_TEXT);
  p.galley({rect.min.x + drop_scaled(spec, 12), rect.center().y - label->size().y / 2}, label, DROP_TEXT);
  const f32 half = spec.touch ? 7 * spec.scale : 6;
  const Pos2 chevron{rect.max.x - drop_scaled(spec, 12) - half, rect.center().y};
  draw_icon(p, Rect::from_center_size(chevron, {2 * half, 2 * half}), IconKind::ChevronDown, DROP_TEXT);
  response.widget_info(WidgetInfo::labeled(WidgetType::ComboBox, ui.is_enabled(), spec.label));
  paint_focus_ring(ui, response, rect, radius, spec.touch, spec.scale, spec.label, false);

  DropdownResult result{response, std::nullopt};
  if (!open) return result;
  if (input.key_pressed(keys::ESCAPE)) {
    set_open(ctx, std::nullopt);
    return result;
  }
  const f32 row_h = spec.touch ? 48 * spec.scale : 32;
  const f32 inset = drop_scaled(spec, 12);
  const Vec2 margin{drop_scaled(spec, 12), drop_scaled(spec, 8)};
  f32 widest = 0;
  for (const std::string& c : spec.choices)
    widest = std::max(widest, ctx.layout_no_wrap(c, drop_font(spec), DROP_TEXT)->size().x);
  const f32 content_w = std::max(widest + 2 * inset, rect.width() - 2 * margin.x);
  const f32 content_h = row_h * static_cast<f32>(spec.choices.size());
  const Vec2 list_size{content_w + 2 * margin.x, content_h + 2 * margin.y};
  const Rect screen = ctx.screen_rect();
  const Pos2 at = dropdown_list_origin(rect, list_size, screen, drop_scaled(spec, 4));
  const Rect list_rect = Rect::from_min_size(at, list_size);
  const DropdownList list{.rect = list_rect, .margin = margin, .content_width = content_w, .row_height = row_h, .inset = inset};
  std::optional<usize> taken;
  Area(spec.id.with("dropdown_list")).order(Order::Foreground).fixed_pos(at).show(ctx, [&](Ui& area) {
    dropdown_list_body(area, spec, list, taken);
  });
  const bool pressed_outside = input.pointer.button_pressed(PointerButton::Primary) && input.pointer.hover_pos &&
                               !list_rect.contains(*input.pointer.hover_pos) && !rect.contains(*input.pointer.hover_pos);
  if (taken || pressed_outside) set_open(ctx, std::nullopt);
  if (taken && *taken != spec.current) result.chosen = taken;
  return result;
}

}  // namespace wq::ui
