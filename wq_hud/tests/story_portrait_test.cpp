// The cast portraits: the face helpers' shapes, the colour scaling, the card,
// breathing and blinking, the corner masks, the story's portrait with its
// frame and ring, and pictures of the twelve portraits and the faces' moods
// for a person to see.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "wq_hud/campaign/story/cast_sheet.h"
#include "wq_hud/campaign/story/portrait.h"
#include "wq_hud/campaign/story/speaker.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud::story {
namespace {

// A canvas 100 points wide at the origin, without breathing: units read as hundredths.
PortraitCanvas canvas() { return PortraitCanvas{{}, {0, 0}, 100, 0}; }

const ui::PathShape& path(const ui::Shape& s) { return std::get<ui::PathShape>(s); }

TEST(PortraitFace, ClosedEyesAreOneLidEachWhateverTheMood) {
  for (u8 mood = 0; mood <= 3; ++mood) {
    PortraitCanvas c = canvas();
    portrait_eyes(c, 0.5f, 0.4f, 0.1f, 0.02f, mood, true);
    ASSERT_EQ(c.shapes.size(), 2u) << "mood " << int(mood);
    for (usize i = 0; i < 2; ++i) {
      const ui::PathShape& lid = path(c.shapes[i]);
      ASSERT_EQ(lid.points.size(), 2u);
      const f32 centre = i == 0 ? 40.0f : 60.0f;  // the left eye first
      EXPECT_NEAR(lid.points[0].x, centre - 2, 1e-4);
      EXPECT_NEAR(lid.points[1].x, centre + 2, 1e-4);
      EXPECT_NEAR(lid.points[0].y, 40, 1e-4);
    }
  }
}

TEST(PortraitFace, OpenEyesByMood) {
  struct Case {
    u8 mood;
    usize shapes;  // both eyes
  };
  for (const Case k : {Case{0, 4}, Case{1, 2}, Case{2, 6}, Case{3, 6}}) {
    PortraitCanvas c = canvas();
    portrait_eyes(c, 0.5f, 0.4f, 0.1f, 0.02f, k.mood, false);
    EXPECT_EQ(c.shapes.size(), k.shapes) << "mood " << int(k.mood);
  }
  // The smile's arches: nothing white, the ends 0.3 d below the eye line.
  PortraitCanvas c = canvas();
  portrait_eyes(c, 0.5f, 0.4f, 0.1f, 0.02f, 1, false);
  for (const ui::Shape& s : c.shapes) {
    const ui::PathShape& arc = path(s);
    ASSERT_EQ(arc.points.size(), 9u);
    EXPECT_NEAR(arc.points.front().y, 40.6f, 1e-3);
    EXPECT_NEAR(arc.points.back().y, 40.6f, 1e-3);
    EXPECT_LT(arc.points[4].y, arc.points.front().y) << "arched upward";
  }
  // The sad lid is high at the inner corner: the left eye's right end, the right eye's left end.
  PortraitCanvas sad = canvas();
  portrait_eyes(sad, 0.5f, 0.4f, 0.1f, 0.02f, 3, false);
  const ui::PathShape& left_lid = path(sad.shapes[2]);
  const ui::PathShape& right_lid = path(sad.shapes[5]);
  EXPECT_GT(left_lid.points[0].x, left_lid.points[1].x);
  EXPECT_LT(left_lid.points[0].y, left_lid.points[1].y);
  EXPECT_LT(right_lid.points[0].x, right_lid.points[1].x);
}

TEST(PortraitFace, BrowsMouthsAndMarks) {
  // Sad brows are a straight slope, the inner end 0.04 units above the outer one.
  PortraitCanvas b = canvas();
  portrait_brows(b, 0.5f, 0.3f, 0.1f, 0.06f, 3, ui::Color32::from_rgb(1, 2, 3), 0.01f);
  ASSERT_EQ(b.shapes.size(), 2u);
  const ui::PathShape& left = path(b.shapes[0]);
  EXPECT_NEAR(left.points[2].y - left.points[0].y, 4.0f, 1e-3);
  EXPECT_NEAR(left.points[1].y, (left.points[0].y + left.points[2].y) / 2, 1e-3) << "no arch";
  EXPECT_NEAR(left.points[0].x, 43.0f, 1e-3) << "the inner end toward the middle";
  EXPECT_NEAR(path(b.shapes[1]).points[0].x, 57.0f, 1e-3) << "mirrored";

  // The mouth's middle against its corners, in widths C.
  struct Mouth {
    u8 mood;
    f32 middle_below_corners;
  };
  for (const Mouth m : {Mouth{0, 0.04f}, Mouth{1, 0.31f}, Mouth{3, -0.24f}}) {
    PortraitCanvas c = canvas();
    portrait_mouth(c, 0.5f, 0.6f, 0.1f, m.mood, ui::Color32::from_rgb(9, 9, 9));
    ASSERT_EQ(c.shapes.size(), 1u);
    const ui::PathShape& line = path(c.shapes[0]);
    const ui::Pos2 mid = line.points[line.points.size() / 2];
    EXPECT_NEAR(mid.y - line.points.front().y, m.middle_below_corners * 10.0f, 1e-3) << "mood " << int(m.mood);
    EXPECT_NEAR(line.points.front().x, 45.0f, 1e-3);
    EXPECT_NEAR(line.points.back().x, 55.0f, 1e-3);
  }
  PortraitCanvas open = canvas();
  portrait_mouth(open, 0.5f, 0.6f, 0.1f, 2, ui::Color32::from_rgb(9, 9, 9));
  ASSERT_EQ(open.shapes.size(), 2u) << "startled: an open mouth and its outline";
  EXPECT_TRUE(std::holds_alternative<ui::EllipseShape>(open.shapes[0]));

  struct Marks {
    u8 mood;
    usize shapes;
  };
  for (const Marks m : {Marks{0, 0}, Marks{1, 2}, Marks{2, 2}, Marks{3, 2}}) {
    PortraitCanvas c = canvas();
    portrait_marks(c, 0.5f, 0.5f, 0.15f, 0.18f, m.mood);
    EXPECT_EQ(c.shapes.size(), m.shapes) << "mood " << int(m.mood);
  }
  PortraitCanvas tear = canvas();
  portrait_marks(tear, 0.5f, 0.5f, 0.2f, 0.2f, 3);
  const ui::PathShape& tip = path(tear.shapes[1]);
  EXPECT_LT(tip.points[1].y, tip.points[0].y) << "the drop's tip points up";
}

TEST(PortraitFace, LinesAreNeverThinnerThanPointEight) {
  PortraitCanvas c = canvas();
  portrait_eyes(c, 0.5f, 0.4f, 0.1f, 0.016f, 0, true);  // a lid of 0.35 * 1.6 = 0.56 points
  EXPECT_FLOAT_EQ(path(c.shapes[0]).stroke.width, 0.8f);
  PortraitCanvas wide{{}, {0, 0}, 1000, 0};
  portrait_eyes(wide, 0.5f, 0.4f, 0.1f, 0.016f, 0, true);
  EXPECT_NEAR(path(wide.shapes[0]).stroke.width, 5.6f, 1e-4);
}

TEST(PortraitFace, ScaleRgb) {
  struct Case {
    ui::Color32 in;
    f32 factor;
    ui::Color32 out;
  };
  const Case cases[] = {
      {ui::Color32::from_rgb(0xE2, 0xB2, 0x8C), 0.6f, ui::Color32::from_rgb(0x88, 0x6B, 0x54)},
      {ui::Color32::from_rgb(0xE2, 0xB2, 0x8C), 1.5f, ui::Color32::from_rgb(0xFF, 0xFF, 0xD2)},
      {ui::Color32::from_rgba_premultiplied(255, 255, 255, 128), 2.0f,
       ui::Color32::from_rgba_premultiplied(128, 128, 128, 128)},
      {ui::Color32::from_rgba_premultiplied(200, 10, 30, 0), 1.0f, ui::TRANSPARENT},
  };
  for (const Case& c : cases) EXPECT_EQ(scale_rgb(c.in, c.factor), c.out);
}

TEST(PortraitFrame, CardMasksBreathingAndBlinking) {
  ui::testing::Harness h({400, 300});
  h.frame_ctx([](ui::Context& ctx) {
    ui::Painter p(ctx, ui::LayerId{ui::Order::Foreground, ui::Id::make("portrait")}, ctx.screen_rect());
    const ui::Rect r{{10, 10}, {110, 110}};
    for (const char* id : {"", "nobody", "Marshal", "marshal "})
      EXPECT_EQ(portrait_shapes(p, r, id, ui::Color32::from_rgb(200, 100, 50), {}).size(), 5u) << '"' << id << '"';
    EXPECT_GT(portrait_shapes(p, r, "marshal", ui::Color32::from_rgb(200, 100, 50), {}).size(), 5u);
    EXPECT_GT(portrait_shapes(p, r, "goat", ui::Color32::from_rgb(200, 100, 50), {}).size(), 5u)
        << "a figure that draws its own face";

    // A flat rectangle: the card is rounded by half its height, the masks keep 0.16 of the width.
    const ui::Rect flat{{0, 0}, {100, 20}};
    const auto shapes = portrait_shapes(p, flat, "", ui::Color32::from_rgb(1, 2, 3), {});
    const ui::Mesh& card = *std::get<ui::MeshShape>(shapes[0]).mesh;
    f32 top = 1e9f;
    for (const ui::Vertex& v : card.vertices) top = std::min(top, v.pos.y);
    EXPECT_NEAR(top, 0.0f, 1e-3);
    const ui::Mesh& mask = *std::get<ui::MeshShape>(shapes[1]).mesh;
    ASSERT_EQ(mask.vertices.size(), 8u);
    ASSERT_EQ(mask.indices.size(), 18u);
    EXPECT_EQ(mask.vertices[0].pos, (ui::Pos2{100, 20})) << "the bottom-right corner first";
    EXPECT_NEAR(mask.vertices[1].pos.x, 100.0f, 1e-3);
    EXPECT_NEAR(mask.vertices[1].pos.y, 20.0f - 16.0f, 1e-3) << "radius 16 on a card of radius 10";
    EXPECT_EQ(mask.vertices[4].color, ui::Color32::from_rgb(0x10, 0x14, 0x20));
  });

  EXPECT_EQ(portrait_card_top(ui::Color32::from_rgb(255, 255, 255)), ui::Color32::from_rgb(0x70, 0x72, 0x79));
  EXPECT_EQ(portrait_card_bottom(ui::Color32::from_rgb(255, 255, 255)), ui::Color32::from_rgb(0x28, 0x2C, 0x36));
  EXPECT_EQ(portrait_card_top(ui::Color32::from_rgb(0x10, 0x14, 0x20)), ui::Color32::from_rgb(0x10, 0x14, 0x20));
  EXPECT_EQ(portrait_card_bottom(ui::Color32::from_rgb(0x10, 0x14, 0x20)), ui::Color32::from_rgb(0x10, 0x14, 0x20));

  EXPECT_FLOAT_EQ(portrait_phase(""), 11.0f / 1000.0f * 4.0f);
  const f32 pm = portrait_phase("marshal"), pq = portrait_phase("queen");
  EXPECT_NE(pm, pq);
  EXPECT_FLOAT_EQ(portrait_breath(pm, 0), 0.008f * std::sin(1.7f * pm));
  EXPECT_NE(portrait_breath(pm, 1.0f), portrait_breath(pq, 1.0f));
  // Closed from the moment (p + t) mod 4.1 passes 0 until 0.13.
  const f32 closes = 4.1f - pm;
  EXPECT_TRUE(portrait_blinks(pm, closes + 0.05f));
  EXPECT_FALSE(portrait_blinks(pm, closes + 0.2f));
  EXPECT_FALSE(portrait_blinks(pm, closes - 0.05f));
  EXPECT_TRUE(portrait_blinks(pm, closes + 4.1f + 0.05f)) << "every 4.1 s";
}

TEST(PortraitFrame, TheQueensEyesNeverClose) {
  ui::testing::Harness h({400, 300});
  h.frame_ctx([](ui::Context& ctx) {
    ui::Painter p(ctx, ui::LayerId{ui::Order::Foreground, ui::Id::make("portrait")}, ctx.screen_rect());
    const ui::Rect r{{0, 0}, {100, 100}};
    auto lids = [&](std::string_view id, u8 mood, f64 t) {
      usize n = 0;
      for (const ui::Shape& s : portrait_shapes(p, r, id, ui::Color32::from_rgb(90, 90, 90), {t, 0, 0, mood, 0}))
        if (const auto* line = std::get_if<ui::PathShape>(&s); line && line->points.size() == 2) ++n;
      return n;
    };
    const f64 queen_blink = 4.1 - portrait_phase("queen") + 0.05;
    EXPECT_EQ(lids("queen", 2, queen_blink), 0u);
    const f64 herald_blink = 4.1 - portrait_phase("herald") + 0.05;
    EXPECT_EQ(lids("herald", 0, herald_blink), 2u);
    EXPECT_EQ(lids("herald", 0, herald_blink + 1.0), 0u);
  });
}

TEST(PortraitStory, CastIds) {
  for (const char* id : {"marshal", "agreer", "herald", "general", "mama", "factotum", "president", "queen",
                         "camouflagia", "goat", "daily_truth", "subject"})
    EXPECT_TRUE(is_cast_id(id)) << id;
  for (const char* id : {"", "Marshal", "marshal ", " goat", "dailytruth", "narrator"}) EXPECT_FALSE(is_cast_id(id)) << id;
}

TEST(PortraitStory, SquareClipFrameAndRing) {
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("portrait")};
  ui::testing::Harness h({400, 300});
  h.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p(ctx, layer, ctx.screen_rect());
    paint_cast_portrait(p, {{0, 0}, {300, 100}}, "herald", ui::Color32::from_rgb(200, 80, 80), {});
    const auto& list = ctx.graphics().list(layer);
    const usize portrait = portrait_shapes(p, {{100, 0}, {200, 100}}, "herald", ui::Color32::from_rgb(200, 80, 80), {})
                               .size();
    ASSERT_EQ(list.size(), portrait + 1) << "the portrait and its frame";
    for (usize i = 0; i < portrait; ++i) EXPECT_EQ(list[i].clip_rect, (ui::Rect{{100, 0}, {200, 100}}));
    const auto& frame = std::get<ui::RectShape>(list.back().shape);
    EXPECT_EQ(frame.rect, (ui::Rect{{100, 0}, {200, 100}}));
    EXPECT_EQ(frame.corner_radius, ui::CornerRadius::same(16));
    EXPECT_FLOAT_EQ(frame.stroke.width, 2.2f);
    EXPECT_EQ(frame.stroke_kind, ui::StrokeKind::Inside);
    EXPECT_EQ(list.back().clip_rect, ctx.screen_rect()) << "the painter's own clip is unchanged";

    const usize before = list.size();
    paint_cast_portrait(p, {{0, 0}, {100, 100}}, "herald", ui::Color32::from_rgb(200, 80, 80), {0, 0, 0, 0, 1});
    ASSERT_EQ(ctx.graphics().list(layer).size() - before, portrait + 2) << "and the ring";
    const auto& ring = std::get<ui::RectShape>(ctx.graphics().list(layer).back().shape);
    EXPECT_EQ(ring.rect, (ui::Rect{{-5, -5}, {105, 105}}));
    EXPECT_EQ(ring.corner_radius, ui::CornerRadius::same(21));
    EXPECT_EQ(ring.stroke.color.a, 200);
  });
  EXPECT_EQ(portrait_ring_alpha(0), 200);
  EXPECT_EQ(portrait_ring_alpha(std::numbers::pi / 10.0), 250);
}

// ---- the cast sheet

TEST(PortraitSheet, PlacesFollowTheHeight) {
  struct Case {
    ui::Vec2 screen;
    f32 half;  // the width of each half of the grid
  };
  for (const Case c : {Case{{1600, 900}, 800}, Case{{1920, 900}, 960}}) {
    const CastSheetPlaces at = cast_sheet_places(ui::Rect::from_min_size({0, 0}, c.screen));
    EXPECT_FLOAT_EQ(at.scale, 1) << c.screen.x;
    EXPECT_FLOAT_EQ(at.chapters[3].center().x, c.screen.x / 2) << "chapter 4 on the centre line";
    EXPECT_FLOAT_EQ(at.chapters[1].center().x - at.chapters[0].center().x, 142);
    EXPECT_FLOAT_EQ(at.chapters[6].max.x - at.chapters[0].min.x, 970) << "the chapter row keeps its width";
    EXPECT_FLOAT_EQ(at.chapters[0].min.y, 40);
    EXPECT_FLOAT_EQ(at.labels[6].x - at.labels[0].x, c.half);
    const f32 rh = (900 - 196 - 4) / 6.0f;
    EXPECT_FLOAT_EQ(at.labels[0].y, 196 + 0.5f * rh) << "the grid starts 182 below the top";
    EXPECT_FLOAT_EQ(at.moods[0][0].width(), rh - 6);
    EXPECT_FLOAT_EQ(at.moods[0][1].center().x - at.moods[0][0].center().x, (c.half - 140) / 4);
  }
}

TEST(PortraitSheet, LabelsInTheirColoursAndTheMoodHeaders) {
  ui::testing::Harness h({1600, 900});
  std::vector<std::pair<std::string, ui::Color32>> labels;
  h.frame_ctx([&](ui::Context& ctx) {
    paint_portrait_sheet(ctx);
    for (const ui::ClippedShape& s : ctx.graphics().list(ui::LayerId::background()))
      if (const auto* t = std::get_if<ui::TextShape>(&s.shape))
        labels.emplace_back(t->galley->text(), t->galley->job->sections.at(0).format.color);
  });
  // The newspaper's portraits print their own masthead and banner.
  std::erase_if(labels, [](const auto& l) { return l.first == "The Daily Truth" || l.first == "DT" || l.first == "EXTRA"; });
  ASSERT_EQ(labels.size(), 1u + 7u + 12u + 8u);
  EXPECT_EQ(labels[0].first, "The cast");
  EXPECT_EQ(labels[1].first, "chapter 1");
  EXPECT_EQ(labels[8].first, "marshal");
  EXPECT_EQ(labels[8].second, speaker_colour("marshal"));
  EXPECT_EQ(labels[9].first, "0") << "the mood headers over the first line";
  EXPECT_EQ(labels.back().first, "subject");
  EXPECT_EQ(labels.back().second, speaker_colour("subject"));
}

// ---- pictures

// The court's busts on a card 100 points wide at the origin.
struct Court {
  Court() { ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  ui::testing::Harness h{ui::Vec2{400, 300}};
  std::vector<ui::Shape> shapes(std::string_view id, PortraitPose pose, f32 width = 100) {
    std::vector<ui::Shape> out;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, ui::LayerId{ui::Order::Foreground, ui::Id::make("court")}, ctx.screen_rect());
      out = portrait_shapes(p, ui::Rect{{0, 0}, {width, width}}, id, ui::Color32::from_rgb(90, 90, 90), pose);
    });
    return out;
  }
  template <class T, class F>
  std::vector<T> where(std::string_view id, PortraitPose pose, F&& keep, f32 width = 100) {
    std::vector<T> out;
    for (const ui::Shape& s : shapes(id, pose, width))
      if (const T* t = std::get_if<T>(&s); t && keep(*t)) out.push_back(*t);
    return out;
  }
};

TEST(PortraitCourt, TheMarshalsMedalsRankAndGlasses) {
  Court court;
  const auto discs = [&](u32 medals) {
    return court.where<ui::CircleShape>("marshal", {0, medals, 1, 0, 0}, [](const ui::CircleShape& c) {
      return std::abs(c.radius - 1.7f) < 1e-3f && c.fill != ui::TRANSPARENT;
    }).size();
  };
  EXPECT_EQ(discs(0), 0u);
  EXPECT_EQ(discs(30), 21u) << "three full rows of seven";
  const auto head_ry = [&](u32 level) {
    const auto heads = court.where<ui::EllipseShape>("marshal", {0, 0, level, 0, 0}, [](const ui::EllipseShape& e) {
      return e.fill == ui::Color32::from_rgb(0xE2, 0xB2, 0x8C);
    });
    return heads.empty() ? 0.0f : heads[0].radius.y;
  };
  EXPECT_NEAR(head_ry(0), 21, 1e-3);
  EXPECT_EQ(head_ry(1), head_ry(0));
  EXPECT_NEAR(head_ry(7), 15, 1e-3);
  EXPECT_EQ(head_ry(40), head_ry(7));
  // Startled, the glasses slide 0.22 of the head's radius down, below the eyes drawn above them.
  const auto lens_y = [&](u8 mood) {
    const auto lenses = court.where<ui::RectShape>("marshal", {0, 0, 1, mood, 0}, [](const ui::RectShape& r) {
      return r.fill == ui::Color32::from_rgb(0x16, 0x18, 0x22);
    });
    return lenses.size() == 2 ? lenses[0].rect.center().y : 0.0f;
  };
  EXPECT_NEAR(lens_y(2) - lens_y(0), 0.22f * 21, 1e-3);
  EXPECT_EQ(lens_y(3), lens_y(0));
}

TEST(PortraitCourt, TheSweatDropAndWhatMovesWithTime) {
  Court court;
  const f32 b0 = 100 * portrait_breath(portrait_phase("agreer"), 0);
  const auto first_drop = [&](f64 t) {
    return court.where<ui::CircleShape>("agreer", {t, 0, 0, 0, 0},
                                        [](const ui::CircleShape& c) { return std::abs(c.radius - 1.4f) < 1e-3f; });
  };
  ASSERT_EQ(first_drop(0).size(), 1u);
  EXPECT_NEAR(first_drop(0)[0].center.y, 34 + b0, 1e-3);
  const f64 late = 1 / 0.35 - 0.001;
  const f32 b1 = 100 * portrait_breath(portrait_phase("agreer"), static_cast<f32>(late));
  EXPECT_NEAR(first_drop(late)[0].center.y, 40 + b1, 0.01);
  // The general's plume and the factotum's top hat sway on the clock, the eyes open or shut.
  const auto plume_tip = [&](f64 t) {
    const auto strands = court.where<ui::PathShape>("general", {t, 0, 0, 0, 0},
                                                    [](const ui::PathShape& q) { return q.points.size() == 9; });
    return strands.empty() ? 0.0f : strands[0].points.back().x;
  };
  EXPECT_NE(plume_tip(0), plume_tip(0.5));
  EXPECT_EQ(plume_tip(0.5), plume_tip(0.5));
  const auto top_hat = [&](f64 t) {
    const auto hats = court.where<ui::RectShape>("factotum", {t, 0, 0, 0, 0}, [](const ui::RectShape& r) {
      return r.fill == ui::Color32::from_rgb(0x1C, 0x1C, 0x22);
    });
    return hats.empty() ? 0.0f : hats[0].rect.min.x;
  };
  EXPECT_NE(top_hat(0), top_hat(0.5));
}

TEST(PortraitRivals, ThePresidentSnoresAndOpensOneEye) {
  Court court;
  const auto count = [&](u8 mood, f64 t, auto keep) { return court.where<ui::PathShape>("president", {t, 0, 0, mood, 0}, keep).size(); };
  const auto z = [](const ui::PathShape& q) { return q.points.size() == 4 && !q.closed; };
  const auto shut = [](const ui::PathShape& q) { return q.points.size() == 7; };
  EXPECT_EQ(count(0, 0.5, z), 3u) << "three rising Z puffs";
  EXPECT_EQ(count(1, 0.5, z), 0u);
  EXPECT_EQ(count(0, 0.5, shut), 2u);
  EXPECT_EQ(count(2, 0.5, shut), 1u) << "the right eye opens, the left stays shut";
  const f64 blink = 4.1 - portrait_phase("president") + 0.05;
  EXPECT_EQ(count(2, blink, shut), 1u) << "his eyes never blink";
  const auto open_mouth = court.where<ui::EllipseShape>("president", {0.5, 0, 0, 0, 0}, [](const ui::EllipseShape& e) {
    return e.fill == ui::Color32::from_rgb(0x5A, 0x28, 0x32);
  });
  EXPECT_EQ(open_mouth.size(), 1u);
}

TEST(PortraitRivals, MoodsMoveEarsGlassesEyesAndMouths) {
  Court court;
  const auto first_y = [&](std::string_view id, u8 mood, ui::Color32 fill) {
    const auto hit = court.where<ui::EllipseShape>(id, {0, 0, 0, mood, 0}, [&](const ui::EllipseShape& e) { return e.fill == fill; });
    return hit.empty() ? -1.0f : hit[0].center.y;
  };
  const f32 b = 100 * portrait_breath(portrait_phase("goat"), 0);
  const ui::Color32 ear = ui::Color32::from_rgb(0xD9, 0xD2, 0xC1);
  struct Ears {
    u8 mood;
    f32 v;
  };
  for (const Ears e : {Ears{0, 42}, Ears{1, 42}, Ears{2, 34}, Ears{3, 50}}) EXPECT_NEAR(first_y("goat", e.mood, ear), e.v + b, 1e-3) << int(e.mood);
  // The goat chews sideways only with moods 0 and 1.
  const auto mouth_x = [&](u8 mood, f64 t) {
    for (const ui::Shape& s : court.shapes("goat", {t, 0, 0, mood, 0})) {
      if (const auto* l = std::get_if<ui::LineSegmentShape>(&s); l && l->points[0].y == l->points[1].y && l->points[0].y > 65)
        return l->points[0].x;
      if (const auto* p = std::get_if<ui::PathShape>(&s); p && p->points.size() == 7) return p->points[0].x;
    }
    return -1.0f;
  };
  EXPECT_NE(mouth_x(0, 0), mouth_x(0, 0.25));
  EXPECT_NE(mouth_x(1, 0), mouth_x(1, 0.25));
  EXPECT_EQ(mouth_x(3, 0), mouth_x(3, 0.25));
  // The queen's glasses slide down by 0.02 when startled.
  const auto lens_y = [&](u8 mood) {
    const auto lens = court.where<ui::CircleShape>("queen", {0, 0, 0, mood, 0}, [](const ui::CircleShape& c) {
      return c.fill == ui::Color32::from_rgb(0x16, 0x18, 0x22);
    });
    return lens.size() == 2 ? lens[0].center.y : -1.0f;
  };
  EXPECT_NEAR(lens_y(2) - lens_y(0), 2, 1e-3);
  // The fish's eye grows when startled; its mouth is a ring for moods 0 and 2.
  const auto eye = [&](u8 mood) {
    const auto white = court.where<ui::CircleShape>("subject", {0.5, 0, 0, mood, 0}, [](const ui::CircleShape& c) {
      return c.fill == ui::Color32::from_rgb(0xFA, 0xF7, 0xEE);
    });
    return white.empty() ? 0.0f : white[0].radius;
  };
  EXPECT_NEAR(eye(2), 3.2f, 1e-4);
  EXPECT_NEAR(eye(0), 2.4f, 1e-4);
  for (const u8 mood : {0, 1, 2, 3}) {
    const auto ring = court.where<ui::EllipseShape>("subject", {0.5, 0, 0, mood, 0}, [](const ui::EllipseShape& e) {
      return std::abs(e.radius.x - 1.2f) < 1e-3f && e.fill == ui::TRANSPARENT;
    });
    EXPECT_EQ(ring.size(), mood == 0 || mood == 2 ? 1u : 0u) << int(mood);
  }
}

// The bowl's translucent colours are given as stored: their bytes are painted
// as they stand, not multiplied by their alpha a second time.
TEST(PortraitRivals, TheBowlsColoursAreStoredAsGiven) {
  Court court;
  const std::vector<ui::Shape> shapes = court.shapes("subject", {0.5, 0, 0, 0, 0});
  const auto has_ellipse = [&](ui::Color32 fill, ui::Color32 stroke) {
    return std::ranges::any_of(shapes, [&](const ui::Shape& s) {
      const auto* e = std::get_if<ui::EllipseShape>(&s);
      return e != nullptr && e->fill == fill && e->stroke.color == stroke;
    });
  };
  EXPECT_TRUE(has_ellipse(ui::Color32::from_rgba_premultiplied(0x29, 0x3A, 0x45, 0x46), ui::TRANSPARENT)) << "the water";
  EXPECT_TRUE(has_ellipse(ui::TRANSPARENT, ui::Color32::from_rgba_premultiplied(0x84, 0x94, 0xA0, 0xA0))) << "the bowl";
  EXPECT_TRUE(has_ellipse(ui::Color32::from_rgba_premultiplied(0x63, 0x6F, 0x78, 0x78), ui::TRANSPARENT)) << "its mouth";
  const usize rings = static_cast<usize>(std::ranges::count_if(shapes, [](const ui::Shape& s) {
    const auto* c = std::get_if<ui::CircleShape>(&s);
    return c != nullptr && c->stroke.color == ui::Color32::from_rgba_premultiplied(0xB4, 0xC1, 0xC8, 0xC8);
  }));
  EXPECT_EQ(rings, 3u) << "the air rings";
}

TEST(PortraitRivals, TheSoldiersNeverBlinkTogether) {
  Court court;
  const f64 first = 4.1 - portrait_phase("camouflagia") + 0.05;
  const auto lids = court.where<ui::PathShape>("camouflagia", {first, 0, 0, 0, 0},
                                               [](const ui::PathShape& q) { return q.points.size() == 2; });
  EXPECT_EQ(lids.size(), 2u) << "only the first soldier's two lids";
}

TEST(PortraitRivals, TheNewspapersMastheadAndBanner) {
  Court court;
  const auto texts = [&](u8 mood, f32 width) {
    std::vector<std::string> out;
    for (const ui::Shape& s : court.shapes("daily_truth", {0, 0, 0, mood, 0}, width))
      if (const auto* t = std::get_if<ui::TextShape>(&s)) out.push_back(t->galley->text());
    return out;
  };
  EXPECT_EQ(texts(0, 60), (std::vector<std::string>{"DT"}));
  EXPECT_EQ(texts(0, 72), (std::vector<std::string>{"The Daily Truth"}));
  EXPECT_EQ(texts(2, 100), (std::vector<std::string>{"The Daily Truth", "EXTRA"}));
  EXPECT_EQ(texts(2, 60), (std::vector<std::string>{"DT"})) << "the banner without its text";
}

TEST(PortraitPictures, TheTwelvePortraitsAndTheFourMoods) {
  const char* ids[] = {"marshal", "agreer", "herald",      "general", "mama",        "factotum",
                       "president", "queen", "camouflagia", "goat",    "daily_truth", "subject"};
  const ui::Vec2 size{1280, 880};
  ui::testing::Harness h(size);
  h.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p(ctx, ui::LayerId{ui::Order::Foreground, ui::Id::make("gallery")}, ctx.screen_rect());
    // The twelve in a row per mood.
    for (u8 mood = 0; mood <= 3; ++mood)
      for (int i = 0; i < 12; ++i) {
        const ui::Rect r =
            ui::Rect::from_min_size({10.0f + 105.0f * static_cast<f32>(i), 10.0f + 105.0f * mood}, {100, 100});
        paint_cast_portrait(p, r, ids[i], ui::Color32::from_rgb(230, 180, 90),
                            {0.6, 4, 3, mood, i == 0 && mood == 0 ? u8{1} : u8{0}});
      }
    // The faces in the four moods, eyes open and closed, on a large plain canvas.
    for (u8 mood = 0; mood <= 3; ++mood) {
      for (const bool closed : {false, true}) {
        PortraitCanvas c{{}, {20.0f + 310.0f * mood, closed ? 660.0f : 450.0f}, 200, 0};
        c.shapes.push_back(ui::EllipseShape{c.at(0.5f, 0.45f), {0.3f * 200, 0.36f * 200},
                                                      ui::Color32::from_rgb(0xE2, 0xB2, 0x8C), {}});
        portrait_eyes(c, 0.5f, 0.4f, 0.11f, 0.045f, mood, closed);
        portrait_brows(c, 0.5f, 0.3f, 0.11f, 0.12f, mood, ui::Color32::from_rgb(0x46, 0x32, 0x28), 0.02f);
        portrait_mouth(c, 0.5f, 0.6f, 0.16f, mood, ui::Color32::from_rgb(0x26, 0x1C, 0x24));
        portrait_marks(c, 0.5f, 0.45f, 0.3f, 0.36f, mood);
        p.extend(std::move(c.shapes));
      }
    }
  });
  const ui::testing::Image img =
      ui::testing::rasterize(h.last().meshes(), &h.ctx().fonts().image(), static_cast<int>(size.x),
                             static_cast<int>(size.y), ui::Color32::from_rgb(70, 110, 80), &h.ctx().textures());
  ASSERT_TRUE(ui::testing::write_png(img, std::string(WQ_BUILD_DIR) + "/story_portraits.png"));
  EXPECT_EQ(img.at(118, 13), ui::Color32::from_rgb(0x10, 0x14, 0x20)) << "the corner mask outside the rounded frame";
  const ui::Color32 middle = img.at(60, 100);
  EXPECT_NE(middle, ui::Color32::from_rgb(70, 110, 80)) << "the card covers the screen";
  EXPECT_EQ(img.at(0, 440), ui::Color32::from_rgb(70, 110, 80));
}

}  // namespace
}  // namespace wq::hud::story
