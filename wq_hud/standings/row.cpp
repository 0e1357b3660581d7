#include "wq_hud/standings/row.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

const ui::Color32 STANDINGS_ROW_SHADE = ui::Color32::from_rgba_unmultiplied(11, 13, 19, 90);
constexpr ui::Color32 STANDINGS_OWN_OUTLINE = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 STANDINGS_ROW_TEXT = ui::Color32::from_rgb(242, 244, 248);
const ui::Color32 STANDINGS_DOT_RING = ui::Color32::from_rgba_unmultiplied(0, 0, 0, 210);
const ui::Color32 CROWN_EDGE = ui::Color32::from_rgba_unmultiplied(11, 12, 16, 150);
const ui::Color32 CROWN_BAND = ui::Color32::from_rgba_unmultiplied(10, 11, 15, 140);

ui::Color32 standings_dot_colour(const sim::Realm& realm) {
  const ui::Rgba c = ui::realm_colour(realm);
  auto channel = [](f32 v) { return static_cast<u8>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); };
  return ui::Color32::from_rgb(channel(c[0]), channel(c[1]), channel(c[2]));
}

void paint_standings_crown(ui::Painter& p, ui::Pos2 k) {
  auto at = [&](f32 x, f32 y) { return ui::Pos2{k.x + x, k.y + y}; };
  p.polygon({at(0, 9), at(0, 1.62f), at(3.36f, 4.68f), at(6, 0), at(8.64f, 4.68f), at(12, 1.62f), at(12, 9)},
            STANDINGS_OWN_OUTLINE, ui::Stroke{1.0f, CROWN_EDGE});
  p.line_segment(at(1, 6.48f), at(11, 6.48f), ui::Stroke{1.0f, CROWN_BAND});
}

}  // namespace

ui::Rect standings_text_at(ui::Ui& ui, ui::Id id, std::shared_ptr<const ui::Galley> g, f32 x, bool right_edge, f32 cy,
                  ui::Color32 colour) {
  const ui::Vec2 size = g->size();
  const ui::Pos2 at{right_edge ? x - size.x : x, cy - size.y / 2};
  ui.painter().galley(at, g, colour);
  const ui::Rect rect = ui::Rect::from_min_size(at, size);
  ui.interact(rect, id, ui::Sense::hover()).widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, g->text()));
  return rect;
}

f32 standings_row_width(ui::Rect row) { return std::max(row.width(), STANDINGS_MIN_WIDTH); }

std::string share_text(f64 share) { return fmt::format("{:.1f}%", share); }

StandingsRowLayout standings_row(ui::Ui& ui, ui::Rect row, std::optional<usize> rank, const sim::Realm& realm,
                                 bool own, bool crown, f64 population, f64 share, const std::optional<RowTags>& tags,
                                 bool highlight) {
  StandingsRowLayout out;
  ui::Painter& p = ui.painter();
  const f32 x0 = row.min.x;
  const f32 cy = (row.min.y + row.max.y) / 2;
  const f32 d = standings_row_width(row);
  const ui::Id id = ui.id().with("standings.row").with(static_cast<u64>(realm.id));
  if (highlight) p.rect_filled(row, ui::CornerRadius::same(4), STANDINGS_ROW_SHADE);
  if (own) p.rect_stroke_inside(row, ui::CornerRadius::same(4), ui::Stroke{1.5f, STANDINGS_OWN_OUTLINE});

  out.rank = rank ? fmt::format("{}", *rank + 1) : std::string("\u2013");
  standings_text_at(ui, id.with("rank"), ui.ctx().layout_no_wrap(out.rank, ui::body_font(12), STANDINGS_SLATE), x0 + 18, true, cy,
           STANDINGS_SLATE);
  p.circle_filled({x0 + 27, cy}, 5, standings_dot_colour(realm));
  p.circle_stroke({x0 + 27, cy}, 5, ui::Stroke{1.0f, STANDINGS_DOT_RING});

  f32 room = d - 154;
  if (tags) {
    for (const std::string& text : tags->texts) {
      auto g = ui.ctx().layout_no_wrap(text, ui::body_font(11), tags->colour);
      const f32 w = g->size().x;
      if (room - w - 6 < 36) continue;
      out.tag_rect = standings_text_at(ui, id.with("tag"), g, x0 + d - 116, true, cy, tags->colour);
      out.tag = text;
      room -= w + 6;
      break;
    }
  }
  out.name_room = room;
  ui::LayoutJob job = ui::LayoutJob::simple(realm.name, ui::body_font(13), STANDINGS_ROW_TEXT, std::max(room, 0.0f));
  job.wrap.max_rows = 1;
  job.wrap.break_anywhere = true;
  auto name = ui.ctx().layout(std::move(job));
  out.name = name->text();
  standings_text_at(ui, id.with("name"), name, x0 + 38, false, cy, STANDINGS_ROW_TEXT);

  if (crown) {
    out.crown_rect = ui::Rect::from_min_size({x0 + d - 53 - 6, cy - 4.5f}, {12, 9});
    paint_standings_crown(p, out.crown_rect.min);
  }
  out.population = game::format_compact_number(population);
  out.population_rect = standings_text_at(ui, id.with("pop"), ui.ctx().layout_no_wrap(out.population, ui::body_font(13), STANDINGS_ROW_TEXT),
                                 x0 + d - 64, true, cy, STANDINGS_ROW_TEXT);
  out.share = share_text(share);
  standings_text_at(ui, id.with("share"), ui.ctx().layout_no_wrap(out.share, ui::body_font(13), STANDINGS_ROW_TEXT), x0 + d - 4, true, cy,
           STANDINGS_ROW_TEXT);
  return out;
}

}  // namespace wq::hud
