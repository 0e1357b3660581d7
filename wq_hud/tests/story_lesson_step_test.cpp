// The HUD frame's last step over the headless GUI with a small lesson mission:
// the intro typed at the story speed, Space to reveal and pass it, the guide's
// spotlight on the pause button with the panel moved out of its way, the
// pinned hint, a click on the button passing the step, the end card's picks
// as the window's actions, the held controls copied for the dock, and the
// step's small rules in tables.

#include <gtest/gtest.h>

#include "wq_game/campaign/guide.h"
#include "wq_game/campaign/mission.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/campaign/story/guide.h"

#include "wq_hud/campaign/story/flow.h"
#include "wq_hud/campaign/story/panel.h"
#include "wq_hud/campaign/story/pin.h"
#include "wq_hud/campaign/story/place.h"
#include "wq_hud/campaign/story/samples.h"
#include "wq_hud/frame/lesson_step.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/phone/frame.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud::story {
namespace {

using game::StoryLineSpec;
using game::StorySpec;

TEST(StoryLessonStep, SheetBytesInTheLessonsNumbering) {
  const std::pair<u8, u8> cases[] = {{0, 255}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 255}, {9, 255}};
  for (const auto& [panel, want] : cases) EXPECT_EQ(lesson_sheet_byte(panel), want) << int(panel);
}

TEST(StoryLessonStep, HintIsTheLastShownOneForTheLayout) {
  game::LessonStep step;
  step.hints = {{"first", "first touch", true, 2}, {"desktop", std::nullopt, true, 0}, {"hidden", std::nullopt, false, 2}};
  EXPECT_EQ(lesson_hint(step, false), "desktop");
  EXPECT_EQ(lesson_hint(step, true), "first touch");
  step.hints = {{"desktop only", std::nullopt, true, 0}};
  EXPECT_EQ(lesson_hint(step, true), std::nullopt) << "no entry for the layout: no hint";
}

TEST(StoryLessonStep, EndCardPicksBecomeTheWindowsActions) {
  namespace ca = campaign::action;
  struct Case {
    campaign::CampaignAction pick;
    usize kind;
    u8 step;
    std::string chapter;
  };
  const Case cases[] = {
      {ca::GoToChapter{"m2"}, 4, 0, "m2"},
      {ca::Retry{"m1"}, 4, 1, "m1"},
      {ca::OpenCampaign{}, 4, 2, ""},
      {ca::LeaveMatch{}, 10, 0, ""},
  };
  for (const Case& c : cases) {
    const HudAction a = campaign_scene_action(c.pick);
    ASSERT_EQ(a.index(), c.kind);
    if (const auto* scene = std::get_if<hud_action::CampaignScene>(&a)) {
      EXPECT_EQ(scene->step, c.step);
      EXPECT_EQ(scene->chapter, c.chapter);
    }
  }
}

TEST(StoryLessonStep, GoalTargetsOnTheScreenAreFoundInOrder) {
  const ui::Rect pause{{10, 10}, {40, 40}}, war{{100, 0}, {160, 30}};
  GuideScene scene;
  scene.panel_rects = {{"pause", pause}};
  scene.hud_rects = {{"war_tab", war}};
  const std::vector<std::string> targets{"war_tab", "not_drawn", "pause"};
  const std::vector<ui::NamedRect> want{{"war_tab", war}, {"pause", pause}};
  EXPECT_EQ(found_guide_targets(targets, scene), want);
  EXPECT_TRUE(found_guide_targets({}, scene).empty());
  const std::vector<std::string> again{"pause", "not_drawn", "pause", "war_tab"};
  EXPECT_EQ(found_guide_targets(again, scene), (std::vector<ui::NamedRect>{{"pause", pause}, {"pause", pause}, {"war_tab", war}}))
      << "a name that stands twice is found twice, in its places";
}

TEST(StoryLessonStep, TheGuideSceneTakesTheWindowsSpotAndThePhonesElementsAndTiles) {
  const ui::Rect build{{10, 10}, {50, 30}}, chip{{60, 0}, {80, 20}}, tile{{100, 100}, {140, 140}};
  Hud hud = new_hud({}, {}, false);
  hud.layout_class = 2;
  hud.element_list = {{25, 0, 0, 0, build}, {20, 1, 7, 9, chip}};
  hud.phone_build_tiles = {{3, tile}};
  HudInput in;
  in.lesson_world_spot = LessonWorldSpot{{300, 200}, 30};
  const ui::PanelRects panels{{"clock.pause", build}}, widgets{{"hand", chip}};
  // At a HUD zoom of 2 the HUD's rectangles double to reach the screen; the window's spot is the screen's already.
  const GuideScene scene = lesson_guide_scene(hud, in, panels, widgets, 2);
  ASSERT_TRUE(scene.world_spot);
  EXPECT_EQ(scene.world_spot->centre, (ui::Pos2{300, 200}));
  EXPECT_EQ(scene.world_spot->radius, 30);
  EXPECT_EQ(scene.panel_rects, panels);
  EXPECT_EQ(scene.hud_rects, widgets);
  ASSERT_EQ(scene.elements.size(), 2u);
  EXPECT_EQ(scene.elements[1].key, (game::guide::ElementKey{20, 1, 7, 9}));
  EXPECT_EQ(scene.elements[1].rect, (ui::Rect{{120, 0}, {160, 40}}));
  ASSERT_EQ(scene.dock_tiles.size(), 1u);
  EXPECT_EQ(scene.dock_tiles[0].kind, 3);
  EXPECT_EQ(scene.dock_tiles[0].rect, (ui::Rect{{200, 200}, {280, 280}}));
  EXPECT_TRUE(scene.phone);
  // What the guide then answers: the closed drawer's BUILD, the drawn tile, the place of the map.
  const ui::Rect build_on_screen{{20, 20}, {100, 60}};
  EXPECT_EQ(guide_prerequisite_hint(game::guide::DockTile{4}, scene),
            (GuideSpot{build_on_screen, "Open Build first.", 0}));
  EXPECT_EQ(guide_prerequisite_hint(game::guide::BuildKind{3}, scene), (GuideSpot{scene.dock_tiles[0].rect, {}, 0}));
  EXPECT_EQ(guide_prerequisite_hint(game::guide::TileSpot{1, 2}, scene), (GuideSpot{{{270, 170}, {330, 230}}, {}, 1}));
  in.lesson_world_spot.reset();
  EXPECT_EQ(guide_prerequisite_hint(game::guide::TileSpot{1, 2}, lesson_guide_scene(hud, in, {}, {}, 1)).kind, 2)
      << "no spot from the window";
  hud.layout_class = 1;
  EXPECT_FALSE(lesson_guide_scene(hud, in, {}, {}, 1).phone) << "only the phone layout is the phone";
}

TEST(StoryLessonStep, ThePhoneLayoutPointsAtTheStepsPhoneTarget) {
  const game::GuideTarget pause{game::guide::Control{game::guide::Fixed::ClockPause}};
  const game::GuideTarget element{game::guide::Element{{19, 0, 0, 0}}};
  game::Mission m;
  m.lessons.resize(3);
  m.lessons[0].guide = pause;
  m.lessons[0].phone_guide = element;
  m.lessons[1].guide = pause;
  campaign::CampaignRun run = campaign::start_campaign_run(m, false, false, std::nullopt);
  EXPECT_EQ(lesson_guide_target(run, false), nullptr) << "before the lessons start";
  run.lesson.started = true;
  run.lesson.phase = 2;
  struct Case {
    u64 index;
    bool phone;
    const game::GuideTarget* want;
  };
  const Case cases[] = {
      {0, false, &pause}, {0, true, &element}, {1, true, &pause}, {2, false, nullptr}, {3, false, nullptr}};
  for (const Case& c : cases) {
    run.lesson.index = c.index;
    const game::GuideTarget* got = lesson_guide_target(run, c.phone);
    if (!c.want) {
      EXPECT_EQ(got, nullptr) << c.index;
      continue;
    }
    ASSERT_NE(got, nullptr) << c.index;
    EXPECT_EQ(*got, *c.want) << c.index << " " << c.phone;
  }
}

TEST(StoryLessonStep, OnlyTheLastMusicCueIsAskedFor) {
  StoryState s;
  EXPECT_EQ(take_music_cue(s), std::nullopt);
  story_queue_cue(s, "anthem_proud");
  story_push_item(s, game::cards::Paper{"M", "H", "D", "sting_propaganda"}, true, std::nullopt);
  EXPECT_EQ(take_music_cue(s), "sting_propaganda");
  EXPECT_TRUE(s.cues.empty());
  EXPECT_FALSE(s.entries.front().cue) << "the front's cue is taken once";
  EXPECT_EQ(take_music_cue(s), std::nullopt);
}

TEST(StoryLessonPin, TextAndWidth) {
  EXPECT_EQ(lesson_pin_text("Pause the game.", std::nullopt), "Pause the game.");
  EXPECT_EQ(lesson_pin_text("Pause the game.", "Open War first."), "Pause the game.\n\nOpen War first.");
  StoryLayout l;
  l.screen = {{0, 0}, {1600, 900}};
  EXPECT_EQ(lesson_pin_width(l), 760);
  l.screen = {{0, 0}, {2000, 900}};
  l.scale = 1;
  l.phone = PhoneStoryRects{};
  l.phone->inner = {{24, 8}, {1976, 892}};
  EXPECT_EQ(lesson_pin_width(l), 580) << "never wider than 580 on a phone";
}

// ---- the step over a small lesson mission

constexpr ui::Vec2 LESSON_SCREEN{1600, 900};
const ui::Rect PAUSE_BUTTON{{780, 820}, {820, 850}};  // where a bottom panel would sit

game::Mission pause_lesson(bool with_step_line) {
  game::Mission m;
  m.id = "m1";
  m.next = "m2";
  m.cast = {{"vogt", "Minister Vogt, Minister of Everything"}};
  m.intro_story = {StorySpec{StoryLineSpec{.speaker = "vogt", .text = std::string(60, 'a')}}};
  game::LessonStep step;
  step.id = "pause";
  step.guide = game::GuideTarget{game::guide::Control{game::guide::Fixed::ClockPause}};
  game::UiCheck click;
  click.kind = game::UiCheck::Click;
  click.target = "clock.pause";
  step.done_when = game::LessonDone{click};
  step.goal_targets = {"clock.pause"};
  step.hints = {{"Press the pause button.", std::nullopt, true, 2}};
  if (with_step_line) step.story = {StorySpec{StoryLineSpec{.speaker = "vogt", .text = "See the lit button?"}}};
  m.lessons = {step};
  m.locked_controls = {0, 2};
  return m;
}

struct LessonRig {
  explicit LessonRig(bool with_step_line = false) : hud(new_hud({}, {}, false)) {
    hud.mission_run = std::make_shared<campaign::CampaignRun>(
        campaign::start_campaign_run(pause_lesson(with_step_line), false, false, std::nullopt));
    campaign::begin_campaign_story(*hud.mission_run, hud.story);
  }
  ui::testing::Harness h{LESSON_SCREEN};
  Hud hud;
  HudInput in;
  HudActions actions;
  ui::PanelRects named;
  bool register_button = true;
  usize spot_shapes = 0;

  void frame() {
    actions.clear();
    h.frame_ctx([&](ui::Context& c) {
      ui::take_hud_lists(c);
      if (register_button) ui::register_guide_target(c, "clock.pause", PAUSE_BUTTON);
      lesson_frame_step(c, hud, in, actions, 1);
      named = ui::anchor_rects(c);
      spot_shapes = c.graphics().list({ui::Order::Foreground, ui::Id::make("lesson_spotlight")}).size();
    });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  campaign::CampaignRun& run() { return *hud.mission_run; }
  bool spotlight_drawn() const { return spot_shapes > 0; }
};

TEST(StoryLessonStep, IntroTypesThenSpaceRevealsAndPassesIt) {
  LessonRig rig;
  rig.frames(31);  // the first frame only brings the line up
  EXPECT_NEAR(rig.hud.story.typed, 30, 1.0f) << "60 characters a second";
  rig.h.key(ui::keys::SPACE);
  rig.frame();
  EXPECT_EQ(rig.hud.story.typed, ALL_TYPED);
  EXPECT_EQ(rig.run().phase, 2) << "the intro still shows";
  rig.h.key(ui::keys::SPACE);
  rig.frame();
  EXPECT_TRUE(rig.hud.story.entries.empty());
  EXPECT_EQ(rig.run().phase, 3);
  EXPECT_TRUE(rig.run().lesson.started);
  EXPECT_EQ(rig.run().lesson.phase, 2);
}

TEST(StoryLessonStep, SpotlightPinAndAClickOnTheTargetPassTheStep) {
  LessonRig rig;
  rig.hud.story.typed = ALL_TYPED;
  rig.h.key(ui::keys::SPACE);
  rig.frames(3);
  ASSERT_EQ(rig.run().lesson.phase, 2);
  EXPECT_TRUE(rig.spotlight_drawn());
  const ui::WidgetReport* pin = rig.h.report(ui::WidgetType::Label, "Press the pause button.");
  ASSERT_NE(pin, nullptr) << "the hint is pinned";
  EXPECT_EQ(rig.hud.campaign_run->held_controls, (std::vector<u8>{0, 2})) << "the dock holds the chapter's controls";
  rig.h.move(PAUSE_BUTTON.center());
  rig.h.press(PAUSE_BUTTON.center());
  rig.frame();
  rig.h.release(PAUSE_BUTTON.center());
  rig.frame();
  EXPECT_EQ(rig.run().lesson.index, 1u) << "the click passed the step";
  rig.frame();
  EXPECT_FALSE(rig.spotlight_drawn()) << "no step, no guide";
}

TEST(StoryLessonStep, PanelMovesToTheTopOverTheLitTarget) {
  LessonRig rig(true);
  rig.hud.story.typed = ALL_TYPED;
  rig.h.key(ui::keys::SPACE);
  rig.frames(3);
  ASSERT_EQ(rig.run().lesson.phase, 1) << "the step's own line shows";
  EXPECT_TRUE(rig.spotlight_drawn()) << "a line at the front leaves the spotlight on";
  const std::optional<ui::Rect> panel = ui::find_named_rect(rig.named, "story_panel");
  ASSERT_TRUE(panel);
  EXPECT_FLOAT_EQ(panel->min.y, 12) << "moved to the top";
  rig.register_button = false;
  rig.frames(2);
  EXPECT_GT(ui::find_named_rect(rig.named, "story_panel")->min.y, 600) << "a target not on screen gives no spotlight";
  EXPECT_FALSE(rig.spotlight_drawn());
}

TEST(StoryLessonStep, HeldEscDropsTheStoryAndTheEndCardsCampaignOpensThePage) {
  LessonRig rig;
  rig.run().phase = 0;  // decided: won
  rig.run().end_choices = {{EndChoice::Go, "m2"}, {EndChoice::KeepPlaying, ""}, {EndChoice::Leave, ""}};
  rig.hud.story = {};
  for (const char* t : {"one", "two"}) story_push_item(rig.hud.story, line_item("vogt", "Vogt", t, false, false), true, std::nullopt);
  story_push_item(rig.hud.story, EndCard{"Chapter 1 won", "Well done.", rig.run().end_choices}, true, std::nullopt);
  rig.frame();
  rig.h.runner().push_key(ui::keys::ESCAPE, true);
  rig.frames(40);
  ASSERT_EQ(rig.hud.story.entries.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<EndCard>(rig.hud.story.entries.front().item)) << "the end card waits";
  rig.h.runner().push_key(ui::keys::ESCAPE, false);
  rig.frames(2);
  const ui::WidgetReport* campaign = rig.h.report(ui::WidgetType::Button, "Campaign");
  ASSERT_NE(campaign, nullptr);
  EXPECT_NE(rig.h.report(ui::WidgetType::Button, "Next chapter"), nullptr);
  EXPECT_NE(rig.h.report(ui::WidgetType::Button, "Keep playing"), nullptr);
  const ui::Pos2 at = campaign->rect.center();
  rig.h.move(at);
  rig.h.press(at);
  rig.h.release(at);
  rig.frame();
  ASSERT_EQ(rig.actions.size(), 1u);
  const auto* scene = std::get_if<hud_action::CampaignScene>(&rig.actions.front());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->step, 2) << "back to the campaign page";
}

TEST(StoryLessonStep, ThePhoneStoryKeepsToThePhoneHudsRectangles) {
  const ui::Vec2 phone{914, 411};
  auto panel_bottom = [&](bool with_layout) {
    ui::testing::Harness h{phone};
    Hud hud = new_hud({}, {}, false);
    hud.layout_class = 2;
    hud.touch_scale = 1.0f;
    if (with_layout) hud.phone_hud_layout = phone_hud_layout(ui::Rect::from_min_size({0, 0}, phone), 1, false);
    story_sample_items(hud.story, "line", true, true);
    HudInput in;
    HudActions actions;
    ui::PanelRects named;
    for (int i = 0; i < 2; ++i) h.frame_ctx([&](ui::Context& c) {
      ui::take_hud_lists(c);
      lesson_frame_step(c, hud, in, actions, 1);
      named = ui::anchor_rects(c);
    });
    return ui::find_named_rect(named, "story_panel").value_or(ui::Rect{}).max.y;
  };
  const PhoneHudLayout l = phone_hud_layout(ui::Rect::from_min_size({0, 0}, phone), 1, false);
  EXPECT_LE(panel_bottom(true), l.bottom_bar.min.y) << "the panel stands above the phone's bottom bar";
  EXPECT_GT(panel_bottom(false), l.bottom_bar.min.y) << "without the phone HUD's layout only the screen inset holds";
}

TEST(StoryLessonStep, WithoutAMissionOnlyTheRemarksShow) {
  ui::testing::Harness h{LESSON_SCREEN};
  Hud hud = new_hud({}, {}, false);
  HudInput in;
  HudActions actions;
  EXPECT_TRUE(advisor_not_yet(hud.story));
  for (int i = 0; i < 2; ++i) h.frame_ctx([&](ui::Context& c) {
    ui::take_hud_lists(c);
    lesson_frame_step(c, hud, in, actions, 1);
  });
  EXPECT_NE(h.report(ui::WidgetType::Label, "Minister Vogt  Not yet, Excellency."), nullptr);
  EXPECT_TRUE(actions.empty());
  EXPECT_FALSE(hud.campaign_run);
}

}  // namespace
}  // namespace wq::hud::story
