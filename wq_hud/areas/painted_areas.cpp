#include "wq_hud/areas/painted_areas.h"

#include <algorithm>

#include "wq_hud/areas/framed.h"
#include "wq_hud/campaign/story/panel.h"
#include "wq_hud/campaign/story/pin.h"
#include "wq_hud/campaign/story/place.h"
#include "wq_hud/campaign/story/speaker.h"
#include "wq_hud/campaign/story/text_job.h"
#include "wq_hud/input.h"
#include "wq_hud/jam/static.h"
#include "wq_sim/game/match.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

void jam_static_panel(ui::Context& ctx, ui::TextureId texture, const ui::NamedRect& panel, const JamShake& shake) {
  const ui::Area area = ui::Area(ui::Id::make("jam_static").with(panel.name))
                            .order(ui::Order::Foreground)
                            .interactable(false)
                            .fixed_pos(panel.rect.min)
                            .constrain_to(std::nullopt);
  ui::note_hud_layer(ctx, area.layer());
  jam_static_area(area, ctx, panel.rect, shake.flicker, texture, {shake.jitter_x, shake.jitter_y},
                  ctx.pixels_per_point());
}

void jam_static_block_area(ui::Context& ctx, std::string_view panel, usize piece, ui::Rect rect) {
  const ui::Area area = ui::Area(ui::Id::make("jam_static_block").with(panel).with(static_cast<u64>(piece)))
                            .order(ui::Order::Foreground)
                            .interactable(true)
                            .fixed_pos(rect.min)
                            .constrain_to(std::nullopt);
  ui::note_hud_layer(ctx, area.layer());
  jam_static_block_area(area, ctx, rect);
}

void draw_jam_static(ui::Context& ctx, Hud& hud, const HudInput& in, const ui::PanelRects& panels) {
  if (!in.match || !in.local_realm || !in.jam_veil) return;
  const sim::Match& m = *in.match;
  // The label counts down to the jam's end tick.
  const u32 end = sim::jammed_until(m, *in.local_realm).second;
  const std::optional<ui::TextureId> texture = jam_static_texture(ctx, hud);
  if (!texture) return;
  const f32 t = in.anim_time;
  const JamShake shake = jam_shake(t);
  for (const ui::NamedRect& panel : panels) {
    jam_static_panel(ctx, *texture, panel, shake);
    if (panel.name == "warboard" || panel.name == "realm") continue;
    const Hud::JamHole* hole = panel.name == "dock" ? &hud.dock_hole : panel.name == "clock" ? &hud.clock_hole : nullptr;
    const std::vector<ui::Rect> pieces = jam_block_pieces(panel.rect, hole);
    for (usize i = 0; i < pieces.size(); ++i) jam_static_block_area(ctx, panel.name, i, pieces[i]);
  }
  jam_static_screen(ctx, *texture, t, shake, jam_static_label(end, m.tick), in.jam_veil->greek);
}

}  // namespace wq::hud

namespace wq::hud::story {

namespace {
constexpr ui::Color32 PIN_TEXT = ui::Color32::from_rgb(255, 214, 140);
}  // namespace

ui::Rect show_lesson_pin(ui::Context& ctx, const StoryLayout& layout, std::string_view title,
                         std::optional<std::string_view> body) {
  const f32 s = layout.scale;
  const bool phone = layout.phone.has_value();
  const f32 g = phone ? 14 * s : 10 * s;
  const f32 first = phone ? 17 * s : 15 * s, least = phone ? 15 * s : 14 * s;
  const f32 limit = std::max(layout.screen.height() * (phone ? 0.3f : 0.4f) - 2 * g, 20.0f);
  const f32 width = lesson_pin_width(layout);
  const f32 wrap = width - 2 * g - 14 * s;
  const std::string text = lesson_pin_text(title, body);
  std::shared_ptr<const ui::Galley> galley;
  fit_text_size(first, least, limit, [&](f32 size) {
    galley = ctx.layout(story_text_job(text, ALL_CHARS, ui::body_font(size), PIN_TEXT, false, wrap));
    return galley->size().y;
  });
  const f32 height = galley->size().y + 2 * g;
  const ui::Rect place = story_panel_rect(layout, height);
  const ui::Rect pin = ui::Rect::from_min_size({place.center().x - width / 2, place.min.y}, {width, height});
  const ui::Area area = ui::Area(ui::Id::make(PIN_AREA))
                            .order(ui::Order::Foreground)
                            .fixed_pos(pin.min)
                            .constrain_to(std::nullopt)
                            .interactable(false);
  lesson_pin_area(area, ctx, pin, s, g, galley, text);
  return pin;
}

}  // namespace wq::hud::story
