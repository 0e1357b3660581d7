#include "wq_hud/marks/neighbour_marks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

#include <fmt/format.h>

#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/setup/settings.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_view/draw/realm_colour.h"
#include "wq_view/overlay_order.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 NEIGHBOUR_BOX_FILL = ui::Color32::from_rgba_premultiplied(8, 9, 14, 200);
constexpr ui::Color32 NEIGHBOUR_MOUNTAIN_LINE = ui::Color32::from_rgb(158, 165, 181);
constexpr ui::Color32 NEIGHBOUR_ARROW_SHADE = ui::Color32::from_rgba_premultiplied(5, 6, 10, 160);

// The cast entry's way of coming, none for a door or a realm the cast cannot tell.
std::optional<usize> neighbour_entry_kind(const sim::Match& m, const sim::Realm& r) {
  if (!r.outsider || !m.settings.outsiders || r.outsider_group >= m.settings.outsiders->cast.size()) return std::nullopt;
  const usize how = m.settings.outsiders->cast[r.outsider_group].how.value.index();
  if (std::holds_alternative<sim::Entry::Door>(m.settings.outsiders->cast[r.outsider_group].how.value)) return std::nullopt;
  return how;
}


ui::Color32 neighbour_realm_bytes(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size()) return ui::WHITE;
  const ui::Rgba c = ui::realm_colour(m.players[realm]);
  return ui::opaque_colour(c);
}

bool neighbour_boxes_touch(const ui::Rect& a, const ui::Rect& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

bool neighbour_box_inside(const ui::Rect& box, const ui::Rect& clip) {
  return box.min.x >= clip.min.x && box.min.y >= clip.min.y && box.max.x <= clip.max.x && box.max.y <= clip.max.y;
}

}  // namespace

std::string neighbour_label_text(const sim::Match& m, const view::MapLabel& label) {
  if (label.mountain != 0) return "MOUNTAINS";
  if (label.realm >= m.players.size()) return "";
  const sim::Realm& r = m.players[label.realm];
  const std::optional<usize> kind = neighbour_entry_kind(m, r);
  const auto& live = m.modes->outsider_state;
  const auto record = std::find_if(live.begin(), live.end(), [&](const sim::LiveOutsider& o) { return o.realm == r.id; });
  const std::string name = game::upper_case_text(r.name);
  if (record != live.end() && (!kind || record->warned) && r.outsider && !r.alive) {
    const u32 left = record->arrival_tick > m.tick ? record->arrival_tick - m.tick : 0;
    const u32 seconds = left / 10 + (left % 10 != 0 ? 1 : 0);
    if (kind && *kind == 2) return game::format_mm_ss(seconds);
    return view::label_with_clock(name, true, seconds);
  }
  return view::label_with_clock(name, false, 0);
}

f32 neighbour_label_size(f32 clip_height, f32 camera_distance, u32 area, bool major, f32 scale) {
  const f32 focal = std::max(clip_height, 1.0f) / 0.82842714f;
  const f32 radius = std::sqrt(static_cast<f32>(std::max<u32>(area, 1)) / std::numbers::pi_v<f32>);
  const f32 size = 0.3f * focal * radius / std::max(camera_distance, 1.0f);
  return scale * std::min(major ? 19.0f : 17.0f, std::max(12.0f, size));
}

std::vector<PlacedNeighbourLabel> place_map_labels(std::span<const view::MapLabel> labels,
                                                   std::span<const ui::Vec2> box_sizes, ui::Rect clip,
                                                   std::span<const ui::NamedRect> anchors,
                                                   std::span<const ui::Rect> cards) {
  std::vector<PlacedNeighbourLabel> out(labels.size());
  std::vector<ui::Rect> placed;
  const auto candidates = [&](usize i) {
    const view::MapLabel& l = labels[i];
    const ui::Vec2 size = box_sizes[i];
    std::vector<ui::Vec2> offsets{{0, 0}};
    if (l.large == 0) return offsets;
    const f32 sx = 0.6f * size.x, sy = size.y + 6;
    for (f32 k = 1; k <= 4; ++k) {
      offsets.push_back({0, k * sy});
      offsets.push_back({0, -k * sy});
      if (l.mountain == 0) {
        offsets.push_back({k * sx, 0});
        offsets.push_back({-k * sx, 0});
      }
    }
    return offsets;
  };
  const auto box_at = [&](usize i, ui::Vec2 offset) {
    const ui::Vec2 half = box_sizes[i] * 0.5f;
    const ui::Pos2 c{labels[i].anchor.first + offset.x, labels[i].anchor.second + offset.y};
    return ui::Rect{{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}};
  };
  const auto off_panels = [&](const ui::Rect& box) {
    return neighbour_box_inside(box, clip) &&
           std::none_of(anchors.begin(), anchors.end(), [&](const ui::NamedRect& a) { return neighbour_boxes_touch(box, a.rect); });
  };
  for (const usize i : view::label_order(labels)) {
    const std::vector<ui::Vec2> offsets = candidates(i);
    for (const ui::Vec2 offset : offsets) {
      const ui::Rect box = box_at(i, offset);
      if (!off_panels(box)) continue;
      if (std::any_of(cards.begin(), cards.end(), [&](const ui::Rect& c) { return neighbour_boxes_touch(box, c.expand(3)); }))
        continue;
      if (std::any_of(placed.begin(), placed.end(), [&](const ui::Rect& p) { return neighbour_boxes_touch(box, p.expand(3)); }))
        continue;
      out[i] = {true, box};
      break;
    }
    if (out[i].placed || labels[i].large == 0) {
      if (out[i].placed) placed.push_back(out[i].box);
      continue;
    }
    ui::Rect fallback = box_at(i, {0, 0});
    for (const ui::Vec2 offset : offsets)
      if (off_panels(box_at(i, offset))) {
        fallback = box_at(i, offset);
        break;
      }
    out[i] = {true, fallback};
    placed.push_back(fallback);
  }
  return out;
}

std::vector<std::shared_ptr<const ui::Galley>> outsider_label_galleys(ui::Painter& painter, const sim::Match& match,
                                                                      std::span<const view::MapLabel> labels,
                                                                      std::span<const ui::Color32> colours,
                                                                      f32 camera_distance, f32 scale) {
  const f32 clip_height = painter.clip_rect().height();
  std::vector<std::shared_ptr<const ui::Galley>> out;
  out.reserve(labels.size());
  for (usize i = 0; i < labels.size(); ++i) {
    const view::MapLabel& l = labels[i];
    const f32 size = neighbour_label_size(clip_height, camera_distance, l.area, l.large != 0, scale);
    out.push_back(painter.layout_no_wrap(neighbour_label_text(match, l), ui::display_font(size), colours[i]));
  }
  return out;
}

void draw_neighbour_labels(ui::Painter& painter, const sim::Match& m, const view::NeighbourMarks& marks,
                           f32 camera_distance, std::span<const ui::Rect> cards, std::span<const ui::NamedRect> anchors,
                           f32 scale) {
  if (marks.labels.empty()) return;
  std::vector<ui::Color32> colours;
  view::map_label_colour(m, marks.labels, colours);
  const ui::Rect clip = painter.clip_rect();
  const std::vector<std::shared_ptr<const ui::Galley>> galleys =
      outsider_label_galleys(painter, m, marks.labels, colours, camera_distance, scale);
  std::vector<ui::Vec2> sizes;
  for (const std::shared_ptr<const ui::Galley>& g : galleys) sizes.push_back(g->size() + ui::Vec2{16 * scale, 6 * scale});
  const std::vector<PlacedNeighbourLabel> placed = place_map_labels(marks.labels, sizes, clip, anchors, cards);
  const u8 radius = static_cast<u8>(std::clamp(std::round(4 * scale), 0.0f, 255.0f));
  for (usize i = 0; i < marks.labels.size(); ++i) {
    if (!placed[i].placed) continue;
    const ui::Rect box = placed[i].box;
    const view::MapLabel& l = marks.labels[i];
    painter.rect_filled(box, ui::CornerRadius::same(radius), NEIGHBOUR_BOX_FILL);
    const ui::Color32 line = l.mountain != 0 ? NEIGHBOUR_MOUNTAIN_LINE : neighbour_realm_bytes(m, l.realm);
    const f32 y = box.max.y - 1.5f * scale;
    painter.line_segment({box.min.x + 3 * scale, y}, {box.max.x - 3 * scale, y}, {2 * scale, line});
    if (galleys[i]->glyph_count() > 0) painter.galley(box.center() - galleys[i]->size() * 0.5f, galleys[i], colours[i]);
  }
}

u8 neighbour_arrow_alpha(f32 anim_time) {
  return static_cast<u8>(std::clamp(std::abs(std::sin(3 * anim_time)) * 70 + 170, 0.0f, 255.0f));
}

f32 neighbour_arrow_head(f32 length, f32 scale) {
  const f32 head = std::min(20 * scale, 0.5f * length);
  return std::isnan(head) ? 20 * scale : head;
}

void draw_neighbour_arrows(ui::Painter& painter, const sim::Match& m, const view::NeighbourMarks& marks,
                           f32 anim_time, f32 scale) {
  const u8 a = neighbour_arrow_alpha(anim_time);
  for (const view::NeighbourArrow& arrow : marks.arrows) {
    if (arrow.realm >= m.players.size()) continue;
    const ui::Pos2 from{arrow.from.first, arrow.from.second}, to{arrow.to.first, arrow.to.second};
    const f32 length = std::hypot(to.x - from.x, to.y - from.y);
    if (!(length >= 1)) continue;
    const ui::Vec2 d{(to.x - from.x) / length, (to.y - from.y) / length};
    const f32 head = neighbour_arrow_head(length, scale);
    const ui::Pos2 base{to.x - d.x * head, to.y - d.y * head};
    const ui::Color32 c = neighbour_realm_bytes(m, arrow.realm);
    const auto mul = [&](u8 ch) {
      const u32 v = static_cast<u32>(ch) * a + 128;
      return static_cast<u8>((v + (v >> 8)) >> 8);
    };
    const ui::Color32 pulse = a == 255 ? c : a == 0 ? ui::TRANSPARENT : ui::Color32{mul(c.r), mul(c.g), mul(c.b), a};
    painter.line_segment(from, base, {10 * scale, NEIGHBOUR_ARROW_SHADE});
    painter.line_segment(from, base, {6 * scale, pulse});
    const ui::Vec2 n{0.75f * head * -d.y, 0.75f * head * d.x};
    const ui::Stroke outline = 2 * scale > 0 ? ui::Stroke{2 * scale, NEIGHBOUR_ARROW_SHADE} : ui::Stroke{};
    painter.add(ui::convex_polygon({to, base + n, base - n}, pulse, outline));
  }
}

}  // namespace wq::hud
