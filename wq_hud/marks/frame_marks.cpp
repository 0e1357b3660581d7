#include "wq_hud/marks/frame_marks.h"

#include <algorithm>
#include <cmath>

#include "wq_game/texts/numbers.h"
#include "wq_hud/marks/tag_text.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

using ui::Color32;

constexpr Color32 MARK_WHITE = Color32::from_rgb(242, 244, 248);
constexpr Color32 MARK_GREEN = Color32::from_rgb(94, 227, 111);
constexpr Color32 MARK_ORANGE = Color32::from_rgb(255, 179, 71);
constexpr Color32 MARK_PURPLE = Color32::from_rgb(158, 92, 224);
constexpr Color32 MARK_RED = Color32::from_rgb(255, 92, 92);
constexpr f32 ROUTE_HEAD = 18;
constexpr f32 TAG_REACH = 40;

bool near_visible(ui::Pos2 at, ui::Rect visible) {
  return at.x >= visible.min.x - TAG_REACH && at.x <= visible.max.x + TAG_REACH && at.y >= visible.min.y - TAG_REACH &&
         at.y <= visible.max.y + TAG_REACH;
}

}  // namespace

std::optional<RouteLine> wave_route_line(ui::Pos2 a, ui::Pos2 b) {
  const ui::Vec2 d = b - a;
  const f32 length = std::hypot(d.x, d.y);
  if (!(length >= 40)) return std::nullopt;
  const f32 pull = std::min(0.22f * length, 70.0f);
  const ui::Vec2 dir{d.x / length, d.y / length};
  return RouteLine{a + dir * pull, b - dir * pull};
}

void draw_wave_route(ui::Painter& p, const RouteLine& line, Color32 colour, f32 anim_time, f32 s) {
  const f32 alpha = std::clamp(std::abs(std::sin(3 * anim_time)) * 60 + 170, 0.0f, 255.0f) / 255.0f;
  const Color32 c = Color32::from_rgba_premultiplied(static_cast<u8>(colour.r * alpha), static_cast<u8>(colour.g * alpha),
                                                     static_cast<u8>(colour.b * alpha), static_cast<u8>(colour.a * alpha));
  const ui::Vec2 d = line.to - line.from;
  const f32 length = std::max(std::hypot(d.x, d.y), 1e-3f);
  const ui::Vec2 dir{d.x / length, d.y / length}, side{-dir.y, dir.x};
  const f32 head = ROUTE_HEAD * s;
  const ui::Pos2 base = line.to - dir * head;
  p.line_segment(line.from, base, {9 * s, Color32::from_rgba_premultiplied(11, 12, 16, 150)});
  p.line_segment(line.from, base, {6 * s, c});
  p.polygon({line.to, base + side * (0.7f * head), base - side * (0.7f * head)}, c,
            {2 * s, Color32::from_rgba_premultiplied(11, 13, 18, 160)});
}

std::vector<TimerTag> jam_tags(std::span<const JamTimer> own, std::span<const JamTimer> others,
                               std::span<const RealmAnchor> anchors, ui::Rect visible) {
  std::vector<TimerTag> out;
  auto add = [&](const JamTimer& e, bool mine) {
    const auto anchor = std::find_if(anchors.begin(), anchors.end(), [&](const RealmAnchor& a) { return a.realm == e.realm; });
    if (anchor == anchors.end()) return;
    const ui::Pos2 at{anchor->x, anchor->y - 40};
    if (!near_visible(at, visible)) return;
    TimerTag tag{.at = at, .height = 28, .time = game::format_clock(e.ticks)};
    if (e.jammed) {
      tag.label = "JAMMED";
      tag.fill = std::min(static_cast<f32>(e.ticks) / 100.0f, 1.0f);
    } else {
      tag.label = "JAM IN";
      if (e.ticks <= 150) tag.fill = std::min(static_cast<f32>(e.ticks) / 150.0f, 1.0f);
    }
    tag.colour = !mine ? MARK_PURPLE : e.jammed ? MARK_GREEN : MARK_ORANGE;
    out.push_back(std::move(tag));
  };
  for (const JamTimer& e : own) add(e, true);
  for (const JamTimer& e : others) add(e, false);
  return out;
}

std::vector<TimerTag> laser_tags(std::span<const LaserAim> aims, ui::Rect visible) {
  std::vector<TimerTag> out;
  for (const LaserAim& aim : aims) {
    const ui::Pos2 at{aim.x, aim.y - 42};
    if (!near_visible(at, visible)) continue;
    out.push_back({.at = at,
                   .height = 26,
                   .fill = std::min(static_cast<f32>(aim.ticks) / 120.0f, 1.0f),
                   .time = game::format_clock(aim.ticks),
                   .label = "LASER",
                   .colour = MARK_RED});
  }
  return out;
}

// The label and the time on one line in a dark box outlined in the tag's
// colour, with the fill as a bar along its foot.
void draw_timer_tag(ui::Painter& p, const TimerTag& tag) {
  const ui::FontId font = ui::display_font(std::round(tag.height * 0.4f));
  auto g = p.layout_no_wrap(std::string(tag.label) + " " + tag.time, font, MARK_WHITE);
  const ui::Rect box = ui::Rect::from_center_size(tag.at, {g->size().x + 16, tag.height});
  p.rect(box, ui::CornerRadius::same(6), Color32::from_rgba_unmultiplied(18, 20, 28, 215), {1.5f, tag.colour});
  p.galley(ui::Pos2{box.center().x - g->size().x / 2, box.min.y + 4}, g, MARK_WHITE);
  if (tag.fill && *tag.fill > 0) {
    const ui::Rect bar{{box.min.x + 4, box.max.y - 6}, {box.min.x + 4 + *tag.fill * (box.width() - 8), box.max.y - 3}};
    p.rect_filled(bar, ui::CornerRadius::same(1), tag.colour);
  }
}

}  // namespace wq::hud
