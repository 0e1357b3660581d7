#include "wq_app/captures/pickshot/map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "wq_app/captures/capture_picks.h"
#include "wq_app/captures/pickshot/sams.h"
#include "wq_app/window/session.h"
#include "wq_base/panic.h"
#include "wq_sim/event.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/trench.h"

namespace wq::app {
namespace {

using sim::PickKind;
using sim::TechId;

constexpr std::array<std::string_view, 18> MAP_STATES{
    "tiers",  "map-fitting", "tarp",  "scorched-ring", "belt-armed", "belt-spent", "mines", "fuse-9",      "fuse-2",
    "fuse-6", "blow",        "crater", "hatch",        "count",      "count-plain", "far",  "spark", "battery-fire"};

constexpr std::array POST_RESEARCH{TechId::Engineering, TechId::Logistics, TechId::Fortification};
constexpr std::array MAP_ENGINEERING{TechId::Engineering};

constexpr u8 pick_of(PickKind p) { return static_cast<u8>(p); }
constexpr u8 BASTION = pick_of(PickKind::Bastion), BATTERY = pick_of(PickKind::Battery),
             SCORCHED = pick_of(PickKind::Scorched);

constexpr std::array<PostSpec, 9> BORDER_SET{{{1, BASTION, true},
                                              {3, BATTERY, true},
                                              {6, SCORCHED, true},
                                              {6, BASTION, true},
                                              {1, BATTERY, true},
                                              {1, SCORCHED, false},
                                              {3, BASTION, false},
                                              {6, BATTERY, false},
                                              {3, SCORCHED, false}}};

constexpr u32 MAP_SETTLE_TICKS = 85;
constexpr u32 PUSH_WAIT_TICKS = 1500;
constexpr u32 BELT_WAIT_TICKS = 1200;
constexpr u32 POST_FIRE_WAIT_TICKS = 400;
constexpr f64 MAP_POST_SPACING = 19.0;

// The realm's fixed Defense Post path.
u8& post_choice(sim::Match& m, u16 realm) {
  WQ_ASSERT(realm < m.realm_rules.size());
  return m.realm_rules[realm].picks[0];
}

std::vector<u32> tiles_of(std::span<const PlacedPost> posts) {
  std::vector<u32> tiles;
  tiles.reserve(posts.size());
  for (const PlacedPost& p : posts) tiles.push_back(p.tile);
  return tiles;
}

SceneFocus framed_on(const sim::Match& m, u32 tile, f32 distance) {
  const auto [x, y] = centre_of(m, tile);
  return {x, y, distance};
}

// What a state stages on: the two sides and where they meet.
struct MapStage {
  Rig& rig;
  std::string_view state;
  u16 me;
  u16 rival;
  f32 ox, oy;

  std::vector<PlacedPost> posts(std::span<const PostSpec> asked) const {
    return stage_posts(rig, me, rival, ox, oy, asked);
  }
};

// The rival's first Scorched post pushed hard by the viewer until a fuse is lit.
void fuse_push(const MapStage& s, std::span<const PlacedPost> posts) {
  Rig& rig = s.rig;
  const auto scorched =
      std::ranges::find_if(posts, [&](const PlacedPost& p) { return p.realm == s.rival && p.pick == SCORCHED; });
  if (scorched == posts.end()) return;
  push_attack(rig, s.me, scorched->tile, 6'000'000.0, 0.9);
  bool lit = false;
  for (u32 i = 0; i < PUSH_WAIT_TICKS && !rig.fault; ++i) {
    run_ticks(rig, 1);
    if (!rig.session.match.lit_charges.empty()) {
      lit = true;
      break;
    }
  }
  rig.line(fmt::format("a fuse lit for the far frame: {}", lit));
  run_ticks(rig, 20);
}

// The rival pushes at the viewer's land by the first post; the Batteries' shots told.
void battery_push(const MapStage& s, u32 first) {
  Rig& rig = s.rig;
  const u32 target = first_realm_tile_within(rig.session.match, first, 3, s.me).value_or(first);
  push_attack(rig, s.rival, target, 700'000.0, 0.5);
  u32 told = 0;
  const bool fired = run_until_events(rig, told);
  rig.line(fmt::format("the Batteries fired: {} ({} shots told)", fired, told));
}

// The rival pushes at the first post until some belt trips.
void belt_push(const MapStage& s, u32 first) {
  Rig& rig = s.rig;
  const sim::Match& m = rig.session.match;
  push_attack(rig, s.rival, first, 600'000.0, 0.5);
  const auto tripped = [&m] {
    return std::ranges::any_of(m.picks, [](const auto& e) { return e.second.mines_spent_at.has_value(); });
  };
  bool hit = false;
  for (u32 i = 0; i < BELT_WAIT_TICKS && !rig.fault; ++i) {
    run_ticks(rig, 1);
    if (tripped()) {
      hit = true;
      break;
    }
  }
  rig.line(fmt::format("{} pushed at the post at {}; a belt tripped: {}", realm_display_name(m, s.rival),
                       tile_pair(m, first), hit));
  if (s.state == "belt-spent") run_ticks(rig, 40);
}

// The first post whose belt tripped: its reach's rim where the rival's front meets it.
std::optional<SceneFocus> belt_framing(const MapStage& s, std::span<const PlacedPost> posts) {
  const sim::Match& m = s.rig.session.match;
  const auto tripped = std::ranges::find_if(posts, [&m](const PlacedPost& p) {
    const sim::PickEntry* e = sim::pick_on(m, p.tile);
    return e != nullptr && e->mines_spent_at.has_value();
  });
  if (tripped == posts.end()) return std::nullopt;
  const std::optional<u32> slot = slot_on_tile(m, tripped->tile);
  if (!slot || !m.units[*slot].alive) return std::nullopt;
  const sim::Unit& post = m.units[*slot];
  const f64 r = sim::level_radius(m, post.owner, structure_level(post)) - 1.0;
  const std::optional<u32> t = front_tile_at_radius(m, s.rival, tripped->tile, r);
  if (!t) return std::nullopt;
  const auto [x, y] = centre_of(m, *t);
  return SceneFocus{x, y + 10.0f, 100.0f};
}

// The viewer takes the rival's posts: until every post is the viewer's or, but
// for "tarp", until a fuse is lit.
void capture_push(const MapStage& s, std::span<const PlacedPost> posts) {
  Rig& rig = s.rig;
  const sim::Match& m = rig.session.match;
  run_ticks(rig, MAP_SETTLE_TICKS);
  push_attack(rig, s.me, posts.front().tile, 6'000'000.0, 0.9);
  const bool fuses_count = s.state != "tarp";
  const auto done = [&] {
    const bool all_taken = std::ranges::all_of(posts, [&](const PlacedPost& p) {
      const std::optional<u32> slot = slot_on_tile(m, p.tile);
      return slot && m.units[*slot].alive && m.units[*slot].owner == s.me;
    });
    return all_taken || (fuses_count && !m.lit_charges.empty());
  };
  bool ended = false;
  for (u32 i = 0; i < PUSH_WAIT_TICKS && !rig.fault; ++i) {
    run_ticks(rig, 1);
    if (done()) {
      ended = true;
      break;
    }
  }
  rig.line(fmt::format("{} took {}'s posts: {}", realm_display_name(m, s.me), realm_display_name(m, s.rival), ended));
}

// The tick the fuse states are staged at, from the first lit fuse's blow tick.
u32 fuse_target_tick(std::string_view state, u32 blow) {
  const auto back = [blow](u32 n) { return blow > n ? blow - n : 0u; };
  if (state == "blow") return back(1);
  if (state == "fuse-9") return back(90);
  if (state == "fuse-2") return back(20);
  if (state == "fuse-6") return back(55);
  return blow + 50;  // crater
}

void fuse_wait(const MapStage& s, u32 first) {
  Rig& rig = s.rig;
  const sim::Match& m = rig.session.match;
  if (m.lit_charges.empty()) {
    rig.line(fmt::format("--picks-demo {}: no fuse was lit", s.state));
    return;
  }
  const u32 blow = m.lit_charges.begin()->second.at;
  const u32 target = fuse_target_tick(s.state, blow);
  if (target > m.tick) run_ticks(rig, target - m.tick);
  const auto own = m.lit_charges.find(first);
  const std::string left =
      own == m.lit_charges.end()
          ? std::string("None")
          : fmt::format("Some({})", (std::max(own->second.at, m.tick) - m.tick + 9) / 10);
  rig.line(fmt::format("the fuse blows at t{}; staged at t{} ({} s left)", blow, m.tick, left));
}

// "count", "count-plain": the viewer's whole line of posts.
PickshotFrame stage_count(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  sim::Match& m = rig.session.match;
  top_up_gold(m, me);
  grant_research(rig, me, POST_RESEARCH);
  const std::vector<Placement> posts = build_posts_near(rig, me, px, pz, 20, MAP_POST_SPACING);
  const bool picked = state == "count";
  if (picked) {
    constexpr std::array CYCLE{PickKind::Bastion, PickKind::Battery, PickKind::Scorched};
    for (usize i = 0; i < posts.size(); ++i)
      order_and_tick(rig, me, sim::Action::PickUpgrade{posts[i].tile, CYCLE[i % 3]});
  }
  run_ticks(rig, MAP_SETTLE_TICKS);
  rig.line(fmt::format("{} holds {} posts{}", realm_display_name(m, me), posts.size(), picked ? ", every one picked" : ""));
  std::vector<u32> tiles;
  for (const Placement& p : posts) tiles.push_back(p.tile);
  SceneFocus f = frame_tiles(m, tiles, 500.0f);
  f.distance = 500.0f;
  return {FrameKind::Staged, f};
}

// The staging of a state against the rival; none after the state's own line.
std::optional<SceneFocus> stage_against_rival(const MapStage& s) {
  Rig& rig = s.rig;
  sim::Match& m = rig.session.match;
  const std::string_view st = s.state;
  std::vector<PlacedPost> posts;
  const auto frame = [&](f32 minimum) { return frame_tiles(m, tiles_of(posts), minimum); };
  const auto need_post = [&]() -> bool {
    if (!posts.empty()) return true;
    rig.line(fmt::format("--picks-demo {}: no post was placed", st));
    return false;
  };
  if (st == "tiers" || st == "map-fitting") {
    posts = s.posts(BORDER_SET);
    run_ticks(rig, st == "tiers" ? MAP_SETTLE_TICKS : 30);
    return frame(80.0f);
  }
  if (st == "far") {
    grant_research(rig, s.me, POST_RESEARCH);
    posts = s.posts(BORDER_SET);
    run_ticks(rig, MAP_SETTLE_TICKS);
    fuse_push(s, posts);
    SceneFocus f = frame(650.0f);
    f.distance = 650.0f;
    return f;
  }
  if (st == "spark") {
    constexpr std::array<PostSpec, 6> SPARK{{{1, NO_POST_PICK, true},
                                             {3, NO_POST_PICK, true},
                                             {6, NO_POST_PICK, true},
                                             {1, BATTERY, true},
                                             {1, NO_POST_PICK, false},
                                             {3, NO_POST_PICK, false}}};
    posts = s.posts(SPARK);
    run_ticks(rig, MAP_SETTLE_TICKS);
    return frame(90.0f);
  }
  if (st == "hatch") {
    constexpr std::array<PostSpec, 2> HATCH{{{1, NO_POST_PICK, true}, {1, NO_POST_PICK, false}}};
    posts = s.posts(HATCH);
    grant_research(rig, s.rival, POST_RESEARCH);
    run_ticks(rig, MAP_SETTLE_TICKS);
    rig.line(fmt::format("reach: {}'s post {:.0f} tiles, {}'s {:.0f} (Fortification)", realm_display_name(m, s.me),
                         sim::level_radius(m, s.me, 1), realm_display_name(m, s.rival),
                         sim::level_radius(m, s.rival, 1)));
    SceneFocus f = frame(130.0f);
    f.distance = 130.0f;
    return f;
  }
  if (st == "battery-fire") {
    posts = s.posts(post_ladder(PickKind::Battery, false));
    run_ticks(rig, MAP_SETTLE_TICKS);
    if (!need_post()) return std::nullopt;
    battery_push(s, posts.front().tile);
    return frame(90.0f);
  }
  if (st == "scorched-ring") {
    grant_research(rig, s.me, POST_RESEARCH);
    grant_research(rig, s.rival, MAP_ENGINEERING);
    stage_scorched_choice(rig, s.me);
    stage_scorched_choice(rig, s.rival);
    posts = s.posts(post_ladder(PickKind::Scorched, true));
    run_ticks(rig, MAP_SETTLE_TICKS);
    for (const PlacedPost& p : posts) {
      const sim::PickEntry* e = sim::pick_on(m, p.tile);
      const u8 on = e != nullptr ? static_cast<u8>(e->kind) : NO_POST_PICK;
      const bool live = e != nullptr && sim::pick_live_on(m, p.tile, e->kind);
      rig.line(fmt::format("post at {}: {}, live {}", tile_pair(m, p.tile), pick_option_text(on), live));
    }
    return frame(90.0f);
  }
  if (st == "belt-armed" || st == "belt-spent" || st == "mines") {
    grant_research(rig, s.me, POST_RESEARCH);
    constexpr std::array<PostSpec, 3> BELT{{{1, BASTION, true}, {3, BASTION, true}, {6, BASTION, true}}};
    posts = s.posts(BELT);
    run_ticks(rig, MAP_SETTLE_TICKS);
    if (st != "belt-armed") {
      if (!need_post()) return std::nullopt;
      belt_push(s, posts.front().tile);
    }
    const SceneFocus f = frame(140.0f);
    if (st == "mines") return belt_framing(s, posts).value_or(f);
    return f;
  }
  if (st == "tarp") {
    constexpr std::array<PostSpec, 3> TARP{{{1, BASTION, false}, {3, BATTERY, false}, {6, BASTION, false}}};
    posts = s.posts(TARP);
    if (!need_post()) return std::nullopt;
    capture_push(s, posts);
    run_ticks(rig, 30);
    return framed_on(m, posts.front().tile, 70.0f);
  }
  if (st == "blow" || st == "fuse-9" || st == "fuse-2" || st == "fuse-6" || st == "crater") {
    if (st == "fuse-6" && !sim::has_research(m, s.rival, TechId::Fortification))
      grant_research(rig, s.rival, POST_RESEARCH);
    grant_research(rig, s.rival, MAP_ENGINEERING);
    stage_scorched_choice(rig, s.rival);
    constexpr std::array<PostSpec, 1> FUSE{{{3, SCORCHED, false}}};
    posts = s.posts(FUSE);
    if (!need_post()) return std::nullopt;
    capture_push(s, posts);
    fuse_wait(s, posts.front().tile);
    return framed_on(m, posts.front().tile, st == "crater" ? 90.0f : 70.0f);
  }
  panic("internal error: entered unreachable code: listed in STATES");
}

}  // namespace

std::vector<PlacedPost> stage_posts(Rig& rig, u16 a, u16 b, f32 px, f32 py, std::span<const PostSpec> asked) {
  sim::Match& m = rig.session.match;
  for (const u16 r : {a, b}) {
    top_up_gold(m, r);
    grant_research(rig, r, MAP_ENGINEERING);
  }
  const auto na = static_cast<u64>(std::ranges::count_if(asked, [](const PostSpec& s) { return s.side_a; }));
  const u64 nb = asked.size() - na;
  const std::vector<Placement> sites_a = build_posts_near(rig, a, px, py, na, MAP_POST_SPACING);
  const std::vector<Placement> sites_b = build_posts_near(rig, b, px, py, nb, MAP_POST_SPACING);
  usize next_a = 0, next_b = 0;
  std::vector<PlacedPost> placed;
  for (const PostSpec& post : asked) {
    const std::vector<Placement>& sites = post.side_a ? sites_a : sites_b;
    usize& next = post.side_a ? next_a : next_b;
    if (next >= sites.size()) continue;
    const u32 site = sites[next++].tile;
    const u16 realm = post.side_a ? a : b;
    m.settings.instant_build = true;
    for (u32 l = 1; l < post.level; ++l) order_and_tick(rig, realm, sim::Action::Build{sim::UnitKind::DefensePost, site});
    m.settings.instant_build = false;
    if (post.pick != NO_POST_PICK)
      order_and_tick(rig, realm, sim::Action::PickUpgrade{site, static_cast<PickKind>(post.pick)});
    placed.push_back({site, realm, post.pick});
  }
  rig.line(fmt::format("staged {} posts: {}", placed.size(), fmt::join(owned_pick_label(m, placed), ", ")));
  return placed;
}

std::vector<std::string> owned_pick_label(const sim::Match& m, std::span<const PlacedPost> posts) {
  std::vector<std::string> labels;
  labels.reserve(posts.size());
  for (const PlacedPost& p : posts)
    labels.push_back(fmt::format("{}'s {} L{} at {}", realm_display_name(m, p.realm), pick_option_text(p.pick),
                                 level_on_tile(m, p.tile), tile_pair(m, p.tile)));
  return labels;
}

std::vector<PostSpec> post_ladder(PickKind pick, bool rival_first) {
  const u8 p = static_cast<u8>(pick);
  return {{1, p, !rival_first}, {3, p, true}, {6, p, true}};
}

void stage_scorched_choice(Rig& rig, u16 realm) {
  u8& choice = post_choice(rig.session.match, realm);
  if (choice == SCORCHED) return;
  rig.line(fmt::format("{}'s post choice {} staged as Scorched", realm, pick_option_text(choice)));
  choice = SCORCHED;
}

bool run_until_events(Rig& rig, u32& counter) {
  for (u32 i = 0; i < POST_FIRE_WAIT_TICKS && !rig.fault; ++i) {
    run_ticks(rig, 1);
    counter += static_cast<u32>(std::ranges::count_if(
        rig.session.match.events, [](const sim::Event& e) { return e.get_if<sim::events::PostFired>() != nullptr; }));
    if (counter > 2) return true;
  }
  return false;
}

std::optional<u32> front_tile_at_radius(const sim::Match& m, u16 realm, u32 centre, f64 radius) {
  WQ_ASSERT(m.map && m.map->width != 0);
  std::optional<u32> best;
  f64 best_off = 0;
  for (const sim::AttackState& a : m.attacks) {
    if (a.attacker != realm || a.finished) continue;
    for (const u32 t : a.front) {
      const f64 off = std::abs(sim::tile_distance(*m.map, centre, t) - radius);
      if (!best || off < best_off || (off == best_off && t < *best)) best = t, best_off = off;
    }
  }
  return best;
}

std::optional<u32> first_realm_tile_within(const sim::Match& m, u32 centre, u32 radius, u16 realm) {
  for (const u32 t : disk_tiles(m, centre, radius))
    if (m.tile_owner[t] == realm) return t;
  return std::nullopt;
}

PickshotFrame map_scene(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  if (std::ranges::find(MAP_STATES, state) == MAP_STATES.end()) return not_mine();
  if (state == "count" || state == "count-plain") return stage_count(state, px, pz, rig, me);
  const sim::Match& m = rig.session.match;
  const std::optional<u16> rival = nearest_rival(m, me, px, pz);
  if (!rival) {
    rig.line(fmt::format("--picks-demo {}: no other realm", state));
    return failed();
  }
  const MapXY origin = nearest_border_tile(m, me, *rival, {px, pz}).value_or(MapXY{px, pz});
  rig.line(fmt::format("{} and {} at their border by {}", realm_display_name(m, me), realm_display_name(m, *rival),
                       point_text(origin.first, origin.second)));
  const std::optional<SceneFocus> f = stage_against_rival({rig, state, me, *rival, origin.first, origin.second});
  if (rig.fault || !f) return failed();
  rig.line(fmt::format("framed at {}, {:.0f} tiles out", point_text(f->x, f->z), f->distance));
  return {FrameKind::Staged, *f};
}

std::optional<std::vector<u32>> walk_line(const sim::TileMap& map, u32 from, u32 to, bool any_terrain) {
  return sim::trench_line(map, from, to, !any_terrain);
}

std::optional<std::vector<u32>> land_line(const sim::TileMap& map, u32 from, u32 to) {
  return walk_line(map, from, to, false);
}

std::vector<u32> line_tiles(const sim::TileMap& map, u32 from, u32 to) {
  return walk_line(map, from, to, true).value_or(std::vector<u32>{});
}

}  // namespace wq::app
