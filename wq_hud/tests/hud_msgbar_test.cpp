// The message bar: its queue (merging, the waiting list, the protected line,
// ageing), its texts and coloured runs, the line's fades and hover, the
// placement between the realm panel and the clock, the research chip, and the
// whole bar over a staged match in the headless GUI.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "wq_hud/feed/feed.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/msgbar/body.h"
#include "wq_hud/msgbar/chip.h"
#include "wq_hud/msgbar/frame.h"
#include "wq_hud/msgbar/line.h"
#include "wq_hud/msgbar/placement.h"
#include "wq_hud/msgbar/queue.h"
#include "wq_hud/msgbar/runs.h"
#include "wq_hud/msgbar/texts.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud::msgbar_test {
namespace {

using Tag = SubjectTag;
const f32 NOT_A_NUMBER = std::numeric_limits<f32>::quiet_NaN();

// ---- messages as the producers fill them

MsgBarEntry launch(u16 realm, std::string name, f32 life = 6) {
  return {.body = msg::NukeLaunched{std::move(name), 1, 0},
          .subject = {Tag::Launch, realm},
          .place = BarPoint{10.5f, 20.5f},
          .ping_realm = realm,
          .lifetime = life,
          .priority = 3};
}
MsgBarEntry attack_on_you(u16 realm, std::string name, f64 troops) { return attack_message(realm, std::move(name), troops, false); }
MsgBarEntry defeat(u16 realm, std::string name, f64 gold) {
  return {.body = msg::Defeated{std::move(name), gold}, .subject = {Tag::Defeat, realm}, .lifetime = 6, .priority = 1};
}
MsgBarEntry laser(u32 tile, u32 fires_at) {
  return {.body = msg::LaserWarning{"Bern", fires_at},
          .until_tick = fires_at,
          .subject = {Tag::Laser, tile},
          .place = BarPoint{1.5f, 1.5f},
          .lifetime = 15,
          .priority = 2};
}

std::vector<std::string> texts_of(const std::vector<MsgBarEntry>& list, u32 tick = 0) {
  std::vector<std::string> out;
  for (const MsgBarEntry& e : list) out.push_back(runs_text(msgbar_runs(e, tick)));
  return out;
}
std::vector<std::string> texts_of(const std::deque<MsgBarEntry>& list) {
  return texts_of(std::vector<MsgBarEntry>(list.begin(), list.end()));
}

// ---- the queue

TEST(MsgBarQueue, AMessageAboutTheSameSubjectMergesIntoOneLine) {
  MsgBarQueue q;
  msgbar_advance(q, 0, 0);
  EXPECT_EQ(msgbar_push(q, attack_on_you(2, "Bern", 1000), 0), (std::pair<std::string, bool>{"Bern attacks you with 1.0K troops", true}));
  msgbar_advance(q, 3, 30);
  ASSERT_EQ(q.lines.size(), 1u);
  EXPECT_EQ(q.lines[0].age, 3);
  EXPECT_EQ(msgbar_push(q, attack_on_you(2, "Bern", 500), 3), (std::pair<std::string, bool>{"Bern attacks you with 1.5K troops", false}));
  ASSERT_EQ(q.lines.size(), 1u);
  EXPECT_TRUE(q.waiting.empty());
  EXPECT_EQ(q.lines[0].age, 0) << "a merge restarts the age";
  EXPECT_EQ(q.lines[0].touched_at, 3);
  EXPECT_EQ(q.lines[0].shown_at, 0) << "it keeps its first push time";
  EXPECT_EQ(q.lines[0].state_time, 3) << "and its slide";
}

// Nuke launches: by two realms within 10 s one entry; a listed launcher joins up
// to 30 s after its own last launch; a new one only within 10 s of the last touch.
TEST(MsgBarQueue, LaunchesOfSeveralRealmsBecomeOneEntry) {
  MsgBarQueue q;
  q.max_lines = 2;
  msgbar_push(q, launch(2, "Bern"), 0);
  const auto [text, fresh] = msgbar_push(q, launch(3, "Uri"), 5);
  EXPECT_FALSE(fresh);
  EXPECT_EQ(text, "2 nukes launched at you · Bern and Uri");
  ASSERT_EQ(q.lines.size(), 1u);
  const MsgBarEntry& e = q.lines[0];
  EXPECT_EQ(e.subject, (MsgSubject{Tag::Launchers, 0}));
  const msg::NukesAtYou want{{{"Bern", 2, 0}, {"Uri", 3, 5}}, 2};
  EXPECT_EQ(e.body, MsgBody(want));

  struct Step {
    const char* what;
    u16 realm;
    f32 at;
    bool joins;
  };
  const Step steps[] = {
      {"Bern again, 29 s after its launch and 24 s after the last touch", 2, 29, true},
      {"a new realm 10 s after the last touch", 4, 39, false},
  };
  for (const Step& s : steps) {
    const bool fresh_entry = msgbar_push(q, launch(s.realm, s.realm == 2 ? "Bern" : "Glarus"), s.at).second;
    EXPECT_EQ(fresh_entry, !s.joins) << s.what;
  }
  const auto listed = std::ranges::find_if(q.lines, [](const MsgBarEntry& l) { return l.subject.tag == Tag::Launchers; });
  ASSERT_NE(listed, q.lines.end());
  const auto& many = std::get<msg::NukesAtYou>(listed->body);
  EXPECT_EQ(many.count, 3u);
  EXPECT_EQ(many.launchers[0].last_launch, 29);
  // Bern's listed launch is older than 30 s now: a fourth launch of its own starts afresh.
  EXPECT_TRUE(msgbar_push(q, launch(2, "Bern"), 59.5f).second);
}

TEST(MsgBarQueue, ASecondAttackerMakesASeveralAttackersEntry) {
  MsgBarQueue q;
  msgbar_push(q, attack_on_you(2, "Bern", 1000), 0);
  EXPECT_FALSE(msgbar_push(q, attack_on_you(3, "Uri", 200), 3).second);
  ASSERT_EQ(q.lines.size(), 1u);
  EXPECT_EQ(q.lines[0].subject, (MsgSubject{Tag::Attackers, 0}));
  EXPECT_EQ(texts_of(q.lines), std::vector<std::string>{"Bern and Uri attack you with 1.2K troops"});
  struct Step {
    const char* what;
    u16 realm;
    f32 at;
    bool joins;
  };
  const Step steps[] = {
      {"a listed attacker long after", 2, 100, true},
      {"an unlisted one 4 s after the last touch", 4, 104, false},
  };
  for (const Step& s : steps) EXPECT_EQ(msgbar_push(q, attack_on_you(s.realm, "Glarus", 10), s.at).second, !s.joins) << s.what;
}

TEST(MsgBarQueue, MergesByBodyKind) {
  struct Case {
    const char* what;
    MsgBarEntry first, second;
    MsgBody merged;
  };
  const Case cases[] = {
      {"a later defeat's gold replaces the earlier", defeat(2, "Bern", 100), defeat(2, "Bern", 40),
       msg::Defeated{"Bern", 40}},
      {"hits add troops and tiles, the kind is the newest",
       {.body = msg::HitByNuke{"Bern", 100, 5, 0}, .subject = {Tag::Hit, 2}, .priority = 3},
       {.body = msg::HitByNuke{"Bern", 50, 7, 2}, .subject = {Tag::Hit, 2}, .priority = 3},
       msg::HitByNuke{"Bern", 150, 12, 2}},
      {"tribes taken list every name and add the gold",
       {.body = msg::TookTribes{{"Uri"}, 100}, .subject = {Tag::Tribes, 0}},
       {.body = msg::TookTribes{{"Schwyz"}, 50}, .subject = {Tag::Tribes, 0}},
       msg::TookTribes{{"Uri", "Schwyz"}, 150}},
      {"landing boats count up",
       {.body = msg::LandingBoats{"Bern", 1}, .subject = {Tag::Landing, 2}},
       {.body = msg::LandingBoats{"Bern", 1}, .subject = {Tag::Landing, 2}},
       msg::LandingBoats{"Bern", 2}},
  };
  for (const Case& c : cases) {
    MsgBarQueue q;
    msgbar_push(q, c.first, 0);
    EXPECT_FALSE(msgbar_push(q, c.second, 1).second) << c.what;
    ASSERT_EQ(q.lines.size(), 1u) << c.what;
    EXPECT_EQ(q.lines[0].body, c.merged) << c.what;
  }
  // Tribes taken merge only within 8 s of the last.
  MsgBarQueue q;
  q.max_lines = 2;
  msgbar_push(q, {.body = msg::TookTribes{{"Uri"}, 0}, .subject = {Tag::Tribes, 0}, .lifetime = 30}, 0);
  EXPECT_TRUE(msgbar_push(q, {.body = msg::TookTribes{{"Schwyz"}, 0}, .subject = {Tag::Tribes, 0}}, 8).second);
}

TEST(MsgBarQueue, AMergeTakesTheNewPlaceAndRealmsAndKeepsTheOld) {
  MsgBarQueue q;
  MsgBarEntry first = laser(7, 500);
  first.override_text = "old";
  msgbar_push(q, first, 0);
  MsgBarEntry second = laser(7, 400);
  second.place = BarPoint{2.5f, 3.5f};
  msgbar_push(q, second, 1);
  const MsgBarEntry& e = q.lines[0];
  EXPECT_EQ(e.place, (BarPoint{2.5f, 3.5f}));
  EXPECT_EQ(e.until_tick, 400u);
  EXPECT_EQ(e.override_text, "old");
  EXPECT_EQ(e.lifetime, 15);
}

// One line on show: a stronger message waits while the line is protected.
TEST(MsgBarQueue, AShownLineIsProtectedForTwoAndAHalfSeconds) {
  struct Case {
    const char* what;
    f32 shown_for;  // the weak line's state time when the strong one comes
    f32 age;
    bool displaced;
    bool back_in_waiting;
  };
  const Case cases[] = {
      {"not yet shown for a frame", 0, 0, true, true},
      {"shown 2.4 s", 2.4f, 2.4f, false, false},
      {"shown 2.5 s, young", 2.5f, 2.5f, true, true},
      {"shown 3 s, past half its life", 3, 3, true, false},
  };
  for (const Case& c : cases) {
    MsgBarQueue q;
    msgbar_advance(q, 0, 0);
    msgbar_push(q, defeat(2, "Bern", 0), 0);
    q.lines[0].state_time = c.shown_for;
    q.lines[0].age = c.age;
    msgbar_push(q, launch(3, "Uri"), 0.1f);
    ASSERT_EQ(q.lines.size(), 1u) << c.what;
    EXPECT_EQ(q.lines[0].priority, c.displaced ? 3 : 1) << c.what;
    if (!c.displaced) continue;
    ASSERT_EQ(q.waiting.size(), c.back_in_waiting ? 1u : 0u) << c.what;
    if (c.back_in_waiting) {
      EXPECT_EQ(q.waiting[0].state_time, 0) << c.what;
    }
  }
}

TEST(MsgBarQueue, AnEqualPriorityNeverDisplacesAShownLine) {
  MsgBarQueue q;
  msgbar_push(q, attack_on_you(2, "Bern", 10), 0);
  msgbar_advance(q, 10, 100);
  msgbar_push(q, laser(5, 1000), 10);
  EXPECT_EQ(q.lines[0].subject.tag, Tag::Attack);
  EXPECT_EQ(q.waiting.size(), 1u);
}

TEST(MsgBarQueue, TheWaitingListKeepsFourByPriority) {
  MsgBarQueue q;
  q.max_lines = 2;
  msgbar_push(q, launch(2, "Bern", 60), 0);
  msgbar_push(q, {.body = msg::HitByNuke{"Uri", 0, 3, 0}, .subject = {Tag::Hit, 3}, .lifetime = 60, .priority = 3}, 0);
  for (u16 i = 0; i < 6; ++i) msgbar_push(q, defeat(10 + i, fmt::format("R{}", i), 0), 1 + i);
  msgbar_push(q, attack_on_you(9, "Glarus", 10), 7);
  EXPECT_EQ(q.lines.size(), 2u);
  // The newest first among equal priorities; the oldest ones were dropped.
  EXPECT_EQ(texts_of(q.waiting), (std::vector<std::string>{"Glarus attacks you with 10 troops", "You defeated R5",
                                                           "You defeated R4", "You defeated R3"}));
}

TEST(MsgBarQueue, FewerLinesSendTheWeakerBackToTheFrontOfTheWaitingList) {
  MsgBarQueue q;
  q.max_lines = 2;
  msgbar_push(q, defeat(3, "Uri", 0), 0);
  msgbar_push(q, attack_on_you(2, "Bern", 10), 0);
  msgbar_push(q, defeat(4, "Glarus", 0), 0);
  msgbar_advance(q, 1, 10);
  ASSERT_EQ(q.waiting.size(), 1u);
  q.max_lines = 1;
  msgbar_advance(q, 2, 20);
  EXPECT_EQ(texts_of(q.lines), std::vector<std::string>{"Bern attacks you with 10 troops"});
  EXPECT_EQ(texts_of(q.waiting), (std::vector<std::string>{"You defeated Uri", "You defeated Glarus"}));
  EXPECT_EQ(q.waiting[0].state_time, 0);
}

TEST(MsgBarQueue, NoLinesAsZeroCountsAsOne) {
  MsgBarQueue q;
  q.max_lines = 0;
  msgbar_push(q, defeat(3, "Uri", 0), 0);
  msgbar_push(q, defeat(4, "Glarus", 0), 0);
  EXPECT_EQ(q.lines.size(), 1u);
  EXPECT_EQ(q.waiting.size(), 1u);
}

TEST(MsgBarQueue, AgeingByTheBarClock) {
  struct Case {
    const char* what;
    bool hovered;
    f32 later;
    u32 tick;
    usize lines_left;
  };
  const Case cases[] = {
      {"plain ageing past the lifetime", false, 6, 60, 0},
      {"a hovered line does not age", true, 60, 60, 1},
      {"a clock that goes back ages nothing", false, -100, 60, 1},
      {"a clock that is not a number ages nothing", false, std::numeric_limits<f32>::quiet_NaN(), 60, 1},
      {"the laser leaves at its tick even while hovered", true, 1, 300, 0},
  };
  for (const Case& c : cases) {
    MsgBarQueue q;
    msgbar_advance(q, 0, 0);
    msgbar_push(q, c.tick == 300 ? laser(1, 300) : attack_on_you(2, "Bern", 1), 0);
    q.hovered = c.hovered;
    msgbar_advance(q, c.later, c.tick);
    EXPECT_EQ(q.lines.size(), c.lines_left) << c.what;
    if (!q.lines.empty() && !c.hovered) {
      EXPECT_EQ(q.lines[0].age, 0) << c.what;
    }
  }
}

TEST(MsgBarQueue, ALeavingTickRemovesAWaitingMessageToo) {
  MsgBarQueue q;
  msgbar_push(q, launch(2, "Bern"), 0);
  msgbar_push(q, laser(3, 50), 0);
  ASSERT_EQ(q.waiting.size(), 1u);
  msgbar_advance(q, 0.1f, 50);
  EXPECT_TRUE(q.waiting.empty());
  EXPECT_EQ(q.lines.size(), 1u);
}

// The standings' leader launches, the last realm that is not a tribe is defeated.
TEST(MsgBarQueue, TheCaptureStagesALaunchAndADefeat) {
  sim::Match m = test_support::three_realms_in_a_row();
  m.players[2].name = "Bern";
  m.players[3].name = "Uri";
  m.players[2].tiles = 20'000;  // the leader
  m.players[2].start = 5 * 300 + 7;
  m.players[3].kind = sim::RealmKind::Nation;
  m.players[3].gold = 2000;
  Hud hud = new_hud({}, {}, false);
  msgbar_push(hud.feed_state.msgbar, attack_on_you(2, "Bern", 5), 0);
  msgbar_stage_capture(hud, m, u16{1});
  const MsgBarQueue& q = hud.feed_state.msgbar;
  EXPECT_EQ(q.max_lines, 2u);
  EXPECT_EQ(texts_of(q.lines), (std::vector<std::string>{"Bern launched an Atom Bomb at you", "You defeated Uri: +1.0K gold"}));
  EXPECT_TRUE(q.waiting.empty()) << "the queue was emptied first";
  EXPECT_EQ(q.lines[0].place, (BarPoint{7.5f, 5.5f}));
  EXPECT_EQ(q.lines[0].ping_realm, u16{2});
  for (const MsgBarEntry& e : q.lines) {
    EXPECT_EQ(e.state_time, 1.0f);
    EXPECT_EQ(e.age, 1.0f);
  }
}

// ---- texts and runs

TEST(MsgBarTexts, EveryBodyKind) {
  using R = std::vector<ColouredRun>;
  const auto one = [](std::string t) { return R{{std::move(t), BAR_LIGHT}}; };
  const std::vector<msg::Launcher> four{{"A", 2, 0}, {"B", 3, 0}, {"C", 4, 0}, {"D", 5, 0}};
  struct Case {
    MsgBody body;
    u32 tick;
    R runs;
  };
  const Case cases[] = {
      {msg::NukeLaunched{"Bern", 1, 0}, 0, one("Bern launched an Atom Bomb at you")},
      {msg::NukeLaunched{"Bern", 1, 1}, 0, one("Bern launched a Hydrogen Bomb at you")},
      {msg::NukeLaunched{"Bern", 1, 2}, 0, one("Bern launched a MIRV at you")},
      {msg::NukeLaunched{"Bern", 1, 3}, 0, one("Bern launched a Warhead at you")},
      {msg::NukeLaunched{"Bern", 2, 2}, 0, one("Bern launched 2 nukes at you")},
      {msg::NukesAtYou{four, 5}, 0, one("5 nukes launched at you · A, B and 2 more")},
      {msg::HitByNuke{"Bern", 0.4, 12, 3}, 0, R{{"MIRV from Bern hit you: ", BAR_LIGHT}, {"\u221212 tiles", BAR_LOSS_RED}}},
      {msg::HitByNuke{"Bern", 12'000, 12, 0}, 0,
       R{{"Atom Bomb from Bern hit you: ", BAR_LIGHT}, {"\u221212K troops", BAR_LOSS_RED}}},
      {msg::HitByNuke{"Bern", 0, 0, 1}, 0, one("Hydrogen Bomb from Bern hit you")},
      {msg::SamStopped{"Bern", 1, 3}, 0, one("Your SAM stopped Bern's MIRV")},
      {msg::SamStopped{"Bern", 3, 0}, 0, one("Your SAMs stopped 3 of Bern's nukes")},
      {msg::AttacksOnYou{{{"Bern", 3200, 2, 0}}}, 0, one("Bern attacks you with 3.2K troops")},
      {msg::AttacksOnYou{{{"Aliens", 800, 9, 1}}}, 0, one("Aliens attack you with 800 troops")},
      {msg::AttacksOnYou{{{"A", 500, 2, 0}, {"B", 500, 3, 0}, {"C", 1000, 4, 0}}}, 0,
       one("A, B and 1 more attack you with 2.0K troops")},
      {msg::Note{"Bern", "Bern sends a Spearhead into you with 800", 800}, 0,
       one("Bern sends a Spearhead into you with 800")},
      {msg::LandingBoats{"Bern", 1}, 0, one("Bern launched a landing boat at you")},
      {msg::LandingBoats{"Bern", 4}, 0, one("Bern launched 4 landing boats at you")},
      {msg::LaserWarning{"Bern", 145}, 100, one("Bern's laser fires on your ground in 4s")},
      {msg::LaserWarning{"Bern", 145}, 146, one("Bern's laser fires on your ground in 0s")},
      {msg::TookTribes{{"Uri", "Schwyz", "Glarus"}, 0}, 0, one("You took 3 tribes")},
      {msg::TookTribes{{"Uri"}, 1200}, 0, R{{"You took Uri: ", BAR_LIGHT}, {"+1.2K gold", BAR_GOLD}}},
      {msg::Defeated{"Bern", 0.6}, 0, one("You defeated Bern")},
      {msg::Defeated{"Bern", 1200}, 0, R{{"You defeated Bern: ", BAR_LIGHT}, {"+1.2K gold", BAR_GOLD}}},
  };
  for (const Case& c : cases) {
    const MsgBarEntry e{.body = c.body};
    EXPECT_EQ(msgbar_runs(e, c.tick), c.runs) << runs_text(c.runs);
  }
}

TEST(MsgBarTexts, Pieces) {
  const std::vector<std::string> none, one{"A"}, two{"A", "B"}, five{"A", "B", "C", "D", "E"};
  EXPECT_EQ(names_phrase(none), "");
  EXPECT_EQ(names_phrase(one), "A");
  EXPECT_EQ(names_phrase(two), "A and B");
  EXPECT_EQ(names_phrase(five), "A, B and 3 more");
  EXPECT_EQ(with_article("apple"), "an apple");
  EXPECT_EQ(with_article("Unit"), "an Unit");
  EXPECT_EQ(with_article("MIRV"), "a MIRV");
  EXPECT_EQ(with_article(""), "a ");
  EXPECT_EQ(with_article("umbrella"), "an umbrella");
  EXPECT_EQ(with_article("\u00c9clair"), "a \u00c9clair") << "a first letter outside ASCII";
  EXPECT_EQ(launch_line_text("Bern", 1, 0, "Uri"), "Bern launched an Atom Bomb at Uri");
  EXPECT_EQ(loss_text(0.99, 0), std::nullopt);
  // A gold piece that the text does not hold leaves the text whole and light.
  EXPECT_EQ(gold_highlight_runs("You defeated Bern", 500), (std::vector<ColouredRun>{{"You defeated Bern", BAR_LIGHT}}));
  EXPECT_EQ(gold_highlight_runs("+5 gold and more", 5),
            (std::vector<ColouredRun>{{"", BAR_LIGHT}, {"+5 gold", BAR_GOLD}, {" and more", BAR_LIGHT}}));
  // At the end no rest run; below 1 gold or not a number, one light run.
  EXPECT_EQ(gold_highlight_runs("Bern: +5 gold", 5), (std::vector<ColouredRun>{{"Bern: ", BAR_LIGHT}, {"+5 gold", BAR_GOLD}}));
  EXPECT_EQ(gold_highlight_runs("Bern: +0.5 gold", 0.5), (std::vector<ColouredRun>{{"Bern: +0.5 gold", BAR_LIGHT}}));
  EXPECT_EQ(gold_highlight_runs("Bern: +nan gold", std::nan("")).size(), 1u);
  EXPECT_EQ(gold_highlight_runs("+5 gold", -5), (std::vector<ColouredRun>{{"+5 gold", BAR_LIGHT}}));
  // Only the first of two pieces is gold; the second stays in the rest.
  EXPECT_EQ(gold_highlight_runs("+5 gold, +5 gold", 5),
            (std::vector<ColouredRun>{{"", BAR_LIGHT}, {"+5 gold", BAR_GOLD}, {", +5 gold", BAR_LIGHT}}));
  EXPECT_EQ(gold_highlight_runs("You defeated Bern: +1.2K gold", 1234),
            (std::vector<ColouredRun>{{"You defeated Bern: ", BAR_LIGHT}, {"+1.2K gold", BAR_GOLD}}));
}

class MsgBarPaint : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
};

TEST_F(MsgBarPaint, ColouredRunsMakeOneFadedRow) {
  const std::vector<ColouredRun> runs{{"You defeated Bern: ", BAR_LIGHT}, {"+4K gold", BAR_GOLD}, {" today", BAR_GOLD}};
  const ui::LayoutJob job = coloured_runs_job(runs, ui::body_font(15), 1000, 1);
  EXPECT_EQ(job.text, "You defeated Bern: +4K gold today");
  ASSERT_EQ(job.sections.size(), 2u) << "runs of one colour share a section";
  EXPECT_EQ(job.sections[1].byte_begin, 19u);
  EXPECT_EQ(job.sections[1].format.color, BAR_GOLD);
  EXPECT_EQ(job.wrap.max_rows, 1u);
  EXPECT_TRUE(job.wrap.break_anywhere);
  EXPECT_EQ(job.wrap.overflow_character, U'\u2026');

  EXPECT_EQ(coloured_runs_job(runs, ui::body_font(15), 1000, 0.5f).sections[0].format.color, (Color32{121, 122, 124, 128}));
  // Faded to nothing, every run has the one transparent format.
  const ui::LayoutJob gone = coloured_runs_job(runs, ui::body_font(15), 1000, 0);
  ASSERT_EQ(gone.sections.size(), 1u);
  EXPECT_EQ(gone.sections[0].format.color, ui::TRANSPARENT);
  EXPECT_TRUE(coloured_runs_job({}, ui::body_font(15), 1000, 1).sections.empty());

  h_.frame_ctx([&](ui::Context& ctx) {
    const auto wide = ctx.layout(coloured_runs_job(runs, ui::body_font(15), 1000, 1));
    EXPECT_EQ(wide->text(), job.text);
    const auto cut = ctx.layout(coloured_runs_job(runs, ui::body_font(15), 120, 1));
    EXPECT_LE(cut->size().x, 120.5f);
    EXPECT_EQ(cut->rows.size(), 1u);
    EXPECT_TRUE(cut->text().ends_with("\u2026")) << cut->text();
    const std::string tiny = ctx.layout(coloured_runs_job(runs, ui::body_font(15), 1, 1))->text();
    EXPECT_TRUE(tiny.empty() || tiny == "\u2026") << tiny;
    EXPECT_TRUE(ctx.layout(coloured_runs_job({}, ui::body_font(15), 100, 1))->text().empty());
  });
}

// ---- the line

TEST(MsgBarLine, FadesAndSlide) {
  struct Case {
    const char* what;
    f32 state_time, age, lifetime;
    std::optional<u32> until;
    u32 tick;
    f32 content, panel, lift;
  };
  const Case cases[] = {
      {"new", 0, 0, 6, {}, 0, 0, 0, 6},
      {"a quarter second in", 0.25f, 0.25f, 6, {}, 0, 1, 1, 0},
      {"0.4 s left", 3, 5.6f, 6, {}, 0, 0.5f, 1, 0},
      {"0.1 s left", 3, 5.9f, 6, {}, 0, 0, 0.5f, 0},
      {"a laser 1 tick before it fires", 3, 3, 15, 101, 100, 0, 0.5f, 0},
  };
  for (const Case& c : cases) {
    const MsgBarEntry e{.until_tick = c.until, .state_time = c.state_time, .age = c.age, .lifetime = c.lifetime};
    const LineFades f = line_fades(e, c.tick);
    EXPECT_NEAR(f.content, c.content, 1e-5) << c.what;
    EXPECT_NEAR(f.panel, c.panel, 1e-5) << c.what;
    EXPECT_NEAR(f.lift, c.lift, 1e-5) << c.what;
  }
}

TEST(MsgBarLine, AccentAndIconByKind) {
  constexpr Color32 RED{255, 92, 92, 255}, GREEN{94, 227, 111, 255}, GOLD{255, 205, 82, 255};
  using I = ui::IconKind;
  struct Case {
    MsgBody body;
    Color32 accent;
    I icon;
  };
  const Case cases[] = {
      {msg::NukeLaunched{"", 1, 2}, RED, I::Mirv},         {msg::NukeLaunched{"", 1, 3}, RED, I::Mirv},
      {msg::NukesAtYou{}, RED, I::Trefoil},                 {msg::HitByNuke{"", 0, 0, 1}, RED, I::TrefoilRing},
      {msg::SamStopped{}, GREEN, I::SamLauncher},           {msg::AttacksOnYou{}, RED, I::Fronts},
      {msg::Note{}, RED, I::Fronts},                        {msg::LandingBoats{}, RED, I::Port},
      {msg::LaserWarning{}, RED, I::LaserSatellite},        {msg::TookTribes{}, GOLD, I::Coin},
      {msg::Defeated{}, GOLD, I::Coin},
  };
  for (const Case& c : cases) {
    const LineLook look = line_look(c.body);
    EXPECT_EQ(look.accent, c.accent) << c.body.index();
    EXPECT_EQ(look.icon, c.icon) << c.body.index();
  }
}

TEST(MsgBarLine, HoverNamesTheManyAndTheCutText) {
  const MsgBarEntry two{.body = msg::AttacksOnYou{{{"Bern", 1, 2, 0}, {"Uri", 1, 3, 0}}}};
  const MsgBarEntry one{.body = msg::AttacksOnYou{{{"Bern", 1, 2, 0}}}};
  MsgBarEntry noted = one;
  noted.override_text = "more";
  struct Case {
    const char* what;
    const MsgBarEntry* entry;
    bool cut;
    std::optional<std::string> hover;
  };
  const Case cases[] = {
      {"two attackers", &two, false, "Bern, Uri"},
      {"one attacker", &one, false, std::nullopt},
      {"cut, with names", &two, true, "FULL\nBern, Uri"},
      {"cut, alone", &one, true, "FULL"},
      {"the override text", &noted, false, "more"},
  };
  for (const Case& c : cases) EXPECT_EQ(line_hover(*c.entry, "FULL", c.cut), c.hover) << c.what;
}

// ---- the body

TEST(MsgBarBody, ThePanelFadesWithItsLines) {
  const auto line = [](f32 state_time, f32 age, f32 life, std::optional<u32> until = {}) {
    return MsgBarEntry{.until_tick = until, .state_time = state_time, .age = age, .lifetime = life};
  };
  struct Case {
    const char* what;
    std::vector<MsgBarEntry> lines;
    u32 tick;
    f32 opacity;
  };
  const Case cases[] = {
      {"no lines", {}, 0, 0},
      {"a new line fades in", {line(0.125f, 0.125f, 6)}, 0, 0.5f},
      {"its last 0.1 s", {line(5.9f, 5.9f, 6)}, 0, 0.5f},
      {"the longer-living line holds it", {line(5.9f, 5.9f, 6), line(1, 1, 6)}, 0, 1},
      {"a laser 1 tick before it fires", {line(3, 3, 15, 101)}, 100, 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(panel_opacity(c.lines, c.tick), c.opacity, 1e-5) << c.what;
}

// ---- placement

TEST(MsgBarPlacement, TheBandBetweenTheRealmPanelAndTheClock) {
  const ui::Rect screen{{0, 0}, {1280, 720}};
  const ui::NamedRect realm{"realm", {{12, 12}, {352, 200}}};
  const ui::NamedRect clock{"clock", {{1056, 12}, {1268, 90}}};
  const ui::NamedRect low_clock{"clock", {{1056, 80}, {1268, 150}}};
  struct Case {
    const char* what;
    ui::PanelRects named;
    TopBand band;
  };
  const Case cases[] = {
      {"both", {realm, clock}, {12, 704, 680}},
      {"no realm panel", {clock}, {12, 528, 1032}},
      {"no clock", {realm}, {12, 816, 904}},
      {"neither", {}, {12, 640, 1256}},
      {"a clock starting 60 or more below the top", {realm, low_clock}, {12, 816, 904}},
      // The frame rate's readout left of the clock: the band ends 4 left of it.
      {"the clock's readouts", {realm, clock, ui::NamedRect{"readouts", {{980, 12}, {1046, 28}}}}, {12, 664, 600}},
  };
  for (const Case& c : cases) EXPECT_EQ(msgbar_band(c.named, screen), c.band) << c.what;
}

TEST(MsgBarPlacement, PlacesByBandWidthAndPushesBelowToasts) {
  const BandLimits limits{.realm_panel_bottom = 200, .right_limit = 1000, .left_column = 0, .bar_bottom_limit = 700};
  using Rects = std::vector<ui::Rect>;
  struct Case {
    const char* what;
    f32 band_width;
    BandLimits limits;
    Rects avoid;
    BarPlacement want;
  };
  BandLimits with_column = limits;
  with_column.left_column = 1;
  const Case cases[] = {
      {"339 is narrow", 339, limits, {}, {140, 208, 720, true}},
      {"340 is the top band", 340, limits, {}, {470, 12, 340, false}},
      {"a wide band gives 720 centred", 1000, limits, {}, {280, 12, 720, false}},
      {"the left column", 200, with_column, {}, {384, 208, 604, true}},
      {"a toast pushes it down", 1000, limits, {{{500, 10}, {700, 60}}}, {280, 66, 720, false}},
      {"and a second toast under the moved bar again",
       1000,
       limits,
       {{{600, 70}, {700, 120}}, {{500, 10}, {700, 60}}},
       {280, 126, 720, false}},
      {"a toast 30 below the top does not", 1000, limits, {{{500, 42}, {700, 90}}}, {280, 12, 720, false}},
      {"nor one beside the bar", 1000, limits, {{{1000, 10}, {1100, 60}}}, {280, 12, 720, false}},
  };
  for (const Case& c : cases) {
    const TopBand band{12, 640, c.band_width};
    EXPECT_EQ(place_bar(band, c.limits, 2, c.avoid, {}), c.want) << c.what;
  }
}

TEST(MsgBarPlacement, TheNarrowBarMovesPastCards) {
  const BandLimits limits{.realm_panel_bottom = 200, .right_limit = 1000, .left_column = 0, .bar_bottom_limit = 700};
  const TopBand band{12, 640, 300};
  struct Case {
    const char* what;
    ui::Rect card;
    usize lines;
    BarPlacement want;
  };
  const Case cases[] = {
      {"a card at the bar's left end, room to its right", {{0, 190}, {300, 400}}, 2, {312, 208, 548, true}},
      {"a card at the left end leaving 163 or less: below it", {{0, 190}, {700, 400}}, 2, {140, 406, 720, true}},
      {"a card further in: below it", {{300, 190}, {600, 400}}, 2, {140, 406, 720, true}},
      {"a card in the bar's last 163 points is ignored", {{700, 190}, {900, 400}}, 2, {140, 208, 720, true}},
      {"a card above the bar is ignored", {{300, 100}, {600, 207}}, 2, {140, 208, 720, true}},
  };
  for (const Case& c : cases) {
    const std::vector<ui::Rect> obstacles{c.card};
    EXPECT_EQ(place_bar(band, limits, c.lines, {}, obstacles), c.want) << c.what;
  }
  // Pushed down so far that two lines would pass the bottom limit: back to the
  // top band, at the band's width, even while one line fits.
  const std::vector<ui::Rect> deep{{{0, 190}, {700, 620}}};
  EXPECT_EQ(place_bar(band, limits, 2, {}, deep), (BarPlacement{490, 12, 300, false}));
  EXPECT_EQ(place_bar(band, limits, 1, {}, deep), (BarPlacement{140, 626, 720, true}));
  // NOT_A_NUMBER edges sort without failing.
  EXPECT_NO_FATAL_FAILURE(place_bar(band, limits, 2, std::vector<ui::Rect>{{{NOT_A_NUMBER, NOT_A_NUMBER}, {NOT_A_NUMBER, NOT_A_NUMBER}}},
                                    std::vector<ui::Rect>{{{NOT_A_NUMBER, 0}, {1, 1}}, {{0, 190}, {10, 200}}}));
}

// ---- the research chip

TEST(ResearchChip, Texts) {
  EXPECT_EQ(chip_clock(61), "0:07");
  EXPECT_EQ(chip_clock(600), "1:00");
  EXPECT_EQ(chip_clock(0), "0:00");
  EXPECT_EQ(paths_waiting_text(1), "Research · 1 path waiting");
  EXPECT_EQ(paths_waiting_text(3), "Research · 3 paths waiting");
  const CurrentResearch laser{"Laser", 800};
  struct Label {
    std::optional<std::string> paths;
    u32 fresh;
    std::optional<CurrentResearch> research;
    bool labs;
    const char* want;
  };
  const Label labels[] = {
      {"Research · 2 paths waiting", 3, laser, true, "Research · 2 paths waiting"},
      {std::nullopt, 3, laser, true, "Research · 3 new"},
      {std::nullopt, 0, laser, true, "Research · Laser 1:20"},
      {std::nullopt, 0, std::nullopt, true, "Research · labs idle"},
      {std::nullopt, 0, std::nullopt, false, "Research"},
  };
  for (const Label& l : labels) EXPECT_EQ(chip_label(l.paths, l.fresh, l.research, l.labs), l.want);

  const chip::Research working{"Laser", "Laser Satellite", 0, 800, 0.5f};
  chip::Research queued = working;
  queued.queued = 1;
  struct Hover {
    std::vector<ChipItem> items;
    const char* want;
  };
  const Hover hovers[] = {
      {{chip::Paths{2, true}, working},
       "Research: choose a path for each building type\nLaser Satellite: 1:20 left"},
      {{queued}, "Laser Satellite: 1:20 left · 1 more in line"},
      {{chip::Done{1}}, "A project is done: open Research to see it"},
      {{chip::Done{3}}, "3 projects are done: open Research to see them"},
      {{chip::LabsIdle{}}, "Your laboratories are not working on anything"},
      {{chip::Plain{}}, ""},
  };
  for (const Hover& h : hovers) EXPECT_EQ(chip_hover_lines(h.items), h.want);
}

// Zug (1) with a laboratory, beside Bern (2) and Uri (3).
class ChipItems : public ::testing::Test {
 public:
  ChipItems() {
    sim::testing::put_structure(m_, 1, sim::UnitKind::Laboratory, 10 * 300 + 10);
    open_paths_ = paths_open_count(hud_, m_, 1);
  }
  std::optional<ChipList> build(f32 now) { return build_chip_items(hud_, m_, 1, now); }

  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
  u32 open_paths_ = 0;
};

TEST_F(ChipItems, IdleLabsShowAfterTwoSeconds) {
  ASSERT_EQ(open_paths_, 0u) << "the staged realm has no research for any path";
  const std::optional<ChipList> first = build(10);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->items, std::vector<ChipItem>{chip::Plain{}});
  EXPECT_EQ(first->label, "Research · labs idle");
  EXPECT_EQ(first->width, CHIP_WIDTH);
  EXPECT_EQ(build(11.9f)->items, std::vector<ChipItem>{chip::Plain{}});
  EXPECT_EQ(build(12)->items, std::vector<ChipItem>{chip::LabsIdle{}});
  // On the match clock the idle labs show at once.
  hud_.feed_state.msgbar.labs_idle = 0;
  hud_.feed_state.match_clock = true;
  EXPECT_EQ(build(30)->items, std::vector<ChipItem>{chip::LabsIdle{}});
}

TEST_F(ChipItems, WhatTheChipShows) {
  sim::RealmRules& rules = m_.realm_rules[1];
  hud_.research.fresh = 0b1011;
  EXPECT_EQ(build(0)->items, std::vector<ChipItem>{chip::Done{3}});
  rules.current = static_cast<u8>(sim::TechId::LaserSatellite);
  rules.queue = {static_cast<u8>(sim::TechId::Mirv)};
  rules.progress = 1'000'000;
  const std::optional<ChipList> working = build(0);
  ASSERT_TRUE(working);
  ASSERT_EQ(working->items.size(), 1u);
  const auto& r = std::get<chip::Research>(working->items[0]);
  EXPECT_EQ(r.short_name, "Laser");
  EXPECT_EQ(r.full_name, "Laser Satellite");
  EXPECT_EQ(r.queued, 1u);
  EXPECT_EQ(r.progress, 1.0f) << "the bar never overfills";
  EXPECT_EQ(working->label, "Research · 3 new") << "the new projects name the chip before the research";
  EXPECT_FALSE(hud_.feed_state.msgbar.labs_idle);
}

// With every project held the realm may choose paths; a running project joins the badge.
TEST_F(ChipItems, OpenPathsAndARunningProjectMakeTheWideChip) {
  for (usize t = 0; t < sim::TECH_COUNT; ++t) sim::testing::grant(m_, 1, static_cast<sim::TechId>(t));
  m_.tick += 1;  // the count is kept for one tick
  const u32 n = paths_open_count(hud_, m_, 1);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(open_path_kinds(hud_, m_, 1), n) << "the clock panel's count";
  sim::RealmRules& rules = m_.realm_rules[1];
  rules.current = static_cast<u8>(sim::TechId::Heritage);
  const std::optional<ChipList> chip = build(0);
  ASSERT_TRUE(chip);
  EXPECT_EQ(chip->width, CHIP_WIDE);
  ASSERT_EQ(chip->items.size(), 2u);
  EXPECT_EQ(chip->items[0], ChipItem(chip::Paths{n, true}));
  EXPECT_EQ(std::get<chip::Research>(chip->items[1]).short_name, "Heritage");
  EXPECT_EQ(chip->label, paths_waiting_text(n));
  EXPECT_EQ(first_open_path_kind(m_, 1), static_cast<u8>(sim::UnitKind::City));
  rules.current = sim::NO_BYTE;
  EXPECT_EQ(build(0)->items, (std::vector<ChipItem>{chip::Paths{n, false}}));
}

TEST(ChipItemsWithout, NoLabsAndNoOpenPathGiveNoChip) {
  sim::Match m = test_support::three_realms_in_a_row();
  Hud hud = new_hud({}, {}, false);
  ASSERT_EQ(paths_open_count(hud, m, 1), 0u);
  EXPECT_EQ(open_path_kinds(hud, m, 1), 0u);
  EXPECT_FALSE(build_chip_items(hud, m, 1, 0));
}

// ---- where the local realm meets the realms it fights

sim::AttackState front_between(u16 attacker, u16 target, std::vector<u32> tiles, bool finished = false) {
  sim::AttackState a;
  a.attacker = attacker;
  a.target = target;
  a.finished = finished;
  for (const u32 t : tiles) a.front.insert(t);
  return a;
}

TEST(MeetingPoints, TheFrontTileNearestTheMiddleOfEachFight) {
  sim::Match m = test_support::three_realms_in_a_row();
  constexpr u32 W = 300;
  // Bern's front on Zug runs down x = 99 over rows 10 to 14; Zug's own attack on
  // Uri is a claim of free land; a finished fight and a second front on Bern are skipped.
  m.attacks.push_back(front_between(1, 0, {5}));
  m.attacks.push_back(front_between(3, 1, {7 * W + 99}, true));
  m.attacks.push_back(front_between(2, 1, {10 * W + 99, 11 * W + 99, 12 * W + 99, 13 * W + 99, 14 * W + 99}));
  m.attacks.push_back(front_between(1, 2, {50 * W + 100}));
  m.attacks.push_back(front_between(1, 3, {20 * W + 199, 21 * W + 199}));
  m.attacks.push_back(front_between(2, 3, {30 * W + 199}));
  const std::vector<HudInput::RealmPairPoint> points = realm_meeting_points(m, u16{1});
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ((std::tuple{points[0].realm, points[0].local, points[0].point}), (std::tuple{u16{2}, u16{1}, std::pair{99.5f, 12.5f}}));
  EXPECT_EQ((std::tuple{points[1].realm, points[1].point}), (std::tuple{u16{3}, std::pair{199.5f, 20.5f}}));
  EXPECT_TRUE(realm_meeting_points(m, std::nullopt).empty());
}

// ---- the bar over a staged match: Zug (1, local) attacked by Bern (2)

class MsgBarHarness : public ::testing::Test {
 public:
  MsgBarHarness() {
    m_.players[1].name = "Zug";
    m_.players[2].name = "Bern";
    m_.players[3].name = "Uri";
    m_.players[1].troops = 10'000;
    m_.players[2].kind = sim::RealmKind::Nation;
    m_.players[3].kind = sim::RealmKind::Tribe;
    in_.match = &m_;
    in_.local_realm = 1;
    in_.anim_time = 10;
    in_.realm_pair_points = pairs_;
  }
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }

  // One frame of the bar; the texts painted into its area are kept.
  void frame() {
    out_ = h_.frame_ctx([&](ui::Context& ctx) {
      (void)ui::take_hud_lists(ctx);
      for (const ui::NamedRect& r : recorded_) ui::register_anchor_rect(ctx, r.name, r.rect);
      msgbar_frame(ctx, hud_, in_, actions_);
      galleys_.clear();
      for (const ui::ClippedShape& s : ctx.graphics().list(ui::LayerId{ui::Order::Middle, ui::Id::make("msgbar")}))
        if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) galleys_.push_back(t->galley->text());
    });
    in_.anim_time += 0.5f;
  }
  void settle() {
    for (int i = 0; i < 3; ++i) frame();
    actions_.clear();
  }
  void click(ui::Pos2 at) {
    h_.move(at);
    frame();
    h_.press(at);
    frame();
    h_.release(at);
    frame();
  }
  std::vector<std::string> labels(ui::WidgetType type) const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : out_.platform_output.widgets)
      if (w.info.typ == type) out.push_back(w.info.label);
    return out;
  }
  void attacked(f64 troops) {
    hud_event_feed(hud_, m_, u16{1}, std::vector<sim::Event>{sim::events::AttackStarted{.attacker = 2, .target = 1, .troops = troops}},
                   in_.anim_time);
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
  const std::vector<HudInput::RealmPairPoint> pairs_{{3, 1, {250.5f, 1.5f}}, {2, 1, {100.5f, 50.5f}}};
  HudInput in_;
  HudActions actions_;
  ui::FullOutput out_;
  std::vector<std::string> galleys_;
  ui::PanelRects recorded_;  // what the HUD parts before the bar record in each frame
};

TEST_F(MsgBarHarness, AnAttackOnYouComesIntoTheBar) {
  attacked(3200);
  settle();
  EXPECT_EQ(labels(ui::WidgetType::Label), std::vector<std::string>{"Bern attacks you with 3.2K troops"});
  EXPECT_EQ(labels(ui::WidgetType::Button), std::vector<std::string>{"Go"});
  EXPECT_EQ(galleys_, (std::vector<std::string>{"Bern attacks you with 3.2K troops", "Go"}));
  ASSERT_TRUE(hud_.msgbar_rect);
  EXPECT_EQ(hud_.msgbar_rect->height(), 34 + 12) << "one line in a window below 800 points";
  EXPECT_FALSE(hud_.research_chip_rect) << "no labs and no open path: no chip";
  // Without the realm panel and the clock the band is the whole top: a 720 bar, centred.
  EXPECT_EQ(hud_.msgbar_rect->min, (ui::Pos2{280, 12}));
}

// The bar between the realm panel and the clock when they are there, the whole
// top when not, and under a toast in its way.
TEST_F(MsgBarHarness, PlacedByWhatTheHudRecordedBefore) {
  const ui::NamedRect realm{"realm", {{12, 12}, {352, 180}}};
  const ui::NamedRect clock{"clock", {{1056, 12}, {1268, 90}}};
  const ui::NamedRect narrow_clock{"clock", {{600, 12}, {1268, 90}}};
  const ui::NamedRect toast{"wave_toast", {{500, 20}, {800, 70}}};
  struct Case {
    const char* what;
    ui::PanelRects recorded;
    ui::Rect lines;
  };
  const Case cases[] = {
      // The lines end 13 points before the chip's place (150 wide even without a chip).
      {"neither", {}, {{280, 12}, {837, 58}}},
      {"both", {realm, clock}, {{364, 12}, {881, 58}}},
      {"the clock alone", {clock}, {{168, 12}, {725, 58}}},
      {"a toast in the way", {realm, clock, toast}, {{364, 76}, {881, 122}}},
      {"a band below 340: under the realm panel", {realm, narrow_clock}, {{280, 188}, {837, 234}}},
  };
  hud_.realm_panel_bottom = 180;
  attacked(3200);
  for (const Case& c : cases) {
    recorded_ = c.recorded;
    frame();
    ASSERT_TRUE(hud_.msgbar_rect) << c.what;
    EXPECT_EQ(*hud_.msgbar_rect, c.lines) << c.what;
  }
}

// A line too long for its room is cut with "…" on one row, mid-word when the
// room ends there; the line still reports its whole text.
TEST_F(MsgBarHarness, ALongLineIsCutOnOneRowAndItsHoverHoldsItAll) {
  m_.players[2].name = "Appenzell-Ausserrhoden-Innerrhoden";
  recorded_ = {{"realm", {{12, 12}, {352, 180}}}, {"clock", {{760, 12}, {1268, 90}}}};
  attacked(3200);
  settle();
  const std::string full = "Appenzell-Ausserrhoden-Innerrhoden attacks you with 3.2K troops";
  ASSERT_FALSE(galleys_.empty());
  EXPECT_TRUE(galleys_.front().ends_with("\u2026")) << galleys_.front();
  EXPECT_NE(galleys_.front(), full);
  EXPECT_EQ(labels(ui::WidgetType::Label), std::vector<std::string>{full});
}

TEST(MsgBarWindow, OneLineBelow800PointsTwoFrom800) {
  for (const auto& [height, lines] : {std::pair{799.0f, 1u}, std::pair{800.0f, 2u}}) {
    ui::testing::Harness h{ui::Vec2{1280, height}};
    sim::Match m = test_support::three_realms_in_a_row();
    Hud hud = new_hud({}, {}, false);
    HudInput in{.match = &m, .local_realm = u16{1}};
    HudActions actions;
    h.frame_ctx([&](ui::Context& ctx) { msgbar_frame(ctx, hud, in, actions); });
    EXPECT_EQ(hud.feed_state.msgbar.max_lines, lines) << height;
  }
}

TEST_F(MsgBarHarness, TwoMoreWaitingShowTheirCount) {
  attacked(3200);
  msgbar_push(hud_.feed_state.msgbar, defeat(3, "Uri", 0), in_.anim_time);
  msgbar_push(hud_.feed_state.msgbar, {.body = msg::TookTribes{{"Schwyz"}, 0}, .subject = {Tag::Tribes, 0}}, in_.anim_time);
  settle();
  EXPECT_EQ(galleys_, (std::vector<std::string>{"+2", "Bern attacks you with 3.2K troops", "Go"}));
}

TEST_F(MsgBarHarness, ClickingALineLooksThereAndPingsTheRealmItNames) {
  attacked(3200);
  settle();
  ASSERT_TRUE(hud_.msgbar_rect);
  const ui::Pos2 text_at{hud_.msgbar_rect->min.x + 100, hud_.msgbar_rect->center().y};
  click(text_at);
  ASSERT_EQ(actions_.size(), 1u) << "an attack moves the camera to where the two realms meet, without a ping";
  const auto* look = std::get_if<hud_action::LookAt>(&actions_[0]);
  ASSERT_TRUE(look);
  EXPECT_EQ((std::pair{look->x, look->z}), (std::pair{100.5f, 50.5f}));

  actions_.clear();
  h_.move({0, 0});
  msgbar_push(hud_.feed_state.msgbar, launch(2, "Bern"), in_.anim_time);
  for (int i = 0; i < 8; ++i) frame();  // past the slide
  actions_.clear();
  const ui::WidgetReport* go = h_.report(ui::WidgetType::Button, "Go");
  ASSERT_TRUE(go);
  click(go->rect.center());
  ASSERT_EQ(actions_.size(), 2u);
  const auto* there = std::get_if<hud_action::LookAt>(&actions_[0]);
  const auto* ping = std::get_if<hud_action::PingMark>(&actions_[1]);
  ASSERT_TRUE(there && ping);
  EXPECT_EQ((std::pair{there->x, there->z}), (std::pair{10.5f, 20.5f}));
  EXPECT_EQ(ping->realm, 2);
  EXPECT_EQ((std::pair{ping->x, ping->z}), (std::pair{10.5f, 20.5f}));
}

TEST_F(MsgBarHarness, ALineWithoutATargetTakesNoClick) {
  hud_event_feed(hud_, m_, u16{1}, std::vector<sim::Event>{sim::events::PlayerConquered{.victim = 2, .by = 1, .gold = 4000}},
                 in_.anim_time);
  settle();
  EXPECT_EQ(labels(ui::WidgetType::Label), std::vector<std::string>{"You defeated Bern: +4.0K gold"});
  EXPECT_TRUE(labels(ui::WidgetType::Button).empty()) << "no Go";
  click({hud_.msgbar_rect->min.x + 100, hud_.msgbar_rect->center().y});
  EXPECT_TRUE(actions_.empty());
}

TEST_F(MsgBarHarness, HoveringTheLineStopsItsAgeing) {
  attacked(3200);
  settle();
  h_.move({hud_.msgbar_rect->min.x + 100, hud_.msgbar_rect->center().y});
  for (int i = 0; i < 20; ++i) frame();  // ten seconds, beyond the line's six
  EXPECT_EQ(labels(ui::WidgetType::Label), std::vector<std::string>{"Bern attacks you with 3.2K troops"});
  h_.move({5, 700});
  for (int i = 0; i < 14; ++i) frame();
  EXPECT_TRUE(labels(ui::WidgetType::Label).empty());
  EXPECT_FALSE(hud_.msgbar_rect);
}

TEST_F(MsgBarHarness, ClickingTheChipOpensAndClosesTheResearchSheet) {
  sim::testing::put_structure(m_, 1, sim::UnitKind::Laboratory, 10 * 300 + 10);
  for (int i = 0; i < 5; ++i) frame();  // the idle labs show two seconds after the first frame
  ASSERT_EQ(paths_open_count(hud_, m_, 1), 0u);
  EXPECT_EQ(labels(ui::WidgetType::Button), std::vector<std::string>{"Research · labs idle"});
  ASSERT_TRUE(hud_.research_chip_rect);
  EXPECT_EQ(hud_.research_chip_rect->width(), CHIP_WIDTH);
  EXPECT_EQ(hud_.research_chip_rect->height(), CHIP_HEIGHT);
  EXPECT_FALSE(hud_.msgbar_rect) << "the chip shows without lines";
  ASSERT_TRUE(hud_.chip_items);
  EXPECT_EQ(*hud_.chip_items, std::vector<ChipItem>{chip::LabsIdle{}});
  const ui::Pos2 at = hud_.research_chip_rect->center();
  click(at);
  EXPECT_EQ(hud_.open_sheet, 2);
  EXPECT_TRUE(actions_.empty());
  click(at);
  EXPECT_EQ(hud_.open_sheet, 0);
}

TEST_F(MsgBarHarness, WithPathsOpenTheChipPointsTheSheetAtTheFirstKind) {
  for (usize t = 0; t < sim::TECH_COUNT; ++t) sim::testing::grant(m_, 1, static_cast<sim::TechId>(t));
  settle();
  ASSERT_TRUE(hud_.research_chip_rect);
  const ui::Pos2 at = hud_.research_chip_rect->center();
  for (int i = 0; i < 2; ++i) {  // a second click keeps the sheet open on its kind
    click(at);
    EXPECT_EQ(hud_.open_sheet, 2);
    ASSERT_TRUE(hud_.path_chooser);
    EXPECT_EQ(hud_.path_chooser->kind, static_cast<u8>(sim::UnitKind::City));
    EXPECT_FALSE(hud_.path_chooser->fixed);
  }
}

TEST_F(MsgBarHarness, NothingWithoutALivingLocalRealmOrInThePhoneLayout) {
  sim::testing::put_structure(m_, 1, sim::UnitKind::Laboratory, 10 * 300 + 10);
  attacked(3200);
  struct Case {
    const char* what;
    u8 layout;
    bool alive;
    std::optional<u16> local;
    bool start_phase = false;
  };
  const Case cases[] = {
      {"the phone layout", 2, true, u16{1}},
      {"an eliminated realm", 0, false, u16{1}},
      {"a realm outside the match", 0, true, u16{9}},
      {"the start phase", 0, true, u16{1}, true},
  };
  for (const Case& c : cases) {
    m_.spawn_phase = c.start_phase;
    hud_.layout_class = c.layout;
    m_.players[1].alive = c.alive;
    in_.local_realm = c.local;
    settle();
    EXPECT_TRUE(out_.platform_output.widgets.empty()) << c.what;
    EXPECT_TRUE(galleys_.empty()) << c.what;
    EXPECT_FALSE(hud_.msgbar_rect) << c.what;
    EXPECT_FALSE(hud_.research_chip_rect) << c.what;
  }
}

TEST_F(MsgBarHarness, TheHudFrameRunsTheBar) {
  hud_.menu_flag = false;
  attacked(3200);
  for (int i = 0; i < 3; ++i) out_ = h_.frame_ctx([&](ui::Context& ctx) { run_hud(ctx, hud_, in_); });
  EXPECT_TRUE(h_.report(ui::WidgetType::Label, "Bern attacks you with 3.2K troops"));
  ASSERT_TRUE(hud_.msgbar_rect);
  // Between the realm panel and the clock.
  EXPECT_GT(hud_.msgbar_rect->min.x, 352);
  EXPECT_LT(hud_.msgbar_rect->max.x, 1280 - 224);
}

}  // namespace
}  // namespace wq::hud::msgbar_test
