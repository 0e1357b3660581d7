#include "wq_hud/front/lobby/lobbyteams.h"

#include <gtest/gtest.h>

#include "wq_game/texts/modewords.h"

namespace wq::hud {
namespace {

TEST(LobbyTeams, HeavyMapNotes) {
  struct Case {
    u8 tier;
    u64 weight;
    bool desktop;
    std::optional<std::string> note;
  } cases[] = {
      {3, 1'500'000, false, std::nullopt},
      {3, 1'500'001, false,
       "Heavy for a budget phone: 1.5 million tiles, a lot for it to draw. Quarter detail suits it."},
      {2, 2'000'000, false, std::nullopt},
      {2, 3'000'001, false,
       "Heavy for phones: 3.0 million tiles, a lot for the phone to draw. Quarter detail suits a phone."},
      {3, 4'260'000, false,
       "Heavy for phones: 4.3 million tiles, a lot for the phone to draw. Quarter detail suits a phone."},
      {0, 8'000'000, false, std::nullopt},
      {1, 8'000'000, true, "Heavy for phones: 8.0 million tiles. Quarter detail suits them."},
      {0, 3'000'000, true, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(heavy_map_note(c.tier, c.weight, c.desktop), c.note) << c.weight;
}

TEST(LobbyTeams, LightenForPhone) {
  game::LobbySetup heavy;
  heavy.map = "world";
  heavy.mode = 5;
  heavy.sides = 1;
  heavy.team_count = 3;
  heavy.extra_win = 1;
  heavy.tribes = 300;
  heavy.arrival_minute = 5;
  heavy.cultures = true;
  auto weighing = [](u64 tiles) { return [tiles](std::string_view, u8) { return tiles; }; };

  game::LobbySetup s = heavy;
  EXPECT_FALSE(lighten_for_phone(2, s, weighing(3'000'000)));
  EXPECT_EQ(s, heavy);
  EXPECT_FALSE(lighten_for_phone(1, s, weighing(9'000'000)));  // not a phone
  EXPECT_TRUE(lighten_for_phone(2, s, weighing(3'000'001)));
  game::LobbySetup light = heavy;
  light.map = "europe";
  light.resolution = 1;
  light.tribes = 100;
  light.nations = 12;
  light.difficulty = 0;
  light.mode = 0;
  light.sides = 0;
  light.extra_win = 0;
  light.early_grace_on = true;
  light.strength = 0;
  light.arrival_minute = 15;
  EXPECT_EQ(s, light);  // the team count and cultures are left as they were
  game::LobbySetup budget = heavy;
  EXPECT_TRUE(lighten_for_phone(3, budget, weighing(1'500'001)));
  // The weight is asked at the set-up's own detail.
  game::LobbySetup quarter = heavy;
  quarter.resolution = 2;
  u8 asked = 9;
  lighten_for_phone(2, quarter, [&](std::string_view, u8 detail) {
    asked = detail;
    return u64{0};
  });
  EXPECT_EQ(asked, 2);
}

TEST(LobbyTeams, OutsideThreatCards) {
  EXPECT_EQ(world_threat_card().rule, game::invader_rule_line("the Lunar Reich drops", "the world"));
  EXPECT_EQ(switzerland_threat_card().rule,
            "No win by land until 3:00 after they arrive. SIDES decides who wins: the most land at the bell, 10:00 "
            "after they arrive (80% ends Free for all early). If no realm is left, Switzerland fell.");
  EXPECT_TRUE(world_threat_card().lede.starts_with("Atlantis rises from the Atlantic"));
  EXPECT_TRUE(switzerland_threat_card().body.ends_with("Their land is never cut off as a pocket."));
  EXPECT_EQ(&world_threat_card(), &world_threat_card());  // built once
}

}  // namespace
}  // namespace wq::hud
