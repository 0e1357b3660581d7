// The tags over units, structures, strongholds, Wanderburgs and leaders, read
// from the texts, boxes and paths the world overlay pass paints over a staged
// match in a headless GUI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "wq_hud/frame/map_tags.h"
#include "wq_hud/frame/pass_orders.h"
#include "wq_hud/frame/world_overlay.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {
namespace {

using sim::UnitKind;
using ui::Color32;

constexpr Color32 GOLD_LINE = Color32::from_rgb(255, 205, 82);
constexpr Color32 RED_FILL = Color32::from_rgb(255, 92, 92);
constexpr Color32 AMBER_FILL = Color32::from_rgb(235, 150, 60);
constexpr Color32 GREEN_FILL = Color32::from_rgb(94, 227, 111);

struct TagText {
  std::string text;
  ui::Pos2 at;
  ui::Vec2 size;
};

class MapTags : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    in_.match = &m_;
    in_.camera_distance = 300;
  }
  u32 tile(u32 x, u32 y) const { return sim::testing::at(m_, x, y); }
  u32 structure(u16 owner, UnitKind kind, u32 at, u32 level = 1, u32 cooldown = 0) {
    sim::UnitData::Structure s;
    s.level = level;
    s.cooldown_until = cooldown;
    return sim::testing::put_unit(m_, owner, kind, at, s);
  }
  u32 keep(u16 owner, sim::KeepKind kind, u32 at) {
    sim::UnitData::Stronghold s;
    s.keep = kind;
    return sim::testing::put_unit(m_, owner, UnitKind::Stronghold, at, s);
  }
  void run(bool weapon_aim = false) {
    in_.unit_marks = units_;
    in_.wanderburg_marks = burgs_;
    in_.leader_marks = leaders_;
    in_.marked_tiles = marked_;
    for (int i = 0; i < 2; ++i) {  // the first frame bakes the fonts
      h_.frame_ctx([&](ui::Context& ctx) {
        result_ = world_overlay_pass(ctx, in_, std::nullopt, weapon_aim, panels_, {});
        texts_.clear();
        rects_.clear();
        paths_.clear();
        for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("world_overlay")})) {
          if (const auto* t = std::get_if<ui::TextShape>(&s.shape))
            texts_.push_back({t->galley->text(), t->pos, t->galley->size()});
          else if (const auto* r = std::get_if<ui::RectShape>(&s.shape))
            rects_.push_back(*r);
          else if (const auto* p = std::get_if<ui::PathShape>(&s.shape))
            paths_.push_back(*p);
        }
      });
    }
  }
  MapTagPlaces places() {
    in_.unit_marks = units_;
    in_.wanderburg_marks = burgs_;
    in_.leader_marks = leaders_;
    MapTagPlaces out;
    for (int i = 0; i < 2; ++i)
      h_.frame_ctx([&](ui::Context& ctx) { out = place_map_tags(ctx, in_, panels_); });
    return out;
  }
  std::vector<std::string> painted() const {
    std::vector<std::string> out;
    for (const TagText& t : texts_) out.push_back(t.text);
    return out;
  }
  const TagText* text(std::string_view s) const {
    for (const TagText& t : texts_)
      if (t.text == s) return &t;
    return nullptr;
  }
  // The box painted around the text that starts at `at` plus the pad.
  const ui::RectShape* box_at(ui::Pos2 min) const {
    for (const ui::RectShape& r : rects_)
      if (std::abs(r.rect.min.x - min.x) < 0.01f && std::abs(r.rect.min.y - min.y) < 0.01f) return &r;
    return nullptr;
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_named_realms();
  HudInput in_;
  ui::PanelRects panels_;
  std::vector<UnitMark> units_;
  std::vector<WanderburgMark> burgs_;
  std::vector<LeaderMark> leaders_;
  std::vector<u32> marked_;
  std::vector<TagText> texts_;
  std::vector<ui::RectShape> rects_;
  std::vector<ui::PathShape> paths_;
  std::vector<ui::Rect> result_;
};

TEST_F(MapTags, PlainTagsFollowLevelOwnerMarksAndCamera) {
  struct Case {
    std::string_view name;
    UnitKind kind;
    u16 owner;
    u32 level;
    bool quiet;
    bool on_marked_tile;
    f32 camera;
    std::vector<std::string> painted;
  };
  const Case cases[] = {
      {"foreign quiet City Lv1", UnitKind::City, 2, 1, true, false, 300, {}},
      {"foreign quiet City Lv2", UnitKind::City, 2, 2, true, false, 300, {"Lv2"}},
      {"foreign City Lv1 on a marked tile", UnitKind::City, 2, 1, true, true, 300, {"City Lv1"}},
      {"own City Lv1", UnitKind::City, 1, 1, true, false, 300, {"Lv1"}},
      {"own City on a marked tile keeps its short text", UnitKind::City, 1, 1, true, true, 300, {"Lv1"}},
      {"a building being raised", UnitKind::Factory, 2, 1, false, false, 300, {"Lv1 \u25b2"}},
      {"far out a level-2 City loses its tag", UnitKind::City, 2, 2, true, false, 460, {}},
      {"far out a marked City keeps it", UnitKind::City, 2, 1, true, true, 460, {"City Lv1"}},
      {"a foreign SAM launcher on a marked tile", UnitKind::SamLauncher, 2, 1, true, true, 300, {"SAM Launcher Lv1"}},
  };
  in_.local_realm = 1;
  for (const Case& c : cases) {
    m_.units.clear();
    const u32 at = c.owner == 1 ? tile(10, 10) : tile(110, 10);
    const u32 slot = structure(c.owner, c.kind, at, c.level);
    units_ = {{.slot = slot, .level = c.level, .x = 600, .y = 300, .owner = c.owner, .quiet = c.quiet}};
    marked_.clear();
    if (c.on_marked_tile) marked_.push_back(at);
    in_.camera_distance = c.camera;
    run();
    EXPECT_EQ(painted(), c.painted) << c.name;
  }
}

TEST_F(MapTags, GoneUnitsCampsHubsAndBlockades) {
  in_.local_realm = 1;
  const u32 port_tile = tile(120, 10);
  const u32 port = structure(2, UnitKind::Port, port_tile);
  m_.navy->blockades[port_tile] = 1;
  const u32 post = structure(2, UnitKind::DefensePost, tile(130, 10));
  m_.tick = 100;
  m_.beachhead_camps.push_back({.unit = sim::unit_id_of(m_, post), .tile = tile(130, 10), .ends = 255, .realm = 2});
  units_ = {{.slot = port, .level = 1, .x = 200, .y = 200, .owner = 2},
            {.slot = post, .level = 1, .x = 400, .y = 200, .owner = 2},
            {.slot = 99, .level = 3, .x = 600, .y = 200, .owner = 2}};
  marked_ = {tile(130, 10)};
  run();
  EXPECT_EQ(painted(), (std::vector<std::string>{"Lv1", "BLOCKADE", "Defense Post Camp 15s", "Lv3"}));
  const TagText* pill = text("BLOCKADE");
  ASSERT_TRUE(pill);
  EXPECT_NEAR(pill->at.y + pill->size.y / 2, 200 - 17, 0.01) << "the pill is centred 17 points above the port";
  in_.camera_distance = 460;
  run();
  EXPECT_EQ(painted(), std::vector<std::string>{"Defense Post Camp 15s"})
      << "far out the blockaded port and the gone unit lose their tags, the marked camp keeps its own";
}

TEST_F(MapTags, SiloStockAndItsHalfArc) {
  in_.local_realm = 1;
  m_.tick = 1000;
  const u32 at = tile(110, 20);
  const u32 silo = structure(2, UnitKind::MissileSilo, at, 2, 1045);
  m_.ready_rounds[at] = 3;
  marked_ = {};
  units_ = {{.slot = silo, .level = 2, .x = 500, .y = 300, .owner = 2}};
  run();
  ASSERT_EQ(painted(), std::vector<std::string>{"Lv2 \u00b7 3/8"});
  ASSERT_EQ(paths_.size(), 1u);
  const ui::PathShape& arc = paths_[0];
  EXPECT_EQ(arc.points.size(), 13u) << "12 segments for half a turn";
  EXPECT_FALSE(arc.closed);
  EXPECT_EQ(arc.stroke.width, 2);
  EXPECT_EQ(arc.stroke.color, Color32::from_rgba_unmultiplied(255, 92, 92, 120)) << "a rival's arc, dimmed";
  const ui::Pos2 first = arc.points.front(), last = arc.points.back();
  EXPECT_NEAR(first.x, last.x, 0.01) << "from the top to the bottom";
  EXPECT_LT(first.y, last.y);
  EXPECT_GT(arc.points[6].x, first.x) << "clockwise: through the right";
}

TEST_F(MapTags, ArcColoursByWhoLooks) {
  m_.tick = 1000;
  const u32 at = tile(110, 20);
  const u32 silo = structure(2, UnitKind::MissileSilo, at, 1, 0);
  units_ = {{.slot = silo, .level = 1, .x = 500, .y = 300, .owner = 2}};
  struct Case {
    std::string_view name;
    std::optional<u16> local;
    Color32 colour;
  };
  const Case cases[] = {{"own, ready", 2, GREEN_FILL}, {"a spectator", std::nullopt, RED_FILL}, {"a rival", 1, RED_FILL}};
  for (const Case& c : cases) {
    in_.local_realm = c.local;
    marked_ = {at};
    run();
    ASSERT_EQ(paths_.size(), 1u) << c.name;
    EXPECT_EQ(paths_[0].stroke.color, c.colour) << c.name;
    EXPECT_EQ(paths_[0].points.size(), 25u) << c.name << ": a full turn";
  }
}

TEST_F(MapTags, SelectedTagIsGoldAndNearlyOpaque) {
  in_.local_realm = 1;
  const u32 city = structure(1, UnitKind::City, tile(10, 10), 2);
  units_ = {{.slot = city, .level = 2, .x = 500, .y = 300, .owner = 1}};
  for (const bool selected : {false, true}) {
    in_.selected_unit = selected ? std::optional<u32>{city} : std::nullopt;
    run();
    const TagText* t = text("Lv2");
    ASSERT_TRUE(t);
    const ui::RectShape* box = box_at(t->at - ui::Vec2{4, 1.5f});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->fill.a, selected ? 240 : 170);
    EXPECT_EQ(box->stroke.width, selected ? 2.0f : 1.0f);
    if (selected) {
      EXPECT_EQ(box->stroke.color, GOLD_LINE);
    }
  }
}

TEST_F(MapTags, BuildingBarUnderTheTag) {
  const u32 city = structure(3, UnitKind::City, tile(250, 10), 1);
  units_ = {{.progress_shown = 1, .progress = 0.25f, .slot = city, .level = 1, .x = 500, .y = 300, .owner = 3, .quiet = false}};
  run();
  const TagText* t = text("Lv1 \u25b2");
  ASSERT_TRUE(t);
  const ui::Rect box{t->at - ui::Vec2{4, 1.5f}, t->at - ui::Vec2{4, 1.5f} + t->size + ui::Vec2{8, 3}};
  const ui::RectShape* gold = nullptr;
  for (const ui::RectShape& r : rects_)
    if (r.fill == GOLD_LINE) gold = &r;
  ASSERT_TRUE(gold);
  EXPECT_NEAR(gold->rect.min.y, box.max.y + 2, 0.01);
  EXPECT_NEAR(gold->rect.max.y, box.max.y + 5, 0.01);
  EXPECT_NEAR(gold->rect.width(), 0.25f * (box.width() - 4), 0.01);
}

TEST_F(MapTags, FortTagsCutTheOwnersNameAndShowPips) {
  m_.players[2].name = "The Grand Duchy of Zug";
  struct Case {
    sim::KeepKind kind;
    u32 level;
    std::string text;
  };
  const Case cases[] = {
      {sim::KeepKind::Bunker, 1, "Bunker \u00b7 The Grand Duchy\u2026 \u25a0\u25a1"},
      {sim::KeepKind::Gotthard, 0, "Gotthard \u00b7 The Grand Duchy\u2026 \u25a1\u25a1"},
      {sim::KeepKind::Gotthard, 3, "Gotthard \u00b7 The Grand Duchy\u2026 \u25a0\u25a0"},
  };
  for (const Case& c : cases) {
    m_.units.clear();
    const u32 slot = keep(2, c.kind, tile(150, 50));
    units_ = {{.slot = slot, .level = c.level, .x = 500, .y = 300, .owner = 2}};
    in_.camera_distance = 900;  // at any distance
    run();
    ASSERT_EQ(painted(), std::vector<std::string>{c.text});
    const TagText* t = text(c.text);
    EXPECT_NEAR(t->at.y - 1.5f + (t->size.y + 3) / 2, 300 - 34, 0.01) << "centred 34 points above";
  }
}

TEST(LevelPips, TwoSquaresFilledByTheLevel) {
  struct Case {
    u32 level;
    std::string pips;
  };
  const Case cases[] = {{0, "\u25a1\u25a1"}, {1, "\u25a0\u25a1"}, {2, "\u25a0\u25a0"}, {7, "\u25a0\u25a0"}};
  for (const Case& c : cases) EXPECT_EQ(level_pips(c.level), c.pips) << c.level;
}

// The boxes the pass gathers for the stronghold tags: one per stronghold mark,
// where its tag stands; other units give none.
TEST_F(MapTags, TheStrongholdLabelsBoxes) {
  const u32 bunker = keep(2, sim::KeepKind::Bunker, tile(150, 50));
  const u32 city = structure(2, UnitKind::City, tile(100, 50));
  const u32 fort = keep(1, sim::KeepKind::Gotthard, tile(20, 20));
  units_ = {{.slot = bunker, .level = 1, .x = 500, .y = 300, .owner = 2},
            {.slot = city, .level = 1, .x = 300, .y = 300, .owner = 2},
            {.slot = fort, .level = 2, .x = 100, .y = 200, .owner = 1}};
  std::vector<ui::Rect> boxes;
  std::optional<std::pair<u16, ui::Rect>> first, last, city_label;
  ui::Vec2 text_size;
  for (int i = 0; i < 2; ++i)  // the first frame bakes the fonts
    h_.frame_ctx([&](ui::Context& ctx) {
      boxes = stronghold_label_rects(ctx, m_, units_);
      first = stronghold_label(ctx, m_, units_[0]);
      last = stronghold_label(ctx, m_, units_[2]);
      city_label = stronghold_label(ctx, m_, units_[1]);
      text_size = ctx.layout_no_wrap(*stronghold_tag_text(m_, units_[0]), ui::display_font(11),
                                     ui::Color32::from_rgb(242, 244, 248))->size();
    });
  ASSERT_EQ(boxes.size(), 2u) << "the City has no stronghold tag";
  ASSERT_TRUE(first && last);
  EXPECT_FALSE(city_label);
  EXPECT_EQ(*first, (std::pair<u16, ui::Rect>{2, boxes[0]}));
  EXPECT_EQ(*last, (std::pair<u16, ui::Rect>{1, boxes[1]}));
  EXPECT_EQ(boxes[0], ui::Rect::from_center_size({500, 300 - 34}, text_size + ui::Vec2{10, 3}))
      << "the tag's box, 34 points above the mark, the text's size and 10 by 3";
  EXPECT_EQ(stronghold_tag_text(m_, units_[0]), "Bunker \u00b7 Zug \u25a0\u25a1") << "one pip of two filled";
}

// The Pass's title comes from the mode cards' data.
TEST_F(MapTags, ThePassTagReadsItsTitle) {
  const u32 slot = keep(2, sim::KeepKind::Pass, tile(150, 50));
  units_ = {{.slot = slot, .level = 0, .x = 500, .y = 300, .owner = 2}};
  run();
  EXPECT_EQ(painted(), std::vector<std::string>{"THE PASS \u00b7 Zug"});
}

TEST(SiegeBar, FillsBySiegeTicksAndColoursByTheRatio) {
  ui::testing::Harness h{ui::Vec2{400, 200}};
  struct Case {
    std::string_view name;
    u32 siege;
    f64 besiegers, defenders;
    f32 share;
    Color32 colour;
  };
  const Case cases[] = {
      {"300 ticks, at the ratio", 300, 200, 100, 0.5f, RED_FILL},
      {"300 ticks, below the ratio", 300, 150, 100, 0.5f, AMBER_FILL},
      {"past 600 ticks", 900, 0, 100, 1.0f, AMBER_FILL},
      {"no defenders left", 60, 10, 0, 0.1f, RED_FILL},
  };
  for (const Case& c : cases) {
    sim::StrongholdView v;
    v.siege = c.siege;
    v.besieging_troops = c.besiegers;
    v.defenders = c.defenders;
    v.odds = 2;
    std::vector<ui::RectShape> rects;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, {ui::Order::Background, ui::Id::make("bar")}, ctx.screen_rect());
      map_siege_bar(p, ui::Rect{{10, 10}, {113, 16}}, v);
      for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("bar")}))
        if (const auto* r = std::get_if<ui::RectShape>(&s.shape)) rects.push_back(*r);
    });
    ASSERT_EQ(rects.size(), 2u) << c.name;
    EXPECT_EQ(rects[0].rect, (ui::Rect{{10, 10}, {113, 16}})) << c.name;
    EXPECT_NEAR(rects[1].rect.width(), c.share * 100, 0.01) << c.name;
    EXPECT_EQ(rects[1].fill, c.colour) << c.name;
  }
}

TEST(BlinkMarker, FarOutAndOnInEvenHalfSeconds) {
  ui::testing::Harness h{ui::Vec2{200, 100}};
  struct Case {
    bool show;
    f32 level, time;
    bool drawn;
  };
  const Case cases[] = {
      {true, 600, 0.2f, false},  // the smooth step gives 0.5
      {true, 650, 0.2f, true},  {true, 650, 0.7f, false}, {true, 900, 1.1f, true},
      {true, 900, 1.6f, false}, {false, 900, 0.2f, false},
  };
  for (const Case& c : cases) {
    std::vector<ui::CircleShape> discs;
    usize shapes = 0;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, {ui::Order::Background, ui::Id::make("blink")}, ctx.screen_rect());
      blink_marker(p, 50, 40, c.show, c.level, c.time, Color32::from_rgb(200, 40, 40));
      for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("blink")})) {
        ++shapes;
        if (const auto* d = std::get_if<ui::CircleShape>(&s.shape)) discs.push_back(*d);
      }
    });
    EXPECT_EQ(shapes > 0, c.drawn) << c.level << " at " << c.time;
    if (!c.drawn) continue;
    ASSERT_FALSE(discs.empty());
    EXPECT_EQ(discs[0].center, (ui::Pos2{50, 40}));
    EXPECT_EQ(discs[0].radius, 11.0f);
    EXPECT_EQ(discs[0].fill, Color32::from_rgba_unmultiplied(0, 0, 0, 210));
    EXPECT_GT(shapes, discs.size()) << "the icon over the disc";
  }
}

TEST_F(MapTags, BuildingBlinksPulseFromTheirStartRoundTheRealmsBuildingsOfTheKind) {
  std::vector<BuildingBlink> blinks;
  push_building_blink(blinks, 2, static_cast<u8>(UnitKind::City), -3.0f);
  ASSERT_EQ(blinks.size(), 1u);
  EXPECT_EQ(blinks[0], (BuildingBlink{0.0f, 2, static_cast<u8>(UnitKind::City)}));
  const BuildingBlink later{10.0f, 2, 0};
  struct Case {
    f32 time, pulse;
  };
  const Case cases[] = {{9.0f, 0.0f}, {10.0f, 0.0f}, {10.5f, 1.0f}, {11.25f, 0.5f}, {12.0f, 0.0f}};
  for (const Case& c : cases) EXPECT_NEAR(blink_pulse(later, c.time), c.pulse, 1e-5f) << c.time;

  // Of realm 2's two Cities and its Port and realm 1's City, the two Cities of
  // realm 2 get their two rings each.
  m_.units.clear();
  const std::pair<UnitKind, u16> units[] = {{UnitKind::City, 2}, {UnitKind::Port, 2}, {UnitKind::City, 1}, {UnitKind::City, 2}};
  for (const auto& [kind, owner] : units) {
    const u32 slot = structure(owner, kind, tile(10 + 10 * static_cast<u32>(units_.size()), 10));
    units_.push_back({.slot = slot, .x = 40.0f + 60.0f * static_cast<f32>(units_.size()), .y = 50, .owner = owner});
  }
  in_.unit_marks = units_;
  in_.building_blinks = blinks;
  in_.anim_time = 0.5f;
  std::vector<ui::Pos2> centres;
  h_.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p(ctx, {ui::Order::Background, ui::Id::make("blinks")}, ctx.screen_rect());
    building_blink_rings(p, in_);
    for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("blinks")}))
      if (const auto* d = std::get_if<ui::CircleShape>(&s.shape)) centres.push_back(d->center);
  });
  const std::vector<ui::Pos2> rings{{40, 50}, {40, 50}, {220, 50}, {220, 50}};
  EXPECT_EQ(centres, rings);
}

// A pointer at realm 1 points along its angle: the tip 9 ahead, the 14-wide
// base 4 behind, a dot of 3. Realm 1 is the player of colour index 0, drawn
// (0.25, 0.55, 1.0): its red of 63 is raised to 200, green is 140, blue 255.
TEST_F(MapTags, RealmPointersPointAlongTheirAngleInTheirRealmsColour) {
  const ui::Color32 want = ui::Color32::from_rgba_unmultiplied(200, 140, 255, 235);
  const RealmPointer pointers[] = {{100, 200, 1, 0}, {300, 200, 1, std::numbers::pi_v<f32> / 2}, {5, 5, 999, 0}};
  std::vector<ui::PathShape> triangles;
  std::vector<ui::CircleShape> dots;
  h_.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p(ctx, {ui::Order::Background, ui::Id::make("pointers")}, ctx.screen_rect());
    draw_realm_pointers(p, m_, pointers);
    for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("pointers")})) {
      if (const auto* path = std::get_if<ui::PathShape>(&s.shape)) triangles.push_back(*path);
      if (const auto* d = std::get_if<ui::CircleShape>(&s.shape)) dots.push_back(*d);
    }
  });
  ASSERT_EQ(triangles.size(), 2u) << "a pointer at no realm of the match draws nothing";
  ASSERT_EQ(dots.size(), 2u);
  const auto near = [](ui::Pos2 a, ui::Pos2 b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f; };
  EXPECT_TRUE(near(triangles[0].points[0], {109, 200}));
  EXPECT_TRUE(near(triangles[0].points[1], {96, 207}));
  EXPECT_TRUE(near(triangles[0].points[2], {96, 193}));
  EXPECT_TRUE(near(triangles[1].points[0], {300, 209})) << "pointing down the screen";
  EXPECT_TRUE(near(triangles[1].points[1], {293, 196}));
  EXPECT_EQ(triangles[0].fill, want);
  EXPECT_EQ(dots[0].center, (ui::Pos2{100, 200}));
  EXPECT_EQ(dots[0].radius, 3);
  EXPECT_EQ(dots[0].fill, want);
}

TEST(WanderburgTexts, Forecasts) {
  struct Case {
    std::string_view name;
    i32 code;
    f64 health, full, rate;
    bool assembling;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"falls in a minute", 3, 15'000, 40'000, -25, false, "falls in 1:00"},
      {"600 seconds", 3, 150'000, 400'000, -25, false, "falls in 10:00"},
      {"601 seconds", 3, 150'001, 400'000, -25, false, std::nullopt},
      {"scrapped while assembled", 3, 15'000, 40'000, -25, true, "scrapped in 1:00"},
      {"a tick at least", 3, 0, 40'000, -25, false, "falls in 0:01"},
      {"repairing", 4, 30'000, 40'000, 10, false, "full in 1:40"},
      {"damaged but gaining", 3, 15'000, 40'000, 5, false, std::nullopt},
      {"repairing but losing", 4, 15'000, 40'000, -5, false, std::nullopt},
      {"full", 6, 40'000, 40'000, 0, false, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::WanderburgCard st;
    st.state = c.code;
    st.health = c.health;
    st.full = c.full;
    st.rate = c.rate;
    EXPECT_EQ(wanderburg_forecast_text(st, c.assembling), c.text) << c.name;
  }
}

TEST_F(MapTags, WanderburgPills) {
  m_.tick = 100;
  const u32 burg = sim::testing::put_wanderburg(m_, 2, tile(150, 50));
  struct Case {
    std::string_view name;
    WanderburgMark mark;
    bool hold;
    std::optional<std::string> pill;
  };
  const Case cases[] = {
      {"scuttling and held", {.scuttling = 1, .scuttle_seconds = 35, .slot = burg}, true, "ON FIRE \u00b7 35s"},
      {"scuttling, not held", {.scuttling = 1, .scuttle_seconds = 35, .slot = burg}, false, "SCUTTLED \u00b7 35s"},
      {"scuttling, gone", {.scuttling = 1, .scuttle_seconds = 4, .slot = 77}, true, "SCUTTLED \u00b7 4s"},
      {"assembling", {.state_text = "ASSEMBLING", .state_ticks = 121, .slot = burg}, false, "ASSEMBLING 0:13"},
      {"guns cold", {.slot = burg, .guns_cold = true}, false, "GUNS COLD"},
      {"nothing", {.slot = burg}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    m_.units[burg].data.get_if<sim::UnitData::Fortress>()->hold = c.hold;
    const std::optional<PillText> pill = wanderburg_pill(m_, c.mark);
    ASSERT_EQ(pill.has_value(), c.pill.has_value()) << c.name;
    if (pill) {
      EXPECT_EQ(pill->text, *c.pill) << c.name;
    }
  }
}

TEST_F(MapTags, WanderburgTagPaintsNamePillAndTrend) {
  const u32 burg = sim::testing::put_wanderburg(m_, 2, tile(150, 50));
  m_.units[burg].data.get_if<sim::UnitData::Fortress>()->hold = true;
  burgs_ = {{.scuttling = 1, .scuttle_seconds = 35, .slot = burg, .health = 0.5f, .x = 400, .y = 300, .owner = 2, .trend = 1}};
  run();
  const std::vector<std::string> texts = painted();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "WANDERBURG \u00b7 Zug");
  EXPECT_EQ(texts[1], "ON FIRE \u00b7 35s");
  const ui::RectShape* pill = box_at(text("ON FIRE \u00b7 35s")->at - ui::Vec2{4, 1.5f});
  ASSERT_TRUE(pill);
  EXPECT_EQ(pill->fill, Color32::from_rgba_unmultiplied(255, 92, 92, 225));
  // The health bar's fill: half of 60 in amber.
  const auto amber = std::find_if(rects_.begin(), rects_.end(), [](const ui::RectShape& r) { return r.fill == AMBER_FILL; });
  ASSERT_NE(amber, rects_.end());
  EXPECT_NEAR(amber->rect.width(), 30, 0.01);
  EXPECT_NEAR(amber->rect.min.x, 370, 0.01);
}

TEST_F(MapTags, LeaderPills) {
  struct Case {
    std::string_view name;
    LeaderMark mark;
    std::optional<std::string> pill;
  };
  const Case cases[] = {
      {"safe with a threat", {.safe_ticks = 95, .threat_tiles = 20}, "SAFE 0:10"},
      {"a threat, unprotected", {.threat_tiles = 20}, "ENEMY WITHIN 20 TILES"},
      {"in the bunker", {.in_bunker = true}, "IN THE BUNKER"},
      {"a threat beats the bunker", {.threat_tiles = 10, .in_bunker = true}, "ENEMY WITHIN 10 TILES"},
      {"nothing", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<PillText> pill = leader_pill(c.mark);
    ASSERT_EQ(pill.has_value(), c.pill.has_value()) << c.name;
    if (pill) {
      EXPECT_EQ(pill->text, *c.pill) << c.name;
    }
  }
}

TEST_F(MapTags, LeaderStackRisesAboveABunkerTag) {
  const u32 bunker = keep(2, sim::KeepKind::Bunker, tile(150, 50));
  const u32 leader = sim::testing::put_unit(m_, 2, UnitKind::Leader, tile(150, 50), sim::UnitData::Leader{});
  units_ = {{.slot = bunker, .level = 1, .x = 500, .y = 300, .owner = 2}};
  leaders_ = {{.slot = leader, .safe_ticks = 95, .x = 500, .y = 290, .owner = 2}};
  std::optional<ui::Rect> keep_box;
  for (int i = 0; i < 2; ++i)
    h_.frame_ctx([&](ui::Context& ctx) { keep_box = stronghold_label(ctx, m_, units_[0])->second; });
  ASSERT_TRUE(keep_box);
  run();
  const std::vector<std::string> texts = painted();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "SUPREME LEADER \u00b7 Zug");
  EXPECT_EQ(texts[1], "SAFE 0:10");
  const TagText* name = text("SUPREME LEADER \u00b7 Zug");
  const f32 moved_y = keep_box->min.y - 6;
  EXPECT_NEAR(name->at.y - 1.5f + (name->size.y + 3) / 2, moved_y - 12.5f, 0.01) << "the name moves with the leader";
  units_.clear();
  run();
  name = text("SUPREME LEADER \u00b7 Zug");
  EXPECT_NEAR(name->at.y - 1.5f + (name->size.y + 3) / 2, 290 - 12.5f, 0.01) << "without the Bunker it stays";
}

// Random shade panels and marks: no tag's box touches a shade panel.
TEST_F(MapTags, NoTagOverAShadePanel) {
  in_.local_realm = 1;
  std::mt19937 rng(7);
  std::uniform_real_distribution<f32> xs(0, 1280), ys(0, 720), sizes(20, 300);
  for (u32 i = 0; i < 12; ++i) structure(1, UnitKind::City, tile(i, 1), 2);
  const u32 bunker = keep(1, sim::KeepKind::Bunker, tile(20, 20));
  for (int round = 0; round < 20; ++round) {
    panels_.clear();
    for (int k = 0; k < 3; ++k) {
      const ui::Pos2 at{xs(rng), ys(rng)};
      panels_.push_back({"shade:p" + std::to_string(k), ui::Rect{at, at + ui::Vec2{sizes(rng), sizes(rng)}}});
    }
    units_.clear();
    for (u32 i = 0; i < 12; ++i) units_.push_back({.slot = i, .level = 2, .x = xs(rng), .y = ys(rng), .owner = 1});
    units_.push_back({.slot = bunker, .level = 1, .x = xs(rng), .y = ys(rng), .owner = 1});
    run();
    for (const ui::RectShape& r : rects_)
      for (const ui::NamedRect& panel : panels_)
        EXPECT_FALSE(r.rect.max.x >= panel.rect.min.x && panel.rect.max.x >= r.rect.min.x &&
                     r.rect.max.y >= panel.rect.min.y && panel.rect.max.y >= r.rect.min.y)
            << "round " << round << ": a tag box over " << panel.name;
  }
}

// Where the name tags of one frame go: strongholds' and Wanderburgs' at their
// marks, a leader's lowered over the stronghold tags it would stand on; a shade
// panel hides a stronghold's tag under its box and a leader's within 18 points
// of its stack. Other panels, the screen's edge and other tags move none.
TEST_F(MapTags, TheNameTagsPlaces) {
  enum Place { Stays, Lowered, Hidden };
  const u32 bunker = keep(2, sim::KeepKind::Bunker, tile(150, 50));
  const u32 gotthard = keep(3, sim::KeepKind::Gotthard, tile(250, 50));
  struct Case {
    std::string_view name;
    std::vector<UnitMark> keeps;
    std::vector<WanderburgMark> burgs;
    std::vector<LeaderMark> leaders;
    ui::PanelRects panels;
    std::vector<Place> keep_places, burg_places, leader_places;
  };
  const LeaderMark zug{.x = 500, .y = 300, .owner = 2}, uri{.x = 500, .y = 300, .owner = 3};
  const UnitMark under_zug{.slot = bunker, .level = 1, .x = 500, .y = 310, .owner = 2};
  const WanderburgMark burg{.health = 1, .x = 500, .y = 300, .owner = 3};
  // A leader's stack at y 300 runs from about 264 to 304: 18 more each way.
  const ui::PanelRects shade_near{{"shade:card", ui::Rect{{480, 315}, {520, 340}}}};
  const ui::PanelRects shade_far{{"shade:card", ui::Rect{{480, 325}, {520, 340}}}};
  const ui::PanelRects clock{{"clock", ui::Rect{{300, 200}, {900, 400}}}};
  const Case cases[] = {
      {"two leaders at one spot both stay", {}, {}, {zug, uri}, {}, {}, {}, {Stays, Stays}},
      {"a leader is lowered over a Bunker tag", {under_zug}, {}, {zug}, {}, {Stays}, {}, {Lowered}},
      {"two forts at one spot both stay",
       {under_zug, {.slot = gotthard, .level = 2, .x = 510, .y = 312, .owner = 3}}, {}, {}, {}, {Stays, Stays}, {}, {}},
      {"a Wanderburg stays wherever it is", {}, {burg}, {}, shade_near, {}, {Stays}, {}},
      {"a shade panel within 18 points hides a leader", {}, {}, {zug}, shade_near, {}, {}, {Hidden}},
      {"a shade panel farther off leaves it", {}, {}, {zug}, shade_far, {}, {}, {Stays}},
      {"a shade panel under its box hides a fort's tag", {{.slot = bunker, .level = 1, .x = 500, .y = 360, .owner = 2}},
       {}, {}, shade_near, {Hidden}, {}, {}},
      {"another panel hides none", {under_zug}, {burg}, {uri}, clock, {Stays}, {Stays}, {Lowered}},
      {"nor does the screen's edge", {{.slot = bunker, .level = 1, .x = 2, .y = 20, .owner = 2}}, {}, {}, {}, {Stays},
       {}, {}},
  };
  for (const Case& c : cases) {
    units_ = c.keeps;
    burgs_ = c.burgs;
    leaders_ = c.leaders;
    panels_ = c.panels;
    const MapTagPlaces at = places();
    auto check = [&](std::string_view what, const std::vector<std::optional<f32>>& got, const std::vector<Place>& want,
                     auto y_of) {
      ASSERT_EQ(got.size(), want.size()) << c.name;
      for (usize i = 0; i < want.size(); ++i) {
        const Place p = !got[i] ? Hidden : *got[i] < y_of(i) ? Lowered : Stays;
        EXPECT_EQ(p, want[i]) << c.name << ": " << what << " " << i;
      }
    };
    check("keep", at.keeps, c.keep_places, [&](usize i) { return c.keeps[i].y; });
    check("Wanderburg", at.wanderburgs, c.burg_places, [&](usize i) { return c.burgs[i].y; });
    check("leader", at.leaders, c.leader_places, [&](usize i) { return c.leaders[i].y; });
  }
}

// The realm labels keep off the room the name tags took, as they keep off
// the fronts' labels; the tags paint where they were placed.
TEST_F(MapTags, RealmLabelsKeepOffTheNameTags) {
  const u32 bunker = keep(3, sim::KeepKind::Bunker, tile(250, 50));
  units_ = {{.slot = bunker, .level = 1, .x = 640, .y = 330, .owner = 3}};
  leaders_ = {{.x = 640, .y = 300, .owner = 2}, {.x = 640, .y = 300, .owner = 3}};
  const std::vector<RealmAnchor> anchors{{640, 3, 300}, {700, 2, 290}, {200, 1, 500}};
  in_.realm_anchors = anchors;
  const MapTagPlaces at = places();
  ASSERT_EQ(at.taken.size(), 3u);
  run();
  ASSERT_FALSE(result_.empty()) << "Bern's label far from the tags is drawn";
  for (const ui::Rect& label : result_)
    for (const ui::Rect& tag : at.taken)
      EXPECT_FALSE(label.min.x <= tag.max.x + 3 && label.max.x >= tag.min.x - 3 && label.min.y <= tag.max.y + 3 &&
                   label.max.y >= tag.min.y - 3)
          << "a realm label within 3 points of a tag";
  const TagText* raised = text("SUPREME LEADER \u00b7 Uri");
  ASSERT_TRUE(raised);
  EXPECT_NEAR(raised->at.y - 1.5f + (raised->size.y + 3) / 2, *at.leaders[1] - 12.5f, 0.01)
      << "the raised leader paints at its place";
}

// The player's own label and troop chip take their room first: another
// realm's label keeps off them; the name tags stand at their marks, and their
// room follows the own label's in what the realm labels keep off.
TEST_F(MapTags, TheOwnLabelIsPlacedFirst) {
  in_.local_realm = 1;
  const u32 bunker = keep(3, sim::KeepKind::Bunker, tile(250, 50));
  // The Bunker's tag stands 34 over its mark: on the own label's name.
  units_ = {{.slot = bunker, .level = 1, .x = 640, .y = 334, .owner = 3}};
  leaders_ = {{.x = 650, .y = 318, .owner = 2}};
  const std::vector<RealmAnchor> anchors{{640, 1, 300}, {660, 3, 312}};
  in_.realm_anchors = anchors;
  in_.unit_marks = units_;
  in_.wanderburg_marks = burgs_;
  in_.leader_marks = leaders_;
  std::optional<ui::Rect> own;
  MapTagPlaces at;
  for (int i = 0; i < 2; ++i)
    h_.frame_ctx([&](ui::Context& ctx) {
      result_ = world_overlay_pass(ctx, in_, std::nullopt, false, panels_, {}, &own);
      const std::span<const ui::Rect> kept = own ? std::span<const ui::Rect>(&*own, 1) : std::span<const ui::Rect>{};
      at = place_map_tags(ctx, in_, panels_, kept);
    });
  ASSERT_TRUE(own);
  ASSERT_FALSE(result_.empty());
  EXPECT_EQ(result_.front(), *own) << "the own label is drawn where its room was taken";
  const auto near = [](const ui::Rect& a, const ui::Rect& b) {
    return a.min.x < b.max.x + 1.5f && b.min.x < a.max.x + 1.5f && a.min.y < b.max.y + 1.5f && b.min.y < a.max.y + 1.5f;
  };
  ASSERT_EQ(at.taken.size(), 3u);
  EXPECT_EQ(at.taken.front(), *own);
  EXPECT_EQ(at.keeps, (std::vector<std::optional<f32>>{334.0f}));
  EXPECT_TRUE(at.leaders.front()) << "the leader's tag is drawn";
  for (usize i = 1; i < result_.size(); ++i) EXPECT_FALSE(near(result_[i], *own)) << "label " << i << " on the own label";
}

// The player's own label, troop chip and leader's tag are painted on a layer
// of their own, which the pass raises over every other layer of the map's
// marks (a badge drawn after the labels, the culture marks' layer seen for the
// first time later); the veils that dim the whole map stay over it.
TEST_F(MapTags, TheOwnLabelAndLeaderTagStandOverTheMapsMarks) {
  in_.local_realm = 1;
  const u32 airport = structure(1, UnitKind::Airport, tile(60, 50));
  const u32 leader = sim::testing::put_unit(m_, 1, UnitKind::Leader, tile(62, 50), sim::UnitData::Leader{});
  const u32 other = sim::testing::put_unit(m_, 2, UnitKind::Leader, tile(150, 50), sim::UnitData::Leader{});
  // The own airport's "Lv1" badge stands on the own label's name.
  units_ = {{.slot = airport, .level = 1, .x = 640, .y = 296, .owner = 1}};
  leaders_ = {{.slot = leader, .safe_ticks = 95, .x = 640, .y = 250, .owner = 1},
              {.slot = other, .x = 900, .y = 250, .owner = 2}};
  const std::vector<RealmAnchor> anchors{{640, 1, 300}};
  in_.realm_anchors = anchors;
  in_.unit_marks = units_;
  in_.wanderburg_marks = burgs_;
  in_.leader_marks = leaders_;
  const ui::LayerId overlay{ui::Order::Background, ui::Id::make("world_overlay")};
  const ui::LayerId later{ui::Order::Background, ui::Id::make("culture_effects")};
  const ui::LayerId veil{ui::Order::Background, ui::Id::make("start_gate_veil")};
  std::vector<std::string> own, rest;
  std::vector<ui::LayerId> order;
  const auto texts_of = [](ui::Context& ctx, ui::LayerId layer) {
    std::vector<std::string> out;
    for (const ui::ClippedShape& s : ctx.graphics().list(layer))
      if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) out.push_back(t->galley->text());
    return out;
  };
  for (int i = 0; i < 3; ++i)
    h_.frame_ctx([&](ui::Context& ctx) {
      // The veil is drawn before the overlay (the start gate's panel comes
      // first); a layer of marks seen for the first time after the overlay
      // goes on top of it.
      ctx.layer_painter(veil).rect_filled(ctx.screen_rect(), ui::CornerRadius::same(0), ui::Color32::from_rgb(0, 0, 0));
      world_overlay_pass(ctx, in_, std::nullopt, false, panels_, {});
      ui::Painter marks = ctx.layer_painter(later);
      marks.circle_filled({640, 300}, 12, ui::Color32::from_rgb(200, 40, 40));
      raise_own_marks(ctx);
      own = texts_of(ctx, OWN_MARKS_LAYER);
      rest = texts_of(ctx, overlay);
      order = ctx.layer_order().sorted({overlay, later, OWN_MARKS_LAYER, veil});
    });
  const auto has = [](const std::vector<std::string>& list, std::string_view text) {
    return std::ranges::find(list, text) != list.end();
  };
  EXPECT_TRUE(has(own, "Bern")) << "the own label";
  EXPECT_TRUE(has(own, "SUPREME LEADER \u00b7 Bern"));
  EXPECT_TRUE(has(own, "SAFE 0:10"));
  EXPECT_FALSE(has(rest, "Bern"));
  EXPECT_TRUE(has(rest, "Lv1")) << "the badge stays with the other marks";
  EXPECT_TRUE(has(rest, "SUPREME LEADER \u00b7 Zug")) << "another realm's leader stays with the other marks";
  const std::vector<ui::LayerId> bottom_up{overlay, later, OWN_MARKS_LAYER, veil};
  EXPECT_EQ(order, bottom_up);
}

}  // namespace
}  // namespace wq::hud
