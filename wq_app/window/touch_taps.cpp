#include "wq_app/window/touch_taps.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "wq_app/window/frame.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/touch_aim.h"
#include "wq_app/window/touch_input.h"
#include "wq_app/window/world.h"
#include "wq_app/window/world_input.h"
#include "wq_base/log.h"
#include "wq_hud/phone/frame.h"
#include "wq_hud/phone_record.h"
#include "wq_hud/touchaim/aim.h"
#include "wq_view/camera_gesture.h"
#include "wq_view/picking/pointer.h"
#include "wq_view/picking/target.h"

namespace wq::app {

namespace {

constexpr f32 SECOND_TAP_RADIUS = 40;
// The cable tool's aim kind: its second tap is the partner post, never a send.
constexpr u8 CABLE_AIM = 10;

std::string tag_row_words(bool open) { return open ? "the attack row open" : "the attack row shut"; }

}  // namespace

MapTapDecision map_tap_decision(const MapTapFacts& f) {
  using S = MapTapStep;
  if (f.blocked) return {S::Ignored, {}};
  if (f.sheet_open) return {S::SheetAway, {"touch: tapped the map: the sheet put away"}};
  if (f.refused) return {S::Refused, {}};
  if (f.strip_hit) return {S::TagStrip, {}};
  std::vector<std::string> lines;
  if (f.on_tag) {
    if (f.tag_kind == 1) return {S::TagAttackRow, {"touch: tapped the tag: " + tag_row_words(!f.row_open)}};
    if (f.tag_kind != 0) return {S::TagOther, {"touch: tapped the tag: " + tag_row_words(f.row_open)}};
    if (f.tag_realm) return {S::TagCard, {"touch: tapped the tag: the card of " + *f.tag_realm}};
    // A realm tag without a realm says so and lets the tap go on.
    lines.emplace_back("touch: tapped the tag: nothing to do");
  }
  if (f.armed_target_near) {
    lines.emplace_back("touch: tapped the target again: sent");
    return {S::SendArmed, std::move(lines)};
  }
  if (f.double_tap && !f.handled_before) return {S::Zoom, std::move(lines)};
  return {S::World, std::move(lines)};
}

bool second_tap_reaches(ui::Pos2 target, ui::Pos2 tap, f32 scale) {
  return target.distance(tap) <= SECOND_TAP_RADIUS * scale;
}

std::string world_tap_log(std::string_view label, u8 armed_kind, WorldTapOutcome outcome) {
  if (outcome == WorldTapOutcome::Aimed)
    return fmt::format("touch: tapped {} ({}): aimed, a second tap or SEND sends", label, armed_kind);
  const std::string_view words = outcome == WorldTapOutcome::SentAtOnce              ? "sent at once"
                                 : outcome == WorldTapOutcome::PickedArmedOrRefused ? "picked, armed or refused"
                                                                                     : "nothing to do";
  return fmt::format("touch: tapped {} ({}): {}", label, armed_kind, words);
}

namespace {

// Seconds on the window's clock, as the touches are stamped.
f64 touch_clock(const WindowState& w) {
  return std::chrono::duration<f64>(Clock::now() - w.frame.started_at).count();
}

f32 touch_layout_scale(const WindowState& w) { return w.hud.touch_scale.value_or(1.0f); }

// What lies on the tile, for the log: its holder's name, open land or the sea.
std::string tap_tile_label(const sim::Match& m, std::optional<u32> tile) {
  if (!tile || *tile >= m.tile_owner.size()) return "the map";
  const u16 owner = m.tile_owner[*tile];
  if (owner != 0 && owner < m.players.size()) return m.players[owner].name;
  return m.map->is_land(*tile) ? "open land" : "the sea";
}

// What an armed aim would do at the screen point: the empty verdict without a match.
view::AimVerdict aim_verdict_at_point(const WindowState& w, ui::Pos2 at) {
  if (!w.session) return {};
  const MatchSession& s = *w.session;
  // Before the realm's start only another realm's unit counts; after it, any.
  const bool before_start = s.local_realm && *s.local_realm < s.match.players.size() &&
                            s.match.players[*s.local_realm].seated && !s.match.players[*s.local_realm].start;
  const std::optional<u32> tile = tile_under_point(w, at);
  bool over_unit = false;
  if (const auto id = unit_under_pointer(w, at)) {
    const sim::UnitSlot slot = sim::unit_slot_index(s.match, *id);
    over_unit = slot.found && (!before_start || s.match.units[slot.slot].owner != *s.local_realm);
  }
  const view::AimMode mode{static_cast<view::AimKind>(w.hud.aim_mode), w.hud.aim_kind};
  return view::aim_verdict(s.match, s.local_realm, mode, tile, over_unit, w.quick_attack);
}

// The tag's kind as the tap sees it: the realm tag names its realm, the attack
// tag stands over land an attack may take.
u8 tag_kind_of(const hud::TargetState& t) {
  if (t.tag_realm) return 0;
  return t.foreign ? 1 : 2;
}

// The camera eases to `factor` times the distance it is easing towards (or is
// at), within the camera's range, towards the point.
void zoom_at(WindowState& w, ui::Pos2 at, f32 factor, std::string_view way) {
  const f32 from = w.camera_motion.zoom_target.value_or(w.camera.distance);
  const f32 target = std::clamp(factor * from, render::CAMERA_MIN_DISTANCE, render::CAMERA_MAX_DISTANCE);
  w.camera_motion.zoom_target = target;
  w.camera_motion.zoom_anchor = at;
  log::info(LOG_WINDOW, "touch: zoom {} to {:.0f}", way, static_cast<f64>(target));
}

void zoom_in_at(WindowState& w, ui::Pos2 at) { zoom_at(w, at, 0.5f, "in"); }

// Two fingers tapped together: the camera backs off, as the pinch's zoom out,
// unless the ring of the click prompt is open.
void zoom_out_at(WindowState& w, ui::Pos2 at) {
  if (!w.session || w.frame.front_end_shown || w.hud.click_prompt) return;
  zoom_at(w, at, 2.0f, "out");
}

void tap_on_world(WindowState& w, ui::Pos2 at) {
  MatchSession& s = *w.session;
  touch_aim_start(w, at);
  w.hud.target.attack_row_open = false;
  const std::optional<u32> tile = tile_under_point(w, at);
  const view::AimVerdict verdict = aim_verdict_at_point(w, at);
  const std::string label = tap_tile_label(s.match, tile);
  const u8 kind = w.hud.aim_mode;
  if (verdict.confirm) {
    w.touch_taps.handled = true;
    ++w.touch_taps.aims;
    log::info(LOG_WINDOW, "{}", world_tap_log(label, kind, WorldTapOutcome::Aimed));
    return;
  }
  const TapSnapshot before = tap_snapshot(w);
  map_click(w, at);
  if (!w.session) return;
  const TapSnapshot after = tap_snapshot(w);
  const bool changed = tap_had_effect(before, after);
  const bool sent = after.orders > before.orders;
  if (changed) w.touch_taps.handled = true;
  if (sent && verdict.foreign && s.local_realm) {
    // The tag says "SENT" over the target for a moment.
    const bool by_sea = !verdict.land_reach;
    w.hud.target.last_send = view::attack_preview(s.match, *s.local_realm, tile, attack_share(w), by_sea, w.frame.seconds);
    // The first send made by a tap, with no aim before it: the tag says how to
    // choose the share and the route.
    w.hud.target.last_send->hold = w.touch_taps.sends == 0;
    ++w.touch_taps.sends;
  }
  const WorldTapOutcome outcome = sent      ? WorldTapOutcome::SentAtOnce
                                  : changed ? WorldTapOutcome::PickedArmedOrRefused
                                            : WorldTapOutcome::NothingToDo;
  log::info(LOG_WINDOW, "{}", world_tap_log(label, kind, outcome));
}

// The second tap on the armed target: the aim's send, as SEND.
void send_armed_target(WindowState& w) {
  MatchSession& s = *w.session;
  hud::TargetState& t = w.hud.target;
  const usize before = s.pending.size();
  t.send_attempted = true;
  t.send_attempt_time = w.frame.seconds;
  // The send keeps what it carried for the tag's "sent".
  touch_send_at_aim(w, 1);
  if (w.session && w.session->pending.size() > before && t.last_send) ++w.touch_taps.sends;
}

}  // namespace

TapSnapshot tap_snapshot(const WindowState& w) {
  const MatchSession& s = *w.session;
  return {.selected = s.controls.selected_unit,
          .notice_time = w.hud.refusal_caption ? std::optional(w.hud.refusal_caption->time) : std::nullopt,
          .orders = s.pending.size(),
          .tool = s.controls.tool.kind,
          .argument = s.controls.tool.argument};
}

bool tap_had_effect(const TapSnapshot& before, const TapSnapshot& after) {
  if (after.orders > before.orders) return true;
  if (after.selected && after.selected != before.selected) return true;
  if (after.tool != before.tool) return true;
  if ((after.tool == TOOL_BUILD || after.tool == TOOL_BOMB) && after.argument != before.argument) return true;
  if (before.notice_time && after.notice_time) return *before.notice_time != *after.notice_time;
  return before.notice_time.has_value() || after.notice_time.has_value();
}

void handle_map_tap(WindowState& w, ui::Pos2 at, bool double_tap) {
  MapTapFacts f{.double_tap = double_tap, .handled_before = w.touch_taps.handled};
  // The facts are gathered in the handler's order: a step that takes the tap
  // leaves the later ones unasked (the refusal shows its notice as it is asked).
  f.blocked = !w.session || w.frame.front_end_shown;
  if (!f.blocked) {
    f.sheet_open = hud::put_away_sheet(w.hud, w.session->match, w.session->local_realm);
    // Another realm's unit card let go of its unit: so does the selection.
    std::optional<u32>& selected = w.session->controls.selected_unit;
    if (const std::optional<u32> released = std::exchange(w.hud.released_unit, std::nullopt); released && selected == released)
      selected.reset();
  }
  if (!f.blocked && !f.sheet_open) f.refused = send_refusal_check(w);
  hud::AirTagTap strip = hud::air_tap::NoHit{};
  const bool asked = !f.blocked && !f.sheet_open && !f.refused;
  if (asked) {
    MatchSession& s = *w.session;
    // The reticle's tile, for the HUD, as the tap finds it.
    if (s.local_realm && w.touch_aim) {
      const f32 fx = std::floor(w.touch_aim->x), fz = std::floor(w.touch_aim->z);
      const sim::TileMap& map = *s.match.map;
      if (fx >= 0 && fz >= 0 && fx < static_cast<f32>(map.width) && fz < static_cast<f32>(map.height))
        w.hud.target.hovered_tile = static_cast<u32>(fz) * map.width + static_cast<u32>(fx);
    }
    const hud::TargetState& t = w.hud.target;
    strip = hud::air_tag_tap(t, t.tag_takes_taps, at.x, at.y, s.match, s.local_realm);
    f.strip_hit = !std::holds_alternative<hud::air_tap::NoHit>(strip);
    // The card takes the taps on it while it answers them (the sent flash and
    // the notes let them through to the map).
    f.on_tag = w.layout.touch_layouts && t.tag_takes_taps && w.hud.target_tag_rect && w.hud.target_tag_rect->contains(at);
    f.tag_kind = tag_kind_of(t);
    if (t.tag_realm && *t.tag_realm < s.match.players.size()) f.tag_realm = s.match.players[*t.tag_realm].name;
    f.row_open = t.attack_row_open;
    const f32 scale = w.layout.touch_layouts ? touch_layout_scale(w) : 1.0f;
    if (w.hud.aim_mode != CABLE_AIM && t.confirm)
      if (const auto target = aim_point_on_screen(w)) f.armed_target_near = second_tap_reaches(*target, at, scale);
  }
  const MapTapDecision d = map_tap_decision(f);
  for (const std::string& line : d.lines) log::info(LOG_WINDOW, "{}", line);
  switch (d.step) {
    case MapTapStep::Ignored:
    case MapTapStep::Refused:
    case MapTapStep::TagOther: break;
    case MapTapStep::SheetAway: break;  // put away by the check itself
    case MapTapStep::TagStrip: {
      w.touch_taps.handled = true;
      MatchSession& s = *w.session;
      if (const auto* refused = std::get_if<hud::air_tap::Refused>(&strip))
        hud::push_feed_message(w.hud, refused->text, {255, 205, 82}, 2, w.frame.seconds);
      else if (const auto* order = std::get_if<hud::air_tap::Order>(&strip); order && s.local_realm)
        queue_order(w, sim::Action{order->focus});
      break;
    }
    case MapTapStep::TagAttackRow: {
      hud::TargetState& t = w.hud.target;
      t.attack_row_open = !t.attack_row_open;
      if (t.attack_row_open) t.row_opened_at = touch_clock(w);
      w.touch_taps.handled = true;
      break;
    }
    case MapTapStep::TagCard:
      if (w.hud.target.tag_realm)
        view::set_flag_highlight(w.session->view, w.session->match, true, *w.hud.target.tag_realm);
      break;
    case MapTapStep::SendArmed:
      w.touch_taps.handled = true;
      send_armed_target(w);
      break;
    case MapTapStep::Zoom: zoom_in_at(w, at); break;
    case MapTapStep::World: tap_on_world(w, at); break;
  }
}

void touch_aim_upkeep(WindowState& w) {
  if (!w.layout.touch_layouts) return;
  // The aim that marked the start goes when the start is taken: it aimed at no
  // target, and over the player's own land it would stand as one.
  if (w.session && w.touch_aim && w.touch_aim->for_start && !start_open(w.session->match))
    release_touch_aim(w);
  const std::optional<ui::Pos2> p = aim_point_on_screen(w);
  w.hud.touch_aim = p ? std::optional(std::pair{p->x, p->y}) : std::nullopt;
  // The HUD's pointer on a touch screen is the reticle.
  w.input.pointer_pos = p;
}

namespace {

// The held press: the aim held there and the secondary click (the ring).
void touch_hold(WindowState& w, ui::Pos2 at) {
  if (!w.session) return;
  const bool ring_before = w.hud.click_prompt.has_value();
  touch_aim_start(w, at);
  world_click(w, at);
  const bool ring = w.hud.click_prompt.has_value();
  log::info(LOG_WINDOW, "touch: held at {:.0f},{:.0f}, ring {}", static_cast<f64>(at.x), static_cast<f64>(at.y),
            ring && !ring_before);
}

// The camera moved so that the ground under the fingers before the move lies
// under them after it: one finger pans, two pinch and twist. The zoom's easing
// and a glide under way stop; the camera stays over the map.
void focus_camera(WindowState& w, std::span<const ui::Pos2> from, std::span<const ui::Pos2> to) {
  if (!w.session || from.empty() || from.size() != to.size() || from.size() > 2) return;
  const auto [width, height] = logical_window_size(w);
  std::array<view::ScreenXY, 2> before{}, after{};
  for (usize i = 0; i < from.size(); ++i) {
    before[i] = {from[i].x, from[i].y};
    after[i] = {to[i].x, to[i].y};
  }
  // The fingers hold the camera: no zoom eases on and no glide carries it away.
  w.camera_motion.zoom_target.reset();
  w.camera_motion.zoom_anchor.reset();
  w.camera_motion.focus.reset();
  if (view::touch_gesture(w.camera, width, height, std::span(before).first(from.size()),
                           std::span(after).first(to.size())))
    keep_camera_on_map(w);
}

void touch_reticle_drag(WindowState& w, ui::Pos2 from, ui::Pos2 to) {
  if (const auto p = aim_point_on_screen(w)) touch_aim_start(w, *p + (to - from));
}

void touch_box_end(WindowState& w, ui::Pos2 a, ui::Pos2 b) {
  w.hud.touch_box.reset();
  if (box_select_warships(w, a, b)) return;
  hud::show_hud_hint(w.hud, std::string(NO_WARSHIP_IN_BOX), w.frame.seconds);
  w.refusal_raised = true;
}

}  // namespace

void apply_touch_gestures(WindowState& w) {
  if (!w.layout.touch_layouts) {
    w.touch.pending.clear();
    return;
  }
  ui::touch::TouchGestures& t = w.touch;
  // The recogniser measures in the phone's dp: its pixels a point over the
  // interface's, without the interface-size factor of the touch scale.
  t.scale = std::max(touch_scale_of(1.0f, native_pixels_per_point(w), w.gui->pixels_per_point()), 0.1f);
  t.box_mode = w.hud.select_ships_mode;
  const ui::Context& gui = *w.gui;
  std::optional<ui::Pos2> reticle;
  if (w.hud.touch_aim) reticle = ui::Pos2{w.hud.touch_aim->first, w.hud.touch_aim->second};
  const ui::touch::TouchStepInput input{
      .blocked = w.frame.front_end_shown || !w.session || w.input.gui_wants_keys,
      .gui_area_at =
          [&](ui::Pos2 p) {
            const std::optional<ui::LayerId> layer = gui.layer_id_at(p);
            return layer && layer->order != ui::Order::Background;
          },
      .gui_uses_pointer = w.gui_pass.gui_uses_pointer,
      .reticle = reticle,
      .reticle_scale = t.scale};
  const std::vector<ui::touch::GestureEvent> gestures = ui::touch::touch_gestures_step(t, touch_clock(w), input);
  // Without a held aim the pointer is where the interface last saw a finger.
  if (!w.hud.touch_aim) w.input.pointer_pos = gui.input().pointer.interact_pos;
  w.touch_taps.handled = false;
  bool pinched = false;
  for (const ui::touch::GestureEvent& g : gestures) {
    namespace ge = ui::touch::gesture;
    std::visit(
        [&](const auto& e) {
          using G = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<G, ge::Tap>) handle_map_tap(w, e.pos, false);
          else if constexpr (std::is_same_v<G, ge::DoubleTap>) handle_map_tap(w, e.pos, true);
          else if constexpr (std::is_same_v<G, ge::LongPress>) touch_hold(w, e.pos);
          else if constexpr (std::is_same_v<G, ge::Pan>) focus_camera(w, std::span(&e.from, 1), std::span(&e.to, 1));
          else if constexpr (std::is_same_v<G, ge::Pinch>) {
            focus_camera(w, e.from, e.to);
            w.touch_taps.pinching = pinched = true;
          }
          else if constexpr (std::is_same_v<G, ge::ReticleDrag>) touch_reticle_drag(w, e.from, e.to);
          else if constexpr (std::is_same_v<G, ge::BoxDrag>) w.hud.touch_box = ui::Rect::from_min_max(e.start, e.current);
          else if constexpr (std::is_same_v<G, ge::BoxEnd>) touch_box_end(w, e.start, e.end);
          else if constexpr (std::is_same_v<G, ge::BoxCancel>) w.hud.touch_box.reset();
          // Two fingers tapped together: neither a tap on the map nor a pan.
          else if constexpr (std::is_same_v<G, ge::TwoFingerTap>) zoom_out_at(w, e.midpoint);
        },
        g);
  }
  if (w.touch_taps.pinching && !pinched && t.touches.size() < 2) {
    w.touch_taps.pinching = false;
    log::info(LOG_WINDOW, "touch: pinched, the camera at distance {:.0f}",
              static_cast<f64>(w.camera_motion.zoom_target.value_or(w.camera.distance)));
  }
}

}  // namespace wq::app
