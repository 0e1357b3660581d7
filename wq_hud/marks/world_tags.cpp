#include "wq_hud/marks/world_tags.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "wq_game/texts/numbers.h"
#include "wq_hud/marks/tag_text.h"
#include "wq_hud/research/texts.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud {

namespace {

using ui::Color32;

constexpr Color32 WT_RED = Color32::from_rgb(255, 92, 92);
constexpr Color32 WT_GREEN = Color32::from_rgb(94, 227, 111);
constexpr Color32 WT_WHITE = Color32::from_rgb(242, 244, 248);
constexpr Color32 WT_FILL = Color32::from_rgb(18, 20, 28);
constexpr usize INSERTION_LIMIT = 20;

u32 world_tag_key(const WorldTag& t) {
  constexpr u32 keys[] = {1, 0, 3, 4, 2};  // Landing, Hub, Floating, Alert, Troops
  return keys[t.kind.index()];
}

// Moves the tag at `i` left past every earlier tag of a higher key.
void world_tag_insertion_step(std::vector<const WorldTag*>& list, usize i) {
  for (usize j = i; j > 0 && world_tag_key(*list[j - 1]) > world_tag_key(*list[j]); --j) std::swap(list[j - 1], list[j]);
}

Color32 wt_faded(Color32 c, f32 f) {
  return Color32::from_rgba_unmultiplied(c.r, c.g, c.b, static_cast<u8>(std::clamp(std::round(c.a * f), 0.0f, 255.0f)));
}

bool wt_touch(const ui::Rect& a, const ui::Rect& b) {
  return a.max.x >= b.min.x && b.max.x >= a.min.x && a.max.y >= b.min.y && b.max.y >= a.min.y;
}

std::string world_tag_text(const WorldTag& t) {
  if (const auto* l = std::get_if<WorldTag::Landing>(&t.kind)) return landing_tag_text(l->ticks_left, l->troops);
  if (std::holds_alternative<WorldTag::Hub>(t.kind)) return "SUPPLY HUB";
  if (const auto* f = std::get_if<WorldTag::Floating>(&t.kind)) return f->text;
  if (const auto* a = std::get_if<WorldTag::Alert>(&t.kind)) return a->text;
  const auto& tr = std::get<WorldTag::Troops>(t.kind);
  return tr.landing_known ? troops_lands_text(tr.troops, tr.ticks_left) : game::format_compact_number(tr.troops);
}

Color32 world_tag_colour(const WorldTag& t, std::optional<u16> viewer) {
  if (std::holds_alternative<WorldTag::Alert>(t.kind)) return WT_RED;
  if (!viewer) return WT_WHITE;
  const auto* f = std::get_if<WorldTag::Floating>(&t.kind);
  const bool swapped = f && f->role == 1;
  const i32 v = *viewer;
  if (v == (swapped ? t.realm_a : t.realm_b)) return WT_RED;
  if (v == (swapped ? t.realm_b : t.realm_a)) return WT_GREEN;
  return WT_WHITE;
}

}  // namespace

std::string landing_tag_text(u32 ticks_left, f64 troops) { return research::landing_line(ticks_left, troops); }

std::string troops_lands_text(f64 troops, u32 ticks_left) {
  return fmt::format("{} \u00b7 lands {}", game::format_compact_number(troops), game::format_clock(ticks_left));
}

WorldTag hub_label_tag(const view::HubLabel& label, f32 x, f32 y, f32 radius) {
  // The view keeps a hub's label for two seconds.
  constexpr f32 HUB_LABEL_LIFE = 2.0f;
  WorldTag tag{.kind = WorldTag::Alert{label.text}, .x = x, .y = y, .radius = radius,
               .realm_a = static_cast<i16>(label.extra[0]), .realm_b = static_cast<i16>(label.extra[1])};
  if (label.hub != 1) tag.kind = WorldTag::Floating{.text = label.text, .age = label.age, .life = HUB_LABEL_LIFE};
  return tag;
}

std::vector<const WorldTag*> sort_world_tags(std::span<const WorldTag> tags) {
  std::vector<const WorldTag*> list;
  list.reserve(tags.size());
  for (const WorldTag& t : tags) list.push_back(&t);
  if (list.size() <= INSERTION_LIMIT) {
    for (usize i = 1; i < list.size(); ++i) world_tag_insertion_step(list, i);
  } else {
    std::stable_sort(list.begin(), list.end(),
                     [](const WorldTag* a, const WorldTag* b) { return world_tag_key(*a) < world_tag_key(*b); });
  }
  return list;
}

void draw_world_tags(ui::Painter& p, std::optional<u16> viewer, std::span<const WorldTag> tags, bool large_labels,
                     std::span<const ui::NamedRect> covered) {
  if (tags.empty()) return;
  std::vector<ui::Rect> placed;
  const ui::FontId font = ui::display_font(large_labels ? 12.0f : 11.0f);
  for (const WorldTag* tp : sort_world_tags(tags)) {
    const WorldTag& t = *tp;
    const std::string text = world_tag_text(t);
    const Color32 colour = world_tag_colour(t, viewer);
    auto g = p.layout_no_wrap(text, font, colour);
    const ui::Vec2 size = g->size() + ui::Vec2{14, 6};
    const f32 r = std::max(t.radius, 4.0f);
    f32 lift = size.y / 2 + r + 4;
    if (large_labels) lift = std::max(lift, r * 1.5f);
    const bool floating = std::holds_alternative<WorldTag::Floating>(t.kind);
    const bool alert = std::holds_alternative<WorldTag::Alert>(t.kind);
    f32 cy = t.y - lift;
    if (const auto* f = std::get_if<WorldTag::Floating>(&t.kind)) {
      const f32 share = f->life > 0 ? std::clamp(f->age / f->life, 0.0f, 1.0f) : 1.0f;
      cy = t.y - lift - size.y - 8 - 14 * share;
    } else if (alert) {
      cy = t.y - 16;
    }
    ui::Rect box = ui::Rect::from_center_size({t.x, cy}, size);
    if (!floating && !alert) {
      for (int move = 0; move < 4; ++move) {
        const auto hit = std::find_if(placed.begin(), placed.end(), [&](const ui::Rect& o) { return wt_touch(box, o); });
        if (hit == placed.end()) break;
        const f32 dy = box.max.y - (hit->min.y - 2);
        box = {{box.min.x, box.min.y - dy}, {box.max.x, box.max.y - dy}};
      }
    }
    if (std::any_of(covered.begin(), covered.end(), [&](const ui::NamedRect& c) { return wt_touch(box, c.rect); }))
      continue;
    f32 fade = 1;
    if (const auto* f = std::get_if<WorldTag::Floating>(&t.kind)) fade = std::clamp((f->life - f->age) / 0.4f, 0.0f, 1.0f);
    p.rect_filled(box, ui::CornerRadius::same(4),
                  Color32::from_rgba_unmultiplied(WT_FILL.r, WT_FILL.g, WT_FILL.b,
                                                  static_cast<u8>(std::round(228.0f * fade))));
    p.rect_stroke(box, ui::CornerRadius::same(4), {2, wt_faded(colour, fade)});
    p.galley_with_override(box.min + ui::Vec2{7, 3}, g, wt_faded(colour, fade));
    const auto* landing = std::get_if<WorldTag::Landing>(&t.kind);
    const bool hub = std::holds_alternative<WorldTag::Hub>(t.kind);
    if (landing) {
      const f32 share = std::min(static_cast<f32>(landing->ticks_left) / static_cast<f32>(std::max(landing->flight_ticks, 1u)), 1.0f);
      const f32 y = box.max.y - 3.5f, from = box.min.x + 5, full = box.width() - 10;
      if (share > 0) p.line_segment({from, y}, {from + share * full, y}, {2, colour});
    }
    if ((landing || hub) && box.max.y < t.y - r - 3)
      p.line_segment({t.x, box.max.y}, {t.x, t.y - r}, {1, wt_faded(colour, 200.0f / 255.0f)});
    if (landing || hub) placed.push_back(box);
    if (const auto* tr = std::get_if<WorldTag::Troops>(&t.kind)) {
      if (tr->cut_shown) {
        auto chip = p.layout_no_wrap(fmt::format("-{}%", ui::format_trimmed_number(std::round(static_cast<f64>(tr->cut)))),
                                     font, WT_RED);
        const ui::Rect cbox = ui::Rect::from_min_size({box.max.x + 3, box.min.y}, chip->size() + ui::Vec2{10, 6});
        p.rect(cbox, ui::CornerRadius::same(4), Color32::from_rgba_unmultiplied(18, 20, 28, 228), {2, WT_RED});
        p.galley_with_override({cbox.min.x + 5, box.min.y + 3}, chip, WT_RED);
      }
      placed.push_back(box);
    }
  }
}

}  // namespace wq::hud
