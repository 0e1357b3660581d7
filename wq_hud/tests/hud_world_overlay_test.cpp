// The world overlay pass over a staged match in a headless GUI: the fronts'
// labels and their places, the start markers, the countdown groups, the odds
// bar, the loss boxes and floaters, read from the texts and rectangles painted
// on the pass's layer.
#include <gtest/gtest.h>

#include <cmath>

#include "wq_hud/frame/world_overlay.h"
#include "wq_hud/marks/pick_overlay.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

struct OverlayPainted {
  std::string text;
  ui::Pos2 at;
  Color32 colour;
};

class WorldOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    m_.players[1].troops = 1200;
    m_.players[2].troops = 800;
    in_.match = &m_;
  }
  // Runs the pass; keeps its result and the texts it painted.
  std::vector<ui::Rect> run(std::optional<ui::Pos2> cursor = std::nullopt) {
    std::vector<ui::Rect> result;
    for (int i = 0; i < 2; ++i) {  // the first frame bakes the fonts
      h_.frame_ctx([&](ui::Context& ctx) {
        result = world_overlay_pass(ctx, in_, cursor, false, panels_, {});
        texts_.clear();
        for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("world_overlay")}))
          if (const auto* t = std::get_if<ui::TextShape>(&s.shape))
            texts_.push_back({t->galley->text(), t->pos,
                               t->override_text_color.value_or(t->galley->job->sections.empty()
                                                                   ? t->fallback_color
                                                                   : t->galley->job->sections[0].format.color)});
      });
    }
    return result;
  }
  bool painted(std::string_view text) const {
    return std::any_of(texts_.begin(), texts_.end(), [&](const OverlayPainted& p) { return p.text == text; });
  }
  template <class F>
  auto in_frame(F f) {
    decltype(f(h_.ctx())) out{};
    for (int i = 0; i < 2; ++i) h_.frame_ctx([&](ui::Context& ctx) { out = f(ctx); });
    return out;
  }
  sim::AttackState& attack(u16 attacker, u16 target, f64 troops) {
    sim::AttackState a;
    a.id = static_cast<u32>(m_.attacks.size()) + 1;
    a.attacker = attacker;
    a.target = target;
    a.troops = troops;
    m_.attacks.push_back(a);
    return m_.attacks.back();
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_named_realms();
  HudInput in_;
  ui::PanelRects panels_;
  std::vector<OverlayPainted> texts_;
};

TEST_F(WorldOverlay, FrontLabelsMoveDownTwiceAndGiveUp) {
  std::vector<FrontLabel> fronts{{.troops = 500, .x = 400, .y = 300, .attacker = 2, .target = 1}};
  in_.front_labels = fronts;
  const std::optional<ui::Rect> alone = in_frame([&](ui::Context& ctx) { return place_front_labels(ctx, in_, panels_)[0]; });
  ASSERT_TRUE(alone);
  const f32 step = alone->height() + 2;
  struct Case {
    std::string_view name;
    f32 panel_bottom;  // a panel over the label's column from y 0 to here
    std::optional<f32> moved;  // how far the label went down, none: not shown
  };
  const Case cases[] = {
      {"free", 0, 0.0f},
      {"over its place", alone->max.y, step},
      {"over its place and the first move", alone->max.y + step, 2 * step},
      {"over all three places", alone->max.y + 2 * step, std::nullopt},
  };
  for (const Case& c : cases) {
    panels_.clear();
    if (c.panel_bottom > 0) panels_.push_back({"realm", ui::Rect{{300, 0}, {500, c.panel_bottom}}});
    const std::optional<ui::Rect> box = in_frame([&](ui::Context& ctx) { return place_front_labels(ctx, in_, panels_)[0]; });
    ASSERT_EQ(box.has_value(), c.moved.has_value()) << c.name;
    const std::vector<ui::Rect> result = run();
    if (!box) {
      EXPECT_TRUE(result.empty()) << c.name << ": an unplaced label is not in the result";
      EXPECT_FALSE(painted("500 \u25b6")) << c.name;
      continue;
    }
    EXPECT_FLOAT_EQ(box->min.y - alone->min.y, *c.moved) << c.name;
    EXPECT_TRUE(painted("500 \u25b6")) << c.name;
  }
}

TEST_F(WorldOverlay, TheLocalRealmsFrontKeepsTheCommonPlace) {
  std::vector<FrontLabel> fronts{{.troops = 9000, .x = 400, .y = 300, .attacker = 2, .target = 1},
                                 {.troops = 100, .x = 400, .y = 300, .attacker = 1, .target = 2}};
  in_.front_labels = fronts;
  in_.local_realm = 1;
  const auto boxes = in_frame([&](ui::Context& ctx) { return place_front_labels(ctx, in_, panels_); });
  ASSERT_TRUE(boxes[0] && boxes[1]);
  EXPECT_FLOAT_EQ(boxes[1]->center().y, 300) << "the local realm's attack stays";
  EXPECT_FLOAT_EQ(boxes[0]->min.y, boxes[1]->min.y + boxes[1]->height() + 2);
  in_.local_realm.reset();
  const auto spectator = in_frame([&](ui::Context& ctx) { return place_front_labels(ctx, in_, panels_); });
  EXPECT_FLOAT_EQ(spectator[0]->center().y, 300) << "a spectator sees the bigger front first";
}

TEST_F(WorldOverlay, TheStartPhaseShowsMarkersAndNoRealmLabels) {
  m_.spawn_phase = true;
  m_.players[1].start = 50 * 300 + 50;
  m_.players[2].start = 50 * 300 + 150;
  std::vector<RealmAnchor> anchors{{300, 1, 300}, {700, 2, 300}, {1000, 3, 300}};
  in_.realm_anchors = anchors;
  in_.local_realm = 1;
  EXPECT_TRUE(run().empty());
  EXPECT_TRUE(painted("Bern \u00b7 YOU"));
  EXPECT_TRUE(painted("Zug"));
  EXPECT_FALSE(painted("Uri")) << "a realm without a start has no marker";
  EXPECT_FALSE(painted("1.2K")) << "no troop labels";

  m_.spawn_phase = false;
  EXPECT_FALSE(run().empty());
  EXPECT_FALSE(painted("Bern \u00b7 YOU"));
}

TEST_F(WorldOverlay, ATribesMarkerNameShowsNearTheCursorWhenCrowded) {
  m_.spawn_phase = true;
  m_.players[3].kind = sim::RealmKind::Tribe;
  m_.players[2].start = 1;
  m_.players[3].start = 2;
  std::vector<RealmAnchor> anchors{{600, 2, 300}, {630, 3, 300}};  // 30 points apart: closer than Uri's width + 20
  in_.realm_anchors = anchors;
  const struct {
    std::optional<ui::Pos2> cursor;
    bool shown;
  } cases[] = {{std::nullopt, false}, {ui::Pos2{644.9f, 300}, true}, {ui::Pos2{645, 300}, false}, {ui::Pos2{630, 300}, true}};
  for (const auto& c : cases) {
    run(c.cursor);
    EXPECT_EQ(painted("Uri"), c.shown) << (c.cursor ? c.cursor->x : -1);
    EXPECT_TRUE(painted("Zug")) << "a player's marker is always named";
  }
}

TEST_F(WorldOverlay, CountdownsGatherWithin28Points) {
  const CountdownMark marks[] = {{0, 12.4f, 510, 400}, {0, 9.6f, 500, 400}, {0, 30, 500, 428}, {0, 5, 900, 400}};
  const std::vector<CountdownGroup> groups = in_frame([&](ui::Context& ctx) { return countdown_groups(ctx, marks); });
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].text, "5s");
  EXPECT_EQ(groups[1].text, "x3 \u00b7 10s");
  EXPECT_EQ(groups[1].at, (ui::Pos2{500, 384})) << "16 points above the 9.6 s mark";

  const CountdownMark late[] = {{0, -3, 100, 100}};
  EXPECT_EQ(in_frame([&](ui::Context& ctx) { return countdown_groups(ctx, late); })[0].text, "0s");
  // Out of reach of each other but with boxes that overlap: merged, the sooner place kept.
  const CountdownMark near[] = {{0, 200, 100, 100}, {0, 120, 130, 100}};
  const auto merged = in_frame([&](ui::Context& ctx) { return countdown_groups(ctx, near); });
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].text, "x2 \u00b7 120s");
  EXPECT_EQ(merged[0].at, (ui::Pos2{130, 84}));
}

TEST_F(WorldOverlay, InterceptionsGatherAroundTheYoungestMark) {
  // In list order the first mark (1.5 s old) would gather all three (the third is exactly 28
  // points from it); the youngest starts the group and the third is 29.7 away.
  const CaptionMark marks[] = {{500, 400, 1.5f, 0}, {510, 400, 0.2f, 0}, {500, 428, 1.3f, 0}, {900, 400, 1.7f, 0}};
  in_.caption_marks = marks;
  run();
  std::vector<std::pair<std::string, u8>> captions;
  for (const OverlayPainted& t : texts_)
    if (t.text.starts_with("INTERCEPTED")) captions.emplace_back(t.text, t.colour.a);
  EXPECT_EQ(captions, (std::vector<std::pair<std::string, u8>>{{"INTERCEPTED \u00d72", 255}, {"INTERCEPTED", 191}}))
      << "the pair at the youngest's age, the lone mark a quarter faded, the mark past 1.6 s gone";
}

TEST(WorldOverlayOdds, TheFillByBalanceAndAirScale) {
  struct Case {
    f64 balance;
    f32 lo, hi;
    f32 fill;
  } cases[] = {
      {1.0, 1, 1, 1},        {3.0, 1, 1, 1},        {1.5, 1.5f, 1.5f, 1}, {0.75, 1.5f, 1.5f, 0.5f},
      {-0.75, 1.5f, 1, -0.5f}, {-2, 1, 1, -1},       {0, 1, 1, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(odds_fill(c.balance, c.lo, c.hi), c.fill) << c.balance;
  EXPECT_EQ(air_bonus_text(1.5), "AIR +50%");
  EXPECT_EQ(air_bonus_text(1.225), "AIR +23%");
  EXPECT_EQ(air_bonus_text(1.0), std::nullopt);
}

TEST_F(WorldOverlay, ThePullingBackLabelIsGreyAndKeepsItsBar) {
  attack(1, 2, 700).retreating = true;
  m_.air->air_balance[1] = 5;
  std::vector<FrontLabel> fronts{{.troops = 700, .x = 500, .y = 300, .attacker = 1, .target = 2, .retreating = true}};
  in_.front_labels = fronts;
  run();
  const auto it = std::find_if(texts_.begin(), texts_.end(), [](const OverlayPainted& p) { return p.text == "700 \u25c0"; });
  ASSERT_NE(it, texts_.end());
  EXPECT_EQ(it->colour, Color32::from_rgb(132, 142, 166));
}

TEST_F(WorldOverlay, LossBoxesBelowOneAndFloaters) {
  const LossBox boxes[] = {{0.5, 300, 300, 1, 1}, {2500, 600, 300, 2, 1}};
  const WorldFloater gains[] = {{1500, 200, 200, 0.25f}};
  const WorldFloater losses[] = {{40, 800, 200, 0.5f}};
  in_.loss_boxes = boxes;
  in_.gain_floaters = gains;
  in_.loss_floaters = losses;
  run();
  EXPECT_FALSE(painted("\u22121")) << "a loss below 1 shows no box";
  EXPECT_FALSE(painted("\u22120.5"));
  EXPECT_TRUE(painted("\u22122.5K"));
  EXPECT_TRUE(painted("+1.5K"));
  EXPECT_TRUE(painted("\u221240"));
}

TEST_F(WorldOverlay, TheCultureBadgesOverAFrontLabel) {
  sim::AttackState& a = attack(1, 2, 900);
  for (u32 y = 0; y < 20; ++y) a.front.insert(y * 300 + 99);  // along the border, on plains
  m_.players[1].culture = sim::Culture::Poland;
  std::vector<FrontLabel> fronts{{.troops = 900, .x = 500, .y = 300, .attacker = 1, .target = 2}};
  in_.front_labels = fronts;
  struct Case {
    std::string_view name;
    bool cultures;
    bool badge;
  } cases[] = {{"cultures on: the Polish cavalry", true, true}, {"cultures off", false, false}};
  for (const Case& c : cases) {
    m_.settings.cultures = c.cultures;
    run();
    EXPECT_EQ(painted("CAVALRY +15%"), c.badge) << c.name;
    EXPECT_FALSE(painted("DEAR LEADER")) << c.name;
  }
}

TEST_F(WorldOverlay, WhoLaunchedTheWarheadsAndTheDamagedShips) {
  const NukeTag tags[] = {{.count = 2, .launcher = 1, .at_us = 1, .screen_point = {400, 400}}};
  in_.nuke_tags = tags;
  const u32 slot = sim::testing::put_structure(m_, 2, sim::UnitKind::Port, 150);
  const ShipMark ships[] = {{slot, 0.5f, 700, 300}};
  in_.ship_marks = ships;
  usize amber_bars = 0;
  for (int i = 0; i < 2; ++i)
    h_.frame_ctx([&](ui::Context& ctx) {
      world_overlay_pass(ctx, in_, std::nullopt, false, panels_, {});
      amber_bars = 0;
      for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("world_overlay")}))
        if (const auto* r = std::get_if<ui::RectShape>(&s.shape))
          amber_bars += r->fill == Color32::from_rgb(235, 150, 60) && std::abs(r->rect.center().y - 289) < 0.01f;
    });
  EXPECT_EQ(amber_bars, 1u) << "a half-health bar 11 points over the ship";
  run();
  EXPECT_TRUE(painted("2 from Bern"));
}

// Whatever the anchors, no label of the pass touches a panel of the frame.
TEST_F(WorldOverlay, NoLabelOverAPanel) {
  panels_ = {{"realm", ui::Rect{{12, 12}, {352, 190}}},
             {"clock", ui::Rect{{1030, 12}, {1268, 262}}},
             {"dock", ui::Rect{{510, 570}, {770, 708}}}};
  sim::Match big = sim::testing::arms_match(300, 100, 40);
  for (usize r = 1; r < big.players.size(); ++r) {
    big.players[r].tiles = static_cast<u32>(r * 37 % 900);
    big.players[r].troops = static_cast<f64>(r * 1000);
  }
  in_.match = &big;
  in_.local_realm = 3;
  in_.camera_distance = 700;
  std::vector<RealmAnchor> anchors;
  for (u16 r = 1; r < big.players.size(); ++r)
    anchors.push_back({static_cast<f32>(r * 97 % 1280), r, static_cast<f32>(r * 53 % 720)});
  std::vector<FrontLabel> fronts{{.troops = 50, .x = 340, .y = 180, .attacker = 1, .target = 2},
                                 {.troops = 60, .x = 700, .y = 400, .attacker = 2, .target = 3}};
  in_.realm_anchors = anchors;
  in_.front_labels = fronts;
  const std::vector<ui::Rect> rects = run();
  EXPECT_GT(rects.size(), 5u);
  for (const ui::Rect& r : rects)
    for (const ui::NamedRect& p : panels_)
      EXPECT_FALSE(r.min.x <= p.rect.max.x && r.max.x >= p.rect.min.x && r.min.y <= p.rect.max.y && r.max.y >= p.rect.min.y)
          << p.name << " under a label at " << r.min.x << "," << r.min.y;
}

// ---- the building paths' overlay

TEST(PickOverlay, MarkersFadeInWithTheCameraDistance) {
  const struct {
    f32 distance, alpha;
  } cases[] = {{500, 0}, {550, 0}, {575, 0.3125f}, {600, 1}, {2000, 1}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(pick_marker_alpha(c.distance), c.alpha) << c.distance;
}

TEST(PickOverlay, FloaterTextsAndFades) {
  struct Case {
    PickFloater f;
    std::string text;
    f32 fade;
  } cases[] = {
      {{.kind = 0, .amount = 1200, .age = 0}, "Battery \u22121.2K", 1},
      {{.kind = 1, .amount = 40, .age = 1.2f}, "MINES \u221240", 1},
      {{.kind = 3, .amount = 0.5, .age = 1.4f}, "SHELTERED", 0.5f},
      {{.kind = 3, .amount = 2500, .age = 1.6f}, "SHELTERED \u00b7 2.5K saved", 0},
      {{.kind = 2, .age = 1.6f}, "Defused", 0.4f},
      {{.kind = 2, .age = 2}, "Defused", 0},
      {{.kind = 6, .value = 30}, "SAM -30%", 1},
      {{.kind = 7, .value = 5}, "COAST -5%", 1},
      {{.kind = 8, .amount = 90}, "+90", 1},
      {{.kind = 9, .value = 40}, "SALVAGED +40 lab ticks", 1},
      {{.kind = 4}, "CRACKED", 1},
      {{.kind = 5}, "MENDED", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pick_floater_text(c.f), c.text);
    EXPECT_NEAR(pick_floater_fade(c.f), c.fade, 1e-5f) << c.text << " at " << c.f.age;
  }
  EXPECT_EQ(pick_name(sim::PickKind::PatentOffice), "Think Tank");
  EXPECT_EQ(pick_family_colour(sim::PickKind::Exchange), Color32::from_rgb(255, 205, 82));
}

class PickOverlayFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    in_.match = &m_;
    in_.camera_distance = 800;
  }
  // The overlay's shapes of one frame.
  std::vector<ui::ClippedShape> run() {
    std::vector<ui::ClippedShape> out;
    for (int i = 0; i < 2; ++i)
      h_.frame_ctx([&](ui::Context& ctx) {
        draw_pick_overlay(ctx, in_, false);
        out = ctx.graphics().list({ui::Order::Background, ui::Id::make("pick_overlay")});
      });
    return out;
  }
  // The trench lines: 0.8 and 0.45 of the marker's radius wide (the emblems draw thinner ones).
  static usize count_lines(const std::vector<ui::ClippedShape>& shapes) {
    return static_cast<usize>(std::count_if(shapes.begin(), shapes.end(), [](const ui::ClippedShape& s) {
      const auto* line = std::get_if<ui::LineSegmentShape>(&s.shape);
      return line && (line->stroke.width == 0.8f * 9 || line->stroke.width == 0.45f * 9);
    }));
  }
  static std::optional<ui::Rect> bubble(const std::vector<ui::ClippedShape>& shapes) {
    for (const ui::ClippedShape& s : shapes)
      if (const auto* r = std::get_if<ui::RectShape>(&s.shape); r && r->fill.r > 200 && r->fill.g < 100) return r->rect;
    return std::nullopt;
  }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_named_realms();
  HudInput in_;
};

TEST_F(PickOverlayFrame, LinksUpTo100MarkersAndBadgesBeyond) {
  std::vector<PickMarker> markers;
  for (u32 i = 0; i < 101; ++i)
    markers.push_back({.tile = i, .at = {static_cast<f32>(20 + (i % 20) * 60), static_cast<f32>(300 + (i / 20) * 60)}, .owner = 1});
  sim::PostLink link;
  link.a = 0;
  link.b = 1;
  m_.trenches.push_back(link);
  sim::PostLink unseen;
  unseen.a = 0;
  unseen.b = 500;  // no marker in view
  m_.trenches.push_back(unseen);
  in_.pick_markers = std::span(markers).first(100);
  EXPECT_EQ(count_lines(run()), 2u) << "one trench: its tan line and the dark line over it";
  in_.pick_markers = markers;
  EXPECT_EQ(count_lines(run()), 0u) << "101 markers: small badges, no links";
}

TEST_F(PickOverlayFrame, ACableWearsTheSwissCulturesColour) {
  std::vector<PickMarker> markers{{.tile = 0, .at = {200, 300}, .owner = 1}, {.tile = 1, .at = {400, 300}, .owner = 1}};
  sim::PostLink cable;
  cable.a = 0;
  cable.b = 1;
  cable.cable = true;
  m_.trenches.push_back(cable);
  in_.pick_markers = markers;
  const sim::CultureCard* swiss = sim::culture_by_id(u8{3});
  ASSERT_TRUE(swiss);
  const Color32 want = Color32::from_rgba_unmultiplied(swiss->colour[0], swiss->colour[1], swiss->colour[2], 242);
  std::vector<Color32> lines;
  for (const ui::ClippedShape& s : run())
    if (const auto* line = std::get_if<ui::LineSegmentShape>(&s.shape);
        line && line->points[0] == markers[0].at && line->points[1] == markers[1].at) {
      EXPECT_EQ(line->stroke.width, 1.0f) << "max(0.1 R, 1) points";
      lines.push_back(line->stroke.color);
    }
  ASSERT_EQ(lines.size(), 1u) << "one line from post to post";
  EXPECT_EQ(lines[0], want);
}

TEST_F(PickOverlayFrame, TheBubbleOverALitFuse) {
  std::vector<PickMarker> markers{{.fuse_lit = 1, .secs_left = 3, .tile = 4, .at = {600, 500}, .owner = 1, .pick = 2}};
  in_.pick_markers = markers;
  const std::optional<ui::Rect> seen = bubble(run());
  ASSERT_TRUE(seen);
  EXPECT_FLOAT_EQ(seen->max.y, 500 - 36) << "above the marker";
  in_.camera_distance = 300;
  const std::optional<ui::Rect> close = bubble(run());
  ASSERT_TRUE(close) << "the bubble shows whatever the zoom";
  EXPECT_FLOAT_EQ(close->max.y, 500 - 22);
  markers[0].at = {600, 150};
  const std::optional<ui::Rect> top = bubble(run());
  ASSERT_TRUE(top);
  EXPECT_GT(top->min.y, 150) << "near the top it drops below its post";
}

TEST_F(PickOverlayFrame, TheOutlineBlinksUnder4Seconds) {
  std::vector<PickMarker> markers{{.fuse_lit = 1, .secs_left = 3, .tile = 4, .at = {600, 500}, .owner = 1, .pick = 2}};
  in_.pick_markers = markers;
  auto outline = [&](f32 clock) {
    in_.anim_time = clock;
    for (const ui::ClippedShape& s : run())
      if (const auto* r = std::get_if<ui::RectShape>(&s.shape); r && r->stroke.width == 2) return r->stroke.color;
    return Color32{};
  };
  EXPECT_EQ(outline(0.1f), Color32::from_rgb(242, 244, 248));
  EXPECT_EQ(outline(0.25f), Color32::from_rgb(18, 20, 28));
  markers[0].secs_left = 4;
  EXPECT_EQ(outline(0.1f), Color32::from_rgb(18, 20, 28));
}

}  // namespace
}  // namespace wq::hud
