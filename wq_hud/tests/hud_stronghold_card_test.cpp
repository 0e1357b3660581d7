// The stronghold card: the Gotthard's rows, firing line and siege line, the
// Bunker's body and its buttons, over staged matches and drawn in a headless
// GUI read through the widget-info log.
#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "wq_hud/cards/stronghold_card.h"
#include "wq_hud/cards/structure_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/leader.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
namespace act = sim::actions;
using ui::WidgetType;

const ui::Color32 KEEP_RED = ui::Color32::from_rgb(255, 92, 92), KEEP_WHITE = ui::Color32::from_rgb(242, 244, 248),
                  KEEP_GREEN = ui::Color32::from_rgb(94, 227, 111), KEEP_DIM = ui::Color32::from_rgb(132, 142, 166);

// Realm 1 (Bern) keeps a Gotthard at (50, 50), or a Bunker with its leader.
struct StagedKeep {
  sim::Match m = test_support::three_named_realms();
  u32 slot = 0;
  u32 tile(u32 x, u32 y) const { return sim::testing::at(m, x, y); }
  sim::UnitData::Stronghold& keep() { return *m.units[slot].data.get_if<sim::UnitData::Stronghold>(); }
  void attack_at(u16 attacker, u32 x, f64 troops = 500) {
    sim::AttackState a;
    a.attacker = attacker;
    a.target = 1;
    a.troops = troops;
    a.committed = troops;
    a.front.insert(tile(x, 50));
    m.attacks.push_back(std::move(a));
  }
};
StagedKeep staged_keep(sim::KeepKind kind) {
  StagedKeep s;
  s.m.settings.cultures = true;
  s.m.tick = 5'000;
  s.m.players[1].culture = kind == sim::KeepKind::Bunker ? sim::Culture::NorthKorea : sim::Culture::Switzerland;
  s.slot = sim::testing::put_unit(s.m, 1, sim::UnitKind::Stronghold, s.tile(50, 50), sim::UnitData::Stronghold{.keep = kind});
  if (kind == sim::KeepKind::Bunker) {
    s.m.leaders.push_back(sim::LeaderRecord{.tick = 0, .realm = 1});
    sim::raise_leader(s.m, 1, s.tile(30, 30), false);
  }
  return s;
}

TEST(StrongholdCard, TheGotthardsRowsAndFiringLine) {
  using Stage = std::function<void(StagedKeep&)>;
  struct Case {
    std::string_view name;
    Stage stage;
    std::string hits;
    ui::Color32 hits_colour;
    std::string firing;
    ui::Color32 firing_colour;
  };
  const Case cases[] = {
      {"untouched and quiet", [](StagedKeep&) {}, "2", KEEP_WHITE, "Guns quiet: no attack in reach", KEEP_DIM},
      {"after a hit", [](StagedKeep& s) { s.keep().hits = 1; }, "1", KEEP_RED, "Guns quiet: no attack in reach",
       KEEP_DIM},
      {"past its hits", [](StagedKeep& s) { s.keep().hits = 3; }, "0", KEEP_RED, "Guns quiet: no attack in reach",
       KEEP_DIM},
      {"one attack in its ring", [](StagedKeep& s) { s.attack_at(2, 85); }, "2", KEEP_WHITE, "Firing on one attack",
       KEEP_GREEN},
      {"two attacks in its ring, one outside",
       [](StagedKeep& s) {
         s.attack_at(2, 85);
         s.attack_at(3, 89);
         s.attack_at(2, 95);
       },
       "2", KEEP_WHITE, "Firing on 2 attacks", KEEP_GREEN},
  };
  for (const Case& c : cases) {
    StagedKeep s = staged_keep(sim::KeepKind::Gotthard);
    c.stage(s);
    const StrongholdFigures f = stronghold_figures(s.m, s.slot);
    const std::vector<ui::StatRow> rows = gotthard_stat_rows(f);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "HIT POINTS");
    EXPECT_EQ(rows[0].value, c.hits) << c.name;
    EXPECT_EQ(rows[0].secondary, "/2");
    EXPECT_EQ(rows[0].hover, "Bomb hits it can take: an atom bomb within 12 tiles counts 1, a hydrogen bomb within 80 2, "
                             "a MIRV warhead within 12 2.");
    EXPECT_EQ(rows[0].colour, c.hits_colour) << c.name;
    EXPECT_EQ(rows[1].label, "GUNS REACH");
    EXPECT_EQ(rows[1].value, "40");
    EXPECT_EQ(gotthard_firing_line(f.attacks_near), std::make_pair(c.firing, c.firing_colour)) << c.name;
  }
  EXPECT_EQ(stronghold_tag_line(0).substr(0, 120),
            "A fortress cut into the hill on the Swiss start. Its machine guns take 0.5% of every enemy attack on this "
            "realm within 4");
  EXPECT_EQ(stronghold_tag_line(0),
            "A fortress cut into the hill on the Swiss start. Its machine guns take 0.5% of every enemy attack "
            "on this realm within 40 tiles each second; its artillery takes 3% of the largest every 10 s. Its "
            "tile cannot be taken by land. It falls to two atom bombs within 12 tiles, a hydrogen bomb within "
            "80, or a siege at 2 to 1 for 60 s: enemy attacks in its ring with twice the troops the realm "
            "holds there. Below that the siege falls back at half the pace. It is never rebuilt.");
  EXPECT_EQ(stronghold_tag_line(1),
            "North Korea's Bunker, raised on its start with its Supreme Leader. Inside it he is safe from the "
            "land and from bombs while it stands, and his eye is on all the realm's land: its defenders "
            "anywhere lose 10% fewer. It takes 2 hits: an atom bomb within 12 tiles counts 1, a hydrogen bomb "
            "within 80 2, a MIRV warhead within 12 2, a Freedom Delivery 1. Its tile cannot be taken by land; "
            "it falls when the realm holds no land within 5 tiles of it. Bombs or bombers that bring it down "
            "kill a Leader inside; overrun, it lets him out by a tunnel to a City far from it. It moves once, "
            "to a City, and is never rebuilt.");
}

// The card shows its siege while the siege has progress or troops press the
// keep: a siege falling back after its besiegers left still shows.
TEST(StrongholdCard, WhenTheSiegeShowsAndTheTitles) {
  struct Case {
    std::string_view name;
    u32 siege;
    f64 troops;
    bool besieger;
    bool shown;
  };
  const Case cases[] = {
      {"no siege, nobody near", 0, 0, false, false},
      {"progress left after the besiegers went", 120, 0, false, true},
      {"troops pressing without progress", 0, 500, true, true},
      {"a besieger listed without troops", 0, 0, true, true},
  };
  for (const Case& c : cases) {
    sim::StrongholdView v;
    v.siege = c.siege;
    v.besieging_troops = c.troops;
    if (c.besieger) v.besiegers = {{2, c.troops}};
    EXPECT_EQ(stronghold_siege_shown(v), c.shown) << c.name;
  }
  EXPECT_EQ(stronghold_title(0), "The Gotthard");
  EXPECT_EQ(stronghold_title(1), "The Bunker");
  EXPECT_EQ(stronghold_title(2), "The Pass");
}

TEST(StrongholdCard, TheSiegeStatusLine) {
  struct Case {
    std::string_view name;
    f64 troops, defenders;
    u32 siege;
    std::string text;
  };
  const Case cases[] = {
      {"advancing", 2'500, 1'000, 100, "Besieged 2.5 : 1 \u00b7 falls in 0:50"},
      {"falling back", 1'500, 1'000, 100, "Siege falling back 1.5 : 1 \u00b7 0:50 left at 2 : 1"},
      {"no siege yet", 1'500, 1'000, 0, "Besiegers at 1.5 : 1; 2 : 1 lays a siege"},
      {"no defenders count as one", 3, 0, 595, "Besieged 3.0 : 1 \u00b7 falls in 0:01"},
      {"the besiegers gone: the empty sum's -0", -0.0, 1'000, 100,
       "Siege falling back 0.0 : 1 \u00b7 0:50 left at 2 : 1"},
  };
  for (const Case& c : cases) {
    sim::StrongholdView v;
    v.besiegers = {{2, c.troops}};
    v.besieging_troops = c.troops;
    v.defenders = c.defenders;
    v.siege_needed = 600;
    v.siege = c.siege;
    EXPECT_EQ(stronghold_siege_line(v).first, c.text) << c.name;
    EXPECT_EQ(siege_status_line(v), stronghold_siege_line(v)) << c.name;
  }
}

TEST(StrongholdCard, TheBunkersRowsAndOccupant) {
  StagedKeep s = staged_keep(sim::KeepKind::Bunker);
  EXPECT_EQ(bunker_stat_rows(1, 2, false)[0].colour, KEEP_RED);
  EXPECT_EQ(bunker_stat_rows(2, 2, true)[1].value, "0");
  EXPECT_EQ(bunker_stat_rows(2, 2, false)[1].value, "1");
  EXPECT_EQ(bunker_occupant_line(s.m, 1), "The Leader is out on the land");
  s.m.units[*sim::leader_unit_of(s.m, 1)].data.get_if<sim::UnitData::Leader>()->inside = true;
  EXPECT_EQ(bunker_occupant_line(s.m, 1), "The Leader is inside: all your defenders lose 10% fewer");
  s.m.units[*sim::leader_unit_of(s.m, 1)].alive = false;
  s.m.leaders[0].unit.reset();
  EXPECT_EQ(bunker_occupant_line(s.m, 1), "Empty: the realm mourns");
}

class KeepDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &s_.m;
      in.local_realm = viewer_;
      h_.frame([&](ui::Ui& ui) { stronghold_card(ui, hud_, in, s_.slot, stronghold_figures(s_.m, s_.slot), actions_); });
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
  StagedKeep s_ = staged_keep(sim::KeepKind::Gotthard);
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> viewer_ = 1;
  HudActions actions_;
};

TEST_F(KeepDrawn, TheGotthardByViewer) {
  struct Case {
    std::string_view name;
    std::optional<u16> viewer;
    std::optional<std::string_view> word;
  };
  const Case cases[] = {{"its owner", 1, std::nullopt},
                        {"a spectator", std::nullopt, "not allied"},
                        {"the realm at war", 2, "at war with you"},
                        {"a realm at peace", 3, "not allied"}};
  s_.attack_at(2, 85);
  for (const Case& c : cases) {
    viewer_ = c.viewer;
    frames();
    for (std::string_view label : {"THE GOTTHARD", "HIT POINTS", "GUNS REACH", "Firing on one attack"})
      EXPECT_TRUE(widget(WidgetType::Label, label)) << c.name << ": " << label;
    EXPECT_EQ(widget(WidgetType::Label, "Bern's") != nullptr, c.word.has_value()) << c.name;
    if (c.word) {
      EXPECT_TRUE(widget(WidgetType::Label, *c.word)) << c.name;
    }
  }
}

TEST_F(KeepDrawn, AGotthardUnderSiegeShowsItsLine) {
  s_.attack_at(2, 55, 10'000'000);
  s_.keep().siege = 100;
  frames();
  bool besieged = false;
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    besieged |= w.info.typ == WidgetType::Label && w.info.label.starts_with("Besieged ");
  EXPECT_TRUE(besieged);
}

TEST_F(KeepDrawn, TheOwnBunkersButtons) {
  s_ = staged_keep(sim::KeepKind::Bunker);
  frames();
  EXPECT_TRUE(widget(WidgetType::Label, "THE BUNKER"));
  EXPECT_TRUE(widget(WidgetType::Label, "MOVES LEFT"));
  EXPECT_FALSE(widget(WidgetType::Label, "GUNS REACH"));
  EXPECT_FALSE(widget(WidgetType::Button, "Leader out"));
  click("Leader in");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* order = std::get_if<ha::Order>(&actions_[0]);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->action, (sim::Action{act::LeaderBunker{.enter = true}}));

  click("Move to a City");
  EXPECT_TRUE(actions_.empty());
  EXPECT_EQ(hud_.aim_mode, 11);
  click("Move to a City");
  EXPECT_EQ(hud_.aim_mode, 0) << "the second click disarms it";

  s_.m.leaders[0].flag_c = true;  // the bunker has had its one move
  frames();
  const ui::WidgetReport* move = widget(WidgetType::Button, "Move to a City");
  ASSERT_TRUE(move);
  EXPECT_FALSE(move->info.enabled);
  click("Move to a City");
  EXPECT_EQ(hud_.aim_mode, 0);
}

TEST_F(KeepDrawn, ABunkerWhoseLeaderIsDeadKeepsOnlyItsMove) {
  s_ = staged_keep(sim::KeepKind::Bunker);
  s_.m.units[*sim::leader_unit_of(s_.m, 1)].alive = false;
  s_.m.leaders[0].unit.reset();
  frames();
  EXPECT_TRUE(widget(WidgetType::Button, "Move to a City"));
  EXPECT_FALSE(widget(WidgetType::Button, "Leader in"));
  EXPECT_FALSE(widget(WidgetType::Button, "Leader out"));
  EXPECT_TRUE(widget(WidgetType::Label, "Empty: the realm mourns"));
  viewer_ = 3;
  frames();
  EXPECT_FALSE(widget(WidgetType::Button, "Move to a City"));
  EXPECT_TRUE(widget(WidgetType::Label, "Bern's"));
  EXPECT_TRUE(widget(WidgetType::Label, "not allied"));
}

TEST_F(KeepDrawn, HelpOpensTheOwnersCulturePage) {
  frames();
  click("?");
  EXPECT_EQ(hud_.open_sheet, 4);
  EXPECT_EQ(hud_.help_target, std::string(sim::culture_by_id(sim::Culture::Switzerland)->name));
}

}  // namespace
}  // namespace wq::hud
