#include "wq_hud/front/pages/goals_card.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/relation_tags.h"
#include "wq_hud/warboard/board.h"
#include "wq_sim/leader.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 GOALS_SLATE = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 BANNER_PALE = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 BANNER_SHADE = ui::Color32::from_rgba_premultiplied(0, 0, 0, 210);
constexpr f32 PRESSURE_HEIGHT = 20;
constexpr f32 PRESSURE_GAP = 5;
constexpr f32 PRESSURE_FIGURE = 62;
constexpr f32 PRESSURE_TILES = 58;
constexpr f32 PRESSURE_DETAILS_MAX = 104;

u8 scaled_byte(u8 v, f32 k) { return static_cast<u8>(std::clamp(std::round(static_cast<f32>(v) * k), 0.0f, 255.0f)); }

ui::Response label_in(ui::Ui& ui, std::string text, ui::FontId font, ui::Color32 colour) {
  return ui::Label(ui::LayoutJob::simple_singleline(std::move(text), font, colour)).ui(ui);
}

}  // namespace

void goal_row(ui::Ui& ui, f32 box, bool done, const GoalRowItem& goal, std::optional<f32> touch_scale) {
  ui.horizontal([&](ui::Ui& row) {
    const auto [cell, resp] = row.allocate_exact_size({box, box + 2}, ui::Sense::hover());
    (void)resp;
    const ui::Rect square = ui::Rect::from_center_size(cell.center(), {0.86f * box, 0.86f * box});
    const ui::Color32 ink = done ? GOAL_GOLD : GOAL_OPEN;
    row.painter().rect_stroke(square, ui::CornerRadius::same(4), {1.5f, ink});
    if (done) ui::draw_icon(row.painter(), square.shrink(0.15f * box), ui::IconKind::Check, GOAL_GOLD);
    row.vertical([&](ui::Ui& text) { goal_row_text(text, done, goal, touch_scale); });
  });
}

void goals_card(ui::Ui& ui, const std::vector<Goal>& goals, f32 phone_scale, bool phone) {
  const f32 row_size = phone ? 15 * phone_scale : 13;
  const f32 heading = phone ? 12 * phone_scale : 11;
  label_in(ui, std::string(GOALS_HEADING), ui::body_font(heading), GOALS_SLATE);
  for (const Goal& g : goals)
    goal_row(ui, row_size, g.done, g.item, phone ? std::optional<f32>(phone_scale) : std::nullopt);
}

std::string mourning_banner_text(bool sister, u32 ticks) {
  return sister ? std::string("THE SISTER RULES") : fmt::format("IN MOURNING \u00b7 {}", game::format_clock(ticks));
}

f32 sister_pulse(u32 ticks) {
  return (std::sin(static_cast<f32>(ticks) * 0.1f * 6.0f) * 0.5f + 0.5f) * 0.45f + 0.55f;
}

void mourning_banner(ui::Painter& p, ui::Pos2 at, f32 c, bool sister, u32 ticks) {
  const f32 k = sister_pulse(ticks);
  const ui::Color32 text_colour = sister ? GOAL_GOLD : BANNER_PALE;
  const ui::Color32 outline = sister ? ui::Color32::from_rgba_premultiplied(scaled_byte(GOAL_GOLD.r, k),
                                                                            scaled_byte(GOAL_GOLD.g, k),
                                                                            scaled_byte(GOAL_GOLD.b, k),
                                                                            scaled_byte(255, k))
                                     : GOALS_SLATE;
  const std::shared_ptr<const ui::Galley> text =
      p.layout_no_wrap(mourning_banner_text(sister, ticks), ui::display_font(1.3f * c), text_colour);
  const ui::Vec2 margin{0.55f * c, 0.3f * c};
  const f32 extra = sister ? 0.0f : 1.3f * c;
  const ui::Vec2 size{text->size().x + 2 * margin.x + extra, text->size().y + 2 * margin.y};
  const ui::Rect box = ui::Rect::from_center_size({at.x, at.y - 2.75f * c}, size);
  p.rect_filled(box, ui::CornerRadius::same(4), BANNER_SHADE);
  p.rect_stroke(box, ui::CornerRadius::same(4), {1.5f, outline});
  p.galley({box.min.x + margin.x + extra, box.min.y + margin.y}, text, text_colour);
  if (sister) return;
  // The shield mark: two strokes meeting at an apex, pale and wide under black and narrow.
  const f32 w = std::max(std::round(0.26f * c), 2.0f) / 2;
  const f32 left = box.min.x + margin.x, right = box.min.x + margin.x + extra * 0.75f;
  const ui::Pos2 apex{(left + right) / 2, box.max.y - margin.y};
  const std::vector<ui::Pos2> strokes{{left, box.min.y + margin.y}, apex, {right, box.min.y + margin.y}};
  p.line(strokes, {2 + w, BANNER_PALE});
  p.line(strokes, {w, ui::Color32::from_rgb(0, 0, 0)});
  const std::string defence = fmt::format("DEFENCE x{}", sim::LEADER_PROTECTED_LOSS_SCALE);
  p.text({at.x + 1, at.y - 1.3f * c + 1}, ui::Align2::center_center(), defence, ui::display_font(0.72f * c),
         ui::Color32::from_rgb(0, 0, 0));
  p.text({at.x, at.y - 1.3f * c}, ui::Align2::center_center(), defence, ui::display_font(0.72f * c), BANNER_PALE);
}

f32 pressure_details_width(const std::vector<f32>& run_widths, f32 spacing) {
  f32 sum = 0;
  for (const f32 w : run_widths) sum += w + spacing;
  return std::min(sum, PRESSURE_DETAILS_MAX);
}

f32 pressure_name_width(f32 available, f32 spacing, f32 details_width) {
  return std::max(24.0f, available - PRESSURE_TILES - spacing - (details_width > 0 ? details_width + spacing : 0.0f));
}

std::string pressure_tiles_text(u32 tiles) { return fmt::format("{} tiles", tiles); }

void pressure_row(ui::Ui& ui, const PressureRow& row) {
  ui.horizontal([&](ui::Ui& line) {
    auto style = std::make_shared<ui::Style>(line.style());
    style->spacing.item_spacing.x = PRESSURE_GAP;
    line.set_style(style);
    const f32 mark_width = 14 - line.spacing().button_padding.x;
    const auto [mark, mark_resp] = line.allocate_exact_size({mark_width, PRESSURE_HEIGHT}, ui::Sense::hover());
    (void)mark_resp;
    line.painter().rect_filled(ui::Rect::from_center_size(mark.center(), {8, 14}), ui::CornerRadius::same(4),
                               row.mark_colour);
    auto column = [&](f32 width, const std::function<void(ui::Ui&)>& body) {
      const auto [cell, resp] = line.allocate_exact_size({width, PRESSURE_HEIGHT}, ui::Sense::hover());
      (void)resp;
      ui::Ui c = line.child_ui(cell, ui::Layout::left_to_right(ui::Align::Center));
      body(c);
    };
    column(PRESSURE_FIGURE, [&](ui::Ui& c) { label_in(c, row.figure, ui::display_font(16), row.figure_colour); });
    std::vector<f32> runs;
    for (const PressureDetail& d : row.details)
      runs.push_back(line.painter().layout_no_wrap(d.text, d.font, d.colour)->size().x);
    const f32 details = pressure_details_width(runs, PRESSURE_GAP);
    // The name takes what the mark and the figure left, less the details and the tiles.
    const f32 name_width = pressure_name_width(line.available_width(), PRESSURE_GAP, details);
    column(name_width, [&](ui::Ui& c) {
      ui::hover_text_owned(label_in(c, row.name, ui::body_font(row.emphasis ? 15 : 13), ui::LIGHT_TEXT), row.hover);
    });
    if (details > 0)
      column(details, [&](ui::Ui& c) {
        for (const PressureDetail& d : row.details) ui::hover_text_owned(label_in(c, d.text, d.font, d.colour), row.hover);
      });
    column(PRESSURE_TILES, [&](ui::Ui& c) {
      label_in(c, pressure_tiles_text(row.tiles), ui::body_font(12), GOALS_SLATE);
    });
  });
}

}  // namespace wq::hud
