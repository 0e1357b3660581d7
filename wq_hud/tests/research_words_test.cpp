// The research wording with the match's live figures: multipliers, the Post
// paths card, the reactor line and the warhead prices in the project texts.
#include <gtest/gtest.h>

#include "wq_hud/research/texts.h"
#include "wq_hud/research/words.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"

namespace wq::hud::research {
namespace {

TEST(ResearchWords, MultiplierPairs) {
  struct Case {
    f64 a, b;
    std::string_view ta, tb;
  };
  const Case cases[] = {
      {1.5, 2.25, "x1.50", "x2.25"}, {1.5, 2, "x1.5", "x2"}, {3, 4, "x3", "x4"}, {0.5625, 1.2, "x0.56", "x1.20"},
  };
  for (const Case& c : cases) {
    const auto [a, b] = multiplier_pair_texts(c.a, c.b);
    EXPECT_EQ(a, c.ta) << c.a << " " << c.b;
    EXPECT_EQ(b, c.tb) << c.a << " " << c.b;
  }
}

struct Staged {
  const char* name;
  bool cultures = false;
  sim::Culture culture = sim::Culture::None;
  sim::Mode mode = sim::Mode::Classic;
  u32 mirvs = 0;
};

sim::Match staged(const Staged& c) {
  sim::Match m = test_support::three_realms_in_a_row();
  m.settings.cultures = c.cultures;
  m.settings.mode = c.mode;
  m.mirvs_fired = c.mirvs;
  sim::set_realm_culture(m, 1, c.culture);
  return m;
}

TEST(ResearchWords, ThePostPathsCardFollowsTheCulture) {
  const std::vector<std::string> plain = engineering_description();
  const std::string korean_scorched =
      "Scorched Earth: yours holds as a Bastion (x7, x8 at Mark II); 10 s after an enemy takes it, an atom blast "
      "clears 8 tiles round the post, up to 20 at its edge.";
  const std::string polish_bastion = "Bastion, the wall: x4 harder and x2.5 slower to take, was x3 and x2.";
  struct Case {
    Staged stage;
    usize entry;
    std::string text;
  };
  const Case cases[] = {
      {{"no cultures, North Korea", false, sim::Culture::NorthKorea}, 4, plain[4]},
      {{"North Korea", true, sim::Culture::NorthKorea}, 4, korean_scorched},
      {{"North Korea keeps the Bastion", true, sim::Culture::NorthKorea}, 2, plain[2]},
      {{"Poland", true, sim::Culture::Poland}, 2, polish_bastion},
      {{"Poland keeps Scorched Earth", true, sim::Culture::Poland}, 4, plain[4]},
      {{"Greece", true, sim::Culture::Greece}, 2, plain[2]},
  };
  for (const Case& c : cases) {
    const sim::Match m = staged(c.stage);
    const std::vector<std::string> list = post_path_texts_for_realm(m, 1);
    ASSERT_EQ(list.size(), plain.size()) << c.stage.name;
    EXPECT_EQ(list[c.entry], c.text) << c.stage.name;
  }
}

TEST(ResearchWords, LivePricesAndBreedingTimes) {
  struct Case {
    Staged stage;
    std::string reactor;
    std::string atom_sentence;  // the sentence appended to Enrichment's description
    std::string hydrogen_line;  // Thermonuclear's third paragraph
    std::string mirv_first;     // MIRV's first card line
  };
  const Case cases[] = {
      {{"classic"},
       "A reactor breeds a warhead in 30 s instead of 60 s at level 1.",
       "An atom bomb costs 500K gold and 1 warheads.",
       "Each costs 3.00M gold and 3 warheads, and leaves fallout.",
       "The next launch costs 10.80M gold and 8 warheads. Each MIRV anyone launches raises the full price by 60% of "
       "its starting price."},
      {{"a doomsday match", false, sim::Culture::None, sim::Mode::Doomsday},
       "A reactor breeds a warhead in 15 s instead of 30 s at level 1.",
       "An atom bomb costs 50K gold and 0 warheads.",
       "Each costs 1.50M gold and 3 warheads, and leaves fallout.",
       "The next launch costs 10.80M gold and 8 warheads. Each MIRV anyone launches raises the full price by 60% of "
       "its starting price."},
      {{"after two MIRVs", false, sim::Culture::None, sim::Mode::Classic, 2},
       "A reactor breeds a warhead in 30 s instead of 60 s at level 1.",
       "An atom bomb costs 500K gold and 1 warheads.",
       "Each costs 3.00M gold and 3 warheads, and leaves fallout.",
       "The next launch costs 23.76M gold and 8 warheads. Each MIRV anyone launches raises the full price by 60% of "
       "its starting price."},
  };
  for (const Case& c : cases) {
    const sim::Match m = staged(c.stage);
    EXPECT_EQ(reactor_breed_text(m), c.reactor) << c.stage.name;
    const std::vector<std::string> enrichment = research_item_texts_for_realm(m, 1, 0);
    ASSERT_EQ(enrichment.size(), 4u) << c.stage.name;
    EXPECT_EQ(enrichment[1], c.reactor) << c.stage.name;
    EXPECT_EQ(enrichment[3], c.atom_sentence) << c.stage.name;
    EXPECT_EQ(research_item_texts_for_realm(m, 1, 4)[2], c.hydrogen_line) << c.stage.name;
    const auto mirv = research_card_texts_for_realm(m, 1, 9);
    EXPECT_EQ(mirv.first, c.mirv_first) << c.stage.name;
    const std::vector<std::string> mirv_texts = research_item_texts_for_realm(m, 1, 9);
    EXPECT_EQ(mirv_texts, (std::vector<std::string>{mirv.first, mirv.second})) << c.stage.name;
    const auto enrichment_card = research_card_texts_for_realm(m, 1, 0);
    EXPECT_EQ(enrichment_card.first, c.reactor) << c.stage.name;
    const std::string atom = c.stage.mode == sim::Mode::Doomsday ? "50K" : "500K";
    EXPECT_TRUE(enrichment_card.second.ends_with(" Atom bombs cost " + atom + " gold each.")) << enrichment_card.second;
  }
}

TEST(ResearchWords, OtherProjectsComeBackAsTheScreenBuiltThem) {
  const sim::Match m = test_support::three_realms_in_a_row();
  for (u8 p : {1, 2, 7, 13, 15}) {
    EXPECT_EQ(research_item_texts_for_realm(m, 1, p), project_description(p)) << int{p};
    const ProjectSummary s = project_summary(p, 0);
    EXPECT_EQ(research_card_texts_for_realm(m, 1, p), std::make_pair(s.first, s.second)) << int{p};
  }
}

TEST(ResearchWords, ARealmWithTheBombDiscountSeesItsOwnPrice) {
  sim::Match m = staged({"North Korea", true, sim::Culture::NorthKorea});
  sim::testing::grant(m, 1, sim::TechId::Heritage);
  EXPECT_EQ(research_item_texts_for_realm(m, 1, 4)[2], "Each costs 2.40M gold and 3 warheads, and leaves fallout.");
  EXPECT_EQ(research_item_texts_for_realm(m, 2, 4)[2], "Each costs 3.00M gold and 3 warheads, and leaves fallout.");
}

}  // namespace
}  // namespace wq::hud::research
