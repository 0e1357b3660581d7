#include "wq_hud/panels/realms_sheet.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_game/texts/numbers.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/hud.h"
#include "wq_hud/orders/screen_orders.h"
#include "wq_hud/panels/culture_chip.h"
#include "wq_hud/panels/relation_tags.h"
#include "wq_hud/panels/standings.h"
#include "wq_hud/panels/standings_grid.h"
#include "wq_hud/realm_relation.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/input.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/interaction.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/words.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

ui::Id realms_scroll_id(std::string_view sheet_name) { return ui::Id::make(sheet_name).with("realms_scroll"); }

constexpr f32 REALMS_SHEET_WIDTH = 820;
constexpr f32 REALMS_SHEET_MARGIN = 20;
constexpr f32 REALMS_TITLE_ROW = 40;
constexpr f32 REALMS_COLUMN_GAP = 12;
constexpr ui::Color32 REALMS_PALE = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 REALMS_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 REALMS_GREEN = ui::Color32::from_rgb(94, 227, 111);
constexpr ui::Color32 REALMS_ORANGE = ui::Color32::from_rgb(235, 150, 60);
constexpr ui::Color32 REALMS_RED = ui::Color32::from_rgb(255, 92, 92);

bool tapped_away_from(const ui::Context& ctx, ui::Rect sheet) {
  const ui::PointerState& pointer = ctx.input().pointer;
  if (!pointer.button_pressed(ui::PointerButton::Primary)) return false;
  const std::optional<ui::Pos2> at = pointer.press_origin ? pointer.press_origin : pointer.interact_pos;
  if (!at || sheet.contains(*at)) return false;
  // A press on another panel is that panel's; only the world puts the sheet away.
  const std::optional<ui::LayerId> layer = ctx.layer_id_at(*at);
  return !layer || layer->order == ui::Order::Background;
}

// The realm took its place on the map: it stands there now, or the match
// opened with its start (every realm with a start that had not withdrawn is
// put down when the spawn phase ends). A beaten realm loses its seat and
// keeps its start.
bool placed_on_map(const sim::Match& match, const sim::Realm& r) {
  return r.alive || (!match.spawn_phase && r.start && !r.withdrawn);
}

}  // namespace

std::string sides_summary_text(const sim::Match& match, std::optional<f64> chapter_goal) {
  const usize standing = sim::standings_realm_view(match).size();
  // Fallen are the realms that took their place on the map and no longer
  // stand: beaten, surrendered or out with their leader. The outsiders are
  // counted by nobody.
  usize placed = 0;
  for (usize id = 1; id < match.players.size(); ++id)
    if (!match.players[id].outsider && placed_on_map(match, match.players[id])) ++placed;
  const usize fallen = placed > standing ? placed - standing : 0;
  // A sided match is won by the side's share it plays to (60 against the AI and 95 between teams unless set).
  f64 goal = match_has_sides(match) ? game::side_winning_share(match) : match.settings.win_percent;
  if (chapter_goal) goal = *chapter_goal;
  const std::string goal_text =
      goal > 100.0 ? std::string("the chapter's goals win") : fmt::format("{:.0f}% of the land wins", goal);
  return fmt::format("{} realms standing \u00b7 {} fallen \u00b7 {}", standing, fallen, goal_text);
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

f32 realms_list_height(f32 room, bool touch) {
  const f32 floor = touch ? std::clamp(room, 0.0f, 200.0f) : 200.0f;
  return std::clamp(room, floor, 520.0f);
}

f32 realms_list_view_height(f32 room, bool touch, f32 rows) {
  const f32 most = realms_list_height(room, touch);
  return rows > 0 ? std::min(most, rows) : most;
}

void sides_panel_body(ui::Ui& ui, f32 width, std::string_view sheet_name, const sim::Match& match,
                      const HudInput& input, Hud& hud, HudActions& actions) {
  const f32 size = std::max(12.0f, ui::ui_min_text_size());
  ui::Label(ui::LayoutJob::simple_singleline(ui::touch_wording(ui::touch_layout_flag(), sides_summary_text(match)).into_string(),
                                             ui::body_font(size), REALMS_DIM))
      .ui(ui);
  // In the touch layouts a table wider than the sheet slides sideways under a
  // finger (or a sideways wheel) as well as up and down; the rank and the
  // name stay where they are, so that each row still says whose it is.
  const ui::Id scroll_id = realms_scroll_id(sheet_name);
  const f32 grid_w = standings_grid_width();
  const bool across = ui::touch_layout_flag() && grid_w > width + 0.5f;
  const ui::Id across_id = scroll_id.with("across");
  f32 shift = across ? ui.ctx().data().get_temp<f32>(across_id).value_or(0) : 0.0f;
  // The headings stand above the list, out of its scroll.
  const ui::Pos2 head_at = ui.available_rect_before_wrap().min;
  ui::Ui heading = ui.child_ui(ui::Rect::from_min_size(head_at, {width, STANDINGS_GRID_HEADER_HEIGHT}),
                               ui::Layout::top_down(ui::Align::Min));
  heading.set_clip_rect(heading.max_rect().intersect(ui.clip_rect()));
  const ui::Rect head = realms_grid_header(heading, shift);
  ui.advance_cursor_after_rect(ui::Rect::from_min_size(head_at, {width, head.height()}));
  const ui::Rect rest = ui.available_rect_before_wrap();
  // The list takes the room left, up to 520 points; on the desktop at least
  // 200 (its window grows to hold them), in the touch layouts never more than
  // the sheet holds, so no row spills over the minimap and the dock.
  // It shrinks to its rows once it has measured them.
  const f32 rows_h = ui.ctx().data().get_temp<ui::ScrollState>(scroll_id).value_or(ui::ScrollState{}).content_height;
  const f32 list_h = realms_list_view_height(rest.height(), ui::touch_layout_flag(), rows_h);
  const ui::Rect list = ui::Rect::from_min_size(rest.min, {width, list_h});
  if (across) {
    ui::Context& ctx = ui.ctx();
    // The list's own drag lies under the rows' one, which takes the finger
    // while the rows do not fit; either moves the table sideways.
    ui.interact(list.intersect(ui.clip_rect()), across_id.with("drag"), ui::Sense{false, true, false});
    const ui::PointerState& p = ctx.input().pointer;
    const bool dragged =
        ctx.is_being_dragged(across_id.with("drag")) || ctx.is_being_dragged(scroll_id.with("finger_scroll"));
    if (dragged && p.press_origin && p.interact_pos && (*p.interact_pos - *p.press_origin).length() > ui::MAX_CLICK_DIST)
      shift -= p.delta.x;
    if (p.hover_pos && list.union_with(head).contains(*p.hover_pos)) shift -= ctx.input().wheel_delta.x;
    shift = ui::clamp_scroll(shift, grid_w, width);
    ctx.data().insert_temp(across_id, shift);
  }
  const ui::ScrollState state = ui::vertical_scroll_area(ui, list, scroll_id, [&](ui::Ui& content) {
    const ui::Rect at = content.max_rect();
    ui::Ui rows = content.child_ui(ui::Rect{at.min, {at.min.x + width, at.max.y}}, ui::Layout::top_down(ui::Align::Min));
    const ui::Rect grid = realms_grid_body(rows, match, sim::standings_realm_view(match), input, hud, actions, shift);
    content.advance_cursor_after_rect(ui::Rect::from_min_size(at.min, {width, grid.height()}));
  });
  ui::paint_scroll_bar(ui, list, state, REALMS_DIM);
  if (across) ui::paint_sideways_scroll_bar(ui, list, {.offset = shift, .content_height = grid_w}, REALMS_DIM);
}

void realms_sheet_body(ui::Ui& ui, const SheetHead& head, std::string_view sheet_name, const sim::Match& match,
                       const HudInput& input, Hud& hud, HudActions& actions) {
  // The title row: the title at the left, the close button at the right.
  const auto [row, title_w] = sheet_head_row(ui, head);
  // The tools, from 16 points after the title to 44 short of the row's end.
  const std::optional<u16> local = input.local_realm;
  const ui::Rect tools{{row.min.x + title_w + 16, row.min.y}, {std::max(row.max.x - 44, row.min.x + title_w + 16), row.max.y}};
  ui::Ui t = ui.child_ui_with_id(tools, ui::Layout::right_to_left(ui::Align::Center),
                                 ui::Id::make(sheet_name).with("tools"));
  if (local) {
    const ui::ButtonSpec only{.label = std::string(ONLY_YOURS),
                              .size = ui::button_size::Compact{26},
                              .kind = hud.realms_only_yours ? ui::ButtonKind::Gold : ui::ButtonKind::Plain};
    if (ui::hover_text(ui::lit_button(t, only), ONLY_YOURS_HOVER).clicked()) hud.realms_only_yours = !hud.realms_only_yours;
    const bool lifts = embargo_switch_lifts(match, *local);
    const ui::ButtonSpec embargo{.label = std::string(lifts ? LIFT_ALL_EMBARGOES : EMBARGO_EVERYONE),
                                 .size = ui::button_size::Compact{26}};
    if (ui::lit_button(t, embargo).clicked()) actions.emplace_back(hud_action::Order{sim::actions::EmbargoAll{!lifts}});
  }
  // The separator, then the sides themselves.
  sheet_separator(ui, head.width);
  sides_panel_body(ui, head.width, sheet_name, match, input, hud, actions);
}

bool realms_sheet(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions) {
  if (!input.match) return false;
  const ui::Rect screen = ctx.screen_rect();
  // The grid with a column gap's room on either side.
  const f32 grid = standings_grid_width() + 2 * REALMS_COLUMN_GAP;
  const f32 width = std::min(std::max(REALMS_SHEET_WIDTH, grid + 2 * REALMS_SHEET_MARGIN), screen.width());
  // The sheet is as tall as its body measured itself in the last frame, within
  // the screen less 140 (at least 200).
  const ui::Id need_id = ui::Id::make("realms").with("need");
  const f32 room = std::min(std::max(screen.height() - 140, 200.0f), screen.height());
  const f32 height = std::min(ctx.data().get_temp<f32>(need_id).value_or(room), room);
  const ui::Rect sheet = ui::Rect::from_center_size(screen.center(), {width, height});
  // The sheet covers the world: the overlays and the hand keep clear of it.
  ui::Ui ui = ui::popup_shell(ctx, "realms", sheet);
  const ui::Rect inner = sheet.shrink(REALMS_SHEET_MARGIN);
  ui::Ui body = ui.child_ui(inner, ui::Layout::top_down(ui::Align::Min));
  bool closing = false;
  realms_sheet_body(body, SheetHead{inner.width(), REALMS_SHEET_TITLE, closing}, "realms", *input.match, input, hud,
                    actions);
  ctx.data().insert_temp(need_id, std::ceil(body.min_rect().height() + 2 * REALMS_SHEET_MARGIN));
  // In the touch layout a tap on the world beside the sheet puts it away.
  if (hud.touch_scale && tapped_away_from(ctx, sheet)) closing = true;
  return closing;
}

void reset_realms_scroll(ui::Context& ctx, std::string_view sheet_name) {
  const ui::Id id = realms_scroll_id(sheet_name);
  ctx.data().remove<ui::ScrollState>(id);
  ctx.data().remove<f32>(id.with("across"));
}

}  // namespace wq::hud
