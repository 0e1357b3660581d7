// The feed's arms for the war machines over staged events on a staged match:
// each line's text, colour, priority and place, the Wanderburg's health
// alarms with their re-arming, the hits grouped and throttled, the foreign
// Wanderburgs rolling to the border and the hulls the HUD marks.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/wanderburg_arms.h"
#include "wq_hud/feed/wanderburg_watch.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/realm_panel.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/space_record.h"

namespace wq::hud::machine_arms_test {
namespace {

namespace ev = sim::events;
using P = FeedPriority;

constexpr u32 INK_WHITE = feed_rgba(242, 244, 248);
constexpr u32 INK_GREEN = feed_rgba(94, 227, 111);
constexpr u32 INK_RED = feed_rgba(255, 92, 92);
constexpr u32 INK_ORANGE = feed_rgba(255, 179, 71);
constexpr u32 INK_TEAL = feed_rgba(120, 214, 224);
constexpr u32 TICK = 1000;
constexpr u32 W = 300;  // the staged map's width

struct ArmLine {
  std::string text;
  u32 colour = 0;
  P priority = P::Yours;
  std::optional<MapPoint> place;
  friend bool operator==(const ArmLine&, const ArmLine&) = default;
  friend void PrintTo(const ArmLine& l, std::ostream* os) {
    *os << '"' << l.text << "\" #" << std::hex << l.colour << std::dec << " p" << int(l.priority);
    if (l.place) *os << " at " << l.place->first << "," << l.place->second;
  }
};

u32 burg_tile(u32 x, u32 y) { return y * W + x; }
MapPoint centre_of(u32 x, u32 y) { return {static_cast<f32>(x) + 0.5f, static_cast<f32>(y) + 0.5f}; }

// Zug (1, the local realm) at war with Bern (2), which borders Uri (3); Uri
// does not touch Zug. The match stands at tick 1000.
class MachineArms : public ::testing::Test {
 public:
  MachineArms() {
    m_.players[1].name = "Zug";
    m_.players[2].name = "Bern";
    m_.players[3].name = "Uri";
    m_.tick = TICK;
  }
  u32 put_fortress(u16 owner, u32 tile, f64 health, u32 level = 1) {
    sim::UnitData::Fortress f;
    f.health = health;
    f.level = level;
    return sim::testing::put_unit(m_, owner, sim::UnitKind::Fortress, tile, f);
  }
  sim::UnitData::Fortress& hull(u32 slot) { return *std::get_if<sim::UnitData::Fortress>(&m_.units[slot].data.value); }
  void feed(std::vector<sim::Event> events, f32 now = 50, std::optional<u16> local = 1) {
    hud_event_feed(hud_, m_, local, events, now);
  }
  std::vector<ArmLine> lines() const {
    std::vector<ArmLine> out;
    for (const FeedMessage& f : hud_.messages) out.push_back({f.text, f.colour, f.priority, f.place});
    return out;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const FeedMessage& f : hud_.messages) out.push_back(f.text);
    return out;
  }
  u32 times_told(const std::string& text) const {
    for (const FeedMessage& f : hud_.messages)
      if (f.text == text) return f.count;
    return 0;
  }

  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
};

// ---- one event, its lines

struct Case {
  const char* name;
  std::function<void(MachineArms&)> stage;  // may be empty
  std::vector<sim::Event> events;
  std::optional<u16> local;
  std::vector<ArmLine> want;
};

class OneTick : public MachineArms {
 public:
  void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      m_ = test_support::three_realms_in_a_row();
      m_.players[1].name = "Zug";
      m_.players[2].name = "Bern";
      m_.players[3].name = "Uri";
      m_.tick = TICK;
      hud_ = new_hud({}, {}, false);
      if (c.stage) c.stage(*this);
      feed(c.events, 50, c.local);
      EXPECT_EQ(lines(), c.want);
    }
  }
};

const auto show_view = [](MachineArms& t) {
  // A visible box from (200, 0) to (240, 40): grown by half it reaches 180..260.
  t.hud_.view_footprint = {{{200, 0}, {240, 0}, {240, 40}, {200, 40}}};
};

TEST_F(OneTick, MovementYardAndSiegeLines) {
  run({
      {"your breach, 61 ticks left",
       {},
       {ev::Breached{.owner = 1, .victim = 2, .at = burg_tile(100, 3), .tiles = 9, .ends = TICK + 61}},
       1,
       {{"Breach cut in Bern's line \u00b7 your attacks there pour through for 0:07", INK_GREEN, P::Yours,
         centre_of(100, 3)}}},
      {"a breach of your line, already over",
       {},
       {ev::Breached{.owner = 2, .victim = 1, .at = burg_tile(99, 3), .tiles = 9, .ends = TICK - 5}},
       1,
       {{"Bern's Wanderburg breached your line \u00b7 their attacks there pour through for 0:00", INK_RED, P::Alarm,
         centre_of(99, 3)}}},
      {"a breach of 600 ticks",
       {},
       {ev::Breached{.owner = 1, .victim = 2, .at = 5, .ends = TICK + 600}},
       1,
       {{"Breach cut in Bern's line \u00b7 your attacks there pour through for 1:00", INK_GREEN, P::Yours,
         centre_of(5, 0)}}},
      {"others' breach far from the view",
       show_view,
       {ev::Breached{.owner = 2, .victim = 3, .at = burg_tile(270, 10), .tiles = 4}},
       1,
       {}},
      {"others' breach near the view",
       show_view,
       {ev::Breached{.owner = 2, .victim = 3, .at = burg_tile(255, 50), .tiles = 4}},
       1,
       {{"Bern's Wanderburg breached Uri's line \u00b7 4 tiles", INK_ORANGE, P::Yours, centre_of(255, 50)}}},
      {"a spectator sees a breach near the view",
       show_view,
       {ev::Breached{.owner = 2, .victim = 3, .at = burg_tile(210, 5), .tiles = 4}},
       std::nullopt,
       {{"Bern's Wanderburg breached Uri's line \u00b7 4 tiles", INK_ORANGE, P::Yours, centre_of(210, 5)}}},
      {"a spectator without a view sees no breach",
       {},
       {ev::Breached{.owner = 2, .victim = 3, .at = burg_tile(210, 5), .tiles = 4}},
       std::nullopt,
       {}},
      {"ordered without a Wanderburg",
       {},
       {ev::FortressOrdered{.owner = 1}},
       1,
       {{"The Wanderburg is rolling", INK_WHITE, P::Chatter, std::nullopt}}},
      {"ordered home",
       [](MachineArms& t) { t.hull(t.put_fortress(1, burg_tile(50, 50), 40'000)).order = sim::FortressOrder::Home; },
       {ev::FortressOrdered{.owner = 1}},
       1,
       {{"The Wanderburg is going home to mend", INK_WHITE, P::Chatter, std::nullopt}}},
      {"another realm's order says nothing", {}, {ev::FortressOrdered{.owner = 2}}, 1, {}},
      {"halts",
       {},
       {ev::FortressHalted{.owner = 1}},
       1,
       {{"The Wanderburg halts", INK_WHITE, P::Chatter, std::nullopt}}},
      {"follows",
       {},
       {ev::FortressFollowing{.owner = 1, .on = true}},
       1,
       {{"The Wanderburg follows your main front on its landmass \u00b7 falls back at 40%", INK_WHITE, P::Yours,
         std::nullopt}}},
      {"stops following",
       {},
       {ev::FortressFollowing{.owner = 1, .on = false}},
       1,
       {{"The Wanderburg stops following", INK_WHITE, P::Yours, std::nullopt}}},
      {"blocked by Bern's",
       {},
       {ev::FortressBlocked{.owner = 1, .by = 2}},
       1,
       {{"The Wanderburg is halted by Bern's Wanderburg", INK_WHITE, P::Chatter, std::nullopt}}},
      {"blocked by your own",
       {},
       {ev::FortressBlocked{.owner = 1, .by = 1}},
       1,
       {{"The Wanderburg is halted by your own Wanderburg", INK_WHITE, P::Chatter, std::nullopt}}},
      {"arrived",
       {},
       {ev::FortressArrived{.owner = 1, .tile = burg_tile(7, 8)}},
       1,
       {{"Your Wanderburg has arrived", INK_GREEN, P::Yours, centre_of(7, 8)}}},
      {"off the yard",
       {},
       {ev::FortressReady{.owner = 1, .tile = burg_tile(7, 8)}},
       1,
       {{"Your Wanderburg rolls off the yard", INK_GREEN, P::Yours, centre_of(7, 8)}}},
      {"scrapped by nobody",
       {},
       {ev::FortressScrapped{.owner = 1, .tile = 3, .by = 0}},
       1,
       {{"Your Wanderburg was scrapped on its yard", INK_RED, P::Alarm, centre_of(3, 0)}}},
      {"scrapped, overrun, and you may build another",
       [](MachineArms& t) { sim::testing::grant(t.m_, 1, sim::TechId::Wanderburg); },
       {ev::FortressScrapped{.owner = 1, .tile = 3, .by = 2}},
       1,
       {{"Your Wanderburg was scrapped on its yard \u00b7 Bern overran it \u00b7 you may build another", INK_RED,
         P::Alarm, centre_of(3, 0)}}},
      {"scrapped with the kind disabled: no other to build",
       [](MachineArms& t) {
         sim::testing::grant(t.m_, 1, sim::TechId::Wanderburg);
         t.m_.settings.disabled.push_back(sim::UnitKind::Fortress);
       },
       {ev::FortressScrapped{.owner = 1, .tile = 3, .by = 0}},
       1,
       {{"Your Wanderburg was scrapped on its yard", INK_RED, P::Alarm, centre_of(3, 0)}}},
      {"scrapped in the tick you died",
       {},
       {ev::PlayerDied{.player = 1}, ev::FortressScrapped{.owner = 1, .tile = 3}},
       1,
       {{"You have been eliminated.", INK_RED, P::Alarm, std::nullopt}}},
      {"you overran a yard",
       {},
       {ev::FortressScrapped{.owner = 2, .tile = 3, .by = 1}},
       1,
       {{"You overran Bern's Wanderburg yard \u00b7 scrapped", INK_GREEN, P::Alarm, centre_of(3, 0)}}},
      {"a foe's yard scrapped by another",
       {},
       {ev::FortressScrapped{.owner = 2, .tile = 3, .by = 3}},
       1,
       {{"Bern's Wanderburg was scrapped on its yard", INK_ORANGE, P::Yours, centre_of(3, 0)}}},
      {"a stranger's yard says nothing", {}, {ev::FortressScrapped{.owner = 3, .tile = 3, .by = 2}}, 1, {}},
      {"refitted to level 2",
       {},
       {ev::FortressRefitted{.owner = 1, .tile = 4, .level = 2}},
       1,
       {{"Wanderburg at level 2 \u00b7 55K plating, 65 s reload", INK_GREEN, P::Yours, centre_of(4, 0)}}},
      {"a foe refitted to level 3",
       {},
       {ev::FortressRefitted{.owner = 2, .tile = 4, .level = 3}},
       1,
       {{"Bern's Wanderburg is now level 3 \u00b7 70K plating, 55 s reload", INK_ORANGE, P::Yours, centre_of(4, 0)}}},
      {"wrecked: Bern held its siege",
       {},
       {ev::FortressWrecked{.from = 1, .by = 2, .tile = 4}},
       1,
       {{"Bern held its siege: your Wanderburg went up", INK_RED, P::Alarm, centre_of(4, 0)}}},
      {"you wrecked a conquered realm's",
       {},
       {ev::PlayerConquered{.victim = 2, .by = 1}, ev::FortressWrecked{.from = 2, .by = 1, .tile = 4}},
       1,
       {{"You wrecked the Wanderburg of Bern: a realm keeps one", INK_GREEN, P::Alarm, centre_of(4, 0)}}},
      {"yours went up without a conquest",
       {},
       {ev::FortressWrecked{.from = 2, .by = 1, .tile = 4}},
       1,
       {{"The Wanderburg of Bern went up: a realm keeps one", INK_GREEN, P::Alarm, centre_of(4, 0)}}},
      {"a foe's wreck by a third",
       {},
       {ev::FortressWrecked{.from = 2, .by = 3, .tile = 4}},
       1,
       {{"Bern's Wanderburg went up in Uri's fire", INK_ORANGE, P::Yours, centre_of(4, 0)}}},
      {"your scuttle",
       {},
       {ev::FortressScuttling{.owner = 1, .tile = 4, .blows_at = TICK + 150}},
       1,
       {{"Your Wanderburg is scuttled \u00b7 it goes up in 0:15 unless taken first", INK_RED, P::Yours,
         centre_of(4, 0)}}},
      {"a foe at war scuttles, no disc needed",
       {},
       {ev::FortressScuttling{.owner = 2, .unit = 99, .tile = 4, .blows_at = TICK + 600}},
       1,
       {{"Bern scuttled its Wanderburg \u00b7 take it within 1:00", INK_GREEN, P::Alarm, centre_of(4, 0)}}},
      {"a stranger's scuttle", {}, {ev::FortressScuttling{.owner = 3, .unit = 99, .tile = 4, .blows_at = TICK}}, 1, {}},
      {"yours went up",
       {},
       {ev::FortressScuttled{.owner = 1, .tile = 4}},
       1,
       {{"Your Wanderburg went up", INK_RED, P::Yours, centre_of(4, 0)}}},
      {"a foe's went up",
       {},
       {ev::FortressScuttled{.owner = 2, .tile = 4}},
       1,
       {{"Bern's Wanderburg went up", INK_ORANGE, P::Yours, centre_of(4, 0)}}},
  });
}

TEST_F(OneTick, HitAndDestructionLines) {
  const auto yours_at_16k = [](MachineArms& t) { t.put_fortress(1, burg_tile(50, 50), 16'000); };
  const ev::FortressHit atom{.owner = 1,
                             .unit = 0,
                             .tile = burg_tile(50, 50),
                             .by = 2,
                             .cause = sim::FortressHitCause::Bomb{sim::NukeKind::Atom},
                             .damage = 100,
                             .left = 16'000,
                             .cold_until = TICK + 300};
  ev::FortressHit hydrogen = atom;
  hydrogen.cause = sim::FortressHitCause::Bomb{sim::NukeKind::Hydrogen};
  ev::FortressHit own_gun = atom;
  own_gun.by = 1;
  own_gun.cause = sim::FortressHitCause::Gun{};
  ev::FortressHit on_bern = atom;
  on_bern.owner = 2;
  on_bern.by = 1;
  on_bern.unit = 1;
  on_bern.cause = sim::FortressHitCause::Orbital{};
  ev::FortressHit others = on_bern;
  others.by = 3;
  run({
      {"three atom bombs in a tick: one line",
       yours_at_16k,
       {atom, atom, atom},
       1,
       {{"Bern's 3 atom bombs hit your Wanderburg \u00b7 40% left \u00b7 guns cold 0:30", INK_RED, P::Alarm,
         centre_of(50, 50)}}},
      {"two hydrogen bombs and an atom bomb: two lines",
       yours_at_16k,
       {hydrogen, atom, hydrogen},
       1,
       {{"Bern's atom bomb hit your Wanderburg \u00b7 40% left \u00b7 guns cold 0:30", INK_RED, P::Alarm,
         centre_of(50, 50)},
        {"Bern's 2 hydrogen bombs hit your Wanderburg \u00b7 40% left \u00b7 guns cold 0:30", INK_RED, P::Alarm,
         centre_of(50, 50)}}},
      {"your own gun while you can mend: no suffix",
       yours_at_16k,
       {own_gun},
       1,
       {{"Your own Wanderburg hit your Wanderburg \u00b7 40% left", INK_RED, P::Alarm, centre_of(50, 50)}}},
      {"a gun that stops the mending",
       [](MachineArms& t) { t.hull(t.put_fortress(1, burg_tile(50, 50), 16'000)).struck_until = TICK + 75; },
       {own_gun},
       1,
       {{"Your own Wanderburg hit your Wanderburg \u00b7 40% left \u00b7 no mending for 0:08", INK_RED, P::Alarm,
         centre_of(50, 50)}}},
      {"your laser on Bern's",
       [](MachineArms& t) {
         t.put_fortress(1, burg_tile(50, 50), 40'000);
         t.put_fortress(2, burg_tile(150, 50), 16'000, 3);
       },
       {on_bern},
       1,
       {{"Your laser satellite hit Bern's Wanderburg \u00b7 23% left", INK_GREEN, P::Yours, centre_of(50, 50)}}},
      {"a hit between two others, even allied to you",
       [](MachineArms& t) { sim::testing::ally(t.m_, 1, 3); },
       {others},
       1,
       {}},
      {"destroyed by Bern's bomb",
       {},
       {ev::FortressDestroyed{
           .owner = 1, .by = 2, .tile = 5, .cause = sim::FortressHitCause::Bomb{sim::NukeKind::Mirv}}},
       1,
       {{"Bern's MIRV warhead destroyed your Wanderburg", INK_RED, P::Alarm, centre_of(5, 0)}}},
      {"destroyed by your own shells, and another may be built",
       [](MachineArms& t) { sim::testing::grant(t.m_, 1, sim::TechId::Wanderburg); },
       {ev::FortressDestroyed{.owner = 1, .by = 1, .tile = 5, .cause = sim::FortressHitCause::Shell{}}},
       1,
       {{"Your own warships destroyed your Wanderburg \u00b7 you may build another", INK_RED, P::Alarm,
         centre_of(5, 0)}}},
      {"you destroyed Bern's",
       {},
       {ev::FortressDestroyed{.owner = 2, .by = 1, .tile = 5, .cause = sim::FortressHitCause::Gun{}}},
       1,
       {{"Your Wanderburg destroyed Bern's Wanderburg", INK_GREEN, P::Alarm, centre_of(5, 0)}}},
      {"Uri destroyed your foe's",
       {},
       {ev::FortressDestroyed{.owner = 2, .by = 3, .tile = 5, .cause = sim::FortressHitCause::Orbital{}}},
       1,
       {{"Uri's laser satellite destroyed Bern's Wanderburg", INK_ORANGE, P::Yours, centre_of(5, 0)}}},
      {"destroyed in the tick you died",
       {},
       {ev::PlayerDied{.player = 1},
        ev::FortressDestroyed{.owner = 1, .by = 2, .tile = 5, .cause = sim::FortressHitCause::Gun{}}},
       1,
       {{"You have been eliminated.", INK_RED, P::Alarm, std::nullopt}}},
      {"a spectator hears no hit", yours_at_16k, {atom}, std::nullopt, {}},
  });
}

TEST_F(OneTick, AimSweepStrikeAndFireLines) {
  run({
      {"a sweep of your laser on Bern's push",
       {},
       {ev::SweepStarted{
           .owner = 1, .victim = 2, .attack = 4, .from_high = true, .tiles = 12, .at = burg_tile(100, 9)}},
       1,
       {{"Laser satellite firing on Bern's push \u00b7 12 tiles", INK_GREEN, P::Yours, centre_of(100, 9)}}},
      {"a Wanderburg sweep on Bern's line",
       {},
       {ev::SweepStarted{.owner = 1, .victim = 2, .from_high = false, .tiles = 3, .at = burg_tile(100, 9)}},
       1,
       {{"Wanderburg firing on Bern's line \u00b7 3 tiles", INK_GREEN, P::Yours, centre_of(100, 9)}}},
      {"Bern's laser burns your front",
       {},
       {ev::SweepStarted{.owner = 2, .victim = 1, .from_high = true, .tiles = 3, .at = burg_tile(99, 9)}},
       1,
       {{"Bern's laser is burning your front", INK_RED, P::Alarm, centre_of(99, 9)}}},
      {"your laser strike burned a push and flattened one structure",
       {},
       {ev::OrbitalStrike{.owner = 1,
                          .victim = 2,
                          .tile = burg_tile(120, 1),
                          .killed = 12'500,
                          .from_high = true,
                          .attack = 3,
                          .flattened = 1}},
       1,
       {{"Laser strike burned 12K of Bern's push", INK_GREEN, P::Yours, centre_of(120, 1)},
        {"Laser satellite flattened 1 structure of Bern", INK_GREEN, P::Yours, centre_of(120, 1)}}},
      {"a Wanderburg strike on you that levelled two",
       {},
       {ev::OrbitalStrike{
           .owner = 2, .victim = 1, .tile = burg_tile(90, 1), .killed = 800, .from_high = false, .levelled = 2}},
       1,
       {{"Bern's Wanderburg burned 800 of yours", INK_RED, P::Alarm, centre_of(90, 1)},
        {"Bern's Wanderburg knocked 2 of your structures down a level", INK_RED, P::Yours, centre_of(90, 1)}}},
      {"a third party's laser strike that flattened nothing",
       {},
       {ev::OrbitalStrike{
           .owner = 2, .victim = 3, .tile = burg_tile(200, 1), .killed = 800, .from_high = true, .levelled = 4}},
       1,
       {}},
      {"a third party's laser strike that flattened three: quiet news without the levels",
       {},
       {ev::OrbitalStrike{.owner = 2,
                          .victim = 3,
                          .tile = burg_tile(200, 1),
                          .killed = 800,
                          .from_high = true,
                          .flattened = 3,
                          .levelled = 4}},
       1,
       {{"Bern's laser flattened 3 structures of Uri", INK_ORANGE, P::World, centre_of(200, 1)}}},
      {"a fire on yours, due already",
       {},
       {ev::FortressDoomed{.owner = 1, .by = 2, .tile = 6, .blows_at = TICK}},
       1,
       {{"Bern set fire to your Wanderburg \u00b7 break Bern's siege within 0:00 or it goes up", INK_RED, P::Alarm,
         centre_of(6, 0)}}},
      {"your fire on Bern's",
       {},
       {ev::FortressDoomed{.owner = 2, .by = 1, .tile = 6, .blows_at = TICK + 300}},
       1,
       {{"You set fire to Bern's Wanderburg: a realm keeps one \u00b7 hold its disc 0:30 and it goes up", INK_GREEN,
         P::Alarm, centre_of(6, 0)}}},
      {"Uri's fire on your foe",
       {},
       {ev::FortressDoomed{.owner = 2, .by = 3, .tile = 6, .blows_at = TICK + 300}},
       1,
       {{"Uri set fire to Bern's Wanderburg \u00b7 0:30", INK_ORANGE, P::Yours, centre_of(6, 0)}}},
      {"a fire between strangers", {}, {ev::FortressDoomed{.owner = 3, .by = 2, .tile = 6, .blows_at = TICK}}, 1, {}},
      {"you put yours out",
       {},
       {ev::FortressDoused{.owner = 1, .by = 2, .tile = 6, .cold_until = TICK + 61}},
       1,
       {{"You put out the fire on your Wanderburg \u00b7 cold for 0:07", INK_GREEN, P::Alarm, centre_of(6, 0)}}},
      {"Bern put out your fire",
       {},
       {ev::FortressDoused{.owner = 2, .by = 1, .tile = 6}},
       1,
       {{"Bern put out the fire on its Wanderburg", INK_RED, P::Alarm, centre_of(6, 0)}}},
      {"your foe put out Uri's fire",
       {},
       {ev::FortressDoused{.owner = 2, .by = 3, .tile = 6}},
       1,
       {{"Bern put out the fire on its Wanderburg", INK_ORANGE, P::Yours, centre_of(6, 0)}}},
      {"aimed without a Wanderburg to forecast",
       {},
       {ev::FortressAimed{.owner = 1, .unit = 40}},
       1,
       {{"Wanderburg aimed", INK_GREEN, P::Yours, std::nullopt}}},
  });
}

TEST_F(OneTick, OrbitEmbargoAndAirliftLines) {
  const auto jam_you = [](MachineArms& t) { t.m_.jam_ends[1] = TICK + 1; };
  const auto jam_bern = [](MachineArms& t) { t.m_.jam_ends[2] = TICK + 600; };
  run({
      {"on the pad",
       {},
       {ev::LaunchStarted{.owner = 1, .kind = sim::SatKind::Beam}},
       1,
       {{"Propaganda Satellite on the pad", INK_TEAL, P::Yours, std::nullopt}}},
      {"reached orbit",
       {},
       {ev::SatelliteUp{.owner = 1, .kind = sim::SatKind::Laser}},
       1,
       {{"Laser Satellite reached orbit", INK_GREEN, P::Yours, std::nullopt}}},
      {"a foe's satellite in orbit says nothing", {}, {ev::SatelliteUp{.owner = 2}}, 1, {}},
      {"yours shot down",
       {},
       {ev::SatelliteDown{.owner = 1, .by = 2, .kind = sim::SatKind::Laser}},
       1,
       {{"Bern shot down your Laser Satellite", INK_RED, P::Yours, std::nullopt}}},
      {"you shot one down",
       {},
       {ev::SatelliteDown{.owner = 2, .by = 1, .kind = sim::SatKind::Beam}},
       1,
       {{"Shot down a satellite of Bern", INK_GREEN, P::Yours, std::nullopt}}},
      {"your own shot down by you",
       {},
       {ev::SatelliteDown{.owner = 1, .by = 1, .kind = sim::SatKind::Beam}},
       1,
       {{"Zug shot down your Propaganda Satellite", INK_RED, P::Yours, std::nullopt}}},
      {"shot at: nothing", {}, {ev::SatelliteShotAt{.owner = 1, .by = 2, .hit = true}}, 1, {}},
      {"a laser order lapsed",
       {},
       {ev::LaserAimLapsed{.owner = 1, .unit = 77}},
       1,
       {{"Laser order lapsed: the ground is no longer a foe's \u00b7 holding", INK_RED, P::Yours, std::nullopt}}},
      {"a Wanderburg's aim lapsed",
       [](MachineArms& t) { t.put_fortress(1, 5, 40'000); },
       {ev::LaserAimLapsed{.owner = 1, .unit = 0}},
       1,
       {{"Your Wanderburg's aim lapsed \u00b7 it chooses its own shots again", INK_RED, P::Yours, std::nullopt}}},
      {"a hunt lapsed",
       {},
       {ev::LaserHuntLapsed{.owner = 1, .realm = 3}},
       1,
       {{"Laser hunt on Uri ended: you are at peace with them", INK_RED, P::Yours, std::nullopt}}},
      {"a front order lapsed",
       {},
       {ev::LaserFrontLapsed{.owner = 1}},
       1,
       {{"Laser order lapsed: that fight is over \u00b7 holding", INK_RED, P::Yours, std::nullopt}}},
      {"your laser run told 95 ticks ahead, on an empty path",
       {},
       {ev::StrikeWarned{.owner = 1, .victim = 2, .unit = 3, .path = {}, .at = TICK + 95}},
       1,
       {{"Laser run on Bern told \u00b7 fires in 9s", INK_GREEN, P::Yours, centre_of(0, 0)}}},
      {"a laser run on you goes to the bar only",
       {},
       {ev::StrikeWarned{.owner = 2, .victim = 1, .unit = 3, .path = {burg_tile(9, 9)}, .at = TICK + 95}},
       1,
       {}},
      {"beamed before the jam is booked",
       {},
       {ev::Beamed{.owner = 2, .victim = 1}},
       1,
       {{"Bern is beaming nonsense at you \u00b7 jammed for 0:10 \u00b7 martial law ends it", INK_RED, P::Yours,
         std::nullopt}}},
      {"beamed with one tick of jam left",
       jam_you,
       {ev::Beamed{.owner = 2, .victim = 1}},
       1,
       {{"Bern is beaming nonsense at you \u00b7 jammed for 0:01 \u00b7 martial law ends it", INK_RED, P::Yours,
         std::nullopt}}},
      {"you jammed Bern for 600 ticks",
       jam_bern,
       {ev::Beamed{.owner = 1, .victim = 2}},
       1,
       {{"Bern jammed for 1:00", INK_GREEN, P::Yours, std::nullopt}}},
      {"your beam before the jam is booked",
       {},
       {ev::Beamed{.owner = 1, .victim = 2}},
       1,
       {{"Bern jammed for 0:00", INK_GREEN, P::Yours, std::nullopt}}},
      {"a jam coming at you, 95 ticks ahead",
       {},
       {ev::BeamWarned{.owner = 2, .victim = 1, .unit = 50, .at = TICK + 95}},
       1,
       {{"Bern is tuning in to you \u00b7 jammed in 9s; send your attacks now", INK_RED, P::Alarm, std::nullopt}}},
      {"a jam coming at you lands on your border nearest the craft",
       [](MachineArms& t) {
         t.m_.space->beam_assignments.push_back(
             {.satellite = 50, .due = TICK + 95, .tile = burg_tile(50, 50), .owner = 2, .victim = 1});
       },
       {ev::BeamWarned{.owner = 2, .victim = 1, .unit = 50, .at = TICK + 95}},
       1,
       {{"Bern is tuning in to you \u00b7 jammed in 9s; send your attacks now", INK_RED, P::Alarm, centre_of(99, 50)}}},
      {"your craft tuning in",
       {},
       {ev::BeamWarned{.owner = 1, .victim = 2, .unit = 50, .at = TICK - 3}},
       1,
       {{"Tuning in to Bern \u00b7 lands in 0s", INK_GREEN, P::Yours, std::nullopt}}},
      {"a jam between others is quiet news",
       {},
       {ev::BeamWarned{.owner = 2, .victim = 3, .at = TICK + 95}},
       1,
       {{"Bern is tuning in to Uri", INK_WHITE, P::World, std::nullopt}}},
      {"your martial law says 30 s whatever its end",
       {},
       {ev::MartialLawDeclared{.realm = 1, .until = TICK + 999}},
       1,
       {{"Martial law: the jam is over, no growth for 30s", INK_WHITE, P::Yours, std::nullopt}}},
      {"another's martial law is quiet news",
       {},
       {ev::MartialLawDeclared{.realm = 2}},
       std::nullopt,
       {{"Bern declared martial law", INK_WHITE, P::World, std::nullopt}}},
      {"embargoed",
       {},
       {ev::Embargo{.by = 2, .target = 1, .on = true}},
       1,
       {{"Bern embargoed you", INK_RED, P::Yours, std::nullopt}}},
      {"their embargo lifted",
       {},
       {ev::Embargo{.by = 2, .target = 1, .on = false}},
       1,
       {{"Bern lifted their embargo", INK_RED, P::Yours, std::nullopt}}},
      {"your embargo",
       {},
       {ev::Embargo{.by = 1, .target = 3, .on = true}},
       1,
       {{"Embargo on Uri", INK_WHITE, P::Yours, std::nullopt}}},
      {"your embargo lifted, the same colour",
       {},
       {ev::Embargo{.by = 1, .target = 3, .on = false}},
       1,
       {{"Embargo on Uri lifted", INK_WHITE, P::Yours, std::nullopt}}},
      {"an embargo between others", {}, {ev::Embargo{.by = 2, .target = 3, .on = true}}, 1, {}},
      {"an airlift cut with nothing left",
       {},
       {ev::AirliftCut{.owner = 1, .lost = 1'500, .left = 0}},
       1,
       {{"Airlift cut by SAMs \u00b7 1.5K lost, 0 left", INK_RED, P::Yours, std::nullopt}}},
      {"an airlift home",
       {},
       {ev::AirliftHome{.owner = 1, .troops = 2'000}},
       1,
       {{"Airlift came home \u00b7 2.0K troops", INK_GREEN, P::Yours, std::nullopt}}},
      {"a spectator hears none of these",
       {},
       {ev::SatelliteUp{.owner = 1}, ev::Embargo{.by = 1, .target = 2, .on = true}, ev::AirliftHome{.owner = 1}},
       std::nullopt,
       {}},
  });
}

// The local realm's own beams book the jam they began with the end the match
// holds for it (the tick itself while the match has none); beams on it book nothing.
TEST_F(MachineArms, YourBeamsBookTheJamsTheyBegan) {
  m_.jam_ends[2] = TICK + 600;
  feed({ev::Beamed{.owner = 1, .victim = 2}, ev::Beamed{.owner = 1, .victim = 3}, ev::Beamed{.owner = 2, .victim = 1}});
  EXPECT_EQ(hud_.own_jams, (std::map<u16, u32>{{2, TICK + 600}, {3, TICK}}));
  m_.jam_ends[3] = TICK + 50;
  feed({ev::Beamed{.owner = 1, .victim = 3}}, 50, std::nullopt);
  EXPECT_EQ(hud_.own_jams.at(3), TICK) << "a spectator books nothing";
}

// Every Wanderburg's shot that lands is its realm's last shot, whoever watches;
// a laser's strike is none.
TEST_F(MachineArms, AWanderburgsShotIsItsRealmsLastShot) {
  feed({ev::OrbitalStrike{.owner = 2, .victim = 3, .tile = burg_tile(90, 1), .killed = 800, .from_high = false},
        ev::OrbitalStrike{.owner = 3, .victim = 1, .tile = burg_tile(90, 1), .killed = 500, .from_high = true}},
       50, std::nullopt);
  EXPECT_EQ(hud_.last_shots, (std::map<u16, LastShot>{{2, LastShot{800, TICK, 3}}}));
  m_.tick = TICK + 20;
  feed({ev::OrbitalStrike{.owner = 2, .victim = 1, .tile = burg_tile(90, 1), .killed = 1200, .from_high = false}});
  EXPECT_EQ(hud_.last_shots.at(2), (LastShot{1200, TICK + 20, 1})) << "the latest replaces it";
}

// The laser run told against you waits in the bar until the laser fires.
TEST_F(MachineArms, ALaserRunOnYouIsABarNoticeUntilItFires) {
  feed({ev::StrikeWarned{.owner = 2, .victim = 1, .unit = 3, .path = {burg_tile(9, 9)}, .at = TICK + 95}});
  const MsgBarQueue& bar = hud_.feed_state.msgbar;
  ASSERT_EQ(bar.lines.size() + bar.waiting.size(), 1u);
  const MsgBarEntry& n = bar.lines.empty() ? bar.waiting.front() : bar.lines.front();
  EXPECT_EQ(n.body, MsgBody(msg::LaserWarning{"Bern", TICK + 95}));
  EXPECT_EQ(n.until_tick, TICK + 95);
  EXPECT_EQ(n.place, (BarPoint{9.5f, 9.5f}));
  EXPECT_EQ(n.lifetime, 15);
}

// A jam warning between two others waits its turn behind news just released.
TEST_F(MachineArms, AJamWarningBetweenOthersWaitsInTheQuietQueue) {
  hud_.feed_state.quiet_release_time = 45;
  feed({ev::BeamWarned{.owner = 2, .victim = 3, .at = TICK + 95}}, 50);
  EXPECT_TRUE(hud_.messages.empty());
  ASSERT_EQ(hud_.feed_state.quiet_queue.size(), 1u);
  EXPECT_EQ(hud_.feed_state.quiet_queue.front().text, "Bern is tuning in to Uri");
}

// ---- the health alarms of your own Wanderburg

TEST_F(MachineArms, PressedAlarmsSoundOncePerFallAndReArmOnlyWhenHealedEnough) {
  struct Step {
    f64 health;              // before the tick's pressing
    std::vector<u32> lefts;  // the marks passed in the tick
  };
  struct Scenario {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::pair<std::string, u32>> told;  // text, times
  };
  const std::vector<Scenario> scenarios{
      {"75, healed to 85, 75 again: one alarm",
       {{29'000, {75}}, {34'000, {}}, {29'000, {75}}},
       {{"Your Wanderburg is down to 75% \u00b7 Bern would take it", 1}}},
      {"75, healed to 90, 75 again: two alarms",
       {{29'000, {75}}, {36'000, {}}, {29'000, {75}}},
       {{"Your Wanderburg is down to 75% \u00b7 Bern would take it", 2}}},
      {"75, 50 and 25 in one tick report 25 and spend all",
       {{9'000, {75, 50, 25}}, {9'000, {75}}, {9'000, {50}}},
       {{"Your Wanderburg is down to 25% \u00b7 Bern would take it", 1}}},
      {"a new Wanderburg at 30% pressed to 25% sounds at once",
       {{12'000, {25}}},
       {{"Your Wanderburg is down to 25% \u00b7 Bern would take it", 1}}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    m_.units.clear();
    hud_ = new_hud({}, {}, false);
    const u32 slot = put_fortress(1, burg_tile(50, 50), 40'000);
    f32 now = 10;
    for (const Step& step : s.steps) {
      hull(slot).health = step.health;
      std::vector<sim::Event> events;
      for (const u32 left : step.lefts)
        events.push_back(ev::FortressPressed{
            .owner = 1, .unit = slot, .tile = burg_tile(50, 50), .by = 2, .left = left, .assaulted = true});
      feed(events, now);
      now += 10;
    }
    std::vector<std::pair<std::string, u32>> told;
    for (const FeedMessage& f : hud_.messages) told.emplace_back(f.text, f.count);
    EXPECT_EQ(told, s.told);
  }
}

TEST_F(MachineArms, APressedAlarmFlashesTheWanderburgForASecond) {
  const u32 slot = put_fortress(1, burg_tile(50, 50), 29'000);
  hull(slot).ready_at = TICK + 5;
  feed({ev::FortressPressed{
           .owner = 1, .unit = slot, .tile = burg_tile(50, 50), .by = 2, .left = 75, .assaulted = true}},
       20);
  EXPECT_EQ(texts(),
            std::vector<std::string>{"Your Wanderburg is down to 75% \u00b7 scrapped on its yard if worn out"});
  EXPECT_EQ(hud_.fortress_hit_flash.at(slot), (FortressHitFlash{21, 50.5f, 50.5f}));
  feed({}, 20.5f);
  EXPECT_TRUE(hud_.fortress_hit_flash.contains(slot));
  feed({}, 21);
  EXPECT_FALSE(hud_.fortress_hit_flash.contains(slot));
}

TEST_F(MachineArms, PressingWithoutAnAlarmIsToldToThePresser) {
  const u32 bern = put_fortress(2, burg_tile(150, 50), 29'000);
  feed({ev::FortressPressed{
            .owner = 2, .unit = bern, .tile = burg_tile(150, 50), .by = 1, .left = 50, .assaulted = true},
        ev::FortressPressed{
            .owner = 2, .unit = bern, .tile = burg_tile(150, 50), .by = 3, .left = 25, .assaulted = true}});
  EXPECT_EQ(lines(),
            (std::vector<ArmLine>{{"Bern's Wanderburg is down to 50%", INK_GREEN, P::Yours, centre_of(150, 50)}}));
}

TEST_F(MachineArms, ShellingIsToldOncePerSpellButACrossedMarkAlwaysSpeaks) {
  const u32 slot = put_fortress(1, burg_tile(50, 50), 40'000);
  const auto shell = [&](f64 left, f64 damage) {
    return ev::FortressHit{.owner = 1,
                           .unit = slot,
                           .tile = burg_tile(50, 50),
                           .by = 2,
                           .cause = sim::FortressHitCause::Shell{},
                           .damage = damage,
                           .left = left};
  };
  hud_.feed_state.message_log.emplace();
  struct Step {
    u32 tick;
    f64 left, damage;
    bool told;
  };
  const std::vector<Step> steps{
      {1000, 39'000, 100, true},                              // the spell begins
      {1100, 38'000, 100, false},                             // inside the spell
      {1200, 37'000, 100, false}, {1300, 19'900, 200, true},  // crosses the armed 50% mark
      {1400, 19'800, 100, false}, {1700, 19'700, 100, true},  // 300 ticks after the last shell
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tick);
    m_.tick = s.tick;
    hull(slot).health = s.left;
    const usize before = hud_.feed_state.message_log->size();
    feed({shell(s.left, s.damage)}, static_cast<f32>(s.tick) / 10);
    EXPECT_EQ(hud_.feed_state.message_log->size() - before, s.told ? 1u : 0u);
    // The crossing flashes for a second of the feed's clock, which the next shell has passed.
    EXPECT_EQ(hud_.fortress_hit_flash.contains(slot), s.tick == 1300);
  }
}

TEST_F(MachineArms, AHitThatLeavesNothingSpendsNoMark) {
  const u32 slot = put_fortress(1, burg_tile(50, 50), 40'000);
  feed({ev::FortressHit{.owner = 1,
                        .unit = slot,
                        .tile = burg_tile(50, 50),
                        .by = 2,
                        .cause = sim::FortressHitCause::Gun{},
                        .damage = 40'000,
                        .left = 0}});
  EXPECT_EQ(hud_.feed_state.fortress_health_marks.at(slot), FortressHealthMarks{});
  EXPECT_TRUE(hud_.fortress_hit_flash.empty());
}

// ---- foreign Wanderburgs rolling to the border

TEST_F(MachineArms, AForeignWanderburgOnItsWayIsToldOnceWithItsReach) {
  struct Roll {
    const char* name;
    std::vector<std::pair<u32, std::optional<u32>>> burgs;  // column, path end column (row 50)
    u16 owner;
    std::vector<std::string> told;
  };
  const std::vector<Roll> cases{
      {"120 tiles off, its path ending 55 away",
       {{219, 154}},
       2,
       {"Bern's Wanderburg is rolling to your border \u00b7 in reach in 0:12"}},
      {"91 tiles off, its path ending 61 away: not approaching", {{190, 160}}, 2, {}},
      {"90 tiles off with a path",
       {{189, 185}},
       2,
       {"Bern's Wanderburg is rolling to your border \u00b7 in reach in 0:06"}},
      {"standing still 50 off", {{149, std::nullopt}}, 2, {}},
      {"within reach, rolling", {{140, 130}}, 2, {"Bern's Wanderburg is rolling to your border \u00b7 in reach now"}},
      {"two of one owner in one line",
       {{219, 154}, {180, 150}},
       2,
       {"Bern's Wanderburg is rolling to your border \u00b7 in reach in 0:12"}},
  };
  for (const Roll& c : cases) {
    SCOPED_TRACE(c.name);
    m_.units.clear();
    hud_ = new_hud({}, {}, false);
    for (const auto& [x, end] : c.burgs) {
      const u32 slot = put_fortress(c.owner, burg_tile(x, 50), 40'000);
      if (end) hull(slot).path = {burg_tile(x - 1, 50), burg_tile(*end, 50)};
    }
    feed({});
    feed({});
    EXPECT_EQ(texts(), c.told);
    for (const FeedMessage& f : hud_.messages) EXPECT_EQ(f.count, 1u);
  }
}

TEST_F(MachineArms, AnAllyRollsUnannouncedAndADeadRealmForgetsTheWarnings) {
  sim::testing::ally(m_, 1, 2);
  hull(put_fortress(2, burg_tile(180, 50), 40'000)).path = {burg_tile(150, 50)};
  feed({});
  EXPECT_TRUE(hud_.messages.empty());
  EXPECT_TRUE(hud_.feed_state.wanderburg_warned.empty());

  m_.diplomacy->alliances.clear();
  feed({});
  EXPECT_EQ(hud_.feed_state.wanderburg_warned, std::set<u16>{2});
  m_.players[1].alive = false;
  feed({});
  EXPECT_TRUE(hud_.feed_state.wanderburg_warned.empty());
  EXPECT_TRUE(hud_.hull_marks.empty());
}

// A far Wanderburg is marked only while the match's fortress orders hold a
// running breach of its own against the local realm; a near one also when its
// forecast aims at the local realm.
TEST_F(MachineArms, AFarHullIsMarkedWhileItsBreachOnYouRuns) {
  struct Order {
    const char* name;
    sim::Breach breach;  // the far Wanderburg is slot 0, Uri's
    bool marked;
  };
  const std::vector<Order> cases{
      {"its running breach on you", {.unit = 0, .ends = TICK + 1, .realm = 3, .victim = 1}, true},
      {"a breach at its end tick", {.unit = 0, .ends = TICK, .realm = 3, .victim = 1}, false},
      {"its breach on another realm", {.unit = 0, .ends = TICK + 100, .realm = 3, .victim = 2}, false},
      {"another Wanderburg's breach on you", {.unit = 7, .ends = TICK + 100, .realm = 3, .victim = 1}, false},
      {"a breach in another realm's name", {.unit = 0, .ends = TICK + 100, .realm = 2, .victim = 1}, false},
  };
  for (const Order& c : cases) {
    SCOPED_TRACE(c.name);
    m_.units.clear();
    m_.space->breaches = {c.breach};
    hud_ = new_hud({}, {}, false);
    const u32 uri = put_fortress(3, burg_tile(250, 50), 40'000);  // 150 tiles off the border
    hull(uri).aim = std::pair{burg_tile(60, 50), TICK + 100};     // an aim alone is no order
    feed({});
    ASSERT_EQ(hud_.hull_marks.size(), c.marked ? 1u : 0u);
    if (c.marked) {
      EXPECT_TRUE(hud_.hull_marks[0].aimed);
      EXPECT_EQ(hud_.hull_marks[0].owner, 3);
    }
  }
}

// Every hull the feed marks gives the realm panel its threat row, in the
// marks' order, with what the match shows of its gun: a sweep of its gun over
// the realm's land burns it.
TEST_F(MachineArms, TheMarkedHullsAreThePanelsThreatRows) {
  const u32 bern = put_fortress(2, burg_tile(150, 50), 40'000);
  const u32 uri = put_fortress(3, burg_tile(250, 50), 40'000);
  const u32 other = put_fortress(3, burg_tile(260, 60), 40'000);
  m_.space->breaches = {{.unit = bern, .ends = TICK + 100, .realm = 2, .victim = 1},
                        {.unit = uri, .ends = TICK + 100, .realm = 3, .victim = 1},
                        {.unit = other, .ends = TICK + 100, .realm = 3, .victim = 2}};  // on another realm: no row
  m_.space->orbital_strikes.push_back({.owner = 3, .victim = 1, .gun = uri});
  feed({});
  ASSERT_EQ(hud_.hull_marks.size(), 2u);
  ASSERT_EQ(hud_.wanderburg_threats.size(), 2u);
  for (usize i = 0; i < 2; ++i) {
    EXPECT_EQ(hud_.wanderburg_threats[i].owner, hud_.hull_marks[i].owner);
    EXPECT_EQ(hud_.wanderburg_threats[i].x, hud_.hull_marks[i].position.first);
    EXPECT_EQ(hud_.wanderburg_threats[i].y, hud_.hull_marks[i].position.second);
  }
  EXPECT_EQ(hud_.wanderburg_threats[0].owner, 2);
  EXPECT_FALSE(hud_.wanderburg_threats[0].burning);
  EXPECT_TRUE(hud_.wanderburg_threats[1].burning);
  // It plans no shot of its own yet: its next one waits for a charge from its gun's next even tick.
  EXPECT_EQ(wanderburg_threat_line(m_, hud_.wanderburg_threats[1]).first,
            "Uri's Wanderburg is burning you \u00b7 next shot in 0:04");
  // An ally's hull is no threat; a fallen realm has none.
  sim::testing::ally(m_, 1, 2);
  feed({});
  ASSERT_EQ(hud_.wanderburg_threats.size(), 1u);
  EXPECT_EQ(hud_.wanderburg_threats[0].owner, 3);
  m_.players[1].alive = false;
  feed({});
  EXPECT_TRUE(hud_.wanderburg_threats.empty());
}

// A hull ordered against the realm from afar plans no shot yet: its mark holds no
// forecast, and its row has no shot to tell of ("fires in 0:00 · about 0
// troops"): it says how far the hull is from reach, in the feed's words, and
// keeps its gun's own timer (the first shot of a hull that has not fired).
TEST_F(MachineArms, AHullWithNoShotPlannedTellsHowFarItIsFromReach) {
  struct Gun {
    const char* name;
    u32 next_shot;
    u32 stunned_until;
    u32 ticks;
    bool ready;
  };
  const Gun cases[] = {
      {"a new hull, its first shot a minute away", TICK + 600, 0, 600, false},
      {"its gun ready: the charge still to run", 0, 0, 32, true},
      {"stunned longer than its reload", TICK + 100, TICK + 400, 430, false},
  };
  for (const Gun& c : cases) {
    SCOPED_TRACE(c.name);
    m_.units.clear();
    hud_ = new_hud({}, {}, false);
    const u32 bern = put_fortress(2, burg_tile(220, 50), 40'000);
    hull(bern).aim = std::pair{burg_tile(50, 50), 0u};
    m_.space->breaches = {{.unit = bern, .ends = TICK + 6000, .realm = 2, .victim = 1}};
    hull(bern).next_shot = c.next_shot;
    hull(bern).stunned_until = c.stunned_until;
    ASSERT_FALSE(sim::fortress_forecast_brief(m_, bern)) << "no shot planned from 170 tiles off";
    feed({});
    ASSERT_EQ(hud_.hull_marks.size(), 1u);
    EXPECT_EQ(hud_.hull_marks[0].ticks, 0u) << "the mark keeps no forecast";
    ASSERT_EQ(hud_.wanderburg_threats.size(), 1u);
    const WanderburgThreat& t = hud_.wanderburg_threats[0];
    EXPECT_EQ(t.ticks, c.ticks);
    EXPECT_EQ(t.gun_ready, c.ready);
    EXPECT_FALSE(t.shot_planned);
    EXPECT_EQ(t.reach, approach_reach_text(border_distance(m_, 1, m_.units[bern].tile)));
    const auto [line, colour] = wanderburg_threat_line(m_, t);
    EXPECT_EQ(line, "Bern's Wanderburg \u00b7 " + t.reach);
    EXPECT_NE(line.find("in reach in "), std::string::npos) << line;
    EXPECT_EQ(colour, PANEL_LIME);
  }
}

// The row of a hull with no shot planned at the realm, by how far it is and
// what its gun does; a planned shot keeps its figures.
TEST_F(MachineArms, WithoutAPlannedShotTheRowTellsTheReach) {
  const sim::Match& m = m_;
  struct Row {
    const char* name;
    WanderburgThreat threat;
    std::string_view line;
    ui::Color32 colour;
  };
  const Row cases[] = {
      {"out of reach", {.ticks = 600, .owner = 2, .shot_planned = false, .reach = "in reach in 0:13"},
       "Bern's Wanderburg \u00b7 in reach in 0:13", PANEL_LIME},
      {"out of reach, its gun ready",
       {.ticks = 0, .owner = 2, .gun_ready = true, .shot_planned = false, .reach = "in reach in 1:05"},
       "Bern's Wanderburg \u00b7 in reach in 1:05", PANEL_LIME},
      {"in reach, its gun ready",
       {.owner = 2, .gun_ready = true, .shot_planned = false, .in_reach = true, .reach = "in reach now"},
       "Bern's Wanderburg \u00b7 in reach now \u00b7 gun ready", PANEL_RED},
      {"in reach, its gun soon",
       {.ticks = 150, .owner = 2, .shot_planned = false, .in_reach = true, .reach = "in reach now"},
       "Bern's Wanderburg \u00b7 in reach now \u00b7 fires in 0:15", PANEL_RED},
      {"in reach, its gun later",
       {.ticks = 151, .owner = 2, .shot_planned = false, .in_reach = true, .reach = "in reach now"},
       "Bern's Wanderburg \u00b7 in reach now \u00b7 fires in 0:16", PANEL_LIME},
      {"a planned shot", {.troops = 12'000, .ticks = 600, .owner = 2},
       "Bern's Wanderburg \u00b7 fires in 1:00 \u00b7 about 12K troops", PANEL_LIME},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [line, colour] = wanderburg_threat_line(m, c.threat);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(colour, c.colour);
    const auto rows = threat_rows(m, {c.threat}, 0.4f);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].second == colour, !(c.threat.gun_ready && c.threat.in_reach))
        << "only a gun that can reach the realm pulses";
  }
}

TEST_F(MachineArms, HullMarksSortAimedThenModeThenReadyThenSooner) {
  std::vector<HullMark> marks{
      {.ticks = 5, .owner = 1},
      {.ticks = 3, .owner = 2, .ready = 1},
      {.ticks = 9, .owner = 3, .mode = 1},
      {.ticks = 7, .owner = 4, .aimed = true},
      {.ticks = 2, .owner = 5},
      {.ticks = 2, .owner = 6},
  };
  sort_hull_marks(marks);
  std::vector<u16> order;
  for (const HullMark& h : marks) order.push_back(h.owner);
  EXPECT_EQ(order, (std::vector<u16>{4, 3, 2, 5, 6, 1}));
}

TEST(StrikeDamageText, NamesWhatWasFlattenedOrKnockedDown) {
  struct Damage {
    bool yours;
    u32 flattened, levelled;
    std::optional<std::string> want;
  };
  const std::vector<Damage> cases{
      {false, 1, 0, "Rome's laser flattened 1 structure of Bern"},
      {false, 2, 3, "Rome's laser flattened 2 structures of Bern \u00b7 3 more lost a level"},
      {true, 2, 1, "Rome's laser flattened 2 of your structures \u00b7 1 more lost a level"},
      {false, 0, 1, "Rome's laser knocked 1 structure of Bern down a level"},
      {true, 0, 4, "Rome's laser knocked 4 of your structures down a level"},
      {true, 0, 0, std::nullopt},
  };
  for (const Damage& c : cases)
    EXPECT_EQ(beam_strike_line("Rome's laser", c.yours, "Bern", c.flattened, c.levelled), c.want);
}

}  // namespace
}  // namespace wq::hud::machine_arms_test

namespace wq::hud::machine_arms_test {
namespace {

// Zug's Wanderburg on its border with Bern, at war: Bern's land around it
// wears it down. The warning speaks once under a minute, keeps quiet while
// the danger lasts, and speaks again only after ten seconds out of danger.
TEST_F(MachineArms, TheFallWarningSpeaksOnceUnderAMinuteAndReArmsAfterTenSecondsOfCalm) {
  const u32 slot = put_fortress(1, burg_tile(99, 50), 1'000);
  sim::AttackState push;  // Zug's own push on Bern makes Bern's land round it hostile
  push.attacker = 1;
  push.target = 2;
  push.troops = 100;
  m_.attacks.push_back(push);
  const std::optional<sim::WanderburgCard> state = sim::wanderburg_state(m_, slot);
  ASSERT_TRUE(state && state->rate < 0) << "the staged Wanderburg is not worn down";
  const auto warnings = [&] {
    u32 n = 0;
    for (const FeedMessage& f : hud_.messages)
      if (f.text.starts_with("Your Wanderburg falls in 0:")) n += f.count;
    return n;
  };
  feed({}, 10);
  EXPECT_EQ(warnings(), 1u);
  ASSERT_FALSE(hud_.messages.empty());
  EXPECT_EQ(hud_.messages.back().colour, INK_RED);
  EXPECT_EQ(hud_.messages.back().priority, P::Alarm);
  EXPECT_EQ(hud_.messages.back().place, centre_of(99, 50));
  m_.tick += 10;
  feed({}, 11);
  EXPECT_EQ(warnings(), 1u) << "told again while still under a minute";
  // Out of danger (a countdown of 900 ticks or more) for less than 100 ticks, then for 100.
  hull(slot).health = 1'000 + -state->rate * 2'000;
  feed({}, 12);
  m_.tick += 99;
  feed({}, 13);
  hull(slot).health = 1'000;
  feed({}, 14);
  EXPECT_EQ(warnings(), 1u) << "re-armed before ten seconds of calm";
  hull(slot).health = 1'000 + -state->rate * 2'000;
  feed({}, 15);
  m_.tick += 100;
  feed({}, 16);
  hull(slot).health = 1'000;
  feed({}, 17);
  EXPECT_EQ(warnings(), 2u);
}

}  // namespace
}  // namespace wq::hud::machine_arms_test
