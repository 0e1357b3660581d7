// The story in the window of this process (SDL's offscreen driver): the
// advisor's chip after a refused tool key, and a small lesson chapter: its
// intro typed and passed with Space, the spotlight on the pause button, a click
// on it passing the step, the panel kept off the next lit control,
// the held Esc dropping the story up to the end card, and "Campaign" on the end
// card opening the campaign page. Window shots for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

#include <fmt/format.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/cutscene_step.h"
#include "wq_app/window/frame.h"
#include "wq_app/window/match_keys.h"
#include "wq_app/window/world.h"
#include "wq_audio/buses.h"
#include "wq_base/fnv.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/campaign/scenes/cutscene.h"
#include "wq_hud/campaign/scenes/cutscene_player.h"
#include "wq_platform/testing/temp_folder.h"
#include "wq_sim/game/hash.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/campaign/story/flow.h"
#include "wq_hud/campaign/story/samples.h"
#include "wq_hud/phone_record.h"
#include "wq_render/testing/gpu_test_util.h"
#include "wq_ui/widgets/panels.h"

namespace wq::app {
namespace {

using namespace test_support;
using game::StoryLineSpec;
using game::StorySpec;

game::LessonStep guided_click(std::string id, game::guide::Fixed control, std::string target,
                              std::vector<StorySpec> story = {}) {
  game::LessonStep step;
  step.id = std::move(id);
  step.guide = game::GuideTarget{game::guide::Control{control}};
  game::UiCheck click;
  click.kind = game::UiCheck::Click;
  click.target = target;
  step.done_when = game::LessonDone{click};
  step.goal_targets = {std::move(target)};
  step.story = std::move(story);
  step.hints = {{"Press the lit button.", std::nullopt, true, 2}};
  return step;
}

game::Mission lesson_chapter() {
  game::Mission m;
  m.id = "m1";
  m.next = "m2";
  m.cast = {{"vogt", "Minister Vogt, Minister of Everything"}};
  m.intro_story = {StorySpec{StoryLineSpec{.speaker = "vogt", .text = std::string(60, 'x')}}};
  m.lessons = {guided_click("pause", game::guide::Fixed::ClockPause, "clock.pause"),
               guided_click("attack", game::guide::Fixed::DockAttack, "dock.attack",
                            {StorySpec{StoryLineSpec{.speaker = "vogt", .text = "Now the red bar, Excellency."}}})};
  return m;
}

class WindowStory : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--quick", "--size", "1280x720", "--map", "switzerland", "--res", "16x", "--no-replay",
           "--cultures", "off", "--window-shot", (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"});
    steps(1);
    ASSERT_TRUE(w().session);
  }
  void key(SDL_Scancode code, bool down) {
    push_key(code, down);
    steps(1);
  }
  void tap(SDL_Scancode code) {
    push_key(code, true);
    push_key(code, false);
    steps(1);
  }
  void click(ui::Pos2 at) {
    push_pointer(SDL_MOUSEMOTION, at);
    push_pointer(SDL_MOUSEBUTTONDOWN, at);
    steps(1);
    push_pointer(SDL_MOUSEBUTTONUP, at);
    steps(1);
  }
  hud::story::StoryState& story() { return w().hud.story; }
  hud::campaign::CampaignRun& run() { return *w().hud.mission_run; }
  std::optional<ui::Rect> guide_rect(std::string_view name) {
    return ui::find_named_rect(ui::guide_targets(*w().gui), name);
  }
  std::array<u8, 3> px(const Shot& s, ui::Pos2 p) {
    const f32 k = w().gui->pixels_per_point();
    return s.at(static_cast<int>(p.x * k), static_cast<int>(p.y * k));
  }
  void begin_chapter() {
    w().hud.mission_run = std::make_shared<hud::campaign::CampaignRun>(
        hud::campaign::start_campaign_run(lesson_chapter(), false, false, std::nullopt));
    hud::campaign::begin_campaign_story(run(), story());
  }
};

int brightness(std::array<u8, 3> c) { return c[0] + c[1] + c[2]; }

TEST_F(WindowStory, ARefusedToolKeyShowsTheAdvisorsChipForItsSixSeconds) {
  sim::Match& m = w().session->match;
  m.settings.disabled = {sim::UnitKind::City};
  m.players[*w().session->local_realm].seated = true;  // the key only speaks for a realm in play
  tap(SDL_SCANCODE_1);
  steps(2);
  ASSERT_TRUE(story().remark);
  ASSERT_TRUE(widget("Minister Vogt  Not yet, Excellency."));
  shot(render::test::picture_dir("window") / "window_story_chip.png");
  story().remark_age = 5.99f;
  steps(2);
  EXPECT_FALSE(story().remark);
  EXPECT_FALSE(widget("Minister Vogt  Not yet, Excellency."));
}

TEST_F(WindowStory, ALessonChapterFromItsIntroToTheCampaignPage) {
  begin_chapter();
  steps(6);
  const f64 elapsed = w().gui->input().time;
  ASSERT_EQ(story().entries.size(), 1u);
  EXPECT_GT(story().typed, 0) << "the intro types";
  EXPECT_LE(story().typed, 60.0 * elapsed + 1.0) << "no faster than 60 characters a second";
  ASSERT_TRUE(widget(std::string(60, 'x')));
  ASSERT_TRUE(widget("Click to show it all  \u00b7  hold Esc to skip"));
  shot(render::test::picture_dir("window") / "window_story_intro.png");

  tap(SDL_SCANCODE_SPACE);
  EXPECT_EQ(story().typed, hud::story::ALL_TYPED) << "Space shows it whole";
  EXPECT_FALSE(w().paused) << "and does not pause the match";
  tap(SDL_SCANCODE_SPACE);
  EXPECT_TRUE(story().entries.empty()) << "a second Space passes it";
  steps(3);
  ASSERT_EQ(run().lesson.phase, 2);

  // The spotlight: dark outside the pause button, clear inside, an amber ring.
  const std::optional<ui::Rect> pause = guide_rect("clock.pause");
  ASSERT_TRUE(pause);
  ASSERT_TRUE(widget("Press the lit button.")) << "the hint is pinned";
  const Shot lit = shot(render::test::picture_dir("window") / "window_story_spotlight.png");
  const Shot plain_ref = lit;
  EXPECT_LT(brightness(px(lit, {40, 360})), 90) << "dark far from the button";
  EXPECT_LT(brightness(px(lit, {640, 300})), 90);
  const ui::Rect ring = pause->expand(6 + 4);
  bool amber = false;
  for (f32 d = -3; d <= 3; d += 0.5f) {
    const std::array<u8, 3> c = px(lit, {pause->center().x, ring.min.y + d});
    amber = amber || (c[0] > 170 && c[1] > 100 && c[2] < 110);
  }
  EXPECT_TRUE(amber) << "the amber ring above the button";
  w().hud.mission_run->lesson.phase = 0;  // a frame without the guide, to compare the button's inside
  const Shot plain = shot(render::test::picture_dir("window") / "window_story_no_spotlight.png");
  w().hud.mission_run->lesson.phase = 2;
  EXPECT_EQ(px(lit, pause->center()), px(plain, pause->center())) << "the button is not dimmed";
  EXPECT_GT(brightness(px(plain, {640, 300})), brightness(px(lit, {640, 300}))) << "the map is, with the spotlight";

  // A click on the button passes the step; the next one lights the dock's attack bar.
  click(pause->center());
  steps(2);
  EXPECT_EQ(run().lesson.index, 1u);
  ASSERT_FALSE(story().entries.empty());
  story().typed = hud::story::ALL_TYPED;
  steps(3);
  const std::optional<ui::Rect> line = widget("Now the red bar, Excellency.");
  const std::optional<ui::Rect> bar = ui::find_named_rect(*ui::read_control_list(*w().gui), "dock.attack");
  ASSERT_TRUE(line);
  ASSERT_TRUE(bar);
  // Above the dock the panel stays clear of the lit bar (the move to the top
  // over a covered target is the headless lesson step's case).
  EXPECT_LT(line->max.y + 6, bar->min.y) << "the panel keeps off the lit bar";
  shot(render::test::picture_dir("window") / "window_story_second_step.png");

  // Decided: a held Esc drops the story up to the end card, whose "Campaign" opens the page.
  run().phase = 0;
  run().end_choices = {{hud::story::EndChoice::Go, "m2"}, {hud::story::EndChoice::KeepPlaying, ""},
                       {hud::story::EndChoice::Leave, ""}};
  for (const char* t : {"one", "two"})
    hud::story::story_push_item(story(), hud::story::line_item("vogt", "Vogt", t, false, false), true, std::nullopt);
  hud::story::story_push_item(story(), hud::story::EndCard{"Chapter 1 won", "Well done.", run().end_choices}, true,
                              std::nullopt);
  const usize before = story().entries.size();
  ASSERT_GE(before, 3u);
  key(SDL_SCANCODE_ESCAPE, true);
  for (int i = 0; i < 600 && story().entries.size() > 1; ++i) steps(1);
  key(SDL_SCANCODE_ESCAPE, false);
  ASSERT_EQ(story().entries.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<hud::story::EndCard>(story().entries.front().item));
  EXPECT_FALSE(w().hud.pause_open) << "the held Esc skips instead of opening the pause menu";
  steps(3);
  ASSERT_TRUE(widget("Next chapter"));
  ASSERT_TRUE(widget("Keep playing"));
  const std::optional<ui::Rect> campaign = widget("Campaign");
  ASSERT_TRUE(campaign);
  shot(render::test::picture_dir("window") / "window_story_end_card.png");
  click(campaign->center());
  steps(2);
  EXPECT_TRUE(w().hud.menu_flag);
  EXPECT_EQ(w().hud.menu_page, 4);
  (void)plain_ref;
}

// A story card that holds the match holds the game's keys: no tool is armed,
// no speed changes, no panel opens; a side line holds none of them.
TEST_F(WindowStory, AHoldingStoryCardHoldsTheGamesKeys) {
  run_past_spawn();
  for (const bool blocking : {true, false}) {
    SCOPED_TRACE(blocking ? "a holding card" : "a side line");
    story().entries.clear();
    hud::story::story_push_item(story(), hud::story::line_item("vogt", "Vogt", "Hold on.", false, false), blocking,
                                std::nullopt);
    w().game_speed = 1.0f;
    w().hud.open_sheet = 0;
    w().session->controls.tool = ArmedTool{};
    for (const SDL_Scancode k : {SDL_SCANCODE_N, SDL_SCANCODE_EQUALS, SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_R})
      key_pressed(w(), static_cast<u32>(k));
    EXPECT_EQ(w().session->controls.tool.kind != TOOL_NONE, !blocking);
    EXPECT_EQ(w().game_speed, blocking ? 1.0f : 4.0f);
    EXPECT_EQ(w().hud.open_sheet, blocking ? 0 : 1);
  }
}

// What holds the match: a story card that holds (not a side line), and a
// campaign run at its end (won, lost, or on the way out); a run still playing
// or playing on after a win does not. While held, the match voices are hushed;
// the closing film plays its own sounds at their own pace over the held match.
TEST_F(WindowStory, AHoldingStoryCardOrTheCampaignsEndHoldsTheMatch) {
  run_past_spawn();
  struct Case {
    const char* what;
    std::optional<bool> blocking;  // a story line in front, holding or not
    std::optional<u8> phase;       // the campaign run's phase
    bool held;
  };
  const Case cases[] = {
      {"nothing in front", std::nullopt, std::nullopt, false},
      {"a holding story card", true, std::nullopt, true},
      {"a side line", false, std::nullopt, false},
      {"a chapter being played", std::nullopt, 3, false},
      {"playing on after a win", std::nullopt, 6, false},
      {"won", std::nullopt, 0, true},
      {"lost", std::nullopt, 1, true},
      {"on the way out", std::nullopt, 4, true},
      {"left after the finale", std::nullopt, 5, true},
  };
  const audio::BusRecord& buses = *w().audio.engine.buses;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    story().entries.clear();
    w().hud.mission_run.reset();
    if (c.phase) {
      begin_chapter();
      story().entries.clear();
      run().phase = *c.phase;
    }
    if (c.blocking)
      hud::story::story_push_item(story(), hud::story::line_item("vogt", "Vogt", "Hold on.", false, false),
                                  *c.blocking, std::nullopt);
    EXPECT_EQ(match_held(w()), c.held);
    const u32 before = w().session->match.tick;
    const u64 hash = sim::match_state_hash(w().session->match);
    tick_steps(3);
    EXPECT_EQ(w().session->match.tick == before, c.held);
    if (c.held) {
      EXPECT_EQ(sim::match_state_hash(w().session->match), hash) << "nothing in the match moves";
    }
    EXPECT_EQ(buses.hush.load(), c.held ? 1 : 0) << "the match's voices follow the hold";
    if (c.blocking == std::optional<bool>(true)) {
      story().typed = hud::story::ALL_TYPED;
      steps(2);
      shot(render::test::picture_dir("window") / "window_story_card_holds_the_match.png");
      RecordProperty("held_at", fmt::format("tick {} ({} s of play), hash {:016x}, after {} more frames tick {}, hash {:016x}",
                                            before, before / 10, hash, 5, w().session->match.tick,
                                            sim::match_state_hash(w().session->match)));
    }
  }
  // The closing film: the match held and paused, its sounds neither hushed nor slowed.
  story().entries.clear();
  begin_chapter();
  story().entries.clear();
  run().phase = 5;
  w().game_speed = 4.0f;
  show_end_scene(w());
  ASSERT_TRUE(w().hud.cutscene);
  const u32 before = w().session->match.tick;
  steps(3);
  EXPECT_EQ(w().session->match.tick, before);
  EXPECT_EQ(buses.hush.load(), 0);
  EXPECT_EQ(buses.time_scale.load(), 1.0f);
}

// The interface's state for its sound cues: which screen shows (the culture
// choice over everything, then a HUD panel, the in-match menu, the front end's
// pages), the menu and the mute switch.
// The closing film stands over the player's start: the middle of its tile,
// else the point by the map's corner that stands for none.
TEST_F(WindowStory, TheClosingFilmIsCentredOnThePlayersStart) {
  run_past_spawn();
  sim::Match& m = w().session->match;
  const u16 me = *w().session->local_realm;
  const u32 width = m.map->width;
  struct Case {
    const char* what;
    std::optional<u32> start;
    std::array<f32, 2> centre;
  };
  const Case cases[] = {
      {"a start in the map's middle", width * 7 + 12, {12.5f, 7.5f}},
      {"a start on the first tile", 0u, {0.5f, 0.5f}},
      {"no start placed", std::nullopt, hud::FINALE_NO_CENTRE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.players[me].start = c.start;
    begin_chapter();
    show_end_scene(w());
    ASSERT_TRUE(w().hud.cutscene);
    EXPECT_EQ(w().hud.cutscene->inputs.centre, c.centre);
    w().hud.cutscene.reset();
    w().paused = false;
  }
  EXPECT_EQ(finale_centre(m, std::nullopt), hud::FINALE_NO_CENTRE) << "a spectator";
}

TEST_F(WindowStory, TheInterfaceSoundStateNamesTheScreenShown) {
  struct Case {
    const char* what;
    std::function<void(WindowState&)> set;
    u8 screen, page;
    bool in_match, menu, muted;
  };
  const Case cases[] = {
      {"the match", [](WindowState&) {}, NO_SCREEN, 0, true, false, false},
      {"the in-match menu", [](WindowState& x) { x.hud.pause_open = true; }, 2, 0, true, true, false},
      {"a HUD panel over the menu", [](WindowState& x) { x.hud.pause_open = true; x.hud.open_sheet = 2; }, 1, 2, true,
       true, false},
      {"the culture screen over a panel",
       [](WindowState& x) {
         x.hud.open_sheet = 3;
         x.hud.culture_screen = hud::deal_cultures(hud::NO_CARD, false, 0, true);
       },
       3, 0, true, false, false},
      {"the front end's Settings page", [](WindowState& x) { x.frame.front_end_shown = true; x.hud.menu_page = 3; }, 0, 3, false,
       false, false},
      {"the title page", [](WindowState& x) { x.frame.front_end_shown = true; x.hud.menu_page = 0; }, NO_SCREEN, 0, false, false,
       false},
      {"muted", [](WindowState& x) { x.sound.muted = true; }, NO_SCREEN, 0, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowState& x = w();
    x.hud.pause_open = false;
    x.hud.open_sheet = 0;
    x.hud.culture_screen.reset();
    x.frame.front_end_shown = false;
    x.sound.muted = false;
    c.set(x);
    const UiSoundState s = ui_sound_state(x, false);
    EXPECT_EQ(s.screen, c.screen);
    EXPECT_EQ(s.page, c.page);
    EXPECT_EQ(s.in_match, c.in_match);
    EXPECT_EQ(s.menu, c.menu);
    EXPECT_EQ(s.muted, c.muted);
  }
  w().hud.culture_screen.reset();
  w().sound.muted = false;
}

// The armed tool is named by the hash of its text form, so two tools (or two
// items of one tool) differ; the refusal raised without a caption (an empty
// touch box) is in the state until an interface pass has taken it.
TEST_F(WindowStory, TheInterfaceSoundStateNamesTheToolAndTheRaisedRefusal) {
  WindowState& x = w();
  x.session->controls.tool = ArmedTool{TOOL_BUILD, 3};
  UiSoundState s = ui_sound_state(x, false);
  EXPECT_TRUE(s.tool_armed);
  EXPECT_EQ(s.tool_id, fnv1a64(fmt::format("{}:3", TOOL_BUILD)));
  EXPECT_NE(s.tool_id, tool_sound_id(ArmedTool{TOOL_BUILD, 4}));
  x.session->controls.tool = ArmedTool{};
  EXPECT_FALSE(ui_sound_state(x, false).tool_armed);

  x.refusal_raised = true;
  EXPECT_TRUE(ui_sound_state(x, false).refusal);
  steps(1);
  EXPECT_FALSE(x.refusal_raised) << "taken by the frame's interface pass";
}

// The closing film over the held match, heard through SDL's disk driver: each
// of its sound cues (wound on to just before each) reaches the device. The
// music is turned down, so that only the film's own sounds are on the disk.
class FilmOverHeldMatch : public WindowFixture {};

TEST_F(FilmOverHeldMatch, TheFilmsCuesAreHeardOverTheHeldMatch) {
  const fs::path disk = dir_ / "film.raw";
  platform::testing::ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
  platform::testing::ScopedEnv disk_file{"SDL_DISKAUDIOFILE", disk.string()};
  start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay",
         "--cultures", "off", "--window-shot", (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"});
  steps(1);
  ASSERT_TRUE(w().session);
  audio::AudioEngine& engine = w().audio.engine;
  ASSERT_TRUE(engine.output) << log_.text();
  const audio::OutputGrant grant = engine.output->grant();
  ASSERT_EQ(grant.format, "f32");
  w().sound.music = 0.0f;
  w().hud.mission_run = std::make_shared<hud::campaign::CampaignRun>(
      hud::campaign::start_campaign_run(lesson_chapter(), false, false, std::nullopt));
  w().hud.mission_run->phase = 5;
  show_end_scene(w());
  ASSERT_TRUE(w().hud.cutscene);
  const u32 tick = w().session->match.tick;
  hud::campaign::CutscenePlayer& film = w().hud.cutscene->player;
  struct Window {
    f32 cue;
    std::uintmax_t from, to;  // bytes of the disk file
  };
  std::vector<Window> windows;
  // The first shot's cues at its start, then three later ones of its script.
  for (const f32 cue : {0.0f, 16.8f, 23.0f, 26.0f}) {
    if (cue == 0.0f)
      hud::campaign::cutscene_enter(film, 1, 0.0);
    else
      film.time = cue - 0.1;
    film.sync = hud::campaign::SYNC_FAILED;  // the film on the frame clock, not the (silent) music's
    const std::uintmax_t from = fs::file_size(disk);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < until) steps(1);
    windows.push_back({cue, from, fs::file_size(disk)});
  }
  EXPECT_EQ(w().session->match.tick, tick) << "the match stays held under the film";
  audio::release_device(engine);

  const std::string bytes = platform::testing::read_text_file(disk);
  std::vector<f32> heard(bytes.size() / sizeof(f32));
  std::memcpy(heard.data(), bytes.data(), heard.size() * sizeof(f32));
  const usize per_frame = grant.channels * sizeof(f32);
  for (const Window& win : windows) {
    // A little before the window, for what the file's buffer still held.
    const usize first = (win.from > 8192 ? win.from - 8192 : 0) / sizeof(f32);
    const usize last = std::min<usize>(win.to / sizeof(f32), heard.size());
    f32 peak = 0;
    usize loudest = first;
    for (usize i = first; i < last; ++i)
      if (std::abs(heard[i]) > peak) {
        peak = std::abs(heard[i]);
        loudest = i;
      }
    const f64 at = static_cast<f64>(loudest * sizeof(f32) / per_frame) / grant.rate;
    EXPECT_GT(peak, 0.01f) << "the cue at " << win.cue << " s of the film is heard";
    RecordProperty(fmt::format("cue_{:.1f}", win.cue), fmt::format("peak {:.3f} at {:.2f} s of the disk", peak, at));
  }
}

// Each illustrated card, pushed as its sample, paints its picture in the
// window's canvas: across the card's middle row something is brighter than the
// dark backdrop, and the card covers the window's content.
TEST_F(WindowStory, EachCardKindPaintsItsPictureInTheWindow) {
  for (const char* key : {"intertitle", "paper", "poster", "election", "still", "medal"}) {
    story().entries.clear();
    hud::story::story_sample_items(story(), key, false, true);
    steps(3);
    const std::optional<ui::Rect> card = ui::find_named_rect(ui::anchor_rects(*w().gui), "story_card");
    ASSERT_TRUE(card) << key;
    const Shot s = shot(render::test::picture_dir("window") / (std::string("window_story_card_") + key + ".png"));
    int brightest = 0;
    for (f32 x = card->min.x + 4; x < card->max.x - 4; x += 2) {
      const std::array<u8, 3> c = px(s, {x, card->center().y});
      brightest = std::max({brightest, int{c[0]}, int{c[1]}, int{c[2]}});
    }
    EXPECT_GT(brightest, 120) << key << ": the card's picture, not only its backdrop";
  }
}

// On the phone the story keeps to the phone HUD's rectangles: a spoken line's
// panel spans the HUD's inner area and sits above its minimap and bottom bar.
class WindowStoryPhone : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--phone", "914x411@2.6", "--quick", "--map", "switzerland", "--res", "16x", "--no-replay",
           "--cultures", "off", "--window-shot", (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"});
    steps(2);
    ASSERT_TRUE(w().session);
  }
};

TEST_F(WindowStoryPhone, TheLinesPanelFollowsThePhoneLayout) {
  hud::story::story_sample_items(w().hud.story, "line", true, true);
  steps(3);
  ASSERT_TRUE(w().hud.phone_hud_layout);
  const hud::PhoneHudLayout& l = *w().hud.phone_hud_layout;
  const std::optional<ui::Rect> panel = ui::find_named_rect(ui::anchor_rects(*w().gui), "story_panel");
  ASSERT_TRUE(panel);
  EXPECT_NEAR(panel->min.x, l.inner.min.x, 0.5f);
  EXPECT_NEAR(panel->max.x, l.inner.max.x, 0.5f);
  f32 low = std::min(l.minimap.min.y, l.bottom_bar.min.y);
  if (l.power_on) low = std::min(low, l.power.min.y);
  EXPECT_NEAR(panel->max.y, low - 8 * *w().hud.touch_scale, 0.5f);
  shot(render::test::picture_dir("window") / "window_story_phone_line.png");
}

}  // namespace
}  // namespace wq::app
