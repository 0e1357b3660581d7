#include "wq_hud/panels/card_hand_frame.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/card_hand.h"
#include "wq_hud/panels/card_hand_tip.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_sim/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

constexpr u8 CULTURE_AIM = static_cast<u8>(AimMode::CultureItem);

void push_hand_sound(HudActions& actions, u8 kind, u8 variant, f32 pan) {
  actions.push_back(hud_action::Sound{.value = std::bit_cast<u32>(pan), .kind = kind, .argument = variant});
}

void put_aim_away(Hud& hud) {
  hud.aim_mode = static_cast<u8>(AimMode::NoAim);
  hud.chosen_silo.reset();
}

void clear_hand(HandState& h) { h = HandState{}; }

std::optional<u64> card_under(const HandLayout& l, u64 visible, std::optional<u64> previous, ui::Pos2 at) {
  if (previous && *previous < visible && hand_card_hit(l, visible, *previous, true, at)) return previous;
  for (u64 i = visible; i-- > 0;)
    if (hand_card_hit(l, visible, i, false, at)) return i;
  return std::nullopt;
}

u64 visible_cards(const HandState& h, u8 charges, f32 now) {
  i64 v = charges;
  if (h.drag.kind == HandDragKind::Dragging) --v;
  if (h.burst_card_out && h.burst_label != BurstLabel::None && now - h.burst_start < HAND_CARD_OUT_SECONDS) --v;
  return static_cast<u64>(std::max<i64>(v, 0));
}

bool inside_any(std::span<const ui::Rect> rects, ui::Pos2 at) {
  return std::ranges::any_of(rects, [at](const ui::Rect& r) { return r.contains(at); });
}

}  // namespace

void start_hand_burst(HandState& hand, std::optional<ui::Pos2> target, f32 now, u8 item_kind, u8 culture) {
  hand.return_from.reset();
  hand.burst_label = BurstLabel::Pending;
  hand.burst_text.clear();
  hand.burst_target = target;
  hand.burst_start = now;
  hand.burst_card_out = true;
  hand.burst_item = item_kind;
  hand.burst_culture = culture;
}

void return_hand_card(Hud& hud, std::optional<ui::Pos2> from, f32 now) {
  hud.hand.drag = HandDrag{};
  if (from) {
    hud.hand.return_from = from;
    hud.hand.return_start = now;
  }
  put_aim_away(hud);
}

HandStep hand_frame_step(Hud& hud, const sim::Match& match, u16 realm, const HandPointer& pointer, bool replay,
                         f32 now, ui::Rect screen, std::span<const ui::Rect> interface, HudActions& actions) {
  HandState& h = hud.hand;
  const std::optional<CulturePowerState> state = culture_power_state(match, realm);
  if (!state) {
    clear_hand(h);
    return {};
  }
  const HandLayout l = card_hand_layout(screen, state->max_charges);
  const f32 pan =
      std::clamp(((l.hand.min.x + l.hand.max.x) / 2 / std::max(screen.width(), 1.0f) - 0.5f) * 0.8f, -0.4f, 0.4f);

  // The charges: a new one flies in, a taken one ends the played card's gap.
  if (h.seen && state->charges > h.last_charges) {
    h.fly_in_start = now;
    push_hand_sound(actions, HAND_SOUND_DEAL, 0, pan);
  }
  if (h.seen && state->charges < h.last_charges && h.burst_label != BurstLabel::None) h.burst_card_out = false;
  h.seen = true;
  h.last_charges = state->charges;

  if (pointer.pos) h.last_pointer = pointer.pos;
  const std::optional<ui::Pos2> at = pointer.pos ? pointer.pos : h.last_pointer;

  // A dragged card is put back by a right click or by the aim being left.
  if (h.drag.kind == HandDragKind::Dragging && (pointer.secondary_pressed || hud.aim_mode != CULTURE_AIM)) {
    return_hand_card(hud, at, now);
    push_hand_sound(actions, HAND_SOUND_PUT_BACK, 0, pan);
  }

  HandStep step;
  step.shown = true;
  u64 visible = visible_cards(h, state->charges, now);
  const std::optional<u64> under = at ? card_under(l, visible, h.hover, *at) : std::nullopt;

  if (pointer.pressed && !replay && at && under && h.drag.kind == HandDragKind::Idle)
    h.drag = HandDrag{HandDragKind::Pressed, *at, *under};
  if (h.drag.kind == HandDragKind::Pressed && at && state->phase == ItemPhase::Ready) {
    const f32 dx = at->x - h.drag.press.x, dy = at->y - h.drag.press.y;
    if (std::sqrt(dx * dx + dy * dy) > HAND_DRAG_THRESHOLD) {
      h.drag.kind = HandDragKind::Dragging;
      hud.aim_mode = CULTURE_AIM;
      hud.chosen_silo.reset();
      push_hand_sound(actions, HAND_SOUND_LIFT, 0, pan);
    }
  }
  if (pointer.released && pointer.pos) {
    const bool over_interface = inside_any(interface, *pointer.pos) || l.hand.contains(*pointer.pos);
    const HandDrag was = h.drag;
    h.drag = HandDrag{};
    if (was.kind == HandDragKind::Pressed) {
      const u8 aim_before = hud.aim_mode;
      const std::optional<HudAction> order = arm_culture_item(hud, match, realm, now);
      if (order) {
        actions.push_back(*order);
        start_hand_burst(h, std::nullopt, now, static_cast<u8>(state->card->item_kind),
                         static_cast<u8>(match.players[realm].culture));
      } else if (aim_before == CULTURE_AIM && hud.aim_mode != CULTURE_AIM) {
        push_hand_sound(actions, HAND_SOUND_PUT_BACK, 0, pan);
      } else if (aim_before != CULTURE_AIM && hud.aim_mode == CULTURE_AIM) {
        push_hand_sound(actions, HAND_SOUND_LIFT, 0, pan);
      }
    } else if (was.kind == HandDragKind::Dragging) {
      if (over_interface) {
        return_hand_card(hud, pointer.pos, now);
        push_hand_sound(actions, HAND_SOUND_PUT_BACK, 0, pan);
      } else {
        // The window aims the item at the tile under the point, and starts the
        // burst there or puts the card back.
        h.drag = was;
        actions.push_back(hud_action::TapAt{pointer.pos->x, pointer.pos->y});
      }
    }
  }

  visible = visible_cards(h, state->charges, now);
  // The hover: none while dragging; the top card while the item is aimed.
  std::optional<u64> hover;
  if (h.drag.kind != HandDragKind::Dragging) {
    if (at) hover = card_under(l, visible, h.hover, *at);
    step.hover_from_pointer = hover.has_value();
    if (!hover && hud.aim_mode == CULTURE_AIM && visible > 0) hover = visible - 1;
  }
  if (step.hover_from_pointer && hover != h.hover) push_hand_sound(actions, HAND_SOUND_HOVER, 1, pan);
  h.hover = hover;

  // The end of the flights.
  if (h.burst_label != BurstLabel::None && now - h.burst_start > HAND_BURST_SECONDS) {
    h.burst_label = BurstLabel::None;
    h.burst_card_out = false;
  }
  if (h.fly_in_start && now - *h.fly_in_start > HAND_FLY_IN_SECONDS) h.fly_in_start.reset();
  if (h.return_from && now - h.return_start > HAND_RETURN_SECONDS) h.return_from.reset();

  step.visible = visible;
  step.hover = hover;
  return step;
}

void paint_hand(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions) {
  if (input.match == nullptr || !input.local_realm) {
    clear_hand(hud.hand);
    return;
  }
  const sim::Match& match = *input.match;
  const u16 realm = *input.local_realm;
  const ui::PointerState& p = ctx.input().pointer;
  HandPointer pointer{p.hover_pos ? p.hover_pos : p.interact_pos, p.button_pressed(ui::PointerButton::Primary),
                      p.button_released(ui::PointerButton::Primary), p.button_pressed(ui::PointerButton::Secondary)};
  std::vector<ui::Rect> interface;
  for (const ui::NamedRect& r : ui::anchor_rects(ctx)) interface.push_back(r.rect);
  const ui::Rect screen = ctx.screen_rect();
  const f32 now = input.anim_time;
  const HandStep step = hand_frame_step(hud, match, realm, pointer, input.replay_playing, now, screen, interface, actions);
  if (!step.shown) return;
  const std::optional<CulturePowerState> state = culture_power_state(match, realm);
  const HandLayout l = card_hand_layout(screen, state->max_charges);
  ui::register_anchor_rect(ctx, "hand", l.hand);

  // The area over the fan takes the pointer so the map beneath does not.
  const u64 n = std::max<u64>(step.visible, 1);
  ui::Rect box = ui::Rect::nothing();
  for (u64 i = 0; i < n; ++i) {
    const HandCardPose pose = hand_card_pose(l, n, i, false);
    const f32 hx = l.card_size.x / 2, hy = l.card_size.y / 2, c = std::cos(pose.rotation), s = std::sin(pose.rotation);
    for (const ui::Vec2 o : {ui::Vec2{-hx, -hy}, ui::Vec2{hx, -hy}, ui::Vec2{hx, hy}, ui::Vec2{-hx, hy}})
    {
      const ui::Pos2 corner{pose.centre.x + o.x * c - o.y * s, pose.centre.y + o.x * s + o.y * c};
      box = box.union_with(ui::Rect{corner, corner});
    }
  }
  box = box.expand(2).intersect(screen);
  const ui::LayerId cards{ui::Order::Middle, ui::Id::make("culture_hand_cards")};
  const ui::Response area =
      ctx.interact(cards, screen, box, ui::Id::make("culture_hand"), ui::Sense::click_and_drag(), true);

  const sim::CultureCard* card = state->card;
  const ui::Color32 colour = card != nullptr ? ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2])
                                             : ui::Color32::from_rgb(255, 179, 71);
  const ui::Color32 tint = ui::lerp_colour(colour, ui::Color32::from_rgb(255, 255, 255), 0.32f);
  ui::Painter painter = ctx.layer_painter(cards);
  const auto paint_card = [&](const HandCardPose& pose, ui::Color32 fill) {
    const f32 hx = l.card_size.x * pose.scale / 2, hy = l.card_size.y * pose.scale / 2;
    const f32 c = std::cos(pose.rotation), s = std::sin(pose.rotation);
    std::vector<ui::Pos2> corners;
    for (const ui::Vec2 o : {ui::Vec2{-hx, -hy}, ui::Vec2{hx, -hy}, ui::Vec2{hx, hy}, ui::Vec2{-hx, hy}})
      corners.push_back({pose.centre.x + o.x * c - o.y * s, pose.centre.y + o.x * s + o.y * c});
    painter.add(ui::convex_polygon(std::move(corners), fill, ui::Stroke{1.5f * l.scale, tint}));
  };
  if (step.visible == 0) {
    // The empty slot with the time to the next card.
    const HandCardPose pose = hand_card_pose(l, 1, 0, false);
    paint_card(pose, ui::Color32::from_rgba_premultiplied(10, 12, 20, 150));
    if (state->recharge)
      painter.text(pose.centre, ui::Align2::center_center(), hand_clock_text(state->recharge->seconds),
                   ui::body_font(12 * l.scale), tint);
  }
  for (u64 i = 0; i < step.visible; ++i) {
    if (step.hover && *step.hover == i) continue;
    paint_card(hand_card_pose(l, step.visible, i, false), colour);
  }
  if (step.hover && *step.hover < step.visible) paint_card(hand_card_pose(l, step.visible, *step.hover, true), colour);
  if (state->phase == ItemPhase::Running && step.visible > 0) {
    const HandCardPose top = hand_card_pose(l, step.visible, step.visible - 1, false);
    painter.text(top.centre, ui::Align2::center_center(), hand_clock_text(state->seconds_left),
                 ui::body_font(13 * l.scale), ui::Color32::from_rgb(255, 255, 255));
  }
  if (hud.hand.drag.kind == HandDragKind::Dragging && pointer.pos) {
    const ui::LayerId fly{ui::Order::Foreground, ui::Id::make("culture_hand_fly")};
    ui::Painter over = ctx.layer_painter(fly);
    over.rect_filled(ui::Rect::from_center_size(*pointer.pos, l.card_size * 0.8f), ui::CornerRadius::same(4), colour);
  }
  if (hud.hand.burst_label == BurstLabel::Pending || hud.hand.burst_label == BurstLabel::Text) {
    if (hud.culture_digest.burst_text && hud.hand.burst_label == BurstLabel::Pending) {
      hud.hand.burst_label = BurstLabel::Text;
      hud.hand.burst_text = *hud.culture_digest.burst_text;
      hud.hand.burst_label_time = now;
      hud.culture_digest.burst_text.reset();
    }
    if (hud.hand.burst_label == BurstLabel::Text) {
      const ui::Pos2 at = hud.hand.burst_target.value_or(screen.center());
      painter.text({at.x, at.y - 30}, ui::Align2{ui::Align::Center, ui::Align::Max}, hud.hand.burst_text, ui::display_font(20), tint);
    }
  }
  if (step.hover_from_pointer) ui::hover_text_owned(area, culture_hand_card(*state));
  if (hud.hand.drag.kind != HandDragKind::Idle || hud.hand.fly_in_start || hud.hand.return_from ||
      hud.hand.burst_label != BurstLabel::None)
    ctx.request_repaint();
}

}  // namespace wq::hud
