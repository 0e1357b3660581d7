#include "wq_hud/clicks/cursor_chip.h"

#include "wq_hud/hud.h"
#include "wq_hud/prompts/cursor_chip.h"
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
constexpr ui::Vec2 CHIP_MARGIN{12, 8};
constexpr u8 BUILD_AIM = static_cast<u8>(AimMode::Build);
}  // namespace

void cursor_chip(ui::Context& ctx, Hud& hud, std::string_view text, std::array<u8, 4> colour) {
  if (hud.touch_scale) {
    hud.touch_chip = Hud::TouchChip{std::string(ui::touch_wording(true, text).text()), std::nullopt, colour, 2};
    return;
  }
  const auto pointer = ctx.input().pointer.hover_pos;
  if (!pointer) return;
  // Over a panel of the HUD a click goes to the panel, not to the map the
  // chip speaks of: the chip stays away rather than cover the panel's words.
  if (const std::optional<ui::LayerId> over = ctx.layer_id_at(*pointer); over && over->order != ui::Order::Background) return;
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
  if (!text.empty()) p.galley({box.min.x + CHIP_MARGIN.x, box.min.y + CHIP_MARGIN.y}, galley, ink);
  ui::register_anchor_rect(ctx, POINTER_CHIP_AREA, box);
}

}  // namespace wq::hud
