// The realm relation, the diplomacy panel and the realm card: the relation as a
// table of staged pairs, the panel and the card drawn over a staged match in a
// headless GUI and read through the widget-info log.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "wq_hud/cards/realm_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/culture_chip.h"
#include "wq_hud/panels/diplomacy.h"
#include "wq_hud/realm_relation.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
namespace act = sim::actions;
using ui::WidgetType;

// Bern (1), Zug (2) and Uri (3) at tick 10,000, with no embargo between them.
sim::Match quiet_match() {
  sim::Match m = test_support::three_named_realms();
  m.diplomacy->blocked_pairs.clear();
  m.tick = 10'000;
  return m;
}

void stage_attack(sim::Match& m, u16 a, u16 b) {
  sim::AttackState at;
  at.attacker = a;
  at.target = b;
  at.troops = 10;
  m.attacks.push_back(at);
}
void ally_until(sim::Match& m, u16 a, u16 b, u32 since, u32 until) {
  m.diplomacy->alliances.push_back({.since = since, .until = until, .a = a, .b = b});
}
void team(sim::Match& m, u16 a, u16 b) {
  m.players[a].in_team = m.players[b].in_team = true;
  m.players[a].team = m.players[b].team = 1;
}

TEST(RealmRelation, EveryFieldOfAStagedPair) {
  using Stage = std::function<void(sim::Match&)>;
  struct Case {
    std::string_view name;
    Stage stage;
    std::function<bool(const RealmRelation&)> holds;
  };
  const Case cases[] = {
      {"nothing between them", [](sim::Match&) {}, [](const RealmRelation& r) { return r == RealmRelation{}; }},
      {"a request past its window is still listed at 0",
       [](sim::Match& m) { m.diplomacy->alliance_requests.push_back({.tick = 9'000, .asking = 1, .asked = 2}); },
       [](const RealmRelation& r) { return r.my_request_left == 0u && !r.their_request_left; }},
      {"their request with 100 ticks left",
       [](sim::Match& m) { m.diplomacy->alliance_requests.push_back({.tick = 9'800, .asking = 2, .asked = 1}); },
       [](const RealmRelation& r) { return r.their_request_left == 100u && !r.my_request_left; }},
      {"an alliance past its end is still listed at 0", [](sim::Match& m) { ally_until(m, 2, 1, 0, 9'000); },
       [](const RealmRelation& r) { return r.alliance_left == 0u; }},
      {"an alliance with 3000 ticks left", [](sim::Match& m) { ally_until(m, 1, 2, 10'000, 13'000); },
       [](const RealmRelation& r) { return r.alliance_left == 3000u; }},
      {"a run-out embargo counts only the other way",
       [](sim::Match& m) {
         m.diplomacy->blocked_pairs[{1, 2}] = 9'000;
         m.diplomacy->blocked_pairs[{2, 1}] = 9'000;
       },
       [](const RealmRelation& r) { return !r.my_embargo_left && r.they_embargo_me; }},
      {"a running embargo of mine", [](sim::Match& m) { m.diplomacy->blocked_pairs[{1, 2}] = 10'500; },
       [](const RealmRelation& r) { return r.my_embargo_left == 500u && !r.they_embargo_me; }},
      {"a renewal ask exactly 600 ticks old no longer counts",
       [](sim::Match& m) {
         ally_until(m, 1, 2, 0, 12'000);
         m.diplomacy->renewal_requests.push_back({.asking = 1, .asked = 2, .tick = 9'400});
         m.diplomacy->renewal_requests.push_back({.asking = 2, .asked = 1, .tick = 9'400});
       },
       [](const RealmRelation& r) { return !r.my_renewal_left && !r.they_ask_renewal; }},
      {"a renewal ask 599 ticks old",
       [](sim::Match& m) {
         ally_until(m, 1, 2, 0, 12'000);
         m.diplomacy->renewal_requests.push_back({.asking = 1, .asked = 2, .tick = 9'000});
         m.diplomacy->renewal_requests.push_back({.asking = 1, .asked = 2, .tick = 9'401});
       },
       [](const RealmRelation& r) { return r.my_renewal_left == 1u; }},
      {"a traitor mark ending now is gone", [](sim::Match& m) { m.players[1].traitor_until = 10'000; },
       [](const RealmRelation& r) { return !r.my_traitor_left; }},
      {"their traitor mark", [](sim::Match& m) { m.players[2].traitor_until = 10'300; },
       [](const RealmRelation& r) { return r.their_traitor_left == 300u && !r.my_traitor_left; }},
      {"a decline of an earlier alliance does not count",
       [](sim::Match& m) {
         ally_until(m, 1, 2, 9'000, 12'000);
         m.diplomacy->declined_renewals.push_back({.declining = 2, .asking = 1, .tick = 5'000});
       },
       [](const RealmRelation& r) { return !r.they_declined_renewal; }},
      {"a decline of this alliance",
       [](sim::Match& m) {
         ally_until(m, 1, 2, 9'000, 12'000);
         m.diplomacy->declined_renewals.push_back({.declining = 2, .asking = 1, .tick = 9'000});
       },
       [](const RealmRelation& r) { return r.they_declined_renewal; }},
      {"teammates also allied", [](sim::Match& m) { team(m, 1, 2); ally_until(m, 1, 2, 0, 12'000); },
       [](const RealmRelation& r) { return r.same_team && r.alliance_left; }},
      {"the air focus of a living realm",
       [](sim::Match& m) {
         m.players[1].air_focus = 2;
         m.players[2].air_focus = 1;
         m.players[2].alive = false;
       },
       [](const RealmRelation& r) { return !r.my_air_on_them && r.their_air_on_me; }},
      {"the peace over an allied pair",
       [](sim::Match& m) {
         ally_until(m, 2, 1, 0, 12'000);
         m.diplomacy->peace = sim::Peace{.until = 20'000, .ended = false, .pairs = {{1, 2}}};
       },
       [](const RealmRelation& r) { return r.peace_holds && r.peace_blocks_renewal; }},
      {"the peace over another pair",
       [](sim::Match& m) {
         ally_until(m, 2, 1, 0, 12'000);
         m.diplomacy->peace = sim::Peace{.until = 20'000, .ended = false, .pairs = {{1, 3}}};
       },
       [](const RealmRelation& r) { return r.peace_holds && !r.peace_blocks_renewal; }},
      {"at war", [](sim::Match& m) { stage_attack(m, 2, 1); }, [](const RealmRelation& r) { return r.at_war; }},
      {"a tribe", [](sim::Match& m) { m.players[2].kind = sim::RealmKind::Tribe; },
       [](const RealmRelation& r) { return r.they_are_tribe; }},
  };
  for (const Case& c : cases) {
    sim::Match m = quiet_match();
    c.stage(m);
    EXPECT_TRUE(c.holds(realm_relation(m, 1, 2))) << c.name;
  }
  // A realm to itself: no team, no war.
  sim::Match m = quiet_match();
  team(m, 1, 2);
  stage_attack(m, 1, 1);
  const RealmRelation self = realm_relation(m, 1, 1);
  EXPECT_FALSE(self.same_team);
  EXPECT_FALSE(self.at_war);
}

TEST(RealmRelation, TheTagOfThePair) {
  const ui::Color32 blue = ui::Color32::from_rgb(92, 196, 255), red = ui::Color32::from_rgb(255, 92, 92),
                    dim = ui::Color32::from_rgb(132, 142, 166);
  struct Case {
    std::string_view name;
    RealmRelation r;
    RelationTag tag;
  };
  const Case cases[] = {
      {"teammate over ally", {.alliance_left = 3000, .same_team = true}, {"TEAMMATE", blue}},
      {"ally over war", {.alliance_left = 1805, .at_war = true}, {"ALLY \u00b7 3:01 LEFT", blue}},
      {"war over their request", {.their_request_left = 300, .at_war = true}, {"AT WAR", red}},
      {"their request", {.my_request_left = 200, .their_request_left = 300}, {"ASKS TO ALLY \u00b7 0:30", blue}},
      {"my request", {.my_request_left = 0}, {"ASKED \u00b7 WAITING 0:00", blue}},
      {"a tribe", {.they_are_tribe = true}, {"TRIBE", dim}},
      {"otherwise", {}, {"NEUTRAL", dim}},
  };
  for (const Case& c : cases) EXPECT_EQ(relation_tag(c.r), c.tag) << c.name;
}

TEST(RealmCardRows, MoodThreatAndPosture) {
  struct Mood {
    f64 opinion;
    std::string_view text;
    ui::Color32 colour;
  };
  const Mood moods[] = {{20, "WARY +20", ui::Color32::from_rgb(132, 142, 166)},
                        {-30, "WARY -30", ui::Color32::from_rgb(132, 142, 166)},
                        {20.4, "FRIENDLY +20", ui::Color32::from_rgb(94, 227, 111)},
                        {-30.2, "HOSTILE -30", ui::Color32::from_rgb(255, 92, 92)},
                        {0, "WARY +0", ui::Color32::from_rgb(132, 142, 166)}};
  for (const Mood& c : moods) {
    const CardRow row = mood_heading_texts(c.opinion);
    EXPECT_EQ(row.text, c.text);
    EXPECT_EQ(row.colour, c.colour) << c.text;
    EXPECT_EQ(row.hover, MOOD_HOVER);
  }

  // Start grace shows no threat level; the decision's seconds are rounded up.
  const auto [grace, grace_line] = bot_grace_texts(605);
  EXPECT_EQ(grace.text, "THREAT: NONE");
  EXPECT_EQ(grace_line.text, "start grace 1:01");
  struct Threat {
    BotPlan plan;
    std::string_view heading, hover, line;
    ui::Color32 colour;  // the heading's and the line's
  };
  const ui::Color32 dim = ui::Color32::from_rgb(132, 142, 166), red = ui::Color32::from_rgb(255, 92, 92);
  const Threat threats[] = {
      {{.decide_ticks = 70, .lures = 0, .threat = 0}, "THREAT: LOW", NO_LURES, "mustering \u00b7 decides 7s", dim},
      {{.decide_ticks = 12, .grudge = true, .threat = 3}, "THREAT: WAR", NO_LURES, "grudge \u00b7 decides 2s", red},
      {{.decide_ticks = 60, .busy = true, .first_choice = true, .lures = 5, .threat = 2},
       "THREAT: HIGH",
       "its Wanderburg's ring is on your land \u00b7 its Wanderburg's gun reaches yours",
       "first choice \u00b7 decides 6s",
       red},
      {{.decide_ticks = 1, .no_appetite = true, .lures = 3, .threat = 1},
       "THREAT: MEDIUM",
       "its Wanderburg's ring is on your land and yours is under 50%",
       "no appetite \u00b7 decides 1s",
       ui::Color32::from_rgb(190, 255, 90)},
  };
  for (const Threat& c : threats) {
    const auto [heading, line] = bot_threat_texts(c.plan);
    EXPECT_EQ(heading.text, c.heading);
    EXPECT_EQ(heading.hover, c.hover) << c.heading;
    EXPECT_EQ(line.text, c.line);
    EXPECT_EQ(heading.colour, c.colour) << c.heading;
    EXPECT_EQ(line.colour, c.colour) << c.heading;
  }

  const auto [heading, line] = war_risk_texts({.army_ratio = 1.26, .other_wars = 0, .level = 2});
  EXPECT_EQ(heading.text, "POSTURE: HIGH");
  EXPECT_EQ(heading.hover, "1.3x your army \u00b7 no other war");
  EXPECT_EQ(line.text, "1.3x your army");
  const auto [h2, l2] =
      war_risk_texts({.army_ratio = 0.5, .other_wars = 2, .level = 0, .ring_on_your_land = true, .embargoes_you = true});
  EXPECT_EQ(h2.hover, "0.5x your army \u00b7 2 other wars \u00b7 its Wanderburg's ring is on your land \u00b7 embargoes you");
}

TEST(RealmCardRows, KindWordAndStatusRow) {
  sim::Match m = quiet_match();
  m.players[1].kind = sim::RealmKind::Player;
  m.players[2].kind = sim::RealmKind::Nation;
  m.players[3].kind = sim::RealmKind::Tribe;
  EXPECT_EQ(realm_kind_word(m, 1), "Player");
  EXPECT_EQ(realm_kind_word(m, 2), "Nation");
  EXPECT_EQ(realm_kind_word(m, 3), "Tribe");
  m.players[2].outsider = true;
  m.players[2].outsider_group = 1;
  EXPECT_EQ(realm_kind_word(m, 2), "Neighbour");  // no cast at all
  m.settings.outsiders = sim::Outsiders{};
  m.settings.outsiders->cast.resize(2);
  m.settings.outsiders->cast[1].how = sim::entries::Door{};
  EXPECT_EQ(realm_kind_word(m, 2), "Neighbour");
  m.settings.outsiders->cast[1].how = sim::entries::Drop{};
  EXPECT_EQ(realm_kind_word(m, 2), "Invader");
  m.players[2].outsider_group = 2;
  EXPECT_EQ(realm_kind_word(m, 2), "Neighbour");

  // A living viewer: no row without a team, a shield or a jam; without one the kind word and the traitor mark.
  m.players[2].traitor_until = 10'300;
  EXPECT_FALSE(realm_card_status_shown(m, 2, true));
  EXPECT_TRUE(realm_card_status_items(m, "Neighbour", 2, true).empty());
  const std::vector<CardRow> chips = realm_card_status_items(m, "Neighbour", 2, false);
  ASSERT_EQ(chips.size(), 2u);
  EXPECT_EQ(chips[0].text, "Neighbour");
  EXPECT_EQ(chips[1].text, "TRAITOR");

  // The drawn row for a living viewer: the ASAT clock, then the jam headings,
  // each while it runs, both together with JAMMED first.
  struct Jam {
    std::string_view name;
    std::optional<u32> jam_end, law_end, shield_end;
    std::vector<std::string> texts;
  };
  const Jam jams[] = {
      {"jammed", 10'061, std::nullopt, std::nullopt, {"JAMMED 0:07"}},
      {"under martial law", std::nullopt, 10'300, std::nullopt, {"MARTIAL LAW 0:30"}},
      {"jammed under martial law", 10'061, 10'300, std::nullopt, {"JAMMED 0:07", "MARTIAL LAW 0:30"}},
      {"shielded and jammed", 10'061, std::nullopt, 10'601, {"ASAT 1:01", "JAMMED 0:07"}},
      {"all over", 10'000, 9'000, 10'000, {}},
  };
  ui::testing::Harness h{ui::Vec2{400, 300}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  for (const Jam& c : jams) {
    sim::Match j = quiet_match();
    if (c.jam_end) j.jam_ends[2] = *c.jam_end;
    if (c.law_end) j.martial_law_ends[2] = *c.law_end;
    if (c.shield_end) j.space->realm_marks[2] = *c.shield_end;
    h.frame([&](ui::Ui& ui) { realm_card_status_row(ui, true, "Nation", j, 2); });
    std::vector<std::string> texts;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets) texts.push_back(w.info.label);
    EXPECT_EQ(texts, c.texts) << c.name;
  }
}

// The header closes the card from the row's right end; the figures are chips
// 28 high, their numbers in the light text.
TEST(RealmCardRows, TheHeaderAndTheFigures) {
  sim::Match m = quiet_match();
  ui::testing::Harness h{ui::Vec2{330, 200}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  HudActions actions;
  h.frame([&](ui::Ui& ui) {
    realm_card_header(ui, m.players[2], actions);
    realm_card_stats_row(ui, m, 2);
  });
  std::optional<ui::Rect> close;
  std::vector<const ui::WidgetReport*> chips;
  for (const ui::WidgetReport& w : h.last().platform_output.widgets) {
    if (w.info.typ == ui::WidgetType::Button) close = w.rect;
    if (w.info.typ == ui::WidgetType::Label && w.info.label != m.players[2].name) chips.push_back(&w);
  }
  ASSERT_TRUE(close);
  EXPECT_NEAR(close->max.x, 330, 1);
  ASSERT_EQ(chips.size(), 3u);
  for (const ui::WidgetReport* c : chips) EXPECT_FLOAT_EQ(c->rect.height(), 28) << c->info.label;
}

// The status row wraps: in a narrow card its items go on below, none past the
// card's right edge.
TEST(RealmCardStatus, TheRowWrapsInANarrowCard) {
  sim::Match m = quiet_match();
  m.players[2].traitor_until = m.tick + 300;
  m.jam_ends[2] = m.tick + 61;
  m.space->realm_marks[2] = m.tick + 601;
  ui::testing::Harness h{ui::Vec2{400, 300}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::Rect card = ui::Rect::from_min_size({10, 10}, {110, 200});
  for (int i = 0; i < 2; ++i)
    h.frame([&](ui::Ui& ui) {
      ui::Ui narrow = ui.child_ui(card, ui::Layout::top_down());
      realm_card_status_row(narrow, false, "Neighbour", m, 2);
    });
  std::vector<ui::Rect> rects;
  for (const ui::WidgetReport& w : h.last().platform_output.widgets) rects.push_back(w.rect);
  ASSERT_GE(rects.size(), 4u);  // the kind word, TRAITOR, ASAT and JAMMED
  for (const ui::Rect& r : rects) EXPECT_LE(r.max.x, card.max.x + 0.5f);
  EXPECT_GT(rects.back().min.y, rects.front().max.y - 0.5f) << "the last item goes on below the first";
}

// The Leader's states as the tag and the culture chip's line tell them: the
// protection of a living Leader is no mourning; mourning comes only between his
// death and his Sister's rise.
TEST(LeaderStateTag, MourningOnlyAfterTheLeadersDeath) {
  struct Case {
    const char* name;
    sim::LeaderRecord record;
    std::optional<std::string> tag;   // the tag's long label
    std::optional<std::string> line;  // the culture chip's leader line
  };
  // The match stands at tick 10'000.
  const Case cases[] = {
      {"no entry", {.realm = 9}, std::nullopt, std::nullopt},
      {"the living Leader's first minutes: no line", {.tick = 12'770, .realm = 2}, std::nullopt, std::nullopt},
      {"the protection is over", {.tick = 10'000, .realm = 2}, std::nullopt, std::nullopt},
      {"mourning after his death",
       {.tick = 3'000, .mourning_until = 10'005, .realm = 2, .flag_a = true},
       "MOURNING \u00b7 SISTER IN 0:01",
       "MOURNING \u00b7 SISTER IN 0:01"},
      {"the Sister risen, without a leader unit", {.tick = 10'600, .realm = 2, .flag_a = true}, std::nullopt,
       "Led by the Sister"},
      {"the line ended", {.realm = 2, .flag_a = true, .flag_b = true}, std::nullopt, "LINE ENDED"},
  };
  for (const Case& c : cases) {
    sim::Match m = quiet_match();
    sim::testing::put_unit(m, 2, sim::UnitKind::Stronghold, 5,
                           sim::UnitData::Stronghold{.keep = sim::KeepKind::Bunker});
    m.leaders.push_back(c.record);
    const std::optional<LeaderStateTag> tag = leader_state_tag(m, 2);
    EXPECT_EQ(tag ? std::optional(tag->long_label) : std::nullopt, c.tag) << c.name;
    const std::optional<LeaderLine> line = leader_line(m, 2);
    EXPECT_EQ(line ? std::optional(line->label) : std::nullopt, c.line) << c.name;
    // Eliminated: no mourning and no Sister to wait for; an ended line is still told.
    m.players[2].alive = false;
    m.players[2].seated = false;
    EXPECT_FALSE(leader_state_tag(m, 2)) << c.name << ", eliminated";
    const std::optional<LeaderLine> after = leader_line(m, 2);
    EXPECT_EQ(after ? std::optional(after->label) : std::nullopt,
              c.line == "LINE ENDED" ? c.line : std::optional<std::string>())
        << c.name << ", eliminated";
  }
}

TEST(LeaderStateTag, TheMourningTexts) {
  sim::Match m = quiet_match();
  sim::testing::put_unit(m, 2, sim::UnitKind::Stronghold, 5, sim::UnitData::Stronghold{.keep = sim::KeepKind::Bunker});
  m.leaders.push_back({.tick = 3'000, .mourning_until = 10'005, .realm = 2, .flag_a = true});
  const std::optional<LeaderStateTag> tag = leader_state_tag(m, 2);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->compact_label, "0:01");
  EXPECT_EQ(tag->hover,
            "Zug's Supreme Leader is dead. It mourns: no new attacks, defence x0.75, no growth. His Sister takes over "
            "in 0:01.");
  EXPECT_EQ(leader_line(m, 2)->colour, ui::ALERT_RED);
  EXPECT_EQ(leader_line(m, 2)->hover, tag->hover);
}

TEST(CultureChip, GotthardLostOnlyAfterTheStart) {
  sim::Match m = quiet_match();
  EXPECT_FALSE(gotthard_lost(m, 2));  // no culture
  m.players[2].culture = sim::Culture::Switzerland;
  m.spawn_phase = true;
  EXPECT_FALSE(gotthard_lost(m, 2));
  m.spawn_phase = false;
  EXPECT_TRUE(gotthard_lost(m, 2));
  EXPECT_FALSE(culture_power_line(m, 2));  // cultures off: no power line
}

TEST(CultureChip, TheHoverCardWithAndWithoutHeritage) {
  struct Case {
    u8 culture;
    bool heritage_off;
    std::string_view text;
  };
  const std::vector<Case> cases = {
      {1, false,
       "POPULATION \u00b7 CITIES\nThe Field Marshal's mega-projects\n\nPassive: Subsidised Bread: every 6 min\n"
       "Item: +12% of your maximum population at once\nUnique: Capital: 275K people a level\n"
       "Weakness: Marshal's Cut: 10% less gold\nPharaoh's Works \u00b7 every city level +10%\n"
       "Click for its page in How to play."},
      // Without heritage the free projects end the card; Egypt has none.
      {1, true,
       "POPULATION \u00b7 CITIES\nThe Field Marshal's mega-projects\n\nPassive: Subsidised Bread: every 6 min\n"
       "Item: +12% of your maximum population at once\nUnique: Capital: 275K people a level\n"
       "Weakness: Marshal's Cut: 10% less gold\nClick for its page in How to play."},
      {2, true,
       "CAVALRY \u00b7 FACTORIES\nThe cavalry always arrives\n\nPassive: Cavalry: plains taken 15% faster\n"
       "Item: One attack ignores defence posts, 30 s\nUnique: Hussar Camp: attacks 20% faster\n"
       "Weakness: Plumbers Abroad: 3% less growth\nLogistics known from the start\nClick for its page in How to play."},
      // The USA's lines are built from its numbers.
      {5, false,
       "AIR \u00b7 AIRPORTS\nFreedom, delivered by air\n\nPassive: Fighters rebuilt 2x, Aviation\n"
       "Item: Freedom Delivery: 10 s later, bombers from an airport with 10 fighters hit a 15-tile ring within 150 "
       "tiles; attacks lose 25%, structures drop a level; a charge back every 7 minutes\n"
       "Unique: The Pentagon: a free airfield on your start tile; hangars hold 50% more\n"
       "Weakness: Pentagon Budget: defence posts and their paths cost 50% more\n"
       "Strategic Air Command \u00b7 air support x1.5\nClick for its page in How to play."},
  };
  for (const Case& c : cases) {
    sim::Match m = quiet_match();
    m.settings.part3_off.heritage = c.heritage_off;
    EXPECT_EQ(culture_chip_hover(m, c.culture, *sim::culture_by_id(c.culture)), c.text)
        << int{c.culture} << " heritage off " << c.heritage_off;
  }
}

// ---- drawn

class Diplomacy : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) {
      h_.frame([&](ui::Ui& ui) {
        if (card_) {
          HudInput in;
          in.match = &m_;
          in.local_realm = viewer_;
          in.anim_time = time_;
          realm_card(ui, hud_, in, other_, actions_);
        } else if (width_) {
          ui::Ui narrow = ui.child_ui(ui::Rect::from_min_size({0, 0}, {*width_, 720}), ui::Layout::top_down());
          diplomacy_panel(narrow, hud_, m_, *viewer_, other_, time_, actions_);
        } else {
          diplomacy_panel(ui, hud_, m_, *viewer_, other_, time_, actions_);
        }
      });
    }
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_.report(type, label); }
  bool shows(std::string_view label) const { return widget(WidgetType::Label, label) || widget(WidgetType::Button, label); }
  void click(std::string_view label, WidgetType type = WidgetType::Button) {
    const ui::WidgetReport* w = widget(type, label);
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
  std::vector<sim::Action> orders() const {
    std::vector<sim::Action> out;
    for (const HudAction& a : actions_)
      if (const auto* o = std::get_if<ha::Order>(&a)) out.push_back(o->action);
    return out;
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = quiet_match();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> viewer_ = 1;
  u16 other_ = 2;
  f32 time_ = 100;
  bool card_ = false;
  std::optional<f32> width_;  // the panel in a column this wide
  HudActions actions_;
};

// The card's culture chip opens How to play at the culture's page, as the
// stronghold card's link does.
TEST_F(Diplomacy, TheCultureChipOpensItsPageInHowToPlay) {
  m_.settings.cultures = true;
  sim::set_realm_culture(m_, 2, sim::Culture::Poland);
  card_ = true;
  frames();
  const std::string name(sim::culture_by_id(static_cast<u8>(sim::Culture::Poland))->name);
  click(name);
  const auto open = std::find_if(actions_.begin(), actions_.end(),
                                 [](const HudAction& a) { return std::holds_alternative<ha::OpenGlossary>(a); });
  ASSERT_NE(open, actions_.end());
  EXPECT_EQ(std::get<ha::OpenGlossary>(*open).entry, name);
}

// In the touch layout the chip and the power line are tap targets at least a
// touch row high (the chip still painted 22 high); on the desktop the chip is 22.
TEST(CultureChip, TouchTargetsAreATouchRowHigh) {
  sim::Match m = quiet_match();
  m.settings.cultures = true;
  sim::set_realm_culture(m, 2, sim::Culture::Poland);
  const std::string name(sim::culture_by_id(static_cast<u8>(sim::Culture::Poland))->name);
  const std::optional<PowerLine> power = culture_power_line(m, 2);
  ASSERT_TRUE(power);
  struct Case {
    bool touch;
    f32 least_height;
  };
  for (const Case c : {Case{false, 22}, Case{true, 44}}) {
    ui::testing::Harness h{ui::Vec2{800, 400}};
    for (int i = 0; i < 2; ++i)
      h.frame([&](ui::Ui& ui) {
        ui::set_ui_metrics(ui.ctx(), c.touch ? ui::UiMetrics::touch(1) : ui::UiMetrics::desktop());
        (void)realm_culture_chip(ui, m, 2);
      });
    const ui::WidgetReport* chip = h.report(WidgetType::Button, name);
    ASSERT_TRUE(chip) << c.touch;
    EXPECT_FLOAT_EQ(chip->rect.height(), c.least_height) << c.touch;
    const ui::WidgetReport* line = h.report(c.touch ? WidgetType::Button : WidgetType::Label, power->text);
    ASSERT_TRUE(line) << c.touch;
    if (c.touch) {
      EXPECT_GE(line->rect.height(), 44.0f);
    }
  }
}

TEST_F(Diplomacy, TheButtonsOfEveryStagedPair) {
  struct Button {
    std::string_view label;
    bool enabled;
  };
  struct Case {
    std::string_view name;
    std::function<void(sim::Match&)> stage;
    std::vector<Button> shown;
    std::vector<std::string_view> hints;
    std::vector<std::string_view> absent;
  };
  const Case cases[] = {
      {"their request beats mine",
       [](sim::Match& m) {
         m.diplomacy->alliance_requests.push_back({.tick = 9'900, .asking = 1, .asked = 2});
         m.diplomacy->alliance_requests.push_back({.tick = 9'950, .asking = 2, .asked = 1});
       },
       {{"Accept alliance", true}, {"Decline", true}},
       {"They asked: 0:25 left to answer"},
       {"Requested"}},
      {"requested toward a tribe",
       [](sim::Match& m) {
         m.players[2].kind = sim::RealmKind::Tribe;
         m.diplomacy->alliance_requests.push_back({.tick = 9'900, .asking = 1, .asked = 2});
       },
       {{"Requested", false}},
       {"Waiting for their answer, 0:20"},
       {"TRAITOR"}},
      {"a tribe", [](sim::Match& m) { m.players[2].kind = sim::RealmKind::Tribe; }, {{"Request alliance", false}},
       {"Tribes do not make alliances"}, {}},
      {"a traitor asks", [](sim::Match& m) { m.players[1].traitor_until = 10'150; }, {{"Request alliance", false}},
       {"Nobody trusts a traitor: 0:15 yet"}, {}},
      {"a player has 0:30 to answer", [](sim::Match& m) { m.players[2].kind = sim::RealmKind::Player; },
       {{"Request alliance", true}, {"Embargo", true}, {"Target", true}},
       {"They have 0:30 to answer", "Stops trade between you for 5:00",
        "Marks them on your map and in Realms; only you see it"},
       {"Break alliance", "Give"}},
      {"the peace pair",
       [](sim::Match& m) {
         ally_until(m, 1, 2, 0, 12'000);
         m.diplomacy->peace = sim::Peace{.until = 20'000, .ended = false, .pairs = {{1, 2}}};
       },
       {{"Renew", false}, {"Break alliance", false}},
       {"The peace cannot be renewed", "Not during the peace"},
       {"Target"}},
      {"both asked to renew",
       [](sim::Match& m) {
         ally_until(m, 1, 2, 0, 12'000);
         m.diplomacy->renewal_requests.push_back({.asking = 1, .asked = 2, .tick = 9'900});
         m.diplomacy->renewal_requests.push_back({.asking = 2, .asked = 1, .tick = 9'900});
       },
       {{"Renewal asked", false}},
       {"Waiting for them, 0:50"},
       {"Decline"}},
      {"they ask to renew",
       [](sim::Match& m) {
         ally_until(m, 1, 2, 0, 12'000);
         m.diplomacy->renewal_requests.push_back({.asking = 2, .asked = 1, .tick = 9'900});
       },
       {{"Renew", true}, {"Decline", true}},
       {"They asked: the clock goes back to 5:00"},
       {}},
      {"they declined",
       [](sim::Match& m) {
         ally_until(m, 1, 2, 0, 12'000);
         m.diplomacy->declined_renewals.push_back({.declining = 2, .asking = 1, .tick = 0});
       },
       {{"Declined", false}},
       {"They declined to renew"},
       {}},
      {"teammates without alliance row, Target or Break",
       [](sim::Match& m) {
         team(m, 1, 2);
         ally_until(m, 1, 2, 0, 12'000);
         m.players[1].troops = 0;
       },
       {{"Embargo", true}, {"Send 0 troops", false}},
       {},
       {"Renew", "Request alliance", "Target", "Break alliance"}},
      {"an outsider", [](sim::Match& m) { m.players[2].outsider = true; },
       {{"Embargo", true}, {"Target", true}, {"Focus air force", false}},
       {},
       {"Request alliance", "Send 0 troops", "Break alliance"}},
      {"my embargo", [](sim::Match& m) { m.diplomacy->blocked_pairs[{1, 2}] = 10'600; }, {{"Lift embargo", true}},
       {"No trade between you, 1:00 left"}, {}},
  };
  for (const Case& c : cases) {
    m_ = quiet_match();
    m_.players[2].kind = sim::RealmKind::Nation;
    hud_ = new_hud({}, {}, false);
    c.stage(m_);
    frames();
    for (const Button& b : c.shown) {
      const ui::WidgetReport* w = widget(WidgetType::Button, b.label);
      ASSERT_TRUE(w) << c.name << ": " << b.label;
      EXPECT_EQ(w->info.enabled, b.enabled) << c.name << ": " << b.label;
    }
    for (std::string_view hint : c.hints) EXPECT_TRUE(widget(WidgetType::Label, hint)) << c.name << ": " << hint;
    for (std::string_view label : c.absent) EXPECT_FALSE(shows(label)) << c.name << ": " << label;
  }
}

TEST_F(Diplomacy, ANationsAnswerIsAskedOncePerTick) {
  m_.players[2].kind = sim::RealmKind::Nation;
  frames();
  ASSERT_TRUE(hud_.refusal_cache.set);
  EXPECT_EQ(hud_.refusal_cache.tick, m_.tick);
  // A staged answer in the cache stands for the rest of the tick.
  hud_.refusal_cache.refusal = "staged";
  frames();
  EXPECT_TRUE(widget(WidgetType::Label, "Would refuse: staged"));
  EXPECT_FALSE(widget(WidgetType::Button, "Request alliance")->info.enabled);
  ++m_.tick;
  frames();
  EXPECT_FALSE(widget(WidgetType::Label, "Would refuse: staged"));
}

TEST_F(Diplomacy, GiftsAtTheChosenShare) {
  ally_until(m_, 1, 2, 0, 12'000);
  m_.players[1].troops = 7;
  m_.players[1].gold = 1000;
  frames();
  const ui::WidgetReport* quarter = widget(WidgetType::SelectableLabel, "25%");
  ASSERT_TRUE(quarter);
  EXPECT_EQ(quarter->info.selected, true);
  EXPECT_EQ(widget(WidgetType::SelectableLabel, "10%")->info.selected, false);
  click("10%", WidgetType::SelectableLabel);
  EXPECT_FLOAT_EQ(hud_.give_share, 0.1f);
  EXPECT_FALSE(widget(WidgetType::Button, "Send 0 troops")->info.enabled);
  click("Send 100 gold");
  ASSERT_EQ(orders().size(), 1u);
  EXPECT_EQ(orders()[0], (sim::Action{act::DonateGold{2, 100}}));
  // A share a hair off the chip's is still that chip's; further off it is none's.
  hud_.give_share = 0.2505f;
  frames();
  EXPECT_EQ(widget(WidgetType::SelectableLabel, "25%")->info.selected, true);
  hud_.give_share = 0.252f;
  frames();
  EXPECT_EQ(widget(WidgetType::SelectableLabel, "25%")->info.selected, false);
}

// The share chips and the two gift buttons stand in rows that wrap: in a
// narrow panel the gold button goes under the troops button, and the chips
// stay inside the panel.
TEST_F(Diplomacy, TheGiftRowsWrapInANarrowPanel) {
  ally_until(m_, 1, 2, 0, 12'000);
  m_.players[1].troops = 80'000;
  m_.players[1].gold = 400'000;
  for (const f32 width : {1000.0f, 160.0f}) {
    width_ = width;
    frames();
    const ui::WidgetReport* troops = widget(WidgetType::Button, "Send 20K troops");
    const ui::WidgetReport* gold = widget(WidgetType::Button, "Send 100K gold");
    ASSERT_TRUE(troops && gold) << width;
    if (width > 500) {
      EXPECT_FLOAT_EQ(gold->rect.min.y, troops->rect.min.y) << "one row when there is room";
    } else {
      EXPECT_GT(gold->rect.min.y, troops->rect.min.y) << "the second button wraps under the first";
      EXPECT_LE(gold->rect.max.x, width + 0.5f);
      EXPECT_LE(widget(WidgetType::SelectableLabel, "50%")->rect.max.x, width + 0.5f);
    }
  }
}

TEST_F(Diplomacy, TheBreakWantsASecondClickWithinFourSeconds) {
  ally_until(m_, 1, 2, 0, 12'000);
  frames();
  click("Break alliance");
  EXPECT_TRUE(orders().empty());
  EXPECT_TRUE(hud_.break_confirm.armed);
  EXPECT_TRUE(widget(WidgetType::Button, "Confirm: break"));
  // Another realm's panel shows the plain button.
  other_ = 3;
  ally_until(m_, 1, 3, 0, 12'000);
  frames();
  EXPECT_TRUE(widget(WidgetType::Button, "Break alliance"));
  other_ = 2;
  time_ += 4;
  frames();
  EXPECT_TRUE(widget(WidgetType::Button, "Break alliance"));
  click("Break alliance");
  time_ += 3.9f;
  frames();
  click("Confirm: break");
  ASSERT_EQ(orders().size(), 1u);
  EXPECT_EQ(orders()[0], (sim::Action{act::BreakAlliance{2}}));
  EXPECT_FALSE(hud_.break_confirm.armed);
}

TEST_F(Diplomacy, TargetThenUntarget) {
  hud_.marked_realms = {3, 2, 2};
  frames();
  click("Untarget");
  EXPECT_EQ(hud_.marked_realms, (std::vector<u16>{3, 2}));
  click("Untarget");
  click("Target");
  EXPECT_EQ(hud_.marked_realms, (std::vector<u16>{3, 2}));
  EXPECT_TRUE(orders().empty());
}

TEST_F(Diplomacy, RequestingAppendsOneOrder) {
  m_.players[2].kind = sim::RealmKind::Player;
  frames();
  click("Request alliance");
  ASSERT_EQ(orders().size(), 1u);
  EXPECT_EQ(orders()[0], (sim::Action{act::RequestAlliance{2}}));
}

TEST_F(Diplomacy, TheCardOfEveryViewer) {
  card_ = true;
  struct Case {
    std::string_view name;
    std::optional<u16> viewer;
    u16 other;
    std::vector<std::string_view> shown;
    std::vector<std::string_view> absent;
    BotPlan plan{.grace_ticks = 100, .realm = 2};
  };
  const Case cases[] = {
      {"a spectator", std::nullopt, 2, {"Zug", "Nation", "Allied with Uri"}, {"WARY +0", "POSTURE: HIGH", "Embargo"}},
      {"the own realm", 2, 2, {"Zug", "Nation", "Allied with Uri"}, {"WARY +0", "POSTURE: HIGH", "Embargo"}},
      {"a living viewer",
       1,
       2,
       {"Zug", "NEUTRAL", "WARY +0", "THREAT: NONE", "start grace 0:10", "POSTURE: HIGH", "1.3x your army", "Embargo"},
       {"TRAITOR"}},
      // Out of its start grace the bot shows its threat and when it decides.
      {"a living viewer of a bot past its grace",
       1,
       2,
       {"THREAT: HIGH", "busy \u00b7 decides 5s", "POSTURE: HIGH"},
       {"THREAT: NONE", "start grace 0:00"},
       {.decide_ticks = 41, .grace_ticks = 0, .busy = true, .threat = 2, .realm = 2}},
  };
  for (const Case& c : cases) {
    m_ = quiet_match();
    m_.players[2].kind = sim::RealmKind::Nation;
    ally_until(m_, 2, 3, 0, 12'000);
    hud_ = new_hud({}, {}, false);
    hud_.bot_plans.push_back(c.plan);
    hud_.war_risks.push_back({.army_ratio = 1.26, .level = 2, .realm = 2});
    viewer_ = c.viewer;
    other_ = c.other;
    frames();
    for (std::string_view s : c.shown) EXPECT_TRUE(shows(s)) << c.name << ": " << s;
    for (std::string_view s : c.absent) EXPECT_FALSE(shows(s)) << c.name << ": " << s;
  }
  // The tag of an ally reads its clock; the close button clears the highlight.
  m_ = quiet_match();
  viewer_ = 1;
  other_ = 2;
  ally_until(m_, 1, 2, 10'000, 13'000);
  frames();
  EXPECT_TRUE(shows("ALLY \u00b7 5:00 LEFT"));
  // The close control stands at the header row's right end, clear of the name.
  const ui::WidgetReport* name = widget(WidgetType::Label, "Zug");
  const ui::WidgetReport* close = widget(WidgetType::Button, "Close");
  ASSERT_TRUE(name && close);
  EXPECT_GT(close->rect.min.x, name->rect.max.x + 200);
  EXPECT_NEAR(close->rect.center().y, name->rect.center().y, 4);
  click("Close");
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_FALSE(std::get<ha::HighlightRealm>(actions_[0]).on);
}

}  // namespace
}  // namespace wq::hud
