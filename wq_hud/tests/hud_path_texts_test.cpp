// The words of the building paths: every path for a realm of each culture, with
// and without Fortification, and the examples pinned word for word.
#include <gtest/gtest.h>

#include <algorithm>

#include "wq_hud/cards/path_texts.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"

namespace wq::hud {
namespace {

using sim::Culture;

sim::Match cultured(Culture c, bool fortified, bool cultures = true) {
  sim::Match m = test_support::three_named_realms();
  m.settings.cultures = cultures;
  m.players[1].culture = c;
  if (fortified) sim::testing::grant(m, 1, sim::TechId::Fortification);
  return m;
}

u8 k(sim::PickKind p) { return static_cast<u8>(p); }

TEST(PathTexts, EveryPathForEveryCulture) {
  const Culture cultures[] = {Culture::None,   Culture::Egypt, Culture::Poland,    Culture::Switzerland,
                              Culture::Greece, Culture::Usa,   Culture::NorthKorea};
  for (const Culture c : cultures) {
    for (const bool fortified : {false, true}) {
      const sim::Match m = cultured(c, fortified);
      for (u8 kind = 0; kind < PATH_KIND_COUNT; ++kind) {
        const std::string text = path_description(kind, m, 1);
        const std::string where = fmt::format("culture {} fortified {} path {}", static_cast<int>(c), fortified, kind);
        ASSERT_FALSE(text.empty()) << where;
        EXPECT_EQ(text.find("{}"), std::string::npos) << where;
        if (kind < 24) {
          std::string goal(path_goal_line(kind));
          for (char& ch : goal) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
          EXPECT_TRUE(text.starts_with(goal + "\n")) << where;
        } else {
          EXPECT_TRUE(path_goal_line(kind).empty()) << where;
          EXPECT_TRUE(text.starts_with(path_display_name(kind).substr(0, 4))) << where << ": " << text;
        }
        EXPECT_FALSE(path_catalogue_text(kind, "1K").empty()) << where;
      }
    }
  }
}

TEST(PathTexts, TheExamples) {
  const sim::Match plain = cultured(Culture::None, false);
  const std::string price = path_price_text(plain, 1, 0);
  EXPECT_EQ(path_description(k(sim::PickKind::Bastion), plain, 1),
            "HOLD GROUND\nBastion, " + price +
                ", fitted in 8 s. A wall round the post: ground in its reach is x7 harder to take (a plain post: x5) and "
                "x4 slower (x3).\nMark II (Fortification): x8, up to x10 with trench links, and a one-shot mine belt on "
                "the outer 2 tiles of its reach: the first enemy attack to walk into it loses 5%; the belt is laid "
                "again after 120 s with no enemy in reach.");

  const sim::Match polish = cultured(Culture::Poland, false);
  const std::string polish_price = path_price_text(polish, 1, 0);
  EXPECT_EQ(path_description(k(sim::PickKind::Bastion), polish, 1),
            "HOLD GROUND\nBastion, " + polish_price +
                ", fitted in 8 s. A wall round the post: ground in its reach is x4 harder to take (a plain post: x3) and "
                "x2.5 slower (x2).\nMark II (Fortification): x4.5, up to x5.5 with trench links, and a one-shot mine "
                "belt on the outer 2 tiles of its reach: the first enemy attack to walk into it loses 5%; the belt is "
                "laid again after 120 s with no enemy in reach.\nHussar Camp Mark II: your attacks in reach run 30% "
                "faster, instead of 20%, with Fortification.");

  const sim::Match polish_fort = cultured(Culture::Poland, true);
  const std::string battery = path_description(k(sim::PickKind::Battery), polish_fort, 1);
  EXPECT_EQ(battery, "SUPPORT YOUR FRONT\nBattery Mark II, " + path_price_text(polish_fort, 1, 1) +
                         ", fitted in 8 s (you know Fortification). Guns on the post: they shoot every enemy attack on "
                         "you whose front is in its reach (the nearest Battery alone), 0.75% of its troops a second and "
                         "a shell every 10 s for 2.5%. Your attacks in reach: x1.3 \u2192 x1.43 with Battery.\nHussar "
                         "Camp Mark II: your attacks in reach run 30% faster, instead of 20%, with Fortification.");
  const std::string plain_battery = path_description(k(sim::PickKind::Battery), plain, 1);
  EXPECT_TRUE(plain_battery.ends_with("Your own attacks from under it go 10% faster.\nMark II (Fortification): 0.75% a "
                                      "second and 2.5% a shell."))
      << plain_battery;

  const sim::Match usa = cultured(Culture::Usa, false);
  const std::string usa_price = path_price_text(usa, 1, k(sim::PickKind::Bastion));
  EXPECT_TRUE(usa_price.ends_with("K")) << usa_price;
  EXPECT_EQ(per_post_price_line(usa, 1, k(sim::PickKind::Bastion)), "Per post: " + usa_price + " (x1.5)");
  EXPECT_TRUE(path_description(k(sim::PickKind::Seilbahn), usa, 1).ends_with("\nPer post: " + path_price_text(usa, 1, 25) + " (x1.5)"));
  EXPECT_FALSE(per_post_price_line(usa, 1, k(sim::PickKind::Radar)));
  EXPECT_FALSE(per_post_price_line(plain, 1, k(sim::PickKind::Bastion)));
  EXPECT_TRUE(path_description(k(sim::PickKind::Seilbahn), polish, 1).ends_with("with Fortification."));

  const std::string arms = path_description(k(sim::PickKind::ArmsWorks), plain, 1);
  EXPECT_NE(arms.find("deliver 10K troops at each own or allied stop (14K for Poland after Hussar Tradition, 8.5K for "
                      "North Korea) instead of gold"),
            std::string::npos)
      << arms;
  const std::string nk_arms = path_description(k(sim::PickKind::ArmsWorks), cultured(Culture::NorthKorea, false), 1);
  EXPECT_NE(nk_arms.find("deliver 8.5K troops at each own or allied stop instead of gold (North Korea's Hermit Kingdom; "
                         "10K for most realms)"),
            std::string::npos)
      << nk_arms;
}

TEST(PathTexts, ScorchedEarthWithAndWithoutCultures) {
  struct Case {
    std::string_view name;
    Culture culture;
    bool fortified, cultures;
    std::string_view begins;  // after the goal line
  };
  const Case cases[] = {
      {"North Korea", Culture::NorthKorea, false, true, "Scorched Earth, "},
      {"North Korea fortified", Culture::NorthKorea, true, true, "Scorched Earth Mark II, "},
      {"North Korea without cultures", Culture::NorthKorea, false, false, "Scorched Earth, "},
      {"North Korea fortified without cultures", Culture::NorthKorea, true, false, "Scorched Earth Mark II, "},
      {"any realm", Culture::None, false, true, "Scorched Earth, "},
  };
  for (const Case& c : cases) {
    const sim::Match m = cultured(c.culture, c.fortified, c.cultures);
    const std::string text = path_description(k(sim::PickKind::Scorched), m, 1);
    ASSERT_TRUE(text.starts_with("PUNISH CAPTURE\n")) << c.name;
    EXPECT_TRUE(text.substr(15).starts_with(c.begins)) << c.name << ": " << text;
    const bool as_bastion = c.culture == Culture::NorthKorea && c.cultures;
    EXPECT_EQ(text.find("North Korea's Scorched Earth holds as a Bastion") != std::string::npos, as_bastion) << c.name;
  }
  EXPECT_EQ(path_catalogue_text(k(sim::PickKind::Scorched), "2K"),
            "Scorched Earth, 2K, fitted in 8 s. When an enemy takes the post, a small atom blast goes off 10 s later (6 "
            "s at Mark II): every tile within 8 is cleared, up to 20 at its edge, with a minute of fallout. It hurts "
            "everyone in it, you too. Take it back in time to stop the fuse.");
}

TEST(PathTexts, TheFiguresOfEachPathWordForWord) {
  using P = sim::PickKind;
  const auto note = [](P p) { return path_replacement_note(k(p)); };
  const auto tail = [](const std::string& text, usize n) { return text.substr(text.size() - std::min(n, text.size())); };
  const sim::Match nk = cultured(Culture::NorthKorea, false);
  const sim::Match nk_fort = cultured(Culture::NorthKorea, true);
  const sim::Match fort = cultured(Culture::None, true);
  const std::string scorched = "PUNISH CAPTURE\nScorched Earth";
  const std::string blast = "every tile within 8 is cleared, up to 20 at its edge, with a minute of fallout. It hurts "
                            "everyone in it, you too. Take it back in time to stop the fuse.";
  struct Case {
    std::string_view name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"Shelter", path_catalogue_text(k(P::Shelter), "1K"),
       "Shelter, 1K, fitted in 10 s. On your land within 20 tiles of it, atom bombs, hydrogen bombs, MIRV warheads "
       "and Scorched Earth blasts kill half of the people they would, and fallout lasts half as long. The city itself "
       "takes one atom bomb or MIRV warhead and cracks; the next such hit, or any hydrogen bomb, destroys it. Cracks "
       "mend in 3:00."},
      {"Naval Yard", path_catalogue_text(k(P::NavalYard), "1K"),
       "Naval Yard, 1K, fitted in 10 s. Warships are 25% cheaper at this port, and warships docked here mend x3 as "
       "fast."},
      {"Deep Magazine", path_catalogue_text(k(P::DeepMagazine), "1K"),
       "Deep Magazine, 1K, fitted in 20 s; needs Thermonuclear. Warheads stored: the silo holds 8 a level, not 4, so a "
       "level-one silo can hold a MIRV, and convoys come here first."},
      {"the Pyramid", path_catalogue_text(k(P::Pyramid), "1K"),
       "The Pyramid, 1K, fitted in 20 s. One per realm: 50% extra people for up to 6 city levels. A captured second "
       "Pyramid does not count. " + note(P::Pyramid)},
      {"the Seilbahn", path_catalogue_text(k(P::Seilbahn), "1K"),
       "Seilbahn (cable car), 1K, fitted in 10 s. Up to 3 per realm: link another post of yours that carries a path, "
       "within 90 tiles, even across water. " + note(P::Seilbahn) +
           " Both linked posts gain the trench link. Choose the partner while it fits; a captured tarp must clear "
           "first."},
      {"the Winged Armoury", path_catalogue_text(k(P::WingedArmoury), "1K"),
       "Winged Armoury, 1K, fitted in 15 s. One counts per realm. The trains of its first train bay carry a crate as "
       "well as gold: each delivery to a city brings one. 12 crates give Poland one Winged Hussars charge; foreign "
       "captors get ordinary gold trains. " + note(P::WingedArmoury)},
      {"the Trireme Pens", path_catalogue_text(k(P::TriremePens), "1K"),
       "Trireme Pens, 1K, fitted in 15 s. Greece gets 2 more landing boats at sea. Landing boats launched within 60 "
       "tiles are faster triremes and lose only 3% to a Harbour Battery. Foreign captors keep the triremes, not the "
       "extra landing boats. " + note(P::TriremePens)},
      {"the Parade Square", path_catalogue_text(k(P::ParadeSquare), "1K"),
       "Parade Square, 1K, fitted in 20 s. A Military Parade from this silo launches 3 bombs after the public "
       "countdown. While you hold a live Square, the Parade recharges in 720 s. Foreign captors keep the Square, but "
       "need the Parade item to launch it. " + note(P::ParadeSquare)},
      {"the Bomber Wing", path_catalogue_text(k(P::BomberWing), "1K"),
       "Bomber Wing, 1K, fitted in 15 s. In war or under an embargo against your air focus, a bomber strikes within "
       "150 tiles. It needs 10 fighters here, including those aloft. It takes 5% of the rival's biggest nearby attack, "
       "otherwise hits a building near your push. A level-2 SAM or Flak Nest can stop it; shot down, you lose up to 5 "
       "hangar planes. The next sortie waits 60 s after impact. " + note(P::BomberWing)},
      {"the Bastion and its mine belt", path_catalogue_text(k(P::Bastion), "1K"),
       "Bastion, 1K, fitted in 8 s. A wall round the post: ground in its reach is x7 harder to take (a plain post: x5) "
       "and x4 slower (x3).\nMark II (Fortification): x8, up to x10 with trench links, and a one-shot mine belt on the "
       "outer 2 tiles of its reach: the first enemy attack to walk into it loses 5%; the belt is laid again after 120 s "
       "with no enemy in reach."},
      {"the Radar Array", path_catalogue_text(k(P::Radar), "1K"),
       "Radar Array, 1K, fitted in 15 s. A dish that sees farther: the SAM shoots 25 tiles farther at every level: 115, "
       "126 and 135 tiles (a plain SAM: 90, 101, 110). A MIRV's warheads are swept from 70 tiles of it, not 50."},
      {"the Flak Nest", path_catalogue_text(k(P::Flak), "1K"),
       "Flak Nest, 1K, fitted in 15 s. Four barrels for the sky: against fighters it hits 55% of the time at the first "
       "level (a plain SAM: 35%), more with each level, and each hit downs 2 planes more. Against bombs and warheads it "
       "hits 70% (plain: 80%): better at planes, worse at bombs."},
      {"the Autoloader", path_catalogue_text(k(P::Autoloader), "1K"),
       "Autoloader, 1K, fitted in 15 s. A second rack: the SAM holds 1 shot more than its level gives, and every shot "
       "is back in 5 s, not 9 s. More shots, not better ones."},
      {"the Garrison", path_catalogue_text(k(P::Garrison), "1K"),
       "Garrison, 1K, fitted in 10 s. Barracks for the city: each level holds 20% more people, up to 8 levels counted "
       "in your realm."},
      {"the Exchange", path_catalogue_text(k(P::Exchange), "1K"),
       "Exchange, 1K, fitted in 10 s. The gold dome pays 60 gold a tick for each live level, up to 8 levels: 4.8K "
       "gold/s. Capture it, wait out the tarp, and it pays you."},
      {"the Free Port", path_catalogue_text(k(P::FreePort), "1K"),
       "Free Port, 1K, fitted in 10 s. Cranes keep up to 3 trade ships per level at sea (a plain port: 2), send out "
       "ships x1.5, and every ship docking here pays both ends +20%."},
      {"the Harbour Battery", path_catalogue_text(k(P::HarbourBattery), "1K"),
       "Harbour Battery, 1K, fitted in 10 s. Coast guns within 80 tiles of the port: the nearest live Battery shoots "
       "every enemy landing boat and warship there, once a second, for 5% of a landing boat's troops and 2% of a "
       "warship's plating. Batteries never stack."},
      {"the Hardened Silo", path_catalogue_text(k(P::HardenedSilo), "1K"),
       "Hardened Silo, 1K, fitted in 20 s. A blast cap lets the silo take one atom bomb or MIRV warhead, crack, and keep "
       "the warheads it stores; the next such hit, or any hydrogen bomb, destroys it. It mends in 3:00."},
      {"the Ready Rounds' reload", tail(path_catalogue_text(k(P::FastReload), "1K"), 30),
       "The launcher reload stays 9 s."},
      {"the Airlift's reach", path_catalogue_text(k(P::Airlift), "1K").substr(0, 159),
       "Airlift, 1K, fitted in 15 s; needs Jet Age. A cargo plane lands troops anywhere on enemy land within 200 tiles "
       "of this airport. Up to 8% of your home troops a "},
      {"North Korea's Scorched Earth", path_description(k(P::Scorched), nk, 1),
       scorched + ", " + path_price_text(nk, 1, k(P::Scorched)) +
           ", fitted in 8 s. North Korea's Scorched Earth holds as a Bastion: ground in its reach is x7 harder to take "
           "(a plain post: x5) and x4 slower (x3); x8 at Mark II (Fortification). When an enemy takes the post, a small "
           "atom blast goes off 10 s later (6 s at Mark II): " + blast},
      {"North Korea's Scorched Earth Mark II", path_description(k(P::Scorched), nk_fort, 1),
       scorched + " Mark II, " + path_price_text(nk_fort, 1, k(P::Scorched)) +
           ", fitted in 8 s (you know Fortification). North Korea's Scorched Earth holds as a Bastion: ground in its "
           "reach is x8 harder to take, up to x10 with trench links (a plain post: x5), and x4 slower (x3). When an "
           "enemy takes the post, a small atom blast goes off 6 s later: " + blast},
      {"Scorched Earth Mark II", path_description(k(P::Scorched), fort, 1),
       scorched + " Mark II, " + path_price_text(fort, 1, k(P::Scorched)) +
           ", fitted in 8 s (you know Fortification). When an enemy takes the post, a small atom blast goes off 6 s "
           "later: " + blast},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
  // The fitting time of each kind of building's paths.
  const std::pair<P, std::string_view> fits[] = {
      {P::Radar, "Radar Array, 1K, fitted in 15 s."},     {P::Garrison, "Garrison, 1K, fitted in 10 s."},
      {P::HardenedHangars, "Hardened Hangars, 1K, fitted in 15 s."}, {P::FastReload, "Ready Rounds, 1K, fitted in 20 s."},
      {P::FreightHub, "Freight Hub, 1K, fitted in 10 s."}, {P::Observatory, "Observatory, 1K, fitted in 10 s."},
      {P::BomberWing, "Bomber Wing, 1K, fitted in 15 s."},
  };
  for (const auto& [kind, begins] : fits)
    EXPECT_TRUE(path_catalogue_text(k(kind), "1K").starts_with(begins)) << path_catalogue_text(k(kind), "1K");
}

// The culture variants beside the posts': each holds only with the culture's
// heritage researched in a match that plays with cultures.
TEST(PathTexts, TheCultureVariantsOfPortsAndAirports) {
  using P = sim::PickKind;
  const auto heritage = [](Culture c, bool researched, bool cultures = true) {
    sim::Match m = cultured(c, false, cultures);
    if (researched) sim::testing::grant(m, 1, sim::TechId::Heritage);
    return m;
  };
  struct Case {
    std::string_view name;
    sim::Match match;
    P path;
    std::string body;  // the description after its goal line and "{name}, {price}, fitted in {fit}."
  };
  const Case cases[] = {
      {"a Greek realm's Naval Yard", heritage(Culture::Greece, true), P::NavalYard,
       " Warship price x0.56 at this port with Shipwrights of Salamis (a plain port of yours: x0.75). Warships docked "
       "here mend x3 as fast."},
      {"a Greek realm before its heritage", heritage(Culture::Greece, false), P::NavalYard,
       " Warships are 25% cheaper at this port, and warships docked here mend x3 as fast."},
      {"a Greek realm without cultures", heritage(Culture::Greece, true, false), P::NavalYard,
       " Warships are 25% cheaper at this port, and warships docked here mend x3 as fast."},
      {"a USA realm's Forward Strip", heritage(Culture::Usa, true), P::ForwardStrip,
       " This airport's close air support counts x2.63 (a plain airport of yours: x1.5, Strategic Air Command's)."},
      {"a USA realm's Forward Strip before its heritage", heritage(Culture::Usa, false), P::ForwardStrip,
       " This airport's close air support counts x1.75 (a plain airport: x1)."},
      {"a USA realm's Hardened Hangars", heritage(Culture::Usa, false), P::HardenedHangars,
       " Concrete arches rebuild lost planes x4 as fast. The airport takes one atom bomb or MIRV warhead, cracks, and "
       "mends in 3:00."},
      {"Hardened Hangars without cultures", heritage(Culture::Usa, false, false), P::HardenedHangars,
       " Concrete arches rebuild lost planes x2 as fast. The airport takes one atom bomb or MIRV warhead, cracks, and "
       "mends in 3:00."},
  };
  for (const Case& c : cases) {
    const std::string text = path_description(k(c.path), c.match, 1);
    EXPECT_TRUE(text.ends_with(c.body)) << c.name << ": " << text;
    EXPECT_TRUE(text.find("\n" + path_display_name(k(c.path)) + ", " + path_price_text(c.match, 1, k(c.path))) !=
                std::string::npos)
        << c.name << ": " << text;
  }
}

TEST(PathTexts, NamesLimitsAndLabels) {
  EXPECT_EQ(path_display_name(NO_PATH), "Plain");
  EXPECT_EQ(path_display_name(k(sim::PickKind::PatentOffice)), "Think Tank");
  EXPECT_EQ(path_display_name(k(sim::PickKind::Pyramid)), "The Pyramid");
  EXPECT_EQ(heritage_limit_text(k(sim::PickKind::Bastion)), "");
  EXPECT_EQ(heritage_limit_text(k(sim::PickKind::Pyramid)), "one Pyramid per realm");
  EXPECT_EQ(heritage_limit_text(k(sim::PickKind::WingedArmoury)), "one Winged Armoury per realm");
  EXPECT_EQ(heritage_limit_text(k(sim::PickKind::Seilbahn)), "3 Seilbahns per realm");
  EXPECT_EQ(path_replacement_note(k(sim::PickKind::Seilbahn)), "Takes the place of this post's path and guards as a Bastion.");
  EXPECT_EQ(path_replacement_note(k(sim::PickKind::BomberWing)), "Takes the place of this airport's path.");
  EXPECT_EQ(fitting_label(80), "FITTING 8 s");
  EXPECT_EQ(fitting_label(81), "FITTING 9 s");
  EXPECT_EQ(fitting_label(0), "FITTING 0 s");
  EXPECT_EQ(tarp_label(115), "TARP 12 s");
  EXPECT_EQ(fine_percent(0.55), "0.55%");
  EXPECT_EQ(fine_percent(2.5), "2.5%");
  EXPECT_EQ(fine_percent(2), "2%");
}

TEST(PathTextsDeath, AKindPastTheTableStops) {
  EXPECT_DEATH(path_display_name(30), "path kind 30");
}

TEST(PathTexts, ARealmOutsideTheListsReadsPlain) {
  const sim::Match m = cultured(Culture::Usa, true);
  EXPECT_EQ(path_description(k(sim::PickKind::Bastion), m, 999),
            "HOLD GROUND\n" + path_catalogue_text(0, path_price_text(m, 0, 0)));
}

}  // namespace
}  // namespace wq::hud
