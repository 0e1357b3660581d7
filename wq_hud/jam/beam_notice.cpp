#include "wq_hud/jam/beam_notice.h"

#include <algorithm>
#include <cmath>

#include "wq_game/texts/modewords.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr f32 NOTICE_TEXT_SIZE = 44;
constexpr f32 NOTICE_SIDE_ROOM = 32;

// A colour at the given alpha times the envelope, premultiplied.
ui::Color32 notice_faded(u8 r, u8 g, u8 b, f32 alpha, f32 e) {
  return ui::Color32::from_rgba_unmultiplied(r, g, b, static_cast<u8>(std::clamp(alpha * e, 0.0f, 255.0f)));
}

void log_notice_text(ui::Context& ctx, ui::LayerId layer, ui::Rect rect, std::string text) {
  ui::Ui probe(ctx, layer, layer.id.with("text"), rect);
  probe.interact(rect, layer.id.with("text"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::move(text)));
}

}  // namespace

f32 beam_notice_envelope(f32 p) {
  if (p < 0.05f) return p / 0.05f;
  if (p > 0.88f) return std::max((1 - p) / 0.12f, 0.0f);
  return 1;
}

std::string beam_notice_text(std::string_view name) { return "EXCUSE ME, " + game::upper_case_text(name); }

void note_beam_notice(Hud& hud, const sim::Match& match, std::optional<u16> local_realm,
                      std::span<const sim::Event> events, f32 now) {
  if (!local_realm || *local_realm >= match.players.size()) return;
  for (const sim::Event& e : events)
    if (const auto* beamed = e.get_if<sim::events::Beamed>(); beamed && beamed->victim == *local_realm)
      hud.beam_notice_start = Hud::BeamNoticeStart{match.players[*local_realm].name, now};
}

std::optional<HudInput::BeamNotice> beam_notice_at(const Hud& hud, f32 now) {
  if (!hud.beam_notice_start) return std::nullopt;
  const f32 progress = std::max(now - hud.beam_notice_start->at, 0.0f) / BEAM_NOTICE_SECONDS;
  if (!(progress < 1)) return std::nullopt;
  return HudInput::BeamNotice{hud.beam_notice_start->name, progress, true};
}

void paint_beam_notice(ui::Context& ctx, const Hud& hud, const HudInput& in) {
  if (!in.beam_notice || !in.beam_notice->shown) return;
  const f32 e = beam_notice_envelope(in.beam_notice->progress);
  const f32 k = std::sin(7 * in.anim_time);
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("beam")};
  ui::Painter p = ui::hud_layer_ui(ctx, layer.id, layer.order);
  p.rect_filled(screen, ui::CornerRadius{}, notice_faded(40, 0, 60, 52, e));

  const f32 h = screen.height();
  const f32 s = std::min(0.42f * h, 420.0f);
  const f32 v = (1 + 0.02f * k) * s;
  const ui::Pos2 c{screen.center().x, screen.center().y - 0.06f * h};
  if (!hud.beam_picture) {
    p.circle_filled(c, 0.4f * v, notice_faded(220, 180, 140, 200, e));
  } else {
    const ui::Rect r = ui::Rect::from_center_size(c, {0.78f * v, v});
    const f32 grow[] = {16, 9, 4};
    const f32 alpha[] = {40, 70, 120};
    for (usize i = 0; i < 3; ++i) p.rect_filled(r.expand(grow[i]), ui::CornerRadius::same(10), notice_faded(20, 0, 30, alpha[i], e));
    p.rect_filled(r.expand(3), ui::CornerRadius::same(6), notice_faded(255, 179, 71, 0.85f * 255, e));
    ui::Mesh picture;
    picture.texture = *hud.beam_picture;
    const ui::Color32 white = notice_faded(255, 255, 255, 255, e);
    picture.vertices = {{r.left_top(), {0, 0}, white}, {r.right_top(), {1, 0}, white},
                        {r.right_bottom(), {1, 1}, white}, {r.left_bottom(), {0, 1}, white}};
    picture.indices = {0, 1, 2, 0, 2, 3};
    p.add(ui::MeshShape{std::make_shared<const ui::Mesh>(std::move(picture))});
  }

  const std::string text = beam_notice_text(in.beam_notice->name);
  const f32 width = p.layout_no_wrap(text, ui::display_font(NOTICE_TEXT_SIZE), ui::WHITE)->size().x;
  const f32 room = screen.width() - NOTICE_SIDE_ROOM;
  const f32 size = width > room ? room * NOTICE_TEXT_SIZE / width : NOTICE_TEXT_SIZE;
  const ui::FontId font = ui::display_font(size);
  const ui::Pos2 at{c.x, c.y + 0.6f * s};
  p.text({at.x + 3, at.y + 3}, ui::Align2::center_center(), text, font, notice_faded(0, 0, 0, 210, e));
  const ui::Rect drawn = p.text(at, ui::Align2::center_center(), text, font, notice_faded(255, 179, 71, 255, e));
  log_notice_text(ctx, layer, drawn, text);
}

}  // namespace wq::hud
