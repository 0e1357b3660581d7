// The research tree's arrows: which links there are, their elbows, and what the
// painter draws of base, fuse and head.
#include <gtest/gtest.h>

#include "wq_hud/research/arrows.h"
#include "wq_hud/research/lanes.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud::research {
namespace {

std::vector<ArrowCard> desktop_cards(const ResearchLayout& l) {
  std::vector<ArrowCard> cards;
  for (const CardPlace& c : l.cards) cards.push_back({c.project, c.rect});
  return cards;
}

TEST(ResearchArrows, TheDesktopLinks) {
  const ResearchLayout l = research_layout(1920, 1080);
  const std::vector<ResearchArrow> arrows = build_research_arrows(desktop_cards(l), l.s);
  struct Link {
    u8 target;
    std::vector<u8> from;
    bool head;
    usize points;
  };
  const Link links[] = {
      {4, {0}, true, 2},   {5, {1}, true, 2},  {6, {1}, true, 4},      {7, {2}, true, 2},
      {8, {3}, false, 3},  {8, {13}, false, 3}, {8, {3, 13}, true, 2}, {9, {4}, true, 2},
      {10, {5}, true, 2},  {11, {5}, true, 4}, {12, {8}, true, 2},
  };
  ASSERT_EQ(arrows.size(), std::size(links));
  for (usize i = 0; i < arrows.size(); ++i) {
    EXPECT_EQ(arrows[i].target, links[i].target) << i;
    EXPECT_EQ(arrows[i].prerequisites, links[i].from) << i;
    EXPECT_EQ(arrows[i].head, links[i].head) << i;
    EXPECT_EQ(arrows[i].points.size(), links[i].points) << i;
  }
  for (const ResearchArrow& a : arrows) {
    EXPECT_NE(a.target, 14) << "nothing into Heritage";
    for (u8 first : {0, 1, 2, 3, 13, 15}) EXPECT_NE(a.target, first) << "nothing into the first tier";
  }
  EXPECT_EQ(arrow_key_sum(arrows[6]), 16u) << "the stub's fuse key";

  // Rocketry to Anti-Satellite goes down and leaves at 40/56 of the card.
  const ui::Rect rocketry = card_rect(l, 1);
  const ui::Rect anti = card_rect(l, 6);
  EXPECT_FLOAT_EQ(arrows[2].points[0].y, rocketry.min.y + 40);
  EXPECT_FLOAT_EQ(arrows[2].points[0].x, rocketry.max.x);
  EXPECT_FLOAT_EQ(arrows[2].points[1].x, (rocketry.max.x + anti.min.x) / 2);
  EXPECT_FLOAT_EQ(arrows[2].points[3].y, anti.center().y);
  // Fortification's branches turn 30 S left of its card.
  const ui::Rect fort = card_rect(l, 8);
  EXPECT_FLOAT_EQ(arrows[4].points[1].x, fort.min.x - 30);
  EXPECT_FLOAT_EQ(arrows[5].points[2].y, fort.center().y);
  EXPECT_EQ(arrows[6].points, (std::vector<ui::Pos2>{{fort.min.x - 30, fort.center().y}, {fort.min.x, fort.center().y}}));
}

TEST(ResearchArrows, StraightOrElbowAndWhereAnElbowLeaves) {
  struct Case {
    const char* name;
    f32 target_top;
    usize points;
    f32 start_y;
  };
  // Enrichment's card spans y 100 to 156; Thermonuclear's is moved.
  const Case cases[] = {
      {"level", 100, 2, 128},
      {"0.4 apart", 100.4f, 2, 128},
      {"0.5 apart: down", 100.5f, 4, 140},
      {"up", 40, 4, 116},
  };
  for (const Case& c : cases) {
    const std::vector<ArrowCard> cards{{0, {{0, 100}, {200, 156}}}, {4, {{300, c.target_top}, {500, c.target_top + 56}}}};
    const std::vector<ResearchArrow> arrows = build_research_arrows(cards, 1);
    ASSERT_EQ(arrows.size(), 11u) << c.name << ": every link, missing cards empty";
    EXPECT_EQ(arrows[0].points.size(), c.points) << c.name;
    EXPECT_FLOAT_EQ(arrows[0].points[0].y, c.start_y) << c.name;
  }
}

TEST(ResearchArrows, PolylinePrefix) {
  const std::vector<ui::Pos2> l{{0, 0}, {10, 0}, {10, 10}};
  using Points = std::vector<ui::Pos2>;
  EXPECT_EQ(polyline_prefix(l, 0), (Points{{0, 0}, {0, 0}}));
  EXPECT_EQ(polyline_prefix(l, 0.25f), (Points{{0, 0}, {5, 0}}));
  EXPECT_EQ(polyline_prefix(l, 0.75f), (Points{{0, 0}, {10, 0}, {10, 5}}));
  EXPECT_EQ(polyline_prefix(l, 2), l);
  EXPECT_EQ(polyline_prefix({{1, 1}, {1, 1}, {4, 1}}, 1), (Points{{1, 1}, {1, 1}, {4, 1}})) << "a zero-length segment repeats";
}

struct Painted {
  usize base = 0;  // dashes of width 2
  std::vector<ui::Color32> fuses;
  std::vector<ui::Color32> heads;
};

Painted paint_arrow(ui::testing::Harness& h, const ResearchArrow& a, u32 flags, f32 target) {
  Painted out;
  h.frame_ctx([&](ui::Context& ctx) {
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("arrows")};
    ui::Painter p = ctx.layer_painter(layer);
    paint_research_arrow(p, a, flags, target, 1);
    for (const auto& clipped : ctx.graphics().list(layer)) {
      if (const auto* seg = std::get_if<ui::LineSegmentShape>(&clipped.shape)) out.base += seg->stroke.width == 2;
      if (const auto* path = std::get_if<ui::PathShape>(&clipped.shape)) {
        if (path->closed) {
          out.heads.push_back(path->fill);
        } else if (path->stroke.width == 2) {
          ++out.base;
        } else {
          out.fuses.push_back(path->stroke.color);
        }
      }
    }
  });
  return out;
}

TEST(ResearchArrows, BaseFuseAndHead) {
  const ui::Color32 slate = ui::Color32::from_rgb(86, 98, 126);
  const ui::Color32 gold = ui::Color32::from_rgb(255, 205, 82);
  const ui::Color32 blue = ui::Color32::from_rgb(92, 196, 255);
  const ResearchArrow arrow{.points = {{0, 0}, {100, 0}}, .prerequisites = {0}, .head = true, .target = 4};
  struct Case {
    const char* name;
    u32 flags;
    f32 target;
    bool base;
    std::vector<ui::Color32> fuses;
    ui::Color32 head;
  };
  const Case cases[] = {
      {"unlit at 0", research_arrow_flags(false, false), 0, true, {}, slate},
      {"lit at 0", research_arrow_flags(true, true), 0, true, {}, slate},
      {"half burnt", research_arrow_flags(true, true), 0.5f, true, {gold}, slate},
      {"complete, target open", research_arrow_flags(true, true), 1, false, {gold}, blue},
      {"complete, target not open", research_arrow_flags(true, false), 1, false, {gold}, gold},
      {"pending at 1 keeps its base", research_arrow_flags(false, true), 1, true, {gold}, slate},
      {"a green fuse", arrow_flags(false, 3, 2), 1, false, {ui::Color32::from_rgb(94, 227, 111)}, blue},
      {"pending overrides the fuse tone", arrow_flags(true, 3, 2), 0.5f, true, {gold}, slate},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h({400, 300});
    const Painted p = paint_arrow(h, arrow, c.flags, c.target);
    EXPECT_EQ(p.base > 0, c.base) << c.name;
    EXPECT_EQ(p.fuses, c.fuses) << c.name;
    ASSERT_EQ(p.heads.size(), 1u) << c.name;
    EXPECT_EQ(p.heads[0], c.head) << c.name;
  }
}

TEST(ResearchArrows, ShortArrowsAndTheFusesEasing) {
  ui::testing::Harness h({400, 300});
  const ResearchArrow tiny{.points = {{0, 0}, {8, 0}}, .prerequisites = {1}, .head = true, .target = 5};
  const Painted p = paint_arrow(h, tiny, research_arrow_flags(true, false), 1);
  EXPECT_EQ(p.base, 0u);
  EXPECT_TRUE(p.fuses.empty());
  EXPECT_EQ(p.heads.size(), 1u) << "only the head";

  const ResearchArrow a{.points = {{0, 0}, {100, 0}}, .prerequisites = {2}, .head = true, .target = 7};
  h.runner().set_time_step(0.25);
  paint_arrow(h, a, research_arrow_flags(true, false), 0);
  paint_arrow(h, a, research_arrow_flags(true, false), 1);  // the target moves: the fuse starts at 0
  const Painted half = paint_arrow(h, a, research_arrow_flags(true, false), 1);
  EXPECT_EQ(half.fuses.size(), 1u) << "a quarter second in, half way";
  EXPECT_GT(half.base, 0u) << "not yet complete";
  paint_arrow(h, a, research_arrow_flags(true, false), 1);
  const Painted done = paint_arrow(h, a, research_arrow_flags(true, false), 1);
  EXPECT_EQ(done.base, 0u) << "complete after 0.5 s";
}

}  // namespace
}  // namespace wq::hud::research
