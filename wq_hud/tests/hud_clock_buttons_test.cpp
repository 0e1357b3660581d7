// The clock panel's second row and the replay bar over a headless GUI: their
// texts in order, the realm each replay step watches, the attack counts in the
// Realms label, the Orbit button once space is open, and the Research button
// toggling or opening the first open path's kind.
#include <gtest/gtest.h>

#include "wq_hud/hud.h"
#include "wq_hud/panels/clock_buttons.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;

std::vector<std::string> row_texts(const ui::testing::Harness& h) {
  std::vector<std::string> out;
  for (const ui::WidgetReport& w : h.last().platform_output.widgets)
    if (w.info.typ == ui::WidgetType::Label || w.info.typ == ui::WidgetType::Button) out.push_back(w.info.label);
  return out;
}

// Runs a row body, clicks a button of it when named; the row's texts.
std::vector<std::string> run_row(ui::testing::Harness& h, const std::function<void(ui::Ui&)>& body,
                                 std::string_view click = {}) {
  const auto frame = [&] { h.frame([&](ui::Ui& root) { root.horizontal(body); }); };
  frame();
  frame();
  const std::vector<std::string> texts = row_texts(h);
  if (click.empty()) return texts;
  const ui::WidgetReport* w = h.report(ui::WidgetType::Button, click);
  if (!w) {
    ADD_FAILURE() << "no button " << click;
    return texts;
  }
  const ui::Pos2 at = w->rect.center();
  h.move(at);
  frame();
  h.press(at);
  frame();
  h.release(at);
  frame();
  return texts;
}

TEST(ReplayBar, EachStepWatchesItsRealm) {
  struct Case {
    u16 realm_count;
    std::optional<u16> watched;
    bool forward;
    std::optional<u16> next;
  };
  const Case cases[] = {
      {6, u16{1}, false, u16{5}},     {6, u16{1}, true, u16{2}},   {6, u16{5}, true, u16{1}},
      {6, u16{3}, false, u16{2}},     {6, std::nullopt, false, u16{5}}, {6, std::nullopt, true, u16{1}},
      {2, u16{1}, false, u16{1}},     {2, u16{1}, true, u16{1}},   {1, std::nullopt, true, std::nullopt},
      {1, std::nullopt, false, std::nullopt}, {0, std::nullopt, true, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(replay_step(c.realm_count, c.watched, c.forward), c.next)
        << c.realm_count << " " << c.watched.value_or(0) << " " << c.forward;
}

TEST(ReplayBar, ItsTextsAndActions) {
  struct Case {
    const char* name;
    u16 realm_count;
    std::optional<u16> watched;
    std::string watched_name;
    std::string click;
    std::optional<ha::WatchRealm> watch;
    bool leave;
  };
  const Case cases[] = {
      {"none watched, back to the last", 6, std::nullopt, "nobody", "<", ha::WatchRealm{true, 5}, false},
      {"realm 5 on to realm 1", 6, u16{5}, "Uri", ">", ha::WatchRealm{true, 1}, false},
      {"only realm 0: no realm", 1, std::nullopt, "nobody", ">", ha::WatchRealm{false, 0}, false},
      {"the way out", 6, u16{2}, "Bern", "Exit replay", std::nullopt, true},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{{1280, 200}};
    HudActions actions;
    const std::vector<std::string> texts = run_row(
        h, [&](ui::Ui& row) { replay_bar_body(row, c.realm_count, c.watched, c.watched_name, actions); }, c.click);
    EXPECT_EQ(texts, (std::vector<std::string>{"Replay", "<", "Watching " + c.watched_name, ">", "Exit replay"})) << c.name;
    ASSERT_EQ(actions.size(), 1u) << c.name;
    if (c.watch) {
      const auto* w = std::get_if<ha::WatchRealm>(&actions[0]);
      ASSERT_NE(w, nullptr) << c.name;
      EXPECT_EQ(w->present, c.watch->present) << c.name;
      EXPECT_EQ(w->realm, c.watch->realm) << c.name;
    }
    EXPECT_EQ(std::holds_alternative<ha::LeaveMatch>(actions[0]), c.leave) << c.name;
  }
}

sim::AttackState clock_attack(u16 attacker, u16 target, bool finished = false) {
  sim::AttackState a;
  a.attacker = attacker;
  a.target = target;
  a.finished = finished;
  return a;
}

TEST(ClockButtons, TheRealmsLabelCountsTheRunningAttacks) {
  struct Case {
    const char* name;
    std::vector<sim::AttackState> attacks;
    std::optional<u16> local;
    std::string label;
  };
  const Case cases[] = {
      {"no attack", {}, u16{1}, "Realms"},
      {"incoming and outgoing: only the incoming count", {clock_attack(2, 1), clock_attack(1, 2), clock_attack(1, 3)}, u16{1},
       "Realms \u00b7 1 attacking you"},
      {"outgoing on realms, not on free land", {clock_attack(1, 2), clock_attack(1, 3), clock_attack(1, 0)}, u16{1}, "Realms \u00b7 2 of yours"},
      {"finished attacks do not count", {clock_attack(2, 1, true), clock_attack(1, 2, true)}, u16{1}, "Realms"},
      {"no local realm", {clock_attack(2, 1)}, std::nullopt, "Realms"},
  };
  for (const Case& c : cases) {
    sim::Match m = sim::testing::arms_match(40, 20, 3);
    m.attacks = c.attacks;
    Hud hud;
    ui::testing::Harness h{{1280, 200}};
    const std::vector<std::string> texts = run_row(h, [&](ui::Ui& row) { clock_buttons_body(row, m, c.local, hud); });
    ASSERT_FALSE(texts.empty()) << c.name;
    EXPECT_EQ(texts.front(), c.label) << c.name;
  }
}

TEST(ClockButtons, OrbitOnceSpaceIsOpen) {
  struct Case {
    const char* name;
    bool space;
    u32 satellites;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"no launch pads yet", false, 0, {"Realms", "Research", "Help"}},
      {"launch pads, no satellite", true, 0, {"Realms", "Research", "Orbit", "Help"}},
      {"one satellite", true, 1, {"Realms", "Research", "Orbit \u00b7 1", "Help"}},
  };
  for (const Case& c : cases) {
    sim::Match m = sim::testing::arms_match(40, 20, 2);
    if (c.space) sim::testing::grant(m, 1, sim::TechId::Satellites);
    for (u32 i = 0; i < c.satellites; ++i) sim::testing::put_satellite(m, 1, sim::SatKind::Laser, 5.0 + i, 5);
    Hud hud;
    ui::testing::Harness h{{1280, 200}};
    EXPECT_EQ(run_row(h, [&](ui::Ui& row) { clock_buttons_body(row, m, u16{1}, hud); }), c.texts) << c.name;
  }
}

TEST(ClockButtons, EachButtonTogglesItsPanel) {
  struct Case {
    const char* button;
    u8 before, after;
  };
  const Case cases[] = {{"Realms", 0, CLOCK_REALMS}, {"Realms", CLOCK_REALMS, 0}, {"Realms", CLOCK_HELP, CLOCK_REALMS},
                        {"Research", 0, CLOCK_RESEARCH}, {"Research", CLOCK_RESEARCH, 0},
                        {"Orbit", 0, CLOCK_ORBIT}, {"Orbit", CLOCK_ORBIT, 0},
                        {"Help", 0, CLOCK_HELP}, {"Help", CLOCK_HELP, 0}};
  for (const Case& c : cases) {
    sim::Match m = sim::testing::arms_match(40, 20, 2);
    // Space opens paths as well: only the Orbit cases need it.
    if (std::string_view(c.button) == "Orbit") sim::testing::grant(m, 1, sim::TechId::Satellites);
    Hud hud;
    hud.open_sheet = c.before;
    ui::testing::Harness h{{1280, 200}};
    run_row(h, [&](ui::Ui& row) { clock_buttons_body(row, m, u16{1}, hud); }, c.button);
    EXPECT_EQ(hud.open_sheet, c.after) << c.button << " from " << int(c.before);
    if (std::string_view(c.button) == "Research") {
      EXPECT_FALSE(hud.path_chooser.has_value()) << "no path is open";
    }
  }
}

TEST(ClockButtons, ResearchOpensTheFirstOpenPathsKind) {
  sim::Match m = sim::testing::arms_match(40, 20, 2);
  for (usize t = 0; t < sim::TECH_COUNT; ++t) sim::testing::grant(m, 1, static_cast<sim::TechId>(t));
  m.tick += 1;
  Hud hud;
  hud.open_sheet = CLOCK_RESEARCH;  // already open: it stays open on the path
  ui::testing::Harness h{{1280, 200}};
  run_row(h, [&](ui::Ui& row) { clock_buttons_body(row, m, u16{1}, hud); }, "Research");
  EXPECT_EQ(hud.open_sheet, CLOCK_RESEARCH);
  ASSERT_TRUE(hud.path_chooser.has_value());
  EXPECT_EQ(hud.path_chooser->kind, static_cast<u8>(sim::UnitKind::City));
}

TEST(ClockButtons, TheGuideTargetsOfRealmsAndResearch) {
  sim::Match m = sim::testing::arms_match(40, 20, 2);
  Hud hud;
  ui::testing::Harness h{{1280, 200}};
  ui::PanelRects targets;
  h.frame([&](ui::Ui& root) {
    ui::take_hud_lists(root.ctx());
    root.horizontal([&](ui::Ui& row) { clock_buttons_body(row, m, u16{1}, hud); });
    targets = ui::guide_targets(root.ctx());
  });
  EXPECT_TRUE(ui::find_named_rect(targets, "clock.realms").has_value());
  EXPECT_TRUE(ui::find_named_rect(targets, "clock.research").has_value());
}

}  // namespace
}  // namespace wq::hud
