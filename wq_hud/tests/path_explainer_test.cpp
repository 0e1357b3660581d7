// The explainer paragraphs on research and paths: their titles in order, the
// path lines cut before their Mark II line with the explainer's prices, and the
// fixed words of the cards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wq_hud/paths/explainer.h"
#include "wq_hud/research/texts.h"

namespace wq::hud::paths {
namespace {

TEST(PathExplainer, TitlesInTheirOrder) {
  const std::vector<ExplainerEntry> entries = path_explainer_entries();
  ASSERT_EQ(entries.size(), 48u);
  const std::vector<std::pair<usize, std::string_view>> titles{
      {0, "Path"},        {1, "Research"},  {2, "Reserved"},  {3, "Engineering"}, {6, "Enrichment"},
      {7, "Bastion"},     {21, "Airlift"},  {29, "Think Tank"}, {31, "The Pyramid"}, {36, "Parade Square"},
      {37, "Heritage"},   {38, "Opener"},   {40, "Mark II"},  {43, "Charge"},     {47, "Break scar"}};
  for (const auto& [i, title] : titles) EXPECT_EQ(entries[i].title, title) << i;
}

TEST(PathExplainer, Bodies) {
  const std::vector<ExplainerEntry> entries = path_explainer_entries();
  const auto body = [&](std::string_view title) {
    for (const ExplainerEntry& e : entries)
      if (e.title == title) return e.body;
    return std::string{};
  };
  EXPECT_TRUE(body("Bastion").starts_with("Bastion, 75K, fitted in 8 s."));
  EXPECT_EQ(body("Bastion").find("Mark II"), std::string::npos) << "the line stops before its Mark II line";
  EXPECT_TRUE(body("Radar Array").starts_with("Radar Array, 400K, fitted in 15 s")) << body("Radar Array");
  EXPECT_NE(body("The Pyramid").find("300K"), std::string::npos) << body("The Pyramid");
  EXPECT_TRUE(body("Engineering").ends_with("Posts 18 to 45 tiles apart dig trench links: +1 defence each, up to +2."));
  EXPECT_NE(body("Research").find("hold it for 0.5 s: the stamp lands"), std::string::npos);
  EXPECT_EQ(body("Mine belt"),
            "A Bastion Mark II's one-shot belt on the outer 2 tiles of its reach: the first enemy attack to walk into it loses "
            "5%; the belt is laid again after 120 s with no enemy in reach.");
  EXPECT_EQ(body("Fuse"),
            "The 10 s (Mark II 6 s) before a captured Scorched Earth post blows. Taking the post back puts it out. Everyone "
            "sees the countdown.");
  EXPECT_EQ(body("Fitting"), "The 8 s after a path is bought (15 s on a SAM): the building works as a plain one until the path comes on.");
  EXPECT_EQ(body("Trench"),
            "The line that digs itself between two posts of yours that carry a path, 18 to 45 tiles apart with no water between "
            "them: +1 on both posts' defence, at most 2 links a post, never past x9 (x10 at Mark II). Take, bomb or pull down a "
            "post and its lines are cut that instant.");
  EXPECT_EQ(body("Break scar"), "The charred mark where a trench was cut, on the map for 20 s.");
  EXPECT_TRUE(body("Heritage").starts_with("Your culture's own project:"));
  EXPECT_EQ(body("Heritage").find('\n'), std::string::npos);
}

TEST(PathExplainer, TrenchRule) {
  EXPECT_EQ(research::trench_rule_text(), "Posts 18 to 45 tiles apart dig trench links: +1 defence each, up to +2.");
}

}  // namespace
}  // namespace wq::hud::paths
