#include "wq_hud/frame/pass.h"

#include <algorithm>
#include <cmath>

#include "wq_game/frame_profile.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/frame/culture_effects.h"
#include "wq_hud/frame/world_overlay.h"
#include "wq_hud/jam/beam_notice.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_hud/panels/minimap.h"
#include "wq_hud/msgbar/frame.h"
#include "wq_sim/game/match.h"
#include "wq_view/camera_gesture.h"
#include "wq_view/fronts/layer.h"
#include "wq_view/picking/screen_points.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/game_keyboard.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

// The ground under the screen's corners, for the minimap and the feed: within
// five camera distances of the point looked at. All zero without a match.
std::array<std::pair<f32, f32>, 4> view_footprint(const HudPassEnv& env) {
  if (!env.match) return {};
  // A surface of no width or height counts as one pixel.
  return screen_corner_ground_points(env.camera, std::max<u32>(env.surface_width, 1), std::max<u32>(env.surface_height, 1),
                                     {env.camera.target.x, env.camera.target.z}, env.camera.distance * 5);
}

// The marks of the orders waiting for their tick, over the world: an icon or a
// reticle, and "Pending" under it, each over its shadow.
void draw_pending_orders(ui::Context& ctx, std::span<const PendingMark> marks) {
  if (marks.empty()) return;
  constexpr ui::Color32 ICON = ui::Color32::from_rgba_premultiplied(54, 115, 150, 150);
  ui::Painter p = ctx.layer_painter({ui::Order::Background, ui::Id::make("pending_orders")});
  for (const PendingMark& m : marks) {
    const ui::Pos2 c{m.x, m.y};
    if (m.icon) {
      ui::draw_icon(p, ui::Rect::from_center_size(c, {26, 26}), *m.icon, ICON);
    } else {
      for (const auto& [width, colour] : {std::pair{3.5f, ui::INK_FILL}, std::pair{1.5f, ui::SKY_BLUE}}) {
        const ui::Stroke stroke{width, colour};
        p.circle_stroke(c, 9, stroke);
        p.line_segment({c.x - 14, c.y}, {c.x - 5, c.y}, stroke);
        p.line_segment({c.x + 5, c.y}, {c.x + 14, c.y}, stroke);
        p.line_segment({c.x, c.y - 14}, {c.x, c.y - 5}, stroke);
        p.line_segment({c.x, c.y + 5}, {c.x, c.y + 14}, stroke);
      }
    }
    p.text({c.x + 1, c.y + 19}, ui::Align2::center_top(), "Pending", ui::body_font(12), ui::INK_FILL);
    p.text({c.x, c.y + 18}, ui::Align2::center_top(), "Pending", ui::body_font(12), ui::SKY_BLUE);
  }
}


}  // namespace

std::vector<CultureMark> frame_culture_marks(const sim::Match& m, const view::View* view, const render::Camera& camera,
                                             u32 w, u32 h, f32 pixels_per_point, const Hud& hud,
                                             std::optional<u16> local_realm) {
  const f32 ppp = std::max(pixels_per_point, 0.1f);
  const u32 width = std::max<u32>(m.map->width, 1);
  const auto screen = [&](f32 x, f32 z) -> std::optional<ui::Pos2> {
    const auto p = render::project_to_screen(camera, w, h, {x, 0, z});
    if (!p) return std::nullopt;
    return ui::Pos2{p->x / ppp, p->y / ppp};
  };
  // A tile stands on the view's ground where there is a view (the window's and
  // the captures' frames), else on the flat ground of the map's plane.
  const TileProjector project = [&](u32 tile) -> std::optional<std::pair<ui::Pos2, f32>> {
    if (view) {
      const std::optional<view::ScreenSpan> s = view::tile_screen_span(*view, *m.map, camera, w, h, tile);
      if (!s) return std::nullopt;
      return std::pair(ui::Pos2{s->at.x / ppp, s->at.y / ppp}, s->span / ppp);
    }
    const f32 x = static_cast<f32>(tile % width) + 0.5f, z = static_cast<f32>(tile / width) + 0.5f;
    const std::optional<ui::Pos2> a = screen(x, z), b = screen(x + 1, z);
    if (!a || !b) return std::nullopt;
    return std::pair(*a, (*b - *a).length());
  };
  // The marks over a realm's border, from the view's own list of them.
  const BorderMarks borders = [&](u16 realm) {
    std::vector<ui::Pos2> out;
    if (!view) return out;
    std::vector<view::RealmTileMark> marks;
    view::realm_tile_marks(marks, *view, m, camera, w, h, realm, 0, 0, 0.0f);
    out.reserve(marks.size());
    for (const view::RealmTileMark& mark : marks) out.push_back({mark.at.x / ppp, mark.at.y / ppp});
    return out;
  };
  // With the arrivals the feed's digest keeps: the gates opening, the planes shot down.
  return culture_marks(m, project, borders, culture_strikes(hud.culture_digest), item_aim_highlight(hud, m, local_realm));
}

std::array<std::pair<f32, f32>, 4> screen_corner_ground_points(const render::Camera& camera, u32 width, u32 height,
                                                               render::GroundPoint centre, f32 radius) {
  // An empty surface counts as one pixel each way.
  width = std::max(width, 1u);
  height = std::max(height, 1u);
  const f32 w = static_cast<f32>(width), h = static_cast<f32>(height);
  const std::array<view::ScreenXY, 4> at{{{0, h}, {w, h}, {w, 0}, {0, 0}}};
  std::array<std::pair<f32, f32>, 4> corners{};
  const std::array<render::GroundPoint, 4> g = view::view_ground_corners(at, camera, width, height, centre, radius);
  for (usize i = 0; i < 4; ++i) corners[i] = {g[i].x, g[i].z};
  return corners;
}

std::optional<ui::Rect> drag_box_of(std::optional<ui::Pos2> a, std::optional<ui::Pos2> b) {
  if (!a || !b) return std::nullopt;
  // std::fmin and fmax take the other value for a NaN: the second point's.
  auto lo = [](f32 x, f32 y) { return std::isnan(x) ? y : std::min(x, y); };
  auto hi = [](f32 x, f32 y) { return std::isnan(x) ? y : std::max(x, y); };
  return ui::Rect{{lo(a->x, b->x), lo(a->y, b->y)}, {hi(a->x, b->x), hi(a->y, b->y)}};
}

std::vector<RealmPointer> realm_pointers_of(const sim::Match& m, std::optional<u16> local,
                                            std::span<const RealmAnchor> anchors, ui::Rect screen, f32 inset) {
  std::vector<RealmPointer> out;
  if (!local || *local >= m.players.size() || !m.players[*local].alive || m.spawn_phase) return out;
  const auto anchor = std::ranges::find(anchors, *local, &RealmAnchor::realm);
  if (anchor == anchors.end()) return out;
  const ui::Pos2 at{anchor->x, anchor->y};
  if (screen.contains(at) || std::isnan(at.x) || std::isnan(at.y)) return out;
  const ui::Pos2 c = screen.center();
  const ui::Vec2 d = at - c;
  const f32 half_x = std::max(screen.width() / 2 - inset, 1.0f), half_y = std::max(screen.height() / 2 - inset, 1.0f);
  // The share of the way to the label at which the line meets the inset edge.
  const f32 t = std::min(d.x != 0 ? half_x / std::abs(d.x) : 1e30f, d.y != 0 ? half_y / std::abs(d.y) : 1e30f);
  out.push_back({c.x + d.x * t, c.y + d.y * t, *local, std::atan2(d.y, d.x)});
  return out;
}

HudInput hud_input_of(const HudPassEnv& env) {
  HudInput in;
  in.match = env.match;
  in.selected_unit = env.selected_unit;
  in.selected_ships = env.selected_ships;
  in.online_match = env.online_match;
  in.picks_in_flight = env.picks_in_flight;
  in.tour_markers = env.tour_markers;
  in.minimap = env.minimap;
  in.drag_box = drag_box_of(env.drag_from, env.drag_to);
  in.local_realm = env.local_realm;
  in.jam_veil = env.jam_veil;
  in.highlighted_realm = env.highlighted_realm;
  in.anim_time = env.seconds;
  in.camera_distance = env.camera.distance;
  in.camera_offset = {env.camera.target.x, env.camera.target.z};
  // The local realm's place among the realm anchors on the screen: its first entry.
  if (env.local_realm)
    for (const RealmAnchor& a : env.realm_anchors)
      if (a.realm == *env.local_realm) {
        in.local_anchor = std::pair{a.x, a.y};
        break;
      }
  in.lesson_world_spot = env.lesson_world_spot;
  in.view_footprint = view_footprint(env);
  if (env.match) in.marked_point = minimap_marked_point(*env.match, env.selected_unit);
  in.replay_playing = env.replay_playing;
  in.replay_available = env.replay_available;
  // The replay bar stands at the top centre, where the touch strip would.
  in.hide_touch_strip = env.replay_playing;
  in.start_view = env.start_view;
  in.front_points = env.front_points;
  in.attack_pace_words = env.attack_pace_words;
  in.realm_anchors = env.realm_anchors;
  in.front_labels = env.front_labels;
  in.pick_markers = env.pick_markers;
  in.unit_marks = env.unit_marks;
  in.building_blinks = env.building_blinks;
  in.wanderburg_marks = env.wanderburg_marks;
  in.leader_marks = env.leader_marks;
  in.nuke_tags = env.nuke_tags;
  in.world_tags = env.world_tags;
  in.start_pins = env.start_pins;
  in.neighbour_marks = env.neighbour_marks;
  in.pick_floaters = env.pick_floaters;
  in.gain_floaters = env.gain_floaters;
  in.caption_marks = env.caption_marks;
  in.countdown_marks = env.countdown_marks;
  in.loss_boxes = env.loss_boxes;
  in.loss_floaters = env.loss_floaters;
  in.marked_tiles = env.marked_tiles;
  in.laser_aims = env.laser_aims;
  in.ship_marks = env.ship_marks;
  if (env.match && env.hud) in.beam_notice = beam_notice_at(*env.hud, env.seconds);
  return in;
}

void menu_draw_pass(ui::Context& ctx, const MenuPassEnv& env) {
  Hud& hud = *env.hud;
  hud.menu_flag = true;
  HudActions actions;
  run_menu_frame(ctx, hud, env.seconds, actions);
  *env.actions = std::move(actions);
  if (!env.keyboard) return;
  ui::show_game_keyboard(ctx, env.keyboard_screen, *env.keyboard);
  ui::settle_keyboard_lift(ctx, env.keyboard_screen, *env.keyboard);
}

void hud_draw_pass(ui::Context& ctx, const HudPassEnv& env) {
  if (env.match == nullptr) {
    menu_draw_pass(ctx, {.actions = env.actions, .hud = env.hud, .seconds = env.seconds});
    return;
  }
  game::ScopeTimer stage(game::FrameStage::HudDraw);
  HudInput in = hud_input_of(env);
  const std::vector<HudInput::RealmPairPoint> meeting = realm_meeting_points(*env.match, env.local_realm);
  in.realm_pair_points = meeting;
  // The HUD draws at its zoom over a match: the pointers keep to the zoomed screen.
  const f32 zoom = env.hud->menu_flag ? 1.0f : env.hud->hud_scale;
  const ui::Rect screen = ctx.screen_rect();
  const std::vector<RealmPointer> pointers = realm_pointers_of(
      *env.match, env.local_realm, env.realm_anchors,
      ui::Rect{{screen.min.x * zoom, screen.min.y * zoom}, {screen.max.x * zoom, screen.max.y * zoom}});
  in.realm_pointers = pointers;
  // The culture marks: the window's when it laid them out, else laid out here;
  // none with cultures off. The frame's marks step draws them.
  std::vector<CultureMark> culture_marks;
  if (env.match->settings.cultures) {
    if (env.culture_marks) in.culture_marks = *env.culture_marks;
    else {
      culture_marks = frame_culture_marks(*env.match, env.view, env.camera, env.surface_width, env.surface_height,
                                          ctx.pixels_per_point(), *env.hud, env.local_realm);
      in.culture_marks = culture_marks;
    }
  }
  *env.actions = run_hud(ctx, *env.hud, in);
  draw_pending_orders(ctx, env.pending_marks);
  raise_own_marks(ctx);
  lift_layers_above_finger(ctx, *env.hud);
}

void lift_layers_above_finger(ui::Context& ctx, const Hud& hud) {
  const std::optional<ui::Pos2> finger = ctx.input().pointer.hover_pos;
  if (!hud.touch_scale || !finger) return;
  const f32 s = *hud.touch_scale;
  const f32 line = finger->y - 28 * s;
  const f32 lower = finger->y + 4 * s;
  const f32 top_limit = ctx.screen_rect().min.y + 4;
  // The culture hand's tip, the choice stage and the refusal mark keep their place by the finger.
  static const ui::Id KEPT[] = {ui::Id::make("culture_hand_tip"), ui::Id::make("choice_stage"),
                                ui::Id::make("refusal_mark")};
  for (const ui::LayerId& layer : ctx.graphics().layer_ids()) {
    if (std::ranges::find(KEPT, layer.id) != std::end(KEPT)) continue;
    const std::optional<ui::AreaState> area = ctx.data().get_temp<ui::AreaState>(layer.id);
    if (!area) continue;
    const ui::Rect r = area->rect();
    const f32 height = r.max.y - r.min.y;
    if (!(r.max.y > line + 0.5f)) continue;
    const f32 top = std::max(line - height, top_limit);
    if (top + height > lower) continue;
    const ui::TSTransform shift{1, {0, top - r.min.y}};
    for (ui::ClippedShape& shape : ctx.graphics().list(layer)) {
      ui::transform_shape(shape.shape, shift);
      shape.clip_rect = shift.apply(shape.clip_rect);
    }
  }
}

void capture_hud_draw_pass(ui::Context& ctx, const HudPassEnv& env) {
  hud_draw_pass(ctx, env);
  env.actions->clear();
}

std::string_view pace_word(const view::AttackRate& rate) {
  u64 sum = 0;
  for (const u32 g : rate.gains) sum += g;
  // A front of no tiles divides by zero: infinite or NaN, below neither bound.
  const f64 pace = static_cast<f64>(sum) / (static_cast<f64>(rate.front_size) * 20.0);
  if (pace < 0.04) return "STALLED";
  if (pace < 0.15) return "STEADY";
  return "FAST";
}

std::vector<PaceWord> collect_pace_words(const std::map<u32, view::AttackRate>& rates) {
  std::vector<PaceWord> words;
  words.reserve(rates.size());
  for (const auto& [attack, rate] : rates) words.push_back({attack, pace_word(rate)});
  return words;
}

}  // namespace wq::hud
