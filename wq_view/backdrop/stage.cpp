#include "wq_view/backdrop/stage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_view/backdrop/build.h"
#include "wq_view/backdrop/director.h"
#include "wq_view/backdrop/random.h"
#include "wq_view/backdrop/sea.h"
#include "wq_view/backdrop/territory.h"

namespace wq::view::backdrop {

namespace {

constexpr std::string_view STAGE_LOG = "wq_app::backdrop_stage";
constexpr f32 SEA_SPEED = 2.4f;

f32 stage_span(Point a, Point b) {
  const f32 dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

u32 gains_of_ten(const Attack& a) {
  u32 n = 0;
  for (u64 k = 0; k < 10; ++k) n += a.gains[(a.slot + 20 - 9 + k) % 20].count;
  return n;
}

// The centre and radius the actors are chosen around: the camera's focus, else the scene's.
std::pair<Point, f32> actor_centre(const BackdropWorld& world) {
  if (world.input.has_focus()) return {world.input.focus, world.input.reach};
  return {backdrop_scene(world.scene).focus, 60.0f};
}

// A random landing or sink ending at e stays clear of a capture's staged landing or sink.
bool guard_allows(const BackdropStage& stage, f32 t, f32 e) {
  const StagedBeat& s = stage.staged;
  return s.state == 2 || s.kind > 1 || s.at >= e + 1.0f || t >= s.until;
}

u32 take_id(BackdropStage& stage) { return stage.next_id++; }

void push_event(BackdropStage& stage, u8 kind, u32 id, f32 from, f32 until, decltype(BeatEvent::payload) payload) {
  stage.events.push_back({kind, id, from, until, std::move(payload)});
}

void push_caption(BackdropStage& stage, std::vector<CaptionSpan> spans, f32 time, u32 id) {
  stage.captions.push_back({std::move(spans), time, id});
}

f32 crossing_length(const BackdropWorld& world, u64 crossing) { return world.crossings[crossing].length(); }

bool boat_under_way(const BackdropWorld& world, f32 t) {
  for (const Boat& b : world.boats) {
    const f32 d = b.distance + (t - b.start) * SEA_SPEED;
    if (d >= 0 && d < crossing_length(world, b.crossing)) return true;
  }
  return false;
}

bool sink_pending(const BackdropStage& stage, f32 t) {
  for (const BeatEvent& e : stage.events) {
    if (e.kind != 3) continue;
    const SinkBeat& s = std::get<SinkBeat>(e.payload);
    if (s.start > t || t <= s.sink_time + 4.0f) return true;
  }
  return false;
}

void sea_beat(BackdropStage& stage, BackdropWorld& world, f32 t) {
  if (t < stage.next_sea || world.crossings.empty()) return;
  if (boat_under_way(world, t) || sink_pending(stage, t)) return;
  bool staged = false;
  if (!world.calm && !world.warships.empty()) {
    const f32 u = draw_unit(stage.rng);
    if (u < 1.0f / 3.0f) {
      const u64 w = xorshift32(stage.rng) % world.warships.size();
      const f32 meet = world.warships[w].meet;
      const f32 lead = std::min(meet / SEA_SPEED, 16.0f);
      const f32 s = t + lead, e = s + 6.5f;
      if (!beat_busy(stage, s, e, BeatKind::Sink) && guard_allows(stage, t, e)) {
        stage_sink(stage, world, t, w, meet - lead * SEA_SPEED);
        staged = true;
      }
    }
  }
  if (!staged) {
    if (const std::optional<u64> c = pick_crossing(stage, world)) {
      const f32 len = crossing_length(world, *c);
      if (guard_allows(stage, t, t + len / SEA_SPEED)) {
        stage_landing(stage, world, t, *c, 0.0f);
        staged = true;
      }
    }
  }
  const f32 next = staged ? 20.0f + 16.0f * draw_unit(stage.rng) : 2.0f;
  stage.next_sea = t + next;
}

void play_staged_beat(BackdropStage& stage, BackdropWorld& world, f32 t) {
  StagedBeat& s = stage.staged;
  if (s.state != 0 || t < s.at) return;
  s.state = 1;
  switch (static_cast<BeatKind>(s.kind)) {
    case BeatKind::Landing: stage_landing(stage, world, s.at, s.row, s.offset); break;
    case BeatKind::Sink: stage_sink(stage, world, s.at, s.row, s.offset); break;
    case BeatKind::Fighters: {
      const std::optional<FighterFront> front = fighter_front(world, true);
      stage_fighters(stage, world, s.at, front.value_or(FighterFront{backdrop_scene(world.scene).focus, {1, 0}, 1}));
      break;
    }
    case BeatKind::Bomb:
      if (!stage_bomb(stage, world, s.at + 4.5f, s.variant))
        log::warn(STAGE_LOG, "backdrop: no bomb to stage (no silo, or no city in a SAM's reach)");
      break;
    case BeatKind::Card: stage_card(stage, world, s.at, card_realm(world, false).value_or(1)); break;
    case BeatKind::Hit:
      stage.hit_at = s.at + 0.2f;
      stage.hit_kind = s.variant & 1u;
      break;
  }
}

void air_beats(BackdropStage& stage, BackdropWorld& world, f32 t) {
  if (!stage.air_opened && t >= stage.next_air) {
    const u16 realm = card_realm(world, false).value_or(1);
    const std::optional<FighterFront> front = fighter_front(world, false);
    if (front && !beat_busy(stage, t, t + 10.0f, BeatKind::Fighters)) {
      stage_fighters(stage, world, t, *front);
      stage.air_opened = true;
    } else if (!beat_busy(stage, t, t + 6.4f, BeatKind::Card)) {
      stage_card(stage, world, t, realm);
      stage.air_opened = true;
    }
    stage.next_air = t + (world.calm ? 80.0f : 32.0f + 20.0f * draw_unit(stage.rng));
  }
  if (stage.air_opened && t >= stage.next_air) {
    f32 next = 2.0f;
    if (!beat_busy(stage, t, t + 10.0f, BeatKind::Fighters)) {
      if (const std::optional<FighterFront> front = fighter_front(world, true)) {
        stage_fighters(stage, world, t, *front);
        next = world.calm ? 80.0f : 32.0f + 20.0f * draw_unit(stage.rng);
      }
    }
    stage.next_air = t + next;
  }
}

void bomb_beat(BackdropStage& stage, BackdropWorld& world, f32 t) {
  if (world.calm || t < std::max(stage.next_bomb, 50.0f)) return;
  const f32 launch = t + 4.5f;
  f32 next = 2.0f;
  if (!beat_busy(stage, t, launch + 7.2f, BeatKind::Bomb) && stage_bomb(stage, world, launch, 2))
    next = stage.long_bomb_gap ? 300.0f : 90.0f + 40.0f * draw_unit(stage.rng);
  stage.next_bomb = t + next;
}

void card_beat(BackdropStage& stage, BackdropWorld& world, f32 t) {
  if (t < stage.next_card) return;
  f32 next = 3.0f;
  if (!beat_busy(stage, t, t + 6.4f, BeatKind::Card)) {
    if (const std::optional<u16> realm = card_realm(world, true)) {
      stage_card(stage, world, t, *realm);
      next = 65.0f + 30.0f * draw_unit(stage.rng);
    }
  }
  stage.next_card = t + next;
}

}  // namespace

bool beat_busy(const BackdropStage& stage, f32 b0, f32 b1, BeatKind kind) {
  for (const BeatWindow& w : stage.windows) {
    const bool wide = (kind == BeatKind::Card && w.kind == static_cast<u8>(BeatKind::Bomb)) ||
                      (kind == BeatKind::Bomb && w.kind == static_cast<u8>(BeatKind::Card));
    const f32 m = wide ? 12.0f : 8.0f;
    if (!(w.start >= b1 + m || b0 >= w.end + m)) return true;
  }
  return false;
}

std::string_view realm_name(const BackdropWorld& world, u16 realm) {
  const u16 r = std::clamp<u16>(realm, 1, 4);
  return sim::culture_name(world.realm(r).culture);
}

std::string card_name(u8 culture) {
  const sim::CultureCard* card = sim::culture_by_id(culture);
  if (!card) return "its card";
  const std::string_view line = card->item_text;
  return std::string(line.substr(0, line.find(':')));
}

void stage_landing(BackdropStage& stage, BackdropWorld& world, f32 t, u64 crossing, f32 offset) {
  const SeaRoute& route = world.crossings[crossing];
  const f32 arrival = t + (route.length() - offset) / SEA_SPEED;
  world.boats.push_back({crossing, offset, t});
  const u32 id = take_id(stage);
  push_event(stage, 2, id, t, arrival, LandingBeat{});
  push_caption(stage,
               {{std::string(realm_name(world, route.from)), route.from},
                {" lands on the coast of ", 0},
                {std::string(realm_name(world, route.to)), route.to}},
               arrival, id);
}

void stage_sink(BackdropStage& stage, const BackdropWorld& world, f32 t, u64 warship, f32 offset) {
  const Warship& w = world.warships[warship];
  const f32 d = t + (w.meet - offset) / SEA_SPEED;
  stage.sinks.push_back({w.fleet, d});
  const u32 id = take_id(stage);
  push_event(stage, 3, id, d, d + 6.5f, SinkBeat{warship, w.fleet, offset, t, d});
  stage.windows.push_back({d, d + 6.5f, static_cast<u8>(BeatKind::Sink)});
  const u16 fleet_realm = world.fleets[w.fleet].realm;
  push_caption(stage,
               {{std::string(realm_name(world, fleet_realm)), fleet_realm},
                {"'s warship sank a landing boat of ", 0},
                {std::string(realm_name(world, w.realm)), w.realm}},
               d + 2.3f, id);
}

void stage_fighters(BackdropStage& stage, const BackdropWorld& world, f32 t, const FighterFront& front) {
  const u32 id = take_id(stage);
  push_event(stage, 4, id, t, t + 10.0f, FightersBeat{front.point, front.heading, front.realm});
  stage.windows.push_back({t, t + 10.0f, static_cast<u8>(BeatKind::Fighters)});
  push_caption(stage, {{std::string(realm_name(world, front.realm)), front.realm}, {" fighters strafe the front", 0}},
               t + 5.0f, id);
}

bool stage_bomb(BackdropStage& stage, const BackdropWorld& world, f32 launch, u8 variant) {
  u16 bomber = 0;
  for (u16 r = 1; r <= 4 && bomber == 0; ++r)
    if (world.realm(r).silo) bomber = r;
  if (bomber == 0) return false;
  const Point silo = *world.realm(bomber).silo;
  std::optional<Point> city;
  u16 target_realm = 0;
  f32 nearest = 0;
  for (u16 r = 1; r <= 4; ++r) {
    const BackdropRealm& realm = world.realm(r);
    if (r == bomber || !realm.sam) continue;
    for (const City& c : realm.cities) {
      const Point p{c.x, c.y};
      if (stage_span(p, *realm.sam) > 90.0f) continue;
      const f32 d = stage_span(p, silo);
      if (!city || d < nearest) {
        city = p;
        nearest = d;
        target_realm = r;
      }
    }
  }
  if (!city) return false;
  u16 victim = target_realm;
  const i32 cx = floor_tile(city->x), cy = floor_tile(city->y);
  if (cx >= 0 && cy >= 0 && static_cast<u32>(cx) < world.width && static_cast<u32>(cy) < world.height) {
    const u16 o = world.owner[static_cast<u32>(cy) * world.width + static_cast<u32>(cx)];
    if (o != 0) victim = o;
  }
  const f32 chance = draw_unit(stage.rng);
  const bool intercepted = variant == 0 ? false : (variant == 1 ? true : chance < 0.8f);
  const u32 seed = xorshift32(stage.rng);
  const u32 id = take_id(stage);
  const Point sam = *world.realm(target_realm).sam;
  push_event(stage, 0, id, launch - 4.5f, launch + 7.2f,
             BombBeat{silo, *city, sam, launch, seed, bomber, target_realm, intercepted});
  stage.windows.push_back({launch - 4.5f, launch + 7.2f, static_cast<u8>(BeatKind::Bomb)});
  if (intercepted) {
    push_caption(stage,
                 {{std::string(realm_name(world, target_realm)), target_realm},
                  {" intercepted a nuke from ", 0},
                  {std::string(realm_name(world, bomber)), bomber}},
                 launch + 2.6f + 1.2f, id);
  } else {
    push_caption(stage,
                 {{std::string(realm_name(world, bomber)), bomber},
                  {"'s bomb falls on ", 0},
                  {std::string(realm_name(world, victim)), victim}},
                 launch + 1.2f + 4.0f, id);
  }
  return true;
}

void stage_card(BackdropStage& stage, BackdropWorld& world, f32 t, u16 realm) {
  const u32 id = take_id(stage);
  push_event(stage, 6, id, t, t + 6.4f, CardBeat{realm});
  stage.windows.push_back({t, t + 6.4f, static_cast<u8>(BeatKind::Card)});
  world.realm(std::clamp<u16>(realm, 1, 4)).card_played = true;
  const u8 culture = world.realm(std::clamp<u16>(realm, 1, 4)).culture;
  push_caption(stage, {{std::string(realm_name(world, realm)), realm}, {" plays " + card_name(culture), 0}}, t + 2.5f,
               id);
}

std::optional<u64> pick_crossing(BackdropStage& stage, const BackdropWorld& world) {
  if (world.crossings.empty()) return std::nullopt;
  std::vector<u64> candidates;
  for (u64 i = 0; i < world.crossings.size(); ++i)
    if (world.crossings[i].sea_tiles >= 20 && world.crossings[i].sea_tiles <= 160) candidates.push_back(i);
  if (candidates.empty())
    for (u64 i = 0; i < world.crossings.size(); ++i) candidates.push_back(i);
  return candidates[xorshift32(stage.rng) % candidates.size()];
}

std::optional<FighterFront> fighter_front(const BackdropWorld& world, bool force) {
  const auto [centre, radius] = actor_centre(world);
  const Attack* pick = nullptr;
  u32 best = 0;
  for (const Attack& a : world.attacks) {
    if (a.done || stage_span(a.centre, centre) > radius) continue;
    const u32 n = gains_of_ten(a);
    if (!pick || n > best || (n == best && a.id < pick->id)) {
      pick = &a;
      best = n;
    }
  }
  if (!pick && force) {
    f32 nearest = 0;
    for (const Attack& a : world.attacks) {
      if (a.done) continue;
      const f32 d = stage_span(a.centre, centre);
      if (!pick || d < nearest || (d == nearest && a.id < pick->id)) {
        pick = &a;
        nearest = d;
      }
    }
  }
  if (!pick) return std::nullopt;
  const i32 x = floor_tile(pick->centre.x), y = floor_tile(pick->centre.y);
  if (x < 0 || y < 0 || static_cast<u32>(x) >= world.width || static_cast<u32>(y) >= world.height) return std::nullopt;
  const u32 tile = static_cast<u32>(y) * world.width + static_cast<u32>(x);
  return FighterFront{pick->centre, advance_dir(world, tile, pick->attacker), pick->attacker};
}

std::optional<u16> card_realm(const BackdropWorld& world, bool by_activity) {
  const Point centre = actor_centre(world).first;
  auto anchor_distance = [&](u16 r) {
    const BackdropRealm& realm = world.realm(r);
    if (realm.cities.empty()) return std::numeric_limits<f32>::infinity();
    return stage_span({realm.cities[0].x, realm.cities[0].y}, centre);
  };
  if (!by_activity) {
    u16 best = 1;
    for (u16 r = 2; r <= 4; ++r)
      if (anchor_distance(r) < anchor_distance(best)) best = r;
    return best;
  }
  std::array<u16, 4> order{1, 2, 3, 4};
  std::array<u32, 4> taken{};
  for (const auto& row : world.history)
    for (usize k = 0; k < 4; ++k) taken[k] += row[k];
  std::stable_sort(order.begin(), order.end(), [&](u16 a, u16 b) { return taken[a - 1u] > taken[b - 1u]; });
  for (u16 r : order)
    if (anchor_distance(r) <= 120.0f) return r;
  return std::nullopt;
}

std::optional<BeatFocus> beat_focus(const std::vector<BeatEvent>& events, const BackdropWorld& world, f32 t) {
  for (const BeatEvent& e : events) {
    if ((e.kind != 0 && e.kind != 1) || !(e.shown_from <= t && t < e.shown_until)) continue;
    const BombBeat& b = std::get<BombBeat>(e.payload);
    const Point d{b.silo.x - b.target.x, b.silo.y - b.target.y};
    const f32 k = std::clamp(30.0f / std::max(std::sqrt(d.x * d.x + d.y * d.y), 1.0f), 0.15f, 0.5f);
    return BeatFocus{{b.target.x + k * d.x, b.target.y + k * d.y}, 14.0f};
  }
  for (const BeatEvent& e : events) {
    if (e.kind != 3) continue;
    const SinkBeat& s = std::get<SinkBeat>(e.payload);
    if (!(s.sink_time - 6.0f <= t && t < s.sink_time + 5.0f)) continue;
    const Warship& w = world.warships[s.warship];
    const f32 along = std::min((t - s.start) * SEA_SPEED + s.start_offset, w.meet + 5.52f);
    return BeatFocus{path_point_at(w, along).point, -6.0f};
  }
  for (const BeatEvent& e : events) {
    if (e.kind != 4 || !(e.shown_from <= t && t < e.shown_until)) continue;
    return BeatFocus{std::get<FightersBeat>(e.payload).front, 0.0f};
  }
  for (const BeatEvent& e : events) {
    if (e.kind != 6 || !(e.shown_from <= t && t < e.shown_until)) continue;
    const u16 realm = std::clamp<u16>(std::get<CardBeat>(e.payload).realm, 1, 4);
    const std::vector<City>& cities = world.realm(realm).cities;
    if (cities.empty()) continue;
    return BeatFocus{{cities[0].x, cities[0].y}, 0.0f};
  }
  for (const Boat& b : world.boats) {
    const SeaRoute& r = world.crossings[b.crossing];
    const f32 d = b.distance + (t - b.start) * SEA_SPEED;
    const f32 ahead = (r.length() - d) / SEA_SPEED;
    if (ahead >= -3.0f && ahead < 5.0f) return BeatFocus{tile_centre(world, r.end_tile), 0.0f};
  }
  for (const LandingMark& m : world.landings) {
    const f32 age = t - m.at;
    if (m.attack_id != 0 && age >= 0.0f && age < 3.5f) return BeatFocus{tile_centre(world, m.tile), 0.0f};
  }
  return std::nullopt;
}

LaunchShot bomb_launch_shot(const std::vector<BeatEvent>& events, f32 t) {
  for (const BeatEvent& e : events) {
    const auto* b = std::get_if<BombBeat>(&e.payload);
    if (b == nullptr || b->intercepted) continue;
    // The burst at the lens (1.6 s into the shot's clock) comes as the bomb lands.
    const f32 clock = t - (b->launch + 1.2f + 4.0f - 1.6f);
    if (clock >= 0.0f && clock < 2.4f) return {1, clock};
  }
  return {};
}

void ground_blast(BackdropWorld& world, Point point) {
  const i64 cx = floor_tile(point.x), cy = floor_tile(point.y);
  for (i64 y = cy - 7; y <= cy + 7; ++y) {
    for (i64 x = cx - 7; x <= cx + 7; ++x) {
      if (x < 0 || y < 0 || x >= world.width || y >= world.height) continue;
      const u32 t = static_cast<u32>(y * world.width + x);
      if (!world.is_land(t)) continue;
      const f32 d = stage_span(tile_centre(world, t), point);
      if (d > 7.0f) continue;
      u32& m = world.marks[t];
      m = (m & ~MARK_FALLOUT_AGE) | MARK_FALLOUT;
      if (d <= 2.0f) m |= MARK_CRATER;
      std::erase_if(world.fallout, [&](const Fallout& f) { return f.tile == t; });
      world.fallout.push_back({t, world.tick, world.tick + 100});
      mark_dirty(world, t);
    }
  }
}

void prune_captions(std::vector<Caption>& captions, f32 t) {
  std::erase_if(captions, [&](const Caption& c) { return t - c.time >= 40.0f; });
}

void stage_step(BackdropStage& stage, BackdropWorld& world) {
  const f32 t = world.now();
  if (t < 0) return;
  // 1. Bombs reaching the ground.
  for (BeatEvent& e : stage.events) {
    if (e.kind != 0) continue;
    const BombBeat& b = std::get<BombBeat>(e.payload);
    if (b.intercepted || !(t >= b.launch + 1.2f + 4.0f)) continue;
    e.kind = 1;
    ground_blast(world, b.target);
  }
  // 2-7. The beats.
  play_staged_beat(stage, world, t);
  sea_beat(stage, world, t);
  air_beats(stage, world, t);
  bomb_beat(stage, world, t);
  card_beat(stage, world, t);
  // 8-9. Forgetting.
  std::erase_if(stage.events, [&](const BeatEvent& e) { return t >= e.shown_until + 15.0f; });
  std::erase_if(stage.windows, [&](const BeatWindow& w) { return t >= w.end + 12.0f; });
  prune_captions(stage.captions, t);
  // 10-11. The focus and the director.
  const std::optional<BeatFocus> focus = beat_focus(stage.events, world, t);
  u8 active = 255;
  for (const BeatWindow& w : stage.windows) {
    if (w.start <= t && t < w.end) {
      active = w.kind;
      break;
    }
  }
  director_step(stage.shot, world, t, focus, active);
}

// ---------------------------------------------------------------- a capture's staged beat

const std::array<StageBeatName, 9>& stage_beat_names() {
  static const std::array<StageBeatName, 9> names{{{"landing", {0, 2}},
                                                   {"sink", {1, 2}},
                                                   {"fighters", {2, 2}},
                                                   {"bomb", {3, 2}},
                                                   {"intercept", {3, 1}},
                                                   {"blast", {3, 0}},
                                                   {"card", {4, 2}},
                                                   {"hit", {5, 1}},
                                                   {"hit-men", {5, 0}}}};
  return names;
}

Result<StageBeatChoice> parse_stage_beat(std::string_view name) {
  // The name is compared with its ASCII letters lower-cased, nothing else: a
  // name with spaces around it is not one of the beats.
  const std::string word = ascii_lower(name);
  for (const StageBeatName& n : stage_beat_names())
    if (word == n.name) return n.choice;
  return fail(fmt::format("--backdrop-stage landing|sink|fighters|bomb|intercept|blast|card|hit|hit-men, not {}", name));
}

void schedule_staged_beat(BackdropStage& stage, const BackdropWorld& world, u8 kind, u8 variant, f32 peak) {
  StagedBeat s;
  s.kind = kind;
  s.variant = variant;
  s.state = 0;
  auto window = [&](u8 k) { stage.windows.push_back({s.at, s.until, k}); };
  switch (static_cast<BeatKind>(kind)) {
    case BeatKind::Landing: {
      const std::optional<u64> c = pick_crossing(stage, world);
      if (!c) return;
      const f32 len = world.crossings[*c].length();
      const f32 a = peak - 0.5f;
      s.row = *c;
      s.at = std::max(a - len / SEA_SPEED, 0.0f);
      s.offset = std::max(len - (a - s.at) * SEA_SPEED, 0.0f);
      s.until = a;
      break;
    }
    case BeatKind::Sink: {
      if (world.warships.empty()) return;
      const u64 w = xorshift32(stage.rng) % world.warships.size();
      const f32 meet = world.warships[w].meet;
      const f32 g = peak - 2.3f - 0.3f;
      const f32 lead = std::min({meet / SEA_SPEED, 16.0f, std::max(g, 0.0f)});
      s.row = w;
      s.at = g - lead;
      s.offset = meet - lead * SEA_SPEED;
      s.until = g + 6.5f;
      window(static_cast<u8>(BeatKind::Sink));
      break;
    }
    case BeatKind::Fighters:
      s.at = peak - 5.0f;
      s.until = peak + 5.0f;
      window(static_cast<u8>(BeatKind::Fighters));
      break;
    case BeatKind::Bomb: {
      const f32 launch = variant == 0 ? peak - 1.2f - 4.0f - 0.3f : (variant == 2 ? peak - 0.6f : peak - 2.6f - 1.2f - 0.25f);
      s.at = launch - 4.5f;
      s.until = launch + 7.2f;
      window(static_cast<u8>(BeatKind::Bomb));
      break;
    }
    case BeatKind::Card:
      s.at = peak - 1.2f - 2.5f;
      s.until = s.at + 6.4f;
      window(static_cast<u8>(BeatKind::Card));
      break;
    case BeatKind::Hit:
      s.at = peak - 0.2f;
      s.until = peak + 1.0f;
      break;
    default: return;
  }
  stage.staged = s;
}

}  // namespace wq::view::backdrop
