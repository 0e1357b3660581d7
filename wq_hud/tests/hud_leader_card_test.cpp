// The leader card: its figures and lines over staged matches, and the card
// drawn in a headless GUI and read through the widget-info log.
#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/cards/leader_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/leader.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
namespace act = sim::actions;
using ui::WidgetType;

constexpr u32 LEADER_NOW = 5'000;
const ui::Color32 LEADER_RED = ui::Color32::from_rgb(255, 92, 92), LEADER_ORANGE = ui::Color32::from_rgb(255, 179, 71),
                  LEADER_WHITE = ui::Color32::from_rgb(242, 244, 248), LEADER_GOLD = ui::Color32::from_rgb(255, 205, 82),
                  LEADER_DIM = ui::Color32::from_rgb(132, 142, 166);

u32 tile_of(const sim::Match& m, u32 x, u32 y) { return sim::testing::at(m, x, y); }

// Realm 1 plays North Korea; its leader stands at (50, 50) with a bunker at
// (20, 20) and no protection left.
struct StagedLeader {
  sim::Match m;
  u32 slot = 0;
  std::optional<u32> bunker;
  sim::UnitData::Leader& leader() { return *m.units[slot].data.get_if<sim::UnitData::Leader>(); }
  sim::UnitData::Stronghold& keep() { return *m.units[*bunker].data.get_if<sim::UnitData::Stronghold>(); }
  void front_at(u32 x, u32 y) {
    sim::AttackState a;
    a.attacker = 2;
    a.target = 1;
    a.committed = 500;
    a.front.insert(tile_of(m, x, y));
    m.attacks.push_back(std::move(a));
  }
};
StagedLeader staged_leader(bool sister = false, bool with_bunker = true) {
  StagedLeader s{test_support::three_named_realms(), 0, std::nullopt};
  s.m.settings.cultures = true;
  s.m.players[1].culture = sim::Culture::NorthKorea;
  s.m.tick = LEADER_NOW;
  if (with_bunker)
    s.bunker = sim::testing::put_unit(s.m, 1, sim::UnitKind::Stronghold, tile_of(s.m, 20, 20),
                                      sim::UnitData::Stronghold{.keep = sim::KeepKind::Bunker});
  s.m.leaders.push_back(sim::LeaderRecord{.tick = 0, .realm = 1});
  sim::raise_leader(s.m, 1, tile_of(s.m, 50, 50), sister);
  s.slot = *sim::leader_unit_of(s.m, 1);
  return s;
}

struct RowExpect {
  std::string value;
  ui::Color32 colour;
};

TEST(LeaderCard, TheRowsAndTheAuraLine) {
  using Stage = std::function<void(StagedLeader&)>;
  struct Case {
    std::string_view name;
    bool sister = false;
    bool with_bunker = true;
    Stage stage;
    RowExpect safe, front, bunker;
    std::string aura;
  };
  const std::string him = "Troops within 40 tiles of him lose 20% fewer";
  const Case cases[] = {
      {"no front, untouched bunker, safe time over", false, true, [](StagedLeader&) {},
       {"\u2014", LEADER_DIM}, {"\u2014", LEADER_WHITE}, {"2", LEADER_WHITE}, him},
      {"a front 10 tiles away is red", false, true, [](StagedLeader& s) { s.front_at(60, 50); },
       {"\u2014", LEADER_DIM}, {"10", LEADER_RED}, {"2", LEADER_WHITE}, him},
      {"just past 10 tiles shows 10 in orange", false, true, [](StagedLeader& s) { s.front_at(60, 53); },
       {"\u2014", LEADER_DIM}, {"10", LEADER_ORANGE}, {"2", LEADER_WHITE}, him},
      {"a front 30 tiles away is orange", false, true, [](StagedLeader& s) { s.front_at(80, 50); },
       {"\u2014", LEADER_DIM}, {"30", LEADER_ORANGE}, {"2", LEADER_WHITE}, him},
      {"a front 30.4 tiles away is white and shows 30", false, true, [](StagedLeader& s) { s.front_at(80, 55); },
       {"\u2014", LEADER_DIM}, {"30", LEADER_WHITE}, {"2", LEADER_WHITE}, him},
      {"the nearer of two fronts", false, true,
       [](StagedLeader& s) {
         s.front_at(80, 50);
         s.front_at(65, 50);
       },
       {"\u2014", LEADER_DIM}, {"15", LEADER_ORANGE}, {"2", LEADER_WHITE}, him},
      {"a front beyond 40 tiles is not shown", false, true, [](StagedLeader& s) { s.front_at(91, 50); },
       {"\u2014", LEADER_DIM}, {"\u2014", LEADER_WHITE}, {"2", LEADER_WHITE}, him},
      {"one tick of protection rounds up to a second", false, true,
       [](StagedLeader& s) { s.m.leaders[0].tick = LEADER_NOW + 1; }, {"0:01", LEADER_GOLD}, {"\u2014", LEADER_WHITE}, {"2", LEADER_WHITE}, him},
      {"five minutes of protection", false, true, [](StagedLeader& s) { s.m.leaders[0].tick = LEADER_NOW + 3000; },
       {"5:00", LEADER_GOLD}, {"\u2014", LEADER_WHITE}, {"2", LEADER_WHITE}, him},
      {"no bunker: 0 in red", false, false, [](StagedLeader&) {}, {"\u2014", LEADER_DIM}, {"\u2014", LEADER_WHITE}, {"0", LEADER_RED}, him},
      {"one bunker hit: 1 in red", false, true, [](StagedLeader& s) { s.keep().hits = 1; },
       {"\u2014", LEADER_DIM}, {"\u2014", LEADER_WHITE}, {"1", LEADER_RED}, him},
      {"more hits than the bunker holds", false, true, [](StagedLeader& s) { s.keep().hits = 3; },
       {"\u2014", LEADER_DIM}, {"\u2014", LEADER_WHITE}, {"0", LEADER_RED}, him},
      {"a Gotthard is no bunker", false, true, [](StagedLeader& s) { s.keep().keep = sim::KeepKind::Gotthard; },
       {"\u2014", LEADER_DIM}, {"\u2014", LEADER_WHITE}, {"0", LEADER_RED}, him},
      {"walking", false, true, [](StagedLeader& s) { s.leader().path = {1, 2}; },
       {"\u2014", LEADER_DIM}, {"\u2014", LEADER_WHITE}, {"2", LEADER_WHITE}, "Walking. " + him},
      {"in the bunker while walking", false, true,
       [](StagedLeader& s) {
         s.leader().inside = true;
         s.leader().path = {1, 2};
       },
       {"\u2014", LEADER_DIM}, {"\u2014", LEADER_WHITE}, {"2", LEADER_WHITE}, "In the bunker: all your defenders lose 10% fewer"},
      {"the Sister", true, true, [](StagedLeader&) {}, {"\u2014", LEADER_DIM}, {"\u2014", LEADER_WHITE}, {"2", LEADER_WHITE},
       "Troops within 40 tiles of her lose 20% fewer"},
  };
  for (const Case& c : cases) {
    StagedLeader s = staged_leader(c.sister, c.with_bunker);
    c.stage(s);
    const LeaderCardFacts f = leader_card_facts(s.m, 1, s.slot);
    const std::vector<ui::StatRow> rows = leader_stat_rows(f);
    ASSERT_EQ(rows.size(), 3u) << c.name;
    EXPECT_EQ(rows[0].label, "SAFE FOR") << c.name;
    EXPECT_EQ(rows[1].label, "ENEMY TILES") << c.name;
    EXPECT_EQ(rows[2].label, "BUNKER") << c.name;
    for (const auto& [row, want] : {std::pair{rows[0], c.safe}, {rows[1], c.front}, {rows[2], c.bunker}}) {
      EXPECT_EQ(row.value, want.value) << c.name << " " << row.label;
      EXPECT_EQ(row.colour, want.colour) << c.name << " " << row.label;
    }
    EXPECT_EQ(rows[2].secondary, "/2") << c.name;
    EXPECT_EQ(rows[0].secondary, std::nullopt) << c.name;
    EXPECT_EQ(rows[0].hover, c.sister ? "She cannot die in her first minute." : "He cannot die in the first five minutes.")
        << c.name;
    EXPECT_EQ(leader_aura_line(f), c.aura) << c.name;
  }
}

TEST(LeaderCard, TheRulesTextAndTheBunkerHover) {
  EXPECT_EQ(leader_tag_line(),
            "North Korea's Supreme Leader walks your own land. Out of his bunker, your troops fighting within 40 tiles "
            "of him lose 20% fewer, attacking and defending; in it, your defenders anywhere lose 10% fewer. He cannot "
            "die in the first 5 minutes. After them, when an enemy takes his tile he steps to your nearest land within "
            "12 tiles; with none there, he is lost. He dies if the inner ring of an atom bomb or a MIRV warhead, or any "
            "hydrogen bomb, reaches him out of the bunker, or if bombs or bombers bring his bunker down on him; an "
            "overrun bunker lets him out by a tunnel. Then the realm mourns for 30 s: no new attacks, defence x0.75, no "
            "growth. His Sister takes over at your largest City with the same rules and 60 s in which she cannot die. "
            "If she dies, your realm collapses.");
  const StagedLeader s = staged_leader();
  EXPECT_EQ(leader_stat_rows(leader_card_facts(s.m, 1, s.slot))[2].hover,
            "Bomb hits it can take: an atom bomb within 12 tiles counts 1, a hydrogen bomb within 80 2, a MIRV warhead "
            "within 12 2.");
  EXPECT_EQ(leader_stat_rows(leader_card_facts(s.m, 1, s.slot))[1].hover,
            "How near the front of an enemy attack on this realm is to him. Everyone is told at 30, 20 and 10 tiles.");
}

class LeaderDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &s_.m;
      in.local_realm = viewer_;
      h_.frame([&](ui::Ui& ui) { leader_card(ui, hud_, in, s_.slot, actions_); });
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
  StagedLeader s_ = staged_leader();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> viewer_ = 1;
  HudActions actions_;
};

TEST_F(LeaderDrawn, TheOwnLeadersCardAndItsButtons) {
  frames();
  for (std::string_view label : {"THE SUPREME LEADER", "SAFE FOR", "ENEMY TILES", "BUNKER",
                                 "Troops within 40 tiles of him lose 20% fewer", "Click your land to walk him there."})
    EXPECT_TRUE(widget(WidgetType::Label, label)) << label;
  EXPECT_FALSE(widget(WidgetType::Button, "Out of the bunker"));
  click("Into the bunker");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* order = std::get_if<ha::Order>(&actions_[0]);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->action, (sim::Action{act::LeaderBunker{.enter = true}}));
  EXPECT_FALSE(hud_.back_return) << "an order leaves no way back";
  click("Bunker");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* select = std::get_if<ha::Select>(&actions_[0]);
  ASSERT_TRUE(select);
  EXPECT_EQ(select->unit, sim::unit_id_of(s_.m, *s_.bunker));
  EXPECT_EQ(hud_.back_return, (Hud::BackReturn{Hud::BACK_TO_UNIT, s_.slot})) << "Esc on the bunker's card comes back here";
  s_.leader().inside = true;
  frames();
  EXPECT_FALSE(widget(WidgetType::Button, "Into the bunker"));
  click("Out of the bunker");
  ASSERT_EQ(actions_.size(), 1u);
  order = std::get_if<ha::Order>(&actions_[0]);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->action, (sim::Action{act::LeaderBunker{.enter = false}}));
}

TEST_F(LeaderDrawn, WithoutABunkerTheButtonIsDimButStillAsks) {
  s_ = staged_leader(true, false);
  frames();
  EXPECT_TRUE(widget(WidgetType::Label, "THE SISTER"));
  EXPECT_TRUE(widget(WidgetType::Label, "Click your land to walk her there."));
  ASSERT_TRUE(widget(WidgetType::Button, "Into the bunker"));
  EXPECT_FALSE(widget(WidgetType::Button, "Bunker"));
  // The order goes out and meets the match's own refusal (the simulation's tests).
  click("Into the bunker");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* order = std::get_if<ha::Order>(&actions_[0]);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->action, (sim::Action{act::LeaderBunker{.enter = true}}));
}

TEST_F(LeaderDrawn, AnotherRealmsLeaderShowsItsOwner) {
  struct Case {
    std::string_view name;
    std::optional<u16> viewer;
    std::string_view word;
  };
  s_.front_at(95, 50);  // realm 2 attacks realm 1
  for (const Case& c : {Case{"a spectator", std::nullopt, "not allied"}, Case{"the realm at war", 2, "at war with you"},
                        Case{"a realm at peace", 3, "not allied"}}) {
    viewer_ = c.viewer;
    frames();
    EXPECT_TRUE(widget(WidgetType::Label, "Bern's")) << c.name;
    EXPECT_TRUE(widget(WidgetType::Label, c.word)) << c.name;
    EXPECT_FALSE(widget(WidgetType::Button, "Into the bunker")) << c.name;
    EXPECT_FALSE(widget(WidgetType::Label, "Click your land to walk him there.")) << c.name;
  }
}

TEST_F(LeaderDrawn, HelpOpensTheOwnersCulturePageAndCloseClears) {
  frames();
  click("?");
  EXPECT_EQ(hud_.open_sheet, 4);
  EXPECT_EQ(hud_.help_target, std::string(sim::culture_by_id(sim::Culture::NorthKorea)->name));
  click("Close");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* select = std::get_if<ha::Select>(&actions_[0]);
  ASSERT_TRUE(select);
  EXPECT_EQ(select->unit, std::nullopt);
}

}  // namespace
}  // namespace wq::hud
