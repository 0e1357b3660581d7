// Where the goal box's icon looks in each mode, the tour's stages strip (its
// sides, its hover text, the marks that fit) and the box's click.
#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/gauges/goal_box.h"
#include "wq_hud/gauges/goal_look.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/modes/whiteout.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

// Three realms of 100 x 100 each (x 0-99, 100-199, 200-299): the biggest is
// realm 1, and its piece's centre tile is (49, 49).
constexpr MapLook BIGGEST{49.5f, 49.5f};

TEST(GoalLook, TheCameraTurnsToTheModesPlace) {
  struct Case {
    const char* what;
    std::function<void(sim::Match&)> stage;
    u16 realm;
    std::optional<MapLook> want;
  };
  const auto tour = [](sim::Match& m, u32 tick) {
    m.settings.mode = sim::Mode::TourDeSuisse;
    m.settings.starts = sim::Starts{};
    m.settings.starts->stages = {{"Bern", 30, 40, 10}, {"Zug", 130, 40, 10}};
    m.tick = tick;
  };
  const auto whiteout = [](sim::Match& m, u32 tick) {
    m.settings.mode = sim::Mode::Whiteout;
    m.settings.starts = sim::Starts{};
    m.settings.starts->objective = sim::Position{150, 50};
    m.settings.starts->ring_r = 40;
    m.tick = tick;
  };
  const Case cases[] = {
      {"Classic: the biggest realm's largest piece", [](sim::Match&) {}, 2, BIGGEST},
      {"Doomsday ranks the same way", [](sim::Match& m) { m.settings.mode = sim::Mode::Doomsday; }, 2, BIGGEST},
      {"Doomsday with nobody ranked",
       [](sim::Match& m) {
         m.settings.mode = sim::Mode::Doomsday;
         for (sim::Realm& r : m.players) r.seated = false;
       },
       2, std::nullopt},
      {"Whiteout in its tenth minute: the storm's centre", [&](sim::Match& m) { whiteout(m, 5400); }, 1,
       MapLook{150.5f, 50.5f}},
      // The next ring (radius 36) at the point nearest realm 1's land (x 99).
      {"Whiteout in its first minute: the next ring", [&](sim::Match& m) { whiteout(m, 100); }, 1,
       MapLook{114.5f, 50.5f}},
      {"Whiteout for a realm without land: the centre", [&](sim::Match& m) { whiteout(m, 100); }, 9,
       MapLook{150.5f, 50.5f}},
      {"the tour's second stage", [&](sim::Match& m) { tour(m, 1300); }, 1, MapLook{130.5f, 40.5f}},
      {"the tour past its last bell", [&](sim::Match& m) { tour(m, 9600); }, 1, BIGGEST},
      {"the tour decided", [&](sim::Match& m) {
         tour(m, 1300);
         m.winner = u16{2};
       },
       1, BIGGEST},
      {"the Pass", [](sim::Match& m) {
         m.settings.mode = sim::Mode::CaptureTheFlag;
         m.flag = sim::FlagState{.tile = 5 * 300 + 7};
       },
       1, MapLook{7.5f, 5.5f}},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    c.stage(m);
    EXPECT_EQ(goal_look_target(m, c.realm), c.want) << c.what;
  }
}

TEST(GoalLook, OfTwoEqualPiecesTheFirstFoundWins) {
  sim::Match m = sim::testing::arms_match(20, 10, 2);
  sim::testing::claim_rect(m, 1, 10, 0, 12, 2);
  sim::testing::claim_rect(m, 1, 0, 5, 2, 7);
  EXPECT_EQ(largest_piece_point(m, 1), (MapLook{11.5f, 1.5f})) << "the piece with the lower tile";
  sim::testing::claim_rect(m, 1, 3, 5, 3, 7);
  EXPECT_EQ(largest_piece_point(m, 1), (MapLook{1.5f, 6.5f})) << "a bigger piece wins";
  EXPECT_FALSE(largest_piece_point(m, 2)) << "no land";
  EXPECT_FALSE(largest_piece_point(m, 7)) << "no such realm";
}

TEST(GoalLook, TheStormsRingShrinksByTenths) {
  const sim::StormView storm{0, 0, 45};
  for (const auto& [k, want] : {std::pair{0u, 45}, std::pair{1u, 40}, std::pair{5u, 22}, std::pair{9u, 4}, std::pair{30u, 4}})
    EXPECT_EQ(ring_radius(storm, k), want) << k;
}

// Realm 3 an alien outsider still to come, landing at two spots, its first
// target realm 2.
sim::Match neighbours_match() {
  sim::Match m = test_support::three_named_realms();
  m.settings.mode = sim::Mode::Neighbours;
  sim::Outsiders cast;
  cast.cast.push_back(sim::Outsider{.name = "Aliens", .how = sim::Entry::Landings{2, 5}});
  m.settings.outsiders = cast;
  m.players[3].outsider = true;
  m.players[3].alive = false;
  m.modes->outsider_state.push_back(
      sim::LiveOutsider{.realm = 3, .arrival_tick = 3000, .sites = {10 * 300 + 150, 90 * 300 + 20}, .victims = {2}});
  return m;
}

TEST(GoalLook, TheNeighboursSpots) {
  struct Case {
    const char* what;
    u16 realm;
    std::optional<MapLook> want;
  };
  const Case cases[] = {
      {"a realm named among the targets looks at its spot", 2, MapLook{150.5f, 10.5f}},
      {"another realm looks at the spot nearest its land", 1, MapLook{20.5f, 90.5f}},
      {"a spectator looks at the first spot", 0, MapLook{150.5f, 10.5f}},
  };
  sim::Match m = neighbours_match();
  for (const Case& c : cases) EXPECT_EQ(goal_look_target(m, c.realm), c.want) << c.what;
  EXPECT_EQ(look_hint_text(m, 1), "Look at where the next invader arrives.");
  // A spot that an outsider placed before took is passed over; the pairing
  // with a target realm keeps its spot.
  m.modes->outsider_state.push_back(sim::LiveOutsider{.realm = 2, .sites = {10 * 300 + 150}, .arrived = true});
  EXPECT_EQ(goal_look_target(m, 0), (MapLook{20.5f, 90.5f})) << "a spectator: the first spot not taken";
  EXPECT_EQ(goal_look_target(m, 2), (MapLook{150.5f, 10.5f})) << "a target keeps its own spot";
  m.modes->outsider_state.back().sites = {10 * 300 + 150, 90 * 300 + 20};
  EXPECT_EQ(goal_look_target(m, 1), BIGGEST) << "every spot taken: the biggest realm's land";
}

// Once every outsider came, the look goes to those in play (placed and alive,
// whatever their record's arrived mark): the one with the most land for a
// spectator, at equal land the lower realm id.
TEST(GoalLook, OnceEveryOutsiderCameTheOnesInPlay) {
  sim::Match m = test_support::three_named_realms();
  m.settings.mode = sim::Mode::Neighbours;
  m.settings.outsiders = sim::Outsiders{};
  for (const u16 r : {u16{3}, u16{2}}) {
    m.players[r].outsider = true;
    m.modes->outsider_state.push_back(sim::LiveOutsider{.realm = r, .arrival_tick = 0});
  }
  EXPECT_EQ(goal_look_target(m, 0), (MapLook{149.5f, 49.5f})) << "realms 2 and 3 hold as much: realm 2";
  m.players[2].seated = false;
  EXPECT_EQ(goal_look_target(m, 0), (MapLook{249.5f, 49.5f})) << "an outsider not placed is not in play";
  // With an own point: the nearest tile of those in play.
  EXPECT_EQ(goal_look_target(m, 1), (MapLook{200.5f, 49.5f}));
}

TEST(GoalLook, ASpectatorInTheSnowLooksAtTheCentre) {
  sim::Match m = test_support::three_named_realms();
  m.settings.mode = sim::Mode::Whiteout;
  m.settings.starts = sim::Starts{};
  m.settings.starts->objective = sim::Position{150, 50};
  m.settings.starts->ring_r = 40;
  m.tick = 100;
  EXPECT_EQ(goal_look_target(m, 0), (MapLook{150.5f, 50.5f}));
}

// ---- the stages strip

sim::Match tour_with_teams() {
  sim::Match m = sim::testing::arms_match(300, 100, 4);
  for (u16 r = 1; r <= 4; ++r) sim::testing::claim_rect(m, r, (r - 1) * 75u, 0, r * 75u - 1, 99);
  m.settings.mode = sim::Mode::TourDeSuisse;
  m.settings.teams = 2;
  for (u16 r = 1; r <= 4; ++r) {
    m.players[r].in_team = true;
    m.players[r].team = static_cast<u8>(r <= 2 ? 0 : 1);
  }
  return m;
}

TEST(StagesStrip, OneMarkPerSideInTheStripsOrder) {
  struct Case {
    const char* what;
    std::function<void(sim::Match&)> stage;
    std::string hover;
    usize sides;
  };
  const Case cases[] = {
      {"two teams, Blue took 2 and Red 1",
       [](sim::Match& m) { m.modes->stage_winners = {3, 1, 4}; },
       "Stages taken: Blue 2 · Red 1. First to 3 wins", 2},
      {"free for all: a mark per realm",
       [](sim::Match& m) {
         for (sim::Realm& r : m.players) r.in_team = false;
         m.settings.teams = 0;
         m.players[1].name = "Bern";
         m.players[2].name = "Zug";
         m.players[3].name = "Uri";
         m.players[4].name = "Jura";
         m.modes->stage_winners = {2};
       },
       "Stages taken: Zug 1 · Bern 0 · Uri 0 · Jura 0. First to 3 wins", 4},
  };
  for (const Case& c : cases) {
    sim::Match m = tour_with_teams();
    c.stage(m);
    const std::vector<StageSide> sides = stages_strip_sides(m);
    EXPECT_EQ(sides.size(), c.sides) << c.what;
    EXPECT_EQ(stages_strip_hover(m, sides), c.hover) << c.what;
  }
}

TEST(StagesStrip, ANarrowStripEndsBeforeTheFirstMarkThatWouldNotFit) {
  sim::Match m = tour_with_teams();
  for (sim::Realm& r : m.players) r.in_team = false;
  m.settings.teams = 0;
  for (u16 r = 1; r <= 4; ++r) m.players[r].name = std::string(1, static_cast<char>('A' + r - 1));
  ui::testing::Harness h{ui::Vec2{400, 100}};
  struct Case {
    f32 width;
    usize marks;
  };
  for (const Case& c : {Case{400, 4}, Case{130, 1}, Case{60, 0}}) {
    usize drawn = 99;
    h.frame([&](ui::Ui& ui) { drawn = stages_strip(ui, m, 1, c.width); });
    EXPECT_EQ(drawn, c.marks) << c.width;
    const ui::WidgetReport* strip =
        h.report(ui::WidgetType::Label, "Stages taken: A 0 · B 0 · C 0 · D 0. First to 3 wins");
    EXPECT_TRUE(strip) << "the hover names every side at width " << c.width;
  }
}

TEST(GoalBox, AClickOnTheIconLooksAtTheGoal) {
  sim::Match m = test_support::three_named_realms();
  ui::testing::Harness h{ui::Vec2{400, 200}};
  std::optional<MapLook> look;
  const auto body = [&](ui::Ui& ui) {
    if (const auto at = goal_gauge_card(ui, m, 2, 300)) look = at;
  };
  h.frame(body);
  const ui::WidgetReport* icon = h.report(ui::WidgetType::Button, "Look at the biggest realm's largest piece of land.");
  ASSERT_TRUE(icon);
  h.move(icon->rect.center());
  h.frame(body);
  h.press(icon->rect.center());
  h.frame(body);
  h.release(icon->rect.center());
  h.frame(body);
  EXPECT_EQ(look, BIGGEST);

  // A tour with stages adds the strip; without them there is none.
  m.settings.mode = sim::Mode::TourDeSuisse;
  m.settings.starts = sim::Starts{};
  h.frame(body);
  const std::string_view hover = "Stages taken: Bern 0 · Zug 0 · Uri 0. First to 3 wins";
  EXPECT_FALSE(h.report(ui::WidgetType::Label, hover));
  m.settings.starts->stages = {{"Bern", 30, 40, 10}};
  h.frame(body);
  EXPECT_TRUE(h.report(ui::WidgetType::Label, hover));
}

}  // namespace
}  // namespace wq::hud
