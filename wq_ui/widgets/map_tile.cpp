#include "wq_ui/widgets/map_tile.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {
namespace {

constexpr Color32 TILE_FILL = Color32::from_rgb(30, 37, 54);
constexpr Color32 TILE_HOVER_FILL = Color32::from_rgb(46, 56, 80);
constexpr Color32 TILE_GOLD = Color32::from_rgb(255, 205, 82);
constexpr Color32 TILE_HOVER_RIM = Color32::from_rgb(196, 204, 222);
constexpr Color32 TILE_RIM = Color32::from_rgb(58, 68, 92);
constexpr Color32 WELL_FILL = Color32::from_rgb(8, 10, 18);
constexpr Color32 TITLE_COLOUR = Color32::from_rgb(242, 244, 248);
constexpr std::string_view DETAIL_NAMES[] = {"Full", "Quarter", "Sixteenth"};

u8 radius_of(f32 r) { return static_cast<u8>(std::clamp(std::round(r), 0.0f, 255.0f)); }

// Hover texts show at scale 1 unless the stored metrics are the touch ones.
bool hover_texts_shown(const Context& ctx, f32 s) {
  if (s != 1.0f) return false;
  const std::optional<UiMetrics> m = ui_metrics(ctx);
  return !m || !m->is_touch;
}

}  // namespace

MapTileGeometry map_tile_geometry(Rect tile, f32 band, f32 s, std::optional<std::pair<u32, u32>> size) {
  MapTileGeometry g;
  g.frame_radius = radius_of(8 * s);
  g.well_radius = radius_of(4 * s);
  const f32 top = tile.min.y + 8 * s;
  g.well = Rect{{tile.min.x + 8 * s, top}, {tile.max.x - 8 * s, std::max(top, tile.max.y - 4 * s - band - 6 * s)}};
  if (size) {
    const f32 w = static_cast<f32>(std::max<u32>(size->first, 1));
    const f32 h = static_cast<f32>(std::max<u32>(size->second, 1));
    const Rect inner = g.well.shrink(s);
    const f32 f = std::max(0.0f, std::min(inner.width() / w, inner.height() / h));
    g.picture = Rect::from_center_size(inner.center(), {w * f, h * f});
  }
  return g;
}

MapTilePaint map_tile_paint(bool selected, bool hovered) {
  if (selected) return {TILE_FILL, Stroke{2.0f, TILE_GOLD}};
  if (hovered) return {TILE_HOVER_FILL, Stroke{1.0f, TILE_HOVER_RIM}};
  return {TILE_FILL, Stroke{1.0f, TILE_RIM}};
}

std::string map_tile_hover_text(u8 resolution, const std::array<std::pair<u32, u32>, 3>& sizes) {
  const u8 r = std::min<u8>(resolution, 2);
  return fmt::format("{} \u00b7 {} x {} tiles", DETAIL_NAMES[r], sizes[r].first, sizes[r].second);
}

f32 map_tile_pan(Rect tile, f32 screen_width) {
  return std::clamp(((tile.min.x + tile.max.x) / 2 / std::max(screen_width, 1.0f) - 0.5f) * 0.8f, -0.4f, 0.4f);
}

MapTileOutcome map_tile(Ui& ui, Rect tile, std::string_view map, const std::optional<MapTileRecord>& record,
                        bool selected, u8 resolution, f32 band, f32 s) {
  Context& ctx = ui.ctx();
  const bool hover_texts = hover_texts_shown(ctx, s);
  std::optional<std::pair<u32, u32>> size;
  if (record && record->picture) size = std::pair{record->picture_width, record->picture_height};
  const Id id = Id::make("map_tile").with(map).with(ui.id());
  Response r = ui.interact(tile, id, Sense::click());
  if (hover_texts && record) r = hover_text_owned(r, map_tile_hover_text(resolution, record->grid_sizes));

  MapTileOutcome out{r, {}};
  const bool hovered = r.hovered() && r.enabled();
  if (r.clicked()) out.sounds.click_pan = map_tile_pan(tile, ctx.screen_rect().width());

  const MapTileGeometry g = map_tile_geometry(tile, band, s, size);
  const MapTilePaint paint = map_tile_paint(selected, hovered);
  Painter& p = ui.painter();
  p.rect_filled(tile, CornerRadius::same(g.frame_radius), paint.fill);
  p.rect_stroke(tile, CornerRadius::same(g.frame_radius), paint.outline);
  p.rect_filled(g.well, CornerRadius::same(g.well_radius), WELL_FILL);
  if (record && record->picture && g.picture) {
    auto mesh = std::make_shared<Mesh>();
    mesh->texture = *record->picture;
    const Rect q = *g.picture;
    mesh->vertices = {Vertex{{q.min.x, q.min.y}, {0, 0}, WHITE}, Vertex{{q.max.x, q.min.y}, {1, 0}, WHITE},
                      Vertex{{q.min.x, q.max.y}, {0, 1}, WHITE}, Vertex{{q.max.x, q.max.y}, {1, 1}, WHITE}};
    mesh->indices = {0, 1, 2, 2, 1, 3};
    p.add(MeshShape{std::move(mesh)});
  }
  p.rect_stroke(g.well, CornerRadius::same(g.well_radius), Stroke{s, TILE_RIM});

  const std::string title = record ? std::string(record->title) : std::string(map);
  const f32 room = std::max(tile.width() - 8 * s, 1.0f);
  f32 font_size = hover_texts ? 12.0f : 13 * s;
  auto galley = p.layout_no_wrap(title, body_font(font_size), TITLE_COLOUR);
  if (galley->size().x > room) {
    font_size = std::max(1.0f, std::floor(font_size * room / galley->size().x * 10) / 10);
    // A long name in a narrow tile is drawn below the frame's smallest text
    // size and off its font ladder rather than past the tile's edges.
    const CellScope<f32> least(ui_min_text_size(), std::fmin(ui_min_text_size(), font_size));
    const CellScope<f32> ladder(ui_text_scale(), 0.0f);
    galley = p.layout_no_wrap(title, body_font(font_size), TITLE_COLOUR);
  }
  p.galley({tile.center().x - galley->size().x / 2, g.well.max.y + 6 * s}, galley, TITLE_COLOUR);

  paint_focus_ring(ui, r, tile, 8 * s, true, s, map, selected);
  describe_selectable(r, selected, title);
  out.response = r;
  return out;
}

}  // namespace wq::ui
