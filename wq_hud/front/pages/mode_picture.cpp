#include "wq_hud/front/pages/mode_picture.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/maps/catalogue.h"
#include "wq_game/maps/modesdata.h"
#include "wq_game/texts/phone_texts.h"
#include "wq_hud/marks/start_marks.h"
#include "wq_hud/lists/list_builders.h"
#include "wq_hud/lists/placement.h"
#include "wq_sim/rules.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/galleys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {
namespace {

using ui::Color32;

Color32 zone_colour(std::optional<u8> team) {
  if (!team || *team == 1) return Color32::from_rgb(62, 130, 247);
  if (*team == 0) return Color32::from_rgb(232, 72, 78);
  if (*team == 2) return Color32::from_rgb(58, 190, 104);
  return Color32::from_rgb(168, 108, 255);
}

u8 picture_radius_byte(f32 s) { return static_cast<u8>(std::clamp(std::round(6 * s), 0.0f, 255.0f)); }

void ring(ui::Painter& p, ui::Pos2 c, f32 r, f32 width, Color32 colour) { p.circle_stroke(c, r, {width, colour}); }

ui::Pos2 on_image(ui::Rect image, ui::Pos2 f) { return {image.min.x + f.x * image.width(), image.min.y + f.y * image.height()}; }

}  // namespace

ModePlaces mode_places(const sim::Starts& record, u32 w_in, u32 h_in) {
  const f32 w = static_cast<f32>(std::max<u32>(w_in, 1)), h = static_cast<f32>(std::max<u32>(h_in, 1));
  ModePlaces out;
  std::vector<usize> starts;
  if (record.open.empty()) {
    for (usize i = 0; i < record.points.size(); ++i) starts.push_back(i);
  } else {
    for (u8 i : record.open)
      if (i < record.points.size()) starts.push_back(i);
  }
  for (usize i : starts) {
    const sim::StartPoint& p = record.points[i];
    out.labels.push_back({p.name, {(static_cast<f32>(p.x) + 0.5f) / w, (static_cast<f32>(p.y) + 0.5f) / h}});
  }
  for (const sim::Zone& z : record.zones)
    out.zones.push_back({{static_cast<f32>(z.x) / w, static_cast<f32>(z.y) / h}, static_cast<f32>(z.r) / w,
                         zone_colour(z.team)});
  for (usize i = 0; i < record.stages.size(); ++i) {
    const sim::Stage& st = record.stages[i];
    out.points.push_back({fmt::format("{} {}", i + 1, st.name),
                          {(static_cast<f32>(st.x) + 0.5f) / w, (static_cast<f32>(st.y) + 0.5f) / h},
                          static_cast<f32>(st.r) / w});
  }
  return out;
}

std::optional<sim::Starts> mode_places_data(const game::MatchChoices& c, u32 players) {
  const auto [modes, nations] = game::cached_map_modes(c.map);
  if (!modes || sim::modes::is_empty(*modes)) return std::nullopt;
  const u32 available = game::mode_nation_count(c.map, c.mode, static_cast<u32>(c.resolution), nations);
  const u64 seats = u64{players} + std::min<u64>(available, c.nations);
  return sim::modes::mode_places_by_detail(*modes, c.mode, static_cast<i32>(std::min<u64>(seats, INT32_MAX)),
                                 static_cast<u32>(c.resolution));
}

std::string mode_players_summary(u8 mode, std::string_view map) {
  std::string text;
  switch (mode) {
    case 0: text = "1\u201316 \u00b7 you set the clock"; break;
    case 1:
    case 2: text = fmt::format("2\u20138 \u00b7 {} min", sim::mode_match_minutes(mode, map)); break;
    case 3:
    case 4: text = fmt::format("2\u20136 \u00b7 up to {} min", sim::mode_match_minutes(mode, map)); break;
    case 5: text = "1\u20138 \u00b7 10 or 20 min"; break;
    default: text = fmt::format("1\u20138 \u00b7 {} min", sim::mode_match_minutes(5, map)); break;
  }
  return game::replace_first_n(text, " \u00b7 ", " players \u00b7 ", 1);
}

std::vector<std::string> places_caption_variants(const sim::Starts& record) {
  if (const usize n = record.stages.size(); n > 0)
    return {fmt::format("{} cities, lit in this order; no start inside {} times a city's circle", n, 1.5),
            fmt::format("{} cities, lit in this order", n)};
  const usize s = mode_places(record, 1, 1).labels.size();
  return {fmt::format("{} fixed starts, dealt when the match begins", s), fmt::format("{} fixed starts", s)};
}

ui::Rect fit_picture(ui::Rect area, std::optional<ui::Vec2> thumb, u32 map_w, u32 map_h) {
  const ui::Vec2 image = thumb ? *thumb : ui::Vec2{static_cast<f32>(std::max<u32>(map_w, 1)),
                                                   static_cast<f32>(std::max<u32>(map_h, 1))};
  const f32 k = std::min(area.width() / std::max(image.x, 1e-6f), area.height() / std::max(image.y, 1e-6f));
  return ui::Rect::from_center_size(area.center(), {image.x * k, image.y * k});
}

namespace {

void paint_thumb(ui::Painter& p, ui::Rect image, const std::optional<MapThumb>& thumb) {
  if (!thumb) return;
  auto mesh = std::make_shared<ui::Mesh>();
  mesh->texture = thumb->texture;
  mesh->vertices = {{image.min, {0, 0}, ui::WHITE},
                    {{image.max.x, image.min.y}, {1, 0}, ui::WHITE},
                    {{image.min.x, image.max.y}, {0, 1}, ui::WHITE},
                    {image.max, {1, 1}, ui::WHITE}};
  mesh->indices = {0, 1, 2, 2, 1, 3};
  p.add(ui::MeshShape{std::move(mesh)});
}

struct LabelBox {
  std::string name;
  ui::Rect box;
  ui::GalleyRef galley;
};

}  // namespace

ui::Rect mode_map_preview(ui::Painter& p, ui::Rect area, const std::optional<MapThumb>& thumb, u32 map_w, u32 map_h,
                          const sim::Starts& record, f32 s, bool touch) {
  p.rect_filled(area, ui::CornerRadius::same(picture_radius_byte(s)), Color32::from_rgb(30, 37, 54));
  const ui::Rect image = fit_picture(area, thumb ? std::optional(thumb->size) : std::nullopt, map_w, map_h);
  paint_thumb(p, image, thumb);
  const ModePlaces places = mode_places(record, map_w, map_h);
  const f32 iw = image.width();
  for (const ModePlaces::Zone& z : places.zones) {
    const ui::Pos2 c = on_image(image, z.at);
    p.circle_filled(c, z.radius * iw, ui::rgba_premultiplied(z.colour, 70));
    ring(p, c, z.radius * iw, 1.5f * s, ui::rgba_premultiplied(z.colour, 230));
  }
  std::vector<std::pair<ui::Pos2, f32>> point_marks;
  for (const ModePlaces::Point& pt : places.points) {
    const ui::Pos2 c = on_image(image, pt.at);
    const f32 r = std::max(pt.radius * iw, 3 * s);
    ring(p, c, 1.5f * r, s, Color32::from_rgba_premultiplied(104, 105, 107, 110));
    p.circle_filled(c, r, Color32::from_rgba_premultiplied(38, 38, 39, 40));
    ring(p, c, r, 1.5f * s, Color32::from_rgba_premultiplied(209, 211, 214, 220));
    point_marks.emplace_back(c, r);
  }
  for (const ModePlaces::Label& l : places.labels)
    draw_map_pin(p, on_image(image, l.at), 4 * s, ui::DIM_TEXT, Color32::from_rgb(18, 20, 28), ui::LIGHT_TEXT);
  // The place names: points' numbered names, then the labels', kept inside the
  // picture and apart from one another and from the pins.
  const ui::FontId font = ui::body_font(touch ? 12 * s : 11);
  std::vector<std::string> names;
  std::vector<ui::Pos2> anchors;
  for (usize i = 0; i < places.points.size(); ++i) {
    const auto [c, r] = point_marks[i];
    names.push_back(places.points[i].name);
    anchors.push_back({c.x, c.y - (r + 2 * s)});
  }
  for (const ModePlaces::Label& l : places.labels) {
    const ui::Pos2 at = on_image(image, l.at);
    names.push_back(l.name);
    anchors.push_back({at.x, at.y - 14 * s});
  }
  const std::vector<ui::GalleyRef> galleys = layout_lines(p.ctx(), names, font, ui::LIGHT_TEXT);
  std::vector<ui::Vec2> sizes;
  for (const ui::GalleyRef& g : galleys) sizes.push_back(g->size());
  // Each box centred over its anchor and kept inside the picture; a box larger
  // than the picture is dropped.
  const std::vector<PlacedLabel> placed = place_labels_above_anchors(sizes, anchors, image);
  std::vector<LabelBox> candidates;
  for (usize i = 0; i < placed.size(); ++i)
    if (placed[i].shown) candidates.push_back({std::move(names[i]), placed[i].rect, galleys[i]});
  std::vector<ui::Rect> pins;
  for (const ModePlaces::Label& l : places.labels) {
    const ui::Pos2 at = on_image(image, l.at);
    const ui::Pos2 head{at.x, at.y - 10 * s};
    const f32 half = 4 * s - 0.5f;
    pins.push_back(ui::Rect{{head.x - half, head.y - half}, {head.x + half, head.y + half}});
  }
  // In candidate order: a box touching a pin head, or within 6 of a box kept
  // before it, is dropped.
  std::vector<ui::Rect> boxes, kept_boxes;
  for (const LabelBox& c : candidates) boxes.push_back(c.box);
  const std::vector<bool> keep = place_labels(boxes, pins, 6 * s, kept_boxes);
  std::vector<LabelBox> kept;
  for (usize i = 0; i < candidates.size(); ++i)
    if (keep[i]) kept.push_back(std::move(candidates[i]));
  for (const LabelBox& k : kept) {
    const ui::Pos2 at{k.box.min.x, k.box.min.y};
    p.galley_with_override({at.x + 1, at.y + 1}, k.galley, Color32::from_rgba_premultiplied(0, 0, 0, 210));
    p.galley(at, k.galley, ui::LIGHT_TEXT);
  }
  p.rect_stroke(image, {}, {1, Color32::from_rgba_premultiplied(38, 38, 39, 40)});
  return image;
}

ui::Rect mode_picture_panel(ui::Painter& p, ui::Rect area, const std::optional<MapThumb>& thumb, u32 map_w, u32 map_h,
                            const std::optional<sim::Starts>& record, std::span<const std::string> names, bool caption,
                            bool touch, f32 s) {
  ui::Context& ctx = p.ctx();
  ui::Rect image;
  if (record) {
    image = mode_map_preview(p, area, thumb, map_w, map_h, *record, s, touch);
  } else {
    p.rect_filled(area, ui::CornerRadius::same(picture_radius_byte(s)), ui::DARK_FILL);
    image = fit_picture(area, thumb ? std::optional(thumb->size) : std::nullopt, map_w, map_h);
    paint_thumb(p, image, thumb);
  }
  const f32 font = touch ? 12 * s : 11;
  const f32 avail = area.width() - 8 * s;
  ui::GalleyRef name;
  for (const std::string& v : names) {
    ui::GalleyRef g = ui::light_line_galley(touch, s, ctx, v, std::numeric_limits<f32>::infinity());
    if (g->size().x <= avail) {
      name = g;
      break;
    }
  }
  if (!name) name = ui::light_line_galley(touch, s, ctx, names.empty() ? std::string() : names.front(), avail);
  ui::GalleyRef beside, second;
  if (record && caption) {
    const std::vector<std::string> variants = places_caption_variants(*record);
    const ui::FontId cap_font = ui::body_font(font);
    const f32 room = avail - name->size().x - 8 * s;
    if (room > 0) beside = ui::first_fitting_galley(ctx, variants, cap_font, ui::SOFT_OUTLINE, room, 1, false);
    if (!beside) {
      second = ui::first_fitting_galley(ctx, variants, cap_font, ui::SOFT_OUTLINE, avail, 1, false);
      if (!second)
        second = ui::first_fitting_galley(ctx, std::span(variants).subspan(0, 1), cap_font, ui::SOFT_OUTLINE, avail, 2,
                                          false);
      if (!second)
        second = ui::dot_line_galley(ctx, std::span(variants).subspan(1), cap_font, ui::SOFT_OUTLINE, avail, 1, false);
    }
  }
  const f32 first_line = std::max(name->size().y, beside ? beside->size().y : 0.0f);
  const f32 block = first_line + (second ? second->size().y + s : 0.0f);
  const f32 ys = std::max(area.max.y - block - 10 * s, area.min.y);
  const f32 band = (area.max.y - ys) / 6;
  static constexpr u8 ALPHAS[] = {60, 90, 120, 150, 180, 210};
  for (int i = 0; i < 6; ++i)
    p.rect_filled(ui::Rect{{area.min.x, ys + band * static_cast<f32>(i)}, {area.max.x, ys + band * static_cast<f32>(i + 1)}},
                  {}, Color32::from_rgba_premultiplied(0, 0, 0, ALPHAS[i]));
  const f32 yb = area.max.y - 3 * s - block + first_line;
  p.galley({area.min.x + 4 * s, yb - name->size().y}, name, ui::LIGHT_TEXT);
  if (beside) p.galley({area.min.x + 4 * s + name->size().x + 8 * s, yb - beside->size().y}, beside, ui::SOFT_OUTLINE);
  if (second) p.galley({area.min.x + 4 * s, yb + s}, second, ui::SOFT_OUTLINE);
  return image;
}

std::vector<std::string> places_under_pointer(ui::Rect area, std::optional<ui::Vec2> thumb_size, u32 map_w, u32 map_h,
                                              const sim::Starts& record, ui::Pos2 pointer, f32 s) {
  const ui::Rect image = fit_picture(area, thumb_size, map_w, map_h);
  const ModePlaces places = mode_places(record, map_w, map_h);
  std::vector<std::string> out;
  for (const ModePlaces::Point& pt : places.points) {
    const ui::Pos2 c = on_image(image, pt.at);
    if (std::hypot(pointer.x - c.x, pointer.y - c.y) <= std::max(pt.radius * image.width(), 8 * s)) out.push_back(pt.name);
  }
  for (const ModePlaces::Label& l : places.labels) {
    const ui::Pos2 at = on_image(image, l.at);
    if (std::hypot(pointer.x - at.x, pointer.y - (at.y - 10 * s)) < 12 * s) out.push_back(l.name);
  }
  return out;
}

}  // namespace wq::hud
