// The research columns' painters (the titled band, a project's card) and the
// culture road's badge, read back from their shape lists.
#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/research/card.h"
#include "wq_hud/research/cards.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/testing/shape_lists.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::research {
namespace {

const ui::PaintList& painted(ui::testing::Harness& h, const std::function<void(ui::Painter&)>& paint) {
  static const ui::LayerId layer{ui::Order::Middle, ui::Id::make("cards")};
  h.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter(layer);
    paint(p);
  });
  return h.ctx().graphics().list(layer);
}

std::vector<const ui::TextShape*> card_texts(const ui::PaintList& list) {
  std::vector<const ui::TextShape*> out;
  for (const auto& c : list) {
    if (const auto* t = std::get_if<ui::TextShape>(&c.shape)) out.push_back(t);
  }
  return out;
}

TEST(ResearchCards, TheBand) {
  struct Case {
    const char* name;
    f32 s;
    f32 size;
    bool icon;
    u8 radius;
    f32 title_y;
    f32 first_x;
  };
  const Case cases[] = {
      {"the NOW band", 1, 10, false, 14, 118, 116},
      {"a title above size 10 sits 20 under the top", 1, 12, false, 14, 120, 116},
      {"at scale 0.5", 0.5f, 10, false, 7, 109, 108},
      {"with the icon the title moves right", 1, 10, true, 14, 118, 116 + 11 + 2},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h({400, 300});
    const ui::Rect band{{100, 100}, {380, 290}};
    const ui::PaintList& list = painted(h, [&](ui::Painter& p) {
      research_band(p, band, c.s, "NOW", ui::Color32::from_rgb(132, 142, 166), c.size, c.icon);
    });
    ASSERT_GE(list.size(), 5u) << c.name;
    const auto& fill = std::get<ui::RectShape>(list[0].shape);
    EXPECT_EQ(fill.fill, ui::Color32::from_rgb(16, 20, 32)) << c.name;
    EXPECT_EQ(fill.corner_radius, ui::CornerRadius::same(c.radius)) << c.name;
    const auto& outline = std::get<ui::RectShape>(list[1].shape);
    EXPECT_EQ(outline.stroke, (ui::Stroke{1, ui::Color32::from_rgb(58, 68, 92)})) << c.name;
    const std::vector<const ui::TextShape*> letters = card_texts(list);
    ASSERT_EQ(letters.size(), 3u) << c.name << ": letter by letter";
    EXPECT_EQ(letters[0]->galley->text(), "N");
    EXPECT_EQ(letters[2]->galley->text(), "W");
    EXPECT_NEAR(letters[0]->pos.x, c.first_x, 1e-3) << c.name;
    EXPECT_NEAR(letters[0]->pos.y + letters[0]->galley->size().y / 2, c.title_y, 1e-3) << c.name;
    EXPECT_GT(letters[1]->pos.x, letters[0]->pos.x + letters[0]->galley->size().x) << c.name << ": spaced";
  }
}

TEST(ResearchCards, TheProjectCard) {
  const sim::Match m = test_support::three_realms_in_a_row();
  const ui::Color32 accent = ui::Color32::from_rgb(92, 196, 255);
  struct Case {
    const char* name;
    ResearchNowRow row;
    bool active;
    ui::Color32 body;
    std::vector<std::string> texts;
    usize arc_points;  // 0: no ring
  };
  const Case cases[] = {
      {"a plain row",
       {.title = "Start Enrichment", .art = CardArt::EmblemOrIcon, .art_index = 8, .colour = ui::WHITE, .accent = accent},
       false, ui::Color32::from_rgb(30, 37, 54), {"Start Enrichment"}, 0},
      {"active", {.title = "Aviation", .art = CardArt::Icon, .art_index = 7, .colour = ui::WHITE, .accent = accent}, true,
       ui::Color32::from_rgb(46, 56, 80), {"Aviation"}, 0},
      {"running half way with its next",
       {.title = "Enrichment \u00b7 0:45 left",
        .follow_up = CardFollowUp{"Rocketry", 10, true},
        .art = CardArt::ProgressRing,
        .art_index = 8,
        .progress = 0.5f,
        .colour = ui::WHITE,
        .accent = accent},
       false, ui::Color32::from_rgb(30, 37, 54), {"Enrichment \u00b7 0:45 left", "then", "Rocketry"}, 25},
      {"a ring at the start has two segments",
       {.title = "Enrichment", .art = CardArt::ProgressRing, .art_index = 8, .progress = 0, .colour = ui::WHITE, .accent = accent},
       false, ui::Color32::from_rgb(30, 37, 54), {"Enrichment"}, 3},
      {"a subtitle under the title",
       {.title = "Start MIRV", .follow_up = CardFollowUp{"Free \u00b7 at once", 0, false}, .art = CardArt::EmblemOrIcon,
        .art_index = 14, .colour = ui::WHITE, .accent = accent, .marked = true},
       false, ui::Color32::from_rgb(30, 37, 54), {"Start MIRV", "Free \u00b7 at once"}, 0},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h({400, 300});
    const ui::Rect rect{{20, 40}, {300, 84}};
    const ui::PaintList& list = painted(h, [&](ui::Painter& p) {
      research_project_card(p, m, 1, rect, 1, c.row, c.active, false, 12);
    });
    ASSERT_GE(list.size(), 3u) << c.name;
    const auto& shadow = std::get<ui::RectShape>(list[0].shape);
    EXPECT_EQ(shadow.rect, rect.translate({0, 2})) << c.name;
    EXPECT_EQ(shadow.fill, ui::Color32::from_rgba_premultiplied(0, 0, 0, 77)) << c.name;
    EXPECT_EQ(std::get<ui::RectShape>(list[1].shape).fill, c.body) << c.name;
    EXPECT_EQ(std::get<ui::RectShape>(list[2].shape).stroke, (ui::Stroke{1, accent})) << c.name;
    std::vector<std::string> texts;
    for (const ui::TextShape* t : card_texts(list)) texts.push_back(t->galley->text());
    EXPECT_EQ(texts, c.texts) << c.name;
    usize arc = 0;
    for (const auto& s : list) {
      if (const auto* path = std::get_if<ui::PathShape>(&s.shape);
          path && !path->closed && path->stroke.color == ui::Color32::from_rgb(242, 244, 248)) {
        arc = path->points.size();
      }
    }
    EXPECT_EQ(arc, c.arc_points) << c.name;
  }
}

// The Heritage project's card shows the realm's culture emblem in place of the
// project's icon, on its own and inside the progress ring; a realm without a
// culture, and any other project, keep the icon.
TEST(ResearchCards, TheHeritageCardShowsTheCultureEmblem) {
  sim::Match m = test_support::three_realms_in_a_row();
  m.players[1].culture = sim::Culture::Egypt;
  const auto shapes = [&](u8 project, CardArt art, u16 realm) {
    ResearchNowRow row{.title = "Heritage", .art = art, .art_index = 8, .colour = ui::WHITE,
                       .accent = ui::Color32::from_rgb(58, 68, 92), .project = project};
    ui::testing::Harness h({400, 300});
    std::vector<std::string> out;
    for (const auto& s : painted(h, [&](ui::Painter& p) { research_project_card(p, m, realm, {{20, 40}, {300, 84}}, 1, row, false, true, 12); }))
      out.push_back(ui::testing::describe_shape(s.shape));
    return out;
  };
  struct Case {
    const char* what;
    CardArt art;
    u16 realm;
  };
  for (const Case& c : {Case{"the emblem", CardArt::EmblemOrIcon, 1}, Case{"inside the ring", CardArt::ProgressRing, 1}}) {
    EXPECT_NE(shapes(HERITAGE, c.art, c.realm), shapes(0, c.art, c.realm)) << c.what;
    EXPECT_EQ(shapes(HERITAGE, c.art, 2), shapes(0, c.art, 2)) << c.what << ": a realm without a culture";
  }
}

TEST(ResearchCards, TheRoadStepBadge) {
  struct Case {
    const char* name;
    bool todo;
    f32 s;
    std::vector<std::string> texts;
    f32 radius;
  };
  const Case cases[] = {
      {"step 2 to do", true, 1, {"2"}, 10},
      {"done: a check", false, 1, {}, 10},
      {"the radius never below 10", true, 0.6f, {"2"}, 10},
      {"a larger scale", true, 1.5f, {"2"}, 15},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h({400, 300});
    const ui::Rect card{{20, 40}, {230, 96}};
    const ui::PaintList& list = painted(h, [&](ui::Painter& p) { paint_road_step(p, card, c.s, c.todo, 2, 1, false); });
    ASSERT_FALSE(list.empty()) << c.name;
    const auto& disc = std::get<ui::CircleShape>(list[0].shape);
    EXPECT_FLOAT_EQ(disc.radius, c.radius) << c.name;
    EXPECT_FLOAT_EQ(disc.center.x, 20 + 16 * c.s - c.radius) << c.name;
    EXPECT_FLOAT_EQ(disc.center.y, 40 + 16 * c.s - c.radius) << c.name;
    // Clear of the card's emblem, a 24 s square about (x0 + 28 s, y0 + 28 s).
    const ui::Rect emblem = ui::Rect::from_center_size({20 + 28 * c.s, 40 + 28 * c.s}, ui::Vec2::splat(24 * c.s));
    const ui::Rect badge = ui::Rect::from_center_size(disc.center, ui::Vec2::splat(2 * disc.radius));
    EXPECT_FALSE(badge.intersect(emblem).is_positive()) << c.name;
    EXPECT_EQ(disc.fill, ui::Color32::from_rgb(14, 18, 32)) << c.name;
    EXPECT_EQ(disc.stroke.color, culture_colour_light(1)) << c.name;
    std::vector<std::string> texts;
    for (const ui::TextShape* t : card_texts(list)) texts.push_back(t->galley->text());
    EXPECT_EQ(texts, c.texts) << c.name;
    EXPECT_EQ(list.size() > 1, true) << c.name << ": a number or a check on the disc";
  }
}

// Caption lines keep their order and count; a text wider than the room is cut
// on its one row and ends in the ellipsis.
TEST(ResearchCards, CaptionLinesAreOneRowEach) {
  ui::testing::Harness h({400, 300});
  std::vector<std::shared_ptr<const ui::Galley>> lines;
  h.frame_ctx([&](ui::Context& ctx) {
    lines = caption_lines(ctx, {"Egypt", "", "The longest caption of every culture card there is"}, ui::body_font(12),
                          ui::Color32::from_rgb(242, 244, 248), 100);
  });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->text(), "Egypt");
  EXPECT_FALSE(lines[0]->elided);
  EXPECT_EQ(lines[1]->text(), "");
  EXPECT_TRUE(lines[2]->elided);
  EXPECT_EQ(lines[2]->rows.size(), 1u);
  EXPECT_TRUE(lines[2]->text().ends_with("\u2026")) << lines[2]->text();
  EXPECT_LE(lines[2]->size().x, 100.5f);
}

}  // namespace
}  // namespace wq::hud::research
