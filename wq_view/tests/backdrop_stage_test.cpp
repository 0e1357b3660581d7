// The story beats of the backdrop, its shot director and a capture's staged
// beats: the clock and the beat families' timers, the busy windows, the
// captions word for word, the blast, the beat focus, the shots and their
// framing, the names of --backdrop-stage and the schedule of a staged beat;
// and the counter summary line.
#include "wq_view/backdrop/stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "wq_view/backdrop/build.h"
#include "wq_view/backdrop/director.h"
#include "wq_view/backdrop/step.h"
#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

using test::tile_of;

namespace fs = std::filesystem;
const fs::path STAGE_MAPS = fs::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets" / "maps";

// A small stage for captions: Egypt (realm 1) west, Poland (realm 2) east, a
// crossing and a warship sortie from Egypt, Poland's fleet, Egypt's silo and
// Poland's SAM site covering two of its cities.
BackdropWorld story_world() {
  BackdropWorld w = test::blank_world(200, 120, LAND);
  test::give(w, 0, 0, 100, 120, 1);
  test::give(w, 100, 0, 200, 120, 2);
  SeaRoute crossing;
  crossing.points = {{90, 60}, {110, 60}};
  crossing.lengths = {0, 20};
  crossing.sea_tiles = 20;
  crossing.end_tile = tile_of(w, 110, 60);
  crossing.from = 1;
  crossing.to = 2;
  w.crossings = {crossing};
  w.fleets = {{{120, 60}, 0, 2}};
  Warship ship;
  ship.points = {{60, 60}, {120, 60}};
  ship.lengths = {0, 60};
  ship.realm = 1;
  ship.target = 2;
  ship.fleet = 0;
  ship.meet = 51;
  w.warships = {ship};
  w.realm(1).cities = {{50, 60, 1}};
  w.realm(2).cities = {{150, 60, 1}, {130, 60, 0}};
  w.realm(1).silo = Point{40, 60};
  w.realm(2).sam = Point{150, 70};
  return w;
}

// The built Gulf of Corinth of seed 7, once per process.
const BackdropWorld& gulf() {
  static const BackdropWorld world = [] {
    Result<BuiltScene> b = build_scene(STAGE_MAPS, 0, 7, game::BackdropMode::Live);
    EXPECT_TRUE(b) << b.error().chained();
    return b ? b->world : BackdropWorld{};
  }();
  return world;
}

std::vector<std::string> texts(const Caption& c) {
  std::vector<std::string> out;
  for (const CaptionSpan& s : c.spans) out.push_back(s.text);
  return out;
}

// Steps the stage alone (the world standing still but for its clock) to second `until`.
void stage_to(BackdropStage& stage, BackdropWorld& w, f32 until) {
  while (w.now() + 0.2f <= until + 0.0001f) {
    w.tick += 1;
    stage_step(stage, w);
  }
}

TEST(BackdropStage, CaptionsWordForWord) {
  BackdropWorld w = story_world();
  BackdropStage s = new_stage(w);
  stage_landing(s, w, 10, 0, 5);
  ASSERT_EQ(s.captions.size(), 1u);
  EXPECT_EQ(texts(s.captions[0]), (std::vector<std::string>{"Egypt", " lands on the coast of ", "Poland"}));
  EXPECT_EQ(s.captions[0].spans[0].realm, 1);
  EXPECT_EQ(s.captions[0].spans[1].realm, 0);
  EXPECT_EQ(s.captions[0].spans[2].realm, 2);
  EXPECT_FLOAT_EQ(s.captions[0].time, 10 + 15 / 2.4f) << "due at the arrival";
  EXPECT_EQ(s.events[0].kind, 2);
  EXPECT_FLOAT_EQ(s.events[0].shown_until, s.captions[0].time);
  EXPECT_EQ(w.boats.back(), (Boat{0, 5, 10}));
  EXPECT_TRUE(s.windows.empty()) << "a landing makes no window";

  stage_sink(s, w, 20, 0, 3);
  const f32 d = 20 + 48 / 2.4f;
  EXPECT_EQ(texts(s.captions[1]), (std::vector<std::string>{"Poland", "'s warship sank a landing boat of ", "Egypt"}));
  EXPECT_FLOAT_EQ(s.captions[1].time, d + 2.3f);
  EXPECT_EQ(s.windows.back().kind, 1);
  EXPECT_FLOAT_EQ(s.windows.back().start, d);
  EXPECT_EQ(s.sinks.back().fleet, 0u);

  stage_fighters(s, w, 30, {{100, 60}, {1, 0}, 1});
  EXPECT_EQ(texts(s.captions[2]), (std::vector<std::string>{"Egypt", " fighters strafe the front"}));
  EXPECT_FLOAT_EQ(s.captions[2].time, 35);

  ASSERT_TRUE(stage_bomb(s, w, 40, 1));
  EXPECT_EQ(texts(s.captions[3]), (std::vector<std::string>{"Poland", " intercepted a nuke from ", "Egypt"}));
  EXPECT_FLOAT_EQ(s.captions[3].time, 40 + 2.6f + 1.2f);
  const BombBeat& bomb = std::get<BombBeat>(s.events[3].payload);
  EXPECT_EQ(bomb.target, (Point{130, 60})) << "the covered city nearest the silo";
  EXPECT_TRUE(bomb.intercepted);
  w.owner[tile_of(w, 130, 60)] = 3;
  ASSERT_TRUE(stage_bomb(s, w, 60, 0));
  EXPECT_EQ(texts(s.captions[4]), (std::vector<std::string>{"Egypt", "'s bomb falls on ", "Switzerland"}));
  EXPECT_FLOAT_EQ(s.captions[4].time, 65.2f);

  stage_card(s, w, 70, 1);
  EXPECT_EQ(texts(s.captions[5]), (std::vector<std::string>{"Egypt", " plays Dates and Milk"}));
  EXPECT_FLOAT_EQ(s.captions[5].time, 72.5f);
  EXPECT_TRUE(w.realm(1).card_played);
  w.realm(2).culture = 9;
  stage_card(s, w, 80, 2);
  EXPECT_EQ(texts(s.captions[6]), (std::vector<std::string>{"None", " plays its card"}));
  // Every caption carries its event's id, in order.
  for (usize i = 0; i < s.captions.size(); ++i) EXPECT_EQ(s.captions[i].id, s.events[i].id);
  EXPECT_EQ(s.next_id, 8u);
  // Without a silo there is no bomb, and no draw.
  w.realm(1).silo.reset();
  const u32 rng = s.rng;
  EXPECT_FALSE(stage_bomb(s, w, 90, 2));
  EXPECT_EQ(s.rng, rng);
}

TEST(BackdropStage, ClockAndTheSeaBeat) {
  BackdropWorld w = story_world();
  BackdropStage s = new_stage(w);
  w.tick = 29;
  const BackdropStage before = s;
  stage_step(s, w);
  EXPECT_EQ(s, before) << "at -0.2 s nothing happens, the director neither";
  w.tick = 30;
  stage_step(s, w);
  EXPECT_EQ(s.shot.serial, 1u);

  // No crossings: no landing, no sink, and next_sea stays.
  BackdropWorld dry = story_world();
  dry.crossings.clear();
  BackdropStage d = new_stage(dry);
  const f32 next = d.next_sea;
  dry.tick = 30;
  stage_to(d, dry, 40);
  EXPECT_EQ(d.next_sea, next);
  for (const BeatEvent& e : d.events) EXPECT_NE(e.kind, 2);

  // A boat under way blocks the sea beat.
  BackdropWorld busy = story_world();
  busy.boats = {{0, 0, 0}};
  BackdropStage b = new_stage(busy);
  b.next_sea = 1;
  busy.tick = 30;
  stage_to(b, busy, 8);  // the boat sails 20 tiles in 8.3 s
  EXPECT_EQ(b.next_sea, 1.0f);
  stage_to(b, busy, 9);
  EXPECT_NE(b.next_sea, 1.0f) << "free again once the boat is in";
}

TEST(BackdropStage, BeatTimersWindowsAndTheCalm) {
  // A bomb and a card keep 12 s apart, any other pair 8 s.
  BackdropStage s;
  s.windows = {{100, 110, 3}};
  EXPECT_TRUE(beat_busy(s, 121, 127, BeatKind::Card));
  EXPECT_FALSE(beat_busy(s, 122, 127, BeatKind::Card));
  EXPECT_FALSE(beat_busy(s, 118, 128, BeatKind::Fighters));
  EXPECT_TRUE(beat_busy(s, 117.9f, 128, BeatKind::Fighters));
  EXPECT_TRUE(beat_busy(s, 80, 88.5f, BeatKind::Card));
  EXPECT_FALSE(beat_busy(s, 80, 88, BeatKind::Card));
  s.windows = {{100, 110, 4}};
  EXPECT_TRUE(beat_busy(s, 118, 125, BeatKind::Bomb));
  EXPECT_FALSE(beat_busy(s, 118, 125, BeatKind::Sink));

  // No bomb before 50 s, whatever next_bomb says; with the long gap the next comes 300 s on.
  BackdropWorld w = story_world();
  BackdropStage b = new_stage(w);
  b.next_bomb = 10;
  b.long_bomb_gap = true;
  b.next_sea = b.next_air = b.next_card = 1e9f;  // the bomb alone
  w.tick = 30;
  stage_to(b, w, 49.8f);
  for (const BeatEvent& e : b.events) EXPECT_GT(e.kind, 1) << "no bomb yet";
  stage_to(b, w, 50);
  bool bomb = false;
  for (const BeatEvent& e : b.events) bomb = bomb || e.kind == 0;
  ASSERT_TRUE(bomb);
  EXPECT_FLOAT_EQ(b.next_bomb, 350);

  // Calm: no sink and no bomb, ever; an air beat every 80 s (later when a
  // window is busy).
  BackdropWorld calm = gulf();
  calm.calm = true;
  BackdropStage c = calm.stage;
  std::vector<f32> fighters;
  std::set<u32> seen;
  while (calm.now() < 400) {
    stage_to(c, calm, calm.now() + 0.2f);
    for (const BeatEvent& e : c.events) {
      EXPECT_NE(e.kind, 0);
      EXPECT_NE(e.kind, 3);
      if (e.kind == 4 && seen.insert(e.id).second) fighters.push_back(e.shown_from);
    }
  }
  ASSERT_GE(fighters.size(), 3u);
  bool exact = false;
  for (usize i = 1; i < fighters.size(); ++i) {
    EXPECT_GE(fighters[i] - fighters[i - 1], 80.0f - 1e-3f);
    exact = exact || std::fabs(fighters[i] - fighters[i - 1] - 80.0f) < 1e-3f;
  }
  EXPECT_TRUE(exact);
  // Captions are dropped in the first step 40 s after their time.
  for (const Caption& cap : c.captions) EXPECT_LT(calm.now() - cap.time, 40.0f);
}

TEST(BackdropStage, BlastAndBeatFocus) {
  BackdropWorld w = story_world();
  w.tick = 70;
  w.fallout = {{tile_of(w, 50, 50), 10, 110}};
  ground_blast(w, {50.5f, 50.5f});
  for (u32 y = 40; y <= 60; ++y) {
    for (u32 x = 40; x <= 60; ++x) {
      const f32 d = std::hypot(x + 0.5f - 50.5f, y + 0.5f - 50.5f);
      const u32 m = w.marks[tile_of(w, x, y)];
      EXPECT_EQ((m & MARK_FALLOUT) != 0, d <= 7) << x << "," << y;
      EXPECT_EQ((m & MARK_CRATER) != 0, d <= 2) << x << "," << y;
    }
  }
  EXPECT_EQ(std::count_if(w.fallout.begin(), w.fallout.end(), [&](const Fallout& f) { return f.tile == tile_of(w, 50, 50); }), 1);
  EXPECT_EQ(w.fallout.back().until, 170u);

  // The focus: a bomb 30 tiles back from its city along the flight line.
  BackdropStage s;
  ASSERT_TRUE(stage_bomb(s, w, 20, 0));
  const std::optional<BeatFocus> f = beat_focus(s.events, w, 18);
  ASSERT_TRUE(f);
  EXPECT_FLOAT_EQ(f->lift, 14);
  EXPECT_NEAR(f->point.x, 130 - 30, 1e-3f);  // silo at 40, city at 130: k = 30 / 90
  EXPECT_FALSE(beat_focus(s.events, w, 14.5f - 0.1f)) << "before its marker shows";
  // A landing mark of an attack for 3.5 s.
  BackdropStage none;
  w.landings = {{{110, 60}, 7, 0, 30, tile_of(w, 110, 60), 1}};
  EXPECT_TRUE(beat_focus(none.events, w, 33.4f));
  EXPECT_FALSE(beat_focus(none.events, w, 33.6f));
}

// A bomb that falls comes in at the viewer: the shot's clock starts 1.6 s
// before the bomb reaches the ground (5.2 s after its launch), so its burst
// before the lens comes as it lands, and runs 2.4 s; an intercepted bomb
// sends no shot.
TEST(BackdropStage, ABombThatFallsComesInAtTheViewer) {
  BackdropWorld w = story_world();
  BackdropStage falls, stopped;
  ASSERT_TRUE(stage_bomb(falls, w, 20, 0));
  ASSERT_TRUE(stage_bomb(stopped, w, 20, 1));
  struct At {
    f32 t;
    LaunchShot shot;
  };
  for (const At& a :
       {At{23.59f, {}}, At{23.61f, {1, 0.01f}}, At{25.2f, {1, 1.6f}}, At{25.9f, {1, 2.3f}}, At{26.01f, {}}}) {
    const LaunchShot got = bomb_launch_shot(falls.events, a.t);
    EXPECT_EQ(got.kind, a.shot.kind) << a.t;
    EXPECT_NEAR(got.seconds, a.shot.seconds, 1e-4f) << a.t;
    EXPECT_EQ(bomb_launch_shot(stopped.events, a.t), LaunchShot{}) << a.t;
  }
}

TEST(BackdropDirector, ShotsAndFraming) {
  BackdropWorld w = gulf();
  Shot& shot = w.stage.shot;
  // The first shot of a world: establishing, 12 to 15 s, serial 1.
  EXPECT_EQ(shot.kind, static_cast<u8>(ShotKind::Establishing));
  EXPECT_EQ(shot.serial, 1u);
  // Its anchor runs from 13 tiles behind its base to 13 ahead along the scene's yaw.
  const f32 yaw = backdrop_scene(0).yaw;
  const Point base{std::bit_cast<f32>(shot.subject_id), shot.subject_y};
  const FrameParams at_start = *shot_framing(shot, w, shot.start);
  const FrameParams at_end = *shot_framing(shot, w, shot.start + shot.duration);
  EXPECT_NEAR(at_start.anchor.x, base.x - 13 * std::cos(yaw), 1e-3f);
  EXPECT_NEAR(at_start.anchor.y, base.y + 13 * std::sin(yaw), 1e-3f);
  EXPECT_NEAR(at_end.anchor.x, base.x + 13 * std::cos(yaw), 1e-3f);
  EXPECT_EQ(at_start.distance, 1.12f);
  EXPECT_EQ(at_start.pitch, 0.92f);

  // A bomb window opening while a beat has a focus cuts to an event shot at
  // once; a fighters beat only when its focus lies more than 25 tiles away.
  const Point look = at_start.anchor;
  Shot s = shot;
  director_step(s, w, 1, BeatFocus{{look.x + 3, look.y}, 0}, static_cast<u8>(BeatKind::Fighters));
  EXPECT_EQ(s.kind, static_cast<u8>(ShotKind::Establishing));
  director_step(s, w, 1, BeatFocus{{look.x + 3, look.y}, 0}, static_cast<u8>(BeatKind::Bomb));
  EXPECT_EQ(s.kind, static_cast<u8>(ShotKind::Event));
  EXPECT_EQ(s.serial, 2u);
  s = shot;
  director_step(s, w, 1, BeatFocus{{look.x + 40, look.y}, 0}, static_cast<u8>(BeatKind::Fighters));
  EXPECT_EQ(s.kind, static_cast<u8>(ShotKind::Event));
  // The event shot lasts while the focus does, then a wide shot.
  director_step(s, w, 500, BeatFocus{{0, 0}, 0}, 255);
  EXPECT_EQ(s.kind, static_cast<u8>(ShotKind::Event));
  director_step(s, w, 501, std::nullopt, 255);
  EXPECT_EQ(s.kind, static_cast<u8>(ShotKind::Wide));
  EXPECT_FALSE(shot_framing(s, w, 501));

  // A requested shot 1 ms ahead starts now, at its own time; a held push on a
  // world without attacks looks at the scene's focus for its 10 s.
  BackdropWorld quiet = gulf();
  quiet.attacks.clear();
  Shot h = quiet.stage.shot;
  h.pending_kind = static_cast<u8>(ShotKind::Push);
  h.pending_at = 5.0009f;
  director_step(h, quiet, 5, BeatFocus{{0, 0}, 0}, 3);
  EXPECT_EQ(h.kind, static_cast<u8>(ShotKind::Push));
  EXPECT_TRUE(h.held);
  EXPECT_EQ(h.start, 5.0009f);
  EXPECT_EQ(h.duration, 10.0f);
  EXPECT_EQ(h.point, backdrop_scene(0).focus);
  EXPECT_EQ(h.pending_kind, 255);
  director_step(h, quiet, 14.9f, BeatFocus{{0, 0}, 0}, 3);
  EXPECT_EQ(h.kind, static_cast<u8>(ShotKind::Push)) << "held through the beat";
  director_step(h, quiet, 15.1f, std::nullopt, 255);
  EXPECT_NE(h.serial, 2u);

  // A column shot ends in the step its unit leaves the attacks.
  Shot c = shot;
  c.subject_kind = 2;
  c.subject_id = 999999;
  c.kind = static_cast<u8>(ShotKind::Column);
  c.duration = 8;
  c.start = 0;
  director_step(c, w, 1, std::nullopt, 255);
  EXPECT_EQ(c.kind, static_cast<u8>(ShotKind::Wide)) << "after a column, wide";
  EXPECT_EQ(c.start, 1.0f);
}

TEST(BackdropStaged, NamesAndTheirRefusal) {
  const struct {
    const char* name;
    StageBeatChoice beat;
  } cases[] = {{"landing", {0, 2}}, {"Sink", {1, 2}},  {"fighters", {2, 2}}, {"BOMB", {3, 2}},   {"intercept", {3, 1}},
               {"blast", {3, 0}},   {"card", {4, 2}},  {"hit", {5, 1}},     {"Hit-Men", {5, 0}}};
  for (const auto& c : cases) {
    const Result<StageBeatChoice> r = parse_stage_beat(c.name);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(*r, c.beat) << c.name;
  }
  // Only the letters' case is ignored: spaces around a name make it another name.
  for (const char* name : {"Boom", " fighters", "hit-men "}) {
    const Result<StageBeatChoice> refused = parse_stage_beat(name);
    ASSERT_FALSE(refused) << name;
    EXPECT_EQ(refused.error().chained(),
              std::string("--backdrop-stage landing|sink|fighters|bomb|intercept|blast|card|hit|hit-men, not ") + name);
  }
}

TEST(BackdropStaged, PeakAtTwentyFourSeconds) {
  // Each beat's event (found by when it shows) and its caption; a NaN is not
  // checked (the landing's start depends on its crossing's length; the bomb's
  // caption on the chance of its interception).
  struct Case {
    const char* name;
    f32 from, until, caption;
    u8 kind;
  };
  const f32 none = std::nanf("");
  const Case cases[] = {
      {"landing", none, 23.5f, 23.5f, 2},       {"sink", 21.4f, 27.9f, 23.7f, 3},      {"fighters", 19.0f, 29.0f, 24.0f, 4},
      {"bomb", 18.9f, 30.6f, none, 0},          {"intercept", 15.45f, 27.15f, 23.75f, 0}, {"blast", 14.0f, 25.7f, 23.7f, 1},
      {"card", 20.3f, 26.7f, 22.8f, 6},
  };
  for (const Case& c : cases) {
    const StageBeatChoice beat = *parse_stage_beat(c.name);
    BackdropWorld w = gulf();
    schedule_staged_beat(w.stage, w, beat.kind, beat.variant, 24);
    ASSERT_EQ(w.stage.staged.state, 0) << c.name;
    const f32 from = std::isnan(c.from) ? w.stage.staged.at : c.from;
    step_to(w, 25, {1, backdrop_scene(0).focus, 60});
    EXPECT_EQ(w.stage.staged.state, 1) << c.name;
    const BeatEvent* event = nullptr;
    for (const BeatEvent& e : w.stage.events)
      if (e.kind == c.kind && std::fabs(e.shown_from - from) < 1e-3f) event = &e;
    ASSERT_TRUE(event) << c.name;
    EXPECT_NEAR(event->shown_until, c.until, 1e-3f) << c.name;
    if (!std::isnan(c.caption)) {
      bool found = false;
      for (const Caption& cap : w.stage.captions) found = found || (cap.id == event->id && std::fabs(cap.time - c.caption) < 1e-3f);
      EXPECT_TRUE(found) << c.name;
    }
  }
  // The staged bomb of "bomb" launches at 23.4; the staged hit stands at 24.
  BackdropWorld w = gulf();
  schedule_staged_beat(w.stage, w, 3, 2, 24);
  EXPECT_FLOAT_EQ(w.stage.staged.at + 4.5f, 23.4f);
  schedule_staged_beat(w.stage, w, 5, 1, 24);
  EXPECT_FLOAT_EQ(w.stage.staged.at, 23.8f);
  step_to(w, 24, {1, backdrop_scene(0).focus, 60});
  EXPECT_FLOAT_EQ(w.stage.hit_at, 24.0f);

  // Without warships no sink, without crossings no landing: nothing is scheduled.
  BackdropWorld bare = gulf();
  bare.warships.clear();
  bare.crossings.clear();
  schedule_staged_beat(bare.stage, bare, 1, 2, 24);
  EXPECT_EQ(bare.stage.staged.state, 2);
  schedule_staged_beat(bare.stage, bare, 0, 2, 24);
  EXPECT_EQ(bare.stage.staged.state, 2);
}

}  // namespace
}  // namespace wq::view::backdrop
