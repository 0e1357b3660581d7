#include "wq_hud/panels/realms_sheet.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_game/texts/numbers.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/hud.h"
#include "wq_hud/orders/screen_orders.h"
#include "wq_hud/panels/culture_chip.h"
#include "wq_hud/panels/relation_tags.h"
#include "wq_hud/panels/standings.h"
#include "wq_hud/realm_relation.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/fortress.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/space.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

constexpr f32 REALMS_SHEET_WIDTH = 820;
constexpr f32 REALMS_SHEET_MARGIN = 20;
constexpr f32 REALMS_TITLE_ROW = 40;
constexpr f32 REALMS_COLUMN_GAP = 12;
constexpr f32 REALMS_ROW_GAP = 6;
constexpr f32 REALMS_ROW_HEIGHT = 28;
constexpr std::array<f32, 9> REALMS_COLUMNS{30, 190, 70, 80, 60, 80, 170, 70, 120};
constexpr std::array<std::string_view, 9> REALMS_HEADERS{"#", "REALM", "LAND", "POP", "PLANES", "GOLD", "TO YOU", "ALLIES", ""};
constexpr ui::Color32 REALMS_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 REALMS_LIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 REALMS_GOLD = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 REALMS_PALE = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 REALMS_GREEN = ui::Color32::from_rgb(94, 227, 111);
constexpr ui::Color32 REALMS_ORANGE = ui::Color32::from_rgb(235, 150, 60);
constexpr ui::Color32 REALMS_RED = ui::Color32::from_rgb(255, 92, 92);

const sim::Realm& realms_realm(const sim::Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "a realms sheet row is not a realm of the match");
  return match.players[realm];
}

bool has_sides_or_teams(const sim::Match& match) { return match_has_sides(match); }

ui::Color32 colour_of_realm(const sim::Realm& realm) {
  const ui::Rgba c = ui::realm_colour(realm);
  auto channel = [](f32 v) { return static_cast<u8>(std::clamp(v * 255.0f, 0.0f, 255.0f)); };
  return ui::Color32::from_rgb(channel(c[0]), channel(c[1]), channel(c[2]));
}

// x of each column's left edge from `left`.
std::array<f32, 9> column_lefts(f32 left) {
  std::array<f32, 9> xs{};
  f32 x = left;
  for (usize i = 0; i < xs.size(); ++i) {
    xs[i] = x;
    x += REALMS_COLUMNS[i] + REALMS_COLUMN_GAP;
  }
  return xs;
}

ui::Rect cell_rect(const std::array<f32, 9>& xs, usize column, f32 top, f32 height) {
  return ui::Rect::from_min_size({xs[column], top}, {REALMS_COLUMNS[column], height});
}

// A label in a cell, vertically centred, left aligned.
ui::Response cell_label(ui::Ui& ui, ui::Rect cell, std::string text, ui::FontId font, ui::Color32 colour,
                        ui::Sense sense = ui::Sense::hover()) {
  ui::Ui c = ui.child_ui(cell, ui::Layout::left_to_right(ui::Align::Center));
  return ui::Label(ui::LayoutJob::simple_singleline(std::move(text), font, colour)).sense(sense).ui(c);
}

}  // namespace

std::string sides_summary_text(const sim::Match& match, std::optional<f64> chapter_goal) {
  const usize standing = sim::standings_realm_view(match).size();
  usize alive = 0;
  for (usize id = 1; id < match.players.size(); ++id)
    if (match.players[id].alive && !match.players[id].outsider) ++alive;
  const usize fallen = alive > standing ? alive - standing : 0;
  // A sided match is won by the side's share it plays to (60 against the AI and 95 between teams unless set).
  f64 goal = match_has_sides(match) ? game::side_winning_share(match) : match.settings.win_percent;
  if (chapter_goal) goal = *chapter_goal;
  const std::string goal_text =
      goal > 100.0 ? std::string("the chapter's goals win") : fmt::format("{:.0f}% of the land wins", goal);
  return fmt::format("{} realms standing \u00b7 {} fallen \u00b7 {}", standing, fallen, goal_text);
}

std::vector<RealmsRow> realms_rows(const sim::Match& match, std::optional<u16> local, bool only_yours,
                                   const std::vector<u16>& marked) {
  const std::vector<u16> ranking = sim::standings_realm_view(match);
  std::vector<u16> list = standings_rows(match, ranking);
  if (has_sides_or_teams(match)) list = team_sorted_realms(match, std::move(list));
  const bool bands = has_sides_or_teams(match);
  std::vector<RealmsRow> rows;
  bool first = true, prev_team = false;
  u8 prev = 0;
  for (const u16 r : list) {
    const bool is_local = local && *local == r;
    if (only_yours && !is_local) {
      if (!local) continue;
      const bool target = std::find(marked.begin(), marked.end(), r) != marked.end();
      if (realm_requests_tag(realm_relation(match, *local, r), target).empty()) continue;
    }
    const sim::Realm& realm = realms_realm(match, r);
    RealmsRow row;
    row.realm = r;
    const auto it = std::find(ranking.begin(), ranking.end(), r);
    row.rank = it == ranking.end() ? std::string("\u2013") : fmt::format("{}", it - ranking.begin() + 1);
    if (bands && realm.in_team && (first || !prev_team || prev != realm.team)) row.band = realm.team;
    first = false;
    prev_team = realm.in_team;
    prev = realm.team;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string band_text(const sim::Match& match, u8 team) { return game::team_name(match, team); }

ui::Color32 band_colour(const sim::Match& match, u8 team) {
  if (match.settings.vs_ai) return team == 0 ? ui::Color32::from_rgb(62, 130, 247) : ui::Color32::from_rgb(232, 72, 78);
  switch (team) {
    case 0: return ui::Color32::from_rgb(232, 72, 78);
    case 1: return ui::Color32::from_rgb(62, 130, 247);
    case 2: return ui::Color32::from_rgb(58, 190, 104);
    default: return ui::Color32::from_rgb(168, 108, 255);
  }
}

std::vector<std::pair<std::string, ui::Color32>> realm_row_tags(const sim::Match& match, u16 realm,
                                                                std::optional<u16> local,
                                                                const std::vector<u16>& marked) {
  std::vector<std::pair<std::string, ui::Color32>> chips;
  const sim::Realm& r = realms_realm(match, realm);
  if (r.seated && r.alive && !r.surrendered_at && sim::leader_flag(match, realm) == 0) {
    if (const std::optional<LeaderStateTag> tag = leader_state_tag(match, realm)) chips.emplace_back(tag->long_label, tag->colour);
  }
  if (r.outsider) {
    const bool invader = outsider_invader_kind(match, realm).has_value();
    chips.emplace_back(invader ? standings_text::INVADER : standings_text::NEIGHBOUR, REALMS_RED);
  }
  if (r.in_team) chips.emplace_back(band_text(match, r.team), band_colour(match, r.team));
  if (!local || *local == realm) {
    if (match.tick < r.traitor_until) chips.emplace_back("TRAITOR", REALMS_RED);
  } else {
    const bool target = std::find(marked.begin(), marked.end(), realm) != marked.end();
    for (const RelationTag& t : realm_requests_tag(realm_relation(match, *local, realm), target))
      chips.emplace_back(t.text, t.colour);
  }
  return chips;
}

u32 realm_plane_count(const sim::Match& match, u16 realm) {
  u32 planes = 0;
  {
    for (const auto& [tile, hangar] : match.air->airport_hangars) {
      for (const sim::Unit& u : match.units) {
        if (u.alive && u.tile == tile && u.kind == sim::UnitKind::Airport) {
          if (u.owner == realm) planes += hangar.stock;
          break;
        }
      }
    }
  }
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != sim::UnitKind::Fighter) continue;
    if (const auto* wing = u.data.get_if<sim::UnitData::Fighter>()) planes += wing->planes;
  }
  return planes;
}

std::optional<f32> wanderburg_plating(const sim::Match& match, u16 realm) {
  const std::optional<u32> slot = sim::fortress_of(match, realm);
  if (!slot) return std::nullopt;
  const auto* fort = match.units[*slot].data.get_if<sim::UnitData::Fortress>();
  if (!fort) return std::nullopt;
  const f64 full = sim::fortress_full_health(match, *slot);
  if (full <= 0) return 0.0f;
  return static_cast<f32>(std::clamp(fort->health / full, 0.0, 1.0));
}

ui::Color32 plating_colour(f32 ratio) {
  if (ratio > 0.6f) return REALMS_GREEN;
  if (ratio > 0.3f) return REALMS_ORANGE;
  return REALMS_RED;
}

bool owns_propaganda_satellite(const sim::Match& match, u16 realm) {
  return std::any_of(match.units.begin(), match.units.end(), [&](const sim::Unit& u) {
    if (!u.alive || u.owner != realm || u.kind != sim::UnitKind::Satellite) return false;
    const auto* sat = u.data.get_if<sim::UnitData::Satellite>();
    return sat && sat->kind == sim::SatKind::Beam;
  });
}

bool embargo_switch_lifts(const sim::Match& match, u16 local) {
  if (match.players.size() < 2) return true;
  for (usize id = 1; id < match.players.size(); ++id) {
    const sim::Realm& r = match.players[id];
    if (id == local || !r.seated || !r.alive) continue;
    if (!sim::embargoed(match, local, static_cast<u16>(id))) return false;
  }
  return true;
}

void realms_panel(ui::Ui& ui, Hud& hud, const HudInput& input, HudActions& actions, f32 width) {
  if (!input.match) return;
  const sim::Match& match = *input.match;
  const std::optional<u16> local = input.local_realm;
  ui::Label(ui::LayoutJob::simple_singleline(sides_summary_text(match), ui::body_font(13), REALMS_PALE)).ui(ui);
  if (local) {
    const ui::ButtonSpec spec{.label = std::string(ONLY_YOURS),
                              .size = ui::button_size::Compact{26},
                              .kind = hud.only_yours ? ui::ButtonKind::Gold : ui::ButtonKind::Plain};
    if (ui::lit_button(ui, spec).clicked()) hud.only_yours = !hud.only_yours;
  }
  ui.add_space(2);

  const f32 left = ui.available_rect_before_wrap().min.x;
  const std::array<f32, 9> xs = column_lefts(left + 6);
  {
    const auto [head, resp] = ui.allocate_exact_size({width, 18}, ui::Sense::hover());
    (void)resp;
    for (usize i = 0; i < REALMS_HEADERS.size(); ++i)
      cell_label(ui, cell_rect(xs, i, head.min.y, 18), std::string(REALMS_HEADERS[i]), ui::body_font(11), REALMS_DIM);
  }
  const std::vector<RealmsRow> rows = realms_rows(match, local, hud.only_yours, hud.marked_realms);
  const u32 map_width = match.map ? match.map->width : 0;
  usize stripe = 0;
  for (const RealmsRow& row : rows) {
    const sim::Realm& r = realms_realm(match, row.realm);
    if (row.band) {
      ui.add_space(REALMS_ROW_GAP);
      const auto [band, band_resp] = ui.allocate_exact_size({width, 22}, ui::Sense::hover());
      (void)band_resp;
      const ui::Rect sw = ui::Rect::from_min_size({xs[1], band.center().y - 7}, {10, 14});
      ui.painter().rect_filled(sw, ui::CornerRadius::same(4), band_colour(match, *row.band));
      cell_label(ui, ui::Rect::from_min_max({sw.max.x + 8, band.min.y}, {band.max.x, band.max.y}),
                 band_text(match, *row.band), ui::body_font(13), REALMS_PALE);
    }
    ui.add_space(REALMS_ROW_GAP);
    // The whole row answers a click (its name, Go and Jam answer their own).
    const auto [line, line_resp] = ui.allocate_exact_size({width, REALMS_ROW_HEIGHT}, ui::Sense::click());
    if (line_resp.clicked()) {
      actions.emplace_back(hud_action::HighlightRealm{true, row.realm});
      hud.open_panel = 0;
    }
    // A row scrolled out of sight keeps its place and draws nothing.
    if (!line.intersect(ui.clip_rect()).is_positive()) {
      ++stripe;
      continue;
    }
    if (stripe++ % 2 == 1) ui.painter().rect_filled(line, ui::CornerRadius::same(4), ui::Color32::from_rgba_premultiplied(9, 10, 10, 10));
    const f32 top = line.min.y;
    const f32 h = REALMS_ROW_HEIGHT;
    cell_label(ui, cell_rect(xs, 0, top, h), row.rank, ui::body_font(12), REALMS_DIM);

    // The name cell: the swatch, the name (a click highlights and closes), the Wanderburg's plating.
    {
      const ui::Rect cell = cell_rect(xs, 1, top, h);
      ui::Ui c = ui.child_ui(cell, ui::Layout::left_to_right(ui::Align::Center));
      const auto [sw, sw_resp] = c.allocate_exact_size({10, 14}, ui::Sense::hover());
      (void)sw_resp;
      c.painter().rect_filled(sw, ui::CornerRadius::same(4), colour_of_realm(r));
      if (ui::Label(ui::LayoutJob::simple_singleline(r.name, ui::body_font(13), REALMS_LIGHT)).sense(ui::Sense::click()).ui(c).clicked()) {
        actions.emplace_back(hud_action::HighlightRealm{true, row.realm});
        hud.open_panel = 0;
      }
      if (const std::optional<f32> plating = wanderburg_plating(match, row.realm)) {
        const auto [icon, icon_resp] = c.allocate_exact_size({18, 16}, ui::Sense::hover());
        (void)icon_resp;
        c.painter().rect_stroke(icon.shrink(3), ui::CornerRadius::same(2), ui::Stroke{1.5f, colour_of_realm(r)});
        const f32 pct = *plating * 100.0f;
        const std::string text = fmt::format("{:.0f}%", pct);
        ui::hover_text_owned(
            ui::Label(ui::LayoutJob::simple_singleline(text, ui::body_font(12), plating_colour(*plating))).ui(c),
            fmt::format("{}'s Wanderburg, its plating {:.0f}%", r.name, pct));
      }
    }
    cell_label(ui, cell_rect(xs, 2, top, h), share_text(sim::realm_land_percent(match, row.realm).percent),
               ui::body_font(13), REALMS_LIGHT);
    cell_label(ui, cell_rect(xs, 3, top, h), game::format_compact_number(standings_population(match, row.realm)),
               ui::body_font(13), REALMS_LIGHT);
    cell_label(ui, cell_rect(xs, 4, top, h), fmt::format("{}", realm_plane_count(match, row.realm)), ui::body_font(13),
               REALMS_LIGHT);
    cell_label(ui, cell_rect(xs, 5, top, h), game::format_compact_number(r.gold), ui::body_font(13), REALMS_GOLD);
    {
      ui::Ui c = ui.child_ui(cell_rect(xs, 6, top, h), ui::Layout::left_to_right(ui::Align::Center));
      for (const auto& [text, colour] : realm_row_tags(match, row.realm, local, hud.marked_realms))
        ui::section_heading(c, text, colour);
    }
    {
      ui::Ui c = ui.child_ui(cell_rect(xs, 7, top, h), ui::Layout::left_to_right(ui::Align::Center));
      const std::vector<sim::Alliance> alliances = sim::alliances_of(match, row.realm);
      for (usize i = 0; i < alliances.size() && i < 5; ++i) {
        const u16 ally = alliances[i].a == row.realm ? alliances[i].b : alliances[i].a;
        const auto [sw, sw_resp] = c.allocate_exact_size({12, 14}, ui::Sense::hover());
        c.painter().rect_filled(sw, ui::CornerRadius::same(4), colour_of_realm(realms_realm(match, ally)));
        const bool you = local && *local == ally;
        if (you) c.painter().rect_stroke(sw, ui::CornerRadius::same(4), ui::Stroke{1.5f, REALMS_LIGHT});
        ui::hover_text_owned(sw_resp, fmt::format("{} is allied with {}", r.name,
                                                  you ? std::string("you") : realms_realm(match, ally).name));
      }
      if (alliances.size() >= 6)
        ui::Label(ui::LayoutJob::simple_singleline(fmt::format("+{}", alliances.size() - 5), ui::body_font(12), REALMS_DIM)).ui(c);
    }
    {
      ui::Ui c = ui.child_ui(cell_rect(xs, 8, top, h), ui::Layout::left_to_right(ui::Align::Center));
      const ui::ButtonSpec go{.label = "Go", .size = ui::button_size::Compact{24}};
      if (ui::lit_button(c, go).clicked()) {
        if (r.start && map_width > 0)
          actions.emplace_back(hud_action::LookAt{static_cast<f32>(*r.start % map_width),
                                                  static_cast<f32>(*r.start / map_width)});
        actions.emplace_back(hud_action::HighlightRealm{true, row.realm});
        hud.open_panel = 0;
      }
      if (local && *local != row.realm && owns_propaganda_satellite(match, *local)) {
        const auto order = sim::free_propaganda_craft(match, *local, row.realm);
        ui::ButtonSpec jam{.label = "Jam", .size = ui::button_size::Compact{24}};
        if (!order) {
          jam.kind = ui::ButtonKind::Muted;
          c.disable();
          const std::string why = capitalize_first(order.error());
          ui::lit_button(c, jam).on_disabled_hover_text(why);
          ui::Label(ui::LayoutJob::simple_singleline(why, ui::body_font(11), REALMS_DIM)).ui(c);
        } else {
          if (hud.aim_mode == 4) jam.kind = ui::ButtonKind::Gold;
          const ui::Response resp = ui::hover_text_owned(
              ui::lit_button(c, jam),
              fmt::format("Aim your propaganda satellite at {}: it flies to their ground and lands there, told to "
                          "everyone {} s before, and jams them {} s.",
                          r.name, 15, 10));
          if (resp.clicked()) {
            actions.emplace_back(hud_action::Order{*order});
            push_feed_message(hud, fmt::format("Propaganda satellite aimed at {}", r.name), {94, 227, 111}, 2,
                              input.anim_time);
            hud.aim_mode = 0;
            hud.open_panel = 0;
          }
        }
      }
    }
    if (local && *local == row.realm) {
      const ui::Rect outline = ui::Rect::from_min_max({xs[0] - 6, top - 3}, {xs[8] + REALMS_COLUMNS[8] + 6, top + h + 3});
      ui.painter().rect_stroke(outline, ui::CornerRadius::same(4), ui::Stroke{1.5f, REALMS_GOLD});
    }
  }

  if (local) {
    ui.add_space(10);
    const bool lifts = embargo_switch_lifts(match, *local);
    const ui::ButtonSpec spec{.label = std::string(lifts ? LIFT_ALL_EMBARGOES : EMBARGO_EVERYONE),
                              .size = ui::button_size::Compact{26}};
    if (ui::lit_button(ui, spec).clicked()) actions.emplace_back(hud_action::Order{sim::actions::EmbargoAll{!lifts}});
  }
}

bool realms_sheet(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions) {
  const ui::Rect screen = ctx.screen_rect();
  f32 grid = 12;
  for (const f32 w : REALMS_COLUMNS) grid += w + REALMS_COLUMN_GAP;
  const f32 width = std::min(std::max(REALMS_SHEET_WIDTH, grid + 2 * REALMS_SHEET_MARGIN), screen.width());
  const f32 height = std::min(std::max(screen.height() - 140, 200.0f), screen.height());
  const ui::Rect sheet = ui::Rect::from_center_size(screen.center(), {width, height});
  // The sheet covers the world: the overlays and the hand keep clear of it.
  ui::Ui ui = ui::popup_shell(ctx, "realms", sheet);
  const ui::LayerId layer = ui.layer_id();
  const ui::Rect inner = sheet.shrink(REALMS_SHEET_MARGIN);
  ui::Ui head = ui.child_ui(ui::Rect{inner.min, {inner.max.x, inner.min.y + REALMS_TITLE_ROW}}, ui::Layout::top_down(ui::Align::Min));
  ui::Label(ui::LayoutJob::simple_singleline(std::string(REALMS_SHEET_TITLE), ui::display_font(20), ui::AMBER)).ui(head);
  ui::Ui corner = ui.child_ui(ui::Rect{inner.min, {inner.max.x, inner.min.y + 32}}, ui::Layout::right_to_left(ui::Align::Center));
  const ui::ButtonSpec close{.label = "Close", .size = ui::button_size::Compact{28}};
  const ui::Response r = ui::hover_text(ui::lit_button(corner, close), "Close (Esc)");
  const bool closing = r.clicked();
  if (closing) ui::surrender_widget_focus(ctx, r.id());
  const ui::Rect body{{inner.min.x, inner.min.y + REALMS_TITLE_ROW + 6}, inner.max};
  ui::vertical_scroll_area(ui, body, layer.id.with("realms_scroll"),
                           [&](ui::Ui& content) { realms_panel(content, hud, input, actions, body.width() - 12); });
  return closing;
}

}  // namespace wq::hud
