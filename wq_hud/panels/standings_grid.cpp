#include "wq_hud/panels/standings_grid.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_base/text.h"
#include "wq_game/texts/numbers.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/air/health_bars.h"
#include "wq_hud/front/lobby/team_labels.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/orders/screen_orders.h"
#include "wq_hud/panels/culture_chip.h"
#include "wq_hud/panels/realms_sheet.h"
#include "wq_hud/panels/relation_tags.h"
#include "wq_hud/panels/standings.h"
#include "wq_hud/realm_relation.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/touch_note.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

constexpr f32 GRID_SPACING_X = 12;
constexpr f32 GRID_SPACING_Y = 6;
constexpr ui::Color32 GRID_STRIPE = ui::Color32::from_rgba_premultiplied(9, 10, 10, 10);
constexpr ui::Color32 GRID_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 GRID_LIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 GRID_GOLD = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 GRID_PALE = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 GRID_GREEN = ui::Color32::from_rgb(94, 227, 111);
constexpr ui::Color32 GRID_RED = ui::Color32::from_rgb(255, 92, 92);
// The jam aim of the HUD: the next realm chosen gets the propaganda satellite.
constexpr u8 GRID_AIM_JAM = 4;
constexpr u32 GRID_JAM_WARNING_SECONDS = sim::BEAM_LEAD / 10;
constexpr u32 GRID_JAM_SECONDS = sim::JAM_TICKS / 10;

const sim::Realm& grid_realm(const sim::Match& match, u16 realm) {
  if (realm >= match.players.size()) panic("a standings row names a realm outside the match");
  return match.players[realm];
}

ui::Color32 swatch_colour(const sim::Realm& realm) {
  const ui::Rgba c = ui::realm_colour(realm);
  return ui::opaque_colour(c);
}


ui::Response figure_label(ui::Ui& ui, std::string text, ui::Color32 colour, ui::Sense sense = ui::Sense::hover()) {
  return ui::Label(figure_text(std::move(text), colour)).sense(sense).ui(ui);
}

ui::Rect swatch(ui::Ui& ui, ui::Vec2 size, ui::Color32 colour) {
  const auto [rect, response] = ui.allocate_exact_size(size, ui::Sense::hover());
  (void)response;
  ui.painter().rect_filled(rect, ui::CornerRadius::same(4), colour);
  return rect;
}

void highlight_and_close(HudActions& actions, Hud& hud, u16 id) {
  actions.emplace_back(hud_action::HighlightRealm{true, id});
  hud.open_sheet = 0;
}

bool has_sides_or_teams(const sim::Match& match) { return match_has_sides(match); }

// The row's buttons ("Go", "Jam") are compact, 24 points high on the desktop.
ui::ButtonSpec realm_row_button(std::string label) {
  return ui::ButtonSpec{.label = std::move(label), .size = ui::button_size::Compact{24}};
}

// A realm row is as tall as its tallest cell: 28 points, or what its buttons
// claim when that is more (a finger's height in the touch layouts), so that
// they stand on their row and not half under the next one.
f32 realm_row_height(ui::Ui& ui) {
  const ui::ButtonMetrics go = ui::button_metrics(ui.painter(), ui.ctx(), realm_row_button("Go"));
  return std::max(STANDINGS_GRID_ROW_HEIGHT, go.alloc_size.y);
}

}  // namespace

f32 standings_grid_width() {
  f32 width = 0;
  for (usize c = 0; c < STANDINGS_COLUMNS.size(); ++c) width += STANDINGS_COLUMNS[c] + (c > 0 ? GRID_SPACING_X : 0);
  return width;
}

StandingsGridRows::StandingsGridRows(ui::Ui& ui, const std::array<f32, 9>& widths, f32 shift)
    : ui_(ui), widths_(widths), origin_(ui.available_rect_before_wrap().min), top_(origin_.y), shift_(shift) {}

f32 StandingsGridRows::frozen_right() const {
  f32 x = origin_.x;
  for (usize c = 0; c < STANDINGS_FROZEN_COLUMNS; ++c) x += widths_[c] + GRID_SPACING_X;
  return x - GRID_SPACING_X / 2;
}

std::array<ui::Rect, 9> StandingsGridRows::row(f32 height) {
  f32 width = 0;
  for (usize c = 0; c < widths_.size(); ++c) width += widths_[c] + (c > 0 ? GRID_SPACING_X : 0);
  if (rows_ > 0) top_ += GRID_SPACING_Y;
  const ui::Rect line = ui::Rect::from_min_size({origin_.x, top_}, {width - shift_, height});
  if (rows_ % 2 == 1 && line.intersect(ui_.clip_rect()).is_positive())
    ui_.painter().rect_filled(line, ui::CornerRadius::same(4), GRID_STRIPE);
  std::array<ui::Rect, 9> cells;
  f32 x = origin_.x;
  for (usize c = 0; c < widths_.size(); ++c) {
    const f32 left = c < STANDINGS_FROZEN_COLUMNS ? x : x - shift_;
    cells[c] = ui::Rect::from_min_size({left, top_}, {widths_[c], height});
    x += widths_[c] + GRID_SPACING_X;
  }
  top_ += height;
  ++rows_;
  return cells;
}

ui::Ui StandingsGridRows::cell(const std::array<ui::Rect, 9>& cells, usize column) {
  ui::Ui c = ui_.child_ui(cells[column], ui::Layout::left_to_right(ui::Align::Center));
  // A column slid under the frozen ones is cut at their edge.
  if (column >= STANDINGS_FROZEN_COLUMNS && shift_ > 0) {
    ui::Rect clip = ui_.clip_rect();
    clip.min.x = std::max(clip.min.x, frozen_right());
    c.set_clip_rect(clip);
  }
  return c;
}

bool StandingsGridRows::visible(const std::array<ui::Rect, 9>& cells) const {
  const ui::Rect line = cells.front().union_with(cells.back());
  return line.intersect(ui_.clip_rect()).is_positive();
}

ui::Rect StandingsGridRows::finish(ui::Id id) {
  f32 width = 0;
  for (usize c = 0; c < widths_.size(); ++c) width += widths_[c] + (c > 0 ? GRID_SPACING_X : 0);
  const ui::Rect outer = ui::Rect::from_min_size(origin_, {width - shift_, top_ - origin_.y});
  ui_.allocate_rect_with_id(outer, id, ui::Sense::hover());
  return outer;
}

ui::LayoutJob figure_text(std::string text, ui::Color32 colour) {
  return ui::LayoutJob::simple_singleline(std::move(text), ui::body_font(13), colour);
}

void team_band_cell(ui::Ui& ui, const sim::Match& match, u8 team) {
  swatch(ui, {10, 14}, game::team_name_colour(match, team));
  ui::Label(ui::LayoutJob::simple_singleline(game::side_share_text(match, team), ui::body_font(13), GRID_PALE)).ui(ui);
}

void standings_name_cell(ui::Ui& ui, const sim::Realm& realm, u16 id, const sim::Match& match, HudActions& actions,
                         Hud& hud) {
  const ui::Color32 colour = swatch_colour(realm);
  swatch(ui, {10, 14}, colour);
  const ui::Response name =
      ui::Label(ui::LayoutJob::simple_singleline(realm.name, ui::body_font(13), GRID_LIGHT)).sense(ui::Sense::click()).ui(ui);
  if (name.clicked()) highlight_and_close(actions, hud, id);
  const std::optional<f32> plating = wanderburg_plating(match, id);
  if (!plating) return;
  const auto [icon, icon_response] = ui.allocate_exact_size({18, 16}, ui::Sense::hover());
  (void)icon_response;
  ui::draw_icon(ui.painter(), icon, ui::IconKind::Fortress, colour);
  const f32 pct = *plating * 100.0f;
  const ui::Response label =
      ui::Label(ui::LayoutJob::simple_singleline(fmt::format("{:.0f}%", pct), ui::body_font(12), plating_colour(*plating)))
          .ui(ui);
  ui::hover_text_owned(label, fmt::format("{}'s Wanderburg, its plating {:.0f}%", realm.name, pct));
}

void standings_tags_cell(ui::Ui& ui, const sim::Match& match, u16 id, const sim::Realm& realm,
                         const std::optional<RealmRelation>& relation, std::span<const u16> marked) {
  auto chip = [&](std::string_view text, ui::Color32 colour) { return ui::section_heading(ui, text, colour); };
  if (sim::leader_flag(match, id) == 0 && realm.seated && realm.alive && !realm.surrendered_at)
    if (const std::optional<LeaderStateTag> tag = leader_state_tag(match, id))
      ui::hover_text_owned(chip(tag->long_label, tag->colour), tag->hover);
  if (realm.outsider) {
    const bool invader = outsider_invader_kind(match, id).has_value();
    ui::hover_text(chip(invader ? standings_text::INVADER : standings_text::NEIGHBOUR, GRID_RED),
                   invader ? "An invader: it goes for the players first, counts for nobody and never wins."
                           : "A neighbour: it goes for the players first, counts for nobody and never wins.");
  }
  if (realm.in_team) team_label(ui, match, realm.team, true);
  if (!relation) {
    if (match.tick < realm.traitor_until) chip("TRAITOR", GRID_RED);
    return;
  }
  const bool target = std::find(marked.begin(), marked.end(), id) != marked.end();
  for (const RelationTag& t : realm_requests_tag(*relation, target)) chip(t.text, t.colour);
}

void standings_allies_cell(ui::Ui& ui, const sim::Match& match, u16 id, const sim::Realm& realm,
                           const HudInput& input) {
  const std::vector<sim::Alliance> alliances = sim::alliances_of(match, id);
  for (usize i = 0; i < alliances.size() && i < 5; ++i) {
    const u16 ally = alliances[i].a == id ? alliances[i].b : alliances[i].a;
    const auto [rect, response] = ui.allocate_exact_size({12, 14}, ui::Sense::hover());
    ui.painter().rect_filled(rect, ui::CornerRadius::same(4), swatch_colour(grid_realm(match, ally)));
    const bool you = input.local_realm == ally;
    if (you) ui.painter().rect_stroke(rect, ui::CornerRadius::same(4), ui::Stroke{1.5f, GRID_LIGHT});
    ui::hover_text_owned(response,
                         fmt::format("{} is allied with {}", realm.name, you ? std::string("you") : grid_realm(match, ally).name));
  }
  if (alliances.size() >= 6)
    ui::Label(ui::LayoutJob::simple_singleline(fmt::format("+{}", alliances.size() - 5), ui::body_font(12), GRID_DIM)).ui(ui);
}

void standings_action_cell(ui::Ui& ui, const sim::Realm& realm, const sim::Match& match, HudActions& actions, u16 id,
                           Hud& hud, const HudInput& input) {
  // "Go" is a pill, lit while it is held.
  const ui::Vec2 go_size = ui::button_metrics(ui.painter(), ui.ctx(), realm_row_button("Go")).alloc_size;
  const ui::Response go = ui.allocate_exact_size(go_size, ui::Sense::click()).second;
  ui::button_widget_info(go, true, "Go");
  pill_button_face(ui.painter(), go.rect(), go, "Go", hud.touch_scale.value_or(1.0f));
  if (go.clicked()) {
    const u32 width = match.map ? match.map->width : 0;
    if (realm.start && width > 0)
      actions.emplace_back(hud_action::LookAt{static_cast<f32>(*realm.start % width), static_cast<f32>(*realm.start / width)});
    highlight_and_close(actions, hud, id);
  }
  const std::optional<u16> local = input.local_realm;
  if (!local || *local == id || !owns_propaganda_satellite(match, *local)) return;
  const auto order = sim::free_propaganda_craft(match, *local, id);
  ui::ButtonSpec jam = realm_row_button("Jam");
  if (!order) {
    const std::string why = capitalize_first(order.error());
    jam.kind = ui::ButtonKind::Muted;
    ui.add_enabled_ui(false, [&](ui::Ui& off) { ui::disabled_hover_text(ui::lit_button(off, jam), why); });
    ui::touch_note_line(ui, why);
    return;
  }
  if (hud.aim_mode == GRID_AIM_JAM) jam.kind = ui::ButtonKind::Gold;
  const ui::Response r = ui::hover_text_owned(
      ui::lit_button(ui, jam),
      fmt::format("Aim your propaganda satellite at {}: it flies to their ground and lands there, told to everyone {} s "
                  "before, and jams them {} s.",
                  realm.name, GRID_JAM_WARNING_SECONDS, GRID_JAM_SECONDS));
  if (!r.clicked()) return;
  // The realm chosen is highlighted as a click on its row is, then the craft is sent.
  highlight_and_close(actions, hud, id);
  actions.emplace_back(hud_action::Order{*order});
  push_feed_message(hud, fmt::format("Propaganda satellite aimed at {}", realm.name), {94, 227, 111}, 2, input.anim_time);
  hud.aim_mode = 0;
}

void standings_grid_header(StandingsGridRows& grid) {
  const std::array<ui::Rect, 9> head = grid.row(STANDINGS_GRID_HEADER_HEIGHT);
  for (usize c = 0; c < head.size(); ++c) {
    ui::Ui cell = grid.cell(head, c);
    ui::Label(ui::dim_caption_job(STANDINGS_HEADERS[c], false, 1)).ui(cell);
  }
}

void standings_grid(StandingsGridRows& grid, const sim::Match& match, std::span<const u16> standings,
                    const HudInput& input, Hud& hud, HudActions& actions) {
  ui::Ui& ui = grid.ui();
  std::vector<u16> rows = standings_with_outsiders(match, standings);
  const bool bands = has_sides_or_teams(match);
  if (bands) rows = team_sorted_realms(match, std::move(rows));
  const std::optional<u16> local = input.local_realm;
  const f32 row_height = realm_row_height(ui);
  bool first = true, prev_team = false;
  u8 prev = 0;
  for (const u16 id : rows) {
    const sim::Realm& realm = grid_realm(match, id);
    const auto ranked = std::find(standings.begin(), standings.end(), id);
    const std::string rank =
        ranked == standings.end() ? std::string("\u2013") : fmt::format("{}", ranked - standings.begin() + 1);
    std::optional<RealmRelation> relation;
    if (local && *local != id) relation = realm_relation(match, *local, id);
    if (hud.realms_only_yours && local != id) {
      const bool target = std::find(hud.marked_realms.begin(), hud.marked_realms.end(), id) != hud.marked_realms.end();
      if (!relation || realm_requests_tag(*relation, target).empty()) continue;
    }
    if (bands && realm.in_team && (first || !prev_team || prev != realm.team)) {
      const std::array<ui::Rect, 9> band = grid.row(STANDINGS_GRID_BAND_HEIGHT);
      if (grid.visible(band)) {
        ui::Ui cell = grid.cell(band, 1);
        team_band_cell(cell, match, realm.team);
      }
    }
    first = false;
    prev_team = realm.in_team;
    prev = realm.team;

    const std::array<ui::Rect, 9> cells = grid.row(row_height);
    if (!grid.visible(cells)) continue;
    {
      ui::Ui c = grid.cell(cells, 0);
      ui::Label(ui::LayoutJob::simple_singleline(rank, ui::body_font(12), GRID_DIM)).ui(c);
    }
    {
      ui::Ui c = grid.cell(cells, 1);
      standings_name_cell(c, realm, id, match, actions, hud);
    }
    {
      ui::Ui c = grid.cell(cells, 2);
      figure_label(c, fmt::format("{:.1f}%", sim::realm_land_percent(match, id).percent), GRID_LIGHT);
    }
    {
      ui::Ui c = grid.cell(cells, 3);
      figure_label(c, game::format_compact_number(standings_population(match, id)), GRID_LIGHT);
    }
    {
      ui::Ui c = grid.cell(cells, 4);
      figure_label(c, fmt::format("{}", realm_plane_count(match, id)), GRID_LIGHT);
    }
    {
      ui::Ui c = grid.cell(cells, 5);
      figure_label(c, game::format_compact_number(realm.gold), GRID_GOLD);
    }
    {
      ui::Ui c = grid.cell(cells, 6);
      standings_tags_cell(c, match, id, realm, relation, hud.marked_realms);
    }
    {
      ui::Ui c = grid.cell(cells, 7);
      standings_allies_cell(c, match, id, realm, input);
    }
    {
      ui::Ui c = grid.cell(cells, 8);
      standings_action_cell(c, realm, match, actions, id, hud, input);
    }
    if (local == id) {
      const ui::Rect row = cells[0].union_with(cells[8]);
      const ui::Rect outline{{row.min.x - 6, row.min.y - 3}, {row.max.x + 6, row.max.y + 3}};
      ui.painter().rect_stroke(outline, ui::CornerRadius::same(4), ui::Stroke{1.5f, GRID_GOLD});
    }
  }
}

ui::Rect realms_grid_body(ui::Ui& ui, const sim::Match& match, std::span<const u16> standings, const HudInput& input,
                          Hud& hud, HudActions& actions, f32 shift) {
  StandingsGridRows grid(ui, STANDINGS_COLUMNS, shift);
  standings_grid(grid, match, standings, input, hud, actions);
  return grid.finish(ui::Id::make("realms_grid"));
}

ui::Rect realms_grid_header(ui::Ui& ui, f32 shift) {
  StandingsGridRows grid(ui, STANDINGS_COLUMNS, shift);
  standings_grid_header(grid);
  return grid.finish(ui::Id::make("realms_grid_header"));
}

}  // namespace wq::hud
