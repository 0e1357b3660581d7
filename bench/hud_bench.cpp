// One frame of the match HUD over the world with every nation and 100 bots, in
// the headless ui runner: the HUD's body and the ui pass that lays it out and
// tessellates it (the frame's budget is 2 ms of CPU).
#include <benchmark/benchmark.h>

#include <functional>

#include <fmt/format.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_hud/areas/frame_areas.h"
#include "wq_hud/aiming/beam_prompts.h"
#include "wq_hud/feed/wanderburg_watch.h"
#include "wq_hud/frame/culture_effects.h"
#include "wq_hud/frame/menu.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/frame/world_overlay.h"
#include "wq_hud/front/home/backdrop_record.h"
#include "wq_hud/front/leaderboard/board_card.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/settings/sheet.h"
#include "wq_hud/marks/world_tags.h"
#include "wq_hud/msgbar/queue.h"
#include "wq_hud/panels/card_hand.h"
#include "wq_hud/panels/card_hand_frame.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_hud/panels/realms_sheet.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_hud/prompts/target_preview.h"
#include "wq_hud/research/screen.h"
#include "wq_hud/research/window.h"
#include "wq_hud/touchaim/share_chip.h"
#include "wq_platform/update/check.h"
#include "wq_platform/update/poll.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/theme.h"

namespace {

using namespace wq;

// The local realm's war board full: attacks on it and of its own (more than
// fit, so the fitting runs every frame), a landing boat and a warship.
void stage_war_board(sim::Match& match) {
  const u16 realms = static_cast<u16>(match.players.size());
  for (u16 r = 2; r < std::min<u16>(realms, 10); ++r) {
    sim::AttackState a;
    a.id = match.next_attack_id++;
    a.attacker = r % 2 == 0 ? r : 1;
    a.target = r % 2 == 0 ? 1 : r;
    a.troops = 1000.0 * r;
    match.attacks.push_back(std::move(a));
  }
  u32 tile = 0;
  for (u32 t = 0; t < match.tile_owner.size(); ++t)
    if (match.tile_owner[t] == 1) {
      tile = t;
      break;
    }
  sim::UnitData::Transport boat;
  boat.path.assign(40, tile);
  boat.troops = 2500;
  match.units.push_back(sim::Unit{boat, static_cast<u32>(match.units.size()), tile, 1, true, sim::UnitKind::Transport});
  sim::UnitData::Warship ship;
  ship.health = 800;
  match.units.push_back(sim::Unit{ship, static_cast<u32>(match.units.size()), tile, 1, true, sim::UnitKind::Warship});
}

// Times one HUD frame a pass, after the runner settled: `each` changes the
// input before a frame (the frame counted from 1).
void time_hud_frames(benchmark::State& state, hud::Hud& hud, hud::HudInput& input, ui::Vec2 screen,
                     const std::function<void(ui::HeadlessRunner&)>& before = {},
                     const std::function<void(u64)>& each = {}) {
  ui::HeadlessRunner r(screen, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  if (before) before(r);
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) { actions = hud::run_hud(ctx, hud, input); };
  r.run_until_settled(frame);
  u64 frames = 0;
  for (auto _ : state) {
    input.anim_time += 1.0f / 60;
    if (each) each(++frames);
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
    benchmark::DoNotOptimize(actions.size());
  }
}

void hud_frame_world(benchmark::State& state, bool war_board) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  if (war_board) stage_war_board(match);
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud.show_fps = true;
  hud.fps = 60;
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  time_hud_frames(state, hud, input, {1280, 720});
}

// The same frame with the City armed over a site of the local realm and the
// pointer on the map: the click prompt builds and draws the build line.
void BM_HudFrameWorld100BotsCityArmed(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud.aim_mode = static_cast<u8>(hud::AimMode::Build);
  hud.aim_kind = static_cast<u8>(sim::UnitKind::City);
  u32 site = 0;
  for (u32 t = 0; t < match.tile_owner.size(); ++t)
    if (match.tile_owner[t] == 1) {
      site = t;
      break;
    }
  hud.build_site = hud::BuildSite{site, std::nullopt, true, 0, 0};
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  time_hud_frames(state, hud, input, {1280, 720},
                  [](ui::HeadlessRunner& r) { r.push_event(ui::event::PointerMoved{{640, 360}}); });
}

// The same frame with the minimap drawn under the clock: the view's picture
// (a new one every 30 frames, as the view remakes it) and the camera's footprint.
void BM_HudFrameWorld100BotsMinimap(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  const u64 w = 240, h = std::max<u64>(1, 240 * match.map->height / std::max<u32>(match.map->width, 1));
  std::vector<u8> picture(w * h * 4, 200);
  input.minimap = hud::MinimapPicture{picture, w, h, 1};
  const f32 mw = static_cast<f32>(match.map->width), mh = static_cast<f32>(match.map->height);
  input.view_footprint = {{{mw * 0.2f, mh * 0.2f}, {mw * 0.6f, mh * 0.2f}, {mw * 0.7f, mh * 0.7f}, {mw * 0.1f, mh * 0.7f}}};
  time_hud_frames(state, hud, input, {1280, 720}, {}, [&](u64 frames) {
    if (frames % 30 == 0) input.minimap->generation += 1;
  });
}
// The same frame with the message bar busy: an attack and a launch on show (the
// launch at its "Go"), two more waiting; none of them ages out during the run.
void BM_HudFrameWorldMessageBar(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::MsgBarQueue& q = hud.feed_state.msgbar;
  q.max_lines = 2;
  const auto lasting = [](hud::MsgBarEntry e) {
    e.lifetime = 1e9f;
    return e;
  };
  hud::msgbar_push(q, lasting(hud::attack_message(2, match.players[2].name, 3200, false)), 0);
  hud::msgbar_push(q,
                   lasting({.body = hud::msg::NukeLaunched{match.players[3].name, 1, 0},
                            .subject = {hud::SubjectTag::Launch, 3},
                            .place = std::pair{100.5f, 80.5f},
                            .ping_realm = u16{3},
                            .priority = 3}),
                   0);
  for (u16 r = 4; r < 6; ++r)
    hud::msgbar_push(q, lasting({.body = hud::msg::Defeated{match.players[r].name, 1200}, .subject = {hud::SubjectTag::Defeat, r}}), 0);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  time_hud_frames(state, hud, input, {1280, 900});
  if (q.lines.size() != 2) state.SkipWithError("the bar did not keep its two lines");
}

// The same frame in the touch layout at scale 1.5 with the reticle over realm
// 2's land: the target tag with its counter card and AIR strip, the reticle's
// marks, and the ATTACK chip with its share panel open.
void BM_HudFrameWorldTouchAim(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud.touch_scale = 1.5f;
  hud.layout_class = 1;
  u32 target = 0;
  for (u32 t = 0; t < match.tile_owner.size(); ++t)
    if (match.tile_owner[t] == 2 && match.map->is_land(t)) {
      target = t;
      break;
    }
  hud::TargetState& t = hud.target;
  t.pointer = ui::Pos2{760, 420};
  t.hovered_tile = target;
  t.foreign = t.rival = t.confirm = t.land_reach = true;
  t.share_panel_open = true;
  hud.target_preview = hud::build_target_preview(match, 1, target, hud.attack_share, false);
  if (!hud.target_preview) state.SkipWithError("no odds at realm 2's land");
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) {
    actions = hud::run_hud(ctx, hud, input);
    // Until the touch bar gives the chip its anchor the frame closes the panel;
    // here the chip stands where the bar will put it, its panel open.
    hud.chip_anchor = ui::Pos2{400, 700};
    t.share_panel_open = true;
    hud::draw_share_chip(ctx, hud, input, actions, input.anim_time);
  };
  r.run_until_settled(frame);
  for (auto _ : state) {
    input.anim_time += 1.0f / 60;
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
    benchmark::DoNotOptimize(actions.size());
  }
  if (!t.odds_card_shown) state.SkipWithError("no counter card at the reticle");
}

// The event feed over the busiest of the first 300 ticks of the world match
// with 100 bots (the tick with the most events), for the local realm 1.
void BM_HudEventFeedBusiestTick(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  std::optional<sim::Match> busiest;
  std::vector<sim::Event> events;
  for (int i = 0; i < 300; ++i) {
    const std::vector<sim::Event>& tick = sim::step_match(match, {});
    if (tick.size() > events.size()) {
      events = tick;
      busiest = match;
    }
  }
  state.counters["events"] = static_cast<double>(events.size());
  f32 now = 0;
  for (auto _ : state) {
    hud::Hud hud = hud::new_hud({}, {}, false);
    now += 0.1f;
    hud::hud_event_feed(hud, *busiest, u16{1}, events, now);
    benchmark::DoNotOptimize(hud.messages.size());
  }
}

// The feed's "hud hulls" step over the world match with 100 bots, 300 ticks in: eight
// foreign Wanderburgs, each on its owner's first tile and rolling toward the
// local realm's first tile, measured against the local realm's border.
void BM_HudHullsEightWanderburgs(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 300; ++i) (void)sim::step_match(match, {});
  const auto first_tile = [&](u16 realm) -> std::optional<u32> {
    for (u32 t = 0; t < match.tile_owner.size(); ++t)
      if (match.tile_owner[t] == realm) return t;
    return std::nullopt;
  };
  const std::optional<u32> home = first_tile(1);
  u32 placed = 0;
  for (u16 r = 2; r < match.players.size() && placed < 8 && home; ++r) {
    const std::optional<u32> at = first_tile(r);
    if (!at || !match.players[r].alive) continue;
    sim::UnitData::Fortress hull;
    hull.health = 40'000;
    hull.path = {*at, *home};
    const u32 slot = static_cast<u32>(match.units.size());
    match.units.push_back(sim::Unit{hull, slot, *at, r, true, sim::UnitKind::Fortress});
    ++placed;
  }
  if (placed < 8) state.SkipWithError("fewer than eight Wanderburgs placed");
  hud::Hud hud = hud::new_hud({}, {}, false);
  f32 now = 0;
  for (auto _ : state) {
    now += 0.1f;
    hud::foreign_wanderburg_pass(hud, match, u16{1}, now);
    benchmark::DoNotOptimize(hud.hull_marks.size());
  }
  state.counters["warned"] = static_cast<double>(hud.feed_state.wanderburg_warned.size());
}

// The same frame with another realm's card open in the left column: its
// relation, figures, mood and the diplomacy panel (the nation's answer asked once a tick).
void BM_HudFrameWorldRealmCard(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  u16 shown = 2;
  for (u16 r = 2; r < match.players.size(); ++r)
    if (match.players[r].kind == sim::RealmKind::Nation && match.players[r].alive) {
      shown = r;
      break;
    }
  input.highlighted_realm = shown;
  time_hud_frames(state, hud, input, {1280, 720});
}

// The match HUD with the settings sheet open over it (the settings panel in
// two columns on a wide screen).
void BM_HudFrameWorldSettingsSheet(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud.open_sheet = hud::SETTINGS_SHEET;
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  time_hud_frames(state, hud, input, {1600, 900});
}

// The match HUD with the realms sheet open over the world: every standing
// realm's row with its chips, allies, Go and Jam, under the standings panel.
void BM_HudFrameWorldRealmsSheet(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud.open_sheet = hud::REALMS_SHEET;
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  time_hud_frames(state, hud, input, {1280, 720});
}

// The HUD frame with the research screen open over the world: the local realm
// learning a project with two queued and a locked project's sheet in focus, so
// that the header tries its plans and the sheet's body shrinks to fit.
void stage_research(sim::Match& match, hud::Hud& hud) {
  sim::RealmRules& r = match.realm_rules[1];
  r.current = 0;
  r.progress = 300;
  r.queue = {1, 2};
  match.players[1].gold = 5'000'000;
  hud.open_sheet = hud::RESEARCH_SHEET;
  hud.research.selected = 9;
}

void BM_HudFrameWorldResearchScreen(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  stage_research(match, hud);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  time_hud_frames(state, hud, input, {1280, 720});
}

// One frame of the research screen's own area alone in the headless runner, the same staging.
void BM_ResearchScreenFrame(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  stage_research(match, hud);
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) {
    actions.clear();
    (void)hud::research_screen_area(ctx, match, u16{1}, hud.hover_sounds, actions, hud.research);
  };
  r.run_until_settled(frame);
  for (auto _ : state) {
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
    benchmark::DoNotOptimize(actions.size());
  }
}

// The match HUD of a decided match with the end screen up: the result, the
// standings' top rows, the chronicle with its play buttons and the buttons.
void BM_HudFrameWorldEndScreen(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  match.winner = u16{1};
  match.end_reason = 0;
  hud::Hud hud = hud::new_hud({}, {}, false);
  for (u32 i = 0; i < 40; ++i)
    hud.feed_state.chronicle.push_back({"a moment of the match", static_cast<f64>(i % 7), i * 50, static_cast<u16>(1 + i % 5)});
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  input.replay_available = true;
  time_hud_frames(state, hud, input, {1280, 720});
}

// The front end's Settings page without a match.
void BM_FrontEndSettingsPage(benchmark::State& state) {
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::Hud hud = hud::new_hud({}, {}, true);
  hud.menu_page = 3;
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) { hud::run_menu_frame(ctx, hud, 1.0f, actions); };
  r.run_until_settled(frame);
  for (auto _ : state) {
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
}

// The front end's wide home page, with the backdrop's status panel.
void BM_FrontEndHomePage(benchmark::State& state) {
  ui::HeadlessRunner r({1600, 900}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::Hud hud = hud::new_hud({}, {}, true);
  hud::MenuBackdrop scene;
  scene.fade = 1;
  scene.leader = hud::MenuBackdrop::Leader{"Aurelia", 0.4f, 0.4f, {200, 60, 60}};
  scene.front_line = hud::MenuBackdrop::FrontLine{"Fronts holding", ui::LIGHT_TEXT, "Pushing", ui::LIGHT_TEXT, 0.5f};
  hud.backdrop_scene = std::make_shared<hud::MenuBackdrop>(scene);
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) { hud::run_menu_frame(ctx, hud, 1.0f, actions); };
  r.run_until_settled(frame);
  for (auto _ : state) {
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
}

// The home page with the update banner, the community vote card (voted, its
// bars and percents) and the Updates sheet open over them with its notes.
void BM_FrontEndHomeBannerCardSheet(benchmark::State& state) {
  ui::HeadlessRunner r({1600, 900}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::Hud hud = hud::new_hud({}, {}, true);
  hud.update_section.checker = platform::new_update_checker(std::string("https://dl.example/downloads/version.json"));
  platform::store_update_status(
      *hud.update_section.checker.status,
      platform::update_status::Newer{{"1.1", "abc1234", 0, "https://dl.example/downloads/Velmora-Windows.exe"}});
  hud.poll.view = platform::preview_poll_view(true, false);
  std::vector<platform::Entry> notes;
  for (const char* v : {"1.1", "1.0.14", "1.0.13", "1.0.12", "1.0.11"})
    notes.push_back({v, v, "2026-10-21", "A release of the game", {"A first change of it.", "A second change.", "A third."}});
  hud.release_notes.entries = std::move(notes);
  hud.release_notes.sheet_open = true;
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) { hud::run_menu_frame(ctx, hud, 1.0f, actions); };
  r.run_until_settled(frame);
  for (auto _ : state) {
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
}
BENCHMARK(BM_FrontEndHomeBannerCardSheet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The home page with the leaderboard's card under its menu column: the front
// end's frame and the card's five rows of a fresh board, measured each frame.
void BM_FrontEndHomeBoardCard(benchmark::State& state) {
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::Hud hud = hud::new_hud({}, {}, true);
  hud::HudActions actions;
  hud::BoardUpkeep upkeep;
  net::Cached board;
  board.name = "Player3";
  for (u16 i = 0; i < 10; ++i)
    board.board.rows.push_back({static_cast<u16>(i + 1), fmt::format("Player{}", i), 90u - i, 120u});
  upkeep.state = hud::board_state::Fresh{board};
  hud::HomeBoardLayout layout;
  layout.anchor = ui::Rect::from_min_max({420, 560}, {860, 600});
  layout.lower = ui::Rect::from_min_max({0, 760}, {1280, 800});
  auto frame = [&](ui::Context& ctx) {
    hud::run_menu_frame(ctx, hud, 1.0f, actions);
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("bench_board")};
    ui::Ui ui(ctx, layer, layer.id, ctx.screen_rect());
    benchmark::DoNotOptimize(hud::home_board(ui, &upkeep, layout));
  };
  r.run_until_settled(frame);
  for (auto _ : state) {
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
}

// The first land tile of the realm, or 0.
u32 first_land_of(const sim::Match& match, u16 realm) {
  for (u32 t = 0; t < match.tile_owner.size(); ++t)
    if (match.tile_owner[t] == realm && match.map->is_land(t)) return t;
  return 0;
}

// The same frame with the pointer over realm 2's land: the preview record
// rebuilt from the match every frame, as the window does, and the box drawn.
void BM_HudFrameWorldPreviewBox(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  const u32 target = first_land_of(match, 2);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  time_hud_frames(
      state, hud, input, {1280, 720}, [](ui::HeadlessRunner& r) { r.push_event(ui::event::PointerMoved{{640, 360}}); },
      [&](u64) {
        hud.target_preview = hud::build_target_preview(match, 1, target, hud.attack_share, false);
        hud.hovered_realm = u16{2};
      });
  if (!hud.target_preview) state.SkipWithError("no preview at realm 2's land");
}

// The same frame with the ring open on realm 2's land and the pointer on a
// wedge: the wedges rebuilt from the match, drawn, and the card beside them.
void BM_HudFrameWorldRing(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud.click_prompt = hud::RingTarget{.kind = hud::PromptKind::Tile, .x = 640, .y = 360, .tile = first_land_of(match, 2)};
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  time_hud_frames(state, hud, input, {1280, 720},
                  [](ui::HeadlessRunner& r) { r.push_event(ui::event::PointerMoved{{640, 270}}); });
  if (!hud.click_prompt) state.SkipWithError("the ring closed");
}

// The front end's Singleplayer set-up page on its Settings tab, every map listed.
void BM_FrontEndSetupPage(benchmark::State& state) {
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  std::vector<std::string> maps{"blacksea", "britannia", "egypt", "europe", "greece",
                                "switzerland", "switzerlandneighbours", "usa", "world", "yugoslavia"};
  hud::Hud hud = hud::new_hud(std::move(maps), {}, true);
  hud.menu_page = 1;
  hud.panel_key = "page 1";
  hud.panel_tab = 1;
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) { hud::run_menu_frame(ctx, hud, 1.0f, actions); };
  r.run_until_settled(frame);
  for (auto _ : state) {
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
}

void BM_HudFrameWorld100Bots(benchmark::State& state) { hud_frame_world(state, false); }

// The world frame of an online match whose line was lost: the net banner over it.
void BM_HudFrameWorld100BotsNetBanner(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud.net = std::make_shared<hud::LobbyUiState>();
  net::SessionView view;
  view.server = "ws://relay/";
  view.status = net::session_status::Reconnecting{2, 0, true};
  hud.net->view = view;
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  time_hud_frames(state, hud, input, {1280, 720});
}

// The front end's lobby list with 40 lobbies of every kind, the relay naming its modes.
void BM_FrontEndLobbyList(benchmark::State& state) {
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::Hud hud = hud::new_hud({}, {}, true);
  hud.menu_page = 2;
  hud.net = std::make_shared<hud::LobbyUiState>();
  net::SessionView view;
  view.status = net::session_status::Browsing{};
  view.features = {0, 1};
  for (u64 i = 0; i < 40; ++i) {
    net::LobbyInfo l;
    l.id = i + 1;
    l.name = "Lobby " + std::to_string(i);
    l.host = "host" + std::to_string(i);
    l.players = static_cast<u16>(i % 9);
    l.max_players = 8;
    l.map = "switzerland";
    l.mode = "Classic";
    l.locked = i % 3 == 0;
    l.same_build = i % 5 != 0;
    l.version = "1.0.9";
    l.status = i % 7 == 0 ? net::LobbyStatus::Playing : net::LobbyStatus::Waiting;
    view.lobbies.push_back(std::move(l));
  }
  hud.net->view = view;
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) { hud::run_menu_frame(ctx, hud, 1.0f, actions); };
  r.run_until_settled(frame);
  for (auto _ : state) {
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
}

// The host's lobby room: eight members, 40 chat lines and the editable match panel.
void BM_FrontEndLobbyRoom(benchmark::State& state) {
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::Hud hud = hud::new_hud({"switzerland", "europe", "world"}, {}, true);
  hud.menu_page = 2;
  hud.net = std::make_shared<hud::LobbyUiState>();
  net::SessionView view;
  view.server = "ws://relay/";
  view.status = net::session_status::Waiting{};
  view.has_hello = true;
  view.limits.chat_chars = 200;
  net::LobbyState lobby;
  lobby.id = 7;
  lobby.code = "AB12C";
  lobby.name = "alice's game";
  lobby.is_public = true;
  lobby.max_players = 8;
  lobby.host = 1;
  lobby.you = 1;
  for (u16 m = 1; m <= 8; ++m) lobby.members.push_back({m, "player" + std::to_string(m), false});
  lobby.settings.map = "switzerland";
  view.lobby = std::move(lobby);
  for (u16 i = 0; i < 40; ++i)
    view.chat.push_back({static_cast<u16>(1 + i % 8), "player" + std::to_string(1 + i % 8), "a line of chat number " + std::to_string(i)});
  hud.net->view = view;
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) { hud::run_menu_frame(ctx, hud, 1.0f, actions); };
  r.run_until_settled(frame);
  for (auto _ : state) {
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
}

// The same frame with a structure of the local realm selected (its card drawn),
// on the realm's first tile; with the war board staged when asked.
void time_selected_structure(benchmark::State& state, sim::UnitKind kind, u32 level, bool war_board) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  if (war_board) stage_war_board(match);
  u32 tile = 0;
  for (u32 t = 0; t < match.tile_owner.size(); ++t)
    if (match.tile_owner[t] == 1) {
      tile = t;
      break;
    }
  sim::UnitData::Structure structure;
  structure.level = level;
  const u32 slot = static_cast<u32>(match.units.size());
  match.units.push_back(sim::Unit{structure, slot, tile, 1, true, kind});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  input.selected_unit = slot;
  time_hud_frames(state, hud, input, {1280, 720});
}

// A Reactor of the local realm selected: its building card with the header,
// the figure tiles and the level-up row.
void BM_HudFrameWorld100BotsBuildingCard(benchmark::State& state) {
  time_selected_structure(state, sim::UnitKind::Reactor, 2, false);
}
void BM_HudFrameWorld100BotsWarBoard(benchmark::State& state) { hud_frame_world(state, true); }

// An Airport of the local realm selected: its card reads the hangar, every
// wing and every attack for its fronts line each frame.
void BM_HudFrameWorld100BotsAirportCard(benchmark::State& state) {
  time_selected_structure(state, sim::UnitKind::Airport, 3, true);
}

// The local realm's own Wanderburg selected with its rules open, the pointer
// over its land: the card with its chips and rules table, and the march prompt
// that the window builds for the pointer's tile every frame.
void BM_HudFrameWorld100BotsWanderburgCard(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  const u32 tile = first_land_of(match, 1);
  sim::UnitData::Fortress hull;
  hull.health = 30'000;
  const u32 slot = static_cast<u32>(match.units.size());
  match.units.push_back(sim::Unit{hull, slot, tile, 1, true, sim::UnitKind::Fortress});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  input.selected_unit = slot;
  time_hud_frames(
      state, hud, input, {1280, 720},
      [](ui::HeadlessRunner& r) { r.ctx().data().insert_temp(ui::Id::make("burg_rules"), true); },
      [&](u64 frame) {
        const u32 at = tile + static_cast<u32>(frame % 8);
        hud.march_line = hud::wanderburg_march_prompt(match, 1, slot, at, false, 0.0);
        hud.aim_line = hud::PointerLine{hud::gun_prompt(match, 1, at), hud::LINE_LIME};
      });
}

// The hand of culture cards of a Swiss realm with two of its three cards, the
// pointer resting on the top one, while a played card's burst runs.
void BM_HudFrameWorld100BotsCultureHand(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  match.settings.cultures = true;
  sim::set_realm_culture(match, 1, sim::Culture::Switzerland);
  sim::item_charges(match.players[1]) = 2;
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  const hud::HandLayout l = hud::card_hand_layout({{0, 0}, {1280, 720}}, 3);
  const ui::Pos2 top = hud::fan_pose(l, 2, 1, false).centre;
  time_hud_frames(
      state, hud, input, {1280, 720}, [&](ui::HeadlessRunner& r) { r.push_event(ui::event::PointerMoved{top}); },
      [&](u64 frame) {
        if (frame % 120 == 1) hud::start_hand_burst(hud.hand, ui::Pos2{600, 300}, ui::Pos2{600, 300}, input.anim_time, 0, 3);
      });
}

// The world overlay (the realms' labels and the fronts' labels) over the world
// with every nation and 400 bots, each realm's anchor at its land's place on a
// 1280 x 720 screen that shows the whole map, in the far and the near view.
void world_overlay_400_bots(benchmark::State& state, f32 camera_distance) {
  sim::Match match = bench::world_match(400);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  const u32 width = match.map->width, height = match.map->height;
  std::vector<hud::RealmAnchor> anchors;
  for (const sim::Realm& r : match.players) {
    if (r.id == 0 || !r.start) continue;
    anchors.push_back({static_cast<f32>(*r.start % width) * 1280.0f / static_cast<f32>(width), r.id,
                       static_cast<f32>(*r.start / width) * 720.0f / static_cast<f32>(height)});
  }
  std::vector<hud::FrontLabel> fronts;
  for (const sim::AttackState& a : match.attacks)
    if (!a.finished && a.target != 0 && fronts.size() < 40)
      fronts.push_back({a.troops, anchors[a.attacker % anchors.size()].x, anchors[a.attacker % anchors.size()].y,
                        a.attacker, a.target, a.retreating});
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  input.camera_distance = camera_distance;
  input.realm_anchors = anchors;
  input.front_labels = fronts;
  const ui::PanelRects panels{{"realm", ui::Rect{{12, 12}, {352, 190}}}, {"clock", ui::Rect{{1030, 12}, {1268, 262}}}};
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  usize placed = 0;
  auto frame = [&](ui::Context& ctx) { placed = hud::world_overlay_pass(ctx, input, std::nullopt, false, panels, {}).size(); };
  r.run_until_settled(frame);
  for (auto _ : state) {
    input.anim_time += 1.0f / 60;
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
  state.counters["labels"] = static_cast<f64>(placed);
}

// The culture effects over the world with every nation and 400 bots, every
// realm of a culture in turn: the pulse just served by every Egyptian realm
// (argument 1, the worst case) or by one in ten (10), each Swiss realm's
// Réduit running with a place at its anchor, and a delivery, a parade, a horse
// and a shot-down plane per tenth realm.
void BM_CultureEffects400Bots(benchmark::State& state) {
  sim::Match match = bench::world_match(400);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  match.settings.cultures = true;
  const u32 width = match.map->width, height = match.map->height;
  std::vector<hud::RealmAnchor> anchors;
  std::vector<hud::CultureMark> marks;
  for (u16 id = 1; id < match.players.size(); ++id) {
    sim::Realm& r = match.players[id];
    if (!r.start) continue;
    sim::set_realm_culture(match, id, static_cast<sim::Culture>(1 + id % 6));
    const ui::Pos2 at{static_cast<f32>(*r.start % width) * 1280.0f / static_cast<f32>(width),
                      static_cast<f32>(*r.start / width) * 720.0f / static_cast<f32>(height)};
    anchors.push_back({at.x, id, at.y});
    if (r.culture == sim::Culture::Egypt && id / 6 % state.range(0) == 0) r.culture_since = match.tick;
    if (r.culture == sim::Culture::Switzerland) {
      r.item_running = sim::CultureItem{match.tick, sim::ItemKind::Reduit, match.tick + 300, {}};
      marks.push_back({.kind = 6, .at = at, .realm = id});
    }
    if (id % 10 == 0)
      for (const u8 kind : {0, 1, 2, 3, 5})
        marks.push_back({.kind = kind, .aux = 2, .at = {at.x + kind * 9.0f, at.y}, .tile_scale = 2, .seconds = 20, .realm = id,
                         .item = static_cast<u8>(kind == 3 ? 3 : 4)});
  }
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  f32 seconds = 0;
  auto frame = [&](ui::Context& ctx) {
    hud::culture_effects_layer(ctx, {.match = &match, .marks = marks, .anchors = anchors, .seconds = seconds,
                                     .camera_distance = 400});
  };
  r.run_until_settled(frame);
  for (auto _ : state) {
    seconds += 1.0f / 60;
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
  state.counters["marks"] = static_cast<f64>(marks.size());
}
BENCHMARK(BM_CultureEffects400Bots)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The HUD frame with the path choice overlay open for the City over the research
// screen: the header, the three cards with their texts and the link each frame.
void BM_HudFrameWorldPathChoice(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  match.realm_rules[1].research |= 1u << static_cast<u32>(sim::TechId::Engineering);
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud.open_sheet = hud::RESEARCH_SHEET;
  hud.path_chooser = hud::Hud::PathChooser{static_cast<u8>(sim::UnitKind::City), false};
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  time_hud_frames(state, hud, input, {1280, 720});
  if (!hud.path_choice) state.SkipWithError("the path choice overlay closed");
}

// The map tags over the world with every nation and 400 bots: a level tag for
// each structure and a level-2 tag at every realm's anchor (a city there, or a
// gone unit), with a troops tag per front and a Supply Hub tag per ten realms,
// in the near view where the tags show.
void BM_MapTags400Bots(benchmark::State& state) {
  sim::Match match = bench::world_match(400);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  const u32 width = match.map->width, height = match.map->height;
  auto screen = [&](u32 tile) {
    return std::pair{static_cast<f32>(tile % width) * 1280.0f / static_cast<f32>(width),
                     static_cast<f32>(tile / width) * 720.0f / static_cast<f32>(height)};
  };
  std::vector<hud::UnitMark> marks;
  for (u32 slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& u = match.units[slot];
    if (!u.alive || !u.data.get_if<sim::UnitData::Structure>()) continue;
    const auto [x, y] = screen(u.tile);
    marks.push_back({.slot = slot, .level = 2, .x = x, .y = y, .owner = u.owner});
  }
  std::vector<hud::WorldTag> tags;
  for (const sim::Realm& r : match.players) {
    if (r.id == 0 || !r.start) continue;
    const auto [x, y] = screen(*r.start);
    marks.push_back({.slot = static_cast<u32>(match.units.size()) + r.id, .level = 2, .x = x, .y = y, .owner = r.id});
    if (r.id % 10 == 0) tags.push_back({.kind = hud::WorldTag::Hub{}, .x = x, .y = y, .radius = 6, .realm_a = static_cast<i16>(r.id)});
  }
  for (const sim::AttackState& a : match.attacks)
    if (!a.finished && a.target != 0 && a.attacker < match.players.size() && match.players[a.attacker].start) {
      const auto [x, y] = screen(*match.players[a.attacker].start);
      tags.push_back({.kind = hud::WorldTag::Troops{.troops = a.troops}, .x = x, .y = y + 20,
                      .realm_a = static_cast<i16>(a.attacker), .realm_b = static_cast<i16>(a.target)});
    }
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  input.camera_distance = 300;
  input.unit_marks = marks;
  const ui::PanelRects panels{{"realm", ui::Rect{{12, 12}, {352, 190}}}, {"clock", ui::Rect{{1030, 12}, {1268, 262}}}};
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  auto frame = [&](ui::Context& ctx) {
    (void)hud::world_overlay_pass(ctx, input, std::nullopt, false, panels, {});
    ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("world_tags"), ui::Order::Background);
    hud::draw_world_tags(p, input.local_realm, tags, false, panels);
  };
  r.run_until_settled(frame);
  for (auto _ : state) {
    input.anim_time += 1.0f / 60;
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
  }
  state.counters["marks"] = static_cast<f64>(marks.size());
  state.counters["tags"] = static_cast<f64>(tags.size());
}

void BM_WorldOverlay400BotsFar(benchmark::State& state) { world_overlay_400_bots(state, 2000); }
void BM_WorldOverlay400BotsNear(benchmark::State& state) { world_overlay_400_bots(state, 700); }

}  // namespace

// The match HUD of a watched replay: the clock's second row and the replay bar
// in its floating area.
void BM_HudFrameWorldReplayBar(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  input.replay_playing = true;
  time_hud_frames(state, hud, input, {1280, 720});
}

// The HUD frame with the dock's trays at their fullest: the local realm knows
// every project and holds a Port, a Missile Silo and a Launch Pad, so the
// Arsenal shows every weapon beside the Build tray's buildings.
void BM_HudFrameWorld100BotsFullTrays(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  for (usize t = 0; t < sim::TECH_COUNT; ++t) sim::testing::grant(match, 1, static_cast<sim::TechId>(t));
  std::vector<u32> own;
  for (u32 t = 0; t < match.tile_owner.size() && own.size() < 3; t += 7)
    if (match.tile_owner[t] == 1) own.push_back(t);
  const sim::UnitKind kinds[] = {sim::UnitKind::Port, sim::UnitKind::MissileSilo, sim::UnitKind::LaunchPad};
  for (usize i = 0; i < own.size(); ++i) sim::testing::put_structure(match, 1, kinds[i], own[i]);
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  time_hud_frames(state, hud, input, {1280, 720});
}

BENCHMARK(BM_HudFrameWorld100Bots)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorld100BotsFullTrays)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorld100BotsNetBanner)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrontEndLobbyList)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrontEndLobbyRoom)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorld100BotsBuildingCard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorld100BotsCityArmed)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorld100BotsWarBoard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorld100BotsAirportCard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorld100BotsWanderburgCard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorld100BotsCultureHand)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorld100BotsMinimap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldTouchAim)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudHullsEightWanderburgs)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudEventFeedBusiestTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldRealmCard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldSettingsSheet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldResearchScreen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldPathChoice)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ResearchScreenFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrontEndSetupPage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrontEndSettingsPage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrontEndHomePage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldPreviewBox)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldRing)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldEndScreen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldMessageBar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WorldOverlay400BotsFar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WorldOverlay400BotsNear)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MapTags400Bots)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(BM_HudFrameWorldRealmsSheet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorldReplayBar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrontEndHomeBoardCard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);


// An Egyptian City of the local realm with the Pyramid in force selected: its
// building card with the heritage card, the legend and the live lines.
void BM_HudFrameWorld100BotsHeritageCard(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  match.settings.cultures = true;
  sim::set_realm_culture(match, 1, sim::Culture::Egypt);
  const u32 tile = first_land_of(match, 1);
  sim::UnitData::Structure structure;
  structure.level = 4;
  const u32 slot = static_cast<u32>(match.units.size());
  match.units.push_back(sim::Unit{structure, slot, tile, 1, true, sim::UnitKind::City});
  match.tile_unit[tile] = slot + 1;
  sim::PickEntry entry;
  entry.kind = sim::PickKind::Pyramid;
  entry.serial = sim::unit_id_of(match, slot);
  match.picks[tile] = entry;
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  input.selected_unit = slot;
  time_hud_frames(state, hud, input, {1280, 720});
}
BENCHMARK(BM_HudFrameWorld100BotsHeritageCard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

namespace {

// The war board's frame with the local realm jammed (the static over every
// panel and its blocked pieces), its fights' Jam and Laser buttons with a laser
// and a propaganda satellite in orbit, and a beam notice over the screen.
void BM_HudFrameWorld100BotsJammed(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  stage_war_board(match);
  match.jam_ends[1] = match.tick + 100'000;
  for (const sim::SatKind kind : {sim::SatKind::Laser, sim::SatKind::Beam}) {
    sim::UnitData::Satellite sat;
    sat.kind = kind;
    sat.x = 10.5;
    sat.y = 10.5;
    match.units.push_back(sim::Unit{sat, static_cast<u32>(match.units.size()), 0, 1, true, sim::UnitKind::Satellite});
  }
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  input.beam_notice = hud::HudInput::BeamNotice{"Bern", 0.5f, true};
  time_hud_frames(state, hud, input, {1280, 720});
}

}  // namespace

BENCHMARK(BM_HudFrameWorld100BotsJammed)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The phone layout's HUD over the world with 100 bots: the top bar, the chip,
// the bottom bar with the build drawer open, in a 914 x 411 point phone.
void BM_HudFrameWorldPhone(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud.layout_class = 2;
  hud.touch_scale = 1.0f;
  hud.drawer = 0;
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  time_hud_frames(state, hud, input, {914, 411});
}
BENCHMARK(BM_HudFrameWorldPhone)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

WQ_BENCH_MAIN();
