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

ui::Response caption_label(ui::Ui& ui, std::string_view text) { return wrapped(ui, text, 12, ui::SOFT_OUTLINE); }

void goal_row_text(ui::Ui& ui, bool done, const GoalRowItem& goal, std::optional<f32> touch_scale) {
  ui::Label(ui::LayoutJob::simple_singleline(goal.name, ui::body_font(sized(13, 15, touch_scale)),
                                             done ? ui::DIM_TEXT : ui::LIGHT_TEXT))
      .ui(ui);
  if (!goal.medal) return;
  const std::string line = (goal.medal_won ? "medal: " : "for a medal: ") + *goal.medal;
  ui::Label(ui::LayoutJob::simple_singleline(line, ui::body_font(sized(12, 13, touch_scale)), ui::GOLD)).ui(ui);
}

}  // namespace wq::hud
