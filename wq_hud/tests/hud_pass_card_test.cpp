// The Pass card: its clock cells and clock lines over staged flag matches, and
// the card drawn in a headless GUI read through the widget-info log.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_hud/cards/pass_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
using ui::WidgetType;

// `players` realms on a 120 x 60 plain, realm 1 west and realm 2 east, the
// Wardens on the Pass in the middle.
struct StagedFlag {
  sim::Match m;
  sim::WardensPlaced placed;
  explicit StagedFlag(u16 players = 2) : m(sim::testing::war_match(sim::testing::open_map(120, 60), players)) {
    m.settings.mode = sim::Mode::CaptureTheFlag;
    sim::testing::claim_rect(m, 1, 0, 0, 49, 59);
    sim::testing::claim_rect(m, 2, 70, 0, 119, 59);
    placed = sim::place_flag_wardens(m, sim::testing::at(m, 60, 30));
  }
  void clock(u16 realm, u32 ticks) { m.flag->held[realm] = ticks; }
};

std::vector<std::string> labels_of(const std::vector<ui::StatRow>& rows) {
  std::vector<std::string> out;
  for (const ui::StatRow& r : rows) out.emplace_back(r.label);
  return out;
}
std::vector<std::string> values_of(const std::vector<ui::StatRow>& rows) {
  std::vector<std::string> out;
  for (const ui::StatRow& r : rows) out.push_back(r.value);
  return out;
}

TEST(PassCard, TheClockCells) {
  struct Case {
    std::string_view name;
    u16 players;
    std::optional<u16> viewer;
    std::vector<std::pair<u16, u32>> clocks;
    std::vector<std::string> labels, values;
  };
  const std::vector<std::string> all{"YOUR CLOCK", "WINS", "LONGEST"}, no_own{"WINS", "LONGEST"};
  const Case cases[] = {
      {"a spectator starts with WINS", 2, std::nullopt, {{1, 650}}, no_own, {"5:00", "1:05"}},
      {"no clock yet", 2, 1, {}, all, {"0:00", "5:00", "0:00"}},
      {"four players play to 5:00", 4, 2, {{1, 650}, {2, 42}}, all, {"0:04", "5:00", "1:05"}},
      {"five players play to 6:00", 5, 1, {{1, 650}, {2, 900}}, all, {"1:05", "6:00", "1:30"}},
  };
  for (const Case& c : cases) {
    StagedFlag s(c.players);
    for (const auto& [realm, ticks] : c.clocks) s.clock(realm, ticks);
    const std::vector<ui::StatRow> rows = pass_clock_rows(s.m, c.viewer, 10);
    EXPECT_EQ(labels_of(rows), c.labels) << c.name;
    EXPECT_EQ(values_of(rows), c.values) << c.name;
  }
}

TEST(PassCard, TheThreeLongestClocks) {
  StagedFlag s(4);
  s.m.players[1].name = "Twenty-one characters";
  s.m.players[2].name = "Zug";
  s.m.players[3].name = "Uri";
  s.m.players[4].name = "Bern";
  EXPECT_TRUE(pass_clock_lines(s.m, 10).empty());
  s.clock(1, 650);
  s.clock(2, 300);
  s.clock(3, 300);
  s.clock(4, 10);
  EXPECT_EQ(pass_clock_lines(s.m, 10),
            (std::vector<std::string>{"Twenty-one characte\u2026 1:05", "Zug 0:30", "Uri 0:30"}));
}

class PassDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &s_.m;
      in.local_realm = viewer_;
      h_.frame([&](ui::Ui& ui) { pass_card(ui, hud_, in, s_.placed.pass, actions_); });
    }
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_.report(type, label); }
  void click(std::string_view label) {
    const ui::WidgetReport* w = widget(WidgetType::Button, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    actions_.clear();
    h_.move(at);
    frames(1);
    h_.press(at);
    frames(1);
    h_.release(at);
    frames(2);
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  StagedFlag s_;
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> viewer_ = 1;
  HudActions actions_;
};

TEST_F(PassDrawn, TheHolderByViewer) {
  const std::string wardens = s_.m.players[s_.placed.wardens].name;
  struct Case {
    std::string_view name;
    std::optional<u16> viewer;
    std::optional<u16> holder;  // none: the Wardens as at the start
    std::string_view word;
  };
  const Case cases[] = {
      {"at the start", 1, std::nullopt, "Wardens"},
      {"a spectator at the start", std::nullopt, std::nullopt, "Wardens"},
      {"a spectator", std::nullopt, 2, "not allied"},
      {"the holder", 2, 2, "yours"},
      {"another realm", 1, 2, "not allied"},
  };
  for (const Case& c : cases) {
    viewer_ = c.viewer;
    s_.m.units[s_.placed.pass].owner = c.holder.value_or(s_.placed.wardens);
    frames();
    const std::string held = fmt::format("Held by {}", c.holder ? s_.m.players[*c.holder].name : wardens);
    EXPECT_TRUE(widget(WidgetType::Label, held)) << c.name << ": " << held;
    EXPECT_TRUE(widget(WidgetType::Label, c.word)) << c.name;
    EXPECT_TRUE(widget(WidgetType::Label, "THE PASS")) << c.name;
    EXPECT_EQ(widget(WidgetType::Label, "YOUR CLOCK") != nullptr, c.viewer.has_value()) << c.name;
  }
}

TEST_F(PassDrawn, TheSiegeLineShowsWhileTheKeepIsBesieged) {
  frames();
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    EXPECT_FALSE(w.info.label.starts_with("SIEGE ")) << w.info.label;
  sim::AttackState a;
  a.attacker = 1;
  a.target = s_.placed.wardens;
  a.troops = 1'000'000;
  a.front.insert(sim::testing::at(s_.m, 57, 30));
  s_.m.attacks.push_back(std::move(a));
  s_.m.units[s_.placed.pass].data.get_if<sim::UnitData::Stronghold>()->siege = 10;
  frames();
  bool siege = false;
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    siege |= w.info.typ == WidgetType::Label && w.info.label.starts_with("SIEGE ") && w.info.label.ends_with(" 0:19");
  EXPECT_TRUE(siege);
}

TEST_F(PassDrawn, HelpOpensTheModesPageAndCloseClears) {
  frames();
  click("?");
  EXPECT_EQ(hud_.open_sheet, 4);
  EXPECT_EQ(hud_.help_target, "Modes");
  click("Close");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* select = std::get_if<ha::Select>(&actions_[0]);
  ASSERT_TRUE(select);
  EXPECT_EQ(select->unit, std::nullopt);
}

}  // namespace
}  // namespace wq::hud
