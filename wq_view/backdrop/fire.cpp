#include "wq_view/backdrop/fire.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/numeric.h"
#include "wq_view/backdrop/random.h"
#include "wq_view/backdrop/units.h"

namespace wq::view::backdrop {

namespace {

constexpr std::string_view FIRE_LOG = "wq_app::backdrop_world";

f32 fire_span(Point a, Point b) {
  const f32 dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

bool ready(const FrontUnit& u, f32 now) { return u.rejoin_at == 0 || u.rejoin_at <= now; }
bool is_tank(const FrontUnit& u) { return u.role == static_cast<u8>(UnitRole::Tank); }
bool shooter_ready(const FrontUnit& u, f32 now) { return is_tank(u) && ready(u, now) && now - u.active_from >= 1.0f; }

// A unit the shooter may aim at.
bool fair_target(const FrontUnit& s, const FrontUnit& t, f32 now) {
  return t.realm != s.realm && t.role != static_cast<u8>(UnitRole::Artillery) && now >= t.active_from && in_cone(s, t);
}

std::string point_text(Point p) { return fmt::format("({:.2f}, {:.2f})", p.x, p.y); }

// The staged shot of this step: the attack, its tank and the tank's target.
struct StagedShot {
  u32 attack_id = 0;
  u32 shooter = 0;
  u32 target = 0;
};

std::optional<StagedShot> find_staged_shot(BackdropWorld& world, f32 now) {
  BackdropStage& stage = world.stage;
  const StepInput& in = world.input;
  struct Candidate {
    f32 score;
    const Attack* attack;
  };
  std::vector<Candidate> candidates;
  for (const Attack& a : world.attacks) {
    if (a.done || a.defender == 0) continue;
    f32 score = 0;
    if (in.has_focus()) {
      score = fire_span(a.centre, in.focus);
    } else {
      u32 n = 0;
      for (u64 k = 0; k < 10; ++k) n += a.gains[(a.slot + 20 - 9 + k) % 20].count;
      score = -static_cast<f32>(n);
    }
    candidates.push_back({score, &a});
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
    const auto c = total_cmp(x.score, y.score);
    return c != 0 ? c < 0 : x.attack->id < y.attack->id;
  });
  struct Pair {
    u32 cls;
    f32 dist;
    u32 s, t;
    bool operator<(const Pair& o) const {
      if (cls != o.cls) return cls < o.cls;
      if (dist != o.dist) return dist < o.dist;
      if (s != o.s) return s < o.s;
      return t < o.t;
    }
  };
  std::optional<StagedShot> remembered;
  for (const Candidate& c : candidates) {
    std::optional<Pair> best;
    for (const FrontUnit& s : c.attack->units) {
      if (!shooter_ready(s, now)) continue;
      for (const FrontUnit& t : c.attack->units) {
        if (t.realm == s.realm || t.role == static_cast<u8>(UnitRole::Artillery) || !ready(t, now) ||
            now < t.active_from || !in_cone(s, t))
          continue;
        const Pair p{t.role == stage.hit_kind ? 0u : 1u, fire_span(s.pos, t.pos), s.id, t.id};
        if (!best || p < *best) best = p;
      }
    }
    if (!best) continue;
    const StagedShot shot{c.attack->id, best->s, best->t};
    if (best->cls == 0) return shot;
    if (!remembered) remembered = shot;
  }
  if (!remembered && now > stage.hit_at + 1.0f) {
    log::warn(FIRE_LOG, "backdrop: no tank in reach of a squad for the staged hit");
    stage.hit_kind = 2;
  }
  return remembered;
}

FrontUnit* unit_by_id(std::vector<FrontUnit>& units, u32 id) {
  for (FrontUnit& u : units)
    if (u.id == id) return &u;
  return nullptr;
}

void fire_attack(BackdropWorld& world, Attack& attack, const std::optional<StagedShot>& staged, f32 now,
                 StepFire& out) {
  f32 kill_gap = attack.last_kill;
  const bool staged_here = staged && staged->attack_id == attack.id;
  std::vector<u32> shooters;
  for (const FrontUnit& u : attack.units)
    if (shooter_ready(u, now)) shooters.push_back(u.id);
  for (u32 sid : shooters) {
    FrontUnit* s = unit_by_id(attack.units, sid);
    if (!s) continue;  // killed earlier in this step
    const bool staged_shooter = staged_here && staged->shooter == sid;
    if (staged_shooter) {
      s->aim_kind = 1;
      s->aim_id = staged->target;
      s->next_fire = world.stage.hit_at - 0.15f;
    } else if (now - 0.001f > s->next_fire) {
      s->next_fire = now + 1.25f * jitter(s->fire_key ^ s->shots ^ TAG_STAL);
    }
    bool first_shot = true;
    while (now + 0.2f >= s->next_fire) {
      const f32 t = s->next_fire;
      const FrontUnit* target = nullptr;
      if (attack.defender != 0) {
        if (s->aim_kind == 1) {
          const FrontUnit* aimed = unit_by_id(attack.units, s->aim_id);
          if (aimed && fair_target(*s, *aimed, now)) target = aimed;
        }
        if (!target) {
          f32 best = 0;
          for (const FrontUnit& u : attack.units) {
            if (!fair_target(*s, u, now)) continue;
            const f32 d = fire_span(s->pos, u.pos);
            if (!target || d < best || (d == best && u.id < target->id)) {
              target = &u;
              best = d;
            }
          }
        }
      }
      const Point aimed_at = target ? target->pos
                                    : Point{s->pos.x + 6.0f * std::cos(s->heading), s->pos.y + 6.0f * std::sin(s->heading)};
      bool kill = false;
      const bool staged_shot = staged_shooter && first_shot;
      if (target) {
        const f32 u = jitter((s->shots * 0x9E3779B9u) ^ s->fire_key ^ TAG_HIT);
        if (staged_shot && target->id == staged->target) {
          kill = true;
        } else {
          const bool held = target->rejoin_at != 0 && now < target->rejoin_at;
          kill = !world.calm && !held && u < 0.2f && t - kill_gap >= 4.0f && t - target->arrived_at >= 3.0f;
        }
      }
      if (staged_shot) {
        const std::string camera = world.input.has_focus() ? point_text(world.input.focus) : "none";
        log::info(FIRE_LOG, "backdrop: staged hit at {:.2f} s on push {}: tank {} at {} on {}, the camera at {}", t,
                  attack.id, s->id, point_text(s->pos), point_text(aimed_at), camera);
        world.stage.hit_kind = 2;
      }
      out.tracers.push_back({t, s->id, s->pos, s->heading, aimed_at, s->realm, kill});
      const u32 target_id = target ? target->id : 0;
      if (target) {
        s->aim_kind = 1;
        s->aim_id = target_id;
      } else {
        s->aim_kind = 0;
      }
      s->next_fire += 2.5f * (0.85f + 0.3f * jitter(s->shots ^ s->fire_key ^ TAG_GAP));
      s->shots += 1;
      first_shot = false;
      if (kill) {
        const auto it = std::find_if(attack.units.begin(), attack.units.end(),
                                     [&](const FrontUnit& u) { return u.id == target_id; });
        Wreck wreck{*it, t + 0.15f};
        wreck.unit.prev_pos = wreck.unit.pos;
        wreck.unit.vel = {0, 0};
        wreck.unit.prev_heading = wreck.unit.heading;
        out.wrecks.push_back(wreck);
        attack.units.erase(it);
        kill_gap = t;
        s = unit_by_id(attack.units, sid);  // the list moved
        if (!s) break;
      }
    }
  }
  attack.last_kill = kill_gap;
}

}  // namespace

bool in_cone(const FrontUnit& shooter, const FrontUnit& target) {
  const Point v{target.pos.x - shooter.pos.x, target.pos.y - shooter.pos.y};
  const f32 d = std::sqrt(v.x * v.x + v.y * v.y);
  if (!(d <= 16.0f && d > 0.0001f)) return false;
  return (std::cos(shooter.heading) * v.x + std::sin(shooter.heading) * v.y) / d >= 0.5f;
}

StepFire fire_units(BackdropWorld& world) {
  const f32 now = world.now();
  std::erase_if(world.tracers, [&](const Tracer& t) { return now - t.at >= 1.0f; });
  std::erase_if(world.wrecks, [&](const Wreck& w) { return now - w.died_at >= 6.0f; });
  std::optional<StagedShot> staged;
  if (world.stage.hit_kind != 2) staged = find_staged_shot(world, now);
  StepFire out;
  for (Attack& a : world.attacks)
    if (!a.done) fire_attack(world, a, staged, now, out);
  return out;
}

void upkeep_effects(BackdropWorld& world, StepFire fire) {
  const f32 now = world.now();
  world.tracers.insert(world.tracers.end(), fire.tracers.begin(), fire.tracers.end());
  world.wrecks.insert(world.wrecks.end(), fire.wrecks.begin(), fire.wrecks.end());
  std::erase_if(world.shells, [&](const Shell& s) { return now - s.at >= 2.6f; });
  std::erase_if(world.leaving, [&](const LeavingUnit& u) { return now - u.left_at >= 1.0f; });
  for (LeavingUnit& u : world.leaving) drive(u.unit, u.unit.heading);
}

}  // namespace wq::view::backdrop
