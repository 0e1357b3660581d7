#include "wq_hud/research/prices.h"

#include <fmt/format.h>

#include <algorithm>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/research/lanes.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud::research {

namespace {

std::string_view tech_word(u8 project) {
  WQ_ASSERT(project < 16, "no such research project");
  return json::EnumNames<sim::TechId>::names[project];
}

ui::Rect tag_union(ui::Rect a, ui::Rect b) {
  return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)}, {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

ui::FontId tag_font(f32 s, bool compact) { return ui::body_font(compact ? 12 * s : std::max(11 * s, 10.0f)); }

}  // namespace

LaunchPrice launch_price_for(const sim::Match& match, u16 realm, u8 project) {
  sim::NukeKind kind{};
  switch (static_cast<sim::TechId>(project)) {
    case sim::TechId::Enrichment: kind = sim::NukeKind::Atom; break;
    case sim::TechId::Thermonuclear: kind = sim::NukeKind::Hydrogen; break;
    case sim::TechId::Mirv: kind = sim::NukeKind::Mirv; break;
    default: return {};
  }
  const f64 price = sim::nuke_price(match, realm, kind);
  const f64 base = sim::nuke_price(match, 0, kind);
  const ui::Color32 colour =
      base > price ? culture_colour_light(static_cast<u8>(sim::realm_culture(match, realm))) : ui::GOLD;
  return {price, colour, static_cast<u8>(kind)};
}

ui::Rect paint_launch_price(ui::Painter& painter, const LaunchPrice& price, f32 x, f32 y, f32 s, bool compact) {
  ui::IconKind icon{};
  switch (static_cast<sim::NukeKind>(price.kind)) {
    case sim::NukeKind::Atom: icon = ui::IconKind::Trefoil; break;
    case sim::NukeKind::Hydrogen: icon = ui::IconKind::TrefoilRing; break;
    case sim::NukeKind::Mirv: icon = ui::IconKind::Mirv; break;
    default: wq::panic("split warheads have no purchase tag");
  }
  const ui::Rect square = ui::Rect::from_center_size({x + 5 * s, y}, {10 * s, 10 * s});
  ui::draw_icon(painter, square, icon, price.colour);
  auto galley = painter.layout_no_wrap(game::format_compact_number(price.price), tag_font(s, compact), price.colour);
  const ui::Vec2 size = galley->size();
  const ui::Rect text = ui::Rect::from_min_size({x + 11 * s, y - size.y / 2}, size);
  if (galley->glyph_count() > 0) painter.galley(text.min, galley, price.colour);
  return tag_union(square, text);
}

f32 launch_price_width(ui::Painter& painter, const LaunchPrice& price, f32 s, bool compact) {
  const auto galley = painter.layout_no_wrap(game::format_compact_number(price.price), tag_font(s, compact), price.colour);
  return std::max(11 * s + galley->size().x, 10 * s);
}

ui::Rect paint_research_fee(ui::Painter& painter, const FeeTag& fee, f32 right, f32 y, f32 s, bool compact, f32 top) {
  auto galley = painter.layout_no_wrap(game::format_compact_number(fee.price), tag_font(s, compact), fee.colour);
  const ui::Vec2 size = galley->size();
  const f32 centre = compact ? std::max(y, top + size.y / 2 + s / 2) : y;
  const ui::Rect text = ui::Rect::from_min_size({right - size.x, centre - size.y / 2}, size);
  if (galley->glyph_count() > 0) painter.galley(text.min, galley, fee.colour);
  const ui::Rect square = ui::Rect::from_center_size({text.min.x - 6 * s, centre}, {10 * s, 10 * s});
  ui::draw_icon(painter, square, ui::IconKind::Laboratory, fee.colour);
  return tag_union(square, text);
}

void register_launch_rects(ui::Context& ctx, u8 project, ui::Rect price, ui::Rect opens, ui::Rect state) {
  const std::string_view word = tech_word(project);
  ui::register_anchor_rect(ctx, fmt::format("launch_price_{}", word), price);
  ui::register_anchor_rect(ctx, fmt::format("launch_opens_{}", word), opens);
  ui::register_anchor_rect(ctx, fmt::format("launch_state_{}", word), state);
}

void register_fee_rects(ui::Context& ctx, u8 project, ui::Rect fee, ui::Rect name) {
  const std::string_view word = tech_word(project);
  ui::register_anchor_rect(ctx, fmt::format("research_fee_{}", word), fee);
  ui::register_anchor_rect(ctx, fmt::format("research_name_{}", word), name);
}

}  // namespace wq::hud::research
