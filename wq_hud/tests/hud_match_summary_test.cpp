// The end card's story: the standings rows kept, the minute line, the best
// moment, the invaders listed; and the invaders' badges at their sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_hud/art/invader_badges.h"
#include "wq_hud/feed_record.h"
#include "wq_hud/hud.h"
#include "wq_hud/screens/end_screen.h"
#include "wq_hud/screens/match_summary.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/relations.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

// Eight realms on a 400 x 10 strip; realm r holds 10 x (9 - r) columns, so
// they rank 1 to 7 by id (realm 8 holds nothing and is out).
sim::Match eight_realms() {
  sim::Match m = sim::testing::arms_match(400, 10, 8);
  u32 x = 0;
  for (u16 r = 1; r <= 7; ++r) {
    const u32 w = 10u * (9u - r);
    sim::testing::claim_rect(m, r, x, 0, x + w - 1, 9);
    x += w;
  }
  m.players[8].alive = false;
  m.players[8].seated = false;
  for (u16 r = 1; r <= 8; ++r) m.players[r].name = fmt::format("R{}", r);
  return m;
}

TEST(MatchSummary, TheTableKeepsTheTopFiveAndTheLocalRealmsOwnRow) {
  const sim::Match m = eight_realms();
  using Rows = std::vector<std::pair<usize, u16>>;
  struct Case {
    const char* what;
    std::optional<u16> local;
    Rows want;
  };
  const Rows top{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}};
  Rows seventh = top;
  seventh.emplace_back(6, 7);
  const Case cases[] = {
      {"seventh: its own row after the five, none for the sixth", u16{7}, seventh},
      {"third: the five", u16{3}, top},
      {"a viewer", std::nullopt, top},
      {"a realm out of the standings", u16{8}, top},
  };
  for (const Case& c : cases) EXPECT_EQ(summary_rows(m, c.local), c.want) << c.what;
  EXPECT_EQ(take_ranked_rows(std::vector<u16>{4, 9}, 5), (Rows{{0, 4}, {1, 9}}));
}

TEST(MatchSummary, TheMinuteLine) {
  sim::Match m = test_support::three_named_realms();
  m.settings.seed = 7;
  struct Case {
    const char* what;
    u32 tick;
    std::optional<u16> local;
    std::optional<u16> killer;
    u32 bombs;
    std::string want;
  };
  const Case cases[] = {
      {"tick 12345", 12345, u16{1}, std::nullopt, 0, "minute 20:34 · world #7"},
      {"tick 5", 5, u16{1}, std::nullopt, 0, "minute 0:00 · world #7"},
      {"killed by a realm, bombs taken", 600, u16{1}, u16{2}, 3, "minute 1:00 · 3 bombs taken · killed by Zug · world #7"},
      {"a viewer", 600, std::nullopt, std::nullopt, 0, "minute 1:00 · world #7"},
  };
  for (const Case& c : cases) {
    m.tick = c.tick;
    m.players[1].conquered_by = c.killer;
    EXPECT_EQ(summary_minute_line(m, c.local, c.bombs), c.want) << c.what;
  }
}

// In a centred column, as the end card lays it out, the captions stand over
// their columns: the right edge of POP and LAND at the right edge of the first
// row's figures.
TEST(MatchSummary, TheCaptionsStandOverTheirColumns) {
  const sim::Match m = eight_realms();
  Hud hud;
  HudInput in;
  in.match = &m;
  in.local_realm = 1;
  HudActions actions;
  ui::testing::Harness h{{900, 700}};
  std::vector<std::pair<std::string, ui::Rect>> texts;
  h.settle([&](ui::Ui& root) {
    ui::Ui column = root.child_ui(root.max_rect(), ui::Layout::top_down(ui::Align::Center));
    end_chronicle(column, std::nullopt, m, in, hud, actions);
    texts.clear();
    for (const ui::ClippedShape& c : root.ctx().graphics().list(root.layer_id()))
      if (const auto* t = std::get_if<ui::TextShape>(&c.shape))
        texts.emplace_back(t->galley->text(), ui::Rect::from_min_size(t->pos, t->galley->size()));
  });
  const auto right_of = [&](std::string_view text) -> std::optional<f32> {
    for (const auto& [t, r] : texts)
      if (t == text) return r.max.x;
    return std::nullopt;
  };
  const std::string land = fmt::format("{:.1f}%", sim::realm_land_percent(m, 1).percent);
  ASSERT_TRUE(right_of("POP"));
  ASSERT_TRUE(right_of("LAND"));
  ASSERT_TRUE(right_of(land));
  EXPECT_NEAR(*right_of("LAND"), *right_of(land), 1.0f);
  EXPECT_NEAR(*right_of("POP"), *right_of("LAND") - 60, 1.0f);
}

// The whole body in one column: the sheet's title row with its close button,
// the line under it, the table's captions and the minute line, top to bottom;
// the close button is left to the panel around the body.
TEST(MatchSummary, TheWholeBodyTopToBottom) {
  sim::Match m = eight_realms();
  m.settings.seed = 7;
  m.tick = 600;
  Hud hud;
  HudInput in;
  in.match = &m;
  in.local_realm = 7;
  HudActions actions;
  ui::testing::Harness h{{900, 700}};
  std::vector<std::pair<std::string, ui::Rect>> texts;
  h.settle([&](ui::Ui& root) {
    match_summary_body(root, "R1 wins", "You held out to the end.", std::nullopt, m, in, hud, actions);
    texts.clear();
    for (const ui::ClippedShape& c : root.ctx().graphics().list(root.layer_id()))
      if (const auto* t = std::get_if<ui::TextShape>(&c.shape))
        texts.emplace_back(t->galley->text(), ui::Rect::from_min_size(t->pos, t->galley->size()));
  });
  const auto top_of = [&](std::string_view text) -> std::optional<f32> {
    for (const auto& [t, r] : texts)
      if (t == text) return r.min.y;
    return std::nullopt;
  };
  const auto title = top_of("R1 wins"), line = top_of("You held out to the end."), realm = top_of("REALM"),
             minute = top_of("minute 1:00 · world #7"), own = top_of("R7");
  ASSERT_TRUE(title && line && realm && minute && own) << ::testing::PrintToString(texts.size());
  EXPECT_LT(*title, *line);
  EXPECT_LT(*line, *realm);
  EXPECT_LT(*realm, *own) << "the local realm's own row, seventh";
  EXPECT_LT(*own, *minute);
  EXPECT_FALSE(top_of("R6")) << "no row for the sixth";
  EXPECT_TRUE(actions.empty());
}

// The chronicle's section: left out for a single land sample and no moment;
// with two samples the caption and the land race's chart stand alone; the
// moments come best first.
TEST(MatchSummary, TheChronicleSection) {
  const sim::Match m = eight_realms();
  HudInput in;
  in.match = &m;
  HudActions actions;
  const ChronicleSample sample_a{.tick = 600, .shares = {{1, 20.0f}, {2, 17.5f}}};
  const ChronicleSample sample_b{.tick = 1200, .shares = {{1, 22.0f}, {2, 17.5f}}};
  struct Case {
    const char* what;
    std::vector<ChronicleSample> samples;
    std::vector<ChronicleEntry> moments;
    bool section;
    bool chart;
    std::vector<std::string> rows;  // top to bottom
  };
  const Case cases[] = {
      {"one sample, no moment", {sample_a}, {}, false, false, {}},
      {"two samples, no moment", {sample_a, sample_b}, {}, true, true, {}},
      {"moments best first", {sample_a},
       {{"low", 1, 100, 1}, {"high", 3, 200, 2}, {"middle", 2, 300, 3}}, true, false,
       {chronicle_row_text(20, "high"), chronicle_row_text(30, "middle"), chronicle_row_text(10, "low")}},
  };
  for (const Case& c : cases) {
    Hud hud;
    hud.feed_state.chronicle_samples = c.samples;
    hud.feed_state.chronicle = c.moments;
    ui::testing::Harness h{{900, 700}};
    std::vector<std::pair<std::string, f32>> texts;
    h.settle([&](ui::Ui& root) {
      end_chronicle(root, std::nullopt, m, in, hud, actions);
      texts.clear();
      for (const ui::ClippedShape& shape : root.ctx().graphics().list(root.layer_id()))
        if (const auto* t = std::get_if<ui::TextShape>(&shape.shape)) texts.emplace_back(t->galley->text(), t->pos.y);
    });
    const auto has = [&](std::string_view prefix) {
      return std::ranges::any_of(texts, [&](const auto& t) { return t.first.starts_with(prefix); });
    };
    EXPECT_EQ(has("The chronicle") || has("THE CHRONICLE"), c.section) << c.what;
    EXPECT_EQ(has("R1 leads with"), c.chart) << c.what;
    std::vector<std::pair<f32, std::string>> rows;
    for (const auto& [text, y] : texts)
      if (std::ranges::find(c.rows, text) != c.rows.end()) rows.emplace_back(y, text);
    std::ranges::sort(rows);
    std::vector<std::string> order;
    for (const auto& [y, text] : rows) order.push_back(text);
    EXPECT_EQ(order, c.rows) << c.what;
  }
}

TEST(MatchSummary, TheBestMomentOfTheLocalRealm) {
  const std::vector<ChronicleEntry> chronicle{
      {"a", 4, 100, 1}, {"b", 9, 300, 2}, {"c", 7, 250, 1}, {"d", 7, 120, 1}, {"e", 7, 120, 1}, {"f", 2, 10, 1},
  };
  const std::optional<ChronicleEntry> best = best_moment_of(chronicle, 1);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->text, "e") << "equal scores: the smaller tick, then the later moment";
  EXPECT_FALSE(best_moment_of(chronicle, 3));
}

TEST(MatchSummary, OnlyInvadersWithABadgeAreListed) {
  sim::Match m = test_support::three_named_realms();
  EXPECT_TRUE(collect_invader_badges(m).empty()) << "no invaders";
  sim::Outsiders cast;
  cast.cast.push_back(sim::Outsider{.name = "Atlantis", .how = sim::Entry::Island{}});
  cast.cast.push_back(sim::Outsider{.name = "Ticino", .how = sim::Entry::Door{}});
  cast.cast.push_back(sim::Outsider{.name = "Moon", .how = sim::Entry::Drop{}});
  m.settings.outsiders = cast;
  for (const u16 r : {u16{1}, u16{2}, u16{3}}) {
    m.players[r].outsider = true;
    m.players[r].outsider_group = static_cast<u8>(r - 1);
    m.modes->outsider_state.push_back(sim::LiveOutsider{.realm = r});
  }
  EXPECT_EQ(collect_invader_badges(m), (std::vector<std::pair<u16, InvaderBadge>>{
                                           {1, InvaderBadge::Atlantis}, {3, InvaderBadge::LunarReich}}))
      << "a neighbour has no badge";
}

// ---- the badges

const ui::CircleShape& circle(const std::vector<ui::Shape>& shapes, usize i) {
  return std::get<ui::CircleShape>(shapes.at(i));
}

TEST(InvaderBadges, SizesScaleTheBadgeAboutItsCentre) {
  struct Case {
    const char* what;
    ui::Rect rect;
    bool drawn;
    f32 disc, ring_radius, ring_width;
  };
  const Case cases[] = {
      {"under 2 points", ui::Rect::from_min_size({0, 0}, {1.9f, 10}), false, 0, 0, 0},
      {"2 points", ui::Rect::from_min_size({0, 0}, {2, 10}), true, 1, 0.5f, 1},
      {"32 points", ui::Rect::from_min_size({0, 0}, {32, 32}), true, 16, 15.04f, 1.92f},
      {"64 x 32 as 32", ui::Rect::from_min_size({0, 0}, {64, 32}), true, 16, 15.04f, 1.92f},
      {"64 points", ui::Rect::from_min_size({0, 0}, {64, 64}), true, 32, 30.08f, 3.84f},
  };
  for (const Case& c : cases) {
    for (const InvaderBadge kind : {InvaderBadge::Atlantis, InvaderBadge::Aliens, InvaderBadge::LunarReich}) {
      const std::vector<ui::Shape> shapes = badge_shapes(c.rect, kind);
      ASSERT_EQ(!shapes.empty(), c.drawn) << c.what;
      if (!c.drawn) continue;
      EXPECT_EQ(circle(shapes, 0).center, c.rect.center()) << c.what;
      EXPECT_NEAR(circle(shapes, 0).radius, c.disc, 1e-4) << c.what;
      EXPECT_NEAR(circle(shapes, 1).radius, c.ring_radius, 1e-4) << c.what;
      EXPECT_NEAR(circle(shapes, 1).stroke.width, c.ring_width, 1e-4) << c.what;
    }
  }
}

// Every point of a shape, relative to the badge's centre.
std::vector<ui::Vec2> points_of(const std::vector<ui::Shape>& shapes, ui::Pos2 c) {
  std::vector<ui::Vec2> out;
  for (const ui::Shape& s : shapes) {
    if (const auto* l = std::get_if<ui::LineSegmentShape>(&s))
      for (const ui::Pos2 p : l->points) out.push_back(p - c);
    if (const auto* p = std::get_if<ui::PathShape>(&s))
      for (const ui::Pos2 q : p->points) out.push_back(q - c);
    if (const auto* k = std::get_if<ui::CircleShape>(&s)) out.push_back({k->radius, k->radius});
    if (const auto* m = std::get_if<ui::MeshShape>(&s))
      for (const ui::Vertex& v : m->mesh->vertices) out.push_back(v.pos - c);
  }
  return out;
}

TEST(InvaderBadges, ABiggerBadgeIsTheSmallerMagnified) {
  for (const InvaderBadge kind : {InvaderBadge::Atlantis, InvaderBadge::Aliens, InvaderBadge::LunarReich}) {
    const ui::Rect small = ui::Rect::from_min_size({0, 0}, {32, 32});
    const ui::Rect big = ui::Rect::from_min_size({100, 50}, {64, 64});
    std::vector<ui::Shape> a = badge_shapes(small, kind), b = badge_shapes(big, kind);
    ASSERT_EQ(a.size(), b.size());
    // The ring (second shape) keeps its own width rule; the rest doubles.
    a.erase(a.begin() + 1);
    b.erase(b.begin() + 1);
    const std::vector<ui::Vec2> pa = points_of(a, small.center()), pb = points_of(b, big.center());
    ASSERT_EQ(pa.size(), pb.size());
    for (usize i = 0; i < pa.size(); ++i) {
      EXPECT_NEAR(pb[i].x, 2 * pa[i].x, 1e-3) << invader_badge_name(kind) << " point " << i;
      EXPECT_NEAR(pb[i].y, 2 * pa[i].y, 1e-3) << invader_badge_name(kind) << " point " << i;
    }
  }
  // The moon's mesh: 25 pairs of points, 48 triangles.
  const std::vector<ui::Shape> moon = badge_shapes(ui::Rect::from_min_size({0, 0}, {32, 32}), InvaderBadge::LunarReich);
  const auto& mesh = std::get<ui::MeshShape>(moon.at(2)).mesh;
  EXPECT_EQ(mesh->vertices.size(), 50u);
  EXPECT_EQ(mesh->indices.size(), 144u);
}

TEST(InvaderBadges, TheTooltipDescribesTheKindDrawn) {
  struct Case {
    InvaderBadge kind;
    std::string name, description;
  };
  const Case cases[] = {
      {InvaderBadge::Atlantis, "Atlantis", "Atlantis, risen from the Atlantic: a trident over a wave"},
      {InvaderBadge::Aliens, "Aliens", "The aliens, landed from space: a saucer with three lights"},
      {InvaderBadge::LunarReich, "The Lunar Reich",
       "The Lunar Reich, the villains from the Moon: a grumpy moon with a monocle and a wedge of cheese"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(invader_badge_name(c.kind), c.name);
    ui::testing::Harness h{ui::Vec2{200, 100}};
    const ui::Rect rect = ui::Rect::from_min_size({20, 20}, {28, 28});
    const auto body = [&](ui::Ui& ui) { badge_icon_widget(ui, rect, c.kind, ui::Id::make("end_emblem").with(u64{3})); };
    h.move(rect.center());
    h.frame(body);
    h.runner().set_time_step(0.3);
    for (int i = 0; i < 3; ++i) h.frame(body);  // past the tooltip's delay
    const ui::WidgetReport* tip = h.report(ui::WidgetType::Label, c.description);
    const bool shown = tip && tip->layer.order == ui::Order::Tooltip;
    EXPECT_TRUE(shown) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
