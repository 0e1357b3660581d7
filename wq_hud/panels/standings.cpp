#include "wq_hud/panels/standings.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/art/invader_badges.h"
#include "wq_hud/orders/screen_orders.h"
#include "wq_hud/panels/culture_chip.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

constexpr f32 STANDINGS_ROW_HEIGHT = 22;
constexpr f32 STANDINGS_ROW_GAP = 2;
constexpr usize STANDINGS_TOP_ROWS = 5;

const sim::Realm& standings_realm(const sim::Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "a standings realm is not a realm of the match");
  return match.players[realm];
}

}  // namespace

std::vector<StandingsEntry> standings_entries(const sim::Match& match, std::optional<u16> local, bool compact) {
  const std::vector<u16> ranking = sim::standings_realm_view(match);
  std::vector<StandingsEntry> rows;
  if (ranking.empty()) return rows;
  auto place_of = [&](u16 realm) -> std::optional<usize> {
    const auto it = std::find(ranking.begin(), ranking.end(), realm);
    if (it == ranking.end()) return std::nullopt;
    return static_cast<usize>(it - ranking.begin());
  };
  const std::vector<u16> display = team_sorted_realms(match, standings_with_outsiders(match, ranking));
  const usize shown = std::min(display.size(), compact ? usize{1} : STANDINGS_TOP_ROWS);
  for (usize i = 0; i < shown; ++i) {
    const std::optional<usize> place = place_of(display[i]);
    rows.push_back({place.has_value(), place.value_or(0), display[i]});
  }
  if (local) {
    const std::optional<usize> own = place_of(*local);
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const StandingsEntry& e) { return e.realm == *local; });
    if (own && !listed) rows.push_back({true, *own, *local});
  }
  return rows;
}

std::string_view standings_title(const sim::Match& match, bool compact, usize rows) {
  if (compact && sim::standings_realm_view(match).size() > rows) return standings_text::TITLE_LEADER;
  return standings_text::TITLE;
}

f64 standings_population(const sim::Match& match, u16 realm) {
  const sim::Realm& r = standings_realm(match, realm);
  return r.workers + r.troops + troops_out(match, realm);
}

std::optional<u8> outsider_invader_kind(const sim::Match& match, u16 realm) {
  // The realm's entry of the settings' outsider cast: an island, a landing or a
  // drop is an invader; a door's realm is a neighbour.
  const std::optional<InvaderBadge> badge = invader_badge_of(match, realm);
  if (!badge) return std::nullopt;
  return static_cast<u8>(*badge);
}

std::string_view invader_badge_hover(u8 kind) {
  switch (kind) {
    case 0: return "Atlantis, risen from the Atlantic: a trident over a wave";
    case 1: return "The aliens, landed from space: a saucer with three lights";
    default:
      return "The Lunar Reich, the villains from the Moon: a grumpy moon with a monocle and a wedge of cheese";
  }
}

std::optional<RowTags> standings_tag(const sim::Match& match, u16 realm) {
  const sim::Realm& r = standings_realm(match, realm);
  if (r.seated && r.alive && !r.withdrawn && sim::leader_flag(match, realm) == 0) {
    if (const std::optional<LeaderStateTag> chip = leader_state_tag(match, realm))
      return RowTags{{chip->long_label, chip->short_label}, chip->colour, chip->hover};
  }
  if (!r.outsider) return std::nullopt;
  if (outsider_invader_kind(match, realm))
    return RowTags{{std::string(standings_text::INVADER), std::string(standings_text::INVADER_SHORT)}, STANDINGS_RED,
                   std::string(standings_text::INVADER_HOVER)};
  return RowTags{{std::string(standings_text::NEIGHBOUR), std::string(standings_text::NEIGHBOUR_SHORT)}, STANDINGS_RED,
                 std::string(standings_text::NEIGHBOUR_HOVER)};
}

std::optional<ui::Color32> team_bar_colour(const sim::Match& match, u16 realm) {
  const sim::Realm& r = standings_realm(match, realm);
  const bool vs_ai = match.settings.vs_ai;
  if (!r.in_team || (!vs_ai && match.settings.teams == 0)) return std::nullopt;
  constexpr ui::Color32 red = ui::Color32::from_rgb(232, 72, 78);
  constexpr ui::Color32 blue = ui::Color32::from_rgb(62, 130, 247);
  if (vs_ai) return r.team == 0 ? blue : red;
  switch (r.team) {
    case 0: return red;
    case 1: return blue;
    case 2: return ui::Color32::from_rgb(58, 190, 104);
    default: return ui::Color32::from_rgb(168, 108, 255);
  }
}

std::optional<hud_action::LookAt> standings_look_point(const sim::Match& match, u16 realm) {
  const sim::Realm& r = standings_realm(match, realm);
  std::optional<u32> tile;
  const std::span<const u32> border = sim::border_tiles(match, realm);
  if (!border.empty()) tile = border.front();
  else if (r.home_tile) tile = r.home_tile;
  const u32 width = (match.map ? match.map->width : 0u);
  if (!tile || width == 0) return std::nullopt;
  return hud_action::LookAt{static_cast<f32>(*tile % width) + 0.5f, static_cast<f32>(*tile / width) + 0.5f};
}

void standings_panel(ui::Ui& ui, const HudInput& input, HudActions& actions, bool compact, f32 width) {
  if (!input.match) return;
  const sim::Match& match = *input.match;
  const std::vector<StandingsEntry> rows = standings_entries(match, input.local_realm, compact);
  if (rows.empty()) return;
  const f32 w = std::max(width, STANDINGS_MIN_WIDTH);
  // The phone sizes of the touch metrics give the rows the touch target's height.
  const std::optional<ui::UiMetrics> metrics = ui::ui_metrics(ui.ctx());
  const f32 row_h = metrics && metrics->is_touch ? std::max(metrics->interact_height * 40.0f / 44.0f, STANDINGS_ROW_HEIGHT)
                                                 : STANDINGS_ROW_HEIGHT;
  const std::string_view title = standings_title(match, compact, rows.size());

  const auto [head, head_resp] = ui.allocate_exact_size({w, 16}, ui::Sense::hover());
  auto caption = [&](std::string_view text, f32 x, bool right_edge) {
    auto g = ui.ctx().layout(ui::dim_caption_job(text, false, 1));
    standings_text_at(ui, ui.id().with("standings.caption").with(text), g, x, right_edge, head.center().y, STANDINGS_SLATE);
  };
  caption(title, head.min.x, false);
  if (title != standings_text::TITLE_LEADER) {
    caption(standings_text::POP, head.min.x + w - 64, true);
    caption(standings_text::LAND, head.min.x + w - 4, true);
  }

  for (usize i = 0; i < rows.size(); ++i) {
    const StandingsEntry& e = rows[i];
    const sim::Realm& r = standings_realm(match, e.realm);
    ui.add_space(STANDINGS_ROW_GAP);
    const auto [rect, resp] = ui.allocate_exact_size({w, row_h}, ui::Sense::click());
    if (resp.hovered()) ui.painter().rect_filled(rect, ui::CornerRadius::same(4), STANDINGS_HOVERED);
    if (const std::optional<ui::Color32> bar = team_bar_colour(match, e.realm))
      ui.painter().rect_filled(ui::Rect::from_min_max({rect.min.x - 4, rect.min.y}, {rect.min.x - 1, rect.max.y}),
                               ui::CornerRadius::same(0), *bar);
    const std::optional<RowTags> tags = standings_tag(match, e.realm);
    const bool own = input.local_realm && *input.local_realm == e.realm;
    const bool hegemon = sim::win_progress(match, e.realm) >= 0.25;
    const std::optional<usize> rank = e.ranked ? std::optional<usize>(e.place) : std::nullopt;
    const StandingsRowLayout laid =
        standings_row(ui, rect, rank, r, own, hegemon, standings_population(match, e.realm),
                      sim::realm_land_percent(match, e.realm).percent, tags, i % 2 == 1);
    if (const std::optional<u8> kind = outsider_invader_kind(match, e.realm)) {
      // The invader's badge on a dark tile 1 point wider on every side.
      const ui::Pos2 c{rect.max.x + 10, rect.center().y};
      const f32 side = std::min(row_h - 2, 16.0f);
      const ui::Rect badge = ui::Rect::from_center_size(c, {side, side});
      ui.painter().rect_filled(badge.expand(1), ui::CornerRadius::same(4), ui::Color32::from_rgb(16, 20, 32));
      paint_badge_icon(ui.painter(), badge, static_cast<InvaderBadge>(*kind));
      ui::hover_text(ui.interact(badge, ui.id().with("standings.badge").with(static_cast<u64>(e.realm)), ui::Sense::hover()),
                     invader_badge_hover(*kind));
    }
    const std::optional<ui::Pos2> pointer = ui.ctx().input().pointer.hover_pos;
    std::string_view hover = r.name;
    if (pointer && tags && laid.tag && laid.tag_rect.contains(*pointer)) hover = tags->hover;
    else if (pointer && hegemon && laid.crown_rect.contains(*pointer)) hover = standings_text::HEGEMON_HOVER;
    else if (pointer && laid.population_rect.contains(*pointer)) hover = standings_text::POPULATION_HOVER;
    ui::hover_text_string(resp, std::string(hover));
    resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, r.name));
    if (resp.clicked()) {
      actions.emplace_back(hud_action::HighlightRealm{true, e.realm});
      if (const std::optional<hud_action::LookAt> at = standings_look_point(match, e.realm)) actions.emplace_back(*at);
    }
  }
}

}  // namespace wq::hud
