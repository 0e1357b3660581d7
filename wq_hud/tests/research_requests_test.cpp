// What a research click sends: the missing chain in order, pending for 3 s, or a
// refusal with its sound and flash.
#include <gtest/gtest.h>

#include <bit>

#include "wq_hud/research/requests.h"
#include "wq_hud/tests/research_match.h"
#include "wq_sim/game/match.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud::research {
namespace {

using sim::Culture;
using sim::TechId;
using test_support::research_grant;
using test_support::research_match;
using test_support::ResearchStage;

// The projects of the frame's `Research` orders, and its sounds' kinds, in order.
std::vector<u8> ordered(const HudActions& out) {
  std::vector<u8> projects;
  for (const HudAction& a : out) {
    if (const auto* o = std::get_if<hud_action::Order>(&a)) {
      const auto* r = std::get_if<sim::Action::Research>(&o->action.value);
      EXPECT_NE(r, nullptr) << "only research orders";
      if (r != nullptr) projects.push_back(static_cast<u8>(r->tech));
    }
  }
  return projects;
}
std::vector<u8> sounds(const HudActions& out) {
  std::vector<u8> kinds;
  for (const HudAction& a : out) {
    if (const auto* s = std::get_if<hud_action::Sound>(&a)) kinds.push_back(s->kind);
  }
  return kinds;
}
std::vector<u8> pending_projects(const ResearchScreenState& state) {
  std::vector<u8> out;
  for (const PendingResearch& p : state.pending) out.push_back(p.project);
  return out;
}

TEST(ResearchRequests, ThePlan) {
  using List = std::vector<u8>;
  struct Case {
    const char* name;
    ResearchStage stage;
    std::function<void(sim::Match&)> more;
    u8 project;
    List planned;
    PlanVerdict verdict;
  };
  const Case cases[] = {
      {"the MIRV chain", {}, {}, 9, {}, {.tag = PlanTag::Go, .projects = {0, 4, 9}}},
      {"Enrichment learning", {}, [](sim::Match& m) { m.realm_rules[1].current = 0; }, 9, {},
       {.tag = PlanTag::Go, .projects = {4, 9}}},
      {"Fortification's two needs", {}, [](sim::Match& m) { m.realm_rules[1].queue = {13}; }, 12, {},
       {.tag = PlanTag::Go, .projects = {3, 8, 12}}},
      {"already planned", {}, {}, 9, {9}, {}},
      {"a planned need is left out", {}, {}, 9, {0}, {.tag = PlanTag::Go, .projects = {4, 9}}},
      {"known", {}, [](sim::Match& m) { research_grant(m, 1, {TechId::Mirv}); }, 9, {}, {}},
      {"queued", {}, [](sim::Match& m) { m.realm_rules[1].queue = {9}; }, 9, {}, {}},
      {"gold for one of two", {.gold = 150'000}, {}, 4, {},
       {.tag = PlanTag::ShortOfGold, .missing = 200'000, .count = 2}},
      {"the committed gold counts", {.gold = 300'000}, {}, 4, {1},
       {.tag = PlanTag::ShortOfGold, .missing = 150'000, .count = 2}},
      {"a committed order the realm shows counts no more", {.gold = 350'000},
       [](sim::Match& m) { m.realm_rules[1].queue = {1}; }, 4, {1}, {.tag = PlanTag::Go, .projects = {0, 4}}},
      {"no laboratory", {.lab = false}, {}, 0, {}, {.tag = PlanTag::NoLaboratory}},
      {"instant research without one", {.lab = false, .gold = 0, .instant = true}, {}, 9, {},
       {.tag = PlanTag::Go, .projects = {0, 4, 9}}},
      {"Heritage before its opener", {.cultures = true, .culture = Culture::Egypt}, {}, 14, {},
       {.tag = PlanTag::NeedsFirst, .projects = {13}}},
      {"Heritage before a project of its own", {.cultures = true, .culture = Culture::NorthKorea}, {}, 14, {},
       {.tag = PlanTag::NeedsFirst, .projects = {}}},
      {"Heritage without a culture", {.cultures = true}, {}, 14, {}, {.tag = PlanTag::NeedsFirst, .projects = {}}},
      {"Heritage ready", {.cultures = true, .culture = Culture::Egypt},
       [](sim::Match& m) { research_grant(m, 1, {TechId::Engineering}); }, 14, {},
       {.tag = PlanTag::Go, .projects = {14}}},
  };
  for (const Case& c : cases) {
    sim::Match m = research_match(c.stage);
    if (c.more) c.more(m);
    EXPECT_EQ(plan_research(m, 1, c.project, c.planned), c.verdict) << c.name;
  }
}

class ResearchClicks : public ::testing::Test {
 protected:
  ui::testing::Harness h_{{800, 600}};
  ResearchScreenState state_;
  HudActions out_;

  void click(const sim::Match& m, u8 project, f64 now, ClickMode mode = ClickMode::Queue) {
    h_.frame_ctx([&](ui::Context& ctx) { research_click(m, 1, project, state_, ctx, out_, -0.25f, now, mode); });
  }
  f32 level(u8 kind, f64 now) {
    f32 v = 0;
    h_.frame_ctx([&](ui::Context& ctx) { v = research_warning_level(ctx, kind, now); });
    return v;
  }
};

TEST_F(ResearchClicks, TheMirvChainGoesOutInOrderAndOnlyOnce) {
  const sim::Match m = research_match({});
  click(m, 9, 10.0);
  EXPECT_EQ(ordered(out_), (std::vector<u8>{0, 4, 9}));
  EXPECT_EQ(pending_projects(state_), (std::vector<u8>{0, 4, 9}));
  EXPECT_TRUE(sounds(out_).empty());
  out_.clear();
  click(m, 9, 12.5);
  EXPECT_TRUE(out_.empty()) << "a second click within 3 s sends nothing";
  click(m, 4, 12.6);
  EXPECT_TRUE(out_.empty()) << "nor for a project of the chain";
}

TEST_F(ResearchClicks, WithEnrichmentLearningOnlyTwoGo) {
  sim::Match m = research_match({});
  m.realm_rules[1].current = 0;
  click(m, 9, 1.0);
  EXPECT_EQ(ordered(out_), (std::vector<u8>{4, 9}));
}

TEST_F(ResearchClicks, ShortOfGoldRefusesWithTheGoldFlash) {
  const sim::Match m = research_match({.gold = 150'000});
  click(m, 4, 20.0);
  EXPECT_TRUE(ordered(out_).empty());
  EXPECT_EQ(sounds(out_), (std::vector<u8>{SOUND_REFUSED}));
  const auto& sound = std::get<hud_action::Sound>(out_.back());
  EXPECT_EQ(std::bit_cast<f32>(sound.value), -0.25f) << "the control's pan";
  EXPECT_FLOAT_EQ(level(WARNING_GOLD, 20.0), 1.0f);
  EXPECT_NEAR(level(WARNING_GOLD, 20.35), 0.5f, 1e-5);
  EXPECT_NEAR(level(WARNING_GOLD, 20.7), 0.0f, 1e-6);
  EXPECT_EQ(level(WARNING_GOLD, 20.75), 0.0f) << "gone after 0.7 s";
  EXPECT_FLOAT_EQ(level(WARNING_LABORATORY, 20.0), 0.0f);
  EXPECT_TRUE(state_.pending.empty());
}

TEST_F(ResearchClicks, NoLaboratoryFlashesTheLaboratoryWarning) {
  const sim::Match m = research_match({.lab = false});
  click(m, 0, 5.0, ClickMode::Phone);
  EXPECT_EQ(sounds(out_), (std::vector<u8>{SOUND_SELECT, SOUND_REFUSED}));
  EXPECT_FLOAT_EQ(level(WARNING_LABORATORY, 5.0), 1.0f);
  EXPECT_FLOAT_EQ(level(WARNING_GOLD, 5.0), 0.0f);
  EXPECT_EQ(state_.selected, 0) << "the phone selects the refused project";
}

TEST_F(ResearchClicks, TheLaterWarningReplacesTheEarlier) {
  flash_research_warning(h_.ctx(), WARNING_GOLD, 1.0);
  flash_research_warning(h_.ctx(), WARNING_LABORATORY, 1.2);
  EXPECT_FLOAT_EQ(level(WARNING_GOLD, 1.3), 0.0f);
  EXPECT_GT(level(WARNING_LABORATORY, 1.3), 0.0f);
  EXPECT_FLOAT_EQ(level(WARNING_LABORATORY, 1.1), 0.0f) << "not before its start";
}

TEST_F(ResearchClicks, InstantResearchSendsWithoutALaboratory) {
  const sim::Match m = research_match({.lab = false, .gold = 0, .instant = true});
  click(m, 4, 1.0);
  EXPECT_EQ(ordered(out_), (std::vector<u8>{0, 4}));
}

TEST_F(ResearchClicks, HeritageBeforeItsOpener) {
  struct Case {
    const char* name;
    ClickMode mode;
    std::vector<u8> sounds;
    std::optional<u32> flash;
    i8 selected;
  };
  const Case cases[] = {
      {"a double click selects Heritage", ClickMode::StartSelect, {}, std::nullopt, 14},
      {"a shift-click pulses the opener", ClickMode::Queue, {SOUND_REFUSED}, 1u << 13, -1},
      {"a tap pulses it and selects", ClickMode::Phone, {SOUND_SELECT, SOUND_REFUSED}, 1u << 13, 14},
  };
  const sim::Match m = research_match({.cultures = true, .culture = Culture::Egypt});
  for (const Case& c : cases) {
    state_ = {};
    out_.clear();
    click(m, 14, 3.0, c.mode);
    EXPECT_TRUE(ordered(out_).empty()) << c.name;
    EXPECT_EQ(sounds(out_), c.sounds) << c.name;
    EXPECT_EQ(state_.flash ? std::optional<u32>(state_.flash->mask) : std::nullopt, c.flash) << c.name;
    if (state_.flash) {
      EXPECT_EQ(state_.flash->start, 3.0) << c.name;
    }
    EXPECT_EQ(state_.selected, c.selected) << c.name;
  }
}

TEST(ResearchPending, EntriesLeaveWhenTheRealmShowsThemOrAfterThreeSeconds) {
  struct Case {
    const char* name;
    std::function<void(sim::Match&)> more;
    std::vector<sim::Action> waiting;
    f64 now;
    bool kept;
  };
  const Case cases[] = {
      {"just sent", {}, {}, 11.0, true},
      {"refused by the tick, 2.9 s on", {}, {}, 12.9, true},
      {"refused by the tick, 3 s on", {}, {}, 13.0, false},
      {"still waiting for its turn", {}, {sim::Action{sim::Action::Research{TechId::Enrichment}}}, 40.0, true},
      {"another order waits", {}, {sim::Action{sim::Action::Research{TechId::Rocketry}}}, 40.0, false},
      {"taken by the tick", [](sim::Match& m) { m.realm_rules[1].current = 0; }, {}, 10.1, false},
      {"queued by the tick", [](sim::Match& m) { m.realm_rules[1].queue = {0}; }, {}, 10.1, false},
      {"a time after now", {}, {}, 9.0, false},
  };
  for (const Case& c : cases) {
    sim::Match m = research_match({});
    if (c.more) c.more(m);
    std::vector<PendingResearch> pending{{0, 10.0}};
    prune_pending_research(pending, m, 1, c.waiting, c.now);
    EXPECT_EQ(!pending.empty(), c.kept) << c.name;
  }
}

TEST_F(ResearchClicks, AnOrderTheTickTookIsNoLongerPending) {
  sim::Match m = research_match({});
  click(m, 1, 10.0);
  ASSERT_EQ(pending_projects(state_), (std::vector<u8>{1}));
  m.realm_rules[1].current = 1;  // the tick applied the order
  out_.clear();
  click(m, 5, 10.2);
  EXPECT_EQ(pending_projects(state_), (std::vector<u8>{5}));
  EXPECT_EQ(ordered(out_), (std::vector<u8>{5}));
}

}  // namespace
}  // namespace wq::hud::research
