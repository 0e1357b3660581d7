// The words of post links: the trench caption for each pairing of ends, the
// dug and cut notes, and the compass word of a cut post on its line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "wq_hud/paths/trench_words.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"

namespace wq::hud::paths {
namespace {

using sim::PickKind;

TEST(TrenchWords, CaptionsForEachPairOfEnds) {
  struct Case {
    LinkEnd a, b;
    std::string caption;
  };
  const std::vector<Case> cases{
      {{"your", PickKind::Battery}, {"your", PickKind::Battery}, "Trench: links two of your Batteries (+1 each)"},
      {{"your", PickKind::Bastion}, {"your", PickKind::Bastion}, "Trench: links two of your Bastions (+1 each)"},
      {{"your", PickKind::Scorched}, {"your", PickKind::Scorched}, "Trench: links two of your Scorched Earth posts (+1 each)"},
      {{"your", PickKind::Radar}, {"your", PickKind::Radar}, "Trench: links two of your posts (+1 each)"},
      {{"your", std::nullopt}, {"your", std::nullopt}, "Trench: links two of your posts (+1 each)"},
      {{"your", PickKind::Bastion}, {"your", std::nullopt}, "Trench: links your Bastion and post (+1 each)"},
      {{"your", std::nullopt}, {"your", PickKind::Battery}, "Trench: links your post and Battery (+1 each)"},
      {{"your", PickKind::Bastion}, {"your", PickKind::Battery}, "Trench: links your Bastion and Battery (+1 each)"},
      {{"your", PickKind::Bastion}, {"Alba's", std::nullopt}, "Trench: links your Bastion and Alba's post (+1 each)"},
  };
  for (const Case& c : cases) EXPECT_EQ(link_caption_text(c.a, c.b), c.caption);
}

TEST(TrenchWords, ACaptionOnlyOverATrench) {
  sim::Match m = test_support::three_named_realms();
  const u32 w = m.map->width;
  const u32 a = 10 * w + 10, b = 10 * w + 40, mid = 10 * w + 25;
  sim::PostLink t;
  t.a = a;
  t.b = b;
  t.owner_a = 1;
  t.owner_b = 2;
  for (u32 x = 11; x < 40; ++x) t.tiles.push_back(10 * w + x);
  m.trenches.push_back(t);
  m.trench_tiles.assign(m.map->width * m.map->height, 0);
  for (u32 tile : t.tiles) m.trench_tiles[tile] = 1;
  EXPECT_EQ(link_caption(m, u16{1}, mid), "Trench: links your post and Zug's post (+1 each)");
  EXPECT_FALSE(link_caption(m, u16{1}, mid + w)) << "a tile off the trench";
  m.trenches[0].cable = true;
  EXPECT_FALSE(link_caption(m, u16{1}, mid)) << "a cable has no caption";
}

TEST(TrenchWords, DugAndCutNotes) {
  EXPECT_EQ(dug_text(1), "Trench dug \u00B7 1 post linked");
  EXPECT_EQ(dug_text(4), "Trench dug \u00B7 4 posts linked");
  EXPECT_EQ(cut_text(std::nullopt, "north-east"), "Your line is cut at the north-east post");
  EXPECT_EQ(cut_text("Alba", "west"), "Alba's line is cut at the west post");
  EXPECT_EQ(cut_text(std::nullopt, std::nullopt), "Your line is cut at the middle post");
}

TEST(TrenchWords, WhereTheCutPostLiesOnItsLine) {
  using P = std::pair<f32, f32>;
  const std::vector<P> row{{10.5f, 10.5f}, {30.5f, 10.5f}, {50.5f, 10.5f}};
  EXPECT_EQ(line_position_word(row, {30.5f, 10.5f}), "middle");
  EXPECT_EQ(line_position_word(row, {50.5f, 10.5f}), "east");
  EXPECT_EQ(line_position_word(row, {10.5f, 10.5f}), "west");
  // A ring of eight posts around a centre: each post is named by its side (y grows to the south).
  const std::vector<std::pair<P, std::string_view>> ring{
      {{20, 10}, "east"},  {{17, 17}, "south-east"}, {{10, 20}, "south"}, {{3, 17}, "south-west"},
      {{0, 10}, "west"},   {{3, 3}, "north-west"},   {{10, 0}, "north"},  {{17, 3}, "north-east"}};
  std::vector<P> points;
  for (const auto& [p, word] : ring) points.push_back(p);
  for (const auto& [p, word] : ring) EXPECT_EQ(line_position_word(points, p), word);
}

}  // namespace
}  // namespace wq::hud::paths
