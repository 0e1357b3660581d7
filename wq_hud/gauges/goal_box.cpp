#include "wq_hud/gauges/goal_box.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/texts/teamsides.h"
#include "wq_hud/front/lobby/team_labels.h"
#include "wq_hud/gauges/clock_highlight.h"
#include "wq_hud/gauges/goal_gauge.h"
#include "wq_hud/labels/jersey.h"
#include "wq_hud/orders/screen_orders.h"
#include "wq_hud/prompts/prompt_texts.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

constexpr u32 STAGES_TO_WIN = 3;
constexpr ui::Color32 BOX_BAR_FILL = ui::Color32::from_rgb(20, 24, 34);

f32 goal_row_height(const ui::Context& ctx) {
  const std::optional<ui::UiMetrics> m = ui::ui_metrics(ctx);
  return m && m->interact_height > 28 ? m->interact_height : 28.0f;
}

f32 goal_scale(const ui::Context& ctx) {
  const std::optional<ui::UiMetrics> m = ui::ui_metrics(ctx);
  return m && m->is_touch ? goal_row_height(ctx) / 44.0f : 1.0f;
}

ui::Color32 of_rgba(const std::array<u8, 4>& c) { return ui::Color32::from_rgb(c[0], c[1], c[2]); }

ui::Color32 side_colour(const sim::Match& m, const sim::Side& side, const std::optional<sim::Side>& leader) {
  if (leader && *leader == side) return ui::GOLD;
  if (const auto* solo = std::get_if<sim::Side::Solo>(&side.value))
    return solo->realm < m.players.size() ? of_rgba(realm_colour_rgba(m.players[solo->realm])) : ui::DIM_TEXT;
  const u8 team = std::get<sim::Side::Team>(side.value).team;
  const Color32 c = !m.settings.vs_ai ? game::team_colour(team) : team == 0 ? humans_side_colour() : ai_side_colour();
  return ui::Color32::from_rgb(c.r, c.g, c.b);
}

// A small flag on a pole, of height `size`, centred at `c`.
void side_mark(ui::Painter& p, ui::Pos2 c, f32 size, ui::Color32 fill, ui::Color32 outline) {
  const f32 h = size / 2;
  const ui::Pos2 foot{c.x - 0.35f * size, c.y + h}, top{c.x - 0.35f * size, c.y - h};
  p.line_segment(foot, top, {1.5f, outline});
  p.polygon({top, {c.x + 0.45f * size, c.y - 0.2f * h}, {top.x, c.y + 0.4f * h}}, fill, {1, outline});
}

// The gauge's label left and figure right over a thin bar of its fill.
void gauge_cell(ui::Painter& p, ui::Rect r, const GoalGauge& g, f32 s) {
  const f32 mid = r.min.y + 0.34f * r.height();
  p.text({r.min.x, mid}, ui::Align2::left_center(), g.label, ui::body_font(11 * s), ui::DIM_TEXT);
  // The figure's clocks stand out in amber.
  const ui::Color32 figure_colour = g.alert ? ui::ALERT_RED : ui::LIGHT_TEXT;
  const std::shared_ptr<const ui::Galley> figure =
      p.ctx().layout(highlight_clocks(g.figure, ui::display_font(13 * s), figure_colour));
  const ui::Rect at = ui::Align2::right_center().anchor_size({r.max.x, mid}, figure->size());
  p.galley(at.min - figure->rect.min.to_vec2(), figure, figure_colour);
  const f32 y0 = r.min.y + 0.62f * r.height();
  const ui::Rect bar{{r.min.x, y0}, {r.max.x, y0 + 6 * s}};
  const ui::CornerRadius round = ui::CornerRadius::same(ui::CornerRadius::clamp_round(3 * s));
  p.rect_filled(bar, round, BOX_BAR_FILL);
  const f32 fill = std::clamp(g.fill, 0.0f, 1.0f);
  if (fill > 0)
    p.rect_filled(ui::Rect{bar.min, {bar.min.x + std::max(fill * bar.width(), 4 * s), bar.max.y}}, round,
                  g.alert ? ui::ALERT_RED : ui::LIGHT_TEXT);
  p.rect_stroke(bar, round, {1, ui::RIM});
}

bool has_waiting_outsider(const sim::Match& m) {
  if (!m.settings.outsiders) return false;
  for (const sim::LiveOutsider& o : m.modes->outsider_state)
    if (o.realm < m.players.size() && m.players[o.realm].outsider && !o.arrived) return true;
  return false;
}

}  // namespace

std::string_view look_hint_text(const sim::Match& m, u16 realm) {
  if (start_look_point(m, realm)) return "Look at your start.";
  const bool arrival = m.settings.outsiders && sim::next_outsider_arrival(m).has_value();
  if (has_waiting_outsider(m))
    return arrival ? "Look at where the next invader arrives." : "Look at the invaders' land nearest yours.";
  switch (m.settings.mode) {
    case sim::Mode::Whiteout: return "Look at the next ring, where it is nearest your land.";
    case sim::Mode::CaptureTheFlag: return "Look at the Pass.";
    case sim::Mode::TourDeSuisse: return "Look at the lit city.";
    case sim::Mode::Neighbours:
      return arrival ? "Look at where the nearest neighbour waits." : "Look at the neighbours' land nearest yours.";
    default: return "Look at the biggest realm's largest piece of land.";
  }
}

std::optional<MapLook> goal_gauge_card(ui::Ui& ui, const sim::Match& m, u16 realm, f32 width) {
  const f32 s = goal_scale(ui.ctx());
  const f32 row = goal_row_height(ui.ctx());
  const GoalGauge gauge = goal_gauge(m, realm);
  std::optional<MapLook> look;
  // The box: the look icon and the gauge cell in one row.
  const auto goal_gauge_box = [&](ui::Ui& line) {
    auto style = std::make_shared<ui::Style>(line.style());
    style->spacing.item_spacing.x = 4 * s;
    line.set_style(style);
    const auto [icon_rect, icon] = line.allocate_exact_size({row, row}, ui::Sense::click());
    const bool lit = icon.hovered() || icon.has_focus();
    ui::draw_icon(line.painter(), ui::Rect::from_center_size(icon_rect.center(), {20 * s, 20 * s}), ui::IconKind::Target,
                  lit ? ui::LIGHT_TEXT : ui::DIM_TEXT);
    const std::string_view hint = look_hint_text(m, realm);
    icon.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(hint)));
    ui::hover_text(icon, hint);
    if (icon.clicked()) look = goal_look_target(m, realm);
    const f32 cell_width = std::max(40.0f, width - row - 4 * s);
    const auto [cell, cell_response] = line.allocate_exact_size({cell_width, row}, ui::Sense::hover());
    gauge_cell(line.painter(), cell, gauge, s);
    cell_response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, gauge.label + " " + gauge.figure));
    ui::hover_text_string(cell_response, gauge.summary);
  };
  ui.horizontal(goal_gauge_box);
  if (m.settings.mode == sim::Mode::TourDeSuisse && m.settings.starts && !m.settings.starts->stages.empty())
    stages_strip(ui, m, realm, width);
  return look;
}

std::vector<StageSide> stages_strip_sides(const sim::Match& m) {
  std::vector<std::pair<sim::Side, u32>> sides;
  sides.reserve(2);
  for (u16 id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    if (!r.seated || !r.alive || r.outsider || r.kind == sim::RealmKind::Tribe || r.withdrawn || r.surrendered_at)
      continue;
    const sim::Side side = sim::realm_side(m, id);
    if (std::none_of(sides.begin(), sides.end(), [&](const auto& e) { return e.first == side; }))
      sides.emplace_back(side, 0);
  }
  for (auto& [side, count] : sides)
    for (const u16 w : m.modes->stage_winners)
      if (w != 0 && w < m.players.size() && sim::realm_side(m, w) == side) ++count;
  if (sides.size() > 1) stages_strip_order(sides);
  std::vector<StageSide> out;
  for (const auto& [side, count] : sides) out.push_back({side, count});
  return out;
}

std::string stage_side_name(const sim::Match& m, const sim::Side& side) {
  if (const auto* solo = std::get_if<sim::Side::Solo>(&side.value))
    return solo->realm < m.players.size() ? m.players[solo->realm].name : std::string();
  return game::team_name(m, std::get<sim::Side::Team>(side.value).team);
}

std::string stages_strip_hover(const sim::Match& m, const std::vector<StageSide>& sides) {
  std::string text = "Stages taken: ";
  for (usize i = 0; i < sides.size(); ++i)
    text += fmt::format("{}{} {}", i == 0 ? "" : " · ", stage_side_name(m, sides[i].side), sides[i].stages);
  return text + fmt::format(". First to {} wins", STAGES_TO_WIN);
}

usize stages_strip(ui::Ui& ui, const sim::Match& m, u16 realm, f32 width) {
  const std::vector<StageSide> sides = stages_strip_sides(m);
  if (sides.empty()) return 0;
  const f32 s = goal_scale(ui.ctx());
  const f32 mark = 22 * s;
  const auto [strip, response] = ui.allocate_exact_size({width, 28 * s}, ui::Sense::hover());
  ui::Painter& p = ui.painter();
  const bool touch = s != 1.0f;
  auto caption = ui.ctx().layout(ui::dim_caption_job("Stages", touch, s));
  const f32 cy = strip.center().y;
  p.galley({strip.min.x + 28 * s, cy - caption->size().y / 2}, caption, ui::DIM_TEXT);
  const std::optional<sim::Side> leader = side_result(m);
  const std::optional<sim::Side> own =
      realm != 0 && realm < m.players.size() ? std::optional<sim::Side>(sim::realm_side(m, realm)) : std::nullopt;
  f32 x = strip.min.x + 28 * s + caption->size().x + 10 * s;
  usize drawn = 0;
  for (const StageSide& e : sides) {
    if (x + 38 * s > strip.max.x) break;
    const ui::Color32 fill = e.stages > 0 ? ui::LIGHT_TEXT : ui::DIM_TEXT;
    const ui::Pos2 c{x + 0.4f * mark, cy};
    if (leader && *leader == e.side)
      p.circle_filled(c, 0.62f * mark, ui::Color32::from_rgba_premultiplied(60, 48, 19, 60));
    side_mark(p, c, mark, fill, side_colour(m, e.side, leader));
    if (own && *own == e.side)
      p.rect_stroke(ui::Rect::from_center_size(c, {mark + 4, mark + 4}), ui::CornerRadius::same(4), {1, ui::LIGHT_TEXT});
    p.text({c.x + 0.55f * mark, cy}, ui::Align2::left_center(), std::to_string(e.stages),
           ui::display_font(touch ? 12 * s : 11), fill);
    x += 38 * s;
    ++drawn;
  }
  const std::string hover = stages_strip_hover(m, sides);
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, hover));
  ui::hover_text_string(response, hover);
  return drawn;
}

bool won_at_bell(const sim::Match& match) {
  return match.winner.has_value() && match.end_reason == static_cast<u8>(sim::WinReason::Bell);
}

}  // namespace wq::hud
