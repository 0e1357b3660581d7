#include "wq_view/backdrop/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_base/numeric.h"
#include "wq_view/backdrop/framing.h"
#include "wq_view/camera_gesture.h"

namespace wq::view::backdrop {

namespace {

constexpr f32 CAMERA_TURN = 2.0f * std::numbers::pi_v<f32>;

f32 cam_span(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

u32 gains_in(const Attack& a, u64 slots) {
  u32 n = 0;
  for (u64 k = 0; k < slots; ++k) n += a.gains[(a.slot + 20 - (slots - 1) + k) % 20].count;
  return n;
}

Point clamp_look(const BackdropWorld& w, Point p) {
  const f32 x1 = std::max(static_cast<f32>(w.width) - 100.0f, 100.0f);
  const f32 y1 = std::max(static_cast<f32>(w.height) - 80.0f, 80.0f);
  return {std::clamp(p.x, 100.0f, x1), std::clamp(p.y, 80.0f, y1)};
}

// Whether a stage event is in its fast window at t.
bool fast_window(const BackdropStage& stage, f32 t) {
  for (const BeatEvent& e : stage.events) {
    if (e.kind == 0 || e.kind == 1) {
      if (t >= e.shown_from && t < std::get<BombBeat>(e.payload).launch + 1.0f) return true;
    } else if (e.kind == 4) {
      if (t >= e.shown_from && t < e.shown_from + 5.0f) return true;
    } else if (e.kind == 6) {
      if (t >= e.shown_from && t < e.shown_from + 2.5f) return true;
    }
  }
  return false;
}

f32 view_size(f32 v) { return static_cast<f32>(sat_cast<u32>(std::round(std::max(v, 1.0f)))); }

bool inside(const ScreenRect& r, f32 x, f32 y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

}  // namespace

f32 layout_distance(u8 layout_class) { return layout_class == 1 ? 60.0f : (layout_class == 2 ? 66.0f : 72.0f); }

u8 beat_kind(const BackdropStage& stage, const BackdropWorld& world, f32 t) {
  for (const BeatEvent& e : stage.events) {
    if (e.kind != 0 && e.kind != 1) continue;
    const BombBeat& b = std::get<BombBeat>(e.payload);
    if (t >= b.launch + 1.2f && t < b.launch + (b.intercepted ? 3.8f : 5.2f)) return 0;
  }
  for (const BeatEvent& e : stage.events) {
    if (e.kind != 0 && e.kind != 1) continue;
    const BombBeat& b = std::get<BombBeat>(e.payload);
    if (b.intercepted && t >= b.launch + 3.8f && t < b.launch + 6.8f) return 1;
  }
  for (const Boat& b : world.boats) {
    const f32 d = (t - b.start) * 2.4f + b.distance;
    if (d >= 0 && d < world.crossings[b.crossing].length()) return 2;
  }
  for (const BeatEvent& e : stage.events)
    if (e.kind == 3 && e.shown_from <= t && t <= e.shown_until + 4.0f) return 2;
  const Point focus = world.input.has_focus() ? world.input.focus : backdrop_scene(world.scene).focus;
  const f32 reach = world.input.has_focus() ? world.input.reach : 60.0f;
  for (const Attack& a : world.attacks)
    if (!a.done && gains_in(a, 10) > 0 && cam_span(a.centre, focus) <= reach) return 3;
  return 4;
}

void camera_director(CameraState& c, const BackdropWorld& world, f32 t, f32 dt, bool calm) {
  const Shot& shot = world.stage.shot;
  const std::optional<FrameParams> framing = shot_framing(shot, world, t);
  const FrameParams p = framing.value_or(FrameParams{{0, 0}, 1, 0, 0.84f});
  Point target;
  f32 lift_target = 0;
  std::optional<std::pair<f32, f32>> shot_spring;  // spring time, speed
  if (shot.subject_kind != -1 && shot.kind <= 2 && framing) {
    target = framing->anchor;
    static constexpr std::array<std::pair<f32, f32>, 3> springs{{{1.2f, 8.0f}, {3.0f, 6.0f}, {0.6f, 12.0f}}};
    shot_spring = springs[shot.kind];
  } else if (const std::optional<BeatFocus> f = beat_focus(world.stage.events, world, t)) {
    target = f->point;
    lift_target = f->lift;
  } else {
    const Attack* followed = nullptr;
    if (c.following)
      for (const Attack& a : world.attacks)
        if (a.id == c.follow_id && !a.done && gains_in(a, 20) > 0) followed = &a;
    if (!followed) {
      f32 best = 0;
      for (const Attack& a : world.attacks) {
        if (a.done) continue;
        const u32 n = gains_in(a, 20);
        if (n == 0) continue;
        const f32 score = static_cast<f32>(n) / (1.0f + cam_span(a.centre, c.look) / 40.0f);
        if (!followed || total_less(best, score) || (score == best && a.id < followed->id)) {
          followed = &a;
          best = score;
        }
      }
    }
    if (followed) {
      c.following = 1;
      c.follow_id = followed->id;
      target = followed->centre;
    } else {
      c.following = 0;
      const Point centre = backdrop_scene(world.scene).focus;
      target = {centre.x + 30.0f * std::sin(CAMERA_TURN * t / 110.0f),
                centre.y + 20.0f * std::sin(CAMERA_TURN * t / 170.0f)};
    }
  }
  target = clamp_look(world, target);
  const u32 serial = shot.subject_kind != -1 ? shot.serial : 0;
  if (!c.started) {
    c.shot_id = c.cut_id = serial;
    c.look = target;
    c.velocity = {0, 0};
    c.lift = lift_target;
    c.from = c.current = p;
    c.blend_start = t - 2.0f;
    c.started = true;
    return;
  }
  if (shot.subject_kind != -1) {
    if (shot.serial != c.shot_id) {
      c.shot_id = shot.serial;
      c.from = c.current;
      c.blend_start = t;
    }
    if (shot.cut && shot.serial != c.cut_id) {
      if (t < shot.start + 0.25f) return;
      c.cut_id = shot.serial;
      c.look = target;
      c.velocity = {0, 0};
      c.lift = lift_target;
      c.from = c.current = p;
      c.blend_start = t - 2.0f;
      return;
    }
  }
  const f32 span = shot.kind == 4 ? 1.5f : 2.0f;
  const f32 u = std::clamp((t - c.blend_start) / span, 0.0f, 1.0f);
  const f32 s = u * u * (3.0f - 2.0f * u);
  c.current.anchor = p.anchor;
  c.current.distance = c.from.distance + s * (p.distance - c.from.distance);
  c.current.pitch = c.from.pitch + s * (p.pitch - c.from.pitch);
  f32 w = std::remainder(p.yaw - c.from.yaw, CAMERA_TURN);
  c.current.yaw = c.from.yaw + s * w;
  if (dt <= 0) return;
  f32 limit = std::clamp(cam_span(target, c.look) / 10.0f, 4.0f, 12.0f);
  if (calm) limit *= 0.5f;
  f32 k = 5.0f;
  if (shot_spring) {
    limit = calm ? shot_spring->second * 0.5f : shot_spring->second;
    k = shot_spring->first;
  } else if (fast_window(world.stage, t)) {
    limit = 30.0f;
    k = 1.5f;
  }
  const f32 om = 1.0f / k;
  Point a{(target.x - c.look.x) * om * om - 2.0f * om * c.velocity.x,
          (target.y - c.look.y) * om * om - 2.0f * om * c.velocity.y};
  c.velocity = {c.velocity.x + a.x * dt, c.velocity.y + a.y * dt};
  const f32 v = std::hypot(c.velocity.x, c.velocity.y);
  if (v > limit) c.velocity = {c.velocity.x / v * limit, c.velocity.y / v * limit};
  c.look = clamp_look(world, {c.look.x + c.velocity.x * dt, c.look.y + c.velocity.y * dt});
  c.lift += (1.0f - std::exp(-0.5f * dt)) * (lift_target - c.lift);
}

render::Camera backdrop_camera(const CameraState& c, const BackdropWorld& world, f32 seconds, f32 base_distance,
                               const std::optional<CameraFraming>& framing) {
  const f32 sway = std::sin(seconds * CAMERA_TURN / 130.0f);
  render::Camera cam;
  cam.yaw = 0.16f * sway + backdrop_scene(world.scene).yaw + c.current.yaw;
  cam.pitch = std::clamp(c.current.pitch, 0.72f, 0.95f);
  cam.distance = std::max(std::max(base_distance * c.current.distance, 40.0f) + c.lift, 40.0f);
  cam.target = {c.look.x, 0, c.look.y};
  u32 vw = 1600, vh = 900;
  if (framing) {
    const f32 k = 2.0f * cam.distance * 0.41421357f / std::max(framing->height, 1.0f);
    const f32 dx = -(framing->x - framing->width / 2.0f) * k;
    const f32 dz = (framing->y - framing->height / 2.0f) * k / std::sin(cam.pitch);
    cam.target.x += std::cos(cam.yaw) * dx - std::sin(cam.yaw) * dz;
    cam.target.z += -std::cos(cam.yaw) * dz - std::sin(cam.yaw) * dx;
    vw = sat_cast<u32>(std::round(std::max(framing->width, 1.0f)));
    vh = sat_cast<u32>(std::round(std::max(framing->height, 1.0f)));
  }
  const std::array<ScreenXY, 4> corners{ScreenXY{0, 0}, ScreenXY{static_cast<f32>(vw), 0},
                                        ScreenXY{0, static_cast<f32>(vh)},
                                        ScreenXY{static_cast<f32>(vw), static_cast<f32>(vh)}};
  const std::array<render::GroundPoint, 4> g = screen_points_to_ground(corners, cam, vw, vh);
  f32 xmin = g[0].x, xmax = g[0].x, zmin = g[0].z, zmax = g[0].z;
  for (const render::GroundPoint& p : g) {
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    zmin = std::min(zmin, p.z);
    zmax = std::max(zmax, p.z);
  }
  auto shift = [](f32 lo, f32 hi, f32 size) {
    if (hi - lo > size - 2.0f) return size / 2.0f - (hi + lo) / 2.0f;
    if (lo < 1.0f) return 1.0f - lo;
    if (hi > size - 1.0f) return (size - 1.0f) - hi;
    return 0.0f;
  };
  cam.target.x += shift(xmin, xmax, static_cast<f32>(world.width));
  cam.target.z += shift(zmin, zmax, static_cast<f32>(world.height));
  return cam;
}

void camera_upkeep(Backdrop& b, f32 dt) {
  if (b.state != SceneState::Ready || !b.world) {
    b.view.reset();
    return;
  }
  const BackdropWorld& w = *b.world;
  // 2. The framing point.
  std::array<f32, 2> aim{b.viewport[0] / 2.0f, b.viewport[1] / 2.0f};
  if (const auto p = shot_framing_point(b)) aim = *p;
  else if (b.free_rect) aim = {(b.free_rect->x0 + b.free_rect->x1) / 2.0f, (b.free_rect->y0 + b.free_rect->y1) / 2.0f};
  if (!b.framing_point) {
    b.framing_point = aim;
  } else {
    const f32 k = 1.0f - std::exp(-dt / 0.35f);
    (*b.framing_point)[0] += ((aim[0]) - (*b.framing_point)[0]) * k;
    (*b.framing_point)[1] += ((aim[1]) - (*b.framing_point)[1]) * k;
  }
  // 3. The scene camera.
  const render::Camera cam = backdrop_camera(b.camera, w, b.world_time, layout_distance(b.layout_class),
                                             CameraFraming{b.viewport[0], b.viewport[1], (*b.framing_point)[0],
                                                           (*b.framing_point)[1]});
  // 4. The leader's share.
  u16 leader = 1;
  for (u16 r = 2; r <= 4; ++r)
    if (w.realm(r).tile_count > w.realm(leader).tile_count) leader = r;
  const f32 share = static_cast<f32>(w.realm(leader).tile_count) / static_cast<f32>(std::max<u32>(w.land_tiles, 1));
  b.leader_share = b.leader_share ? *b.leader_share + (1.0f - std::exp(-2.0f * dt)) * (share - *b.leader_share) : share;
  // 5. The beat.
  const u8 kind = beat_kind(w.stage, w, b.world_time);
  if (kind == b.beat) {
    b.beat_time += dt;
  } else {
    b.prev_beat = b.beat;
    b.beat = kind;
    b.beat_time = 0;
  }
  // 6-7. The realm markers.
  const ScreenRect area = b.free_rect.value_or(ScreenRect{0, 0, b.viewport[0], b.viewport[1]});
  const u32 vw = static_cast<u32>(view_size(b.viewport[0])), vh = static_cast<u32>(view_size(b.viewport[1]));
  std::array<u16, 4> order{1, 2, 3, 4};
  std::stable_sort(order.begin(), order.end(),
                   [&](u16 x, u16 y) { return w.realm(x).tile_count > w.realm(y).tile_count; });
  for (usize i = 0; i < 2; ++i) {
    const BackdropRealm& r = w.realm(order[i]);
    if (r.tile_count == 0) continue;
    const f32 n = static_cast<f32>(r.tile_count);
    const render::Vec3 centroid{static_cast<f32>(r.sum_x) / n + 0.5f, 0, static_cast<f32>(r.sum_y) / n + 0.5f};
    const std::optional<render::ScreenPoint> s = render::project_to_screen(cam, vw, vh, centroid);
    if (!s) continue;
    const Point p{std::clamp(s->x, area.x0, std::max(area.x0, area.x1)), std::clamp(s->y, area.y0, std::max(area.y0, area.y1))};
    RealmMarker& m = b.markers[i];
    if (m.valid && m.realm == order[i]) {
      const f32 k = 1.0f - std::exp(-0.5f * dt);
      m.point = {m.point.x + (p.x - m.point.x) * k, m.point.y + (p.y - m.point.y) * k};
    } else {
      m = {true, order[i], p};
    }
  }
  // 8. The card anchors.
  for (const BeatEvent& e : w.stage.events) {
    if (e.kind != 6 || !(e.shown_from + 2.5f <= b.world_time && b.world_time < e.shown_until)) continue;
    if (std::find(b.cards_seen.begin(), b.cards_seen.end(), e.id) != b.cards_seen.end()) continue;
    b.cards_seen.push_back(e.id);
    bool shown = false;
    const BackdropRealm& r = w.realm(std::clamp<u16>(std::get<CardBeat>(e.payload).realm, 1, 4));
    if (!r.cities.empty()) {
      const City& cap = r.cities[0];
      const render::Vec3 at{cap.x, render::ground_height(w.terrain, cap.x, cap.y), cap.y};
      if (const auto s = render::project_to_screen(cam, vw, vh, at); s && inside(area, s->x, s->y)) {
        shown = true;
        for (const ScreenRect& p : b.panel_rects)
          if (inside({p.x0 - 24, p.y0 - 24, p.x1 + 24, p.y1 + 24}, s->x, s->y)) shown = false;
      }
    }
    if (!shown) b.cards_offscreen.push_back(e.id);
    break;
  }
  b.view = cam;
}

}  // namespace wq::view::backdrop
