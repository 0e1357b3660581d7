// The research screens' words: times, the culture line, the queue, stop and
// landing lines, the project texts and the Heritage and culture texts.
#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/research/texts.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"

namespace wq::hud::research {
namespace {

TEST(ResearchTexts, DurationsInSecondsAndFromTwoMinutesInMinutes) {
  const std::pair<u32, std::string_view> cases[] = {
      {900, "90 s"},    {1500, "2.5 min"}, {2400, "4 min"}, {1300, "130 s"}, {1234, "123.4 s"},
      {1199, "119.9 s"}, {12, "1.2 s"},     {1200, "2 min"}, {0, "0 s"},     {1800, "3 min"},
  };
  for (const auto& [ticks, text] : cases) EXPECT_EQ(research_duration_text(ticks), text) << ticks;
}

TEST(ResearchTexts, TheCultureSpeedLine) {
  struct Case {
    const char* name;
    sim::Culture culture;
    bool cultures;
    bool instant;
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {"Greece", sim::Culture::Greece, true, false, "Greece \u00b7 10% slower"},
      {"North Korea", sim::Culture::NorthKorea, true, false, "North Korea \u00b7 ATOM lab\u00d73"},
      {"Poland keeps the pace", sim::Culture::Poland, true, false, std::nullopt},
      {"no culture", sim::Culture::None, true, false, std::nullopt},
      {"cultures off", sim::Culture::Greece, false, false, std::nullopt},
      {"instant research", sim::Culture::NorthKorea, true, true, std::nullopt},
      {"instant research, Greece", sim::Culture::Greece, true, true, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_realms_in_a_row();
    m.settings.cultures = c.cultures;
    m.settings.instant_research = c.instant;
    sim::set_realm_culture(m, 1, c.culture);
    EXPECT_EQ(culture_research_speed_text(m, 1), c.line) << c.name;
  }
}

TEST(ResearchTexts, OrdinalsAndClocks) {
  const std::pair<u64, std::string_view> ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                       {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                       {102, "102nd"}, {111, "111th"}};
  for (const auto& [n, text] : ordinals) EXPECT_EQ(ordinal_text(n), text) << n;
  const std::pair<u32, std::string_view> clocks[] = {{451, "0:46"}, {450, "0:45"}, {600, "1:00"}, {6000, "10:00"}, {0, "0:00"}};
  for (const auto& [ticks, text] : clocks) EXPECT_EQ(clock_text(ticks), text) << ticks;
}

TEST(ResearchTexts, QueueStopShortAndLandingLines) {
  struct Case {
    const char* name;
    std::string text;
    std::string_view expected;
  };
  const std::vector<std::string> five{"A", "B", "C", "D", "E"};
  const Case cases[] = {
      {"one further project", queue_button_text("Jet Age", 1, 350'000, false), "Queue Jet Age and 1 project \u00b7 350K"},
      {"two further", queue_button_text("Jet Age", 2, 600'000, false), "Queue Jet Age and its 2 projects \u00b7 600K"},
      {"free", queue_button_text("Jet Age", 2, 600'000, true), "Queue Jet Age and its 2 projects \u00b7 free"},
      {"no names", queued_names_text({}), ""},
      {"one name", queued_names_text({"A"}), "A"},
      {"two names", queued_names_text({"A", "B"}), "A and B"},
      {"five names", queued_names_text(five), "A, B and 3 more"},
      {"stop and lose", stop_warning_text(true, 125'000, {"A", "B"}), "Stop and lose 125K, and A and B queued after it."},
      {"stop it", stop_warning_text(false, 125'000, {"A"}), "Stop it, and A queued after it."},
      {"short for both", short_for_all_text(123'456, 2), "123K short for both"},
      {"short for three", short_for_all_text(123'456, 3), "123K short for all three"},
      {"short for ten", short_for_all_text(123'456, 10), "123K short for all ten"},
      {"short for 11", short_for_all_text(123'456, 11), "123K short for all 11"},
      {"landing rounded up", landing_line(451, 120'000), "LANDS 0:46 \u00b7 120K"},
      {"landing at a minute", landing_line(600, 120'000), "LANDS 1:00 \u00b7 120K"},
      {"landing at ten minutes", landing_line(6000, 120'000), "LANDS 10:00 \u00b7 120K"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
}

TEST(ResearchTexts, TheParagraphsStandWhereTheCallersReplaceThem) {
  const std::vector<std::string> enrichment = project_description(0);
  ASSERT_EQ(enrichment.size(), 3u);
  EXPECT_EQ(enrichment[1], "A reactor breeds a warhead in 30 s instead of 60 s at level 1.");
  const std::vector<std::string> thermonuclear = project_description(4);
  ASSERT_EQ(thermonuclear.size(), 3u);
  EXPECT_EQ(thermonuclear[2], "Each costs 3.00M gold and 3 warheads, and leaves fallout.") << "the classic price whatever the mode";
  const ProjectSummary mirv = project_summary(9, 0);
  EXPECT_EQ(project_description(9), (std::vector<std::string>{mirv.first, mirv.second}));
  EXPECT_EQ(mirv.second, "It costs 10.80M gold and 8 warheads, and 60% more for every MIRV anyone has launched.");
  const ProjectSummary shots = warning_shots_text();
  EXPECT_EQ(project_description(15), (std::vector<std::string>{shots.first, shots.second}));
  EXPECT_EQ(project_description(2)[0],
            "Your fighters reach the whole map, and your Air focus works on any realm. Without Aviation, fighters "
            "guard and support only within 150 tiles of their airports, and an Air focus reaches only realms within "
            "150 tiles of one.");
  const std::vector<std::string> engineering = project_description(13);
  ASSERT_EQ(engineering.size(), 5u);
  EXPECT_EQ(engineering[1], "Posts 18 to 45 tiles apart dig trench links: +1 defence each, up to +2.");
  EXPECT_EQ(engineering[3],
            "Battery, the guns: 0.55% of an attack in reach a second; your pushes from under it go 10% faster.");
  EXPECT_EQ(project_description(12)[2],
            "Its gun reaches 60 tiles and fires every 75 s at the front worth most, or where you aim.");
  EXPECT_EQ(project_description(12)[0],
            "A tracked fortress, 40K plating at level 1, rolling 5 tiles a second over its own landmass, never the sea.");
  EXPECT_EQ(project_description(14)[2], "3 min at one lab, for 250K gold.");
  EXPECT_EQ(project_description(8)[2],
            "Your Post path turns Mark II at once: Bastion gets a mine belt, Battery gets heavier guns, and Scorched "
            "Earth a 6 s fuse, not 10 s.");
  for (u8 p = 0; p < 16; ++p) {
    const usize n = project_description(p).size();
    EXPECT_TRUE(n >= 2 && n <= 5) << int{p};
    EXPECT_FALSE(project_short_line(p).empty()) << int{p};
  }
  EXPECT_EQ(project_short_line(7), "Fighters 50% faster");
  EXPECT_EQ(project_short_line(8), "Posts reach 12 tiles farther");
}

TEST(ResearchTexts, TheHeritageSummaryByCulture) {
  struct Case {
    u8 culture;
    std::string_view first;
    std::string_view second;
  };
  const Case cases[] = {
      {4, "Opens your culture's Heritage building, Trireme Pens.",
       "Every port builds warships at x0.75 of the price; with Naval Yard, x0.56. Your landing boats lose half their "
       "troops to a warship hit; hit 2 sinks them, but that warship reloads first (2 s, 1.2 s with Rocketry)."},
      {1, "Opens your culture's Heritage building, The Pyramid.",
       "Every city level adds 10% more population capacity automatically."},
      {6, "Opens your culture's Heritage building, Parade Square.", "Every bomb from your silos costs 20% less."},
      {0, "Opens your culture's Heritage building.", "It strengthens one kind of your buildings."},
  };
  for (const Case& c : cases) {
    const ProjectSummary s = project_summary(14, c.culture);
    EXPECT_EQ(s.first, c.first) << int{c.culture};
    EXPECT_EQ(s.second, c.second) << int{c.culture};
  }
}

TEST(ResearchTexts, ReactorBreedPeriod) {
  const std::pair<u32, u32> cases[] = {{0, 600}, {1, 600}, {7, 85}, {2, 300}};
  for (const auto& [level, ticks] : cases) EXPECT_EQ(reactor_breed_period(level), ticks) << level;
}

TEST(ResearchTexts, HeritageCultureAndPathTexts) {
  struct Case {
    const char* name;
    std::string text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"Egypt's opens line", heritage_opens_line(1), "Opens the Pyramid"},
      {"no culture's opens line", heritage_opens_line(0), "Opens your Heritage building"},
      {"Poland's 20", heritage_description(2),
       "Factory trains pay 20% more and Arms Works trains bring 14K troops a stop, not 10K, automatically. Opens "
       "Winged Armoury."},
      {"Switzerland", heritage_description(3),
       "Every defence post reaches 10 tiles farther automatically. Opens Seilbahn: up to 3 cables across water."},
      {"the USA's sign", heritage_description(5),
       "Every airport's close air support is \u00d71.5 stronger automatically. Opens Bomber Wing."},
      {"Egypt's summary line", heritage_summary_line(1), "Pharaoh's Works \u00b7 every city level +10% \u00b7 opens the Pyramid"},
      {"no culture's summary line", heritage_summary_line(0), "Heritage \u00b7  \u00b7 opens your Heritage building"},
      {"Greece's brief", culture_project_effect_compact(4), "warships x0.75; landings halved; reload 2 s (1.2 s)"},
      {"Greece's long line", culture_project_effect(4),
       "warship price x0.75; landing boats lose half their troops to a warship hit; hit 2 sinks them, but that "
       "warship reloads first (2 s, 1.2 s with Rocketry)"},
      {"Egypt's research line", culture_research_line(1), "Research: Pharaoh's Works \u00b7 every city level +10%"},
      {"Poland's research line", culture_research_line(2),
       "Research: Logistics known from the start \u00b7 Hussar Tradition \u00b7 trains +20%, Arms Works 14K troops"},
      {"North Korea's research line", culture_research_line(6),
       "Research: Enrichment and Engineering known from the start \u00b7 Juche Rocketry \u00b7 bombs cost 20% less"},
      {"culture 7", culture_research_line(7), "Research: its culture's own project"},
      {"the reload", warship_reload_text(), "2 s, 1.2 s with Rocketry"},
      {"no path", post_path_hint(255), "A plain post. Tap to put your last path on it again."},
      {"Autoloader keeps the article", post_path_hint(static_cast<u8>(sim::PickKind::Autoloader)),
       "The post goes down with a Autoloader on it. Tap for a plain post."},
      {"the USA's item", culture_unique_text(5, "stored"),
       "Freedom Delivery: 10 s later, bombers from an airport with 10 fighters hit a 15-tile ring within 150 tiles; "
       "attacks lose 25%, structures drop a level; a charge back every 7 minutes"},
      {"Aviation's fighters", project_description(2)[2], "An airport makes a fighter every 3 s per level, was every 6 s."},
      {"Aviation's cargo planes", project_description(2)[3],
       "Your cargo planes pay 50% more, to you and to the airport they fly to."},
      {"Aviation in brief", project_summary(2, 0).first,
       "Your fighters reach the whole map and your Air focus works on any realm; without it they reach 150 tiles from "
       "their airports."},
      {"Aviation in brief, then", project_summary(2, 0).second,
       "Airports rebuild fighters twice as fast, cargo planes pay 50% more, and the Airport paths open."},
      {"Jet Age", project_description(7)[0], "Jet Age: fighters fly 50% faster; Airlift becomes an Airport path."},
      {"Jet Age's speed", project_description(7)[1], "Fighters fly 50% faster: 75 tiles a second, was 50."},
      {"Jet Age's cover", project_description(7)[2], "Their cover over a front counts 50% more."},
      {"Airlift", project_description(7)[3],
       "Airlift drops troops anywhere on enemy land within 200 tiles of its airport, with a Supply Hub that holds the "
       "landing."},
      {"Jet Age in brief", project_summary(7, 0).first,
       "Fighters fly 50% faster, 75 tiles a second, and their cover over a front counts 50% more."},
      {"Thermonuclear", project_description(4)[0],
       "Thermonuclear: the hydrogen bomb; the Deep Magazine path, 8 warheads stored a level."},
      {"the hydrogen bomb", project_description(4)[1], "Opens the hydrogen bomb: it clears 80 tiles, 100 with falloff."},
      {"Thermonuclear in brief", project_summary(4, 0).first,
       "The hydrogen bomb clears 80 tiles, 100 with falloff, for 3.00M gold and 3 warheads, and leaves fallout."},
      {"Thermonuclear in brief, then", project_summary(4, 0).second,
       "Opens the Deep Magazine path: 8 warheads a silo level."},
      {"the MIRV", project_summary(9, 0).first,
       "One missile that splits 300 tiles short of its aim into 150 warheads over land within 300 tiles of it."},
      {"Logistics' pay", project_description(3)[1],
       "Your trains pay 50% more at every stop: 15K at your own stations, was 10K. The station's owner gets the same."},
      {"Logistics' trains", project_description(3)[2], "Trains go 40 tiles a second, was 20."},
      {"Logistics' convoys", project_description(3)[3], "Warhead convoys go 20 tiles a second, was 10."},
      {"Logistics in brief", project_summary(3, 0).first,
       "Your trains pay 50% more at every stop and go 40 tiles a second, was 20."},
      {"Logistics in brief, then", project_summary(3, 0).second,
       "Warhead convoys go 20 tiles a second, was 10; opens the Factory paths."},
      {"Fortification", project_description(8)[0],
       "Fortification: your Post path turns Mark II; posts reach 12 tiles farther."},
      {"Fortification's reach", project_description(8)[1],
       "Every defence post reaches 12 tiles further, about twice the ground: 42 at level 1, was 30."},
      {"Fortification in brief", project_summary(8, 0).first, "Every post reaches 12 tiles farther: 42 at level 1, was 30."},
      {"Rocketry's warships", project_description(1)[1],
       "Warships guard 225 tiles instead of 150, their shells fly 120 instead of 80, and they spot trade ships 225 "
       "tiles away."},
      {"Rocketry's reload and salvo", project_description(1)[2],
       "They fire every 1.2 s instead of 2 s, and a SAM salvo takes 4 planes instead of 2."},
      {"Rocketry in brief", project_summary(1, 0).first,
       "Warships guard 225 tiles instead of 150 and fire every 1.2 s instead of 2 s."},
      {"Rocketry in brief, then", project_summary(1, 0).second,
       "A SAM salvo takes 4 planes instead of 2; opens the SAM and Port paths."},
      {"the launch pad", project_description(5)[2],
       "A launch takes 30 s on the pad, and a craft needs 30 s in orbit before it first acts."},
      {"the launch pad in brief", project_summary(5, 0).second,
       "A launch takes 30 s on the pad, and a craft needs 30 s in orbit before it first acts."},
      {"SAMs against craft", project_description(6)[0],
       "A SAM launcher of level 2 or more shoots down a laser or propaganda craft within 90 tiles of where it is about "
       "to act, for certain."},
      {"SAMs against craft, then", project_description(6)[1],
       "Then all your launchers need 2.5 min before they can do it again."},
      {"SAMs against craft in brief", project_summary(6, 0).first,
       "A SAM of level 2 or more shoots down a craft within 90 tiles of where it is about to act, for certain."},
      {"SAMs against craft in brief, then", project_summary(6, 0).second,
       "Then all your SAMs need 2.5 min before they can do it again."},
      {"the laser's flight", project_description(10)[0],
       "One craft that flies 30 tiles a second to where you send it: over a fight from the war board, or to a place "
       "with J."},
      {"the laser's run", project_description(10)[1],
       "It burns a run of 48 tiles there: 20% of an attack on you, or the ground ahead of your push, and every "
       "structure in its path."},
      {"the laser's warning", project_description(10)[2], "Everyone sees the run 12 s before it fires."},
      {"the laser's reload", project_description(10)[3],
       "It reloads in 2 min, and fires only on a realm at war with you or under an embargo."},
      {"the laser in brief", project_summary(10, 0).first,
       "One craft that flies 30 tiles a second to a fight or a place you choose and burns a run of 48 tiles there: "
       "20% of an attack on you, or the ground ahead of your push."},
      {"the laser in brief, then", project_summary(10, 0).second,
       "Everyone sees the run 12 s before it fires; it reloads in 2 min and fires only on a realm at war with you or "
       "under an embargo."},
      {"the jammer", project_description(11)[0],
       "Beams nonsense into one enemy realm for 10 s: every order but talk, surrender and recall is refused, and "
       "their fighting is 60% weaker."},
      {"the jammer's warning", project_description(11)[1],
       "The craft flies to their ground, and everyone is told 15 s before it lands. A realm can end it early by "
       "declaring martial law, which stops its growth for 30 s."},
      {"the jammer's reload", project_description(11)[2],
       "It reloads in 2 min. No realm is jammed more than once a minute, whoever sends it."},
      {"the jammer in brief", project_summary(11, 0).first,
       "Beams nonsense into one enemy realm for 10 s: every order but talk, surrender and recall is refused, and "
       "their fighting is 60% weaker."},
      {"the jammer in brief, then", project_summary(11, 0).second,
       "Everyone is told 15 s before it lands; it reloads in 2 min, and no realm is jammed more than once a minute."},
      {"the Wanderburg's ring", project_description(12)[1], "Its 30-tile ring shields your ground like a defence post."},
      {"the Wanderburg's refit", project_description(12)[3],
       "Refit to level 3 for more plating and a faster gun. Worn down, it changes hands, cold for 20 s."},
      {"the Wanderburg in brief", project_summary(12, 0).second,
       "Its 30-tile ring shields your ground like a post, and its gun reaches 60 tiles."},
      {"Engineering's Bastion", project_description(13)[2],
       "Bastion, the wall: x7 harder and x4 slower to take, was x5 and x3."},
      {"Engineering's Scorched Earth", project_description(13)[4],
       "Scorched Earth: 10 s after an enemy takes it, an atom blast clears 8 tiles round the post, up to 20 at its "
       "edge."},
      {"warning shots", warning_shots_text().first,
       "A warship hunting an enemy trade ship fires a warning shot from up to 60 tiles; a hit stops the ship for 6 "
       "seconds, even close to a coast."},
      {"another culture's item stays", culture_unique_text(4, "stored"), "stored"},
      {"the USA's building", culture_building_text(5, "x"), "The Pentagon: a free airfield on your start tile; hangars hold 50% more"},
      {"the USA's flaw", culture_flaw_text(5, "x"), "Pentagon Budget: defence posts and their paths cost 50% more"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
  // The USA's stored card lines are the texts built from its numbers.
  const sim::CultureCard* usa = sim::culture_by_id(5);
  ASSERT_NE(usa, nullptr);
  EXPECT_EQ(culture_unique_text(5, ""), usa->item_text);
  EXPECT_EQ(culture_building_text(5, ""), usa->unique_text);
  EXPECT_EQ(culture_flaw_text(5, ""), usa->weakness_text);
}

TEST(ResearchTexts, FittedUniquesText) {
  struct Case {
    u8 culture;
    u64 max;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {4, 24, "Rocketry and Engineering"}, {4, 23, "Rocketry, Engineering"}, {2, 3, "Logistics"},
      {1, 100, std::nullopt},              {1, 0, std::nullopt},              {0, 100, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(fitted_uniques_text(c.culture, c.max), c.text) << int{c.culture} << " " << c.max;
  EXPECT_EQ(culture_unique_names(255, 13), (std::vector<std::string_view>{"Engineering"}));
  EXPECT_TRUE(culture_unique_names(254, 255).empty());
}

}  // namespace
}  // namespace wq::hud::research
