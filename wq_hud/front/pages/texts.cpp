#include "wq_hud/front/pages/texts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_platform/version_texts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {
constexpr usize DOT_RIM = 24;
constexpr f64 DRAG_PER_POINT = 0.15;

f32 sized(f32 desktop, f32 touch, std::optional<f32> s) { return s ? touch * *s : desktop; }

ui::Response wrapped(ui::Ui& ui, std::string_view text, f32 size, ui::Color32 colour) {
  return ui::Label(ui::LayoutJob::simple(std::string(text), ui::body_font(size), colour, ui.available_width())).ui(ui);
}
}  // namespace

ui::Rect version_line(ui::Painter& painter, f32 x, f32 y, f32 size, ui::Color32 colour) {
  return painter.text({x, y}, ui::Align2::right_center(), platform::menu_version_line(), ui::body_font(size), colour);
}

std::shared_ptr<const ui::Galley> wordmark_layout(ui::Context& ctx, f32 size) {
  constexpr std::string_view WORD = "VELMORA";
  ui::LayoutJob job;
  job.append(std::string(WORD.substr(0, WORD.size() - 1)), 0,
             ui::TextFormat::simple(ui::display_font(size), ui::LIGHT_TEXT));
  job.append(std::string(WORD.substr(WORD.size() - 1)), 0, ui::TextFormat::simple(ui::display_font(size), ui::AMBER));
  return ctx.layout(std::move(job));
}

ui::Mesh halo_disc_mesh(f32 x, f32 y, f32 radius, ui::Color32 colour, f32 opacity) {
  const f32 o = std::clamp(std::isnan(opacity) ? 0.0f : opacity, 0.0f, 1.0f);
  const u32 a = static_cast<u32>(std::round(o * 255.0f));
  ui::Color32 centre = ui::TRANSPARENT;
  if (a == 255) {
    centre = ui::Color32::from_rgb(colour.r, colour.g, colour.b);
  } else if (a > 0) {
    auto mul = [a](u8 c) {
      const u32 v = u32{c} * a + 128;
      return static_cast<u8>((v + (v >> 8)) >> 8);
    };
    centre = ui::Color32::from_rgba_premultiplied(mul(colour.r), mul(colour.g), mul(colour.b), static_cast<u8>(a));
  }
  ui::Mesh mesh;
  mesh.texture = ui::TextureId::font();
  mesh.vertices.push_back({{x, y}, {0, 0}, centre});
  for (usize k = 0; k < DOT_RIM; ++k) {
    const f64 angle = 2 * std::numbers::pi * static_cast<f64>(k) / DOT_RIM;
    mesh.vertices.push_back({{x + radius * static_cast<f32>(std::cos(angle)), y + radius * static_cast<f32>(std::sin(angle))},
                             {0, 0},
                             ui::TRANSPARENT});
  }
  for (u32 k = 0; k < DOT_RIM; ++k) {
    mesh.indices.push_back(0);
    mesh.indices.push_back(1 + k);
    mesh.indices.push_back(1 + (k + 1) % DOT_RIM);
  }
  return mesh;
}

void soft_dot(ui::Painter& painter, f32 x, f32 y, f32 radius, ui::Color32 colour, f32 opacity) {
  painter.add(ui::MeshShape{std::make_shared<const ui::Mesh>(halo_disc_mesh(x, y, radius, colour, opacity))});
}

void rules_step_number(ui::Ui& ui, f32 width_unit, usize index, std::optional<f32> touch_scale) {
  // The cell keeps 16 k across whatever the number's own width.
  const ui::Rect at = ui.available_rect_before_wrap();
  const f32 width = 16 * width_unit;
  ui::Ui cell = ui.child_ui(ui::Rect::from_min_size(at.min, {width, std::max(at.height(), 0.0f)}), ui::Layout::top_down());
  ui::Label(ui::LayoutJob::simple_singleline(std::to_string(index + 1), ui::body_font(sized(15, 16, touch_scale)),
                                             ui::DIM_TEXT))
      .ui(cell);
  ui.advance_cursor_after_rect(ui::Rect::from_min_size(at.min, {width, cell.min_rect().height()}));
}

void rules_step_text(ui::Ui& ui, f32 width, std::string_view text, std::optional<f32> touch_scale) {
  ui::Label(ui::LayoutJob::simple(std::string(text), ui::body_font(sized(13, 15, touch_scale)), ui::LIGHT_TEXT, width))
      .ui(ui);
}

ui::Response stepper_value_field(ui::Ui& ui, u32& value, u32 minimum, u32 maximum) {
  const u32 top = std::max(minimum, maximum);
  const u32 shown = std::clamp(value, minimum, top);
  const ui::FontId font = ui::body_font(15);
  // At least the ui's size of an interactive widget, else the number and its margins.
  const ui::Vec2 number = ui.ctx().layout_no_wrap(std::to_string(shown), font, ui::LIGHT_TEXT)->size();
  const ui::Vec2 least = ui.spacing().interact_size;
  auto [rect, response] = ui.allocate_exact_size({std::max(number.x + 16, least.x), std::max(number.y + 8, least.y)},
                                                 ui::Sense::drag());
  // The fraction dragged so far is kept between frames, by the field; a drag
  // of 0.15 a point sideways steps the number.
  const ui::Id id = response.id().with("drag_carry");
  f64 carried = ui.ctx().data().get_temp<f64>(id).value_or(0.0);
  if (!response.dragged()) carried = 0;
  carried += static_cast<f64>(response.drag_delta().x) * DRAG_PER_POINT;
  const f64 whole = std::trunc(carried);
  const f64 next = std::clamp(static_cast<f64>(shown) + whole, static_cast<f64>(minimum), static_cast<f64>(top));
  ui.ctx().data().insert_temp(id, carried - whole);
  if (static_cast<u32>(next) != value) {
    value = static_cast<u32>(next);
    response.mark_changed();
  }
  const std::string text = std::to_string(value);
  const auto galley = ui.ctx().layout_no_wrap(text, font, ui::LIGHT_TEXT);
  ui::Painter& p = ui.painter();
  // The same near-white text and 1-point outline idle, hovered and dragged.
  p.rect_stroke(rect, ui::CornerRadius::same(4), {1, ui::LIGHT_TEXT});
  p.galley(rect.center() - galley->size() / 2, galley, ui::LIGHT_TEXT);
  response.widget_info(ui::WidgetInfo::slider(ui.is_enabled(), value, text));
  return response;
}

ui::Response caption_label(ui::Ui& ui, std::string_view text) { return wrapped(ui, text, 12, ui::SOFT_OUTLINE); }

f32 scaled_caption_label(f32 scale, ui::Ui& ui, std::string_view text) {
  return wrapped(ui, text, 13 * scale, ui::SOFT_OUTLINE).rect().min.x;
}

void goal_row_text(ui::Ui& ui, bool done, const GoalRowItem& goal, std::optional<f32> touch_scale) {
  ui::Label(ui::LayoutJob::simple_singleline(goal.name, ui::body_font(sized(13, 15, touch_scale)),
                                             done ? ui::DIM_TEXT : ui::LIGHT_TEXT))
      .ui(ui);
  if (!goal.medal) return;
  const std::string line = (goal.medal_won ? "medal: " : "for a medal: ") + *goal.medal;
  ui::Label(ui::LayoutJob::simple_singleline(line, ui::body_font(sized(12, 13, touch_scale)), ui::GOLD)).ui(ui);
}

}  // namespace wq::hud
