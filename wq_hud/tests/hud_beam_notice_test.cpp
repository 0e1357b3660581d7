// The beam notice over a 1000-point-high screen, painted in a headless GUI: its
// fade, its geometry, its words with a short and a long name, with and without
// a loaded picture.
#include <gtest/gtest.h>

#include "wq_hud/input.h"
#include "wq_hud/jam/beam_notice.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

class BeamNoticePainted : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void paint(std::optional<HudInput::BeamNotice> notice, f32 t = 0) {
    HudInput in;
    in.beam_notice = std::move(notice);
    in.anim_time = t;
    for (int i = 0; i < 2; ++i)
      h_.frame_ctx([&](ui::Context& ctx) {
        paint_beam_notice(ctx, hud_, in);
        shapes_.clear();
        for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Foreground, ui::Id::make("beam")}))
          shapes_.push_back(s.shape);
      });
  }
  template <class T>
  std::vector<T> all() const {
    std::vector<T> out;
    for (const ui::Shape& s : shapes_)
      if (const auto* t = std::get_if<T>(&s)) out.push_back(*t);
    return out;
  }
  ui::testing::Harness h_{ui::Vec2{1600, 1000}};
  Hud hud_ = new_hud({}, {}, false);
  std::vector<ui::Shape> shapes_;
};

TEST(BeamNotice, EnvelopeAndWords) {
  struct Case {
    f32 p, e;
  };
  for (const Case c : {Case{0, 0}, Case{0.025f, 0.5f}, Case{0.05f, 1}, Case{0.5f, 1}, Case{0.88f, 1}, Case{0.94f, 0.5f},
                       Case{1, 0}, Case{1.2f, 0}})
    EXPECT_NEAR(beam_notice_envelope(c.p), c.e, 1e-5) << c.p;
  EXPECT_EQ(beam_notice_text("Bern"), "EXCUSE ME, BERN");
  EXPECT_EQ(beam_notice_text("Zürich"), "EXCUSE ME, ZÜRICH");
}

TEST_F(BeamNoticePainted, FadesWithItsProgress) {
  struct Case {
    f32 progress;
    u8 veil, text;
  };
  const Case cases[] = {{0, 0, 0}, {0.025f, 26, 127}, {0.5f, 52, 255}, {0.94f, 26, 127}, {1, 0, 0}};
  for (const Case& c : cases) {
    paint(HudInput::BeamNotice{"Bern", c.progress, true});
    const std::vector<ui::RectShape> rects = all<ui::RectShape>();
    ASSERT_EQ(rects.size(), 1u) << c.progress << ": the veil only, no picture";
    EXPECT_EQ(rects[0].rect, (ui::Rect{{0, 0}, {1600, 1000}}));
    EXPECT_EQ(rects[0].fill, ui::Color32::from_rgba_unmultiplied(40, 0, 60, c.veil)) << c.progress;
    const std::vector<ui::TextShape> texts = all<ui::TextShape>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].galley->job->sections[0].format.color, ui::Color32::from_rgba_unmultiplied(255, 179, 71, c.text))
        << c.progress;
  }
}

TEST_F(BeamNoticePainted, GeometryWithoutAPicture) {
  // S = min(420, 0.42 x 1000) = 420; at clock 0 the picture does not breathe.
  paint(HudInput::BeamNotice{"Bern", 0.5f, true});
  const std::vector<ui::CircleShape> discs = all<ui::CircleShape>();
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_EQ(discs[0].center, (ui::Pos2{800, 440}));
  EXPECT_FLOAT_EQ(discs[0].radius, 168);
  EXPECT_EQ(discs[0].fill, ui::Color32::from_rgba_unmultiplied(220, 180, 140, 200));
  EXPECT_TRUE(all<ui::MeshShape>().empty());
  const ui::WidgetReport* words = h_.report(ui::WidgetType::Label, "EXCUSE ME, BERN");
  ASSERT_TRUE(words);
  EXPECT_NEAR(words->rect.center().x, 800, 0.5f);
  EXPECT_NEAR(words->rect.center().y, 440 + 252, 0.5f);
  EXPECT_FLOAT_EQ(all<ui::TextShape>()[1].galley->job->sections[0].format.font_id.size, 44) << "a short name stays at 44";
  // The shadow sits 3 points right and down.
  const std::vector<ui::TextShape> texts = all<ui::TextShape>();
  EXPECT_FLOAT_EQ(texts[0].pos.x - texts[1].pos.x, 3);
  EXPECT_FLOAT_EQ(texts[0].pos.y - texts[1].pos.y, 3);
}

TEST_F(BeamNoticePainted, ALongNameFillsTheWidthLessItsMargin) {
  const std::string name = "The Most Serene Confederated Republic of the Lakes and Mountains";
  paint(HudInput::BeamNotice{name, 0.5f, true});
  const std::vector<ui::TextShape> texts = all<ui::TextShape>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_LT(texts[1].galley->job->sections[0].format.font_id.size, 44);
  EXPECT_NEAR(texts[1].galley->size().x, 1600 - 32, 1600 * 0.02f);
}

TEST_F(BeamNoticePainted, WithAPictureItsGlowAndFrame) {
  hud_.beam_picture = ui::TextureId{77};
  // Breathing at its widest: sin(7t) = 1.
  const f32 t = 3.14159265f / 14;
  paint(HudInput::BeamNotice{"Bern", 0.5f, true}, t);
  EXPECT_TRUE(all<ui::CircleShape>().empty());
  const std::vector<ui::RectShape> rects = all<ui::RectShape>();
  ASSERT_EQ(rects.size(), 5u) << "veil, three glows, frame";
  const f32 v = 1.02f * 420;
  const ui::Rect picture = ui::Rect::from_center_size({800, 440}, {0.78f * v, v});
  EXPECT_NEAR(rects[4].rect.width(), picture.width() + 6, 0.01f);
  EXPECT_EQ(rects[4].fill, ui::Color32::from_rgba_unmultiplied(255, 179, 71, 216));
  EXPECT_NEAR(rects[1].rect.height(), picture.height() + 32, 0.01f);
  const std::vector<ui::MeshShape> meshes = all<ui::MeshShape>();
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0].mesh->texture, ui::TextureId{77});
  EXPECT_NEAR(meshes[0].mesh->vertices[0].pos.x, picture.min.x, 0.01f);
  // The words keep to S, not the breathing picture.
  const ui::WidgetReport* words = h_.report(ui::WidgetType::Label, "EXCUSE ME, BERN");
  ASSERT_TRUE(words);
  EXPECT_NEAR(words->rect.center().y, 440 + 252, 0.5f);
}

TEST_F(BeamNoticePainted, NotShownDrawsNothing) {
  paint(std::nullopt);
  EXPECT_TRUE(shapes_.empty());
  paint(HudInput::BeamNotice{"Bern", 0.5f, false});
  EXPECT_TRUE(shapes_.empty());
}

// ---- the notice's run, from the tick's beams

TEST(BeamNoticeRun, StartsWithABeamOnTheLocalRealm) {
  const sim::Match m = test_support::three_named_realms();  // Bern 1, Zug 2, Uri 3
  const sim::Event on_bern{sim::events::Beamed{.owner = 2, .victim = 1}};
  const sim::Event on_uri{sim::events::Beamed{.owner = 2, .victim = 3}};
  struct Case {
    std::string_view name;
    std::vector<sim::Event> events;
    std::optional<u16> local;
    f32 at;  // HUD time read, the beam landing at 10
    std::optional<f32> progress;
  };
  const Case cases[] = {
      {"as the beam lands", {on_bern}, 1, 10, 0},
      {"half its run", {on_bern}, 1, 11.5f, 0.5f},
      {"its run ends", {on_bern}, 1, 10 + BEAM_NOTICE_SECONDS, std::nullopt},
      {"a beam on another realm", {on_uri}, 1, 10, std::nullopt},
      {"a spectator", {on_bern}, std::nullopt, 10, std::nullopt},
      {"no beam", {}, 1, 10, std::nullopt},
  };
  for (const Case& c : cases) {
    Hud hud = new_hud({}, {}, false);
    note_beam_notice(hud, m, c.local, c.events, 10);
    const std::optional<HudInput::BeamNotice> notice = beam_notice_at(hud, c.at);
    ASSERT_EQ(notice.has_value(), c.progress.has_value()) << c.name;
    if (!notice) continue;
    EXPECT_EQ(notice->name, "Bern") << c.name;
    EXPECT_TRUE(notice->shown) << c.name;
    EXPECT_FLOAT_EQ(notice->progress, *c.progress) << c.name;
  }
  // A second beam starts the notice again.
  Hud hud = new_hud({}, {}, false);
  note_beam_notice(hud, m, 1, std::vector<sim::Event>{on_bern}, 10);
  note_beam_notice(hud, m, 1, std::vector<sim::Event>{on_bern}, 12);
  ASSERT_TRUE(beam_notice_at(hud, 13));
  EXPECT_FLOAT_EQ(beam_notice_at(hud, 13)->progress, 1 / BEAM_NOTICE_SECONDS);
}

}  // namespace
}  // namespace wq::hud
