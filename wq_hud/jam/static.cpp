#include "wq_hud/jam/static.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "wq_base/log.h"
#include "wq_hud/input.h"
#include "wq_sim/game/match.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 JAM_RED = ui::Color32::from_rgb(255, 92, 92);
constexpr std::string_view LOG_JAM = "wq_hud::jam";

u8 static_channel(f32 v) { return static_cast<u8>(std::clamp(v, 0.0f, 255.0f)); }

// The label in the widget log, so that it can be read like any text of the HUD.
void log_label(ui::Context& ctx, ui::LayerId layer, ui::Rect rect, std::string text) {
  ui::Ui probe(ctx, layer, layer.id.with("label"), rect);
  probe.interact(rect, layer.id.with("label"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::move(text)));
}

}  // namespace

std::optional<ui::TextureId> jam_static_texture(ui::Context& ctx, Hud& hud) {
  if (hud.jam_static_texture) return hud.jam_static_texture;
  const std::vector<u8> pixels = jam_static_pixels();
  const Result<ui::TextureId> id = ctx.textures().load(JAM_STATIC_TEXTURE, JAM_STATIC_SIDE, JAM_STATIC_SIDE, pixels, 1);
  if (!id) {
    log::warn(LOG_JAM, "{}: the jam static is drawn without its picture", id.error().chained());
    return std::nullopt;
  }
  hud.jam_static_texture = *id;
  return hud.jam_static_texture;
}

std::vector<u8> jam_static_pixels() {
  std::vector<u8> out(static_cast<usize>(JAM_STATIC_SIDE) * JAM_STATIC_SIDE * 4);
  u32 s = 0x9E3779B9u;
  usize at = 0;
  for (u32 y = 0; y < JAM_STATIC_SIDE; ++y) {
    const bool scan = y % 6 == 0 || y % 6 == 1;
    for (u32 x = 0; x < JAM_STATIC_SIDE; ++x) {
      s = s * 1664525u + 1013904223u;
      const u32 b = s >> 24;
      const u32 g = (b * 0x5A5AB4u) >> 23;
      const u8 v = static_cast<u8>(scan ? ((4 * g + 240) * 13108) >> 16 : g + 60);
      out[at++] = v;
      out[at++] = v;
      out[at++] = v;
      out[at++] = 255;
    }
  }
  return out;
}

JamShake jam_shake(f32 t) {
  const f32 scaled = t * 24;
  u32 n = 0;
  if (scaled >= 4294967295.0f) n = std::numeric_limits<u32>::max();
  else if (scaled > 0) n = static_cast<u32>(scaled);
  const u32 h = n * 0x9E3779B1u;
  return {static_cast<f32>((h >> 16) & 0xFF), static_cast<f32>((h >> 8) & 0xFF),
          std::abs(std::sin(53 * t) * std::sin(31 * t)) * 0.15f + 0.85f};
}

std::string jam_static_label(u32 end_tick, u32 tick) {
  const u32 left = end_tick > tick ? end_tick - tick : 0;
  const u32 s = left / 10 + (left % 10 != 0 ? 1 : 0);
  return fmt::format("SIGNAL JAMMED \u00b7 {}:{:02}", s / 60, s % 60);
}

void jam_static_quads(ui::Painter& p, ui::TextureId texture, ui::Rect rect, ui::Vec2 offset, f32 k, ui::Color32 tint) {
  if (!(rect.width() > 0) || !(rect.height() > 0) || !(k > 0)) return;
  constexpr f32 SIDE = 256;
  ui::Mesh mesh;
  mesh.texture = texture;
  struct Span {
    f32 from, to;  // in points
    f32 uv0, uv1;  // within one picture
  };
  const auto spans = [&](f32 lo, f32 hi, f32 shift) {
    std::vector<Span> out;
    const f32 u0 = (lo * k + shift) / SIDE, u1 = (hi * k + shift) / SIDE;
    for (f32 n = std::floor(u0); n < u1; n += 1) {
      const f32 a = std::max(u0, n), b = std::min(u1, n + 1);
      if (b <= a) continue;
      out.push_back({(a * SIDE - shift) / k, (b * SIDE - shift) / k, a - n, b - n});
    }
    return out;
  };
  for (const Span& y : spans(rect.min.y, rect.max.y, offset.y))
    for (const Span& x : spans(rect.min.x, rect.max.x, offset.x)) {
      const u32 base = static_cast<u32>(mesh.vertices.size());
      mesh.vertices.push_back({{x.from, y.from}, {x.uv0, y.uv0}, tint});
      mesh.vertices.push_back({{x.to, y.from}, {x.uv1, y.uv0}, tint});
      mesh.vertices.push_back({{x.to, y.to}, {x.uv1, y.uv1}, tint});
      mesh.vertices.push_back({{x.from, y.to}, {x.uv0, y.uv1}, tint});
      for (const u32 i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
    }
  p.add(ui::MeshShape{std::make_shared<const ui::Mesh>(std::move(mesh))});
}

Hud::JamHole jam_hole(const std::optional<ui::Rect>& reported) {
  if (!reported) return {};
  return {1, *reported};
}

std::vector<ui::Rect> jam_block_pieces(ui::Rect panel, const Hud::JamHole* hole) {
  if (!hole || hole->present != 1) return {panel};
  const ui::Rect h = hole->rect.intersect(panel);
  if (!(h.width() > 0) || !(h.height() > 0)) return {panel};
  std::vector<ui::Rect> pieces;
  const auto keep = [&](ui::Rect r) {
    if (r.width() > 0 && r.height() > 0) pieces.push_back(r);
  };
  keep({panel.min, {panel.max.x, h.min.y}});                // above
  keep({{panel.min.x, h.max.y}, panel.max});                // below
  keep({{panel.min.x, h.min.y}, {h.min.x, h.max.y}});       // left
  keep({{h.max.x, h.min.y}, {panel.max.x, h.max.y}});       // right
  return pieces;
}

void jam_static_screen(ui::Context& ctx, ui::TextureId texture, f32 t, const JamShake& shake, const std::string& label,
                       bool greek) {
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const ui::LayerId layer{ui::Order::Tooltip, ui::Id::make("jam_static_screen")};
  ui::Painter p = ui::hud_layer_ui(ctx, layer.id, layer.order);
  const f32 f = shake.flicker;
  p.rect_filled(screen, ui::CornerRadius{}, ui::Color32::from_rgba_unmultiplied(10, 13, 22, static_channel(30 * f)));
  const u8 grey = static_channel(255 * 0.32941177f * f + 0.5f);
  jam_static_quads(p, texture, screen, {shake.jitter_x, shake.jitter_y}, ctx.pixels_per_point(),
                   ui::Color32::from_rgba_premultiplied(grey, grey, grey, grey));
  // The rolling band.
  const f32 h = screen.height();
  const f32 band = std::max(0.14f * h, 60.0f);
  const f32 phase = 0.11f * t - std::floor(0.11f * t);
  const f32 top = screen.min.y - band + (h + band) * phase;
  const ui::Rect rolled = ui::Rect{{screen.min.x, top}, {screen.max.x, top + band}}.intersect(screen);
  if (rolled.height() > 0) p.rect_filled(rolled, ui::CornerRadius{}, ui::Color32::from_rgba_premultiplied(9, 9, 9, 9));
  // The label, in the middle (lower down for a Greek realm, under its veil's face).
  const ui::Pos2 centre = screen.center();
  const f32 y = greek ? centre.y - 0.06f * h + 0.6f * std::min(0.42f * h, 420.0f) + 44 : centre.y;
  const ui::FontId font = ui::display_font(22);
  p.text({centre.x + 2, y + 2}, ui::Align2::center_center(), label, font, ui::Color32::from_rgba_premultiplied(0, 0, 0, 210));
  const ui::Rect at = p.text({centre.x, y}, ui::Align2::center_center(), label, font, JAM_RED);
  log_label(ctx, layer, at, label);
}

}  // namespace wq::hud
