// The story over the headless GUI: every sample entry's texts through the
// widget-info log on the desktop (1600 x 900) and the phone layout (914 x 411),
// the story's named rectangles, the keys, clicks and the held Esc, the chip's
// life, the spotlight's pixels, and pictures of each piece for a person to see.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wq_hud/campaign/story/card_paint.h"
#include "wq_hud/campaign/story/cards.h"
#include "wq_hud/campaign/story/flow.h"
#include "wq_hud/campaign/story/painters.h"
#include "wq_hud/campaign/story/panel.h"
#include "wq_hud/campaign/story/place.h"
#include "wq_hud/campaign/story/samples.h"
#include "wq_hud/campaign/story/speaker.h"
#include "wq_hud/campaign/story/spotlight.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud::story {
namespace {

using ui::WidgetType;

constexpr ui::Vec2 DESKTOP{1600, 900};
constexpr ui::Vec2 PHONE{914, 411};

PhoneStoryRects phone_rects() {
  PhoneStoryRects ph;
  ph.inner = {{24, 8}, {890, 403}};
  ph.top_bar = {{0, 0}, {914, 44}};
  ph.strip = {{0, 44}, {914, 76}};
  ph.minimap = {{774, 291}, {906, 403}};
  ph.bottom_bar = {{0, 355}, {914, 411}};
  ph.drawer_area = {{0, 200}, {914, 355}};
  return ph;
}

// A headless GUI running the story each frame, keeping the frame's named rectangles.
struct StoryRig {
  explicit StoryRig(ui::Vec2 screen, bool phone = false) : h(screen) {
    if (phone) {
      layout.phone = phone_rects();
      layout.touch = true;
    }
  }
  ui::testing::Harness h;
  StoryState story;
  StoryLayout layout;
  ui::PanelRects named;

  const ui::FullOutput& frame() {
    h.frame_ctx([&](ui::Context& c) {
      ui::take_hud_lists(c);
      layout.screen = c.screen_rect();
      draw_story_panel(c, story, layout);
      named = ui::anchor_rects(c);
    });
    return h.last();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  std::vector<std::string> texts(WidgetType type) const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets)
      if (w.info.typ == type) out.push_back(w.info.label);
    return out;
  }
  std::optional<ui::Rect> rect_of(std::string_view name) const { return ui::find_named_rect(named, name); }
  std::optional<ui::Rect> button(std::string_view label) const {
    const ui::WidgetReport* w = h.report(WidgetType::Button, label);
    return w ? std::optional(w->rect) : std::nullopt;
  }
  void click(ui::Pos2 p) {
    h.move(p);
    h.press(p);
    h.release(p);
  }
};

// The sample queue from its `n`-th entry on, settled.
void from_entry(StoryState& s, usize n, bool touch) {
  s = {};
  story_sample_items(s, "all", touch, true);
  s.remarks.clear();
  for (usize i = 0; i < n; ++i) s.entries.pop_front();
}

const std::string HINT(CARD_HINT);

struct EntryCase {
  const char* key;
  std::vector<std::string> desktop_labels, desktop_buttons, phone_labels, phone_buttons;
};

const std::vector<EntryCase>& entry_cases() {
  static const std::vector<EntryCase> cases = {
      {"line",
       {"The Agreer", "Minister of Agreeing", "Excellency, the nation awaits your first decree.", HINT},
       {},
       {"The Agreer", "Excellency, the nation awaits your first decree."},
       {"Skip"}},
      {"tip",
       {"Minister Vogt", "Minister of Everything", "(Click the green land to start.)", HINT},
       {},
       {"Minister Vogt", "(Tap the green land to start.)"},
       {"Skip"}},
      {"call",
       {"The General", "Chief of Staff  \u00b7  on the phone", "The border posts report movement, Excellency.", HINT},
       {},
       {"The General", "on the phone", "The border posts report movement, Excellency."},
       {"Skip"}},
      {"intertitle", {HINT}, {}, {"Tap to go on"}, {"Skip"}},
      {"paper", {HINT}, {}, {"Tap to go on"}, {"Skip"}},
      {"poster", {HINT}, {}, {"Tap to go on"}, {"Skip"}},
      {"election", {HINT}, {}, {"Tap to go on"}, {"Skip"}},
      {"still", {HINT}, {}, {"Tap to go on"}, {"Skip"}},
      {"medal", {HINT}, {}, {"Tap to go on"}, {"Skip"}},
      {"won",
       {"Chapter 1 won", "Time 12:34  \u00b7  medals 2 of 3"},
       {"Next chapter", "Keep playing", "Campaign"},
       {"Chapter 1 won", "Time 12:34  \u00b7  medals 2 of 3"},
       {"Next chapter", "Keep playing", "Campaign"}},
      {"pause",
       {"STRATEGIC PAUSE", "The chapter is lost. For now."},
       {"Retry", "Campaign"},
       {"STRATEGIC PAUSE", "The chapter is lost. For now."},
       {"Retry", "Campaign"}},
  };
  return cases;
}

TEST(StoryPanelTexts, EverySampleEntryShowsItsTextsOnBothLayouts) {
  for (const bool phone : {false, true}) {
    StoryRig rig(phone ? PHONE : DESKTOP, phone);
    const auto& cases = entry_cases();
    for (usize i = 0; i < cases.size(); ++i) {
      from_entry(rig.story, i, phone);
      rig.frames(2);
      const EntryCase& c = cases[i];
      EXPECT_EQ(rig.texts(WidgetType::Label), phone ? c.phone_labels : c.desktop_labels) << c.key << " phone " << phone;
      EXPECT_EQ(rig.texts(WidgetType::Button), phone ? c.phone_buttons : c.desktop_buttons) << c.key << " phone " << phone;
    }
  }
}

TEST(StoryPanelTexts, HintFollowsTypingAndBlockingOnTheDesktop) {
  struct Case {
    bool blocking;
    f32 typed;
    const char* want;
  };
  const Case cases[] = {
      {true, 0, "Click to show it all  \u00b7  hold Esc to skip"},
      {false, 0, "Click to show it all"},
      {true, ALL_TYPED, "Click, Space or Enter to go on  \u00b7  hold Esc to skip"},
      {false, ALL_TYPED, "Click to go on"},
  };
  for (const Case& c : cases) {
    StoryRig rig(DESKTOP);
    rig.story.entries.push_back({std::nullopt, line_item("vogt", "Vogt", "A line long enough to type.", false, false), 1,
                                 c.blocking});
    rig.story.typed = c.typed;
    rig.frames(2);
    ASSERT_FALSE(rig.texts(WidgetType::Label).empty());
    EXPECT_EQ(rig.texts(WidgetType::Label).back(), c.want);
  }
}

TEST(StoryPanelRects, EachPieceRegistersItsRectangle) {
  struct Case {
    const char* key;
    const char* name;
  };
  const Case cases[] = {{"line", "story_panel"}, {"poster", "story_card"}, {"won", "story_choice"}, {"chip", "story_chip"}};
  for (const bool phone : {false, true}) {
    for (const Case& c : cases) {
      StoryRig rig(phone ? PHONE : DESKTOP, phone);
      story_sample_items(rig.story, c.key, phone, true);
      rig.frames(2);
      const std::optional<ui::Rect> r = rig.rect_of(c.name);
      ASSERT_TRUE(r) << c.key << " phone " << phone;
      const ui::Rect screen = rig.layout.screen;
      EXPECT_TRUE(screen.contains(r->min) && screen.contains(r->max)) << c.key << " phone " << phone;
      for (const char* other : {"story_panel", "story_card", "story_choice", "story_chip"}) {
        if (std::string_view(other) == c.name) continue;
        EXPECT_FALSE(rig.rect_of(other)) << c.key << " shows " << other;
      }
    }
  }
  StoryRig rig(DESKTOP);
  story_sample_items(rig.story, "line", false, true);
  rig.frame();
  EXPECT_EQ(*rig.rect_of("story_panel"), story_panel_rect(rig.layout, rig.rect_of("story_panel")->height()));
  EXPECT_EQ(rig.rect_of("story_panel")->width(), 760);
  story_sample_items(rig.story = {}, "poster", false, true);
  rig.frame();
  EXPECT_EQ(*rig.rect_of("story_card"), rig.layout.screen);
}

TEST(StoryPanelKeys, SpaceRevealsABlockingLineThenPassesIt) {
  StoryRig rig(DESKTOP);
  rig.story.entries.push_back({std::nullopt, line_item("vogt", "Vogt", "Forty characters of text to be typed out.", false, false), 0, true});
  rig.story.entries.push_back({std::nullopt, line_item("vogt", "Vogt", "Next.", false, false), 0, true});
  rig.frames(3);
  EXPECT_LT(rig.story.typed, 10);
  rig.h.key(ui::keys::SPACE);
  rig.frame();
  EXPECT_EQ(rig.story.typed, ALL_TYPED);
  EXPECT_EQ(rig.story.entries.size(), 2u);
  rig.h.key(ui::keys::ENTER);
  rig.frame();
  EXPECT_EQ(rig.story.entries.size(), 1u);
  EXPECT_EQ(rig.story.typed, 0);
}

TEST(StoryPanelKeys, SpaceAndEscLeaveANonBlockingLineAlone) {
  StoryRig rig(DESKTOP);
  rig.story.entries.push_back({std::nullopt, line_item("vogt", "Vogt", "Quiet.", false, false), 1, false});
  rig.h.key(ui::keys::SPACE);
  rig.h.runner().push_key(ui::keys::ESCAPE, true);
  rig.frames(60);
  EXPECT_EQ(rig.story.entries.size(), 1u);
  EXPECT_EQ(rig.story.esc_held, 0);
}

TEST(StoryPanelKeys, HeldEscSkipsToTheNextChoiceAfterSixTenths) {
  struct Case {
    const char* what;
    bool touch;
    int frames;
    usize left;
  };
  const Case cases[] = {
      {"not yet at 0.5 s", false, 30, 4},
      {"at 0.6 s", false, 37, 1},
      {"never in the touch layout", true, 60, 4},
  };
  for (const Case& c : cases) {
    StoryRig rig(DESKTOP);
    rig.layout.touch = c.touch;
    for (const char* t : {"one", "two", "three"}) rig.story.entries.push_back({std::nullopt, line_item("vogt", "Vogt", t, false, false), 1, true});
    rig.story.entries.push_back({std::nullopt, Choice{"Q", "?", {"A", "B"}}, 0, true});
    rig.frame();
    rig.h.runner().push_key(ui::keys::ESCAPE, true);
    rig.frames(c.frames);
    EXPECT_EQ(rig.story.entries.size(), c.left) << c.what;
  }
}

TEST(StoryPanelClicks, ClickAnywhereGoesOnForABlockingLineOnlyOnThePanelOtherwise) {
  for (const bool blocking : {true, false}) {
    StoryRig rig(DESKTOP);
    rig.story.entries.push_back({std::nullopt, line_item("vogt", "Vogt", "Hi.", false, false), 1, blocking});
    rig.story.entries.push_back({std::nullopt, line_item("vogt", "Vogt", "Again.", false, false), 1, blocking});
    rig.story.typed = ALL_TYPED;
    rig.frames(2);
    rig.click({100, 100});
    rig.frame();
    EXPECT_EQ(rig.story.entries.size(), blocking ? 1u : 2u) << "blocking " << blocking;
    if (!blocking) {
      rig.story.typed = ALL_TYPED;
      rig.frame();
      rig.click(rig.rect_of("story_panel")->center());
      rig.frame();
      EXPECT_EQ(rig.story.entries.size(), 1u);
    }
  }
}

TEST(StoryPanelClicks, PickingAnOptionAnswersTheChoice) {
  StoryRig rig(DESKTOP);
  story_sample_items(rig.story, "won", false, true);
  rig.frames(2);
  const std::optional<ui::Rect> keep = rig.button("Keep playing");
  ASSERT_TRUE(keep);
  rig.click(keep->center());
  rig.frame();
  EXPECT_EQ(rig.story.answer, 1u);
  EXPECT_TRUE(rig.story.entries.empty());
  EXPECT_EQ(rig.story.flow, 0);
}

TEST(StoryPanelClicks, PhoneSkipDropsToTheChoice) {
  StoryRig rig(PHONE, true);
  story_sample_items(rig.story, "all", true, true);
  rig.frames(2);
  const std::optional<ui::Rect> skip = rig.button("Skip");
  ASSERT_TRUE(skip);
  rig.click(skip->center());
  rig.frame();
  ASSERT_FALSE(rig.story.entries.empty());
  EXPECT_TRUE(std::holds_alternative<Choice>(rig.story.entries.front().item));
}

TEST(StoryChipLife, ChipShowsItsLineAndGoesOnAClickOrAfterSixSeconds) {
  StoryRig rig(DESKTOP);
  story_hold_remark(rig.story, line_item("vogt", "Minister Vogt, Minister", "Not yet, Excellency.", false, false), std::nullopt);
  rig.frames(2);
  EXPECT_EQ(rig.texts(WidgetType::Label), std::vector<std::string>{"Minister Vogt  Not yet, Excellency."});
  ASSERT_TRUE(rig.rect_of("story_chip"));
  rig.click(rig.rect_of("story_chip")->center());
  rig.frame();
  EXPECT_FALSE(rig.story.remark);
  rig.frame();
  EXPECT_FALSE(rig.rect_of("story_chip"));

  story_hold_remark(rig.story, line_item("vogt", "Vogt", "Again.", false, false), std::nullopt);
  rig.h.runner().set_time_step(0.1);
  rig.frames(59);
  EXPECT_TRUE(rig.rect_of("story_chip")) << "5.9 s";
  rig.frames(3);
  EXPECT_FALSE(rig.story.remark);
  EXPECT_FALSE(rig.rect_of("story_chip"));
}

TEST(StoryChipLife, AnEntryHidesTheChipAndARemarkThatIsNoLineIsNotDrawn) {
  StoryRig rig(DESKTOP);
  story_hold_remark(rig.story, line_item("vogt", "Vogt", "Aside.", false, false), std::nullopt);
  rig.frames(2);
  const f32 age = rig.story.remark_age;
  rig.story.entries.push_back({std::nullopt, line_item("vogt", "Vogt", "Now.", false, false), 0, true});
  rig.frames(3);
  EXPECT_FALSE(rig.rect_of("story_chip"));
  EXPECT_EQ(rig.story.remark_age, age) << "its clock stands still";
  StoryRig other(DESKTOP);
  other.story.remark = game::cards::Poster{"p"};
  other.frames(2);
  EXPECT_FALSE(other.rect_of("story_chip"));
  EXPECT_GT(other.story.remark_age, 0);
}


// ---- the cards' illustrations as shape lists

// The shapes one painter call adds, with the clip each was painted under.
template <class F>
std::vector<ui::ClippedShape> card_shapes(F&& paint, ui::Vec2 size = DESKTOP) {
  ui::testing::Harness h(size);
  std::vector<ui::ClippedShape> out;
  h.frame_ctx([&](ui::Context& ctx) {
    const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("card_scene")};
    ui::Painter p(ctx, layer, ctx.screen_rect());
    paint(p);
    out = ctx.graphics().list(layer);
  });
  return out;
}

template <class T>
std::vector<T> shapes_of(const std::vector<ui::ClippedShape>& list) {
  std::vector<T> out;
  for (const ui::ClippedShape& s : list)
    if (const T* t = std::get_if<T>(&s.shape)) out.push_back(*t);
  return out;
}

std::vector<std::string> scene_texts(const std::vector<ui::ClippedShape>& list) {
  std::vector<std::string> out;
  for (const ui::TextShape& t : shapes_of<ui::TextShape>(list)) out.push_back(t.galley->text());
  return out;
}

// ---- the four painters on their own

ui::Area painter_area(std::string_view id, ui::Pos2 at) {
  ui::Area area(ui::Id::make(id));
  area.order(ui::Order::Foreground).fixed_pos(at).constrain_to(std::nullopt).sense(ui::Sense::click());
  return area;
}

std::vector<ui::ClippedShape> area_shapes(ui::Context& ctx, std::string_view id) {
  return ctx.graphics().list({ui::Order::Foreground, ui::Id::make(id)});
}

TEST(StoryPainters, CardShowsTheEscBarOnlyOnTheDesktopAndSkipOnlyOnTouch) {
  struct Case {
    bool touch;
    bool bar, skip, hint;
    f32 strip;  // the hints' strip under the illustration
  };
  // A touch layout without the phone's rectangles (a tablet) is a touch card all the same.
  const std::vector<Case> cases = {{false, true, false, true, 34}, {true, false, true, false, 48}};
  const StoryItem item = game::cards::Poster{"VOTE"};
  for (const Case& c : cases) {
    ui::testing::Harness h(DESKTOP);
    StoryLayout lay;
    lay.touch = c.touch;
    std::vector<ui::ClippedShape> shapes;
    h.frame_ctx([&](ui::Context& ctx) {
      lay.screen = ctx.screen_rect();
      StoryCardParams q{.screen = lay.screen, .touch = c.touch, .card = item, .fade = 1, .view = lay, .esc = 0.5f};
      paint_story_card(painter_area(CARD_AREA, lay.screen.min), ctx, q);
      shapes = area_shapes(ctx, CARD_AREA);
    });
    // The bar: 240 x 0.5 wide, from 6 to 3 points above the bottom.
    bool bar = false;
    for (const ui::RectShape& r : shapes_of<ui::RectShape>(shapes))
      bar |= std::abs(r.rect.width() - 120) < 0.01f && std::abs(r.rect.min.y - 894) < 0.01f &&
             std::abs(r.rect.height() - 3) < 0.01f;
    EXPECT_EQ(bar, c.bar) << c.touch;
    EXPECT_EQ(h.report(WidgetType::Button, "Skip") != nullptr, c.skip) << c.touch;
    EXPECT_EQ(h.report(WidgetType::Label, HINT) != nullptr, c.hint) << c.touch;
    // The poster (its shadow and its face) stands 0.92 of the canvas high, the
    // canvas ending above the strip.
    bool poster = false;
    for (const ui::RectShape& r : shapes_of<ui::RectShape>(shapes))
      poster |= std::abs(r.rect.height() - 0.92f * (900 - c.strip)) < 0.01f;
    EXPECT_TRUE(poster) << c.touch;
  }
}

TEST(StoryPainters, ATapOnSkipSkipsAndNeverGoesOnEvenOnAModalTouchPanel) {
  ui::testing::Harness h(PHONE);
  const Line line{"mayor", "Mayor Ondrej, of the town", "Hello there", false, false, 255};
  StoryLayout lay;
  lay.touch = true;
  struct Out {
    ui::Rect skip_rect;
    bool go_on, skip;
  };
  auto frame = [&]() {
    Out out{};
    h.frame_ctx([&](ui::Context& ctx) {
      lay.screen = ctx.screen_rect();
      const ui::Rect panel{{24, 200}, {890, 340}};
      StoryPanelParams q{.click_area = lay.screen, .modal = true, .screen = lay.screen, .fade = 1, .panel = panel,
                         .line = line, .colour = STORY_AMBER, .pad = 10, .avatar = 56, .view = lay, .gap = 10,
                         .name = story_galley(ctx, "Mayor", ui::display_font(15), STORY_AMBER, 400),
                         .body = story_galley(ctx, line.text, ui::body_font(15), STORY_AMBER, 400), .touch = true,
                         .done = true};
      paint_story_panel(painter_area(PANEL_AREA, lay.screen.min), ctx, q);
      out = {q.skip_rect, q.go_on, q.skip};
    });
    return out;
  };
  auto tap = [&](ui::Pos2 p) {
    h.move(p);
    h.press(p);
    h.release(p);
    return frame();
  };
  const Out first = frame();
  EXPECT_FALSE(first.go_on || first.skip);
  const Out on_skip = tap(first.skip_rect.center());
  EXPECT_TRUE(on_skip.skip);
  EXPECT_FALSE(on_skip.go_on);
  const Out elsewhere = tap({10, 10});
  EXPECT_TRUE(elsewhere.go_on) << "a modal panel goes on for a tap anywhere on the screen";
  EXPECT_FALSE(elsewhere.skip);
}

TEST(StoryPainters, LowestOverlapBottomCountsOverlapsOfMoreThanHalfAPoint) {
  const std::vector<ui::Rect> rects = {{{0, 0}, {100, 50}}, {{0, 40}, {100, 80}}, {{300, 0}, {400, 500}}};
  struct Case {
    ui::Rect candidate;
    f32 start, want;
  };
  const std::vector<Case> cases = {
      {{{99.5f, 0}, {120, 30}}, 0, 50},     // touches the first by half a point
      {{{99.6f, 0}, {120, 30}}, 7, 7},      // less than half a point: none
      {{{10, 45}, {20, 60}}, 0, 80},        // the lower of two
      {{{10, 45}, {20, 60}}, 90, 90},       // the start when it is lower still
      {{{10, 79.6f}, {20, 90}}, 5, 5},      // past the second's bottom by less than half a point
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(lowest_overlap_bottom(rects, c.candidate, c.start), c.want);
}

constexpr ui::Rect CANVAS{{0, 0}, {1600, 866}};

TEST(StoryCardScenes, IntertitleScratchesFollowTheClocksFifthOfASecond) {
  const StoryLayout desk;
  auto scratches = [&](f64 t) {
    return shapes_of<ui::LineSegmentShape>(card_shapes([&](ui::Painter& p) { paint_intertitle(p, CANVAS, desk, "Meanwhile", 1, 1, t); }));
  };
  auto same = [](const std::vector<ui::LineSegmentShape>& a, const std::vector<ui::LineSegmentShape>& b) {
    if (a.size() != b.size()) return false;
    for (usize i = 0; i < a.size(); ++i)
      if (a[i].points != b[i].points) return false;
    return true;
  };
  const auto at = scratches(12.01);
  ASSERT_EQ(at.size(), 7u);
  EXPECT_TRUE(same(at, scratches(12.19))) << "the same fifth of a second";
  EXPECT_FALSE(same(at, scratches(12.21))) << "t + 0.2 s";
  EXPECT_TRUE(same(scratches(std::nan("")), scratches(0))) << "not a number seeds as 0";
  EXPECT_TRUE(same(scratches(-3), scratches(0)));
  EXPECT_EQ(intertitle_noise_seed(std::nan("")).state, 0x9E3779B9ULL);
  // Scratches end at the frame's bottom edge: 0.06 of the canvas height inside it.
  for (const ui::LineSegmentShape& l : at) EXPECT_LE(l.points[1].y, 866 - 0.06f * 866 + 1e-3f);
  // Small cards keep their studs at 0.7 of full size.
  const auto small = card_shapes([&](ui::Painter& p) { paint_intertitle(p, {{0, 0}, {200, 100}}, desk, "", 1, 0.2f, 0); });
  const auto studs = shapes_of<ui::PathShape>(small);
  ASSERT_GE(studs.size(), 4u);
  EXPECT_NEAR(studs[0].points[1].x - studs[0].points[0].x, 6 * 0.7f, 1e-4);
  EXPECT_TRUE(scene_texts(small).empty()) << "no text for an empty text";
}

TEST(StoryCardScenes, FittedTextsTakeTheirFaceColourAndFloor) {
  struct Case {
    const char* name;
    bool display;
    f32 tallest, opacity, size;
    ui::Color32 colour;
  };
  const Case cases[] = {
      {"fits at its start size", true, 1000, 1, 20, ui::Color32::from_rgb(255, 179, 71)},
      {"never fits: the smallest size", true, 1, 3, 12, ui::Color32::from_rgb(255, 179, 71)},
      {"body at half opacity", false, 1000, 0.5f, 20, ui::Color32::from_rgba_premultiplied(121, 122, 124, 128)},
  };
  ui::testing::Harness h(DESKTOP);
  h.frame_ctx([&](ui::Context& ctx) {
    for (const Case& c : cases) {
      const std::string text = "A text of some words wrapping over rows";
      const auto g = c.display ? fit_display_text(ctx, 20, 12, c.tallest, text, c.opacity, 120)
                               : fit_body_text(ctx, 20, 12, c.tallest, text, c.opacity, 120);
      ASSERT_FALSE(g->job->sections.empty()) << c.name;
      const ui::TextFormat& f = g->job->sections.front().format;
      EXPECT_FLOAT_EQ(f.font_id.size, c.size) << c.name;
      EXPECT_EQ(f.font_id.family, (c.display ? ui::display_font(1) : ui::body_font(1)).family) << c.name;
      EXPECT_EQ(f.color, c.colour) << c.name;
      EXPECT_EQ(g->job->halign, ui::Align::Center) << c.name;
    }
    // A card's text shrinks to its floor but never below the toolkit's smallest size.
    ui::Painter p(ctx, {ui::Order::Foreground, ui::Id::make("fit")}, ctx.screen_rect());
    const f32 kept = std::exchange(ui::ui_min_text_size(), 12.0f);
    const auto card = fit_card_text(p, CardText{"A card's caption", CardFace::Serif, STORY_AMBER}, 30, 4, 200, 1);
    EXPECT_FLOAT_EQ(card->job->sections.front().format.font_id.size, 12);
    ui::ui_min_text_size() = kept;
  });
}

TEST(StoryCardScenes, CapitalsBoardsAndTheMedalsGlow) {
  const StoryLayout desk;
  const auto poster = card_shapes([&](ui::Painter& p) { paint_poster(p, CANVAS, desk, "stra\u00dfe", 1, 1); });
  EXPECT_EQ(scene_texts(poster), std::vector<std::string>{"STRASSE"});
  const auto medal = card_shapes([&](ui::Painter& p) { paint_medal(p, CANVAS, desk, "stra\u00dfe", "for it", 1, 1, 0); });
  EXPECT_EQ(scene_texts(medal), (std::vector<std::string>{"STRASSE", "for it"}));
  // A board without rows is sized for one: only the frame, title and rule.
  const auto board = card_shapes([&](ui::Painter& p) { paint_election(p, CANVAS, desk, {}, 1, 1); });
  EXPECT_EQ(scene_texts(board), std::vector<std::string>{std::string(ELECTION_TITLE)});
  EXPECT_EQ(shapes_of<ui::LineSegmentShape>(board).size(), 1u) << "the rule, no dividers";
  const ui::RectShape face = shapes_of<ui::RectShape>(board)[1];
  EXPECT_FLOAT_EQ(face.rect.height(), 320);
  const std::vector<std::pair<std::string, std::string>> rows{{"THE PARTY", "99.7%"}, {"TURNOUT", "104%"}};
  const auto two = card_shapes([&](ui::Painter& p) { paint_election(p, CANVAS, desk, rows, 1, 1); });
  EXPECT_EQ(shapes_of<ui::LineSegmentShape>(two).size(), 3u);
  // The glow swings between 0.15 and 0.5 of the opacity.
  struct Glow {
    f64 t;
    f32 want;
  };
  const f64 pi = std::numbers::pi;
  for (const Glow g : {Glow{-pi / 4, 0.15f}, Glow{pi / 4, 0.5f}, Glow{0, 0.325f}})
    EXPECT_NEAR(medal_glow(1, g.t), g.want, 1e-5) << g.t;
  EXPECT_EQ(medal_glow(0, pi / 4), 0);
}

TEST(StoryCardScenes, PaperColumnsAndPhoneLayout) {
  StoryLayout phone;
  phone.phone = PhoneStoryRects{};
  phone.scale = 1;
  const auto desk = card_shapes([&](ui::Painter& p) { paint_paper(p, CANVAS, {}, "DAILY", "HEAD", "deck", 1, 1); });
  const auto small = card_shapes([&](ui::Painter& p) { paint_paper(p, {{0, 0}, {914, 340}}, phone, "DAILY", "HEAD", "deck", 1, 1); }, PHONE);
  // The desktop sheet holds the photograph's cap (a polygon) and two column rules; the phone none.
  EXPECT_FALSE(shapes_of<ui::PathShape>(desk).empty());
  EXPECT_TRUE(shapes_of<ui::PathShape>(small).empty());
  EXPECT_EQ(shapes_of<ui::LineSegmentShape>(desk).size(), 4u + 2u);
  EXPECT_EQ(shapes_of<ui::LineSegmentShape>(small).size(), 4u);
  EXPECT_EQ(scene_texts(desk), (std::vector<std::string>{"DAILY", "HEAD", "deck"}));
}

TEST(StoryCardScenes, StillPaperSceneKeysAndLabels) {
  const StoryLayout desk;
  auto count = [&](std::string_view key) {
    return card_shapes([&](ui::Painter& p) { paint_still(p, CANVAS, desk, key, "cap", 1, 1); }).size();
  };
  const usize blank = count("");
  EXPECT_EQ(blank, 4u) << "shadow, paper, caption and border";
  for (std::string_view key : {"bunker", "Statue", "PARADE"}) EXPECT_EQ(count(key), blank) << key;
  for (std::string_view key : {"statue", "parade", "league"}) EXPECT_GT(count(key), blank + 20) << key;
  // A canvas large enough shows a paper of exactly 1000 s x 700 s; its shadow at half opacity is 55.
  const auto half = card_shapes([&](ui::Painter& p) { paint_still(p, CANVAS, desk, "statue", "cap", 0.5f, 1); });
  const auto rects = shapes_of<ui::RectShape>(half);
  EXPECT_EQ(rects[0].fill.a, 55);
  EXPECT_EQ(rects[1].rect, ui::Rect::from_center_size(CANVAS.center(), {1000, 700}));
  // Scenes paint inside the art area's clip; the border outside it, unclipped.
  EXPECT_NE(half[4].clip_rect, CANVAS);
  EXPECT_EQ(half.back().clip_rect, ui::Rect::from_min_size({0, 0}, DESKTOP));
  // The parade's houses: heights of period 5 by (7 i) mod 5.
  const f32 want[] = {0.2f, 0.23f, 0.26f, 0.215f, 0.245f, 0.2f, 0.23f, 0.26f, 0.215f};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(parade_house_height(i), want[i], 1e-6) << i;
  // The league's banner on one line, on two, or empty when too low.
  struct Banner {
    ui::Rect r;
    u8 shown;
  };
  for (const Banner b : {Banner{{{0, 0}, {1200, 60}}, 1}, Banner{{{0, 0}, {400, 60}}, 6}, Banner{{{0, 0}, {400, 16}}, 0}}) {
    u8 shown = 99;
    card_shapes([&](ui::Painter& p) { shown = league_banner_text(p, b.r, 9, 1); });
    EXPECT_EQ(shown, b.shown) << b.r.width() << 'x' << b.r.height();
  }
}

// The statue's picture in art areas of three shapes: its axis always runs
// from (0.21, 0.48) to (0.73, 0.3) of the area, so it slopes with the area,
// while its thickness, the dust and the nose follow the unit, min(width, 1.5
// height), alone; the hat's tip passes beyond the axis' end under the dust;
// and an area too low for the ministry's label paints all but the label.
TEST(StoryCardScenes, TheStatueFollowsItsAreaAndItsUnit) {
  const StoryLayout desk;
  const struct {
    const char* what;
    ui::Rect canvas;
    bool label;
  } cases[] = {
      {"desktop", CANVAS, true},
      {"narrow and tall", {{0, 0}, {800, 866}}, true},
      {"wide and short", {{0, 0}, {1600, 330}}, false},
  };
  std::optional<usize> labelled_count;
  for (const auto& c : cases) {
    const auto shapes = card_shapes([&](ui::Painter& p) { paint_still(p, c.canvas, desk, "statue", "cap", 1, 1); });
    // The scene's shapes are those painted under the art area's clip; the
    // first fills the whole area.
    ASSERT_GT(shapes.size(), 4u) << c.what;
    const ui::Rect art = shapes[3].clip_rect;
    std::vector<ui::ClippedShape> scene;
    for (const ui::ClippedShape& s : shapes)
      if (s.clip_rect == art) scene.push_back(s);
    ASSERT_FALSE(scene.empty()) << c.what;
    ASSERT_TRUE(std::holds_alternative<ui::RectShape>(scene[0].shape)) << c.what;
    EXPECT_EQ(std::get<ui::RectShape>(scene[0].shape).rect, art) << c.what;
    const f32 unit = std::min(art.width(), 1.5f * art.height());
    const auto at = [&](f32 fx, f32 fy) { return ui::Pos2{art.min.x + fx * art.width(), art.min.y + fy * art.height()}; };
    const ui::Pos2 b = at(0.21f, 0.48f), t = at(0.73f, 0.3f);
    const auto along = [&](f32 k) { return b + (t - b) * k; };
    const auto near = [&](ui::Pos2 p, ui::Pos2 want, const char* part) {
      EXPECT_NEAR(p.x, want.x, 0.01f) << c.what << ": " << part;
      EXPECT_NEAR(p.y, want.y, 0.01f) << c.what << ": " << part;
    };

    const auto circles = shapes_of<ui::CircleShape>(scene);
    ASSERT_GE(circles.size(), 7u) << c.what;
    near(circles[0].center, along(0.86f), "the head on the axis");
    EXPECT_NEAR(circles[0].radius, 0.05f * unit, 1e-3) << c.what;
    near(circles[1].center, t, "the dust where the hat strikes");
    EXPECT_NEAR(circles[1].radius, 0.035f * unit, 1e-3) << c.what;
    near(circles[5].center, at(0.36f, 0.86f), "the nose on the ground");
    EXPECT_NEAR(circles[5].radius, 0.022f * unit, 1e-3) << c.what;

    // The polygons: the pediment, two legs, the coat, the sash, the arm, the
    // hat and its band.
    const auto polygons = shapes_of<ui::PathShape>(scene);
    ASSERT_EQ(polygons.size(), 8u) << c.what;
    const std::vector<ui::Pos2>& hat = polygons[6].points;
    ASSERT_EQ(hat.size(), 4u) << c.what;
    EXPECT_NEAR((hat[2] - hat[3]).length(), 0.15f * unit, 1e-2) << c.what << ": the hat's tip is 0.15 units across";
    near(hat[2] + (hat[3] - hat[2]) / 2.0f, along(1.06f), "the hat's tip beyond the axis' end");
    const auto index_of = [&](auto&& is) {
      return std::ranges::find_if(scene, is) - scene.begin();
    };
    const auto hat_at = index_of([&](const ui::ClippedShape& s) {
      const auto* p = std::get_if<ui::PathShape>(&s.shape);
      return p && p->points == hat;
    });
    const auto dust_at = index_of([&](const ui::ClippedShape& s) {
      const auto* k = std::get_if<ui::CircleShape>(&s.shape);
      return k && k->center == circles[1].center && k->radius == circles[1].radius;
    });
    EXPECT_LT(hat_at, dust_at) << c.what << ": the dust covers the hat";

    // The label shows at 0.0352 of the area's height from 9 points up.
    EXPECT_EQ(0.0352f * art.height() >= 9, c.label) << c.what << ": the case's area";
    const std::vector<std::string> texts = scene_texts(scene);
    EXPECT_EQ(texts, c.label ? std::vector<std::string>{std::string(STILL_MINISTRY_LABEL)} : std::vector<std::string>{})
        << c.what;
    if (c.label && !labelled_count) labelled_count = scene.size();
    if (!c.label && labelled_count) {
      EXPECT_EQ(scene.size(), *labelled_count - 1) << c.what << ": all but the label";
    }
  }
}

// ---- pictures

ui::testing::Image picture(ui::testing::Harness& h, ui::Vec2 size) {
  return ui::testing::rasterize(h.last().meshes(), &h.ctx().fonts().image(), static_cast<int>(size.x),
                                static_cast<int>(size.y), ui::Color32::from_rgb(70, 110, 80), &h.ctx().textures());
}

TEST(StoryPictures, SpotlightDimsAllButItsWindowAndRingsIt) {
  ui::testing::Harness h(DESKTOP);
  const GuideSpot spot{{{700, 400}, {760, 440}}, {}, 0};
  h.frame_ctx([&](ui::Context& c) { lesson_spotlight(c, spot, c.screen_rect(), 1, 0); });
  const ui::testing::Image img = picture(h, DESKTOP);
  ASSERT_TRUE(ui::testing::write_png(img, std::string(WQ_BUILD_DIR) + "/story_spotlight.png"));
  for (const ui::Pos2 p : {ui::Pos2{100, 100}, ui::Pos2{1500, 850}, ui::Pos2{730, 300}, ui::Pos2{600, 420}}) {
    const ui::Color32 c = img.at(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_LT(c.g, 30) << "dimmed at " << p.x << ',' << p.y;
  }
  EXPECT_EQ(img.at(730, 420), ui::Color32::from_rgb(70, 110, 80)) << "the window is clear";
  EXPECT_EQ(img.at(697, 420), ui::Color32::from_rgb(70, 110, 80)) << "clear up to the window's straight edge";
  EXPECT_NE(img.at(695, 395), ui::Color32::from_rgb(70, 110, 80)) << "the window's corner is rounded off";
  bool amber = false;
  for (int y = 386; y <= 395; ++y) {
    const ui::Color32 c = img.at(730, y);
    amber = amber || (c.r > 180 && c.g > 110 && c.b < 90);
  }
  EXPECT_TRUE(amber) << "the amber ring above the window";
  bool arrow = false;  // left of the centre: the arrow points left at the spot, its tip 22 right of it
  for (int x = 783; x <= 796; ++x) arrow = arrow || img.at(x, 420).r > 200;
  EXPECT_TRUE(arrow);
}

TEST(StoryPictures, EachPieceIsPaintedForAPersonToSee) {
  struct Case {
    const char* key;
    const char* file;
  };
  const Case cases[] = {{"line", "panel"}, {"tip", "panel_aside"}, {"call", "panel_call"}, {"intertitle", "card_intertitle"},
                        {"paper", "card_paper"}, {"poster", "card_poster"}, {"election", "card_election"},
                        {"still", "card_still"}, {"medal", "card_medal"}, {"won", "choice_won"},
                        {"pause", "choice_pause"}, {"chip", "chip"}};
  for (const bool phone : {false, true}) {
    for (const Case& c : cases) {
      const ui::Vec2 size = phone ? PHONE : DESKTOP;
      StoryRig rig(size, phone);
      story_sample_items(rig.story, c.key, phone, true);
      rig.frames(2);
      const ui::testing::Image img = picture(rig.h, size);
      const std::string name = std::string(WQ_BUILD_DIR) + "/story_" + c.file + (phone ? "_phone" : "") + ".png";
      ASSERT_TRUE(ui::testing::write_png(img, name));
      // Every piece covers something of the green screen with its own dark panel.
      const ui::Rect r = *rig.rect_of(std::string_view(c.key) == "chip" ? "story_chip"
                                      : std::string_view(c.key).starts_with("won") || std::string_view(c.key) == "pause"
                                          ? "story_choice"
                                          : std::string(c.file).starts_with("card") ? "story_card" : "story_panel");
      const ui::Color32 inside = img.at(static_cast<int>(r.min.x + 6), static_cast<int>(r.center().y));
      EXPECT_LT(inside.g, 60) << c.key << " phone " << phone;
      if (std::string(c.file).starts_with("card")) {
        bool painted = false;  // something brighter than the dark backdrop across the card's middle
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x) && !painted; ++x) {
          const ui::Color32 px = img.at(x, static_cast<int>(r.center().y));
          painted = std::max({px.r, px.g, px.b}) > 120;
        }
        EXPECT_TRUE(painted) << c.key << " phone " << phone;
      }
    }
  }
}

}  // namespace
}  // namespace wq::hud::story
