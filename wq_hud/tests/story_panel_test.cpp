// The story over the headless GUI: every sample entry's texts through the
// widget-info log on the desktop (1600 x 900) and the phone layout (914 x 411),
// the story's named rectangles, the keys, clicks and the held Esc, the chip's
// life, the spotlight's pixels, and pictures of each piece for a person to see.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wq_hud/story/flow.h"
#include "wq_hud/story/panel.h"
#include "wq_hud/story/place.h"
#include "wq_hud/story/samples.h"
#include "wq_hud/story/spotlight.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_raster.h"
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
       {"Minister Vogt", "Minister of Everything", "Excellency, the nation awaits your first decree.", HINT},
       {},
       {"Minister Vogt", "Excellency, the nation awaits your first decree."},
       {"Skip"}},
      {"tip",
       {"Minister Vogt", "Minister of Everything", "(Click the green land to start.)", HINT},
       {},
       {"Minister Vogt", "(Tap the green land to start.)"},
       {"Skip"}},
      {"call",
       {"General Brandt", "Chief of Staff  \u00b7  on the phone", "The border posts report movement, Excellency.", HINT},
       {},
       {"General Brandt", "on the phone", "The border posts report movement, Excellency."},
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
    }
  }
}

}  // namespace
}  // namespace wq::hud::story
