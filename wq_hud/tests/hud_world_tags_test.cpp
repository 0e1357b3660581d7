// The world tags (planes, hubs, troops, floating texts, alerts) and the nuke
// origin tags, painted on a layer of a headless GUI and read back as shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <tuple>

#include "wq_hud/marks/frame_marks.h"
#include "wq_hud/marks/nuke_tags.h"
#include "wq_hud/marks/world_tags.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using ui::Color32;

constexpr Color32 TAG_RED = Color32::from_rgb(255, 92, 92);
constexpr Color32 TAG_GREEN = Color32::from_rgb(94, 227, 111);
constexpr Color32 TAG_WHITE = Color32::from_rgb(242, 244, 248);

struct TagPainted {
  std::string text;
  ui::Pos2 at;
  Color32 colour;
};

class OverlayTags : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  template <class F>
  void paint(F draw) {
    for (int i = 0; i < 2; ++i) {  // the first frame bakes the fonts
      h_.frame_ctx([&](ui::Context& ctx) {
        const ui::LayerId layer{ui::Order::Background, ui::Id::make("tags")};
        ui::Painter p(ctx, layer, ctx.screen_rect());
        draw(p);
        texts_.clear();
        fills_.clear();
        outlines_.clear();
        lines_.clear();
        for (const ui::ClippedShape& s : ctx.graphics().list(layer)) {
          if (const auto* t = std::get_if<ui::TextShape>(&s.shape))
            texts_.push_back({t->galley->text(), t->pos, t->override_text_color.value_or(t->fallback_color)});
          else if (const auto* r = std::get_if<ui::RectShape>(&s.shape))
            (r->stroke.width > 0 && r->fill.a == 0 ? outlines_ : fills_).push_back(*r);
          else if (const auto* l = std::get_if<ui::LineSegmentShape>(&s.shape))
            lines_.push_back(*l);
        }
      });
    }
  }
  void world(std::span<const WorldTag> tags, std::optional<u16> viewer = 1) {
    paint([&](ui::Painter& p) { draw_world_tags(p, viewer, tags, false, covered_); });
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const TagPainted& t : texts_) out.push_back(t.text);
    return out;
  }
  // The box of the n-th painted tag (its fill).
  ui::Rect box(usize n) const { return fills_.at(n).rect; }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_named_realms();
  ui::PanelRects covered_;
  std::vector<TagPainted> texts_;
  std::vector<ui::RectShape> fills_, outlines_;
  std::vector<ui::LineSegmentShape> lines_;
};

WorldTag tagged_at(WorldTag t, f32 x, f32 y) {
  t.x = x;
  t.y = y;
  return t;
}

TEST_F(OverlayTags, WorldTagTexts) {
  EXPECT_EQ(landing_tag_text(120, 3400), "LANDS 0:12 \u00b7 3.4K");
  EXPECT_EQ(troops_lands_text(3400, 121), "3.4K \u00b7 lands 0:13");
  std::vector<WorldTag> tags{
      tagged_at({.kind = WorldTag::Troops{.troops = 900}}, 100, 100),
      tagged_at({.kind = WorldTag::Troops{.landing_known = true, .ticks_left = 50, .cut_shown = true, .cut = 25, .troops = 1500}},
         300, 100),
      tagged_at({.kind = WorldTag::Alert{"ENCIRCLED"}}, 500, 100),
      tagged_at({.kind = WorldTag::Hub{}}, 700, 100),
  };
  world(tags);
  EXPECT_EQ(texts(), (std::vector<std::string>{"SUPPLY HUB", "900", "1.5K \u00b7 lands 0:05", "-25%", "ENCIRCLED"}))
      << "hubs first, then troops, alerts last";
}

TEST_F(OverlayTags, HubKeepsItsPlaceAndTheLandingSitsAbove) {
  std::vector<WorldTag> tags{tagged_at({.kind = WorldTag::Landing{.troops = 500, .ticks_left = 30, .flight_ticks = 0}}, 400, 300),
                             tagged_at({.kind = WorldTag::Hub{}}, 400, 300)};
  world(tags);
  ASSERT_EQ(texts(), (std::vector<std::string>{"SUPPLY HUB", "LANDS 0:03 \u00b7 500"}));
  const ui::Rect hub = box(0), landing = box(1);
  EXPECT_NEAR(hub.center().y, 300 - (hub.height() / 2 + 4 + 4), 0.01) << "the hub's lift: half its height + 4 + 4";
  EXPECT_NEAR(landing.max.y, hub.min.y - 2, 0.01);
  // A flight of 0 ticks counts as one: the bar is full while ticks remain.
  const auto bar = std::find_if(lines_.begin(), lines_.end(), [&](const ui::LineSegmentShape& l) {
    return l.points[0].y == l.points[1].y && std::abs(l.points[0].y - (landing.max.y - 3.5f)) < 0.01f;
  });
  ASSERT_NE(bar, lines_.end());
  EXPECT_NEAR(bar->points[1].x - bar->points[0].x, landing.width() - 10, 0.01);
}

TEST_F(OverlayTags, SixTroopTagsStackFiveAndTheSixthGivesUp) {
  std::vector<WorldTag> tags(6, tagged_at({.kind = WorldTag::Troops{.troops = 700}}, 400, 400));
  world(tags);
  ASSERT_EQ(fills_.size(), 6u);
  for (usize i = 1; i < 5; ++i) EXPECT_NEAR(box(i).max.y, box(i - 1).min.y - 2, 0.01) << i;
  EXPECT_NEAR(box(5).min.y, box(4).min.y, 0.01) << "four moves, then it stays over the fifth";
}

TEST_F(OverlayTags, FloatingTagsRiseAndFadeLate) {
  struct Case {
    f32 age;
    f32 rise;  // above the tag at birth
    u8 fill_alpha;
  };
  const Case cases[] = {{0, 0, 228}, {1, 7, 228}, {1.8f, 12.6f, 114}};
  std::optional<f32> born;
  for (const Case& c : cases) {
    std::vector<WorldTag> tags{tagged_at({.kind = WorldTag::Floating{.text = "+40", .age = c.age, .life = 2}}, 400, 400)};
    world(tags);
    ASSERT_EQ(fills_.size(), 1u);
    if (!born) born = box(0).center().y;
    EXPECT_NEAR(*born - box(0).center().y, c.rise, 0.01) << c.age;
    EXPECT_EQ(fills_[0].fill.a, c.fill_alpha) << c.age;
  }
}

TEST_F(OverlayTags, ACoveredTagIsNotDrawnAndPushesNothing) {
  std::vector<WorldTag> tags{tagged_at({.kind = WorldTag::Hub{}}, 400, 300), tagged_at({.kind = WorldTag::Troops{.troops = 80}}, 400, 300)};
  world(tags);
  const ui::Rect hub = box(0);
  covered_.push_back({"realm", ui::Rect{{0, 0}, {hub.min.x, 720}}});  // touching its left edge
  world(tags);
  ASSERT_EQ(texts(), std::vector<std::string>{"80"});
  EXPECT_NEAR(box(0).center().y, hub.center().y, 0.01) << "the troops keep the hub's place";
}

TEST_F(OverlayTags, WorldTagColoursByViewer) {
  struct Case {
    std::string_view name;
    WorldTag tag;
    std::optional<u16> viewer;
    Color32 colour;
  };
  const Case cases[] = {
      {"no viewer", {.kind = WorldTag::Hub{}, .realm_a = 1, .realm_b = 2}, std::nullopt, TAG_WHITE},
      {"the owner", {.kind = WorldTag::Hub{}, .realm_a = 1, .realm_b = 2}, 1, TAG_GREEN},
      {"the target", {.kind = WorldTag::Troops{.troops = 5}, .realm_a = 1, .realm_b = 2}, 2, TAG_RED},
      {"someone else", {.kind = WorldTag::Troops{.troops = 5}, .realm_a = 1, .realm_b = 2}, 3, TAG_WHITE},
      {"a swapped floater, owner", {.kind = WorldTag::Floating{"-5", 0, 2, 1}, .realm_a = 1, .realm_b = 2}, 1, TAG_RED},
      {"a swapped floater, target", {.kind = WorldTag::Floating{"-5", 0, 2, 1}, .realm_a = 1, .realm_b = 2}, 2, TAG_GREEN},
      {"an alert, no viewer", {.kind = WorldTag::Alert{"CUT OFF"}, .realm_a = 1}, std::nullopt, TAG_RED},
  };
  for (const Case& c : cases) {
    std::vector<WorldTag> tags{tagged_at(c.tag, 400, 300)};
    world(tags, c.viewer);
    ASSERT_EQ(texts_.size(), 1u) << c.name;
    EXPECT_EQ(texts_[0].colour, c.colour) << c.name;
  }
}

TEST_F(OverlayTags, HubLabelsRiseOrStandAsAlerts) {
  // The view's labels over a hub of realm 1 in realm 2's land.
  struct Case {
    std::string_view name;
    view::HubLabel label;
    std::optional<u16> viewer;
    f32 rise;  // above a rising text at birth; NaN for an alert
    Color32 colour;
  };
  const f32 alert = std::nanf("");
  const Case cases[] = {
      {"reinforced, at birth, for the owner", {"REINFORCED +4K", 0, 0, 0, {1, 2}, 0}, 1, 0, TAG_GREEN},
      {"reinforced, halfway, for the land's owner", {"REINFORCED +4K", 0, 0, 1, {1, 2}, 0}, 2, 7, TAG_RED},
      {"linked up, for a spectator", {"LINKED UP", 0, 0, 0.5f, {1, 2}, 0}, std::nullopt, 3.5f, TAG_WHITE},
      {"lost, for the owner", {"SUPPLY HUB LOST", 0, 0, 1.5f, {1, 2}, 1}, 1, alert, TAG_RED},
      {"taken, for the taker: an alert is red to all", {"SUPPLY HUB TAKEN", 0, 0, 0, {1, 2}, 1}, 2, alert, TAG_RED},
  };
  std::optional<f32> born;
  for (const Case& c : cases) {
    const WorldTag tag = hub_label_tag(c.label, 400, 300, 6);
    EXPECT_EQ(std::tuple(tag.x, tag.y, tag.radius, tag.realm_a, tag.realm_b), std::tuple(400.0f, 300.0f, 6.0f, i16{1}, i16{2}))
        << c.name;
    world(std::span(&tag, 1), c.viewer);
    ASSERT_EQ(texts(), std::vector<std::string>{c.label.text}) << c.name;
    EXPECT_EQ(texts_[0].colour, c.colour) << c.name;
    ASSERT_EQ(fills_.size(), 1u) << c.name;
    if (std::isnan(c.rise)) {
      EXPECT_TRUE(std::holds_alternative<WorldTag::Alert>(tag.kind)) << c.name;
      EXPECT_NEAR(box(0).center().y, 300 - 16, 0.01) << c.name << ": 16 above the hub";
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<WorldTag::Floating>(tag.kind)) << c.name;
    EXPECT_EQ(std::get<WorldTag::Floating>(tag.kind).life, 2.0f) << c.name << ": the label's two seconds";
    if (!born) born = box(0).center().y;
    EXPECT_NEAR(*born - box(0).center().y, c.rise, 0.01) << c.name;
  }
}

TEST_F(OverlayTags, LongListsSortStablyByKind) {
  std::vector<WorldTag> tags;
  for (int i = 0; i < 30; ++i)
    tags.push_back(i % 3 == 0 ? WorldTag{.kind = WorldTag::Alert{std::to_string(i)}} : WorldTag{.kind = WorldTag::Hub{}, .x = f32(i)});
  const std::vector<const WorldTag*> sorted = sort_world_tags(tags);
  for (usize i = 0; i < 20; ++i) EXPECT_TRUE(std::holds_alternative<WorldTag::Hub>(sorted[i]->kind)) << i;
  for (usize i = 1; i < 20; ++i) EXPECT_LT(sorted[i - 1]->x, sorted[i]->x) << "hubs keep their order";
  EXPECT_EQ(std::get<WorldTag::Alert>(sorted[20]->kind).text, "0");
  EXPECT_EQ(std::get<WorldTag::Alert>(sorted[29]->kind).text, "27");
}

TEST_F(OverlayTags, NukeTagTexts) {
  struct Case {
    u32 count;
    std::string name;
    std::string text;
  };
  const Case cases[] = {
      {1, "Bern", "From Bern"},
      {3, "Bern", "3 from Bern"},
      {2, "Sixteen Letters.", "2 from Sixteen Letters."},
      {1, "Seventeen Letters", "From Seventeen Lette\u2026"},
  };
  for (const Case& c : cases) {
    m_.players[1].name = c.name;
    EXPECT_EQ(nuke_tag_text(m_, {.count = c.count, .launcher = 1}), c.text) << c.name;
  }
}

TEST_F(OverlayTags, NukeTagsFadeWhenAimedElsewhere) {
  for (const u8 at_us : {u8{0}, u8{1}}) {
    const std::vector<NukeTag> tags{{.count = 1, .launcher = 1, .at_us = at_us, .screen_point = {400, 300}}};
    paint([&](ui::Painter& p) { draw_nuke_tags(p, m_, tags, {}); });
    ASSERT_EQ(texts_.size(), 1u);
    EXPECT_EQ(fills_.at(0).fill.a, at_us ? 210 : 116);
    EXPECT_EQ(outlines_.at(0).stroke.color.a, at_us ? 255 : 140);
    EXPECT_EQ(texts_[0].colour.a, at_us ? 255 : 140);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].stroke.color.a, at_us ? 200 : 110);
    EXPECT_NEAR(lines_[0].points[1].y, 297, 0.01) << "the stem ends 3 points above its point";
  }
}

TEST_F(OverlayTags, NukeTagsDodgeUpwardFourMovesAtMost) {
  const std::vector<NukeTag> tags(6, NukeTag{.count = 2, .launcher = 2, .at_us = 1, .screen_point = {400, 400}});
  paint([&](ui::Painter& p) { draw_nuke_tags(p, m_, tags, {}); });
  std::vector<ui::Rect> boxes;
  for (const ui::RectShape& r : fills_)
    if (r.rect.width() > 10) boxes.push_back(r.rect);
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_NEAR(boxes[0].center().y, 378, 0.01) << "22 points above its point";
  for (usize i = 1; i < 5; ++i) EXPECT_NEAR(boxes[i].max.y, boxes[i - 1].min.y - 2, 0.01) << i << ": four moves clear four";
  EXPECT_NEAR(boxes[5].min.y, boxes[4].min.y, 0.01) << "the sixth stops after four moves, over the fifth";
}

TEST_F(OverlayTags, ANukeTagOverAPanelIsLeftOut) {
  const std::vector<NukeTag> tags{{.count = 1, .launcher = 1, .at_us = 1, .screen_point = {400, 400}},
                                  {.count = 1, .launcher = 2, .at_us = 1, .screen_point = {400, 400}}};
  paint([&](ui::Painter& p) { draw_nuke_tags(p, m_, tags, {}); });
  const ui::Rect first = fills_.at(0).rect;
  const ui::PanelRects panels{{"dock", ui::Rect{{first.max.x, 0}, {first.max.x + 10, 10}}},
                              {"clock", ui::Rect{{0, first.max.y}, {1, first.max.y + 50}}}};
  // Only a rectangle that touches the tag itself counts.
  const ui::PanelRects touching{{"clock", ui::Rect{{first.max.x, first.min.y}, {first.max.x + 10, first.max.y}}}};
  paint([&](ui::Painter& p) { draw_nuke_tags(p, m_, tags, panels); });
  EXPECT_EQ(texts_.size(), 2u) << "panels apart from the tag leave it alone";
  paint([&](ui::Painter& p) { draw_nuke_tags(p, m_, tags, touching); });
  ASSERT_EQ(texts_.size(), 1u);
  EXPECT_EQ(texts_[0].text, "From Zug");
  EXPECT_NEAR(fills_.at(0).rect.center().y, first.center().y, 0.01) << "the second takes the free place";
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

TEST(FrameMarks, WaveRouteLines) {
  struct Case {
    f32 apart;
    std::optional<f32> pulled;  // each end's pull
  };
  const Case cases[] = {{39.9f, std::nullopt}, {40, 8.8f}, {100, 22}, {500, 70}};
  for (const Case& c : cases) {
    const std::optional<RouteLine> line = wave_route_line({100, 200}, {100 + c.apart, 200});
    ASSERT_EQ(line.has_value(), c.pulled.has_value()) << c.apart;
    if (!line) continue;
    EXPECT_NEAR(line->from.x, 100 + *c.pulled, 1e-3) << c.apart;
    EXPECT_NEAR(line->to.x, 100 + c.apart - *c.pulled, 1e-3) << c.apart;
  }
}

TEST(FrameMarks, JamTagsReadTheirTimersAndFills) {
  const std::vector<RealmAnchor> anchors{{.x = 400, .realm = 2, .y = 300}, {.x = 600, .realm = 3, .y = 300},
                                         {.x = 500, .realm = 4, .y = -1}, {.x = 500, .realm = 5, .y = 0}};
  const ui::Rect visible{{0, 0}, {1280, 720}};
  struct Case {
    std::string_view name;
    JamTimer entry;
    bool own;
    std::optional<std::string> time;  // none: no tag
    std::string_view label;
    std::optional<f32> fill;
    Color32 colour;
  };
  const Case cases[] = {
      {"jammed 95 ticks", {true, 95, 2}, true, "0:10", "JAMMED", 0.95f, Color32::from_rgb(94, 227, 111)},
      {"jammed 600 ticks", {true, 600, 2}, true, "1:00", "JAMMED", 1.0f, Color32::from_rgb(94, 227, 111)},
      {"jammed 601 ticks", {true, 601, 2}, true, "1:01", "JAMMED", 1.0f, Color32::from_rgb(94, 227, 111)},
      {"jam in 200", {false, 200, 2}, true, "0:20", "JAM IN", std::nullopt, Color32::from_rgb(255, 179, 71)},
      {"jam in 150", {false, 150, 2}, true, "0:15", "JAM IN", 1.0f, Color32::from_rgb(255, 179, 71)},
      {"somebody else's", {true, 50, 3}, false, "0:05", "JAMMED", 0.5f, Color32::from_rgb(158, 92, 224)},
      {"41 above the screen", {true, 50, 4}, true, std::nullopt, "", std::nullopt, {}},
      {"40 above the screen", {true, 50, 5}, true, "0:05", "JAMMED", 0.5f, Color32::from_rgb(94, 227, 111)},
      {"no anchor", {true, 50, 9}, true, std::nullopt, "", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const std::vector<JamTimer> list{c.entry};
    const std::vector<TimerTag> tags = c.own ? jam_tags(list, {}, anchors, visible) : jam_tags({}, list, anchors, visible);
    ASSERT_EQ(tags.size(), c.time ? 1u : 0u) << c.name;
    if (tags.empty()) continue;
    EXPECT_EQ(tags[0].time, *c.time) << c.name;
    EXPECT_EQ(tags[0].label, c.label) << c.name;
    EXPECT_EQ(tags[0].fill, c.fill) << c.name;
    EXPECT_EQ(tags[0].colour, c.colour) << c.name;
    EXPECT_EQ(tags[0].height, 28) << c.name;
  }
  // The own list comes first.
  const std::vector<JamTimer> own{{true, 10, 2}}, others{{false, 10, 3}};
  const std::vector<TimerTag> both = jam_tags(others, own, anchors, visible);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].at.x, 600);
}

// An aimed laser's tag stands 42 over its aim, red, 26 high, its fill the
// share of 120 ticks; kept within 40 of the visible area.
TEST(FrameMarks, LaserTagsCountDownToTheShot) {
  const ui::Rect visible{{0, 0}, {1280, 720}};
  struct Case {
    std::string_view name;
    LaserAim aim;
    std::optional<std::string> time;  // none: no tag
    f32 fill;
  };
  const Case cases[] = {
      {"61 ticks", {61, 400, 2, 300}, "0:07", 61.0f / 120.0f},
      {"past its shot", {0, 400, 2, 300}, "0:00", 0.0f},
      {"a long wait", {600, 400, 2, 300}, "1:00", 1.0f},
      {"its tag 40 above the screen", {30, 400, 2, 2}, "0:03", 0.25f},
      {"its tag 41 above the screen", {30, 400, 2, 1}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const std::vector<TimerTag> tags = laser_tags(std::span(&c.aim, 1), visible);
    ASSERT_EQ(tags.size(), c.time ? 1u : 0u) << c.name;
    if (tags.empty()) continue;
    EXPECT_EQ(tags[0].label, "LASER") << c.name;
    EXPECT_EQ(tags[0].time, *c.time) << c.name;
    EXPECT_EQ(tags[0].at, (ui::Pos2{c.aim.x, c.aim.y - 42})) << c.name;
    EXPECT_FLOAT_EQ(*tags[0].fill, c.fill) << c.name;
    EXPECT_EQ(tags[0].height, 26) << c.name;
    EXPECT_EQ(tags[0].colour, Color32::from_rgb(255, 92, 92)) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
