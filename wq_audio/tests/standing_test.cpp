// The standing sounds of a match and the event rows around them, on small
// staged matches heard through a scripted screen: fuse beeps, Wanderburg
// charges, readiness chimes, tracks and the ambience cap, flying nukes, the
// plating alarms, sweeps, beams, interceptions and the launch's whoosh.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "wq_audio/standing.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::audio {
namespace {

using ::testing::ElementsAre;
namespace sev = sim::events;
using Hull = sim::UnitData::Fortress;

constexpr f64 FULL = 40000;  // a level 1 Wanderburg's plating

// "play Clip note", "drop Clip reason", "stop id style note" or "gain id".
std::vector<std::string> said(const std::vector<SoundCommand>& cs) {
  std::vector<std::string> out;
  for (const SoundCommand& c : cs) {
    if (const auto* p = std::get_if<sound::Play>(&c.verb))
      out.push_back("play " + std::string(clip_name(p->clip)) + " " + c.note);
    else if (const auto* d = std::get_if<sound::Drop>(&c.verb))
      out.push_back("drop " + std::string(clip_name(d->clip)) + " " + d->reason);
    else if (const auto* s = std::get_if<sound::Stop>(&c.verb))
      out.push_back("stop " + std::to_string(s->key.id) + " " + std::to_string(s->style) + " " + c.note);
    else
      out.push_back("gain " + std::to_string(std::get<sound::Gain>(c.verb).key.id));
  }
  return out;
}

const sound::Play* first_play(const std::vector<SoundCommand>& cs) {
  for (const SoundCommand& c : cs)
    if (const auto* p = std::get_if<sound::Play>(&c.verb)) return p;
  return nullptr;
}

// A match 100 tiles wide and 40 high at tick 100 with three realms. The player
// (realm 1) holds the columns 0 to 9 of rows 0 to 9. The screen shows the
// columns 20 to 40 and the rows 0 to 20: its centre is (30, 10), its border
// 10 away, and a point's pan is its offset from column 30 over 10.
struct Field {
  sim::Match match = sim::testing::hand_built_match(100, 40, 3);
  SoundMixer mixer;
  Listener listener;

  explicit Field(std::optional<u16> player = 1, f32 distance = 100) {
    match.tick = 100;
    for (u32 y = 0; y < 10; ++y)
      for (u32 x = 0; x < 10; ++x) sim::testing::give_tile(match, sim::testing::tile_at(match, x, y), 1);
    sim::rebuild_borders(match);
    listener = Listener{.screen_place = [](f32 x, f32 z) -> std::optional<std::pair<f32, f32>> {
                          const f32 edge = std::max(std::abs(x - 30) / 10, std::abs(z - 10) / 10);
                          return std::pair{edge, std::clamp((x - 30) / 10, -1.0f, 1.0f)};
                        },
                        .camera_distance = distance,
                        .player = player};
  }
  u32 tile(u32 x, u32 y) const { return sim::testing::tile_at(match, x, y); }
  // A Wanderburg at (x, y); its slot.
  u32 hull(u16 owner, u32 x, u32 y, Hull state) {
    sim::Unit u;
    u.data = std::move(state);
    u.index = static_cast<u32>(match.units.size());
    u.tile = tile(x, y);
    u.owner = owner;
    u.kind = sim::UnitKind::Fortress;
    match.units.push_back(std::move(u));
    return match.units.back().index;
  }
  u32 nuke(u16 owner, f64 x, f64 y, u32 target, u16 target_owner, u32 launch_at) {
    sim::Unit u;
    u.data = sim::UnitData::Nuke{.x = x, .y = y, .target = target, .target_owner = target_owner, .launch_at = launch_at};
    u.index = static_cast<u32>(match.units.size());
    u.tile = tile(static_cast<u32>(x), static_cast<u32>(y));
    u.owner = owner;
    u.kind = sim::UnitKind::Nuke;
    match.units.push_back(std::move(u));
    return match.units.back().index;
  }
  // Realms 1 and 2 at odds, so that their Wanderburgs duel.
  void feud() { match.diplomacy->blocked_pairs[{2, 1}] = 0; }
  std::vector<SoundCommand> tick(std::vector<sim::Event> events = {}) {
    sound_mixer_frame(mixer, match, events, listener);
    return take_sound_commands(mixer);
  }
  std::vector<SoundCommand> next(std::vector<sim::Event> events = {}) {
    ++match.tick;
    return tick(std::move(events));
  }
};

// A Wanderburg that stands still and holds its fire (so it never turns ready).
Hull quiet_hull(f64 health = FULL) { return Hull{.health = health, .hold = true}; }

TEST(StandingSounds, AFuseBeepsFasterOverItsLastSeconds) {
  struct Row {
    u32 left;
    std::optional<f32> rate;
  };
  for (const Row& r : {Row{40, 1.0f}, Row{30, 1.12f}, Row{20, 1.26f}, Row{10, 1.41f}, Row{35, std::nullopt},
                       Row{0, std::nullopt}, Row{50, 1.0f}}) {
    Field f;
    f.match.lit_charges[f.tile(30, 10)] = sim::LitCharge{.at = 100 + r.left, .old = 2, .captor = 1};
    const auto out = f.tick();
    if (!r.rate) {
      EXPECT_TRUE(out.empty()) << r.left;
      continue;
    }
    EXPECT_THAT(said(out), ElementsAre("play FuseBeep captor")) << r.left;
    EXPECT_FLOAT_EQ(first_play(out)->rate, *r.rate) << r.left;
  }
  // Another realm's fuses: outside the onlooker cap, yet one beep a frame and
  // the next no sooner than ten ticks on.
  Field f;
  f.match.lit_charges[f.tile(30, 10)] = sim::LitCharge{.at = 140, .old = 2, .captor = 3};
  f.match.lit_charges[f.tile(31, 10)] = sim::LitCharge{.at = 150, .old = 2, .captor = 3};
  EXPECT_THAT(said(f.tick()), ElementsAre("play FuseBeep onlooker", "drop FuseBeep twice in one step"));
  f.match.tick = 110;
  EXPECT_THAT(said(f.tick()), ElementsAre("play FuseBeep onlooker", "drop FuseBeep twice in one step"));
}

TEST(StandingSounds, AChargeIsHeardByItsOwnerAndItsTarget) {
  struct Row {
    const char* what;
    u16 owner;
    u32 x, y;          // where the charging Wanderburg stands
    u32 elapsed;       // ticks since the charge began
    bool friends = false;
    u32 land_x = 0;    // the player's own Wanderburg's column (its target)
    std::vector<std::string> heard;
    f32 gain = 0, pan = 0;
    bool muffled = false;
    u8 priority = 0;
  };
  const std::vector<Row> rows = {
      {"aimed, first tick, off screen", 2, 60, 5, 0, false, 12, {"play Charge victim"}, 1, 0, false, 6},
      {"aimed, fifth tick, off screen", 2, 60, 5, 4, false, 12, {"play Charge victim"}, 1, 0, false, 6},
      {"aimed, sixth tick, off screen", 2, 60, 5, 5, false, 12, {"play Charge victim"}, 0.5f, 0, true, 5},
      {"aimed, sixth tick, on screen", 2, 35, 5, 5, false, 12, {"play Charge victim"}, 1, 0.33f, false, 5},
      {"a friend's", 2, 35, 5, 0, true, 12, {}},
      {"beyond the reach of the player's land", 2, 80, 30, 0, false, 75, {}},
      {"the player's own, on screen", 1, 25, 10, 3, false, 12, {"play Charge owner"}, 1, -0.27f, false, 5},
      {"the player's own, off screen", 1, 60, 10, 3, false, 12, {}},
      {"a third realm's", 3, 35, 5, 0, false, 12, {}},
  };
  for (const Row& r : rows) {
    Field f;
    f.feud();
    if (r.friends) {
      for (const u16 realm : {1, 2}) {
        f.match.players[realm].in_team = true;
        f.match.players[realm].team = 4;
      }
    }
    // The player's Wanderburg, the charging one's target.
    f.hull(1, r.land_x, r.land_x == 12 ? 5 : 30, quiet_hull());
    Hull charging{.health = FULL, .charge_from = 100 - r.elapsed};
    const u32 slot = f.hull(r.owner, r.x, r.y, charging);
    const auto out = f.tick();
    EXPECT_EQ(said(out), r.heard) << r.what;
    const sound::Play* p = first_play(out);
    if (!p) continue;
    EXPECT_NEAR(p->gain, r.gain, 1e-6) << r.what;
    EXPECT_NEAR(p->pan, r.pan, 1e-6) << r.what;
    EXPECT_EQ(p->muffled, r.muffled) << r.what;
    EXPECT_FLOAT_EQ(p->from, static_cast<f32>(r.elapsed) / 10) << r.what;
    ASSERT_TRUE(p->key) << r.what;
    EXPECT_EQ(*p->key, VoiceKey::charge(sim::unit_id_of(f.match, slot))) << r.what;
    EXPECT_EQ(f.mixer.held_voices.at(*p->key).priority, r.priority) << r.what;
  }
}

TEST(StandingSounds, ADroppedChargePowersDown) {
  for (const bool dropped : {true, false}) {
    Field f;
    // Ids apart from the slots: the mixer keys its voices by id.
    f.match.unit_ids = {40, 41};
    f.hull(2, 0, 30, quiet_hull());
    const u32 slot = f.hull(1, 30, 10, Hull{.health = FULL, .hold = true, .charge_from = 99});
    EXPECT_THAT(said(f.tick()), ElementsAre("play Charge owner"));
    f.match.units[slot].data.get_if<Hull>()->charge_from.reset();
    std::vector<sim::Event> events;
    if (dropped) events.push_back(sev::FortressChargeDropped{.owner = 1, .unit = slot, .tile = f.tile(30, 10)});
    EXPECT_THAT(said(f.next(events)), ElementsAre(dropped ? "stop 41 1 " : "stop 41 0 ")) << dropped;
  }
}

TEST(StandingSounds, OneChimeEachTimeAWanderburgTurnsReady) {
  Field f;
  const u32 slot = f.hull(1, 2, 2, Hull{.health = FULL});
  Hull& h = *f.match.units[slot].data.get_if<Hull>();
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> heard;
  };
  const std::vector<Step> steps = {
      {"turns ready", [] {}, {"play Chime owner"}},
      {"stays ready", [] {}, {}},
      {"charges (off screen: silent)", [&h] { h.charge_from = 110; }, {}},
      {"ready again", [&h] { h.charge_from.reset(); }, {"play Chime owner"}},
      {"stunned", [&h, &f] { h.stunned_until = f.match.tick + 50; }, {}},
      {"on its yard", [&h, &f] { h.stunned_until = 0; h.ready_at = f.match.tick + 50; }, {}},
      {"holding its fire", [&h] { h.ready_at = 0; h.hold = true; }, {}},
      {"free again", [&h] { h.hold = false; }, {"play Chime owner"}},
  };
  for (const Step& s : steps) {
    f.match.tick += 40;  // past the chime's spacing
    s.change();
    EXPECT_EQ(said(f.tick()), s.heard) << s.what;
  }
  // Another realm's Wanderburg turning ready is not announced, but is remembered.
  Field other;
  other.hull(2, 2, 2, Hull{.health = FULL});
  EXPECT_TRUE(other.tick().empty());
  EXPECT_EQ(other.mixer.ready_announced.size(), 1u);
  other.match.units.clear();
  other.next();
  EXPECT_TRUE(other.mixer.ready_announced.empty()) << "a gone Wanderburg is forgotten";
}

TEST(StandingSounds, OneTracksRumbleAtATime) {
  Field f;
  Hull marching = quiet_hull();
  marching.path = {1, 2, 3};
  f.hull(3, 28, 10, marching);
  f.hull(3, 33, 10, marching);
  EXPECT_THAT(said(f.tick()), ElementsAre("drop Tracks ambience cap", "play Tracks onlooker"));
  EXPECT_TRUE(f.next().empty()) << "the one left out is written once";
  // Another marching in does not take over from the one playing.
  f.hull(3, 30, 10, marching);
  EXPECT_THAT(said(f.next()), ElementsAre("drop Tracks ambience cap"));
  EXPECT_EQ(f.mixer.held_voices.size(), 1u);

  struct Row {
    const char* what;
    u16 owner;
    u32 x;
    f32 distance;
    bool walks;
    std::vector<std::string> heard;
    f32 gain;
  };
  const std::vector<Row> rows = {
      {"the player's own", 1, 30, 100, true, {"play Tracks owner"}, 0.6f},
      {"zoomed in to 480", 3, 30, 480, true, {"play Tracks onlooker"}, 1 - 0.7f * 280 / 800},
      {"zoomed out past 480", 3, 30, 481, true, {}, 0},
      {"within 0.7 of the screen", 3, 36, 100, true, {"play Tracks onlooker"}, 1},
      {"past 0.7 of the screen", 3, 37, 100, true, {}, 0},
      {"standing", 3, 30, 100, false, {}, 0},
  };
  for (const Row& r : rows) {
    Field g(1, r.distance);
    Hull h = quiet_hull();
    if (r.walks) h.path = {1, 2};
    g.hull(r.owner, r.x, 10, h);
    const auto out = g.tick();
    EXPECT_EQ(said(out), r.heard) << r.what;
    if (const sound::Play* p = first_play(out)) {
      EXPECT_NEAR(p->gain, r.gain, 1e-5) << r.what;
    }
  }
}

TEST(StandingSounds, ANukeWhinesWhileItFliesOnScreen) {
  Field f;
  f.nuke(2, 30.5, 10.5, f.tile(5, 5), 1, 100);
  f.nuke(2, 31.5, 10.5, f.tile(5, 5), 1, 101);  // still on its pad
  EXPECT_THAT(said(f.tick()), ElementsAre("play NukeWhine flight"));
  f.match.units[0].data.get_if<sim::UnitData::Nuke>()->x = 60;
  EXPECT_THAT(said(f.next()), ElementsAre("stop 0 0 ", "play NukeWhine flight")) << "one left the screen, the other took off";
}

TEST(PlatingAlarms, AHitSoundsALevelOnceUntilMended) {
  Field f;
  const u32 slot = f.hull(1, 2, 2, quiet_hull(0.8 * FULL));
  auto hit = [&](f64 from, f64 to) {
    f.match.units[slot].data.get_if<Hull>()->health = to * FULL;
    f.match.tick += 20;
    return said(f.tick({sev::FortressHit{.owner = 1, .unit = slot, .by = 2, .damage = (from - to) * FULL,
                                         .left = to * FULL}}));
  };
  EXPECT_THAT(hit(0.8, 0.7), ElementsAre("play Alarm75 owner, plating 75%"));
  EXPECT_TRUE(hit(0.72, 0.6).empty());
  f.match.units[slot].data.get_if<Hull>()->health = 0.9 * FULL;
  f.next();
  EXPECT_THAT(hit(0.9, 0.7), ElementsAre("play Alarm75 owner, plating 75%")) << "re-armed at 90 %";
  EXPECT_THAT(hit(0.7, 0.2), ElementsAre("play Alarm25 owner, plating 25%")) << "the lowest level crossed";
  EXPECT_TRUE(hit(0.2, 0).empty()) << "nothing left";

  // Another realm's Wanderburg hit is none of the player's alarms.
  Field g;
  const u32 theirs = g.hull(2, 2, 2, quiet_hull(0.7 * FULL));
  EXPECT_TRUE(g.tick({sev::FortressHit{.owner = 2, .unit = theirs, .damage = 0.1 * FULL, .left = 0.7 * FULL}}).empty());
  EXPECT_TRUE(g.mixer.plating_alarms.empty());
}

TEST(PlatingAlarms, PressedWanderburgs) {
  struct Row {
    const char* what;
    std::vector<sev::FortressPressed> presses;
    std::vector<std::string> heard;
  };
  const std::vector<Row> rows = {
      {"assaulted past 75 %", {{.owner = 1, .unit = 0, .left = 75, .assaulted = true}},
       {"play Alarm75 owner, plating 75%"}},
      {"worn down without an assault", {{.owner = 1, .unit = 0, .left = 75, .assaulted = false}}, {}},
      {"two levels in one tick", {{.owner = 1, .unit = 0, .left = 75, .assaulted = true},
                                  {.owner = 1, .unit = 0, .left = 50, .assaulted = true}},
       {"play Alarm50 owner, plating 50%"}},
      {"another realm's", {{.owner = 2, .unit = 1, .left = 25, .assaulted = true}}, {}},
  };
  for (const Row& r : rows) {
    Field f;
    f.hull(1, 2, 2, quiet_hull(0.5 * FULL));
    f.hull(2, 60, 30, quiet_hull(0.2 * FULL));
    std::vector<sim::Event> events(r.presses.begin(), r.presses.end());
    EXPECT_EQ(said(f.tick(events)), r.heard) << r.what;
    if (r.heard.empty()) continue;
    // The levels reported are disarmed: the same presses again are silent.
    f.match.tick += 20;
    EXPECT_TRUE(f.tick(events).empty()) << r.what;
  }
  Field none(std::nullopt);
  none.hull(1, 2, 2, quiet_hull(0.5 * FULL));
  EXPECT_TRUE(none.tick({sev::FortressPressed{.owner = 1, .unit = 0, .left = 75, .assaulted = true}}).empty());
  EXPECT_TRUE(none.mixer.plating_alarms.empty());
}

TEST(PlatingAlarms, ACapturedWanderburgIsArmedAgain) {
  Field f;
  const u32 slot = f.hull(1, 2, 2, quiet_hull(0.5 * FULL));
  f.mixer.plating_alarms[sim::unit_id_of(f.match, slot)] = {false, false, false};
  f.tick({sev::UnitCaptured{.kind = sim::UnitKind::Fortress, .from = 2, .to = 1, .tile = f.tile(2, 2)}});
  EXPECT_EQ(f.mixer.plating_alarms.at(0), (std::array<bool, 3>{true, true, true}));
}

TEST(PlatingAlarms, TheDueLevel) {
  struct Row {
    std::array<bool, 3> armed;
    std::vector<u32> levels;
    PlatingDue due;
    std::array<bool, 3> after;
  };
  const std::vector<Row> rows = {
      {{true, true, true}, {}, {false, 75}, {true, true, true}},
      {{true, true, true}, {75}, {true, 75}, {false, true, true}},
      {{true, true, true}, {50, 25}, {true, 25}, {true, false, false}},
      {{true, true, false}, {50, 25}, {true, 50}, {true, false, false}},
      {{false, false, false}, {75, 50, 25}, {false, 75}, {false, false, false}},
      {{true, true, true}, {60}, {false, 75}, {true, true, true}},
  };
  for (const Row& r : rows) {
    std::array<bool, 3> armed = r.armed;
    EXPECT_EQ(consume_threshold_marks(armed, r.levels), r.due);
    EXPECT_EQ(armed, r.after);
  }
  const std::vector<sim::Event> events = {
      sev::FortressPressed{.owner = 1, .unit = 4, .left = 75, .assaulted = true},
      sev::FortressPressed{.owner = 1, .unit = 5, .left = 50, .assaulted = true},
      sev::FortressPressed{.owner = 2, .unit = 4, .left = 50, .assaulted = true},
      sev::FortressPressed{.owner = 1, .unit = 4, .left = 25, .assaulted = true},
  };
  EXPECT_THAT(pressed_plating_levels(events, 4, 1), ElementsAre(75, 25));
  EXPECT_TRUE(pressed_plating_levels(events, 4, std::nullopt).empty());
}

TEST(StandingSounds, TheDistanceFromARealmsLand) {
  Field f;
  struct Row {
    u16 realm;
    u32 x, y;
    f64 distance;
  };
  const f64 inf = std::numeric_limits<f64>::infinity();
  for (const Row& r : {Row{1, 3, 3, 0}, Row{1, 14, 5, 5}, Row{1, 12, 13, 5}, Row{2, 3, 3, inf}})
    EXPECT_DOUBLE_EQ(boat_route_probe(f.match, r.realm, f.tile(r.x, r.y)), r.distance) << r.x << "," << r.y;
  std::vector<std::pair<f32, f32>> points = {{1, 1}};
  const u32 tiles[] = {0, 101, 99};
  tile_centres(tiles, 100, points);
  EXPECT_THAT(points, ElementsAre(std::pair{1.0f, 1.0f}, std::pair{0.5f, 0.5f}, std::pair{1.5f, 1.5f},
                                  std::pair{99.5f, 0.5f}));
}

TEST(EventSoundRows, SweepsBeamsInterceptionsAndLaunches) {
  struct Row {
    const char* what;
    std::function<void(Field&)> stage;
    std::vector<sim::Event> events;
    std::vector<std::string> heard;
    f32 gain = 1, pan = 0;
    std::optional<u16> player = 1;
    bool sam_sounds = true;
  };
  const auto greek = [](u16 realm) { return [realm](Field& f) { f.match.players[realm].culture = sim::Culture::Greece; }; };
  const auto sweep = [](std::optional<u32> gun, f64 x, f64 y) {
    return [gun, x, y](Field& f) {
      f.hull(2, 36, 10, quiet_hull());
      sim::Sweep s;
      s.owner = 2;
      s.victim = 1;
      s.from_x = x;
      s.from_y = y;
      s.gun = gun;
      s.path = {f.tile(5, 5), f.tile(6, 5)};
      f.match.space->orbital_strikes.push_back(s);
    };
  };
  const auto none = [](Field&) {};
  const sev::SweepStarted swept{.owner = 2, .victim = 1, .at = 5 * 100 + 5};
  const std::vector<Row> rows = {
      {"a sweep from a Wanderburg's gun", sweep(0, 25, 10), {swept}, {"play Crack victim"}, 1, 0.39f},
      {"a sweep from a satellite", sweep(std::nullopt, 25, 10), {swept}, {"play Crack victim"}, 1, -0.3f},
      {"a sweep without its record, off screen", none, {swept}, {"play Crack victim"}, 0.5f, 0},
      {"a beam on the player", none, {sev::Beamed{.owner = 2, .victim = 1}}, {"play Static victim"}},
      {"the player's beam", none, {sev::Beamed{.owner = 1, .victim = 2}}, {"play Static owner"}, 0.6f},
      {"a beam looked on", none, {sev::Beamed{.owner = 2, .victim = 3, .spots = {3030}}}, {}},
      {"a beam on the Greek player", greek(1), {sev::Beamed{.owner = 2, .victim = 1}}, {"play ExcuseMe victim"}},
      {"the player's beam on Greeks", greek(2), {sev::Beamed{.owner = 1, .victim = 2}}, {"play ExcuseMe owner"}, 0.6f},
      {"Greeks beamed, looked on: the spot nearest the centre", greek(3),
       {sev::Beamed{.owner = 2, .victim = 3, .spots = {1034, 5, 1032, 1027}}}, {"play ExcuseMe onlooker"}, 1, 0.15f},
      {"Greeks beamed from a point, no spot", greek(3),
       {sev::Beamed{.owner = 2, .victim = 3, .from = {25.0, 10.0}}}, {"play ExcuseMe onlooker"}, 1, -0.3f},
      {"Greeks beamed off screen", greek(3), {sev::Beamed{.owner = 2, .victim = 3, .spots = {5}}}, {}},
      {"an interception of a nuke at the player",
       [](Field& f) {
         const u32 n = f.nuke(2, 30.5, 10.5, 5, 1, 90);
         f.match.units[n].alive = false;
         f.match.units[n].data.get_if<sim::UnitData::Nuke>()->doomed_at = 100;
         f.match.units[n].data.get_if<sim::UnitData::Nuke>()->doomed_by = 3;
       },
       {sev::NukeIntercepted{.owner = 2, .by = 3, .tile = 10 * 100 + 30}}, {"play SamBurst target"}, 1, 0.03f},
      {"an interception heard on", none, {sev::NukeIntercepted{.owner = 2, .by = 3, .tile = 10 * 100 + 30}},
       {"play SamBurst onlooker"}, 1, 0.03f},
      {"an interception without SAM sounds", none, {sev::NukeIntercepted{.owner = 2, .by = 1, .tile = 1030}}, {}, 1, 0,
       1, false},
      {"the player's launch",
       [](Field& f) { f.nuke(1, 30.5, 10.5, 77, 2, 120); },
       {sev::NukeLaunched{.owner = 1, .target = 77, .target_owner = 2}}, {"play NukeWhoosh launcher"}, 1, 0.03f},
      {"a launch at the player", [](Field& f) { f.nuke(2, 30.5, 10.5, 7, 1, 120); },
       {sev::NukeLaunched{.owner = 2, .target = 7, .target_owner = 1}},
       {"play NukeKlaxon target", "play NukeWhoosh onlooker"}},
  };
  for (const Row& r : rows) {
    Field f(r.player);
    f.mixer.sam_sounds = r.sam_sounds;
    r.stage(f);
    const auto out = f.tick(r.events);
    EXPECT_EQ(said(out), r.heard) << r.what;
    if (const sound::Play* p = first_play(out)) {
      EXPECT_NEAR(p->gain, r.gain, 1e-6) << r.what;
      EXPECT_NEAR(p->pan, r.pan, 1e-6) << r.what;
    }
  }
  // Greeks beamed, looked on from too far: not heard.
  Field far(1, 1401);
  far.match.players[3].culture = sim::Culture::Greece;
  EXPECT_TRUE(far.tick({sev::Beamed{.owner = 2, .victim = 3, .spots = {1030}}}).empty());
}

}  // namespace
}  // namespace wq::audio
