// The ring's layouts (zoom, touch), its choice in the touch layout, and the
// Wanderburg, Breach and silo lines of the box beside the pointer.
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "wq_hud/frame/opening.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/marks/aim_marks.h"
#include "wq_hud/prompts/target_preview.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_hud/ring/radial_menu.h"
#include "wq_hud/ring/ring_card.h"
#include "wq_view/draw/realm_colour.h"
#include "wq_hud/ring/ring_wedges.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

TEST(FortressLines, TheWanderburgAndBreachLinesOfATarget) {
  struct Case {
    const char* what;
    f64 shield;
    bool leads;
    std::optional<std::string> text;
    Rgba colour{};
  };
  const Case cases[] = {
      {"ours leads and cuts the losses", 0.2, true, "your Wanderburg: leads here \u00b7 losses -20%", PROMPT_GREEN},
      {"ours leads against theirs", 0, true, "your Wanderburg: leads here \u00b7 theirs evens the losses", PROMPT_GREEN},
      {"ours leads into their shield", -0.15, true, "your Wanderburg: leads here \u00b7 theirs evens the losses",
       PROMPT_GREEN},
      {"theirs shields the tile", -0.15, false, "their Wanderburg: shields here \u00b7 losses +15%", PROMPT_RED},
      {"none at all", 0, false, std::nullopt},
      {"ours near but not leading", 0.2, false, std::nullopt},
  };
  for (const Case& c : cases) {
    TargetPreview p;
    p.shield = c.shield;
    p.leads = c.leads;
    const auto line = wanderburg_target_line(p);
    EXPECT_EQ(line ? std::optional<std::string>(line->text) : std::nullopt, c.text) << c.what;
    if (line) {
      EXPECT_EQ(line->colour, c.colour) << c.what;
    }
  }

  // The box's Breach line is the aiming prompts' own, in the box's body text.
  TargetPreview p;
  p.breach = true;
  p.breach_ticks = 615;
  const PromptLines lines = target_prompt_lines(p);
  const auto breach = std::ranges::find_if(lines.lines, [](const PromptLine& l) { return l.text.starts_with("your Breach"); });
  ASSERT_NE(breach, lines.lines.end());
  EXPECT_EQ(breach->text, "your Breach here \u00b7 losses -67% \u00b7 tiles twice as fast \u00b7 open 1:02");
  EXPECT_EQ(breach->colour, PROMPT_GREEN);
  EXPECT_FALSE(breach->display);
  EXPECT_EQ(breach->size, 12);
}

TEST(FortressLines, TheyStandAfterTheOddsAndBeforeTheThreats) {
  TargetPreview p;
  p.target_name = "Bern";
  p.sent = 100;
  p.defenders = 100;
  p.shield = -0.3;
  p.breach = true;
  p.their_sams = {{80, 1, 0}};
  const PromptLines out = target_prompt_lines(p);
  ASSERT_EQ(out.lines.size(), 6u);
  EXPECT_EQ(out.lines[3].text.substr(0, 17), "their Wanderburg:");
  EXPECT_EQ(out.lines[4].text.substr(0, 16), "your Breach here");
  EXPECT_EQ(out.lines[5].text.substr(0, 9), "their SAM");
}

// Realm 1 (x 0-99) points at realm 2's land (x 100-199).
TEST(TargetPreviewOfATileThreats, TheThreeFinishedSilosOfTheirsNearestTheTile) {
  sim::Match m = test_support::three_realms_in_a_row();
  m.players[1].troops = 1000;
  m.players[2].troops = 400;
  const auto tile = [&](u32 x, u32 y) { return y * m.map->width + x; };
  sim::testing::put_structure(m, 2, sim::UnitKind::MissileSilo, tile(190, 90));  // 56.6 off
  const u32 cooling = sim::testing::put_structure(m, 2, sim::UnitKind::MissileSilo, tile(180, 10));  // 50 off
  sim::testing::put_structure(m, 2, sim::UnitKind::MissileSilo, tile(170, 10), 1, 40);  // unfinished
  sim::testing::put_structure(m, 3, sim::UnitKind::MissileSilo, tile(250, 10));          // a third realm's
  sim::testing::put_structure(m, 2, sim::UnitKind::MissileSilo, tile(199, 99));          // the fourth nearest
  const u32 nearest = sim::testing::put_structure(m, 2, sim::UnitKind::MissileSilo, tile(151, 50));
  m.units[cooling].data.get_if<sim::UnitData::Structure>()->cooldown_until = m.tick + 21;
  m.units[nearest].data.get_if<sim::UnitData::Structure>()->cooldown_until = m.tick + 7;
  const auto p = build_target_preview(m, 1, tile(150, 50), 0.5, false);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->their_silos.size(), 3u);
  EXPECT_EQ(p->their_silos[0].reload_ticks, 7u);
  EXPECT_EQ(p->their_silos[1].reload_ticks, 21u);
  EXPECT_EQ(p->their_silos[2].reload_ticks, 0u);
  EXPECT_TRUE(first_silo_figures({}).empty());
  EXPECT_EQ(silo_threat_line(p->their_silos[1]).substr(0, 11), "their Silo ");
  EXPECT_DOUBLE_EQ(p->shield, 0) << "no Wanderburg anywhere";
  EXPECT_FALSE(p->breach);
  EXPECT_FALSE(p->leads);
}

TEST(RingGeometry, TouchLayoutsScaleTheRingAndMoveTheCardPastTheLabels) {
  EXPECT_FALSE(ring_geometry(std::nullopt).touch);
  EXPECT_FLOAT_EQ(ring_geometry(std::nullopt).outer, RING_OUTER);
  const RingGeometry g = ring_geometry(1.5f);
  EXPECT_TRUE(g.touch);
  EXPECT_FLOAT_EQ(g.inner, 45);
  EXPECT_FLOAT_EQ(g.outer, 156);
  const ui::Rect screen{{0, 0}, {2000, 1000}};
  const ui::Rect right = ring_card_rect(g, {500, 500}, 80, screen);
  EXPECT_FLOAT_EQ(right.min.x, 500 + 156 + (7 + 120 + 14) * 1.5f);
  EXPECT_FLOAT_EQ(right.width(), 300) << "200 s";
  const ui::Rect left = ring_card_rect(g, {1500, 500}, 80, screen);
  EXPECT_FLOAT_EQ(left.max.x, 1500 - 156 - (7 + 120 + 14) * 1.5f);
  EXPECT_FLOAT_EQ(ring_card_rect(g, {500, 990}, 80, screen).min.y, 1000 - 120 * 1.5f);
}

TEST(FortressMarch, OnlyAWanderburgOfTheRealmOverLandApplies) {
  sim::Match m = test_support::three_realms_in_a_row();
  const auto tile = [&](u32 x, u32 y) { return y * m.map->width + x; };
  const u32 city = sim::testing::put_structure(m, 1, sim::UnitKind::City, tile(50, 50));
  const WanderburgOrder o = fortress_march_check(m, 1, city, tile(60, 50));
  EXPECT_FALSE(o.applicable);
  EXPECT_FALSE(o.order);
  EXPECT_FALSE(fortress_march_check(m, 1, 99'999, tile(60, 50)).applicable);
}

// The ring drawn over a staged match, in the layouts and zooms.
class RingDrawn : public ::testing::Test {
 public:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    m_.players[1].troops = 1000;
    city_ = sim::testing::put_structure(m_, 2, sim::UnitKind::City, tile(150, 50));
    hud_.click_prompt = RingTarget{.kind = PromptKind::Tile, .x = 640, .y = 360, .tile = tile(150, 50)};
  }
  u32 tile(u32 x, u32 y) const { return y * m_.map->width + x; }
  void frame(f32 zoom = 1) {
    h_.frame_ctx([&](ui::Context& ctx) {
      hud_.hud_scale = zoom;
      HudInput in;
      in.match = &m_;
      in.local_realm = 1;
      actions_ = run_hud(ctx, hud_, in);
    });
  }
  // The ring's wedge buttons this frame, by label.
  std::vector<const ui::WidgetReport*> wedges() const {
    std::vector<const ui::WidgetReport*> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Button && w.rect.center().distance({640, 360}) < 200) out.push_back(&w);
    return out;
  }
  const ui::WidgetReport* labelled(std::string_view label) const {
    for (const ui::WidgetReport* w : wedges())
      if (w->info.label == label) return w;
    return nullptr;
  }
  bool selected_city() const {
    for (const HudAction& a : actions_)
      if (const auto* s = std::get_if<hud_action::Select>(&a); s && s->unit == city_) return true;
    return false;
  }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
  HudActions actions_;
  u32 city_ = 0;
};

TEST_F(RingDrawn, AZoomKeepsTheCentreAndShrinksTheRing) {
  frame();
  frame();
  const ui::WidgetReport* plain = labelled("Attack");
  ASSERT_TRUE(plain);
  const ui::Pos2 at = plain->rect.center();
  const f32 plain_width = plain->rect.width();
  frame(1.25f);
  frame(1.25f);
  const ui::WidgetReport* zoomed = labelled("Attack");
  ASSERT_TRUE(zoomed);
  // The centre stays where the ring was opened; the ring is drawn smaller.
  EXPECT_NEAR(zoomed->rect.center().x - 640, (at.x - 640) / 1.25f, 0.5);
  EXPECT_NEAR(zoomed->rect.center().y - 360, (at.y - 360) / 1.25f, 0.5);
  EXPECT_NEAR(zoomed->rect.width(), plain_width / 1.25f, 0.5);
}

// In the touch layouts the ring stands where its shade says, whatever the zoom:
// the tablet's kept off the top-right stack, the phone's under its strip and
// shrunk into its room (a ring kept only on the whole screen would stand over
// them, its shade elsewhere).
TEST_F(RingDrawn, TheTouchRingStandsInsideItsShadesBounds) {
  struct Case {
    const char* what;
    u8 layout;
    ui::Pos2 opened;
    f32 zoom;
  };
  const Case cases[] = {
      {"tablet, under the top-right stack", 1, {1230, 40}, 1},
      {"tablet, under the top-right stack, zoomed", 1, {1230, 40}, 1.25f},
      {"phone, under its strip", 2, {640, 20}, 1},
      {"phone, under its strip, zoomed", 2, {640, 20}, 1.25f},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    hud_.touch_scale = 1.0f;
    hud_.layout_class = c.layout;
    hud_.click_prompt = RingTarget{.kind = PromptKind::Tile, .x = c.opened.x, .y = c.opened.y, .tile = tile(150, 50)};
    std::optional<ui::CircleShape> backdrop;
    for (int i = 0; i < 3; ++i)
      h_.frame_ctx([&](ui::Context& ctx) {
        hud_.hud_scale = c.zoom;
        HudInput in;
        in.match = &m_;
        in.local_realm = 1;
        actions_ = run_hud(ctx, hud_, in);
        backdrop.reset();
        for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Foreground, ui::Id::make("radial")}))
          if (const auto* circle = std::get_if<ui::CircleShape>(&s.shape); circle && !backdrop) backdrop = *circle;
      });
    ASSERT_TRUE(backdrop) << c.what;
    const ui::Rect screen{{0, 0}, {1280, 720}};
    const std::optional<ui::Rect> shade = ring_shade(hud_, screen, c.zoom);
    ASSERT_TRUE(shade) << c.what;
    EXPECT_NEAR(backdrop->center.x, shade->center().x, 0.01) << c.what;
    EXPECT_NEAR(backdrop->center.y, shade->center().y, 0.01) << c.what;
    // The backdrop is the outer radius + 5; the shade is 127 + 8 wider beside it.
    EXPECT_NEAR(backdrop->radius * c.zoom - 5, shade->width() / 2 * c.zoom - 135, 0.01) << c.what;
    // Where the bounds put it: off the grown stack, or between the phone's ring edges.
    const ui::Rect zoomed{{0, 0}, {1280 * c.zoom, 720 * c.zoom}};
    const TouchRingBounds bounds = touch_ring_bounds(hud_, zoomed);
    const ui::Pos2 at = radial_ring_centre(bounds, {c.opened.x * c.zoom, c.opened.y * c.zoom});
    EXPECT_NEAR(backdrop->center.x * c.zoom, at.x, 0.01) << c.what;
    EXPECT_NEAR(backdrop->center.y * c.zoom, at.y, 0.01) << c.what;
    if (c.layout == 1) {
      ASSERT_TRUE(bounds.has_band) << c.what << ": the clock lays out the stack";
      EXPECT_GE(at.y - bounds.outer - 5, bounds.band.max.y - 0.01) << c.what << ": under the stack";
    } else {
      ASSERT_TRUE(hud_.phone_layout) << c.what;
      EXPECT_GE(at.y - bounds.outer, hud_.phone_layout->ring_top + 8) << c.what << ": under the strip";
    }
  }
}

// The desktop ring offers no Inspect choice; the touch layouts' ring ends with it.
TEST_F(RingDrawn, OnlyTheTouchRingEndsWithInspect) {
  for (const bool touch : {false, true}) {
    hud_.touch_scale = touch ? std::optional<f32>(1.0f) : std::nullopt;
    hud_.layout_class = touch ? 1 : 0;
    frame();
    frame();
    const std::vector<const ui::WidgetReport*> all = wedges();
    ASSERT_FALSE(all.empty()) << touch;
    EXPECT_EQ(all.back()->info.label == "Inspect City", touch) << touch;
  }
}

TEST_F(RingDrawn, ChoosingAWedgeClosesTheRingDropsTheFocusAndTheAim) {
  hud_.ring_focus = 2;
  hud_.aim_mode = 1;
  hud_.touch_scale = 1.0f;
  hud_.layout_class = 1;
  frame();
  frame();
  const ui::WidgetReport* inspect = labelled("Inspect City");
  ASSERT_TRUE(inspect);
  const ui::Pos2 c = inspect->rect.center();
  h_.move(c);
  frame();
  h_.press(c);
  frame();
  h_.release(c);
  frame();
  EXPECT_TRUE(selected_city());
  EXPECT_FALSE(hud_.click_prompt);
  EXPECT_EQ(hud_.ring_focus, 255);
  EXPECT_EQ(hud_.aim_mode, 0) << "a selection ends the aim";
}

TEST_F(RingDrawn, TheTouchLayoutChoosesOnReleaseOnlyOffTheOpeningPress) {
  hud_.touch_scale = 1.0f;
  hud_.layout_class = 1;
  frame();
  frame();
  const ui::WidgetReport* inspect = labelled("Inspect City");
  ASSERT_TRUE(inspect);
  const ui::Pos2 c = inspect->rect.center();
  // The finger that opened the ring is still down within 10 of its press.
  hud_.ring_press = ui::Pos2{c.x + 4, c.y};
  h_.press(c);
  frame();
  h_.release(c);
  frame();
  EXPECT_FALSE(selected_city()) << "the opening press itself chooses nothing";
  EXPECT_TRUE(hud_.click_prompt);
  EXPECT_FALSE(hud_.ring_press) << "a lifted finger ends the press";
  h_.press(c);
  frame();
  h_.release(c);
  frame();
  EXPECT_TRUE(selected_city());
  EXPECT_FALSE(hud_.click_prompt);
}

TEST_F(RingDrawn, TheTouchRingsCardSaysHowToChoose) {
  hud_.touch_scale = 1.0f;
  hud_.layout_class = 1;
  frame();
  frame();
  EXPECT_TRUE(h_.report(ui::WidgetType::Label, "Choose"));
  EXPECT_TRUE(h_.report(ui::WidgetType::Label, "Slide to a choice and lift, or lift and tap one. The middle closes."));
}

// The card of the wedge that names the rival is framed in that realm's colour
// scaled by 220/255; any other keeps the standard border.
TEST_F(RingDrawn, TheCardOfARealmsWedgeIsFramedInItsColour) {
  const ui::Color32 rival = ui::opaque_colour(ui::realm_colour(m_.players[2]));
  const auto scaled = [](u8 v) { return static_cast<u8>(std::lround(v * 220.0 / 255.0)); };
  struct Case {
    std::string wedge;
    ui::Color32 border;
  };
  const Case cases[] = {{m_.players[2].name, ui::Color32::from_rgb(scaled(rival.r), scaled(rival.g), scaled(rival.b))},
                        {"Attack", ui::Color32::from_rgb(58, 68, 92)}};
  for (const bool touch : {false, true}) {
    hud_.touch_scale = touch ? std::optional<f32>(1.0f) : std::nullopt;
    hud_.layout_class = touch ? 1 : 0;
    for (const Case& c : cases) {
      frame();
      frame();
      const ui::WidgetReport* w = labelled(c.wedge);
      ASSERT_TRUE(w) << c.wedge;
      h_.move(w->rect.center());
      std::optional<ui::Color32> border;
      for (int i = 0; i < 2; ++i)
        h_.frame_ctx([&](ui::Context& ctx) {
          HudInput in;
          in.match = &m_;
          in.local_realm = 1;
          actions_ = run_hud(ctx, hud_, in);
          border.reset();
          for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Foreground, ui::Id::make("ring_card")}))
            if (const auto* r = std::get_if<ui::RectShape>(&s.shape); r && r->stroke.width == 1.5f && !border)
              border = r->stroke.color;
        });
      ASSERT_TRUE(border) << c.wedge << (touch ? " touch" : "");
      EXPECT_EQ(*border, c.border) << c.wedge << (touch ? " touch" : "");
    }
  }
}

TEST(RingCard, LinesByChoiceAndFinger) {
  ui::testing::Harness h(ui::Vec2{800, 600});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const auto lines = [&](const std::optional<RingChoice>& choice, bool finger_down) {
    for (int i = 0; i < 2; ++i) h.frame([&](ui::Ui& ui) { ring_card(ui, 200, 1.5f, choice, finger_down); });
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets) out.push_back(w.info.label);
    return out;
  };
  const RingChoice city{"Inspect City", "its card", true};
  const RingChoice refused{"Build Port", "needs a coast", false};
  const struct {
    std::optional<RingChoice> choice;
    bool finger_down;
    std::vector<std::string> texts;
  } cases[] = {
      {city, true, {"Inspect City", "its card", "Lift to choose"}},
      {city, false, {"Inspect City", "its card", "Tap it to choose"}},
      {refused, true, {"Build Port", "needs a coast", "Not available now"}},
      {refused, false, {"Build Port", "needs a coast", "Not available now"}},
      {std::nullopt, true, {"Choose", "Slide to a choice and lift, or lift and tap one. The middle closes."}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lines(c.choice, c.finger_down), c.texts) << (c.choice ? c.choice->title : "none") << " " << c.finger_down;
  }
}

}  // namespace
}  // namespace wq::hud
