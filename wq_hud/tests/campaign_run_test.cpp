// The campaign mission run over staged matches: triggers, goals and the
// decision, the guided lessons, the outcome with its progress record, story and
// end card, the run's start and end-card step, and the window's lesson filters.

#include <filesystem>
#include <fstream>
#include <functional>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "wq_base/testing/log_capture.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/frame/lesson_step.h"
#include "wq_sim/event.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/setup/settings.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud::campaign {
namespace {

namespace ev = sim::events;
namespace fs = std::filesystem;
using game::Mission;
using SpokenLine = story::Line;
using story::StoryState;

game::StorySpec say(std::string text, bool now = false) {
  return {game::StoryLineSpec{.speaker = "marshal", .text = std::move(text), .now = now}};
}

game::StoryTrigger trigger(std::string id, game::TriggerWhen when, bool once = false) {
  return {id, {say(id)}, std::nullopt, std::move(when), once};
}

// Three living realms on a 100 x 100 grid; realm 1 holds 1000 tiles.
sim::Match staged_match() {
  sim::Match m = sim::testing::arms_match(100, 100, 3);
  m.players[1].tiles = 1000;
  return m;
}

// The texts of the remarks waiting for the chip.
std::vector<std::string> remark_texts(const StoryState& s) {
  std::vector<std::string> out;
  for (const story::StoryItem& i : s.remarks)
    if (const SpokenLine* l = std::get_if<SpokenLine>(&i)) out.push_back(l->text);
  return out;
}

class Run : public ::testing::Test {
 protected:
  // A run of the mission with its story told and no progress file.
  CampaignRun& start(Mission m, bool skip_story = false, std::optional<fs::path> path = std::nullopt) {
    run_ = start_campaign_run(std::move(m), false, skip_story, std::move(path));
    return run_;
  }
  // One tick at `tick` with the given events.
  void tick(u32 t, std::vector<sim::Event> events = {}) {
    match_.tick = t;
    campaign_run_tick(run_, match_, events, story_);
  }
  // Fires each trigger's line at once when it plays: the lines are held as remarks.
  std::vector<std::string> take_remarks() {
    std::vector<std::string> out = remark_texts(story_);
    story_.remarks.clear();
    return out;
  }
  sim::Match match_ = staged_match();
  StoryState story_;
  CampaignRun run_;
};

// ---- triggers

TEST_F(Run, ALevelTriggerFiresEachTimeItBecomesTrueUnlessOnce) {
  Mission m;
  m.triggers = {trigger("again", sim::Cond(sim::Cond::Tick{5})), trigger("once", sim::Cond(sim::Cond::Tick{5}), true)};
  start(m, false);
  run_.lesson.enabled = false;
  std::vector<std::vector<std::string>> heard;
  for (u32 t : {4u, 5u, 6u, 7u, 3u, 8u}) {
    tick(t);
    heard.push_back(take_remarks());
  }
  using V = std::vector<std::string>;
  EXPECT_EQ(heard, (std::vector<V>{{}, {"again", "once"}, {}, {}, {}, {"again"}}));
}

TEST_F(Run, AnInstantTriggerFiresOnEveryTickWithItsEvent) {
  Mission m;
  m.triggers = {trigger("nuked", game::EventPattern{.kind = game::EventKind::NukeExploded})};
  start(m);
  const sim::Event boom = ev::NukeExploded{.owner = 2, .tile = 5};
  tick(1, {boom});
  tick(2, {boom});
  tick(3);
  EXPECT_EQ(take_remarks(), (std::vector<std::string>{"nuked", "nuked"}));
}

TEST_F(Run, RemindersComeThreeMinutesAfterTheSpawnPhaseAndFourApart) {
  Mission m;
  m.spawn_end_guess = 600;
  m.triggers = {trigger("first", game::when::Reminder{}), trigger("second", game::when::Reminder{})};
  struct Case {
    const char* what;
    std::optional<u32> spawn_end;  // a spawn-phase-ended event at this tick
    u32 at;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"the guess: nothing before 2400", std::nullopt, 2399, {}},
      {"the guess: the first at 2400", std::nullopt, 2400, {"first"}},
      {"the guess: both by 4800", std::nullopt, 4800, {"first", "second"}},
      {"the real end at 600: the second not at 4799", 600, 4799, {"first"}},
      {"the real end at 1000: nothing at 2400", 1000, 2400, {}},
      {"the real end at 1000: the first at 2800", 1000, 2800, {"first"}},
  };
  for (const Case& c : cases) {
    story_ = {};
    start(m);
    if (c.spawn_end) tick(*c.spawn_end, {ev::SpawnPhaseEnded{}});
    tick(c.at);
    EXPECT_EQ(take_remarks(), c.heard) << c.what;
  }
}

TEST_F(Run, ALessonGatedTriggerWaitsForItsStep) {
  Mission m;
  game::StoryTrigger gated = trigger("on x", sim::Cond(sim::Cond::Tick{0}));
  gated.lesson = "x";
  m.triggers = {gated};
  m.lessons = {{.id = "y", .done_when = game::LessonDone{game::done::Wait{1}}}, {.id = "x"}};
  start(m);
  tick(1);
  tick(5);
  EXPECT_TRUE(take_remarks().empty()) << "not while y is current";
  EXPECT_FALSE(run_.was_true[0]);
  tick(11);  // y's wait passes and x begins
  EXPECT_EQ(run_.lesson.index, 1u);
  EXPECT_EQ(take_remarks(), std::vector<std::string>{"on x"}) << "fires on x's first tick";
}

TEST_F(Run, LandBelowABeatFiresUnderItsShare) {
  Mission m;
  m.beats = {"border"};
  m.beat_story["border"] = {say("The border!", true)};
  m.triggers = {trigger("shrunk", game::when::LandBelowBeat{"border", 800})};
  start(m);
  tick(1, {ev::ScenarioBeat{0}, ev::ScenarioBeat{7}});
  EXPECT_EQ(run_.beat_land.at("border"), 1000u);
  ASSERT_EQ(story_.entries.size(), 1u) << "the beat's line with its now flag goes onto the queue";
  EXPECT_EQ(std::get<SpokenLine>(story_.entries[0].item).text, "The border!");
  match_.players[1].tiles = 800;
  tick(2);
  EXPECT_TRUE(take_remarks().empty()) << "800 000 is not below 800 000";
  match_.players[1].tiles = 799;
  tick(3);
  EXPECT_EQ(take_remarks(), std::vector<std::string>{"shrunk"});
}

TEST_F(Run, HeldForCountsFromTheFirstTickItHolds) {
  Mission m;
  m.triggers = {trigger("held", game::when::HeldFor{sim::Cond(sim::Cond::Tick{10}), 2})};
  start(m);
  tick(10);
  tick(29);
  EXPECT_TRUE(take_remarks().empty());
  tick(30);
  EXPECT_EQ(take_remarks(), std::vector<std::string>{"held"});
  tick(5);
  EXPECT_EQ(run_.held_since[0], std::nullopt) << "cleared when the condition fails";
}

TEST_F(Run, AttackTriggersReadThePlayersAttacks) {
  Mission m;
  m.triggers = {trigger("stalled", game::when::AttackStalled{})};
  start(m);
  tick(1, {ev::AttackEnded{.attacker = 1, .target = 2, .retreating = true}});
  tick(2, {ev::AttackEnded{.attacker = 2, .target = 1}});
  tick(3, {ev::AttackEnded{.attacker = 1, .target = 0}});
  EXPECT_TRUE(take_remarks().empty()) << "a retreat, another's attack, free land";
  tick(4, {ev::AttackEnded{.attacker = 1, .target = 2}});
  EXPECT_EQ(take_remarks(), std::vector<std::string>{"stalled"});
}

// ---- goals and the decision

TEST_F(Run, TheDecisionWaitsForTheSpawnPhaseTheLessonsAndTheGoals) {
  Mission m;
  m.goals = {{.text = "Take it", .when = sim::Cond(sim::Cond::Tick{3}), .required = true}};
  const game::LessonDone long_wait = game::done::Wait{100};
  m.lessons = {{.id = "a", .done_when = long_wait}, {.id = "b", .done_when = long_wait}, {.id = "c", .done_when = long_wait}};
  start(m);
  match_.spawn_phase = true;
  match_.players[1].surrendered_at = 1;
  tick(1);
  EXPECT_EQ(run_.outcome, 2) << "never during the spawn phase, even surrendered";
  match_.spawn_phase = false;
  match_.players[1].surrendered_at.reset();
  run_.lesson.index = 1;  // the second-to-last step
  tick(5);
  EXPECT_TRUE(run_.goals[0].done);
  EXPECT_EQ(run_.outcome, 2) << "the last step has not begun";
  run_.lesson.index = 2;
  tick(6);
  EXPECT_EQ(run_.outcome, 0);
  EXPECT_EQ(run_.decided, 6u);
}

TEST(CampaignGoals, OnlyTheRequiredGoalsCountAndKeepTheirOrder) {
  const std::vector<GoalState> none = {{.text = "a"}, {.text = "b"}};
  EXPECT_TRUE(counting_goals(none).empty()) << "all unmarked";
  const std::vector<GoalState> some = {{.text = "a", .required = true}, {.text = "b"}, {.text = "c", .required = true}};
  const std::vector<const GoalState*> got = counting_goals(some);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], &some[0]);
  EXPECT_EQ(got[1], &some[2]);
}

TEST(CampaignStories, JoinedDefinitionsKeepBothListsInOrder) {
  const std::vector<game::StorySpec> won = {say("one"), say("two")};
  const std::vector<game::StorySpec> closing = {{game::CardContent{game::cards::Poster{"VOTE"}}}};
  const std::vector<game::StorySpec> joined = joined_line_definitions(won, closing);
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_EQ(std::get<game::StoryLineSpec>(joined[0].value).text, "one");
  EXPECT_EQ(std::get<game::StoryLineSpec>(joined[1].value).text, "two");
  EXPECT_TRUE(std::holds_alternative<game::CardContent>(joined[2].value));
  EXPECT_TRUE(joined_line_definitions({}, {}).empty());
}

TEST(CampaignBeats, ABeatYieldsItsLineForThisLayoutOrItsCard) {
  const std::vector<game::CastEntry> cast = {{"vogt", "Minister Vogt"}};
  const game::StorySpec desk{game::StoryLineSpec{.speaker = "vogt", .text = "Click it.", .layout = 0}};
  const game::StorySpec card{game::CardContent{game::cards::Poster{"VOTE"}}};
  const std::optional<story::StoryItem> line = beat_story_items(desk, cast, false);
  ASSERT_TRUE(line && std::holds_alternative<story::Line>(*line));
  EXPECT_EQ(std::get<story::Line>(*line).label, "Minister Vogt");
  EXPECT_FALSE(beat_story_items(desk, cast, true)) << "a desktop line has no item on a touch layout";
  const std::optional<story::StoryItem> poster = beat_story_items(card, cast, true);
  ASSERT_TRUE(poster && std::holds_alternative<game::cards::Poster>(*poster));
  EXPECT_EQ(std::get<game::cards::Poster>(*poster).text, "VOTE");
}

TEST_F(Run, HowAMatchEndsForThePlayer) {
  struct Case {
    const char* what;
    std::function<void(sim::Match&)> stage;
    std::optional<sim::Cond> win_when;
    u8 outcome;
  };
  const Case cases[] = {
      {"another realm won", [](sim::Match& m) { m.winner = 2; }, sim::Cond(sim::Cond::Never{}), 1},
      {"an ally won: not lost, and won by the conditions", [](sim::Match& m) {
         m.winner = 2;
         sim::testing::ally(m, 1, 2);
       }, sim::Cond(sim::Cond::Tick{0}), 0},
      {"an ally won: the conditions still wait", [](sim::Match& m) {
         m.winner = 2;
         sim::testing::ally(m, 1, 2);
       }, sim::Cond(sim::Cond::Never{}), 2},
      {"the player fell", [](sim::Match& m) { m.players[1].alive = false; }, std::nullopt, 1},
      {"the player surrendered", [](sim::Match& m) { m.players[1].surrendered_at = 3; }, std::nullopt, 1},
      {"no required goal and no win condition", [](sim::Match&) {}, std::nullopt, 2},
  };
  for (const Case& c : cases) {
    match_ = staged_match();
    c.stage(match_);
    Mission m;
    m.win_when = c.win_when;
    start(m, true);
    tick(4);
    EXPECT_EQ(run_.outcome, c.outcome) << c.what;
  }
}

TEST_F(Run, ADoneGoalIsAnnouncedUnlessALessonSpeaksForIt) {
  const sim::Cond at_two = sim::Cond::Tick{2};
  Mission m;
  m.cast = {{"agreer", "Deputy Nod, Minister of Agreement"}};
  m.goals = {{.text = "Wait a little", .when = at_two},
             {.text = "Wait with honour", .medal = "Star of Patience", .when = at_two},
             {.text = "Stand", .when = sim::Cond(sim::Cond::Tick{1})}};
  m.lessons = {{.id = "w", .done_when = game::LessonDone{at_two}}};
  start(m);
  tick(2);
  ASSERT_EQ(story_.remarks.size(), 2u);
  const SpokenLine& medal = std::get<SpokenLine>(story_.remarks[0]);
  EXPECT_EQ(medal.text, "(Medal earned: Star of Patience.)");
  EXPECT_EQ(medal.label, "Deputy Nod, Minister of Agreement");
  EXPECT_TRUE(medal.aside);
  EXPECT_EQ(std::get<SpokenLine>(story_.remarks[1]).text, "(Done: Stand)");
  EXPECT_EQ(run_.goals[0].done, 2u) << "marked even when not announced";
}

// ---- lessons

TEST_F(Run, StepsWithoutTestsPassOneACall) {
  Mission m;
  m.lessons = {{.id = "a", .unlocks = {4}}, {.id = "b", .unlocks = {5, 4}}, {.id = "c"}};
  start(m);
  tick(1);
  EXPECT_EQ(run_.lesson.index, 1u) << "the first tick begins step 0 and passes it";
  campaign_lesson_run(run_, {}, story_);
  EXPECT_EQ(run_.lesson.index, 2u);
  tick(2);
  EXPECT_EQ(run_.lesson.index, 3u);
  EXPECT_EQ(run_.lesson.phase, 0);
  EXPECT_EQ(run_.lesson.unlocked, (std::vector<u8>{4, 5, 4})) << "repeats kept";
}

TEST_F(Run, AWaitPassesAfterItsSeconds) {
  for (const auto& [at, passed] : {std::pair{1049u, false}, std::pair{1050u, true}}) {
    Mission m;
    m.lessons = {{.id = "wait", .done_when = game::LessonDone{game::done::Wait{5}}}, {.id = "next", .done_when = game::LessonDone{game::done::Wait{99}}}};
    start(m);
    tick(1000);
    tick(at);
    EXPECT_EQ(run_.lesson.index, passed ? 1u : 0u) << at;
  }
}

TEST_F(Run, AStepsStoryHoldsItUntilTheQueueIsRead) {
  Mission m;
  m.lessons = {{.id = "a", .story = {say("Look.")}, .modal = 0}};
  start(m);
  tick(1);
  ASSERT_EQ(story_.entries.size(), 1u);
  EXPECT_FALSE(story_.entries[0].blocking) << "the step's modal flag";
  EXPECT_EQ(run_.lesson.phase, 1);
  tick(2);
  EXPECT_EQ(run_.lesson.index, 0u);
  story_.entries.clear();
  tick(3);
  EXPECT_EQ(run_.lesson.index, 1u);
}

TEST_F(Run, SpawnTestsReadTheSpawnPhase) {
  Mission m;
  m.lessons = {{.id = "spawned", .done_when = game::LessonDone{game::done::Spawned{}}},
               {.id = "over", .done_when = game::LessonDone{game::done::SpawnOver{}}},
               {.id = "end"}};
  start(m);
  match_.spawn_phase = true;
  tick(1);
  EXPECT_EQ(run_.lesson.index, 0u) << "no start placed yet";
  match_.players[1].start = 5;
  tick(2);
  EXPECT_EQ(run_.lesson.index, 1u);
  tick(3);
  EXPECT_EQ(run_.lesson.index, 1u);
  match_.spawn_phase = false;
  tick(4);
  EXPECT_EQ(run_.lesson.index, 2u);

  // Reached after the spawn phase, Spawned passes at once.
  match_.players[1].start.reset();
  start(m);
  tick(5);
  EXPECT_EQ(run_.lesson.index, 1u);
}

TEST_F(Run, LockedCodesThatLeaveTheMatchsListAreReleased) {
  Mission m;
  start(m, true);
  match_.scenario_state.emplace();
  match_.scenario_state->locked = {3, 4, 5};
  tick(1);
  match_.scenario_state->locked = {4};
  tick(2);
  match_.scenario_state->locked = {};
  tick(3);
  EXPECT_EQ(run_.lesson.released, (std::vector<u8>{3, 5, 4}));
}

LessonView at_camera(f32 x, f32 y, f32 distance, f32 yaw = 0) {
  LessonView v;
  v.camera = CameraSpot{x, y, distance};
  v.yaw = yaw;
  return v;
}

TEST(LessonChecks, TestTheScreen) {
  using game::UiCheck;
  struct Frame {
    LessonView view;
    bool passed;
  };
  LessonView clicked;
  clicked.targets = {{"dock.attack", 10, 10, 20, 20}};
  clicked.clicks = {{21.5f, 9.0f}};
  LessonView missed = clicked;
  missed.clicks = {{22.5f, 15.0f}};
  LessonView paged;
  paged.page = 3;
  LessonView counted;
  counted.count = 4;
  struct Case {
    const char* what;
    UiCheck check;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {"a pan of 3 units", {.kind = UiCheck::Pan}, {{at_camera(0, 0, 50), false}, {at_camera(2, 2, 50), false}, {at_camera(3, 0, 50), true}}},
      {"a zoom of 8 %", {.kind = UiCheck::Zoom}, {{at_camera(0, 0, 50), false}, {at_camera(0, 0, 53.9f), false}, {at_camera(0, 0, 46), true}}},
      {"a turn from 350 to 5 degrees", {.kind = UiCheck::Rotate}, {{at_camera(0, 0, 50, 350), false}, {at_camera(0, 0, 50, 5), true}}},
      {"a turn of 9 degrees", {.kind = UiCheck::Rotate}, {{at_camera(0, 0, 50, 355), false}, {at_camera(0, 0, 50, 4), false}}},
      {"no camera, no pan", {.kind = UiCheck::Pan}, {{LessonView{}, false}, {at_camera(9, 9, 50), false}}},
      {"pan then zoom in a later frame", {.kind = UiCheck::All, .all = {{.kind = UiCheck::Pan}, {.kind = UiCheck::Zoom}}},
       {{at_camera(0, 0, 50), false}, {at_camera(5, 0, 50), false}, {at_camera(5, 0, 40), true}}},
      {"an empty list", {.kind = UiCheck::All}, {{LessonView{}, true}}},
      {"a click on the widened target", {.kind = UiCheck::Click, .target = "dock.attack"}, {{missed, false}, {clicked, true}}},
      {"a click on another target", {.kind = UiCheck::Click, .target = "dock.build"}, {{clicked, false}}},
      {"the page", {.kind = UiCheck::Page, .page = 3}, {{LessonView{}, false}, {paged, true}}},
      {"no page is never a page", {.kind = UiCheck::Page, .page = 255}, {{LessonView{}, false}}},
      {"a count in range", {.kind = UiCheck::CountIn, .min = 2, .max = 4}, {{LessonView{}, false}, {counted, true}}},
  };
  for (const Case& c : cases) {
    LessonState state;
    for (usize i = 0; i < c.frames.size(); ++i)
      EXPECT_EQ(check_ui(state, c.check, c.frames[i].view), c.frames[i].passed) << c.what << ", frame " << i;
  }
}

TEST(LessonChecks, ASliderHeldCountsFromItsLastMove) {
  const game::UiCheck held{.kind = game::UiCheck::SliderHeld, .secs = 3};
  LessonState state;
  auto at = [&](f64 clock, f32 slider) {
    LessonView v;
    v.clock = clock;
    v.slider = slider;
    return check_ui(state, held, v);
  };
  EXPECT_FALSE(at(0, 0.5f));
  EXPECT_FALSE(at(1, 0.55f));
  EXPECT_FALSE(at(3.9, 0.55f));
  EXPECT_TRUE(at(4, 0.55f)) << "3 s after the last move";
  EXPECT_FALSE(at(5, 0.56f)) << "a new move restarts the count";
  EXPECT_TRUE(at(8, 0.56f));
  EXPECT_FALSE(at(20, 0.51f)) << "too close to where it began";
}

// ---- the outcome

// A chapter won when its win condition's tick comes.
Mission won_chapter(u32 win_at) {
  Mission m;
  m.id = "ch1";
  m.title = "The First Decree";
  m.number = 1;
  m.next = "ch2";
  m.cast = {{"marshal", "Marshal Bogdan"}};
  m.medal = "Order of the Decree";
  m.extra_medals = {"Order of the Decree", "Star"};
  m.goals = {{.text = "Hold", .medal = "Order of the Decree", .when = sim::Cond(sim::Cond::Tick{0})},
             {.text = "Shine", .medal = "Star", .when = sim::Cond(sim::Cond::Tick{0})}};
  m.win_when = sim::Cond(sim::Cond::Tick{win_at});
  m.won_music = "sting_won";
  m.country = "Velmoria";
  m.marshal_title = "Marshal";
  return m;
}

class Outcome : public Run {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wq_outcome_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path file() const { return dir_ / "campaign.json"; }
  static Mission chapter(u32 win_at) { return won_chapter(win_at); }
  std::vector<const story::StoryItem*> items() const {
    std::vector<const story::StoryItem*> out;
    for (const story::StoryEntry& e : story_.entries) out.push_back(&e.item);
    return out;
  }
  const story::EndCard* end_card() const {
    return story_.entries.empty() ? nullptr : std::get_if<story::EndCard>(&story_.entries.back().item);
  }
  fs::path dir_;
};

TEST_F(Outcome, AWonChaptersEndCardReadsItsTimeRoundedUp) {
  for (const auto& [t, time] : {std::pair{5800u, "9:40"}, std::pair{5801u, "9:41"}, std::pair{9u, "0:01"}}) {
    story_ = {};
    Mission m = chapter(t);
    m.extra_medals.clear();
    m.goals.clear();
    start(m, false, file());
    tick(t);
    ASSERT_EQ(run_.outcome, 0);
    const story::EndCard* card = end_card();
    ASSERT_TRUE(card) << t;
    EXPECT_EQ(card->title, "Chapter 1 won");
    EXPECT_EQ(card->body, fmt::format("The First Decree, in {}. 1 medal.", time));
    EXPECT_EQ(card->options, (std::vector<EndChoice>{{EndChoice::Go, "ch2"}, {EndChoice::KeepPlaying, {}}, {EndChoice::Leave, {}}}));
    EXPECT_EQ(run_.end_choices, card->options);
    fs::remove(file());
  }
}

TEST_F(Outcome, AWonChaptersStoryPinsEachMedalOnceAndPrintsThePaperAndPoster) {
  start(chapter(10), false, file());
  tick(10);
  EXPECT_EQ(run_.medals, (std::vector<std::string>{"Order of the Decree", "Star"}));
  EXPECT_EQ(story_.cues, std::vector<std::string>{"sting_won"});
  const auto all = items();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(std::get<game::cards::Medal>(*all[0]), (game::cards::Medal{"Order of the Decree", "Pinned on Marshal Bogdan by Marshal Bogdan."}));
  EXPECT_EQ(std::get<game::cards::Medal>(*all[1]), (game::cards::Medal{"Star", "For: Shine"}));
  const auto& paper = std::get<game::cards::Paper>(*all[2]);
  EXPECT_EQ(paper.masthead, "THE DAILY TRUTH");
  EXPECT_EQ(paper.headline, "MARSHAL AWARDED ORDER OF THE DECREE");
  EXPECT_EQ(paper.deck.size(), 41u);
  EXPECT_EQ(std::get<game::cards::Poster>(*all[3]).text, "Velmoria thanks its Marshal");
  EXPECT_EQ(std::get<story::EndCard>(*all[4]).body, "The First Decree, in 0:01. 2 medals.");
}

TEST_F(Outcome, AChaptersOwnPaperLeavesOnlyThePoster) {
  Mission m = chapter(10);
  m.cast.clear();
  m.won_closing = {{game::CardContent{game::cards::Paper{"M", "H", "D", {}}}}};
  start(m, false, file());
  tick(10);
  const auto all = items();
  EXPECT_EQ(std::get<game::cards::Medal>(*all[0]).line, "Pinned on the Marshal by the Marshal.") << "no marshal in the cast";
  EXPECT_EQ(std::get<game::cards::Paper>(*all[2]).headline, "H");
  EXPECT_TRUE(std::holds_alternative<game::cards::Poster>(*all[3]));
  EXPECT_TRUE(std::holds_alternative<story::EndCard>(*all[4]));
}

TEST_F(Outcome, TheRecordKeepsTheBestTime) {
  struct Case {
    bool last_stand;
    u32 first, second, best;
  };
  for (const Case& c : {Case{false, 500, 800, 500}, Case{false, 800, 500, 500}, Case{true, 500, 800, 800}}) {
    for (u32 t : {c.first, c.second}) {
      Mission m = chapter(t);
      m.last_stand = c.last_stand;
      if (c.last_stand) m.lose_when = sim::Cond(sim::Cond::Tick{t});
      start(m, true, file());
      tick(t);
    }
    const game::CampaignProgress p = game::read_campaign_progress(file());
    EXPECT_EQ(p.missions.at("ch1").best_ticks, c.best) << c.first << " then " << c.second;
    EXPECT_EQ(p.missions.at("ch1").medals, (std::vector<std::string>{"Order of the Decree", "Star"}));
    fs::remove(file());
  }
}

TEST_F(Outcome, ALastStandLostIsRecordedWithTheDaysItHeld) {
  struct Case {
    u32 held;
    const char* title;
  };
  for (const Case& c : {Case{137, "13 Days of Glorious Resistance"}, Case{15, "1 Day of Glorious Resistance"},
                        Case{9, "0 Days of Glorious Resistance"}}) {
    story_ = {};
    Mission m = chapter(100000);
    m.last_stand = true;
    m.hold_from = 200;
    m.lost_closing = {say("We held.")};
    m.cast.push_back({"agreer", "Nod"});
    start(m, false, file());
    match_.players[1].alive = false;
    tick(200 + c.held);
    ASSERT_EQ(run_.outcome, 1);
    const game::MissionRecord r = game::read_campaign_progress(file()).missions.at("ch1");
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.held_secs, c.held / 10);
    const auto all = items();
    ASSERT_EQ(all.size(), 4u) << c.held;
    EXPECT_EQ(std::get<game::cards::Intertitle>(*all[0]).text, c.title);
    EXPECT_EQ(std::get<game::cards::Medal>(*all[1]).line, "Pinned on Marshal Bogdan by Marshal Bogdan.");
    EXPECT_EQ(std::get<SpokenLine>(*all[3]).text, "We held.");
    EXPECT_FALSE(end_card()) << "a hold-out gets no end card";
    EXPECT_TRUE(run_.end_choices.empty());
    EXPECT_EQ(story_.cues, std::vector<std::string>{"sting_lost"});
    fs::remove(file());
  }
}

TEST_F(Outcome, ALostChapterWritesTheFileBackUnchanged) {
  game::CampaignProgress before;
  before.missions["ch1"] = {.done = false, .medals = {}, .best_ticks = {}, .held_secs = {}, .tries = 4};
  before.skip_tutorials = true;
  ASSERT_TRUE(game::save_campaign_progress(before, file()));
  Mission m = chapter(100000);
  m.lost_story = {say("Alas.")};
  m.lost_closing = {say("Tea.")};
  start(m, false, file());
  match_.winner = 3;
  story_.remarks.push_back(SpokenLine{"vogt", "Vogt", "a tip first", true, false, 255});
  tick(50);
  EXPECT_EQ(run_.outcome, 1);
  EXPECT_TRUE(run_.medals.empty());
  EXPECT_EQ(game::read_campaign_progress(file()), before);
  EXPECT_EQ(story_.cues, std::vector<std::string>{"sting_lost"});
  const auto all = items();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(std::get<SpokenLine>(*all[0]).text, "a tip first") << "waiting remarks are read first";
  EXPECT_EQ(std::get<SpokenLine>(*all[1]).text, "Alas.");
  EXPECT_EQ(std::get<SpokenLine>(*all[1]).pose, 3) << "the lost story's mood";
  EXPECT_EQ(std::get<SpokenLine>(*all[2]).text, "Tea.");
  const story::EndCard& card = std::get<story::EndCard>(*all[3]);
  EXPECT_EQ(card.title, "STRATEGIC PAUSE");
  EXPECT_EQ(card.body.size(), 64u);
  EXPECT_EQ(card.options, (std::vector<EndChoice>{{EndChoice::Retry, {}}, {EndChoice::Leave, {}}}));
}

TEST_F(Outcome, WithTheStorySkippedAWinStillRecordsAndShowsTheEndCard) {
  start(chapter(10), true, file());
  tick(10);
  ASSERT_EQ(story_.entries.size(), 1u);
  EXPECT_TRUE(end_card());
  EXPECT_TRUE(game::read_campaign_progress(file()).missions.at("ch1").done);
}

TEST_F(Outcome, AFailedSaveIsOnlyLogged) {
  test_support::LogCapture log;
  fs::create_directories(dir_ / "campaign.json.tmp");
  start(chapter(10), true, file());
  tick(10);
  EXPECT_TRUE(end_card()) << "the run goes on";
  const std::string text = log.text();
  EXPECT_NE(text.find(LOG_RUN), std::string::npos) << text;
  EXPECT_NE(text.find("could not save " + file().string() + ": "), std::string::npos) << text;
}

TEST_F(Outcome, TheFinaleSeenIsSavedOverWhatTheFileHolds) {
  game::CampaignProgress before;
  before.missions["ch1"].tries = 3;
  ASSERT_TRUE(game::save_campaign_progress(before, file()));
  start(won_chapter(10), false, file());
  mark_finale_seen(run_);
  game::CampaignProgress after = game::read_campaign_progress(file());
  EXPECT_TRUE(after.seen_finale);
  after.seen_finale = false;
  EXPECT_EQ(after, before);
  fs::remove(file());
  start(won_chapter(10), false, std::nullopt);
  mark_finale_seen(run_);
  EXPECT_FALSE(fs::exists(file())) << "nothing is written without a progress path";
}

TEST_F(Run, GoalsMarkedNowAreTheLevelOnes) {
  Mission m;
  m.goals = {{.text = "cond", .when = sim::Cond(sim::Cond::Tick{5})},
             {.text = "event", .when = game::EventPattern{.kind = game::EventKind::SpawnPhaseEnded}},
             {.text = "two of three", .when = game::CondCount{{sim::Cond::Tick{1}, sim::Cond::Never{}, sim::Cond::Tick{2}}, 2}},
             {.text = "not yet", .when = sim::Cond(sim::Cond::Tick{50})}};
  start(m, true);
  match_.tick = 7;
  mark_goals_now(run_, match_);
  EXPECT_EQ(run_.goals[0].done, 7u);
  EXPECT_EQ(run_.goals[1].done, std::nullopt) << "event goals are left alone";
  EXPECT_EQ(run_.goals[2].done, 7u);
  EXPECT_EQ(run_.goals[3].done, std::nullopt);
}

TEST_F(Run, AWeakAttackIsOneThatLostMostOfWhatWasSent) {
  Mission m;
  m.triggers = {trigger("weak", game::when::AttackWeak{300})};
  start(m);
  sim::AttackState attack;
  attack.attacker = 1;
  attack.target = 2;
  attack.committed = 1000;
  attack.troops = 300;
  match_.attacks.push_back(attack);
  tick(1);
  EXPECT_TRUE(take_remarks().empty()) << "300 of 1000 is not below 30 %";
  match_.attacks[0].troops = 299;
  tick(2);
  EXPECT_EQ(take_remarks(), std::vector<std::string>{"weak"});
  match_.attacks[0].finished = true;
  tick(3);
  match_.attacks[0].finished = false;
  match_.players[2].alive = false;
  tick(4);
  EXPECT_TRUE(take_remarks().empty()) << "a finished attack, a fallen target";
}

// ---- start and the end card's step

TEST(RunStart, BuildsTheRecordFromTheMission) {
  Mission m = won_chapter(10);
  m.number = 3;
  m.triggers = {trigger("a", game::when::Reminder{}), trigger("b", game::when::ArmyFull{})};
  const CampaignRun run = start_campaign_run(m, true, false, std::nullopt);
  EXPECT_EQ(run.fired, (std::vector<bool>{false, false}));
  EXPECT_EQ(run.held_since.size(), 2u);
  ASSERT_EQ(run.goals.size(), 2u);
  EXPECT_EQ(run.goals[1], (GoalState{"Shine", "Star", std::nullopt, false}));
  EXPECT_EQ(run.medals_before, 2u) << "the chapter's number minus one without a progress file";
  EXPECT_TRUE(run.lesson.enabled);
  EXPECT_EQ(run.phase, 3);
  EXPECT_EQ(run.outcome, 2);
  EXPECT_EQ(run.touch, 1);
  EXPECT_FALSE(start_campaign_run(m, false, true, std::nullopt).lesson.enabled) << "no lessons without the story";
  m.number = 0;
  EXPECT_EQ(start_campaign_run(m, false, false, std::nullopt).medals_before, 0u);
}

TEST(RunStart, CountsTheMedalsOfOtherChapters) {
  game::CampaignProgress p;
  p.missions["ch1"].medals = {"A", "B"};
  p.missions["ch2"].medals = {"C", "Hero of the Bunker", "Hero of the bunker"};
  p.missions["ch3"].medals = {"D"};
  EXPECT_EQ(count_medals_elsewhere(p, "ch3"), 4u);
  EXPECT_EQ(count_medals_elsewhere(p, "none"), 5u);
}

TEST(RunStart, TheWarTableTakesTheSeatedNamedNationsColours) {
  sim::Match m = sim::testing::arms_match(20, 20, 4);
  for (sim::Realm& r : m.players) {
    r.kind = sim::RealmKind::Nation;
    r.seated = true;
  }
  m.players[0].kind = sim::RealmKind::Player;  // the player: not a nation
  m.players[2].seated = false;
  m.players[3].name.clear();
  ASSERT_FALSE(m.players[1].name.empty());
  const std::vector<std::array<u8, 3>> colours = nation_colours(m);
  ASSERT_EQ(colours.size(), m.players.size() - 3);
  const ui::Rgba c = ui::realm_colour(m.players[1]);
  EXPECT_EQ(colours[0][0], static_cast<u8>(c[0] * 255.0f));
  EXPECT_EQ(colours[0][2], static_cast<u8>(c[2] * 255.0f));
}

TEST(RunStart, TheIntroStoryOpensTheChapter) {
  struct Case {
    const char* what;
    bool skip;
    std::vector<game::StorySpec> intro;
    u8 phase;
    usize queued;
  };
  const Case cases[] = {
      {"with an intro", false, {say("Hello."), {game::CardContent{game::cards::Intertitle{"Day One"}}}}, 2, 2},
      {"without one", false, {}, 3, 0},
      {"skipped", true, {say("Hello.")}, 3, 0},
  };
  for (const Case& c : cases) {
    Mission m;
    m.start_music = "anthem_proud";
    m.intro_story = c.intro;
    CampaignRun run = start_campaign_run(m, false, c.skip, std::nullopt);
    StoryState story;
    begin_campaign_story(run, story);
    EXPECT_EQ(run.phase, c.phase) << c.what;
    EXPECT_EQ(story.entries.size(), c.queued) << c.what;
    EXPECT_EQ(story.cues.size(), c.skip ? 0u : 1u) << c.what;
    if (c.queued) {
      EXPECT_TRUE(story.entries[0].blocking);
      EXPECT_EQ(std::get<SpokenLine>(story.entries[0].item).pose, 255) << "the intro keeps no mood";
    }
  }
}

TEST(RunStart, TheEndCardsPickBecomesAnAction) {
  struct Case {
    const char* what;
    u32 answer;
    std::optional<CampaignAction> action;
    u8 phase;
  };
  const Case cases[] = {
      {"Next chapter", 0, CampaignAction{action::GoToChapter{"ch2"}}, 0},
      {"Keep playing", 1, std::nullopt, 6},
      {"Campaign", 2, CampaignAction{action::OpenCampaign{}}, 0},
      {"an answer past the options", 7, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    CampaignRun run = start_campaign_run(won_chapter(1), false, true, std::nullopt);
    StoryState story;
    EXPECT_EQ(campaign_outcome_step(run, story), std::nullopt) << "nothing while undecided";
    sim::Match m = staged_match();
    m.tick = 1;
    campaign_run_tick(run, m, {}, story);
    ASSERT_EQ(run.phase, 0);
    EXPECT_EQ(campaign_outcome_step(run, story), std::nullopt) << "nothing before a pick";
    story.answer = c.answer;
    EXPECT_EQ(campaign_outcome_step(run, story), c.action) << c.what;
    EXPECT_EQ(run.phase, c.phase) << c.what;
    EXPECT_FALSE(story.answer) << "the answer is taken";
    EXPECT_TRUE(run.end_choices.empty()) << c.what << ": a pick takes the choices away";
  }
  // A lost chapter's Retry names it.
  CampaignRun lost = start_campaign_run(won_chapter(100), false, true, std::nullopt);
  StoryState story;
  sim::Match m = staged_match();
  m.winner = 2;
  campaign_run_tick(lost, m, {}, story);
  story.answer = 0;
  EXPECT_EQ(campaign_outcome_step(lost, story), CampaignAction{action::Retry{"ch1"}});
}

TEST(RunStart, ADecidedHoldOutLeavesOnceItsStoryIsRead) {
  Mission m = won_chapter(100);
  m.last_stand = true;
  CampaignRun run = start_campaign_run(m, false, false, std::nullopt);
  StoryState story;
  sim::Match match = staged_match();
  match.players[1].alive = false;
  campaign_run_tick(run, match, {}, story);
  ASSERT_EQ(run.phase, 1);
  EXPECT_EQ(campaign_outcome_step(run, story), std::nullopt) << "its story still shows";
  story.entries.clear();
  EXPECT_EQ(campaign_outcome_step(run, story), CampaignAction{action::LeaveMatch{}});
  EXPECT_EQ(run.phase, 5);
  EXPECT_EQ(campaign_outcome_step(run, story), std::nullopt) << "it leaves once";
}

// A pending pick is taken before a finale leaves, and still counts once it has
// left.
TEST(RunStart, APickIsTakenBeforeTheFinaleLeavesAndAfter) {
  Mission m = won_chapter(100);
  m.last_stand = true;
  CampaignRun run = start_campaign_run(m, false, false, std::nullopt);
  StoryState story;
  sim::Match match = staged_match();
  match.players[1].alive = false;
  campaign_run_tick(run, match, {}, story);
  story.entries.clear();
  story.answer = 0;
  EXPECT_EQ(campaign_outcome_step(run, story), std::nullopt) << "the finale's card offers nothing to pick";
  EXPECT_FALSE(story.answer) << "the pick is taken";
  EXPECT_EQ(run.phase, 1);
  EXPECT_EQ(campaign_outcome_step(run, story), CampaignAction{action::LeaveMatch{}});
  run.end_choices = {{EndChoice::Retry, {}}, {EndChoice::Leave, {}}};
  story.answer = 1;
  EXPECT_EQ(campaign_outcome_step(run, story), CampaignAction{action::OpenCampaign{}});
  EXPECT_TRUE(run.end_choices.empty());
}

// The HUD frame's end choice: the window's scene step for the run's pick; the
// last chapter's leave plays the closing film (step 3) instead of leaving.
TEST(RunStart, TheEndChoiceIsTheWindowsSceneStep) {
  struct Case {
    const char* what;
    bool last_stand;
    u32 answer;
    usize kind;
    u8 step;
  };
  constexpr usize SCENE = 4;
  const Case cases[] = {
      {"Next chapter", false, 0, SCENE, 0},
      {"Campaign", false, 2, SCENE, 2},
      {"a hold-out's end", true, 0, SCENE, 3},
  };
  for (const Case& c : cases) {
    Mission m = won_chapter(c.last_stand ? 100 : 1);
    m.last_stand = c.last_stand;
    CampaignRun run = start_campaign_run(m, false, true, std::nullopt);
    StoryState story;
    sim::Match match = staged_match();
    match.tick = 1;
    if (c.last_stand) match.players[1].alive = false;
    EXPECT_EQ(story::campaign_end_choice(run, story), std::nullopt) << c.what << ": nothing while undecided";
    campaign_run_tick(run, match, {}, story);
    story.entries.clear();
    if (!c.last_stand) story.answer = c.answer;
    const std::optional<HudAction> a = story::campaign_end_choice(run, story);
    ASSERT_TRUE(a) << c.what;
    ASSERT_EQ(a->index(), c.kind) << c.what;
    EXPECT_EQ(std::get<hud_action::CampaignScene>(*a).step, c.step) << c.what;
    EXPECT_FALSE(story.answer) << c.what << ": the choice is taken once";
  }
}

TEST(RunStart, TheIntroReadBeginsTheLessons) {
  Mission m;
  m.intro_story = {say("Hello.")};
  m.lessons = {{.id = "a", .done_when = game::LessonDone{game::done::Wait{5}}}};
  CampaignRun run = start_campaign_run(m, false, false, std::nullopt);
  StoryState story;
  begin_campaign_story(run, story);
  campaign_outcome_step(run, story);
  EXPECT_EQ(run.phase, 2) << "the intro is still read";
  story.entries.clear();
  campaign_outcome_step(run, story);
  EXPECT_EQ(run.phase, 3);
  EXPECT_TRUE(run.lesson.started);
  EXPECT_EQ(run.lesson.phase, 2);
}

// ---- the window's filters

sim::Intent order(sim::Action a) { return {1, std::move(a)}; }

TEST(LessonFilters, DropHeldBackResearchAndWhatTheStepDoesNotTeach) {
  Mission m;
  m.barred_projects = {static_cast<u8>(sim::TechId::Aviation)};
  m.lessons = {{.id = "attack", .allowed = std::vector<u8>{2, 14}}};
  CampaignRun run = start_campaign_run(m, false, false, std::nullopt);
  StoryState story;
  sim::Match match = staged_match();
  // Before the first step is current nothing is gated but the held-back research.
  std::vector<sim::Intent> kept = apply_lesson_filters({order(sim::Action::Build{}), order(sim::Action::Research{sim::TechId::Aviation})},
                                                       run, match, story);
  EXPECT_EQ(kept.size(), 1u);
  EXPECT_EQ(remark_texts(story), std::vector<std::string>{"Not yet, Excellency."});

  run.lesson.started = true;
  campaign_lesson_step(run, story);
  ASSERT_EQ(run.lesson.phase, 2);
  story = {};
  std::vector<std::string> said;
  for (int i = 0; i < 5; ++i) {
    kept = apply_lesson_filters({order(sim::Action::Build{}), order(sim::Action::Attack{3})}, run, match, story);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<sim::Action::Attack>(kept[0].action.value));
    for (const std::string& t : remark_texts(story)) said.push_back(t);
    story.remarks.clear();
  }
  EXPECT_EQ(said, (std::vector<std::string>{std::string(REFUSAL_LINES[0]), std::string(REFUSAL_LINES[1]),
                                             std::string(REFUSAL_LINES[2]), std::string(REFUSAL_LINES[3]),
                                             std::string(REFUSAL_LINES[0])}));
  EXPECT_EQ(run.lesson.nag, 5u);

  // No line while a remark waits, and the counter stays.
  story.remarks.push_back(SpokenLine{});
  apply_lesson_filters({order(sim::Action::Build{})}, run, match, story);
  EXPECT_EQ(story.remarks.size(), 1u);
  EXPECT_EQ(run.lesson.nag, 5u);
  // Research of another project passes the step's list.
  EXPECT_EQ(apply_lesson_filters({order(sim::Action::Research{sim::TechId::Rocketry})}, run, match, story).size(), 1u);
  // Outside the running phase every order is kept.
  run.phase = 0;
  EXPECT_EQ(apply_lesson_filters({order(sim::Action::Build{})}, run, match, story).size(), 1u);
}

// ---- the capture run's lesson support

TEST(LessonSupport, AJumpLeavesTheEarlierStepsUnlocksAndBeginsItsStep) {
  Mission m;
  m.lessons = {{.id = "a", .unlocks = {1}},
               {.id = "b", .story = {say("Now this.")}, .unlocks = {2, 3}},
               {.id = "c", .unlocks = {4}}};
  struct Case {
    const char* what;
    u64 n;
    u64 index;
    std::vector<u8> unlocked;
    u8 phase;
    usize queued;
  };
  const Case cases[] = {
      {"the first step: nothing before it", 1, 0, {1}, 2, 0},
      {"0 counts as the first", 0, 0, {1}, 2, 0},
      {"the second: the first one's codes, then its own; its story is read first", 2, 1, {1, 2, 3}, 1, 1},
      {"past the last: every step's codes, the lessons done", 9, 3, {1, 2, 3, 4}, 0, 0},
  };
  for (const Case& c : cases) {
    CampaignRun run = start_campaign_run(m, false, false, std::nullopt);
    StoryState story;
    EXPECT_EQ(jump_to_lesson(run, c.n, story), c.phase) << c.what;
    EXPECT_TRUE(run.lesson.started) << c.what;
    EXPECT_EQ(run.lesson.index, c.index) << c.what;
    EXPECT_EQ(run.lesson.unlocked, c.unlocked) << c.what;
    EXPECT_EQ(story.entries.size(), c.queued) << c.what;
  }
  // The jumped-to step runs as any other: without a test the next frame passes it.
  CampaignRun run = start_campaign_run(m, false, false, std::nullopt);
  StoryState story;
  jump_to_lesson(run, 3, story);
  campaign_lesson_run(run, {}, story);
  EXPECT_EQ(run.lesson.index, 3u);
  EXPECT_EQ(run.lesson.phase, 0);
}

TEST(LessonSupport, AChaptersMatchSettings) {
  const sim::Settings plain = mission_settings(Mission{});
  EXPECT_EQ(plain.humans, sim::default_settings().humans) << "no scenario: the default human";
  EXPECT_FALSE(plain.scenario);
  EXPECT_EQ(plain.win_percent, 101) << "no realm wins by land";
  EXPECT_EQ(plain.seed, sim::default_settings().seed);
  EXPECT_EQ(plain.bots, sim::default_settings().bots);
  EXPECT_EQ(plain.nations, sim::default_settings().nations);

  Mission m;
  m.scenario = sim::Scenario{};
  m.scenario->human.name = "Bogdan";
  m.scenario->locked = {sim::UnitKind::Port};
  m.seed = 77;
  m.bots = 4;
  m.nations = 6;
  const sim::Settings s = mission_settings(m);
  EXPECT_EQ(s.humans, std::vector<std::string>{"Bogdan"});
  EXPECT_EQ(s.scenario, m.scenario);
  EXPECT_EQ(s.win_percent, 101);
  EXPECT_EQ(s.seed, 77u);
  EXPECT_EQ(s.bots, 4u);
  EXPECT_EQ(s.nations, 6u);
  sim::Settings rest = s;
  rest.humans = sim::default_settings().humans;
  rest.scenario.reset();
  rest.win_percent = sim::default_settings().win_percent;
  rest.seed = 1;
  rest.bots = sim::default_settings().bots;
  rest.nations = sim::default_settings().nations;
  EXPECT_EQ(rest, sim::default_settings()) << "everything else as the default settings";
}

}  // namespace
}  // namespace wq::hud::campaign
