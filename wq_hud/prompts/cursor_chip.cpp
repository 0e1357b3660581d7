#include "wq_hud/prompts/cursor_chip.h"

#include <algorithm>

#include "wq_hud/hud.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {
constexpr f32 EDGE_MARGIN = 8;
constexpr f32 FLIP = 34;
constexpr ui::Vec2 OFFSET{18, 20};
constexpr ui::Vec2 PADDING{12, 8};
constexpr u8 BUILD_AIM = static_cast<u8>(AimMode::Build);
}  // namespace

ui::Rect cursor_chip_rect(ui::Pos2 pointer, ui::Vec2 text, ui::Rect screen) {
  const ui::Vec2 size{text.x + 2 * PADDING.x, text.y + 2 * PADDING.y};
  ui::Pos2 a{pointer.x + OFFSET.x, pointer.y + OFFSET.y};
  // Kept 8 inside the right edge; nothing holds it inside the left one.
  if (a.x + size.x > screen.max.x - EDGE_MARGIN) a.x -= a.x + size.x - (screen.max.x - EDGE_MARGIN);
  // Past the bottom it flips above the pointer, its bottom 14 above it.
  if (a.y + size.y > screen.max.y - EDGE_MARGIN) a.y -= size.y + FLIP;
  return {a, {a.x + size.x, a.y + size.y}};
}

ui::Rect preview_box_rect(ui::Pos2 pointer, ui::Vec2 size, ui::Rect screen) {
  constexpr ui::Vec2 BESIDE{18, 14};
  ui::Pos2 a{pointer.x + BESIDE.x, pointer.y + BESIDE.y};
  if (a.x + size.x > screen.max.x - EDGE_MARGIN) a.x = pointer.x - BESIDE.x - size.x;
  if (a.y + size.y > screen.max.y - EDGE_MARGIN) a.y = pointer.y - BESIDE.y - size.y;
  a.x = std::max(a.x, screen.min.x + EDGE_MARGIN);
  a.y = std::max(a.y, screen.min.y + EDGE_MARGIN);
  return {a, {a.x + size.x, a.y + size.y}};
}

void cursor_chip(ui::Context& ctx, Hud& hud, std::string_view text, std::array<u8, 4> colour) {
  if (hud.touch_scale) {
    hud.touch_chip = Hud::TouchChip{std::string(ui::touch_wording(true, text).text()), std::nullopt, colour, 2};
    return;
  }
  const auto pointer = ctx.input().pointer.hover_pos;
  if (!pointer) return;
  const std::optional<std::string>& undiscounted = hud.build_price_top;
  const f32 z = ui::hud_zoom(ctx);
  const ui::Color32 ink = ui::Color32::from_rgba_unmultiplied(colour[0], colour[1], colour[2], colour[3]);
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("cursor_chip"), ui::Order::Foreground);
  ui::LayoutJob job = ui::LayoutJob::simple_singleline(std::string(text), ui::body_font(13), ink);
  if (undiscounted && hud.aim_mode == BUILD_AIM) {
    ui::TextFormat struck = ui::TextFormat::simple(ui::body_font(13), ui::DIM_TEXT);
    struck.strikethrough = {1.0f, ui::DIM_TEXT};
    job.append("  " + *undiscounted, 0, struck);
  }
  const auto galley = ctx.layout(std::move(job));
  const ui::Rect box = cursor_chip_rect({pointer->x * z, pointer->y * z}, galley->size(), ui::hud_screen_rect(ctx));
  p.rect(box, ui::CornerRadius::same(10), ui::Color32::from_rgb(16, 20, 32), {0, ink});
  p.rect_stroke(box.shrink(0.75f), ui::CornerRadius::same(10), {1.5f, ink});
  if (!text.empty()) p.galley({box.min.x + PADDING.x, box.min.y + PADDING.y}, galley, ink);
  ui::register_anchor_rect(ctx, "pointer_chip", box);
}

}  // namespace wq::hud
