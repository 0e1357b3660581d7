// The facts a project card shows: states, queue places, shortfalls, missing
// needs, the Heritage wait, the paths a project opens and North Korea's fee note.
#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/research/lanes.h"
#include "wq_hud/research/tiles.h"
#include "wq_hud/tests/research_match.h"
#include "wq_sim/game/match.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud::research {
namespace {

using sim::Culture;
using sim::TechId;
using test_support::research_grant;
using test_support::research_match;
using test_support::ResearchStage;

TEST(ResearchTiles, WhatACardShows) {
  struct Case {
    const char* name;
    ResearchStage stage;
    std::function<void(sim::Match&)> more;
    u8 project;
    ProjectState state;
    std::function<void(const ProjectTile&)> check;
  };
  const Case cases[] = {
      {"third in the queue", {}, [](sim::Match& m) { m.realm_rules[1].current = 0;
         m.realm_rules[1].queue = {1, 2, 3}; }, 3,
       ProjectState::Queued,
       [](const ProjectTile& t) {
         EXPECT_TRUE(t.queued);
         EXPECT_EQ(t.queue_place, 3u);
       }},
      {"not queued", {}, {}, 3, ProjectState::Open,
       [](const ProjectTile& t) {
         EXPECT_FALSE(t.queued);
         EXPECT_EQ(t.queue_place, 0u);
         EXPECT_EQ(t.name, "Logistics");
       }},
      {"short of gold", {.gold = 60'000}, {}, 0, ProjectState::Blocked,
       [](const ProjectTile& t) {
         EXPECT_EQ(t.shortage, Shortage::Gold);
         EXPECT_DOUBLE_EQ(t.gold_missing, 40'000);
       }},
      {"blocked with a laboratory and gold", {}, {}, 0, ProjectState::Blocked,
       [](const ProjectTile& t) { EXPECT_EQ(t.shortage, Shortage::Neither); }},
      {"no laboratory", {.lab = false}, {}, 0, ProjectState::Blocked,
       [](const ProjectTile& t) { EXPECT_EQ(t.shortage, Shortage::NoLab); }},
      {"instant research reports no shortage", {.lab = false, .gold = 0, .instant = true}, {}, 0,
       ProjectState::Blocked, [](const ProjectTile& t) { EXPECT_EQ(t.shortage, Shortage::Neither); }},
      {"one need missing", {}, [](sim::Match& m) { research_grant(m, 1, {TechId::Logistics}); }, 8,
       ProjectState::Locked, [](const ProjectTile& t) { EXPECT_EQ(t.missing, (std::vector<u8>{13})); }},
      {"running", {}, [](sim::Match& m) {
         m.realm_rules[1].current = 4;
         m.realm_rules[1].progress = 375;
       },
       4, ProjectState::Running,
       [](const ProjectTile& t) {
         EXPECT_FLOAT_EQ(t.progress, 0.25f);
         EXPECT_EQ(t.time_left, 1125u);
       }},
      {"North Korea's MIRV fee", {.cultures = true, .culture = Culture::NorthKorea}, {}, 9, ProjectState::Locked,
       [](const ProjectTile& t) {
         EXPECT_TRUE(t.fee_note);
         EXPECT_DOUBLE_EQ(t.fee, 250'000);
         EXPECT_EQ(t.fee_colour, ui::lerp_colour(ui::Color32::from_rgb(232, 116, 42), ui::Color32::from_rgb(255, 255, 255), 0.32f));
       }},
      {"North Korea's Rocketry has none", {.cultures = true, .culture = Culture::NorthKorea}, {}, 1,
       ProjectState::Open, [](const ProjectTile& t) { EXPECT_FALSE(t.fee_note); }},
      {"instant research has none", {.cultures = true, .culture = Culture::NorthKorea, .instant = true}, {}, 4,
       ProjectState::Open, [](const ProjectTile& t) { EXPECT_FALSE(t.fee_note); }},
      {"Heritage waits for a project of its own", {.cultures = true, .culture = Culture::NorthKorea}, {}, 14,
       ProjectState::Locked,
       [](const ProjectTile& t) {
         EXPECT_TRUE(t.own_first) << "the opener comes with the culture";
         EXPECT_EQ(t.name, "Juche Rocketry");
         EXPECT_EQ(t.culture, 6);
         EXPECT_EQ(t.culture_colour, ui::Color32::from_rgb(232, 116, 42));
       }},
      {"Heritage waits for its opener", {.cultures = true, .culture = Culture::Egypt}, {}, 14, ProjectState::Locked,
       [](const ProjectTile& t) {
         EXPECT_FALSE(t.own_first);
         EXPECT_EQ(t.missing, (std::vector<u8>{13}));
       }},
      {"Heritage after the opener", {.cultures = true, .culture = Culture::Egypt},
       [](sim::Match& m) { research_grant(m, 1, {TechId::Engineering}); }, 14, ProjectState::Open,
       [](const ProjectTile& t) { EXPECT_FALSE(t.own_first); }},
      {"a card's tag and paths", {}, {}, 0, ProjectState::Open,
       [](const ProjectTile& t) {
         EXPECT_EQ(t.launch_price.kind, 0);
         EXPECT_EQ(t.paths, (std::vector<OpenedPath>{{static_cast<u8>(sim::UnitKind::MissileSilo), 0}}));
         EXPECT_EQ(t.culture, 255);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Match m = research_match(c.stage);
    if (c.more) c.more(m);
    const ProjectTile t = build_project_tile(m, 1, c.project, c.state, "words", true, false);
    EXPECT_EQ(t.state, c.state);
    EXPECT_EQ(t.description, "words");
    EXPECT_TRUE(t.focus);
    c.check(t);
  }
}

TEST(ResearchTiles, ThePathsAProjectOpens) {
  using Paths = std::vector<OpenedPath>;
  const auto sam = static_cast<u8>(sim::UnitKind::SamLauncher);
  const auto port = static_cast<u8>(sim::UnitKind::Port);
  const auto post = static_cast<u8>(sim::UnitKind::DefensePost);
  const auto city = static_cast<u8>(sim::UnitKind::City);
  struct Case {
    const char* name;
    std::function<void(sim::Match&)> more;
    u8 project;
    Paths paths;
  };
  const Case cases[] = {
      {"closed before Rocketry", {}, 1, {{sam, 0}, {port, 0}}},
      {"open after it", [](sim::Match& m) { research_grant(m, 1, {TechId::Rocketry}); }, 1, {{sam, 1}, {port, 1}}},
      {"a fixed SAM path", [](sim::Match& m) {
         research_grant(m, 1, {TechId::Rocketry});
         m.realm_rules[1].picks[1] = static_cast<u8>(sim::PickKind::Flak);
       },
       1, {{sam, 2}, {port, 1}}},
      {"Engineering's posts and cities", {}, 13, {{post, 0}, {city, 0}}},
      {"MIRV opens none", {}, 9, {}},
  };
  for (const Case& c : cases) {
    sim::Match m = research_match({});
    if (c.more) c.more(m);
    EXPECT_EQ(paths_opened_by(m, 1, c.project), c.paths) << c.name;
  }
}

TEST(ResearchTiles, TheStatesOfTheTree) {
  sim::Match m = research_match({.cultures = true, .culture = Culture::Egypt});
  m.realm_rules[1].current = 0;
  m.realm_rules[1].progress = 450;
  const ProjectStates states = collect_project_states(m, 1);
  ASSERT_EQ(states.size(), 16u);
  for (usize i = 0; i < states.size(); ++i) EXPECT_EQ(states[i].project, PROJECT_LIST[i]);
  EXPECT_EQ(state_in(states, 0), ProjectState::Running);
  const std::vector<SourceProgress> sources = arrow_source_progress(m, 1, states, {0, 1});
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].state, ProjectState::Running);
  EXPECT_FLOAT_EQ(sources[0].progress, 0.5f);
  EXPECT_EQ(sources[1].state, ProjectState::Open);
  // The phone roads read the same pairs in the order of the projects they give;
  // a project missing from the states counts as Locked.
  EXPECT_EQ(road_project_states({1, 0}, states, m, 1), (std::vector<SourceProgress>{sources[1], sources[0]}));
  EXPECT_EQ(road_project_states({0}, {}, m, 1)[0].state, ProjectState::Locked);

  m.settings.part3_off.heritage = true;
  const ProjectStates without = collect_project_states(m, 1);
  EXPECT_EQ(without.size(), 15u) << "Heritage switched off is not in the list";
  EXPECT_EQ(state_in(without, 14), ProjectState::Locked) << "and counts as Locked";
  EXPECT_EQ(collect_project_states(research_match({}), 1).size(), 15u) << "nor without a culture";
}

}  // namespace
}  // namespace wq::hud::research
