// One HUD frame over the world with every nation and 100 bots while the story
// shows: a typed line in the speech panel, and a lesson step whose guide lights
// the pause button with the spotlight and pins its hint (the frame's budget is
// 2 ms of CPU), and the side remark's chip; and the twelve cast portraits
// painted in one frame, as the portrait sheet shows them; each story card's
// illustration painted once a frame on a 1600 x 900 screen.
#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/campaign/scenes/cutscene.h"
#include "wq_hud/campaign/story/cards.h"
#include "wq_hud/campaign/story/flow.h"
#include "wq_hud/campaign/story/portrait.h"
#include "wq_hud/campaign/story/samples.h"
#include "wq_hud/frame/run.h"
#include "wq_sim/game/step.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/theme.h"

namespace {

using namespace wq;

game::Mission bench_pause_lesson() {
  game::Mission m;
  m.id = "bench";
  game::LessonStep step;
  step.id = "pause";
  step.guide = game::GuideTarget{game::guide::Control{game::guide::Fixed::ClockPause}};
  game::UiCheck click;
  click.kind = game::UiCheck::Click;
  click.target = "clock.pause";
  step.done_when = game::LessonDone{click};
  step.goal_targets = {"clock.pause"};
  step.hints = {{"Press the lit button to pause the match.", std::nullopt, true, 2}};
  m.lessons = {step};
  return m;
}

enum class StoryScene { Line, Lesson, Chip };

void story_frame(benchmark::State& state, StoryScene scene) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  if (scene == StoryScene::Line) hud::story::story_sample_items(hud.story, "call", false, true);
  if (scene == StoryScene::Lesson) {
    hud.mission_run = std::make_shared<hud::campaign::CampaignRun>(
        hud::campaign::start_campaign_run(bench_pause_lesson(), false, false, std::nullopt));
    hud::campaign::begin_campaign_story(*hud.mission_run, hud.story);
    hud.mission_run->lesson.started = true;  // as the first tick of the chapter starts it
    hud::campaign::campaign_lesson_step(*hud.mission_run, hud.story);
  }
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) { actions = hud::run_hud(ctx, hud, input); };
  r.run_until_settled(frame);
  for (auto _ : state) {
    input.anim_time += 1.0f / 60;
    // The pieces stay on show: the line typed, the remark young.
    hud.story.typed = hud::story::ALL_TYPED;
    if (scene == StoryScene::Chip) {
      if (!hud.story.remark) hud::story::story_sample_items(hud.story, "chip", false, true);
      hud.story.remark_age = 1;
    }
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
    benchmark::DoNotOptimize(actions.size());
  }
}

void BM_CastPortraits(benchmark::State& state) {
  ui::HeadlessRunner r({1280, 720}, 1);
  const char* ids[] = {"marshal", "agreer", "herald",      "general", "mama",        "factotum",
                       "president", "queen", "camouflagia", "goat",    "daily_truth", "subject"};
  f64 t = 0;
  auto frame = [&](ui::Context& ctx) {
    ui::Painter p(ctx, ui::LayerId{ui::Order::Foreground, ui::Id::make("portraits")}, ctx.screen_rect());
    for (int i = 0; i < 12; ++i) {
      const ui::Rect rect = ui::Rect::from_min_size({10.0f + 105.0f * static_cast<f32>(i), 10}, {100, 100});
      hud::story::paint_cast_portrait(p, rect, ids[i], ui::Color32::from_rgb(230, 180, 90),
                                      {t, 4, 3, static_cast<u8>(i % 4), static_cast<u8>(i == 0)});
    }
  };
  for (auto _ : state) {
    t += 1.0 / 60;
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
}

// One card kind painted into a 1600 x 866 canvas each frame, its texts fitted anew.
void BM_StoryCard(benchmark::State& state) {
  namespace c = game::cards;
  const hud::story::StoryItem items[] = {
      c::Intertitle{"Meanwhile, in the capital..."},
      c::Paper{"THE DAILY VELMORAN", "NEW LEADER SWORN IN", "Crowds cheer in the square", {}},
      c::Poster{"WORK. BUILD. PREVAIL."},
      c::Election{{{"THE PARTY", "99.7%"}, {"THE OTHERS", "0.3%"}, {"TURNOUT", "104%"}}, {}},
      c::Still{"statue", "The unveiling. A drumroll. The nose falls off.", {}},
      c::Still{"parade", "The parade.", {}},
      c::Still{"league", "The league.", {}},
      c::Medal{"Order of the Steady Hand", "For a first day without disaster."}};
  const hud::story::StoryItem& item = items[state.range(0)];
  ui::HeadlessRunner r({1600, 900}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const hud::story::StoryLayout layout;
  f64 t = 0;
  auto frame = [&](ui::Context& ctx) {
    ui::Painter p(ctx, ui::LayerId{ui::Order::Foreground, ui::Id::make("card")}, ctx.screen_rect());
    hud::story::paint_card_illustration(p, {{0, 0}, {1600, 866}}, layout, item, 1, 1, t);
  };
  r.run_until_settled(frame);
  for (auto _ : state) {
    t += 1.0 / 60;
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
}

void BM_HudFrameWorldStoryLine(benchmark::State& state) { story_frame(state, StoryScene::Line); }
void BM_HudFrameWorldLessonSpotlight(benchmark::State& state) { story_frame(state, StoryScene::Lesson); }
void BM_HudFrameWorldStoryChip(benchmark::State& state) { story_frame(state, StoryScene::Chip); }

}  // namespace

// One frame of the closing film at a moment of a shot, drawn whole (scene,
// caption, hint) on a 1600 x 900 screen.
void cutscene_frame(benchmark::State& state, usize segment, f64 seconds) {
  ui::HeadlessRunner r({1600, 900}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::Cutscene scene = hud::campaign::build_end_scene({.medals = 30, .seconds_held = 300});
  auto frame = [&](ui::Context& ctx) { hud::campaign::draw_cutscene(ctx, scene, 0, false); };
  for (auto _ : state) {
    scene.player.current = segment;
    scene.player.time = seconds;
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
}
void BM_CutsceneBunkerFrame(benchmark::State& state) { cutscene_frame(state, 1, 106.7); }
void BM_CutsceneElectionFrame(benchmark::State& state) { cutscene_frame(state, 5, 14); }

BENCHMARK(BM_CutsceneBunkerFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CutsceneElectionFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CastPortraits)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
// 0 intertitle, 1 paper, 2 poster, 3 election, 4..6 the stills (statue, parade, league), 7 medal.
BENCHMARK(BM_StoryCard)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldStoryLine)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldLessonSpotlight)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldStoryChip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

WQ_BENCH_MAIN();
