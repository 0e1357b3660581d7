// The words of the modes: the rule rows of each mode on its maps, the one-line
// descriptions, the rules card's paragraphs and sections, and the end and
// clock texts of Outside Threat and the Pass.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_game/maps/catalogue.h"

#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/modewords.h"
#include "wq_hud/front/pages/mode_texts.h"

namespace wq::hud {
namespace {

const std::vector<std::string> TEXT_MAPS{"blacksea", "britannia", "egypt", "europe", "greece",
                                    "switzerland", "switzerlandneighbours", "usa", "world", "yugoslavia"};

game::MatchChoices texts_setup(sim::Mode mode, std::string map) {
  game::MatchChoices c;
  c.mode = mode;
  c.map = std::move(map);
  c.nations = 12;
  return c;
}

const RuleRow* text_row(const std::vector<RuleRow>& rows, std::string_view caption) {
  for (const RuleRow& r : rows)
    if (r.caption == caption) return &r;
  return nullptr;
}

TEST(ModeRuleRows, RowsInOrderWithTheSidesRowForTeams) {
  const std::vector<RuleRow> rows = mode_rule_rows(texts_setup(sim::Mode::Whiteout, "switzerland"), TEXT_MAPS, false);
  std::vector<std::string> captions;
  for (const RuleRow& r : rows) captions.push_back(r.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"WIN", "LENGTH", "SPECIAL RULE", "MAPS"}));
  game::MatchChoices teams = texts_setup(sim::Mode::Whiteout, "switzerland");
  teams.sides = game::Sides::Teams;
  teams.team_count = 2;
  EXPECT_EQ(mode_rule_rows(teams, TEXT_MAPS, false).size(), 5u);
}

TEST(ModeRuleRows, WordingsByModeAndMap) {
  struct Case {
    std::string_view name;
    game::MatchChoices setup;
    std::string_view caption;
    std::vector<std::string> variants;
  };
  game::MatchChoices world_classic = texts_setup(sim::Mode::Classic, "world");
  world_classic.nations = 72;
  game::MatchChoices world_71 = world_classic;
  world_71.nations = 71;
  game::MatchChoices threat_world = texts_setup(sim::Mode::Neighbours, "world");
  threat_world.arrival_minute = 15;
  game::MatchChoices threat_swiss = texts_setup(sim::Mode::Neighbours, "switzerlandneighbours");
  threat_swiss.arrival_minute = 15;
  threat_swiss.difficulty = sim::Difficulty::Easy;
  game::MatchChoices peace = threat_swiss;
  peace.peace_on_arrival = true;
  game::MatchChoices peace_vs_ai = peace;
  peace_vs_ai.sides = game::Sides::HumansVsAi;
  const Case cases[] = {
      {"Classic on the world with 71", world_71, "LENGTH",
       {"You choose: no clock, 20, 30 or 60 min", "No clock, 20, 30 or 60 min"}},
      {"Classic elsewhere", texts_setup(sim::Mode::Classic, "europe"), "LENGTH",
       {"You choose: no clock, 20, 30 or 60 min", "No clock, 20, 30 or 60 min"}},
      {"Doomsday groups its longer maps", texts_setup(sim::Mode::Doomsday, "usa"), "LENGTH",
       {fmt::format("10:00 (12:00 on {} and {})", game::map_display_name("britannia"), game::map_display_name("usa")),
        "12:00"}},
      {"Whiteout", texts_setup(sim::Mode::Whiteout, "greece"), "LENGTH", {"10:00"}},
      {"Capture the flag", texts_setup(sim::Mode::CaptureTheFlag, "switzerland"), "LENGTH",
       {"Up to 30:00; then the longest clock wins", "Up to 30:00"}},
      {"Tour", texts_setup(sim::Mode::TourDeSuisse, "switzerland"), "LENGTH",
       {"2:00 a stage, at most eight stages", "2:00 a stage, at most 8"}},
      {"Outside Threat on the world rings at 35:00", threat_world, "LENGTH",
       {"Bell at 35:00: 10:00 after the Lunar Reich drops (ARRIVAL row)",
        "Bell at 35:00: 10:00 after the Lunar Reich drops", "Bell at 35:00"}},
      {"Outside Threat elsewhere at 25:00", threat_swiss, "LENGTH",
       {"Bell at 25:00: 10:00 after they arrive (ARRIVAL row)", "Bell at 25:00: 10:00 after they arrive",
        "Bell at 25:00"}},
      {"Doomsday's special rule", texts_setup(sim::Mode::Doomsday, "blacksea"), "SPECIAL RULE",
       {"Every realm starts with 20M gold, a silo and a SAM; atom bombs and SAMs cost a tenth, silos half",
        "Every realm: 20M gold, a silo and a SAM; atom bombs and SAMs cost a tenth, silos half",
        "A silo and a SAM each; atom bombs cost a tenth", "Atom bombs cost a tenth"}},
      {"the neighbours on Easy", threat_swiss, "SPECIAL RULE",
       {"The neighbours arrive as an overwhelming force, grow from the land they take and go for the players first; "
        "no win by land until 3:00 after they arrive",
        "The neighbours arrive as an overwhelming force and go for the players first", "They hunt the players first"}},
      {"the invaders from Medium up", threat_world, "SPECIAL RULE",
       {"The invaders arrive as an overwhelming force, grow on their own and go for the players first; no win by land "
        "until 3:00 after the Lunar Reich drops",
        "The invaders arrive as an overwhelming force and go for the players first", "They hunt the players first"}},
      {"peace on arrival", peace, "SPECIAL RULE",
       {"The neighbours arrive as an overwhelming force, grow from the land they take and go for the players first; "
        "no win by land until 3:00 after they arrive; peace on arrival: everyone inside is allied for 5:00",
        "The neighbours arrive as an overwhelming force and go for the players first; then everyone inside is allied "
        "for 5:00",
        "They hunt the players first; on arrival everyone is allied for 5:00"}},
      {"no peace against the AI", peace_vs_ai, "SPECIAL RULE",
       {"The neighbours arrive as an overwhelming force, grow from the land they take and go for the players first; "
        "no win by land until 3:00 after they arrive",
        "The neighbours arrive as an overwhelming force and go for the players first", "They hunt the players first"}},
      {"Classic's maps", texts_setup(sim::Mode::Classic, "europe"), "MAPS",
       {fmt::format("9 maps: all but {} (Outside Threat)", game::map_display_name("switzerlandneighbours")),
        "9 maps"}},
      {"a mode on one map names it", texts_setup(sim::Mode::TourDeSuisse, "switzerland"), "MAPS",
       {game::map_display_name("switzerland")}},
      {"Whiteout's maps", texts_setup(sim::Mode::Whiteout, "switzerland"), "MAPS",
       {fmt::format("{}, {}, {}", game::map_display_name("greece"), game::map_display_name("switzerland"),
                    game::map_display_name("yugoslavia")),
        "3 maps"}},
      {"Tour's win", texts_setup(sim::Mode::TourDeSuisse, "switzerland"), "WIN", {"First to three stages"}},
  };
  for (const Case& c : cases) {
    const std::vector<RuleRow> rows = mode_rule_rows(c.setup, TEXT_MAPS, false);
    const RuleRow* r = text_row(rows, c.caption);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->variants, c.variants) << c.name;
  }
}

TEST(ModeRuleRows, ClassicAutoLength) {
  struct Case {
    std::string_view map;
    u32 nations, available, minutes;
  };
  for (const Case& c : {Case{"world", 72, 72, 30}, Case{"world", 71, 162, 0}, Case{"world", 80, 71, 0},
                        Case{"europe", 80, 80, 0}})
    EXPECT_EQ(classic_auto_minutes(c.map, c.nations, c.available), c.minutes) << c.map << c.nations;
  EXPECT_EQ(length_row(0, "world", {}, 15, 30).variants,
            (std::vector<std::string>{"You choose: Auto (30 min), no clock, 20, 30 or 60 min",
                                      "Auto (30 min), no clock, 20, 30 or 60 min", "Auto, no clock, 20, 30 or 60 min"}));
}

TEST(ModeRuleRows, MapsRowFormsAndLengthWithoutOtherMaps) {
  const std::string all[] = {"A", "B"};
  EXPECT_EQ(maps_row(0, all, {}).variants, std::vector<std::string>{"All 2 maps"});
  const std::string three[] = {"X", "Y", "Z"};
  EXPECT_EQ(maps_row(0, all, three).variants.front(), "2 maps: all but X, Y and Z");
  const NamedMap plain[] = {{"greece", "Greece"}};
  EXPECT_EQ(length_row(1, "greece", plain, 15, 0).variants, (std::vector<std::string>{"10:00", "10:00"}));
}

TEST(ModeTexts, OneLinersAndStripTexts) {
  EXPECT_FALSE(mode_blurb(0, "europe"));
  EXPECT_EQ(*mode_blurb(1, "europe"), "Everyone starts with a silo; the biggest realm when the bell rings wins.");
  EXPECT_EQ(*mode_blurb(6, "World"),
            "Atlantis rises, aliens land, then the Lunar Reich drops from the Moon; survive and hold the most land at the "
            "bell.");
  EXPECT_EQ(*mode_blurb(6, "switzerlandneighbours"), banner_hover_text(6));
  EXPECT_EQ(banner_hover_text(0), "The normal game.");
  for (u8 b = 1; b < 6; ++b) EXPECT_EQ(*mode_blurb(b, "europe"), banner_hover_text(b)) << int(b);
  // The mode strip's one-liner by its index is that line.
  EXPECT_FALSE(mode_one_liner(0, "europe"));
  for (u8 b = 1; b < 7; ++b) EXPECT_EQ(mode_one_liner(b, "world"), mode_blurb(b, "world")) << int(b);
  EXPECT_EQ(banner_title(5), "Natural disasters");
  EXPECT_EQ(banner_title(6), "Outside Threat");
}

// Outside Threat picks its set by the map; kinds without rules get none.
TEST(ModeTexts, OneLinersByKindAndMap) {
  struct Case {
    u8 kind;
    std::string_view map;
    usize lines;
    std::string_view first_starts;
  };
  for (const Case& c : {Case{0, "world", 0, ""}, Case{7, "world", 0, ""}, Case{1, "world", 3, "Every realm starts"},
                        Case{6, "world", 3, "Atlantis rises"}, Case{6, "World", 3, "Atlantis rises"},
                        Case{6, "switzerlandneighbours", 3, "Their land stays dark"}}) {
    const std::span<const std::string> lines = mode_one_liners(c.kind, c.map);
    ASSERT_EQ(lines.size(), c.lines) << int(c.kind) << " " << c.map;
    if (c.lines > 0) {
      EXPECT_TRUE(lines.front().starts_with(c.first_starts)) << lines.front();
    }
  }
  EXPECT_EQ(mode_one_liners(6, "world").data(), mode_one_liners(6, "world").data()) << "built once";
  EXPECT_EQ(mode_one_liners(6, "world")[2],
            "No win by land until 3:00 after the Lunar Reich drops. SIDES decides who wins: the most land at the bell, "
            "10:00 after the Lunar Reich drops (80% ends Free for all early). If no realm is left, the world fell.");
}

TEST(ModeTexts, RulesCardContent) {
  EXPECT_TRUE(mode_rule_lines(0).paragraphs.empty());
  EXPECT_TRUE(mode_rule_lines(0).sections.empty());
  for (u8 b = 1; b <= 5; ++b) {
    EXPECT_EQ(mode_rule_lines(b).paragraphs.size(), 3u) << int(b);
    EXPECT_TRUE(mode_rule_lines(b).sections.empty()) << int(b);
  }
  const RulesBody threat = mode_rule_lines(6);
  ASSERT_EQ(threat.paragraphs.size(), 3u);
  EXPECT_EQ(threat.paragraphs[2],
            "No win by land until 3:00 after they arrive. SIDES decides who wins: the most land at the bell, 10:00 "
            "after they arrive (80% ends Free for all early). If no realm is left, Switzerland fell.");
  std::vector<std::string> titles;
  for (const RulesSection& s : threat.sections) titles.push_back(s.title);
  EXPECT_EQ(titles,
            (std::vector<std::string>{"The mountains", "SIDES", "Peace on arrival", "On the World", "What beats them"}));
  EXPECT_EQ(threat.sections.back().text, neighbours_rules().front()) << "the counsel's first line leads its section";
  EXPECT_EQ(threat.sections[1].text,
            "Free for all, 2 to 4 teams or Humans vs AI, as in Classic; the neighbours and the invaders are on no side "
            "and never win.");
  ASSERT_EQ(threat.sections[3].numbered.size(), 3u);
  EXPECT_NE(threat.sections[3].numbered[2].find("If no realm is left, the world fell."), std::string::npos);
}

TEST(ModeTexts, FellAndRegionTexts) {
  struct Case {
    std::string_view map;
    std::string region;
    std::string fell;
  };
  const Case cases[] = {{"world", "The world", "The world fell to the invaders"},
                        {"switzerlandneighbours", "Switzerland", "Switzerland fell to its neighbours"},
                        {"Switzerland Neighbours", "Switzerland", "Switzerland fell to its neighbours"},
                        {"greece", "greece", "greece fell to its neighbours"}};
  for (const Case& c : cases) {
    EXPECT_EQ(game::region_name(c.map), c.region) << c.map;
    EXPECT_EQ(game::outsider_victory_line(c.map), c.fell) << c.map;
    EXPECT_EQ(game::fell_text(c.map), c.fell) << c.map;
  }
}

}  // namespace
}  // namespace wq::hud
