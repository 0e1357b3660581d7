#include "wq_hud/frame/columns.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "wq_hud/panels/card_hand.h"
#include "wq_hud/panels/sheet_hosts.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_hud/phone/frame.h"
#include "wq_hud/touchaim/anchors.h"
#include "wq_hud/warboard/board.h"
#include "wq_hud/warboard/fit.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

// The right column keeps this much room under the stack for the dispatches'
// first lines: less once the war board stands there.
constexpr f32 DISPATCH_RESERVE = 84;
constexpr f32 DISPATCH_RESERVE_UNDER_BOARD = 30;
constexpr f32 SIDE_BY_SIDE_LEFT = 384;
constexpr f32 SIDE_BY_SIDE_ROOM = 744;
constexpr f32 SIDE_BY_SIDE_SWAY = 6;
constexpr f32 STRUCTURE_CARD_WIDTH = 360;
// The least room in which the war board's frame, title and header line stand.
constexpr f32 BOARD_HEAD_LEAST = 80;

// Whether the phone sheet on top shows the war board.
bool sheet_on_war_board(const Hud& hud) {
  const PhoneOverlay board{OverlayTag::Sheet, SHEET_WAR_BOARD};
  return hud.sheet == SHEET_WAR_BOARD && hud.open_overlay == board && hud.sheet_rect.has_value();
}

bool realm_alive(const sim::Match& match, std::optional<u16> realm) {
  if (!realm || *realm >= match.players.size()) return false;
  const sim::Realm& r = match.players[*realm];
  return r.seated && r.alive;
}

bool structure_selected(const sim::Match& match, std::optional<u32> slot) {
  return slot && *slot < match.units.size() && match.units[*slot].alive;
}

}  // namespace

std::vector<f32> allocate_column_heights(std::span<const ColumnBox> boxes, f32 total) {
  std::vector<f32> out(boxes.size(), 0.0f);
  std::vector<usize> order;
  for (usize i = 0; i < boxes.size(); ++i)
    if (boxes[i].present) order.push_back(i);
  if (order.empty()) return out;
  std::stable_sort(order.begin(), order.end(), [&](usize a, usize b) { return boxes[a].wanted < boxes[b].wanted; });
  f32 available = std::max(0.0f, total - COLUMN_BOX_GAP * static_cast<f32>(order.size() - 1));
  usize placed = 0;
  for (; placed < order.size(); ++placed) {
    const f32 wanted = boxes[order[placed]].wanted;
    const f32 share = available / static_cast<f32>(order.size() - placed);
    if (!(wanted <= share)) break;
    out[order[placed]] = wanted;
    available -= wanted;
  }
  if (placed < order.size()) {
    const f32 share = std::max(available / static_cast<f32>(order.size() - placed), COLUMN_SHARE_FLOOR);
    for (usize i = placed; i < order.size(); ++i) out[order[i]] = share;
  }
  return out;
}

ColumnBox column_box(bool present, f32 stored_height) {
  return {present, stored_height > 0 ? stored_height : UNMEASURED_BOX_HEIGHT};
}

f32 column_bottom(ui::Rect content, f32 dock_height, bool alive, std::optional<f32> kind4_top) {
  if (!alive) return content.max.y - 12;
  const f32 bottom = content.max.y - dock_height - 16;
  return kind4_top ? std::min(bottom, *kind4_top - 8) : bottom;
}

std::optional<f32> kind4_anchor_top(const Hud& hud) {
  if (!hud.touch_scale) return std::nullopt;
  // The share chip of the last pass (its touch targets stay until it draws again).
  const std::optional<ui::Rect> chip = find_ui_anchor(hud_anchor_list(hud.target), AnchorKey{.kind = SHARE_CHIP_ANCHOR});
  if (!chip) return std::nullopt;
  return chip->min.y;
}

ColumnPlacement place_columns(const Hud& hud, const ColumnFrame& frame) {
  const ui::Rect& content = frame.content;
  const ui::Rect& stack = hud.top_right_stack;
  const f32 s = hud.touch_scale.value_or(1.0f);
  const f32 bottom = frame.column_bottom;
  ColumnPlacement out;
  out.right_left = std::min(stack.min.x, content.max.x - 374);
  out.right_top = stack.max.y + 12;
  // The Orbit card hangs under the stack while it is open: the war board and
  // the dispatches start below it.
  if (frame.orbit && !std::isnan(frame.orbit->max.y)) out.right_top = std::max(out.right_top, frame.orbit->max.y + 12);

  // Limits: the right column stops above the dock when it reaches over it, above
  // the culture hand and above the touch dock's controls.
  f32 right_bottom = content.max.y - 12;
  if (frame.dock && out.right_left - 12 < frame.dock->max.x) right_bottom = std::min(right_bottom, bottom);
  const auto cap = [&](std::optional<f32> limit) {
    if (limit && !std::isnan(*limit)) right_bottom = std::min(right_bottom, *limit);
  };
  cap(frame.hand_limit);
  if (frame.touch && frame.dock) cap(frame.dock->min.y - 47 * s - 21.5f);
  out.right_bottom = right_bottom;
  const f32 dispatch_minimum = frame.touch && hud.layout_class == 1 ? 108 * s + 53 : 95;

  const f32 top = content.min.y + hud.realm_panel_bottom + 12;
  const f32 column = bottom - top;
  out.column_top = top;
  out.card_baseline = bottom;

  const f32 reserve = hud.war_board_rect ? DISPATCH_RESERVE_UNDER_BOARD : DISPATCH_RESERVE;
  out.dispatch_room = std::max(right_bottom - out.right_top - 12 - reserve, dispatch_minimum);

  const std::array cards{frame.realm_card, frame.structure_card};
  const std::vector<f32> shares = allocate_column_heights(cards, column);
  out.realm_card_room = shares[0];
  out.card_room = shares[1];

  out.war_board_room = frame.war_board.present ? std::min(frame.war_board.wanted, out.dispatch_room) : 0;

  // Side by side: the structure card beside the realm card, when the screen is
  // wide enough and the room there beats the stacked share (by 6 points, or by
  // -6 while they stood side by side last frame, so that they do not flicker).
  if (frame.realm_card.present && frame.structure_card.present && out.right_left - 12 >= SIDE_BY_SIDE_ROOM) {
    f32 beside_top = top;
    if (stack.min.x - 12 < SIDE_BY_SIDE_ROOM) beside_top = std::max(top, stack.max.y + 12);
    const f32 beside = bottom - beside_top;
    const f32 sway = hud.columns.card_left ? -SIDE_BY_SIDE_SWAY : SIDE_BY_SIDE_SWAY;
    if (beside > out.card_room + sway) {
      out.realm_card_room = allocate_column_heights(std::span(&frame.realm_card, 1), column)[0];
      out.card_room = beside;
      out.card_left = SIDE_BY_SIDE_LEFT;
    }
  }

  // Without a realm card, a tall structure card may stand right of the realm panel.
  if (!frame.realm_card.present && hud.layout_class == 0 && frame.structure_card.present &&
      frame.structure_card.wanted > out.card_room && frame.realm_panel) {
    const f32 margin = frame.realm_panel->max.x + 12;
    if (margin + STRUCTURE_CARD_WIDTH <= out.right_left - 12) {
      const f32 card_top = stack.min.x - 12 < margin + STRUCTURE_CARD_WIDTH ? stack.max.y + 12 : content.min.y + 12;
      const f32 height = bottom - card_top;
      if (height > out.card_room) {
        out.card_left = margin;
        out.card_room = height;
      }
    }
  }
  return out;
}

PhoneColumns phone_columns(const PhonePanelLayout& layout, ui::Rect content, std::optional<ui::Rect> sheet) {
  const f32 rx = content.max.x - 24 * layout.scale;
  const f32 by = content.min.y + 8 * layout.scale;
  ColumnPlacement c;
  c.column_top = layout.cards_top;
  c.card_baseline = layout.cards_bottom;
  c.right_left = sheet ? sheet->min.x : rx;
  c.right_top = layout.cards_top;
  c.dispatch_room = layout.cards_bottom - layout.cards_top;
  c.right_bottom = layout.cards_bottom;
  return {c, ui::Rect{{c.right_left, by}, {rx, layout.cards_top - 12}}};
}

f32 requests_right_limit(const Hud& hud, ui::Rect content) {
  if (!hud.phone_layout) return hud.columns.right_left;
  if (hud.sheet_rect) return hud.sheet_rect->min.x;
  return content.max.x - 24 * hud.phone_layout->scale + 12;
}

void hud_columns(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions, std::optional<u8> hand_cards) {
  const sim::Match& match = *input.match;
  const std::optional<u16> local = input.local_realm;
  const bool alive = realm_alive(match, local);
  ColumnFrame frame;
  frame.content = ui::hud_screen_rect(ctx);
  frame.column_bottom = column_bottom(frame.content, hud.dock_height, alive, kind4_anchor_top(hud));
  frame.touch = hud.touch_scale.has_value() && alive;
  frame.dock = hud.dock_rect;
  if (alive && hand_cards) {
    const HandLayout hand = hand_layout(hud, frame.content, *hand_cards);
    frame.hand_limit = hand.hand.min.y - 29 * hand.scale - 15;
  }
  frame.realm_panel = ui::find_named_rect(ui::anchor_rects(ctx), "realm");
  if (hud.open_sheet == ORBIT_LAYER_SHEET) frame.orbit = ui::remembered_area(ctx, "orbit_layer");

  const bool board = alive && war_board_has_rows(match, *local, hud.hull_marks);
  if (!board) hud.war_board_rect.reset();
  frame.realm_card = column_box(local.has_value(), hud.realm_card_height);
  frame.structure_card = column_box(structure_selected(match, input.selected_unit), hud.structure_card_height);
  frame.war_board = column_box(board, hud.war_board_height);
  if (!frame.realm_card.present) hud.realm_card_height = 0;
  if (!frame.structure_card.present) hud.structure_card_height = 0;
  if (!frame.war_board.present) hud.war_board_height = 0;

  hud.columns = place_columns(hud, frame);

  hud.war_board_rect.reset();
  if (alive) war_board_window(ctx, hud, input, *local, actions);
}

void hud_phone_columns(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions) {
  const sim::Match& match = *input.match;
  const std::optional<u16> local = input.local_realm;
  const bool alive = realm_alive(match, local);
  phone_strip(ctx, hud, input, alive, local, actions);
  if (hud.phone_layout) {
    const ui::Rect content = ui::hud_screen_rect(ctx);
    const PhoneColumns placed = phone_columns(*hud.phone_layout, content, hud.sheet_rect);
    hud.columns = placed.columns;
    hud.realm_card_height = hud.structure_card_height = hud.war_board_height = 0;
    hud.realm_panel_bottom = hud.phone_layout->cards_top - 12 - content.min.y;
    hud.top_right_stack = placed.top_right_stack;
  }
  // The board shows on the phone only in its sheet, which the phone HUD opens.
  const bool board = alive && war_board_has_rows(match, *local, hud.hull_marks) && sheet_on_war_board(hud);
  hud.war_board_shown = board;
  hud.war_board_rect.reset();
  if (!board) return;
  war_board_window(ctx, hud, input, *local, actions);
  // Its window's close button or a swipe puts the sheet away.
  if (take_panel_close(ctx)) {
    hud.dismiss_request = true;
    take_dismiss_request(hud, actions);
  }
}

// The war board in the right column, under the clock panel: its floating area
// is named "warboard" for the panels that keep clear of it.
void war_board_window(ui::Context& ctx, Hud& hud, const HudInput& input, u16 realm, HudActions& actions) {
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const ColumnPlacement& c = hud.columns;
  BoardPlace place;
  if (hud.layout_class == 2 && hud.sheet_rect) {
    // The phone's sheet is the board's whole column.
    place = {hud.sheet_rect->min.y, hud.sheet_rect->height(), hud.sheet_rect->height()};
    war_board_panel(ctx, hud, input, realm, actions, place);
    return;
  }
  place.top = c.right_top > 0 ? c.right_top : hud.top_right_stack.max.y + 12;
  // The column's bottom holds even when the stack left it no room.
  const f32 bottom = c.right_bottom > 0 ? c.right_bottom : screen.max.y - 12;
  place.height = std::max(0.0f, bottom - place.top);
  // A screen too short to hold even the board's header under the stack: the
  // board stands in the left column, under the realm panel, when no card
  // stands there and it has more room.
  const bool cards = c.realm_card_room > 0 || c.card_room > 0;
  if (hud.layout_class == 0 && place.height < BOARD_HEAD_LEAST && !cards && c.column_top > 0 &&
      c.card_baseline - c.column_top > place.height) {
    place.top = c.column_top;
    place.height = c.card_baseline - c.column_top;
    place.left = true;
  }
  // Still too short for its head (a tall stack over a short screen): the
  // board rises over the stack's foot, standing over it, instead of running
  // down over the dock's top edge as an empty strip.
  if (!place.left && place.height < BOARD_HEAD_LEAST) {
    place.top = std::max(std::min(place.top, bottom - BOARD_HEAD_LEAST), screen.min.y + 12);
    place.height = std::max(0.0f, bottom - place.top);
  }
  place.allowance = c.war_board_room > 0 ? c.war_board_room : place.height;
  place.above = hud.top_right_stack.max.y;
  war_board_panel(ctx, hud, input, realm, actions, place);
}

void phone_strip(ui::Context& ctx, Hud& hud, const HudInput& input, bool /*alive*/, std::optional<u16> realm,
                 HudActions& actions) {
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("phone_hud")};
  ui::Ui root(ctx, layer, layer.id, ui::hud_screen_rect(ctx));
  phone_hud_frame(root, hud, input, realm, actions);
  // A swipe or a tap in the strip may have put the sheet or an overlay away.
  take_dismiss_request(hud, actions);
}

}  // namespace wq::hud
