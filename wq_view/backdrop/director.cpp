#include "wq_view/backdrop/director.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "wq_view/backdrop/build.h"
#include "wq_view/backdrop/random.h"

namespace wq::view::backdrop {

namespace {

constexpr i32 SUBJECT_NONE = -1, SUBJECT_POINT = 0, SUBJECT_ATTACK = 1, SUBJECT_UNIT = 2, SUBJECT_FREE = 3;

f32 shot_span(Point a, Point b) {
  const f32 dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

u32 recent_gains(const Attack& a) {
  u32 n = 0;
  for (u64 k = 0; k < 10; ++k) n += a.gains[(a.slot + 20 - 9 + k) % 20].count;
  return n;
}

void set_point_subject(Shot& shot, Point p) {
  shot.subject_kind = SUBJECT_POINT;
  shot.subject_id = std::bit_cast<u32>(p.x);
  shot.subject_y = p.y;
}

bool attack_running(const BackdropWorld& world, u32 id) {
  return std::any_of(world.attacks.begin(), world.attacks.end(), [&](const Attack& a) { return !a.done && a.id == id; });
}

bool unit_present(const BackdropWorld& world, u32 id) {
  for (const Attack& a : world.attacks)
    for (const FrontUnit& u : a.units)
      if (u.id == id) return true;
  return false;
}

}  // namespace

const Attack* busiest_attack(const BackdropWorld& world) {
  const Attack* best = nullptr;
  u32 most = 0;
  for (const Attack& a : world.attacks) {
    if (a.done) continue;
    const u32 n = recent_gains(a);
    if (!best || n > most || (n == most && a.id < best->id)) {
      best = &a;
      most = n;
    }
  }
  return best;
}

std::optional<Point> subject_point(const BackdropWorld& world, f32 time, const Shot& subject,
                                   const std::optional<BeatFocus>& focus) {
  switch (subject.subject_kind) {
    case SUBJECT_POINT: return Point{std::bit_cast<f32>(subject.subject_id), subject.subject_y};
    case SUBJECT_ATTACK:
      for (const Attack& a : world.attacks)
        if (!a.done && a.id == subject.subject_id) return a.centre;
      return std::nullopt;
    case SUBJECT_UNIT: {
      const f32 f = std::clamp((time - world.now()) / 0.2f, 0.0f, 1.0f);
      for (const Attack& a : world.attacks)
        for (const FrontUnit& u : a.units)
          if (u.id == subject.subject_id)
            return Point{u.prev_pos.x + f * (u.pos.x - u.prev_pos.x), u.prev_pos.y + f * (u.pos.y - u.prev_pos.y)};
      return std::nullopt;
    }
    case SUBJECT_FREE:
      if (focus) return focus->point;
      if (world.input.has_focus()) return world.input.focus;
      return std::nullopt;
    default: return std::nullopt;
  }
}

std::optional<u32> column_subject(const BackdropWorld& world, bool fallback) {
  const StepInput& in = world.input;
  std::vector<const Attack*> candidates;
  for (const Attack& a : world.attacks) {
    if (a.done) continue;
    if (in.has_focus() && shot_span(a.centre, in.focus) > in.reach + 16.0f) continue;
    candidates.push_back(&a);
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Attack* a, const Attack* b) {
    const u32 na = recent_gains(*a), nb = recent_gains(*b);
    return na != nb ? na > nb : a->id < b->id;
  });
  for (const Attack* a : candidates) {
    const FrontUnit* pick = nullptr;
    f32 far = 0;
    for (const FrontUnit& u : a->units) {
      if (u.role != static_cast<u8>(UnitRole::Tank) || u.realm != a->attacker) continue;
      const f32 d = shot_span(u.pos, u.goal);
      if (d < 3.0f) continue;
      if (!pick || d > far || (d == far && u.id < pick->id)) {
        pick = &u;
        far = d;
      }
    }
    if (pick) return pick->id;
  }
  if (!fallback) return std::nullopt;
  const Attack* b = busiest_attack(world);
  if (!b) return std::nullopt;
  std::optional<u32> smallest;
  for (const FrontUnit& u : b->units)
    if (u.role == static_cast<u8>(UnitRole::Tank) && u.realm == b->attacker && (!smallest || u.id < *smallest))
      smallest = u.id;
  return smallest;
}

ShotKind next_shot_kind(Shot& shot, const BackdropWorld& world, ShotKind kind) {
  const bool column = column_subject(world, false).has_value();
  switch (kind) {
    case ShotKind::Establishing: return ShotKind::Push;
    case ShotKind::Push: {
      const f32 u = draw_unit(shot.rng);
      return column && u < 0.6f ? ShotKind::Column : ShotKind::Wide;
    }
    case ShotKind::Column: return ShotKind::Wide;
    case ShotKind::Wide: {
      const f32 u = draw_unit(shot.rng);
      if (u < 0.5f) return ShotKind::Push;
      if (u < 0.75f) return column ? ShotKind::Column : ShotKind::Push;
      return ShotKind::Establishing;
    }
    case ShotKind::Event: return ShotKind::Wide;
  }
  return ShotKind::Wide;
}

void start_shot(Shot& shot, const BackdropWorld& world, f32 time, ShotKind kind, bool held) {
  const Attack* b = busiest_attack(world);
  const BackdropScene& scene = backdrop_scene(world.scene);
  const Point anchor = b ? b->centre : scene.focus;
  f32 duration = 0;
  auto go_wide = [&] {
    kind = ShotKind::Wide;
    shot.subject_kind = SUBJECT_FREE;
    duration = 10.0f + 6.0f * draw_unit(shot.rng);
  };
  switch (kind) {
    case ShotKind::Establishing:
      set_point_subject(shot, anchor);
      duration = 12.0f + 3.0f * draw_unit(shot.rng);
      break;
    case ShotKind::Push:
      if (b) {
        shot.subject_kind = SUBJECT_ATTACK;
        shot.subject_id = b->id;
        duration = 10.0f;
      } else if (held) {
        set_point_subject(shot, scene.focus);
        duration = 10.0f;
      } else {
        go_wide();
      }
      break;
    case ShotKind::Column:
      if (const std::optional<u32> unit = column_subject(world, held)) {
        shot.subject_kind = SUBJECT_UNIT;
        shot.subject_id = *unit;
        duration = 8.0f;
      } else if (held) {
        set_point_subject(shot, anchor);
        duration = 8.0f;
      } else {
        go_wide();
      }
      break;
    case ShotKind::Wide: go_wide(); break;
    case ShotKind::Event:
      shot.subject_kind = SUBJECT_FREE;
      duration = std::numeric_limits<f32>::infinity();
      break;
  }
  const StepInput& in = world.input;
  const std::optional<Point> p = subject_point(world, time, shot, std::nullopt);
  const Point point = p ? *p : (in.has_focus() ? in.focus : scene.focus);
  bool cut = false;
  if (kind != ShotKind::Wide && kind != ShotKind::Event && in.has_focus()) {
    Point q = point;
    if (kind == ShotKind::Establishing) q = {point.x - 13.0f * std::cos(scene.yaw), point.y + 13.0f * std::sin(scene.yaw)};
    cut = shot_span(in.focus, q) > 110.0f;
  }
  shot.serial = shot.next_serial++;
  shot.start = time;
  shot.duration = duration;
  shot.point = point;
  shot.cut = cut;
  shot.held = held;
  shot.kind = static_cast<u8>(kind);
}

std::optional<FrameParams> shot_framing(const Shot& shot, const BackdropWorld& world, f32 time) {
  if (shot.subject_kind == SUBJECT_NONE) return std::nullopt;
  const ShotKind kind = static_cast<ShotKind>(shot.kind);
  if (kind == ShotKind::Wide || kind == ShotKind::Event) return std::nullopt;
  const f32 p = std::clamp((time - shot.start) / std::max(shot.duration, 0.001f), 0.0f, 1.0f);
  const f32 s = p * p * (3.0f - 2.0f * p);
  if (kind == ShotKind::Establishing) {
    const Point base = shot.subject_kind == SUBJECT_POINT ? Point{std::bit_cast<f32>(shot.subject_id), shot.subject_y}
                                                          : shot.point;
    const f32 yaw = backdrop_scene(world.scene).yaw;
    const f32 k = (s - 0.5f) * 26.0f;
    return FrameParams{{base.x + k * std::cos(yaw), base.y - k * std::sin(yaw)}, 1.12f, 0.0f, 0.92f};
  }
  const Point anchor = subject_point(world, time, shot, std::nullopt).value_or(shot.point);
  if (kind == ShotKind::Push)
    return FrameParams{anchor, 1.0f - (11.0f / 36.0f) * s, (2.0f * s - 1.0f) * 0.3f, 0.84f - 0.06f * s};
  return FrameParams{anchor, 5.0f / 9.0f, 0.0f, 0.72f};
}

void director_step(Shot& shot, const BackdropWorld& world, f32 t, const std::optional<BeatFocus>& focus, u8 active) {
  // 1. A requested shot at its time.
  if (shot.pending_kind != 255 && t >= shot.pending_at - 0.001f) {
    const ShotKind k = static_cast<ShotKind>(shot.pending_kind);
    const f32 at = shot.pending_at;
    shot.pending_kind = 255;
    shot.pending_at = 0;
    start_shot(shot, world, at, k, true);
    return;
  }
  // 2. The first shot.
  if (shot.subject_kind == SUBJECT_NONE) {
    start_shot(shot, world, t, ShotKind::Establishing, false);
    return;
  }
  // 3. The subject's point.
  if (const std::optional<Point> p = subject_point(world, t, shot, focus)) shot.point = *p;
  const ShotKind kind = static_cast<ShotKind>(shot.kind);
  // 4. A held shot runs to its end.
  if (shot.held) {
    if (shot.start + shot.duration > t) return;
    start_shot(shot, world, t, next_shot_kind(shot, world, kind), false);
    return;
  }
  // 5. An event shot lasts while the beat has a focus.
  if (kind == ShotKind::Event) {
    if (focus) return;
    start_shot(shot, world, t, ShotKind::Wide, false);
    return;
  }
  // 6. A beat interrupts.
  if (focus) {
    std::optional<Point> look;
    if (const std::optional<FrameParams> f = shot_framing(shot, world, t)) look = f->anchor;
    else if (world.input.has_focus()) look = world.input.focus;
    const bool big = active == static_cast<u8>(BeatKind::Sink) || active == static_cast<u8>(BeatKind::Bomb) ||
                     active == static_cast<u8>(BeatKind::Card);
    if (big || (look && shot_span(focus->point, *look) > 25.0f)) {
      start_shot(shot, world, t, ShotKind::Event, false);
      return;
    }
  }
  // 7. The end of the shot, by its subject.
  bool over = t >= shot.start + shot.duration;
  if (shot.subject_kind == SUBJECT_ATTACK && !attack_running(world, shot.subject_id)) over = true;
  if (shot.subject_kind == SUBJECT_UNIT && !unit_present(world, shot.subject_id)) over = true;
  if (over) start_shot(shot, world, t, next_shot_kind(shot, world, kind), false);
}

}  // namespace wq::view::backdrop
