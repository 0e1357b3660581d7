#include "wq_hud/panels/card_hand_frame.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cultures/shapes.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/card_hand.h"
#include "wq_hud/panels/card_hand_paint.h"
#include "wq_hud/panels/card_hand_tip.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_hud/research/screen.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

constexpr u8 CULTURE_AIM = static_cast<u8>(AimMode::CultureItem);
constexpr ui::Color32 HAND_LABEL_WHITE{242, 244, 248, 255};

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

// The hand's tooltip over the lifted card, its right-bottom corner at the
// hand's right edge, 8 points above the lifted card's top.
void show_hand_tip(ui::Context& ctx, const HandLayout& l, const HandCardPose& fan, const CulturePowerState& state) {
  const f32 lift = l.docked ? 8 * l.scale : 26 * l.scale;
  const f32 grown = l.docked ? 1.0f : 1.34f;
  const ui::Pos2 at{l.hand.max.x, (fan.centre.y - lift) - grown * l.card_size.y / 2 - 8};
  const std::string text = culture_hand_card(state);
  ui::Area(ui::Id::make("culture_hand_tip"))
      .order(ui::Order::Tooltip)
      .fixed_pos(at)
      .pivot(ui::Align2{ui::Align::Max, ui::Align::Max})
      .interactable(false)
      .max_width(300)
      .show(ctx, [&](ui::Ui& ui) {
        ui::Frame::popup(ctx.style()).show(ui, [&](ui::Ui& inner) {
          // The card is at most 300 points wide: its text wraps inside it.
          ui::Label(ui::LayoutJob::simple(text, ui::body_font(12), ui::PLACEHOLDER, inner.available_width()))
              .ui(inner);
        });
      });
}

}  // namespace

void start_hand_burst(HandState& hand, std::optional<ui::Pos2> target, std::optional<ui::Pos2> source, f32 now,
                      u8 item_kind, u8 culture) {
  hand.drag = HandDrag{};
  hand.return_from.reset();
  hand.burst_label = BurstLabel::Pending;
  hand.burst_text.clear();
  hand.burst_target = target;
  hand.burst_source = source;
  hand.burst_start = now;
  hand.burst_card_out = true;
  hand.burst_item = item_kind;
  hand.burst_culture = culture;
}

void start_view_tween(HandState& hand, std::optional<ui::Pos2> from, std::optional<ui::Pos2> to, f32 start,
                      u8 item_kind, u8 culture) {
  start_hand_burst(hand, to, from, start, item_kind, culture);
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
  const HandLayout l = hand_layout(hud, screen, state->max_charges);
  // An open sheet of the phone layout over the hand hides it and takes no input from it.
  if (hud.layout_class == 2 && hud.sheet_rect && hud.sheet_rect->intersects(l.hand)) return {};
  const f32 pan =
      std::clamp(((l.hand.min.x + l.hand.max.x) / 2 / std::max(screen.width(), 1.0f) - 0.5f) * 0.8f, -0.4f, 0.4f);
  const bool touch = hud.touch_scale.has_value();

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
  // A finger moves farther than a mouse before its press becomes a drag.
  const f32 threshold = touch ? 10 * *hud.touch_scale : HAND_DRAG_THRESHOLD;
  if (h.drag.kind == HandDragKind::Pressed && at && state->phase == ItemPhase::Ready) {
    const f32 dx = at->x - h.drag.press.x, dy = at->y - h.drag.press.y;
    if (std::sqrt(dx * dx + dy * dy) > threshold) {
      h.drag.kind = HandDragKind::Dragging;
      hud.aim_mode = CULTURE_AIM;
      hud.chosen_silo.reset();
      push_hand_sound(actions, HAND_SOUND_LIFT, 0, pan);
    }
  }
  if (pointer.released && pointer.pos) {
    const bool over_interface = inside_any(interface, *pointer.pos) || l.hand.contains(*pointer.pos) ||
                                (touch && pointer.over_layer);
    const HandDrag was = h.drag;
    h.drag = HandDrag{};
    if (was.kind == HandDragKind::Pressed) {
      if (touch && hud.aim_mode == CULTURE_AIM) {
        // A finger's tap on the card of an aimed item puts the aim away.
        put_aim_away(hud);
        push_hand_sound(actions, HAND_SOUND_PUT_BACK, 0, pan);
      } else {
        const u8 aim_before = hud.aim_mode;
        const std::optional<HudAction> order = arm_culture_item(hud, match, realm, now);
        if (order) {
          actions.push_back(*order);
          start_hand_burst(h, std::nullopt, std::nullopt, now, static_cast<u8>(state->card->item),
                           static_cast<u8>(match.players[realm].culture));
        } else if (!touch && aim_before == CULTURE_AIM && hud.aim_mode != CULTURE_AIM) {
          push_hand_sound(actions, HAND_SOUND_PUT_BACK, 0, pan);
        } else if (aim_before != CULTURE_AIM && hud.aim_mode == CULTURE_AIM) {
          push_hand_sound(actions, HAND_SOUND_LIFT, 0, pan);
        }
      }
    } else if (was.kind == HandDragKind::Dragging) {
      if (over_interface) {
        return_hand_card(hud, pointer.pos, now);
        push_hand_sound(actions, HAND_SOUND_PUT_BACK, 0, pan);
      } else {
        // The window aims the item at the tile under the point, and starts the
        // burst there or puts the card back.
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
  const ui::PointerClicks clicks = ui::pointer_clicks(ctx);
  const bool touch = hud.touch_scale.has_value();
  // The pointer: where it hovers, else (touch) where the finger last was.
  HandPointer pointer{p.hover_pos ? p.hover_pos : touch ? p.interact_pos : std::nullopt, clicks.primary_pressed,
                      clicks.primary_released, clicks.secondary_pressed};
  if (touch && pointer.pos)
    if (const std::optional<ui::LayerId> layer = ctx.layer_id_at(*pointer.pos))
      pointer.over_layer = layer->order != ui::Order::Background;
  std::vector<ui::Rect> interface;
  for (const ui::NamedRect& r : ui::anchor_rects(ctx)) interface.push_back(r.rect);
  const ui::Rect screen = ctx.screen_rect();
  const f32 now = input.anim_time;
  const HandStep step = hand_frame_step(hud, match, realm, pointer, input.replay_playing, now, screen, interface, actions);
  if (!step.shown) return;
  const std::optional<CulturePowerState> state = culture_power_state(match, realm);
  const HandLayout l = hand_layout(hud, screen, state->max_charges);
  ui::register_anchor_rect(ctx, "hand", l.hand);

  // The area over the fan takes the pointer so the map beneath does not.
  const u64 n = std::max<u64>(step.visible, 1);
  ui::Rect box = ui::Rect::nothing();
  for (u64 i = 0; i < n; ++i) {
    const HandCardPose pose = fan_pose(l, n, i, false);
    const f32 hx = l.card_size.x / 2, hy = l.card_size.y / 2, c = std::cos(pose.rotation), s = std::sin(pose.rotation);
    for (const ui::Vec2 o : {ui::Vec2{-hx, -hy}, ui::Vec2{hx, -hy}, ui::Vec2{hx, hy}, ui::Vec2{-hx, hy}})
    {
      const ui::Pos2 corner{pose.centre.x + o.x * c - o.y * s, pose.centre.y + o.x * s + o.y * c};
      box = box.union_with(ui::Rect{corner, corner});
    }
  }
  box = box.expand(2).intersect(screen);
  const ui::LayerId cards{ui::Order::Middle, ui::Id::make("culture_hand_cards")};
  (void)ctx.interact(cards, screen, box, ui::Id::make("culture_hand"), ui::Sense::click_and_drag(), true);

  const u8 culture = static_cast<u8>(match.players[realm].culture);
  const ui::Color32 tint = hand_culture_tint(culture);
  const f32 sc = l.scale, w = l.card_size.x, h = l.card_size.y;
  const bool compact = l.docked || ui::touch_layout_flag();
  ui::Painter painter = ctx.layer_painter(cards);
  const ui::LayerId fly{ui::Order::Foreground, ui::Id::make("culture_hand_fly")};
  ui::Painter over = ctx.layer_painter(fly);
  HandState& hs = hud.hand;

  // A card the pointer lifts sounds once and shows the hand's tooltip.
  if (step.hover_from_pointer && step.hover && *step.hover < step.visible) {
    const HandCardPose pose = fan_pose(l, step.visible, *step.hover, false);
    research::queue_ui_sound(ctx, hud.hover_sounds, 1, ui::Id::make("culture_hand").with(*step.hover).value(),
                             pose.centre.x, actions);
    show_hand_tip(ctx, l, pose, *state);
  }

  // The cards of the fan, the hovered one last so that it lies on top.
  const f32 base = state->phase == ItemPhase::Ready ? 1.0f : state->phase == ItemPhase::Running ? 0.62f : 0.5f;
  const f32 lift_height = l.docked ? 8.0f : 26.0f;
  const auto paint_fan_card = [&](u64 i) {
    const HandCardPose pose = fan_pose(l, step.visible, i, false);
    const f32 a = ctx.animate_value_with_time(ui::Id::make("hand_lift").with(i), step.hover == i ? 1.0f : 0.0f, 0.12f);
    CardPlacement place;
    place.centre = {pose.centre.x, pose.centre.y - lift_height * (l.docked ? 1 : sc) * a};
    place.rotation = (1 - a) * pose.rotation;
    place.scale = 1 + 0.34f * a;
    place.opacity = std::max(base, a);
    place.highlight = a;
    ui::Painter* into = &painter;
    if (i + 1 == step.visible) {
      place.key_hint = !l.docked;
      if (hs.fly_in_start)
        if (const std::optional<FlyInValues> in = fly_in_values(now - *hs.fly_in_start)) {
          const ui::Pos2 from{screen.max.x + w, l.hand.max.y - h / 2};
          place.centre = {from.x + (place.centre.x - from.x) * in->travel, from.y + (place.centre.y - from.y) * in->travel};
          place.rotation *= in->travel;
          place.flip = in->flip;
        }
      if (hs.return_from)
        if (const std::optional<f32> e = return_ease(now - hs.return_start)) {
          const ui::Pos2 from = *hs.return_from;
          place.centre = {from.x + (place.centre.x - from.x) * *e, from.y + (place.centre.y - from.y) * *e};
          place.rotation *= *e;
          into = &over;
        }
    }
    paint_hand_card(*into, l, culture, place);
  };
  for (u64 i = 0; i < step.visible; ++i)
    if (step.hover != i) paint_fan_card(i);
  if (step.hover && *step.hover < step.visible) paint_fan_card(*step.hover);

  // The empty slot with the time to the next card.
  const HandCardPose single = fan_pose(l, 1, 0, false);
  if (state->charges == 0 && step.visible == 0) {
    const ui::Rect slot = ui::Rect::from_center_size(single.centre, l.card_size);
    const f32 cx = slot.center().x, cy = slot.center().y;
    const std::string left = state->recharge ? game::format_mm_ss(state->recharge->seconds) : std::string("none");
    std::vector<ui::Shape> shapes;
    const auto corners = [](f32 r) { return ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(r), 0.0f, 255.0f))); };
    const auto alpha = [](ui::Color32 c, u8 a) { return ui::Color32::from_rgba_unmultiplied(c.r, c.g, c.b, a); };
    if (!compact) {
      std::vector<ui::Pos2> ring = rounded_rect_polygon(slot, 6 * sc);
      ring.push_back(ring.front());
      dashed_polyline(shapes, ring, 5 * sc, ui::Stroke{1.5f, alpha(tint, 150)});
      painter.extend(std::move(shapes));
      painter.rect_filled(slot.expand(-2), corners(6 * sc), ui::Color32::from_rgba_premultiplied(8, 9, 12, 110));
      painter.text({cx, cy + 6 * sc}, ui::Align2::center_center(), left, ui::display_font(16),
                   ui::Color32::from_rgba_premultiplied(209, 211, 214, 220));
      painter.text({cx, cy - 10 * sc}, ui::Align2::center_center(), "NEXT", ui::body_font(11),
                   ui::Color32::from_rgb(132, 142, 166));
      if (state->recharge)
        paint_progress_arc(painter, {cx, cy + 26 * sc}, 7 * sc, state->recharge->progress,
                           ui::Stroke{2 * sc, alpha(tint, 200)});
    } else {
      painter.rect_filled(slot, corners(6 * sc), ui::Color32::from_rgba_premultiplied(15, 19, 30, 240));
      std::vector<ui::Pos2> ring = rounded_rect_polygon(slot.expand(-3 * sc), 5 * sc);
      ring.push_back(ring.front());
      dashed_polyline(shapes, ring, 5 * sc, ui::Stroke{1.5f, alpha(tint, 220)});
      painter.extend(std::move(shapes));
      painter.text({cx, slot.min.y + 12 * sc}, ui::Align2{ui::Align::Center, ui::Align::Min}, "NEXT",
                   ui::body_font(12 * sc), ui::Color32::from_rgb(132, 142, 166));
      painter.text({cx, cy + 2 * sc}, ui::Align2::center_center(), left, ui::display_font(16), HAND_LABEL_WHITE);
      if (state->recharge)
        paint_progress_arc(painter, {cx, slot.max.y - 16 * sc}, 7 * sc, state->recharge->progress,
                           ui::Stroke{2 * sc, tint});
    }
  }

  // The phone dock's count of the cards held.
  if (l.docked && step.visible > 0) {
    const ui::Pos2 at{l.hand.max.x - 3 * sc, l.hand.min.y + 3 * sc};
    painter.circle_filled(at, 11 * sc, ui::Color32{16, 20, 32, 255});
    painter.circle_stroke(at, 11 * sc, ui::Stroke{1.5f, tint});
    painter.text(at, ui::Align2::center_center(), std::to_string(step.visible), ui::display_font(12 * sc),
                 HAND_LABEL_WHITE);
  }

  // The dial of a running item above the hand.
  if (state->phase == ItemPhase::Running) {
    const ui::Pos2 at{l.docked ? l.hand.center().x : l.hand.max.x - 0.62f * w, l.hand.min.y - 16 * sc};
    painter.circle_filled(at, 13 * sc + 3, ui::Color32::from_rgba_premultiplied(16, 17, 24, 220));
    painter.circle_stroke(at, 13 * sc, ui::Stroke{1.5f, ui::Color32::from_rgba_premultiplied(50, 59, 79, 220)});
    paint_progress_arc(painter, at, 13 * sc, state->running_left, ui::Stroke{3 * sc, tint});
    painter.text(at, ui::Align2::center_center(), std::to_string(state->seconds_left), ui::display_font(11),
                 HAND_LABEL_WHITE);
  }

  // The card dragged over the map: on a target it snaps there between two
  // pulsing rings; elsewhere it hangs above the pointer, faded and framed in
  // red where a play would not stand.
  if (hs.drag.kind == HandDragKind::Dragging && pointer.pos) {
    const bool over_panel = inside_any(interface, *pointer.pos);
    const std::optional<HandTargetPreview>& preview = hs.target_preview;
    const bool snapped = !over_panel && preview && preview->has_target;
    const bool legal = !over_panel && preview && preview->legal;
    if (snapped) {
      const f32 pulse = std::sin(now * 5) * 0.5f + 0.5f;
      over.circle_stroke(preview->point, 22 + 4 * pulse, ui::Stroke{3, ui::rgba_premultiplied(tint, 230)});
      over.circle_stroke(preview->point, 30 + 6 * pulse, ui::Stroke{1.5f, ui::rgba_premultiplied(tint, 120)});
    }
    const f32 held = touch ? std::max(0.6f * h + 10, 70 * *hud.touch_scale) : 0.6f * h + 10;
    CardPlacement place;
    place.centre = snapped ? ui::Pos2{preview->point.x, preview->point.y - 0.75f * h}
                           : ui::Pos2{pointer.pos->x, pointer.pos->y - held};
    place.rotation = -0.06f;
    place.scale = 1.08f;
    place.opacity = legal ? 1.0f : 0.72f;
    place.highlight = 0.6f;
    paint_hand_card(over, l, culture, place);
    if (!over_panel && !legal)
      over.rect_stroke(ui::Rect::from_center_size(place.centre, l.card_size * 1.08f), ui::CornerRadius::same(
                           static_cast<u8>(std::clamp(std::round(6 * sc), 0.0f, 255.0f))),
                       ui::Stroke{2, ui::Color32::from_rgba_premultiplied(200, 72, 72, 200)});
  }

  // The played card's burst: its flight, its rings and its figure.
  if (hs.burst_label == BurstLabel::Pending && hud.culture_digest.burst_text) {
    hs.burst_label = BurstLabel::Text;
    hs.burst_text = *hud.culture_digest.burst_text;
    hs.burst_label_time = now;
    hud.culture_digest.burst_text.reset();
  }
  if (hs.burst_label != BurstLabel::None && now - hs.burst_start >= 0) {
    std::optional<ui::Pos2> label;
    for (const RealmAnchor& r : input.realm_anchors)
      if (r.realm == realm) {
        label = ui::Pos2{r.x, r.y};
        break;
      }
    const ui::Pos2 target = burst_target_point(hs.burst_target, label, screen);
    const f32 tau = now - hs.burst_start;
    const ui::Color32 burst_tint = hand_culture_tint(hs.burst_culture);
    if (const std::optional<CardPlacement> flight = burst_flight(hs.burst_source.value_or(single.centre), target, tau))
      paint_hand_card(over, l, hs.burst_culture, *flight);
    std::vector<ui::Shape> rings;
    burst_ring_shapes(rings, target, sc, burst_tint, tau);
    over.extend(std::move(rings));
    if (hs.burst_label == BurstLabel::Text)
      if (const std::optional<BurstLabelPlace> at = burst_label_place(target, sc, now - hs.burst_label_time)) {
        const u8 shade = static_cast<u8>(std::clamp(std::trunc(200 * at->fade), 0.0f, 255.0f));
        for (const ui::Vec2 d : {ui::Vec2{1.5f, 1.5f}, ui::Vec2{-1, 1.5f}, ui::Vec2{1.5f, -1}})
          over.text(at->centre + d, ui::Align2::center_center(), hs.burst_text, ui::display_font(22 * sc),
                    ui::Color32::from_rgba_premultiplied(0, 0, 0, shade));
        over.text(at->centre, ui::Align2::center_center(), hs.burst_text, ui::display_font(22 * sc),
                  burst_tint.gamma_multiply(at->fade));
      }
  }
  if (hud.hand.drag.kind != HandDragKind::Idle || hud.hand.fly_in_start || hud.hand.return_from ||
      hud.hand.burst_label != BurstLabel::None)
    ctx.request_repaint();
}

}  // namespace wq::hud
