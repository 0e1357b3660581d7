// The hand's card painter and its animations: face and back by the flip, the
// halo and border by the highlight, the name that must fit, the colour of a
// card without a culture; a new card flying in, the burst's flight, rings and
// rising figure; the dashed outline; the played item's figure.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/card_hand.h"
#include "wq_hud/panels/card_hand_frame.h"
#include "wq_hud/panels/card_hand_paint.h"
#include "wq_hud/panels/card_hand_tip.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/shape_lists.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

constexpr f32 PI = std::numbers::pi_v<f32>;
// A 1920 x 1080 screen: the hand's scale is 1, so the card unit is 1 point.
const ui::Rect FULL_HD{{0, 0}, {1920, 1080}};

class HandPainter : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  std::vector<ui::Shape> flat(u8 culture, const CardPlacement& place, bool compact = false, HandLayout l = {}) {
    if (l.card_size.x == 0) l = card_hand_layout(FULL_HD, 3);
    std::vector<ui::Shape> out;
    h_.frame([&](ui::Ui& ui) { out = hand_card_flat_shapes(ui.painter(), l, culture, place, compact); });
    return out;
  }
  // The outlines about the whole card (the halo rings and the border), not
  // those inside its art.
  static std::vector<const ui::RectShape*> outlines(const std::vector<ui::Shape>& shapes, ui::Rect card) {
    std::vector<const ui::RectShape*> out;
    for (const ui::Shape& s : shapes)
      if (const auto* r = std::get_if<ui::RectShape>(&s); r && r->fill == ui::TRANSPARENT && r->stroke.width > 0 &&
                                                          r->rect.min.x <= card.min.x + 1e-3f &&
                                                          r->rect.max.y >= card.max.y - 1e-3f &&
                                                          r->rect.min.x >= card.min.x - 10)
        out.push_back(r);
    return out;
  }
  static ui::Rect card_at(ui::Pos2 centre) {
    return ui::Rect::from_center_size(centre, card_hand_layout(FULL_HD, 3).card_size);
  }
  // The face starts with its drop shadow, the back with its filled plate.
  static bool is_back(const std::vector<ui::Shape>& shapes) {
    const auto* first = shapes.empty() ? nullptr : std::get_if<ui::RectShape>(&shapes.front());
    return first != nullptr && first->fill != ui::Color32{0, 0, 0, 110};
  }
  static usize texts(const std::vector<ui::Shape>& shapes) {
    return static_cast<usize>(std::ranges::count_if(shapes, [](const ui::Shape& s) { return std::holds_alternative<ui::TextShape>(s); }));
  }
  ui::testing::Harness h_{ui::Vec2{1920, 1080}};
};

TEST_F(HandPainter, FaceOrBackByTheFlip) {
  struct Case {
    const char* name;
    f32 flip;
    bool back;
  };
  const Case cases[] = {
      {"upright", 0, false},
      {"exactly edge-on is still the face", PI / 2, false},
      {"past edge-on", PI / 2 + 0.01f, true},
      {"turned over", PI, true},
  };
  for (const Case& c : cases) {
    CardPlacement p;
    p.centre = {500, 500};
    p.flip = c.flip;
    const std::vector<ui::Shape> shapes = flat(1, p);
    EXPECT_EQ(is_back(shapes), c.back) << c.name;
    EXPECT_EQ(texts(shapes) > 0, !c.back) << c.name;  // the item's name is on the face only
  }
}

TEST_F(HandPainter, TheHighlightsHaloAndBorder) {
  struct Case {
    f32 highlight;
    std::vector<f32> widths;  // the outlines in drawing order: halo rings, then the border
  };
  const Case cases[] = {
      {0, {1.4f}},
      {0.01f, {1.41f}},  // too faint for a halo
      {1, {2, 2, 2, 2.4f}},
  };
  for (const Case& c : cases) {
    CardPlacement p;
    p.centre = {500, 500};
    p.highlight = c.highlight;
    std::vector<f32> widths;
    const std::vector<ui::Shape> shapes = flat(2, p);
    for (const ui::RectShape* r : outlines(shapes, card_at(p.centre))) widths.push_back(r->stroke.width);
    ASSERT_EQ(widths.size(), c.widths.size()) << c.highlight;
    for (usize i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 1e-4) << c.highlight << " " << i;
  }
  // The halo rings stand 2, 5 and 9 card units out at full highlight.
  CardPlacement p;
  p.centre = {500, 500};
  p.highlight = 1;
  const ui::Rect card = card_at(p.centre);
  const std::vector<ui::Shape> lit = flat(2, p);
  const std::vector<const ui::RectShape*> o = outlines(lit, card);
  const f32 out[] = {2, 5, 9};
  for (usize i = 0; i < 3; ++i) EXPECT_NEAR(card.min.x - o[i]->rect.min.x, out[i], 1e-3) << i;
}

TEST_F(HandPainter, ANameThatDoesNotFitIsLeftOut) {
  CardPlacement p;
  p.centre = {500, 500};
  EXPECT_EQ(texts(flat(3, p)), 1u);
  EXPECT_EQ(texts(flat(3, p, true)), 1u);
  // A card squashed too low for any name, in both styles.
  HandLayout low = card_hand_layout(FULL_HD, 3);
  low.card_size.y = 14;
  EXPECT_EQ(texts(flat(3, p, false, low)), 0u);
  EXPECT_EQ(texts(flat(3, p, true, low)), 0u);
}

// The back carries the culture's sigil as the toolkit paints it: the vector
// sigil of a culture without a picture (none is current here), in the tint.
TEST_F(HandPainter, TheBackCarriesTheCulturesSigil) {
  ui::culture_art_forget_context();
  CardPlacement p;
  p.centre = {500, 500};
  p.flip = PI;
  const f32 w = card_hand_layout(FULL_HD, 3).card_size.x;
  for (u8 culture : {u8{3}, u8{5}, u8{6}}) {
    std::vector<ui::Shape> sigil;
    ui::paint_culture_sigil(sigil, ui::Rect::from_center_size(p.centre, {0.34f * w, 0.34f * w}), culture,
                            hand_culture_tint(culture));
    ASSERT_FALSE(sigil.empty()) << int{culture};
    const std::vector<ui::Shape> back = flat(culture, p);
    // The plate, ten lattice lines and the disc, then the sigil, then the two outlines.
    ASSERT_EQ(back.size(), 12 + sigil.size() + 2) << int{culture};
    EXPECT_EQ(ui::testing::describe_shapes(std::span<const ui::Shape>(back).subspan(12, sigil.size())),
              ui::testing::describe_shapes(sigil))
        << int{culture};
  }
}

TEST_F(HandPainter, ACardWithoutACulturePaintsInAmber) {
  EXPECT_EQ(hand_culture_colour(0), ui::Color32::from_rgb(255, 179, 71));
  const sim::CultureCard* egypt = sim::culture_by_id(1);
  ASSERT_TRUE(egypt);
  EXPECT_EQ(hand_culture_colour(1), ui::Color32::from_rgb(egypt->colour[0], egypt->colour[1], egypt->colour[2]));
  CardPlacement p;
  p.centre = {500, 500};
  const std::vector<ui::Shape> plain = flat(0, p);
  const std::vector<const ui::RectShape*> o = outlines(plain, card_at(p.centre));
  ASSERT_FALSE(o.empty());
  EXPECT_EQ(o.back()->stroke.color, hand_culture_tint(0));
}

TEST(HandAnimations, ANewCardFliesInThenTurnsOver) {
  EXPECT_EQ(fly_in_values(-0.01f), std::nullopt);
  EXPECT_EQ(fly_in_values(0.64f), std::nullopt);
  const std::optional<FlyInValues> early = fly_in_values(0.2f);
  ASSERT_TRUE(early);
  EXPECT_NEAR(early->travel, 1 - std::pow(1 - 0.2f / 0.34f, 3.0f), 1e-5);
  EXPECT_NEAR(early->travel, 0.93f, 0.005f);
  EXPECT_FLOAT_EQ(early->flip, PI);  // still face down
  const std::optional<FlyInValues> half = fly_in_values(0.49f);
  ASSERT_TRUE(half);
  EXPECT_FLOAT_EQ(half->travel, 1);
  EXPECT_NEAR(half->flip, PI / 2, 1e-5);  // edge-on
  EXPECT_EQ(return_ease(0.3f), std::nullopt);
  EXPECT_NEAR(*return_ease(0.15f), 1 - 0.125f, 1e-6);
}

TEST(HandAnimations, TheBurstFliesToItsTarget) {
  const ui::Rect screen{{0, 0}, {1280, 720}};
  struct Case {
    const char* name;
    std::optional<ui::Pos2> target, label;
    ui::Pos2 want;
  };
  const Case cases[] = {
      {"its own target", ui::Pos2{100, 200}, ui::Pos2{300, 300}, {100, 200}},
      {"the realm's label", std::nullopt, ui::Pos2{300, 300}, {300, 300}},
      {"no label on screen: the screen's centre", std::nullopt, std::nullopt, {640, 360}},
  };
  for (const Case& c : cases) EXPECT_EQ(burst_target_point(c.target, c.label, screen), c.want) << c.name;

  const ui::Pos2 from{1200, 650}, to{640, 360};
  const std::optional<CardPlacement> start = burst_flight(from, to, 0);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->centre, from);
  EXPECT_FLOAT_EQ(start->scale, 1.08f);
  EXPECT_FLOAT_EQ(start->rotation, -0.06f);
  const std::optional<CardPlacement> near = burst_flight(from, to, 0.379f);
  ASSERT_TRUE(near);
  EXPECT_NEAR(near->centre.x, to.x, 0.01f);
  EXPECT_NEAR(near->opacity, 0.5f, 1e-3);
  EXPECT_EQ(burst_flight(from, to, 0.38f), std::nullopt);
}

TEST(HandAnimations, TheFigureRisesAndFades) {
  const ui::Pos2 t{400, 400};
  const f32 s = 1.25f;
  EXPECT_EQ(burst_label_place(t, s, -0.01f), std::nullopt);
  EXPECT_EQ(burst_label_place(t, s, 1.9f), std::nullopt);
  const BurstLabelPlace first = *burst_label_place(t, s, 0);
  EXPECT_FLOAT_EQ(first.centre.y, t.y - 18 * s);
  EXPECT_FLOAT_EQ(first.fade, 1);
  // Whole until the last 0.76 s of its 1.9 s.
  EXPECT_FLOAT_EQ(burst_label_place(t, s, 1.9f - 0.76f - 0.01f)->fade, 1);
  EXPECT_NEAR(burst_label_place(t, s, 1.9f - 0.38f)->fade, 0.5f, 1e-4);
  // 74 points (at scale 1) in all.
  EXPECT_NEAR(burst_label_place(t, s, 1.8999f)->centre.y, t.y - 74 * s, 0.01f);
}

TEST(HandAnimations, TheRingsComeAfterTheFlight) {
  std::vector<ui::Shape> shapes;
  burst_ring_shapes(shapes, {0, 0}, 1, ui::Color32::from_rgb(200, 200, 200), 0.3f);
  EXPECT_TRUE(shapes.empty());
  burst_ring_shapes(shapes, {0, 0}, 1, ui::Color32::from_rgb(200, 200, 200), 0.5f);
  EXPECT_EQ(shapes.size(), 1u + 6u + 10u);  // the disc, three rings with their shadows, ten sparks
  shapes.clear();
  burst_ring_shapes(shapes, {0, 0}, 1, ui::Color32::from_rgb(200, 200, 200), 0.304f + 0.75f);
  EXPECT_TRUE(shapes.empty());
}

TEST(HandDashes, ThePatternRunsOnAcrossCorners) {
  std::vector<ui::Shape> out;
  const ui::Stroke stroke{1, ui::WHITE};
  const std::vector<ui::Pos2> one{{0, 0}};
  dashed_polyline(out, one, 5, stroke);
  EXPECT_TRUE(out.empty());
  // 7 along, then 8 down: dashes 0-5, then 10-15 split at the corner (7).
  const std::vector<ui::Pos2> corner{{0, 0}, {7, 0}, {7, 8}};
  dashed_polyline(out, corner, 5, stroke);
  ASSERT_EQ(out.size(), 2u);
  const auto& a = std::get<ui::LineSegmentShape>(out[0]);
  const auto& b = std::get<ui::LineSegmentShape>(out[1]);
  EXPECT_EQ(a.points[0], (ui::Pos2{0, 0}));
  EXPECT_EQ(a.points[1], (ui::Pos2{5, 0}));
  EXPECT_NEAR(b.points[0].y, 3, 1e-4);  // the gap 5-10 ends 3 below the corner
  EXPECT_NEAR(b.points[1].y, 8, 1e-4);
  // A segment of length 0 is skipped.
  out.clear();
  const std::vector<ui::Pos2> still{{1, 1}, {1, 1}, {4, 1}};
  dashed_polyline(out, still, 5, stroke);
  ASSERT_EQ(out.size(), 1u);
}

TEST(HandFigure, TheFigureText) {
  struct Case {
    bool duration, base;
    f64 gain;
    u32 seconds;
    const char* text;
  };
  const Case cases[] = {
      {false, false, 5000, 0, "+0"}, {true, false, 9, 30, "30 s"}, {true, true, 12000, 30, "30 s"},
      {false, true, 12000, 0, "+12K"},
  };
  for (const Case& c : cases) EXPECT_EQ(item_figure_text(c.duration, c.base, c.gain, c.seconds), c.text) << c.text;
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

// The whole hand drawn over a staged Swiss match in the headless GUI: the
// texts it paints on its two layers and the hover card in the widget-info log.
class HandDrawn : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    m_.settings.cultures = true;
    m_.tick = 1000;
    sim::set_realm_culture(m_, 1, sim::Culture::Switzerland);
    sim::item_charges(m_.players[1]) = 2;
  }
  // One frame; the texts painted on the hand's layers, in painting order.
  std::vector<std::string> frame() {
    std::vector<std::string> texts;
    input_.anim_time += 0.1f;
    h_.frame_ctx([&](ui::Context& ctx) {
      paint_hand(ctx, hud_, input_, actions_);
      for (const char* name : {"culture_hand_cards", "culture_hand_fly"}) {
        const ui::LayerId layer{std::string_view(name) == "culture_hand_cards" ? ui::Order::Middle : ui::Order::Foreground,
                                ui::Id::make(name)};
        for (const auto& clipped : ctx.graphics().list(layer))
          if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape)) texts.push_back(t->galley->text());
      }
    });
    return texts;
  }
  static usize count(const std::vector<std::string>& texts, std::string_view text) {
    return static_cast<usize>(std::ranges::count(texts, text));
  }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
  HudInput input_{.match = &m_, .local_realm = u16{1}};
  HudActions actions_;
};

TEST_F(HandDrawn, TheEmptySlotSaysWhenTheNextCardComes) {
  struct Case {
    const char* name;
    u32 next_in;  // ticks; 0: no card coming
    const char* clock;
  };
  const Case cases[] = {{"a card in 65 s", 650, "1:05"}, {"a card in 9 s", 81, "0:09"}, {"no card coming", 0, "none"}};
  for (const Case& c : cases) {
    sim::item_charges(m_.players[1]) = 0;
    sim::next_charge_at(m_.players[1]) = c.next_in == 0 ? 0 : m_.tick + c.next_in;
    frame();
    const std::vector<std::string> texts = frame();
    EXPECT_EQ(count(texts, c.clock), 1u) << c.name;
    EXPECT_EQ(count(texts, "NEXT"), 1u) << c.name;
  }
}

TEST_F(HandDrawn, TheBurstTakesTheDigestsFigure) {
  struct Case {
    const char* figure;
  };
  const Case cases[] = {{"30 s"}, {"+0"}, {"+12K"}};
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    frame();
    start_hand_burst(hud_.hand, ui::Pos2{600, 300}, std::nullopt, input_.anim_time, 0, 3);
    EXPECT_EQ(count(frame(), c.figure), 0u) << "pending until the event: " << c.figure;
    hud_.culture_digest.burst_text = c.figure;
    // Three shadows and the figure itself.
    EXPECT_EQ(count(frame(), c.figure), 4u) << c.figure;
    EXPECT_EQ(hud_.culture_digest.burst_text, std::nullopt) << "the hand took it";
  }
}

// A card dropped on the map flies on from where it was let go; a card played
// from the hand (no source) flies out of its slot at the bottom right.
TEST_F(HandDrawn, TheBurstFliesFromItsSource) {
  const ui::Pos2 target{700, 300};
  struct Case {
    const char* name;
    std::optional<ui::Pos2> source;
    bool from_the_left;  // the card is still left of the target
  };
  const Case cases[] = {{"dropped at the left", ui::Pos2{100, 300}, true}, {"played from the hand", std::nullopt, false}};
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    frame();
    start_hand_burst(hud_.hand, target, c.source, input_.anim_time, 0, 3);
    EXPECT_EQ(hud_.hand.burst_source, c.source) << c.name;
    // The next frame, a tenth of a second on: the flying card's texts.
    std::vector<f32> xs;
    input_.anim_time += 0.1f;
    h_.frame_ctx([&](ui::Context& ctx) {
      paint_hand(ctx, hud_, input_, actions_);
      for (const auto& clipped : ctx.graphics().list({ui::Order::Foreground, ui::Id::make("culture_hand_fly")}))
        if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape)) xs.push_back(t->pos.x);
    });
    ASSERT_FALSE(xs.empty()) << c.name;
    for (const f32 x : xs) EXPECT_EQ(x < target.x, c.from_the_left) << c.name << " " << x;
    if (c.source) {
      const f32 centre = burst_flight(*c.source, target, 0.1f)->centre.x;
      for (const f32 x : xs) EXPECT_NEAR(x, centre, 60) << c.name;
    }
  }
}

TEST_F(HandDrawn, TheHoverCardOverTheTopCard) {
  const HandLayout l = card_hand_layout({{0, 0}, {1280, 720}}, 3);
  h_.move(fan_pose(l, 2, 1, false).centre);
  sim::next_charge_at(m_.players[1]) = m_.tick + 650;
  const std::string want = std::string(sim::culture_by_id(3)->item_text) +
                           "\n2 of 3 cards. Drag one onto the map, or click it or press I and then click the map. Next "
                           "card in 1:05.";
  bool shown = false;
  for (int i = 0; i < 90 && !shown; ++i) {
    frame();
    shown = h_.report(ui::WidgetType::Label, want) != nullptr;
  }
  EXPECT_TRUE(shown);
}

// The tooltip is an area of its own over the lifted card: its right-bottom
// corner at the hand's right edge, 8 points above the lifted card's top; the
// lifted card sounds once, at its own place.
TEST_F(HandDrawn, TheTooltipStandsOverTheLiftedCard) {
  const HandLayout l = card_hand_layout({{0, 0}, {1280, 720}}, 3);
  const HandCardPose fan = fan_pose(l, 2, 1, false);
  h_.move(fan.centre);
  for (int i = 0; i < 20; ++i) frame();
  const std::optional<ui::Rect> tip = ui::remembered_area(h_.ctx(), "culture_hand_tip");
  ASSERT_TRUE(tip);
  EXPECT_LE(tip->width(), 300.0f + 1.0f + 1e-3f) << "the long ready text wraps inside the card (and its outline)";
  EXPECT_NEAR(tip->max.x, l.hand.max.x, 1e-3);
  EXPECT_NEAR(tip->max.y, (fan.centre.y - 26 * l.scale) - 1.34f * l.card_size.y / 2 - 8, 1e-3);
  usize hovers = 0;
  for (const HudAction& a : actions_)
    if (const auto* s = std::get_if<hud_action::Sound>(&a); s && s->kind == HAND_SOUND_HOVER && s->argument == 1) ++hovers;
  EXPECT_EQ(hovers, 1u) << "the lifted card sounds once";
}

// Docked on the phone, the hand shows how many cards it holds; an open sheet
// over the hand hides it and takes none of its input.
TEST_F(HandDrawn, ThePhoneDockCountsTheCardsAndASheetHidesThem) {
  hud_.layout_class = 2;
  hud_.touch_scale = 1.0f;
  std::vector<std::string> texts = frame();
  EXPECT_EQ(count(texts, "2"), 1u) << "the count badge";
  EXPECT_EQ(count(texts, "I"), 0u) << "no key cap on the dock";
  const HandLayout docked = hand_layout(hud_, {{0, 0}, {1280, 720}}, 3);
  ASSERT_TRUE(docked.docked);
  const bool seen = hud_.hand.seen;
  hud_.sheet_rect = ui::Rect{{0, docked.hand.max.y}, {1280, 720}};  // touching the slot's bottom edge
  actions_.clear();
  sim::item_charges(m_.players[1]) = 3;
  EXPECT_TRUE(frame().empty());
  EXPECT_TRUE(actions_.empty()) << "no deal sound while hidden";
  EXPECT_EQ(hud_.hand.seen, seen);
  EXPECT_EQ(hud_.hand.last_charges, 2) << "the hidden hand keeps its state";
}

// A card dragged over a target snaps to it between two pulsing rings; away
// from any target it hangs above the pointer, framed in red where a play
// would not stand.
TEST_F(HandDrawn, TheDraggedCardSnapsToItsTarget) {
  const ui::Pos2 pointer{500, 400}, target{420, 330};
  const ui::LayerId fly{ui::Order::Foreground, ui::Id::make("culture_hand_fly")};
  struct Case {
    const char* name;
    std::optional<HandTargetPreview> preview;
    usize rings;
    bool red;
  };
  const Case cases[] = {
      {"on a legal target", HandTargetPreview{true, target, true}, 2, false},
      {"on a target where the play is refused", HandTargetPreview{true, target, false}, 2, true},
      {"no target", std::nullopt, 0, true},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    h_.move(pointer);
    frame();
    hud_.aim_mode = static_cast<u8>(AimMode::CultureItem);
    hud_.hand.drag = HandDrag{HandDragKind::Dragging, {}, 1};
    hud_.hand.target_preview = c.preview;
    usize rings = 0;
    bool red = false;
    input_.anim_time += 0.1f;
    h_.frame_ctx([&](ui::Context& ctx) {
      paint_hand(ctx, hud_, input_, actions_);
      for (const auto& clipped : ctx.graphics().list(fly)) {
        if (const auto* circle = std::get_if<ui::CircleShape>(&clipped.shape))
          rings += circle->center == target && circle->fill == ui::TRANSPARENT;
        if (const auto* r = std::get_if<ui::RectShape>(&clipped.shape))
          red = red || r->stroke.color == ui::Color32::from_rgba_premultiplied(200, 72, 72, 200);
      }
    });
    EXPECT_EQ(rings, c.rings) << c.name;
    EXPECT_EQ(red, c.red) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
