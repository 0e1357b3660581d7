#include "wq_hud/lists/placement.h"

#include <algorithm>

#include "wq_hud/lists/list_builders.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

bool collides(const ui::Rect& c, const ui::Rect& b) {
  return c.max.y >= b.min.y && c.max.x >= b.min.x && b.max.x >= c.min.x && b.max.y >= c.min.y;
}

bool too_close(const ui::Rect& c, const ui::Rect& p, f32 m) {
  return p.min.x <= c.max.x + m && p.min.y <= c.max.y + m && p.max.x >= c.min.x - m && p.max.y >= c.min.y - m;
}

// (lane 1 to 3, or 0 for the heritage node beside lane 1; depth)
constexpr std::pair<u8, f32> NODE_PLACES[16] = {
    {1, 94},  {1, 156}, {1, 282}, {1, 344}, {2, 94},  {2, 156}, {2, 218}, {2, 282},
    {2, 375}, {3, 94},  {3, 156}, {3, 218}, {3, 375}, {1, 406}, {0, 478}, {1, 218}};

}  // namespace

std::vector<bool> place_labels(std::span<const ui::Rect> candidates, std::span<const ui::Rect> blockers, f32 margin,
                               std::vector<ui::Rect>& placed) {
  std::vector<bool> out;
  out.reserve(candidates.size());
  for (const ui::Rect& c : candidates) {
    const bool blocked = std::any_of(blockers.begin(), blockers.end(), [&](const ui::Rect& b) { return collides(c, b); });
    const bool crowded =
        !blocked && std::any_of(placed.begin(), placed.end(), [&](const ui::Rect& p) { return too_close(c, p, margin); });
    const bool ok = !blocked && !crowded;
    if (ok) placed.push_back(c);
    out.push_back(ok);
  }
  return out;
}

std::vector<std::pair<u8, ui::Rect>> research_node_rects(std::span<const u8> projects, const f32 (&lanes)[3],
                                                         f32 origin_y, f32 scale, f32 width, f32 height) {
  std::vector<std::pair<u8, ui::Rect>> out;
  out.reserve(projects.size());
  for (const u8 p : projects) {
    const auto [lane, depth] = NODE_PLACES[std::min<u8>(p, 15)];
    const f32 left = lane == 0 ? lanes[0] + 92 * scale : lanes[lane - 1];
    const f32 top = origin_y + depth * scale;
    out.emplace_back(p, ui::Rect{{left, top}, {left + width, top + height}});
  }
  return out;
}

std::vector<FittedLine> fit_lines(ui::Context& ctx, std::span<const std::string> lines, usize first_index,
                                  f32 font_size, f32 wrap_width, f32 min_height) {
  std::vector<FittedLine> out;
  for (usize i = 0; i < lines.size(); ++i) {
    ui::LayoutJob job = ui::LayoutJob::simple(lines[i], ui::body_font(font_size), ui::LIGHT_TEXT, wrap_width);
    job.wrap.max_rows = 3;
    job.wrap.overflow_character = U'\u2026';
    const std::shared_ptr<const ui::Galley> g = ctx.layout(std::move(job));
    if (g->elided || g->size().x > wrap_width + 0.5f) continue;
    out.push_back({first_index + i, std::max(g->size().y, min_height)});
  }
  return out;
}

std::vector<std::vector<FittedLine>> fit_banner_sections(ui::Context& ctx, std::span<const BannerSection> sections,
                                                        f32 base_height, f32 font_size, f32 wrap_width) {
  std::vector<std::vector<FittedLine>> out;
  out.reserve(sections.size());
  for (const BannerSection& section : sections) {
    const f32 caption = ctx.layout(ui::dim_caption_job(section.caption, false, 1))->size().y;
    out.push_back(fit_lines(ctx, section.lines, 0, font_size, wrap_width, base_height + caption));
  }
  return out;
}

std::vector<std::shared_ptr<const ui::Galley>> layout_text_list(ui::Context& ctx, std::vector<std::string> texts,
                                                                const ui::FontId& font) {
  return layout_lines(ctx, std::move(texts), font, ui::LIGHT_TEXT);
}

}  // namespace wq::hud
