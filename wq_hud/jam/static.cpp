#include "wq_hud/jam/static.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "wq_base/log.h"
#include "wq_hud/input.h"
#include "wq_sim/game/match.h"
#include "wq_sim/space.h"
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

// The picture over the rectangle, its texture coordinates the rectangle's
// pixels shifted by the jitter over the picture's side. The GUI's sampler
// clamps, so the repeat is made by cutting the rectangle at every seam of
// the picture.
void static_quads(ui::Painter& p, ui::TextureId texture, ui::Rect rect, f32 ppp, const JamShake& shake, u8 grey) {
  if (!(rect.width() > 0) || !(rect.height() > 0)) return;
  constexpr f32 SIDE = static_cast<f32>(JAM_STATIC_SIDE);
  const ui::Color32 tint = ui::Color32::from_rgba_premultiplied(grey, grey, grey, grey);
  ui::Mesh mesh;
  mesh.texture = texture;
  struct Span {
    f32 from, to;    // in points
    f32 uv0, uv1;    // within one picture
  };
  const auto spans = [&](f32 lo, f32 hi, f32 jitter) {
    std::vector<Span> out;
    const f32 u0 = (lo * ppp + jitter) / SIDE, u1 = (hi * ppp + jitter) / SIDE;
    for (f32 k = std::floor(u0); k < u1; k += 1) {
      const f32 a = std::max(u0, k), b = std::min(u1, k + 1);
      if (b <= a) continue;
      out.push_back({(a * SIDE - jitter) / ppp, (b * SIDE - jitter) / ppp, a - k, b - k});
    }
    return out;
  };
  for (const Span& y : spans(rect.min.y, rect.max.y, shake.jitter_y))
    for (const Span& x : spans(rect.min.x, rect.max.x, shake.jitter_x)) {
      const u32 base = static_cast<u32>(mesh.vertices.size());
      mesh.vertices.push_back({{x.from, y.from}, {x.uv0, y.uv0}, tint});
      mesh.vertices.push_back({{x.to, y.from}, {x.uv1, y.uv0}, tint});
      mesh.vertices.push_back({{x.to, y.to}, {x.uv1, y.uv1}, tint});
      mesh.vertices.push_back({{x.from, y.to}, {x.uv0, y.uv1}, tint});
      for (const u32 i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
    }
  p.add(ui::MeshShape{std::make_shared<const ui::Mesh>(std::move(mesh))});
}

// The label in the widget log, so that it can be read like any text of the HUD.
void log_label(ui::Context& ctx, ui::LayerId layer, ui::Rect rect, std::string text) {
  ui::Ui probe(ctx, layer, layer.id.with("label"), rect);
  probe.interact(rect, layer.id.with("label"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::move(text)));
}

std::optional<ui::TextureId> static_texture(ui::Context& ctx, Hud& hud) {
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

}  // namespace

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

void jam_static_panel(ui::Context& ctx, ui::TextureId texture, const ui::NamedRect& panel, const JamShake& shake) {
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("jam_static").with(panel.name), ui::Order::Foreground);
  p.rect_filled(panel.rect, ui::CornerRadius::same(4), ui::Color32::from_rgba_unmultiplied(8, 10, 18, static_channel(74 * shake.flicker)));
  static_quads(p, texture, panel.rect, ctx.pixels_per_point(), shake, static_channel(0.27450982f * 255 * shake.flicker + 0.5f));
}

void jam_static_block_area(ui::Context& ctx, std::string_view panel, usize piece, ui::Rect rect) {
  const ui::Area area = ui::Area(ui::Id::make("jam_static_block").with(panel).with(static_cast<u64>(piece)))
                            .order(ui::Order::Foreground)
                            .interactable(true)
                            .fixed_pos(rect.min)
                            .constrain_to(std::nullopt);
  ui::note_hud_layer(ctx, area.layer());
  area.show(ctx, [&](ui::Ui& ui) { ui.allocate_exact_size(rect.size(), ui::Sense::click()); });
}

void jam_static_area(ui::Context& ctx, ui::TextureId texture, f32 t, const JamShake& shake, const std::string& label,
                     bool greek) {
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const ui::LayerId layer{ui::Order::Tooltip, ui::Id::make("jam_static_screen")};
  ui::Painter p = ui::hud_layer_ui(ctx, layer.id, layer.order);
  const f32 f = shake.flicker;
  p.rect_filled(screen, ui::CornerRadius{}, ui::Color32::from_rgba_unmultiplied(10, 13, 22, static_channel(30 * f)));
  static_quads(p, texture, screen, ctx.pixels_per_point(), shake, static_channel(255 * 0.32941177f * f + 0.5f));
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

void draw_jam_static(ui::Context& ctx, Hud& hud, const HudInput& in, const ui::PanelRects& panels) {
  if (!in.match || !in.local_realm || *in.local_realm >= in.match->players.size()) return;
  const sim::Match& m = *in.match;
  const u16 local = *in.local_realm;
  const auto [jammed, end] = sim::jammed_until(m, local);
  if (!jammed) return;
  const std::optional<ui::TextureId> texture = static_texture(ctx, hud);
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
  jam_static_area(ctx, *texture, t, shake, jam_static_label(end, m.tick),
                  sim::realm_culture(m, local) == sim::Culture::Greece);
}

}  // namespace wq::hud
