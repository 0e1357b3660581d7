// The capture run's rules that need no GPU, in tables: the camera's angles and
// settle ticks, the interface scale, the standalone sheets' scales, the passes
// of the interface, the HUD player rule and the framed tile, the file names,
// the helpers' selections and texts, over small hand-built matches; and the
// culture shots played through the capture's own ticks over a renderer.

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <functional>
#include <regex>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/captures/capture_helpers.h"
#include "wq_app/captures/capture_run.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/cultureshot.h"
#include "wq_app/captures/cursor_modes.h"
#include "wq_app/captures/framing.h"
#include "wq_app/captures/front_staging.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/captures/interface_staging.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/outputs.h"
#include "wq_app/captures/phone_net_pages.h"
#include "wq_app/captures/pickshot/research_scenes.h"
#include "wq_app/captures/scene_support.h"
#include "wq_app/captures/sheets.h"
#include "wq_app/captures/staging.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/captures/touch_states.h"
#include "wq_app/cli/parser.h"
#include "wq_app/window/key_counts.h"
#include "wq_app/window/session.h"
#include "wq_app/window/world.h"
#include "wq_hud/clicks/cable_mode.h"
#include "wq_hud/cultures/card_lines.h"
#include "wq_hud/cultures/layout.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/hud.h"
#include "wq_hud/research/requests.h"
#include "wq_hud/ring/radial_menu.h"
#include "wq_hud/ring/ring_wedges.h"
#include "wq_net/lockstep/hash_log.h"
#include "wq_platform/testing/temp_folder.h"
#include "wq_platform/update/apk.h"
#include "wq_render/meshes.h"
#include "wq_render/renderer.h"
#include "wq_render/testing/gl_test_context.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/leader.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_sim/testing/navy_fixtures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"
#include "wq_view/picking/target.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

using sim::testing::give_tile;
using sim::testing::hand_built_match;
using sim::testing::tile_at;

Options staging_options(std::vector<std::string> args) {
  auto parsed = parse_arguments(args);
  EXPECT_TRUE(parsed) << parsed.error().chained();
  return parsed ? std::get<Options>(*parsed) : Options{};
}

sim::Unit& add_unit(sim::Match& m, sim::UnitKind kind, u16 owner, u32 tile, sim::UnitData data = {}) {
  sim::Unit u;
  u.index = static_cast<u32>(m.units.size());
  u.kind = kind;
  u.owner = owner;
  u.tile = tile;
  u.data = std::move(data);
  m.units.push_back(std::move(u));
  return m.units.back();
}

// A hand-built match whose tiles are all land, but the columns left of `sea`.
sim::Match land_match(u32 w, u32 h, u16 realms, u32 sea = 0) {
  sim::Match m = hand_built_match(w, h, realms);
  sim::TileMap map = *m.map;
  for (u32 t = 0; t < map.tile_count(); ++t)
    map.terrain[t] = map.x_of(t) < sea ? static_cast<u8>(map.terrain[t] & ~sim::LAND_BIT)
                                       : static_cast<u8>(map.terrain[t] | sim::LAND_BIT);
  m.map = std::make_shared<const sim::TileMap>(std::move(map));
  return m;
}
sim::Match half_sea_match(u32 w, u32 h, u16 realms) { return land_match(w, h, realms, w / 2); }

TEST(CaptureFraming, AnglesAndSettleTicks) {
  EXPECT_FLOAT_EQ(focus_pitch(86), 1.5f) << "above the limit";
  EXPECT_FLOAT_EQ(focus_pitch(5), 0.25f) << "below it";
  EXPECT_FLOAT_EQ(focus_pitch(55), 55 * CAPTURE_DEGREE);
  EXPECT_NEAR(focus_yaw(-90), 4.712389f, 1e-6f);
  EXPECT_FLOAT_EQ(focus_yaw(0), 0.0f);
  EXPECT_NEAR(focus_yaw(450), 1.5707964f, 1e-6f);
  struct Case {
    std::optional<std::string> kind;
    bool gate;
    u32 ticks;
  };
  const Case cases[] = {{std::nullopt, false, 40}, {"front", false, 40},    {"AIRPORT", false, 40},
                        {"defense post", false, 40}, {"Wanderburg", false, 2}, {"air ", false, 2},
                        {std::nullopt, true, 0},      {"front", true, 0}};
  for (const Case& c : cases) EXPECT_EQ(settle_ticks(c.kind, c.gate), c.ticks) << c.kind.value_or("-") << c.gate;
}

TEST(CaptureInterfaceScale, ByLayoutAndSize) {
  struct Case {
    std::vector<std::string> args;
    LayoutClass layout;
    game::UiSize size;
    f32 ppp, scale;
    std::pair<u32, u32> points, screen;
  };
  using game::UiSize;
  const Case cases[] = {
      {{"--size", "1600x900"}, LayoutClass::Desktop, UiSize::Normal, 1, 1, {1600, 900}, {1600, 900}},
      {{"--size", "3840x2160"}, LayoutClass::Desktop, UiSize::Normal, 1.35f, 1.35f, {2844, 1600}, {3840, 2160}},
      {{"--size", "2400x1350"}, LayoutClass::Desktop, UiSize::Normal, 1.35f, 1.35f, {1778, 1000}, {2400, 1350}},
      {{"--size", "3200x1800", "--culture-screen"}, LayoutClass::Desktop, UiSize::Normal, 2, 1, {1600, 900}, {1600, 900}},
      {{"--size", "2000x1200", "--touch"}, LayoutClass::Tablet, UiSize::Large, 1, 1, {2000, 1200}, {2000, 1200}},
      {{"--phone", "800x360@2.0"}, LayoutClass::Phone, UiSize::Normal, 2, 1, {800, 360}, {800, 360}},
      {{"--phone", "800x360@2.0", "--orbit"}, LayoutClass::PhonePage, UiSize::Normal, 1, 1, {1600, 720}, {1600, 720}},
  };
  for (const Case& c : cases) {
    const CaptureInterfaceScale s = capture_interface_scale(staging_options(c.args));
    const std::string at = ::testing::PrintToString(c.args);
    EXPECT_EQ(s.layout, c.layout) << at;
    EXPECT_EQ(s.ui_size, c.size) << at;
    EXPECT_FLOAT_EQ(s.pixels_per_point, c.ppp) << at;
    EXPECT_FLOAT_EQ(s.interface_scale, c.scale) << at;
    EXPECT_EQ(s.points, c.points) << at;
    EXPECT_EQ(s.screen, c.screen) << at;
  }
  EXPECT_EQ(capture_size(staging_options({"--phone", "800x360@2.0"})), (std::pair<u32, u32>{1600, 720}));
}

TEST(CaptureInterfaceScale, PagesThatTakeTheInterfaceSize) {
  struct Case {
    std::vector<std::string> args;
    bool takes;
  };
  const Case cases[] = {
      {{}, true},
      {{"--culture-screen"}, true},
      {{"--capture-front", "Title"}, true},
      {{"--capture-front", "lobby-ish"}, false},
      {{"--capture-lobby"}, true},
      {{"--capture-lobby", "--lobby"}, false},
      {{"--orbit"}, false},
      {{"--capture", "a.png", "--capture-screen", "ORBIT"}, false},
      {{"--capture", "a.png", "--capture-screen", "research"}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(page_takes_ui_size(staging_options(c.args)), c.takes) << ::testing::PrintToString(c.args);
}

// The pointer over a culture card: right of the card's centre and above it,
// within the card; none past the last card (seven, or three with --deal3).
TEST(CaptureInterfaceScale, TheCultureCardUnderThePointer) {
  struct Case {
    std::vector<std::string> args;
    usize card;
    bool found;
  };
  const Case cases[] = {{{"--culture-screen"}, 0, true},
                        {{"--culture-screen"}, 6, true},
                        {{"--culture-screen"}, 7, false},
                        {{"--culture-screen", "--deal3"}, 2, true},
                        {{"--culture-screen", "--deal3"}, 3, false}};
  for (const Case& c : cases) {
    const Options o = staging_options(c.args);
    const std::optional<ui::Pos2> at = hand_card_point({1600, 900}, c.card, o.deal3);
    ASSERT_EQ(at.has_value(), c.found) << ::testing::PrintToString(c.args) << " card " << c.card;
    if (!at) continue;
    const ui::Rect r = hud::culture_screen_layout(ui::Rect{{0, 0}, {1600, 900}}, o.deal3 ? 3 : 7).slots[c.card].rect;
    EXPECT_TRUE(r.contains(*at) && at->x > r.center().x && at->y < r.center().y) << "card " << c.card;
  }
}

TEST(CaptureInterfaceStaging, TheResearchDoubleClickOrdersTheChain) {
  sim::Match m = land_match(20, 10, 2);
  sim::testing::put_structure(m, 1, sim::UnitKind::Laboratory, tile_at(m, 5, 5));
  m.players[1].gold = 100'000'000.0;
  ui::testing::Harness h{{320, 180}};
  hud::research::ResearchScreenState state;
  Result<u8> mirv = fail("not run");
  h.frame_ctx([&](ui::Context& ctx) {
    mirv = stage_research_double_click(m, 1, state, ctx, "mirv", 1.2, hud::research::ClickMode::StartSelect);
  });
  ASSERT_TRUE(mirv) << mirv.error().message();
  EXPECT_EQ(*mirv, static_cast<u8>(sim::TechId::Mirv)) << "the letter case is ignored";
  EXPECT_EQ(m.realm_rules[1].current, static_cast<u8>(sim::TechId::Enrichment)) << "the chain's first is learning";
  EXPECT_EQ(m.realm_rules[1].queue, (std::vector<u8>{4, 9})) << "its rest queued, in order";
  Result<u8> none = u8{0};
  h.frame_ctx([&](ui::Context& ctx) {
    none = stage_research_double_click(m, 1, state, ctx, "Warp Drive", 1.2, hud::research::ClickMode::Phone);
  });
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message(), "--research-double: no project Warp Drive; give a project's name");
  h.frame_ctx([&](ui::Context& ctx) {
    none = stage_research_double_click(m, 1, state, ctx, "3", 1.2, hud::research::ClickMode::Phone);
  });
  ASSERT_FALSE(none) << "a project's number is no name";
  EXPECT_EQ(none.error().message(), "--research-double: no project 3; give a project's name");
}

// The air focus frames the key the most wings on station carry, at the place
// of the first of them.
TEST(CaptureFraming, TheKeyTheMostRecordsCarry) {
  struct Case {
    const char* name;
    std::vector<KeyedPoint> records;
    std::optional<std::array<f64, 4>> kept;  // key, count, x, y
  };
  const Case cases[] = {
      {"none", {}, std::nullopt},
      {"one", {{5, 1, 2}}, std::array<f64, 4>{5, 1, 1, 2}},
      {"the most, at its first record", {{9, 1, 1}, {3, 2, 2}, {3, 6, 6}}, std::array<f64, 4>{3, 2, 2, 2}},
      {"equal counts: the greater key", {{9, 1, 1}, {3, 2, 2}, {3, 6, 6}, {9, 5, 5}}, std::array<f64, 4>{9, 2, 1, 1}},
  };
  for (const Case& c : cases) {
    const std::optional<hud::CountedEntry> kept = most_frequent_key(c.records);
    ASSERT_EQ(kept.has_value(), c.kept.has_value()) << c.name;
    if (!kept) continue;
    EXPECT_EQ((std::array<f64, 4>{static_cast<f64>(kept->key), static_cast<f64>(kept->record.count), kept->record.x,
                                  kept->record.y}),
              *c.kept)
        << c.name;
  }
}

TEST(CaptureSheets, ScaleRulesAndFigures) {
  EXPECT_FLOAT_EQ(capture_1600_scale(3200, 1800), 1.35f);
  EXPECT_FLOAT_EQ(capture_1600_scale(1600, 900), 1.0f);
  EXPECT_FLOAT_EQ(capture_1600_scale(0, 900), 1.0f);
  struct Case {
    std::vector<std::string> args;
    f32 sheet, emblems;
  };
  const Case cases[] = {
      {{"--size", "2376x1069"}, 1, 1},
      {{"--phone", "914x411@2.6"}, 2.6f, 2.6f},
      {{"--phone", "914x411@2.6", "--ui-size", "large"}, 2.99f, 2.99f},
      {{"--phone", "1000x360@2.0"}, 1, 1},
      {{"--touch", "--size", "900x1600", "--ui-size", "small"}, 0.9f, 0.9f},
      {{"--touch", "--size", "1200x800"}, 1, 1},
  };
  for (const Case& c : cases) {
    const Options o = staging_options(c.args);
    EXPECT_NEAR(sheet_interface_scale(o), c.sheet, 1e-5f) << ::testing::PrintToString(c.args);
    EXPECT_NEAR(emblem_sheet_scale(o), c.emblems, 1e-5f) << ::testing::PrintToString(c.args);
  }
  EXPECT_EQ(catch_up_figures("CATCHUP"), (std::pair{0.40f, 180.0f}));
  EXPECT_EQ(catch_up_figures("catching-up"), (std::pair{0.38f, 187.0f}));
  EXPECT_EQ(catch_up_figures("catch-up"), std::nullopt) << "eight letters: no sheet";

  // One pass of a sheet: the closure draws once over the frame's size in points.
  ui::Context ctx;
  int runs = 0;
  ui::Rect seen;
  const ui::FullOutput out =
      capture_ui_pass(ctx, 800, 400, 2.0f, [&](ui::Context& c) {
        ++runs;
        seen = c.screen_rect();
      });
  EXPECT_EQ(runs, 1);
  EXPECT_FLOAT_EQ(seen.width(), 400);
  EXPECT_FLOAT_EQ(seen.height(), 200);
  EXPECT_FLOAT_EQ(out.pixels_per_point, 2.0f);
}

TEST(CaptureProbes, TheResearchChipLine) {
  const std::vector<hud::ChipItem> items = {
      hud::chip::Paths{.n = 2, .with_research = true},
      hud::chip::Research{.short_name = "Rocketry", .full_name = "Rocketry", .queued = 1, .time_left = 310, .progress = 0.5f},
      hud::chip::Done{.n = 3}, hud::chip::LabsIdle{}};
  EXPECT_EQ(research_chip_line(ui::Rect{{1200.4f, 8.0f}, {1480.6f, 40.0f}}, items),
            "research chip: 280 wide at x 1200..1481, top 8: [Paths { n: 2, with_research: true }, Research { "
            "short_name: \"Rocketry\", full_name: \"Rocketry\", queued: 1, time_left: 310, progress: 0.5 }, Done { n: 3 }, "
            "LabsIdle]");
  EXPECT_EQ(research_chip_line(ui::Rect{{0, 0}, {100, 20}}, {}), "research chip: 100 wide at x 0..100, top 0: []");
}

TEST(CaptureHudPass, PassesAndTheirInput) {
  const std::vector<FocusKey> keys = focus_keys_of(std::vector<cli::KeyPress>{{cli::ScriptKey::Tab, false},
                                                                              {cli::ScriptKey::Tab, true}});
  const f64 four[] = {0.0, 0.5, 1.0, 1.5};
  const std::vector<InputStep> passes = capture_input_steps(keys, four);
  ASSERT_EQ(passes.size(), 8u);
  EXPECT_TRUE(passes[0].events.empty() && passes[1].events.empty());
  ASSERT_EQ(passes[3].events.size(), 2u);
  const auto* press = std::get_if<ui::event::Key>(&passes[3].events[0]);
  const auto* release = std::get_if<ui::event::Key>(&passes[3].events[1]);
  ASSERT_TRUE(press && release);
  EXPECT_EQ(press->key, ui::keys::TAB);
  EXPECT_TRUE(press->pressed && press->modifiers.shift && !press->repeat);
  EXPECT_FALSE(release->pressed);
  EXPECT_EQ(passes[7].time, 1.5);
  const f64 one[] = {0.0};
  EXPECT_EQ(capture_input_steps({}, one).size(), 1u);
  EXPECT_TRUE(capture_input_steps({}, {}).empty());

  ui::RawInput base;
  base.events = {ui::event::PointerMoved{{10, 20}}, ui::event::PointerButton{{10, 20}, ui::PointerButton::Primary, true, {}},
                 ui::event::Touch{0, 0, ui::TouchPhase::Move, {10, 20}, 0}};
  const ui::RawInput first = capture_pass_input(base, passes[2], true), later = capture_pass_input(base, passes[3], false);
  EXPECT_EQ(first.events.size(), 5u) << "the move, the press, the touch and the key";
  ASSERT_EQ(later.events.size(), 4u) << "the move is gone, the press and the touch come again";
  EXPECT_TRUE(std::holds_alternative<ui::event::PointerButton>(later.events[0]));
  EXPECT_TRUE(std::holds_alternative<ui::event::Touch>(later.events[1]));
  EXPECT_EQ(later.time, passes[3].time);
}

TEST(CaptureDispatch, TheHudPlayerRuleAndTheFramedTile) {
  struct Case {
    std::optional<u16> seat, selected, attacker, hud_seat;
    u16 player;
  };
  const Case cases[] = {{3, 4, 5, 6, 3},
                        {std::nullopt, 4, 5, 6, 4},
                        {std::nullopt, std::nullopt, 5, 6, 5},
                        {std::nullopt, std::nullopt, std::nullopt, 6, 6},
                        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1}};
  for (const Case& c : cases) EXPECT_EQ(hud_player_rule(c.seat, c.selected, c.attacker, c.hud_seat), c.player);

  const sim::Match m = hand_built_match(20, 10, 1);
  const auto at = [&](f32 x, f32 z) {
    render::Camera camera;
    camera.target = {x, 0, z};
    return framed_tile(m, camera);
  };
  EXPECT_EQ(at(-0.4f, 3.7f), 60u) << "-0.4 is cut to 0";
  EXPECT_EQ(at(-1.0f, 3.0f), std::nullopt);
  EXPECT_EQ(at(20.0f, 3.0f), std::nullopt);
  EXPECT_EQ(at(19.9f, 9.9f), 199u);
  EXPECT_EQ(at(std::numeric_limits<f32>::quiet_NaN(), 0), 0u);
}

TEST(CaptureRunRules, SpawnPhaseSeatsAndAdvice) {
  EXPECT_EQ(capture_spawn_ticks(10, 3000, 100), 3u);
  EXPECT_EQ(capture_spawn_ticks(30, 100, 300), 300u);
  EXPECT_EQ(capture_spawn_ticks(30, 300, 300), 3u) << "a pre-roll as long as the phase plays it through";
  EXPECT_EQ(capture_spawn_ticks(2, 0, 20), 20u);
  EXPECT_EQ(gate_screen_code("Gate-Culture"), 1);
  EXPECT_EQ(gate_screen_code("gate-walt"), std::nullopt);
  std::vector<u32> asked;
  for (u32 t = 0; t < 30; ++t)
    if (advice_due(t, 4)) asked.push_back(t);
  EXPECT_EQ(asked, (std::vector<u32>{8, 18, 28}));
  EXPECT_EQ(capture_humans(staging_options({"--seat", "1,1", "--seat", "2,2"}), false),
            (std::vector<std::string>{"Player 1", "Player 2"}));
  EXPECT_EQ(capture_humans(staging_options({"--advised-human", "--name", "Ada"}), false),
            (std::vector<std::string>{"Ada"}));
  EXPECT_TRUE(capture_humans(staging_options({}), false).empty());
  EXPECT_TRUE(spawns_by_rule(staging_options({"--gauges", "50,20"}), false));
  EXPECT_TRUE(spawns_by_rule(staging_options({"--hud-as-player", "--spawn-seconds", "30", "--ticks", "100"}), false));
  EXPECT_FALSE(spawns_by_rule(staging_options({"--hud-as-player", "--ticks", "100"}), false));
  EXPECT_FALSE(spawns_by_rule(staging_options({"--gauges", "50,20", "--seat", "1,1"}), false));
}

TEST(CaptureOutputs, StemsAndFurtherFiles) {
  struct Case {
    fs::path path;
    std::string stem;
  };
  const Case cases[] = {{"shots/x.png", "x"}, {"shot", "shot"}, {".hidden", ".hidden"}, {"a.b.png", "a.b"},
                        {"dir/", "capture"}, {fs::path(std::string("\xff\xfe.png")), "capture"}};
  for (const Case& c : cases) EXPECT_EQ(capture_stem(c.path), c.stem) << c.path;
  EXPECT_EQ(strip_file_path("shot", 0), fs::path("shot_00.png"));
  EXPECT_EQ(strip_file_path("shots/x.png", 100), fs::path("shots/x_100.png"));
  EXPECT_EQ(strip_file_path(fs::path(std::string("\xff.png")), 1), fs::path("capture_01.png"));
  EXPECT_EQ(frame_file_path("shots/x.png", 1), fs::path("shots/x_f1.png"));
  EXPECT_EQ(mesh_buckets_line({}), "mesh buckets: []");
  const std::pair<u32, u32> buckets[] = {{render::mesh_number(render::Mesh::City), 2}, {9999, 1}};
  EXPECT_EQ(mesh_buckets_line(buckets), "mesh buckets: [(City, 2), (9999, 1)]");
  EXPECT_EQ(join_counted_names({}), "") << "no holdings, no text";
  const CountedName held[] = {{"blasts", 2}, {"feed", 0}};
  EXPECT_EQ(join_counted_names(held), "blasts 2, feed 0");
  EXPECT_EQ(hash_text(0x2a), "000000000000002a");
  EXPECT_EQ(*net::hash_log_context(Result<int>(3), "h.txt"), 3);
  const Result<int> refused = net::hash_log_context(Result<int>(tl::unexpected(Error("No such file or directory"))), "x/h.txt");
  EXPECT_EQ(refused.error().message(), "creating the hash log x/h.txt");
  EXPECT_EQ(refused.error().causes(), std::vector<std::string>{"No such file or directory"});

  sim::Match m = hand_built_match(8, 8, 3);
  m.players[2].alive = false;
  m.players[0].alive = true;  // realm 0 never counts
  m.tick = 17;
  EXPECT_EQ(closing_line("a.png", m), fmt::format("wrote a.png (2 players alive, tick 17, hash {})", match_hash_text(m)));
}

TEST(CaptureHelpers, RenderScaleAndFlights) {
  render::Camera camera;
  camera.distance = 100;
  struct Case {
    std::vector<std::string> args;
    f32 wide, thin;  // in units a pixel
    bool touch;
  };
  const Case cases[] = {{{"--touch", "--size", "1600x900"}, 2.5f, 1, false},
                        {{"--phone", "800x360@2.0", "--ui-size", "small"}, 5.4f, 1.8f, true},
                        {{"--size", "800x600"}, 2.5f, 1, false}};
  for (const Case& c : cases) {
    const Options o = staging_options(c.args);
    view::View v;
    view_render_scale(v, camera, o, game::GpuTier::Budget);
    const auto [w, h] = capture_size(o);
    const f32 u = render::units_per_pixel(camera, w, h);
    EXPECT_NEAR(v.stroke, c.wide * u, 1e-4f) << ::testing::PrintToString(c.args);
    EXPECT_NEAR(v.thin_stroke, c.thin * u, 1e-4f);
    EXPECT_EQ(v.large_units, c.touch);
    EXPECT_TRUE(v.budget);
    EXPECT_FLOAT_EQ(v.tick_length, 0.1f);
  }

  sim::Match m = hand_built_match(10, 10, 2);
  m.players[1].start = tile_at(m, 5, 5);
  const auto [off, wing] = stage_flight(m, 1, -3, 4, 6, sim::FighterJob{sim::FighterJob::Patrol{}}, 2, 2);
  EXPECT_EQ(m.units[off].tile, 0u) << "left of the map: tile 0";
  EXPECT_EQ(wing.home, tile_at(m, 5, 5)) << "no airport: the start tile";
  EXPECT_EQ(wing.fuel, 600u);
  add_unit(m, sim::UnitKind::Airport, 1, tile_at(m, 7, 1), sim::UnitData{sim::UnitData::Structure{}});
  const auto [slot, homed] = stage_flight(m, 1, 3.5, 3.5, 6, sim::FighterJob{sim::FighterJob::Patrol{}}, 2, 2);
  EXPECT_EQ(homed.home, tile_at(m, 7, 1));
  EXPECT_EQ(m.units[slot].tile, tile_at(m, 3, 3));
  EXPECT_EQ(m.units[slot].kind, sim::UnitKind::Fighter);
  const auto [own, alone] = stage_flight(m, 2, 8.2, 9.9, 1, sim::FighterJob{sim::FighterJob::Patrol{}}, 0, 0);
  EXPECT_EQ(alone.home, tile_at(m, 8, 9)) << "no airport and no start: its own tile";
  EXPECT_EQ(m.units[own].index, own);
}

TEST(CaptureHelpers, MendingSpot) {
  sim::Match m = land_match(80, 80, 3);
  for (u32 t = 0; t < m.map->tile_count(); ++t) give_tile(m, t, 1);
  const u32 city = tile_at(m, 40, 40);
  add_unit(m, sim::UnitKind::City, 1, city, sim::UnitData{sim::UnitData::Structure{}});
  EXPECT_EQ(mend_site(m, 1, city), tile_at(m, 52, 40)) << "east first";
  // Realm 2 presses on realm 1 next to the east spot: that disc is not quiet.
  sim::AttackState a;
  a.attacker = 2;
  a.target = 1;
  a.troops = 100;
  a.front.insert(tile_at(m, 60, 40));
  m.attacks.push_back(a);
  EXPECT_EQ(mend_site(m, 1, city), tile_at(m, 28, 40)) << "the first quiet direction: west";
  for (u32 x = 0; x < 80; x += 20)
    for (u32 y = 0; y < 80; y += 20) m.attacks.back().front.insert(tile_at(m, x, y));
  m.attacks.back().front.insert(tile_at(m, 40, 40));
  EXPECT_EQ(mend_site(m, 1, city), std::nullopt) << "at war near every spot";
}

// The banner's Update now after a capture: one line for each way it goes, and
// the hand-over only with an installation's launcher.
TEST(CaptureHelpers, PressUpdateNow) {
  namespace fs = std::filesystem;
  platform::testing::TempDir root;
  const fs::path record = root / "args.txt";
  platform::testing::write_text_file(root / "Velmora.exe",
                                     fmt::format("#!/bin/sh\necho \"$@\" > {0}.tmp\nmv {0}.tmp {0}\n", record.string()));
  fs::permissions(root / "Velmora.exe", fs::perms::owner_all);
  const std::string nothing_newer = "--press-update-now: no banner (the check found nothing newer)";
  struct Case {
    const char* what;
    bool newer, dismissed, phone;
    std::optional<platform::Launcher> launcher;
    std::string line;
    bool started, failed;
  };
  const Case cases[] = {
      {"not checked", false, false, false, std::nullopt, nothing_newer, false, false},
      {"hidden by Later", true, true, false, std::nullopt, nothing_newer, false, false},
      {"the phone's download", true, false, true, std::nullopt,
       "--press-update-now: the phone's own download is drawn, never fetched in a capture; nothing pressed", false, false},
      {"no installation", true, false, false, std::nullopt,
       "--press-update-now: the banner offers Download, as this program was not installed by Velmora.exe; nothing "
       "pressed",
       false, false},
      {"a launcher that does not start", true, false, false, platform::Launcher{root / "gone" / "Velmora.exe", root.path()},
       "--press-update-now: Could not start the update.", false, true},
      {"the launcher", true, false, false, platform::Launcher{root / "Velmora.exe", root.path()},
       "--press-update-now: started Velmora.exe for Velmora 1.1; the game quits", true, false},
  };
  for (const Case& c : cases) {
    hud::Hud hud = hud::new_hud({}, {}, false);
    hud::UpdateSection& s = hud.update_section;
    s.checker = platform::new_update_checker(std::string("https://dl.example/downloads/version.json"));
    s.base_address = s.checker.address;
    if (c.newer)
      platform::store_update_status(
          *s.checker.status,
          platform::update_status::Newer{{"1.1", "abc1234", 0, "https://dl.example/downloads/Velmora-Windows.exe"}});
    s.dismissed = c.dismissed;
    if (c.phone) s.phone = platform::sample_apk_handle(std::string("downloading"), false);
    s.launcher = c.launcher;
    EXPECT_EQ(press_update_now(hud), c.line) << c.what;
    EXPECT_EQ(s.close_requested, c.started) << c.what;
    EXPECT_EQ(s.handover_failed, c.failed) << c.what;
  }
  for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_THAT(platform::testing::read_text_file(record),
              ::testing::HasSubstr("--expect 1.1 --root " + root.path().string() + " --base https://dl.example/downloads/"));
}

TEST(CaptureStagingQueries, RealmsTilesAndPoints) {
  sim::Match m = land_match(30, 30, 4);
  for (u32 y = 0; y < 30; ++y)
    for (u32 x = 0; x < 30; ++x) give_tile(m, tile_at(m, x, y), x < 10 ? 1 : y < 15 ? 2 : 3);
  // Realms 2 and 3 both touch realm 1 along 15 rows each.
  EXPECT_EQ(main_enemy_near(m, 1, tile_at(m, 5, 15), 40), 2) << "equal contacts: the lower id";
  m.players[2].alive = false;
  EXPECT_EQ(main_enemy_near(m, 1, tile_at(m, 5, 15), 40), 3) << "only the alive count";
  EXPECT_EQ(main_enemy_near(m, 4, tile_at(m, 5, 15), 40), std::nullopt);
  // The nearest other realm, not the one with the most contacts: from (5,15)
  // realm 3's ground starts 5 columns off, realm 2's a row further up.
  EXPECT_EQ(nearest_rival_realm(m, 1, tile_at(m, 5, 15), 40), 3);
  EXPECT_EQ(nearest_rival_realm(m, 1, tile_at(m, 5, 14), 40), 3) << "realm 2 is no longer alive";
  m.players[2].alive = true;
  EXPECT_EQ(nearest_rival_realm(m, 1, tile_at(m, 5, 14), 40), 2);
  m.players[2].alive = false;
  EXPECT_EQ(nearest_rival_realm(m, 1, tile_at(m, 5, 15), 4), std::nullopt) << "none within the distance";
  EXPECT_EQ(nearest_rival_realm(m, 4, tile_at(m, 5, 15), 1), 1) << "the tile itself, when another's";

  EXPECT_EQ(fortress_spot_by_share(m, 4, 1, tile_at(m, 3, 3), 0.35), tile_at(m, 3, 3)) << "no land of A: T";
  EXPECT_EQ(front_tile_by_share(m, 4, 1, tile_at(m, 3, 3), 0.35), tile_at(m, 3, 3)) << "no land of A: T";
  // Every column counts, not every second one: realm 1's land nearest a third
  // of realm 2's ground around lies one column from the lattice.
  {
    sim::Match f = land_match(100, 40, 2);
    for (u32 y = 0; y < 40; ++y)
      for (u32 x = 0; x < 100; ++x) give_tile(f, tile_at(f, x, y), x < 52 ? 1 : 2);
    const u32 spot = front_tile_by_share(f, 1, 2, tile_at(f, 40, 20), 0.5);
    EXPECT_EQ(f.map->x_of(spot), 51u);
    EXPECT_EQ(f.map->x_of(fortress_spot_by_share(f, 1, 2, tile_at(f, 40, 20), 0.5)) % 2, 0u) << "the lattice";
  }

  const sim::Match sea = half_sea_match(20, 10, 1);
  const auto water = nearest_water_within(*sea.map, tile_at(sea, 14, 5), 10);
  ASSERT_TRUE(water);
  EXPECT_EQ(water->second, tile_at(sea, 9, 5));
  EXPECT_DOUBLE_EQ(water->first, 5.0);
  EXPECT_EQ(nearest_water_within(*sea.map, tile_at(sea, 19, 5), 3), std::nullopt);

  sim::AttackState a;
  a.id = 7;
  a.attacker = 1;
  a.target = 2;
  a.troops = 1.0;
  a.front = {tile_at(m, 10, 10), tile_at(m, 10, 12)};
  m.attacks.push_back(a);
  EXPECT_EQ(nearest_active_attack(m, 0, 0), std::nullopt) << "exactly one troop does not count";
  m.attacks.back().troops = 2;
  EXPECT_EQ(nearest_active_attack(m, 0, 0), (ActiveAttack{10.5, 11.5, 7, 1, 10.5 * 10.5 + 11.5 * 11.5}));
}

TEST(CaptureStagingQueries, Lists) {
  sim::Match m = hand_built_match(40, 20, 3);
  m.players[2].kind = sim::RealmKind::Nation;
  m.players[3].seated = false;
  EXPECT_EQ(player_realm_ids(m), (std::vector<u16>{1, 3}));
  m.players[1].alive = false;
  EXPECT_EQ(living_seated_realm_ids(7, m), (std::vector<u16>{7, 2})) << "the given id first, then seated and alive";
  EXPECT_EQ(living_seated_realm_ids(std::nullopt, m), (std::vector<u16>{2}));
  m.players[1].alive = true;
  // The focus: the given realm's start, else the first player's, else the map's centre.
  m.players[2].start = tile_at(m, 7, 3);
  m.players[1].start = tile_at(m, 2, 4);
  EXPECT_EQ(realm_focus_point(m, 2), (std::pair{7.5f, 3.5f}));
  EXPECT_EQ(realm_focus_point(m, std::nullopt), (std::pair{2.5f, 4.5f}));
  EXPECT_EQ(realm_focus_point(m, 99), (std::pair{2.5f, 4.5f})) << "a realm that is not there";
  m.players[1].start.reset();
  EXPECT_EQ(realm_focus_point(m, std::nullopt), (std::pair{20.0f, 10.0f})) << "no start: the map's centre";
  EXPECT_EQ(seat_player_names(2, 3), (std::vector<std::string>{"Player 2", "Player 3"}));
  EXPECT_TRUE(seat_player_names(3, 2).empty());
  const std::vector<u32> walk = laser_walk_tiles(*m.map, 30, 2);
  EXPECT_EQ(walk.size(), 34u) << "the columns past the right edge are left out";
  EXPECT_EQ(walk.front(), tile_at(m, 6, 2));
  EXPECT_EQ(walk.back(), tile_at(m, 39, 10));
  const std::vector<u32> left = laser_walk_tiles(*m.map, 3, 0);
  ASSERT_EQ(left.size(), 27u);
  for (usize i = 0; i < left.size(); ++i) EXPECT_EQ(m.map->x_of(left[i]), i) << "no gaps";
  give_tile(m, tile_at(m, 4, 1), 2);
  give_tile(m, tile_at(m, 5, 5), 2);
  EXPECT_EQ(laser_walk_tiles_of(m, 2, 24, 0), std::vector<u32>{tile_at(m, 4, 1)});
  const view::WorldMarks::RangeRing rings[] = {{12.5f, 3.25f, 40.4f, {1, 1, 1, 0.555f}, 1},
                                               {1, 2, 8, {1, 1, 1, 0.125f}, 0}};
  EXPECT_EQ(guard_ring_lines(rings),
            (std::vector<std::string>{"Gun 40 at (12, 3) alpha 0.56", "Band 8 at (1, 2) alpha 0.12"}))
      << "halves to the even neighbour";
}

TEST(CaptureStagingQueries, SelectionsAndOrderings) {
  sim::Match m = hand_built_match(40, 40, 3);
  const sim::TileMap& map = *m.map;
  EXPECT_TRUE(tile_labels(map, {}).empty());
  const u32 some[] = {tile_at(m, 3, 4), tile_at(m, 30, 30)};
  EXPECT_EQ(tile_labels(map, some), (std::vector<std::string>{"(3,4)", "(30,30)"}));
  EXPECT_EQ(tiles_within_distance(map, some, tile_at(m, 0, 0), 5.0), std::vector<u32>{tile_at(m, 3, 4)});
  EXPECT_EQ(front_distances_within(map, some, tile_at(m, 0, 0)).size(), 2u);
  // Two cities at the same distance keep their unit order through the sort.
  add_unit(m, sim::UnitKind::City, 1, tile_at(m, 10, 0), sim::UnitData{sim::UnitData::Structure{}});
  add_unit(m, sim::UnitKind::City, 1, tile_at(m, 0, 10), sim::UnitData{sim::UnitData::Structure{}});
  add_unit(m, sim::UnitKind::City, 1, tile_at(m, 3, 0), sim::UnitData{sim::UnitData::Structure{}});
  std::vector<std::pair<f64, u32>> cities = cities_by_distance(m, 1, tile_at(m, 0, 0));
  sort_by_distance(cities);
  EXPECT_EQ(cities.front().second, tile_at(m, 3, 0));
  EXPECT_EQ(cities[1].second, tile_at(m, 10, 0)) << "equal distances: the smaller tile first";
  // Equal keys keep the order they were listed in, whatever their tiles.
  std::vector<std::pair<f64, u32>> keyed = {{5.0, 40}, {0.0, 6}, {5.0, 3}, {1.0, 9}, {-0.0, 7}};
  sort_by_distance(keyed);
  EXPECT_EQ(keyed, (std::vector<std::pair<f64, u32>>{{-0.0, 7}, {0.0, 6}, {1.0, 9}, {5.0, 40}, {5.0, 3}}));
  // The ordering from a point: the squared distances of the centres, cut to
  // whole numbers, so that near tiles can compare equal and a point that is
  // not a number still orders every pair.
  const sim::Match ten = hand_built_match(10, 10, 1);
  struct FromPoint {
    f32 x, y;
    u32 a, b;
    std::strong_ordering want;
  };
  const FromPoint from_point[] = {
      {0.0f, 0.0f, 0, 1, std::strong_ordering::less},             // 0.5 against 2.5
      {1.0f, 0.5f, 0, 1, std::strong_ordering::equal},            // 0.25 each
      {0.0f, 0.0f, 10, 1, std::strong_ordering::equal},           // 2.5 each: (0,1) and (1,0)
      {9.0f, 9.0f, 0, 99, std::strong_ordering::greater},         // the far corner nearer
      {0.6f, 0.5f, 0, 1, std::strong_ordering::equal},            // 0.01 and 0.81 both cut to 0
      {std::nanf(""), 0.0f, 0, 99, std::strong_ordering::equal},  // both 0
  };
  for (const FromPoint& c : from_point)
    EXPECT_EQ(by_distance_from(*ten.map, c.x, c.y, c.a, c.b), c.want) << c.x << "," << c.y << " " << c.a << " " << c.b;

  const auto start = std::pair<u64, u32>{4, 99};
  EXPECT_EQ(nearest_tile_in_set(map, {}, tile_at(m, 0, 0), start), start) << "nothing nearer: the start stands";
  const u32 set[] = {tile_at(m, 1, 0), tile_at(m, 0, 1)};
  EXPECT_EQ(nearest_tile_in_set(map, set, tile_at(m, 0, 0), start), (std::pair<u64, u32>{1, tile_at(m, 1, 0)}));

  // SAM Launchers: one of realm 2, one of realm 1, one of realm 3 still being built.
  sim::UnitData::Structure built;
  add_unit(m, sim::UnitKind::SamLauncher, 2, tile_at(m, 20, 20), sim::UnitData{built});
  add_unit(m, sim::UnitKind::SamLauncher, 1, tile_at(m, 22, 20), sim::UnitData{built});
  sim::UnitData::Structure building;
  building.level = 0;
  building.pending = 5;
  add_unit(m, sim::UnitKind::SamLauncher, 3, tile_at(m, 24, 20), sim::UnitData{building});
  EXPECT_EQ(other_sam_tiles(m, tile_at(m, 20, 20)), (std::vector<u32>{tile_at(m, 22, 20), tile_at(m, 24, 20)}))
      << "every owner's are listed";
  EXPECT_EQ(nearest_built_sam(m, 1, 0, 0, {~u64{0}, std::nullopt}).second, 4u);
  EXPECT_EQ(nearest_built_sam(m, 3, 24, 20, {~u64{0}, std::nullopt}).second, std::nullopt) << "one still being built";
  EXPECT_EQ(nearest_built_sam(m, 1, 0, 0, {4, 9}), (std::pair<u64, std::optional<u32>>{4, 9})) << "nothing nearer";

  // Posts over a front: a live post of the realm within its reach, not excluded.
  add_unit(m, sim::UnitKind::DefensePost, 1, tile_at(m, 2, 30), sim::UnitData{built});
  add_unit(m, sim::UnitKind::DefensePost, 1, tile_at(m, 38, 38), sim::UnitData{built});
  add_unit(m, sim::UnitKind::DefensePost, 2, tile_at(m, 3, 30), sim::UnitData{built});
  const u32 front[] = {tile_at(m, 4, 31)};
  EXPECT_EQ(post_cover_labels(m, 1, {}, front), std::vector<std::string>{"(2,30)"});
  const u32 skip[] = {tile_at(m, 2, 30)};
  EXPECT_TRUE(post_cover_labels(m, 1, skip, front).empty());
  const sim::Unit& near_post = m.units[m.units.size() - 3];
  const sim::Unit& rival_post = m.units.back();
  EXPECT_TRUE(post_covers_front(m, near_post, 1, {}, front));
  EXPECT_FALSE(post_covers_front(m, near_post, 1, skip, front)) << "a skipped post";
  EXPECT_FALSE(post_covers_front(m, rival_post, 1, {}, front)) << "another realm's post";
  EXPECT_FALSE(post_covers_front(m, m.units[m.units.size() - 2], 1, {}, front)) << "out of reach";
  EXPECT_EQ(active_attack_ids(m, 1), std::vector<u32>{});
}

// The structure a pointer hovers: a leader in the field before a nearer
// Stronghold; a leader in its bunker passed over; nothing beyond the reaches.
TEST(CaptureStagingQueries, TheLeaderOrStrongholdUnderThePointer) {
  sim::Match m = hand_built_match(40, 40, 2);
  const u32 at = tile_at(m, 10, 10);
  add_unit(m, sim::UnitKind::Stronghold, 2, tile_at(m, 11, 10), sim::UnitData{sim::UnitData::Structure{}});
  add_unit(m, sim::UnitKind::Leader, 1, tile_at(m, 12, 10), sim::UnitData{sim::UnitData::Leader{}});
  EXPECT_EQ(leader_or_stronghold_near(m, at), sim::unit_id_of(m, 1)) << "the leader 2 tiles away";
  std::get<sim::UnitData::Leader>(m.units[1].data.value).inside = true;
  EXPECT_EQ(leader_or_stronghold_near(m, at), sim::unit_id_of(m, 0)) << "the leader in its bunker is passed over";
  EXPECT_EQ(leader_or_stronghold_near(m, tile_at(m, 16, 10)), std::nullopt) << "5 tiles from the Stronghold";
  EXPECT_EQ(leader_or_stronghold_near(m, tile_at(m, 14, 10)), sim::unit_id_of(m, 0)) << "3 tiles from the Stronghold";
}

// The online page's form as a saved form leaves it: its three texts, no
// refusal and the server's fold shut, whatever the page held before.
// One line per entry of a Wanderburg's disc, "nobody" for the free land.
TEST(CaptureSceneSupport, TheDiscsLines) {
  sim::Match m = land_match(20, 10, 2);
  m.players[2].name = "Zug";
  const sim::DiscEntry disc[] = {{.pressure = 1234.6, .share = 0.25, .lean = 0.1234, .realm = 2},
                                 {.pressure = 0.0, .share = 0.0512, .lean = 0.02, .realm = 0}};
  EXPECT_EQ(disc_lines(m, disc),
            (std::vector<std::string>{"Zug brings 1235 to the disc, erodes with 25.0% of its land, weight 0.123",
                                      "nobody brings 0 to the disc, erodes with 5.1% of its land, weight 0.020"}));
  EXPECT_TRUE(disc_lines(m, {}).empty());
}

TEST(CaptureSceneSupport, TheFormStateOfASavedForm) {
  const net::NetForm saved{.server = "wss://relay.example/", .name = "Ada", .key = "k3y"};
  const hud::NetFormPage page = net_form_state(saved);
  EXPECT_EQ(page.form, saved);
  EXPECT_EQ(page.error, std::nullopt);
  EXPECT_FALSE(page.advanced_open);
  hud::NetFormPage held{.form = {}, .error = "refused", .advanced_open = true};
  held = net_form_state(net::NetForm{});
  EXPECT_EQ(held, hud::NetFormPage{});
}

TEST(CaptureSceneSupport, WordsAndTexts) {
  struct Word {
    bool (*test)(std::string_view);
    std::string_view text;
    bool holds;
  };
  const Word words[] = {
      {is_air_word, "AIR", true},           {is_air_word, "Air", true},
      {is_air_word, "air ", false},         {is_aim_word, "aim", true},
      {is_laser_word, "Laser", true},       {is_end_word, "END", true},
      {is_flag_late_word, "flag-late", true}, {is_front_word, "fronts", false},
      {is_air_scene, "air-phone-card-row", false}, {is_air_scene, "air-phone-card-rows", true},
      {is_air_scene, "air-", true},         {is_air_scene, "Air-card-row", false},
      {is_air_scene, "air", false},         {is_bomber_scene, "bomber-down", true},
      {is_bomber_scene, "Bomber-down", false}, {is_modes_or_help, "help", true},
      {is_modes_or_help, "help:Air", true}, {is_modes_or_help, "Modes", false},
      {is_modes_or_help, "hel", false},     {is_close_up_scene, "far-factory-lab-2", true},
      {is_close_up_scene, "lab-tiers", true}, {is_close_up_scene, "lab-tiers!", false},
      {is_warning_shot_scene, "warning-shot-far", true}, {is_warning_shot_scene, "Warning-shot", false},
      {is_warning_shot_scene, "warning-shots", false},
  };
  for (const Word& w : words) EXPECT_EQ(w.test(w.text), w.holds) << w.text;
  EXPECT_EQ(clocks_choice("CLOCKS"), 0);
  EXPECT_EQ(clocks_choice("clocks-bell"), 1);
  EXPECT_EQ(clocks_choice("clocks bell"), 2);
  EXPECT_EQ(clocks_choice(""), 2);
  EXPECT_EQ(focus_word_kind("Missile Silo"), 0);
  EXPECT_EQ(focus_word_kind("Wanderburg"), 1);
  EXPECT_EQ(focus_word_kind(""), 1);
  const std::vector<std::string> modes = {"classic", "nosuch", "doomsday"};
  EXPECT_EQ(count_known_modes(modes), 1u);
  EXPECT_EQ(research_by_name("jet age"), sim::TechId::JetAge);
  EXPECT_EQ(research_by_name("LASERSATELLITE"), sim::TechId::LaserSatellite);
  EXPECT_EQ(research_by_name("warp drive"), std::nullopt);
  const std::vector<std::string> seas = {"land", "sea"}, cantons = {"Cantons"};
  EXPECT_TRUE(list_has_sea(seas));
  EXPECT_FALSE(list_has_sea(cantons));
  EXPECT_TRUE(list_has_cantons(cantons));
  EXPECT_TRUE(option_text_is(std::string("a"), "a"));
  EXPECT_FALSE(option_text_is(std::nullopt, "a"));

  sim::Match m = half_sea_match(10, 4, 2);
  give_tile(m, tile_at(m, 6, 1), 1);
  give_tile(m, tile_at(m, 7, 1), 2);
  m.players[1].alive = false;  // surrendered: its land is still its own
  MatchSession session(std::move(m), view::View{}, 1);
  EXPECT_EQ(describe_tile(nullptr, 0), std::nullopt);
  EXPECT_EQ(describe_tile(&session, tile_at(session.match, 1, 1)), "the sea");
  EXPECT_EQ(describe_tile(&session, tile_at(session.match, 8, 1)), "open land");
  EXPECT_EQ(describe_tile(&session, tile_at(session.match, 6, 1)), "your land") << "surrendered, still its own";
  EXPECT_EQ(describe_tile(&session, tile_at(session.match, 7, 1)), "the land of R2");
  session.local_realm.reset();
  EXPECT_EQ(describe_tile(&session, tile_at(session.match, 6, 1)), "the land of R1");
  EXPECT_EQ(realm_name_or_nobody(session.match, 0), "nobody");
  EXPECT_EQ(on_realm_note(session.match, 2), " (on R2 as things stand)");
  EXPECT_EQ(nothing_text(), "nothing");
}

TEST(CaptureSceneSupport, PointerRingsReportsAndLists) {
  struct Step {
    u64 state;
    u8 kind;
    std::vector<std::string> events;
  };
  const auto names = [](const std::vector<ui::Event>& events) {
    std::vector<std::string> out;
    for (const ui::Event& e : events) {
      if (std::holds_alternative<ui::event::PointerMoved>(e)) out.push_back("moved");
      else if (const auto* b = std::get_if<ui::event::PointerButton>(&e)) out.push_back(b->pressed ? "down" : "up");
      else if (std::holds_alternative<ui::event::PointerGone>(e)) out.push_back("gone");
      else out.push_back("other");
    }
    return out;
  };
  const Step steps[] = {
      {1, 0, {"moved", "down"}}, {1, 1, {"moved"}}, {1, 2, {"up", "gone"}}, {1, 3, {}},
      {3, 0, {}},                {7, 1, {}},        {10, 2, {}},            {27, 0, {}},
      {4, 0, {"moved", "down"}},
  };
  for (const Step& s : steps) {
    std::vector<ui::Event> events;
    EXPECT_EQ(scripted_pointer_step(s.state, 2.5, s.kind, 3, 4, events), (ScriptedPointer{s.state, s.kind, 3, 4, 2.5}));
    EXPECT_EQ(names(events), s.events) << "state " << s.state << " kind " << int{s.kind};
  }
  std::vector<ui::Event> quiet;
  EXPECT_EQ(scripted_pointer_step(12, 1.5, 0, 3, 4, quiet), (ScriptedPointer{12, 0, 3, 4, 1.5}));
  EXPECT_TRUE(quiet.empty()) << "state 12 adds nothing and still gives its step";
  std::vector<ui::Event> placed;
  scripted_pointer_step(1, 0, 0, 3, 4, placed);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(std::get<ui::event::PointerButton>(placed[1]).pos, (ui::Pos2{3, 4}));

  const sim::Match m = hand_built_match(10, 10, 2);
  EXPECT_EQ(marker_ring(*m.map, tile_at(m, 2, 3), 4, 5, false),
            (std::vector<MarkerRing>{{2.5f, 3.5f, 4, 5, {1.0f, 0.3608f, 0.3608f, 0.55f}}}));
  EXPECT_EQ(marker_ring(*m.map, tile_at(m, 2, 3), 4, 5, true),
            (std::vector<MarkerRing>{{2.5f, 3.5f, 4, 5, {0.3686f, 0.8902f, 0.4353f, 0.55f}}}));
  EXPECT_EQ(green_marker_ring(*m.map, 0, 1, 2), marker_ring(*m.map, 0, 1, 2, true));
  // An armed silo's launch preview goes to the view's marks, its text to the caller.
  hud::SamThreatEstimate scene;
  scene.discs = {{.x = 4.5f, .z = 6.5f, .reach = 70, .colour = hud::SAM_DISC_READY}};
  scene.guards = {{8.5f, 9.5f}};
  scene.lines = {{.from = {1, 2}, .to = {3, 4}, .colour = hud::FLIGHT_CLEAR}};
  scene.chip = "1 SAM in range";
  view::View shown;
  EXPECT_EQ(install_scene_state(scene, shown), scene.chip);
  ASSERT_EQ(shown.marks.range_rings.size(), 2u);
  EXPECT_EQ(shown.marks.range_rings[0].radius, 70.0f);
  EXPECT_EQ(shown.marks.range_rings[1].x, 8.5f);
  ASSERT_EQ(shown.marks.order_paths.size(), 1u);
  EXPECT_EQ(shown.marks.order_paths[0].to_z, 4.0f);
  EXPECT_FALSE(shown.marks.stretch) << "no flight from a silo: no stretch";
  ASSERT_TRUE(shown.marks.aim);
  EXPECT_EQ(shown.marks.aim->kind, static_cast<u8>(sim::NukeKind::Atom));
  // A Hydrogen bomb's flight from its silo: its zones at the target, the flight highlighted.
  scene.kind = sim::NukeKind::Hydrogen;
  scene.flight = 1;
  scene.from_to = {1, 2, 401, 2};
  scene.window = 0.375f;
  scene.target = {401, 2};
  scene.marker = hud::MARKER_ALLY;
  install_scene_state(scene, shown);
  ASSERT_TRUE(shown.marks.aim);
  EXPECT_EQ(shown.marks.aim->kind, static_cast<u8>(sim::NukeKind::Hydrogen));
  EXPECT_FLOAT_EQ(shown.marks.aim->x, 401.0f);
  EXPECT_FLOAT_EQ(shown.marks.aim->opacity, 1.0f);
  ASSERT_TRUE(shown.marks.stretch);
  EXPECT_FLOAT_EQ(shown.marks.stretch->to_x, 401.0f);
  EXPECT_FLOAT_EQ(shown.marks.stretch->margin, 0.375f);
  scene.flight = 0;
  scene.chip.reset();
  EXPECT_EQ(install_scene_state(scene, shown), std::nullopt) << "a refused aim has no text";
  EXPECT_FALSE(shown.marks.stretch);
  const sim::DiscEntry disc[] = {{120.4, 0.1234, 0.4564, 2}, {3, 0.5, 1.25, 0}};
  EXPECT_EQ(siege_contributor_lines(m, disc),
            (std::vector<std::string>{"R2 brings 120 to the disc, erodes with 12.3% of its land, weight 0.456",
                                      "nobody brings 3 to the disc, erodes with 50.0% of its land, weight 1.250"}));

  SpearheadTally area{.inside = {1, 2, 3}, .outside = {4, 5}, .front_in = 0, .front_out = 4, .pusher = 1, .other = 2};
  const std::vector<u16> owners = {0, 1, 1, 2, 1, 0};
  EXPECT_EQ(disc_report(area, owners), "taken in the disc 2 (2.0 tiles deep over its 0 front tiles), outside it within "
                                       "90 tiles 1 (0.2 deep over 4)");

  std::vector<u8> codes;
  for (const u8 c : {3, 5, 3, 1, 5, 0}) push_unique_code(codes, c);
  EXPECT_EQ(codes, (std::vector<u8>{3, 1, 0})) << "5 never, and each code once";
  sim::Match war = hand_built_match(10, 10, 3);
  sim::AttackState running, ended;
  running.attacker = 1, running.target = 2, running.front = {5, 7};
  ended.attacker = 1, ended.target = 3, ended.front = {9}, ended.finished = true;
  war.attacks = {running, ended};
  EXPECT_EQ(tiles_attacked_in(war, 2), (std::set<u32>{5, 7}));
  EXPECT_TRUE(tiles_attacked_in(war, 3).empty());
  EXPECT_EQ(realms_attacked_by(war, 1), (std::set<u16>{2}));
  EXPECT_TRUE(realms_attacked_by(war, 2).empty());
  EXPECT_EQ(keys_in_state({{1, 2}, {4, 2}, {5, 1}}, 2), (std::set<u16>{1, 4}));
  EXPECT_TRUE(keys_in_state({{1, 2}}, 3).empty());

  sim::Sweep a, b;
  a.step = 3, a.path.resize(40);
  b.step = 12, b.path.resize(12);
  const sim::Sweep beams[] = {a, b};
  EXPECT_EQ(beam_progress_text(beams), " beam at 3/40 beam at 12/12");
  EXPECT_EQ(beam_progress_text({}), "");

  // The close framing's two tables: "cut" and the two far chains keep their
  // distance, the other trench states come closer on a phone; of the rest only
  // the close map states come closer, and only on a phone.
  struct Distance {
    std::string_view state;
    bool phone;
    bool listed;
    f32 distance;
  };
  const Distance distances[] = {
      {"chain-near", false, true, 100}, {"chain-near", true, true, 60},   {"cut", true, true, 100},
      {"water-gap", true, true, 60},    {"chain-far", true, true, 100},   {"chain-400", true, true, 100},
      {"mines", true, false, 45},       {"mines", false, false, 100},     {"map-fitting", true, false, 45},
      {"card", true, false, 100},       {"count-plain", true, false, 100},
  };
  for (const Distance& d : distances) {
    const PicksDemoClose close = picks_demo_close_factor(d.state, 100, d.phone);
    EXPECT_EQ(close.listed, d.listed) << d.state;
    EXPECT_FLOAT_EQ(close.distance, d.distance) << d.state;
  }
}

TEST(CaptureSceneSupport, SceneQueries) {
  sim::Match m = land_match(20, 20, 3);
  sim::UnitData::Fortress hull;
  hull.path = {1, 2, 3};
  hull.step = 2;
  add_unit(m, sim::UnitKind::Fortress, 1, tile_at(m, 5, 4), sim::UnitData{hull});
  add_unit(m, sim::UnitKind::Fortress, 2, tile_at(m, 5, 6), sim::UnitData{hull});
  snap_fortress_to_tile(m, tile_at(m, 5, 5));
  EXPECT_EQ(m.units[0].tile, tile_at(m, 5, 5)) << "two at 1.0: the lower slot moves";
  EXPECT_TRUE(m.units[0].data.get_if<sim::UnitData::Fortress>()->path.empty());
  EXPECT_EQ(m.units[1].tile, tile_at(m, 5, 6));

  for (u32 i = 1; i <= 3; ++i) m.players[i].start = tile_at(m, 4 * i, 10);
  EXPECT_EQ(free_spot_near_centre(m), std::nullopt) << "every land tile within 32 of a start";
  m.players[2].kind = sim::RealmKind::Tribe;
  give_tile(m, 1, 2);
  give_tile(m, 2, 3);
  EXPECT_FALSE(target_land_filter(m, 1, 1, 1)) << "a tribe's in mode 1";
  EXPECT_TRUE(target_land_filter(m, 1, 1, 2));
  EXPECT_FALSE(target_land_filter(m, 1, 0, 2)) << "any owned tile in mode 0";
  EXPECT_TRUE(target_land_filter(m, 1, 0, 3));
  // The search over tiles 0..5 around (4, 0.5): tiles 3 and 4 lie equally near.
  const auto search = [&](u8 mode) {
    std::optional<std::pair<f32, u32>> best;
    for (u32 t = 0; t < 6; ++t) best = nearest_target_land(m, LandSearch{1, mode, 4.0f, 0.5f}, best, t);
    return best;
  };
  EXPECT_EQ(search(0), (std::pair<f32, u32>{0.25f, 3})) << "unowned land, the earlier of equals";
  EXPECT_EQ(search(1), (std::pair<f32, u32>{2.25f, 2})) << "a rival's, not the tribe's";
  const u32 line[] = {tile_at(m, 0, 0), tile_at(m, 3, 4), tile_at(m, 10, 10)};
  EXPECT_EQ(count_seated_realms_after(m, 0), 3u) << "Nobody is not seated";
  EXPECT_EQ(count_seated_realms_after(m, 2), 2u);
  m.players[3].seated = false;
  EXPECT_EQ(count_seated_realms_after(m, 2), 1u);
  EXPECT_EQ(count_seated_realms_after(m, 4), 0u) << "exactly the list's length";
  EXPECT_EQ(count_seated_realms_after(m, 40), 0u);
  m.players[3].seated = true;
  EXPECT_EQ(count_tiles_within(*m.map, line, tile_at(m, 0, 0), 5.0), 2u);
  EXPECT_EQ(count_water_tiles(*m.map, line), 0u);

}

TEST(CaptureSceneSupport, NearestLandNotOursTakesAnyOtherOwner) {
  // Tiles 0..5 of the first row around (4, 0.5): tiles 3 and 4 lie 0.25 away,
  // tiles 2 and 5 2.25 away.
  sim::Match m = land_match(20, 20, 3);
  m.players[2].kind = sim::RealmKind::Tribe;
  give_tile(m, 2, 2);
  give_tile(m, 3, 1);
  give_tile(m, 4, 1);
  const auto search = [&] {
    std::optional<std::pair<f32, u32>> best;
    for (u32 t = 0; t < 6; ++t) best = nearest_land_not_ours(m, LandSearch{1, 1, 4.0f, 0.5f}, best, t);
    return best;
  };
  EXPECT_EQ(search(), (std::pair<f32, u32>{2.25f, 2})) << "a tribe's land counts; the earlier of equals";
  give_tile(m, 2, 1);
  EXPECT_EQ(search(), (std::pair<f32, u32>{2.25f, 5})) << "unowned land counts, the realm's own does not";
  for (u32 t = 0; t < 6; ++t) give_tile(m, t, 1);
  EXPECT_EQ(search(), std::nullopt) << "all of it the realm's";
}

TEST(CaptureSceneSupport, TheFreeSpotNearTheCentreKeepsAwayFromEveryStart) {
  // Starts at (10, 40) and (70, 40): the middle (40, 40) lies 30 from both.
  sim::Match m = land_match(80, 80, 3);
  m.players[1].start = tile_at(m, 10, 40);
  m.players[2].start = tile_at(m, 70, 40);
  EXPECT_EQ(free_spot_near_centre(m), tile_at(m, 40, 28)) << "12 rows off, above and below: the earlier";
  m.settings.mode = sim::Mode::Doomsday;
  EXPECT_EQ(free_spot_near_centre(m), std::nullopt) << "62 tiles from both starts: nowhere on the map";
  m.players[2].start.reset();
  EXPECT_EQ(free_spot_near_centre(m), tile_at(m, 72, 40)) << "a realm without a start keeps nothing off";
}

TEST(CaptureSceneSupport, NukedShotTarget) {
  sim::Match m = hand_built_match(600, 4, 3);
  m.players[2].kind = sim::RealmKind::Nation;
  for (u16 r = 1; r <= 3; ++r) m.players[r].start = tile_at(m, r, 0);
  give_tile(m, tile_at(m, 300, 1), 2);
  give_tile(m, tile_at(m, 250, 1), 3);
  give_tile(m, tile_at(m, 100, 1), 2);  // too near the point
  const std::pair<f32, f32> point{0.5f, 1.5f};
  EXPECT_FALSE(nuked_shot_ok(m, 1, point, false, tile_at(m, 100, 1)));
  EXPECT_EQ(nuked_shot_target(m, 1, point, false, 0, m.map->tile_count()), tile_at(m, 250, 1));
  EXPECT_EQ(nuked_shot_target(m, 1, point, true, 0, m.map->tile_count()), tile_at(m, 300, 1)) << "nations only";
  m.tile_unit[tile_at(m, 300, 1)] = 1;
  EXPECT_EQ(nuked_shot_target(m, 1, point, true, 0, m.map->tile_count()), std::nullopt) << "never under a unit";
  EXPECT_FALSE(nuked_shot_ok(m, 2, point, false, tile_at(m, 300, 1))) << "never the seat's own";
  m.tile_unit[tile_at(m, 300, 1)] = 0;
  m.players[2].start.reset();
  EXPECT_TRUE(nuked_shot_ok(m, 1, point, true, tile_at(m, 300, 1))) << "seated and alive, with or without a start";
  m.players[2].seated = false;
  EXPECT_FALSE(nuked_shot_ok(m, 1, point, true, tile_at(m, 300, 1))) << "an unseated realm builds no silo";
}

TEST(CaptureSceneSupport, RivalLandAt) {
  struct Case {
    const char* what;
    u16 owner;
    u32 x, y;
    RivalLand land;
  };
  // Realm 1 looks; realm 3 is its ally and realm 4 is out of the match.
  sim::Match m = hand_built_match(20, 10, 4);
  m.diplomacy->alliances.push_back({.a = 1, .b = 3});
  m.players[4].alive = false;
  for (const Case& c : std::array{
           Case{"free land", 0, 10, 5, {0, false}},
           Case{"the viewer's own", 1, 10, 5, {1, false}},
           Case{"a rival's land", 2, 10, 5, {2, true}},
           Case{"an ally's land is foreign too", 3, 10, 5, {3, true}},
           Case{"a realm out of the match", 4, 10, 5, {4, false}},
           Case{"an owner past the realm list", 9, 10, 5, {9, false}},
           Case{"a rival's water", 2, 0, 0, {2, false}},
       }) {
    const u32 t = tile_at(m, c.x, c.y);
    m.tile_owner[t] = c.owner;
    EXPECT_EQ(rival_land_at(m, 1, t), c.land) << c.what;
  }
}


TEST(CultureShots, TheItemDemosNames) {
  struct Case {
    std::string_view name;
    ItemDemoMode mode;
    bool single_charge;
  };
  const Case cases[] = {
      {"Trojan Horse-Open", {"trojanhorse", false, true}, true},
      {"trojan_horse_open", {"trojanhorse", false, true}, true},
      {"trojan-horse-open-aim", {"trojanhorse", true, true}, true},
      {"horse-strike", {"horse", false, true}, true},
      {"horse-inland-aim", {"horseinland", true, false}, true},
      {"delivery-strike", {"delivery", false, true}, true},
      {"RATIONS", {"rations", false, false}, false},
      {"great raid aim", {"greatraid", true, false}, false},
      {"nuke", {"nuke", false, false}, false},
      {"Nuke-Aim", {"nuke", true, false}, false},
      {"aim", {"", true, false}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(item_demo_mode(c.name), c.mode) << c.name;
    EXPECT_EQ(item_demo_single_charge(normalised_item_name(c.name)), c.single_charge) << c.name;
  }
  // The parade frames 1.7 times its reach within 170 to 520.
  EXPECT_EQ(parade_focus_distance(50), 170.0f);
  EXPECT_EQ(parade_focus_distance(200), 340.0f);
  EXPECT_EQ(parade_focus_distance(400), 520.0f);
  // A refused horse lists every event of its tick, none as [].
  EXPECT_EQ(horse_refused_line({}), "SEA_HORSE_STAGE refused: []");
  const sim::Event refused{sim::events::Refused{.player = 2, .reason = "no charge left"}};
  EXPECT_EQ(horse_refused_line(std::span(&refused, 1)),
            "SEA_HORSE_STAGE refused: [" + sim::event_debug_text(refused) + "]");
}

TEST(CultureShots, TheMapScans) {
  // Realm 1 holds columns 0 to 4; realm 2 two tiles equally far from (2, 5).
  sim::Match m = land_match(20, 10, 3);
  sim::testing::claim_rect(m, 1, 0, 0, 4, 9);
  sim::tile_owner_change(m, tile_at(m, 9, 7), 2);
  sim::tile_owner_change(m, tile_at(m, 9, 3), 2);
  EXPECT_EQ(cultureshot_scan(m, 1, tile_at(m, 2, 5), 20), tile_at(m, 9, 3)) << "the upper of two equals";
  EXPECT_EQ(cultureshot_scan(m, 1, tile_at(m, 2, 5), 7), std::nullopt) << "beyond the radius";
  EXPECT_EQ(nearest_own_land(m, 1, tile_at(m, 9, 5), 10), tile_at(m, 4, 5));
  // The first rival land touching the realm, in row order.
  sim::tile_owner_change(m, tile_at(m, 5, 6), 2);
  sim::tile_owner_change(m, tile_at(m, 5, 4), 2);
  EXPECT_EQ(first_rival_border_land(m, 1, tile_at(m, 4, 5), 2), tile_at(m, 5, 4));
  sim::testing::ally(m, 1, 2);
  EXPECT_EQ(first_rival_border_land(m, 1, tile_at(m, 4, 5), 2), std::nullopt) << "an ally is no rival";
  EXPECT_EQ(cultureshot_scan(m, 1, tile_at(m, 2, 5), 20), std::nullopt);
  // Home: near the mean of the border (column 4), or a one-tile realm's tile.
  EXPECT_EQ(realm_home_tile(m, 1), tile_at(m, 4, 4));
  EXPECT_EQ(realm_centre_tile(m, 3), std::nullopt) << "no border, no centre";
  sim::tile_owner_change(m, tile_at(m, 19, 0), 3);
  EXPECT_EQ(realm_home_tile(m, 3), tile_at(m, 19, 0));
  // The centre is the border's mean as it stands, owned or not.
  EXPECT_EQ(realm_centre_tile(m, 2), tile_at(m, 7, 5)) << "between four lone tiles";
  EXPECT_EQ(realm_centre_tile(m, 3), tile_at(m, 19, 0));
}

TEST(CultureShots, TheHandDemosStateAndHover) {
  struct Case {
    std::string_view state;
    HandDemoState read;
  };
  const Case cases[] = {
      {"cards", {"cards", std::nullopt}},       {"hover", {"hover", std::nullopt}},
      {"hover:0", {"hover", 0}},                {"hover:9", {"hover", 9}},
      {"hover:+1", {"hover", 1}},               {"hover:x", {"hover", std::nullopt}},
      {"hover:", {"hover", std::nullopt}},      {"hover:-1", {"hover", std::nullopt}},
      {"hover:1:2", {"hover", std::nullopt}},   {"hover:99999999999999999999", {"hover", std::nullopt}},
      {"burst:3", {"burst", 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(hand_demo_state(c.state), c.read) << c.state;

  // Two cards of a hand of three at most: the lifted one is the card under the
  // pointer, the upper card not (the HUD looks from the top card down).
  const hud::HandLayout l = hud::card_hand_layout(ui::Rect{{0, 0}, {1920, 1080}}, 3);
  struct Hover {
    std::optional<u64> card;
    u64 lifted;
  };
  for (const Hover h : {Hover{0, 0}, Hover{1, 1}, Hover{9, 1}, Hover{std::nullopt, 1}}) {
    const HandHover at = hand_hover_pointer(l, 2, h.card);
    EXPECT_EQ(at.card, h.lifted) << h.lifted;
    EXPECT_TRUE(hud::hand_card_hit(l, 2, h.lifted, false, at.pointer)) << h.lifted;
    if (h.lifted == 0) {
      EXPECT_FALSE(hud::hand_card_hit(l, 2, 1, false, at.pointer));
    }
  }
  EXPECT_EQ(hand_hover_pointer(l, 0, 3).card, 0u) << "an empty hand has its slot";
  // The docked hand: the card at the slot's centre.
  hud::HandLayout docked = l;
  docked.docked = true;
  const HandHover d = hand_hover_pointer(docked, 1, std::nullopt);
  EXPECT_FLOAT_EQ(d.pointer.x, docked.hand.center().x + 4);
  EXPECT_FLOAT_EQ(d.pointer.y, docked.hand.center().y + 10);
}

TEST(CultureShots, TheHandDemosChargesAndLines) {
  sim::Match m = land_match(8, 8, 3);
  m.settings.cultures = true;
  m.tick = 500;
  struct Case {
    sim::Culture culture;
    std::string_view word;
    u8 charges;
    bool halved;
    std::optional<std::string_view> aim;
  };
  const Case cases[] = {
      {sim::Culture::Egypt, "cards", 2, false, std::nullopt},
      {sim::Culture::NorthKorea, "cards", 1, false, std::nullopt},
      {sim::Culture::Egypt, "burst", 2, true, std::nullopt},
      {sim::Culture::Switzerland, "burst", 2, false, std::nullopt},
      {sim::Culture::Switzerland, "drag", 2, false, std::nullopt},
      {sim::Culture::Poland, "drag", 2, false, "great-raid-aim"},
      {sim::Culture::Greece, "burst", 2, false, "trojan-horse-aim"},
      {sim::Culture::Usa, "drag", 2, false, "freedom-delivery-aim"},
      {sim::Culture::NorthKorea, "burst", 1, false, "doomsday-aim"},
      {sim::Culture::Poland, "hover", 2, false, std::nullopt},
      {sim::Culture::Egypt, "empty", 0, false, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::set_realm_culture(m, 1, c.culture);
    sim::Realm& r = m.players[1];
    r.troops = 800;
    r.workers = 400;
    r.gold = 5;
    r.item_running = sim::CultureItem{};
    const sim::CultureCard& card = *sim::culture_by_id(c.culture);
    EXPECT_EQ(hand_aim_staging(c.word, card.item), c.aim) << c.word;
    EXPECT_EQ(set_hand_charges(m, 1, c.word), c.charges) << c.word;
    EXPECT_EQ(sim::item_charges(r), c.charges);
    EXPECT_EQ(r.troops, c.halved ? 400.0 : 800.0) << c.word;
    EXPECT_EQ(r.workers, c.halved ? 200.0 : 400.0) << c.word;
    EXPECT_EQ(r.gold, 1e12);
    EXPECT_FALSE(r.item_running) << "no item keeps running";
  }
  // Empty: a due charge comes two fifths of the cooldown on; a later one stays.
  sim::set_realm_culture(m, 1, sim::Culture::Egypt);
  const u32 cooldown = sim::culture_by_id(sim::Culture::Egypt)->charge_interval;
  sim::next_charge_at(m.players[1]) = 500;
  set_hand_charges(m, 1, "empty");
  EXPECT_EQ(sim::next_charge_at(m.players[1]), 500 + 2 * cooldown / 5);
  sim::next_charge_at(m.players[1]) = 501;
  m.players[1].gold = 3e12;
  set_hand_charges(m, 1, "empty");
  EXPECT_EQ(sim::next_charge_at(m.players[1]), 501u);
  EXPECT_EQ(m.players[1].gold, 3e12) << "more gold is kept";

  EXPECT_EQ(hand_demo_line("hover:1", "Cairo", 2, sim::ItemKind::Rations),
            "--demo-hand hover:1: Cairo holds 2 Dates and Milk cards");
  EXPECT_EQ(hand_demo_line("empty", "Bern", 0, sim::ItemKind::Reduit), "--demo-hand empty: Bern holds 0 R\u00e9duit cards");
  EXPECT_EQ(item_aim_text(std::nullopt), "None");
  hud::ItemAimMarks aim{.attack = 3, .hint = "too far", .x = 12.5f, .y = 40.0f, .bombs_short = true};
  EXPECT_EQ(item_aim_text(aim), "Some(Aim { ok: false, why: Some(\"too far\"), attack: Some(3), silo: None, "
                                "short: true, airport: None, at: (12.5, 40.0) })");
}

// A painted text of the caption list: its words, colour and font.
struct CaptionText {
  std::string text;
  ui::Color32 colour;
  ui::FontId font;
  friend bool operator==(const CaptionText&, const CaptionText&) = default;
};

TEST(CultureShots, CaptionRowsAndTheClosingLine) {
  using Text = CaptionText;
  const ui::Color32 light = ui::Color32::from_rgb(242, 244, 248), gold = ui::Color32::from_rgb(255, 205, 82);
  struct Case {
    const char* name;
    std::vector<std::string> captions;
    std::optional<f32> touch_scale;
    std::vector<Text> want;
  };
  const Case cases[] = {
      {"one caption: it and the closing line", {"The gate opens"}, std::nullopt,
       {{"The gate opens", light, ui::body_font(13)}, {"Seen from the hill", gold, ui::body_font(13)}}},
      {"three: the closing line only after the third", {"One", "Two", "Three"}, std::nullopt,
       {{"One", light, ui::body_font(13)},
        {"Two", light, ui::body_font(13)},
        {"Three", light, ui::body_font(13)},
        {"Seen from the hill", gold, ui::body_font(13)}}},
      {"a touch scale sizes the font 15 to a scale", {"One"}, 2.0f,
       {{"One", light, ui::body_font(30)}, {"Seen from the hill", gold, ui::body_font(30)}}},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{{320, 180}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    hud::Hud hud;
    hud.touch_scale = c.touch_scale;
    const ui::LayerId layer{ui::Order::Background, ui::Id::make("captions_test")};
    std::vector<Text> got;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Ui ui(ctx, layer, layer.id, ctx.screen_rect());
      for (usize i = 0; i < c.captions.size(); ++i)
        culture_caption_row(ui, c.captions[i], hud, i, c.captions, "Seen from the hill");
      for (const ui::ClippedShape& s : ctx.graphics().list(layer))
        if (const auto* t = std::get_if<ui::TextShape>(&s.shape))
          got.push_back({t->galley->text(), t->galley->job->sections.at(0).format.color,
                         t->galley->job->sections.at(0).format.font_id});
    });
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(CultureShots, TheGroundHelpersAndTheFirstNeighbour) {
  // Realm 1 holds columns 0 to 9, realm 2 columns 15 to 19; nobody between.
  sim::Match m = land_match(20, 10, 3);
  sim::testing::claim_rect(m, 1, 0, 0, 9, 9);
  sim::testing::claim_rect(m, 2, 15, 0, 19, 9);
  EXPECT_EQ(first_bordering_realm(m, 1), std::nullopt) << "no neighbour across the empty columns";
  sim::tile_owner_change(m, tile_at(m, 10, 5), 3);
  const std::optional<BorderTileRival> facing = border_tile_rival(m, 1, tile_at(m, 9, 5), tile_at(m, 0, 5));
  ASSERT_TRUE(facing);
  EXPECT_DOUBLE_EQ(facing->distance, 9.0) << "the distance is the own tile's";
  EXPECT_EQ(facing->tile, tile_at(m, 9, 5));
  EXPECT_EQ(facing->rival, 3);
  sim::testing::ally(m, 1, 3);
  EXPECT_EQ(first_bordering_realm(m, 1), 3) << "an ally is a neighbour all the same";
  EXPECT_EQ(border_tile_rival(m, 1, tile_at(m, 9, 5), tile_at(m, 0, 5)), std::nullopt) << "but no rival";
  // Ahead: at least two tiles past (5.5, 5.5) going right, in row order.
  const std::vector<u32> ahead = own_tiles_ahead(m, 1, tile_at(m, 5, 5), 3, {5.5f, 5.5f}, {1.0f, 0.0f}, 2.0f);
  EXPECT_EQ(ahead, (std::vector<u32>{tile_at(m, 7, 3), tile_at(m, 7, 4), tile_at(m, 7, 5), tile_at(m, 8, 5),
                                     tile_at(m, 7, 6), tile_at(m, 7, 7)}));
  const u32 edge[] = {tile_at(m, 9, 5)};
  EXPECT_EQ(own_neighbour_nearest(m, 1, edge, tile_at(m, 0, 5)), tile_at(m, 8, 5));
  // More than 90 tiles ahead cedes nothing; 5 ahead gives columns 7 to 9 to
  // the nearest rival (realm 3 is a friend, so realm 2).
  const u32 before = m.players[1].tiles;
  EXPECT_EQ(cede_ground_toward_rival(m, 1, tile_at(m, 2, 5), 91.0f), std::nullopt);
  EXPECT_EQ(m.players[1].tiles, before);
  EXPECT_EQ(cede_ground_toward_rival(m, 1, tile_at(m, 2, 5), 5.0f), (CededGround{2, tile_at(m, 6, 5)}));
  EXPECT_EQ(m.tile_owner[tile_at(m, 7, 0)], 2);
  EXPECT_EQ(m.tile_owner[tile_at(m, 6, 9)], 1);
  cede_tiles_around(m, 1, tile_at(m, 0, 0), 3);
  EXPECT_EQ(m.players[1].tiles, 0u) << "all of it lies within 13 tiles";
}

TEST(CultureShots, TheCavalrysRival) {
  // Realm 1 holds column 5; realm 2 the twelve tiles right of its upper part,
  // three of them highland; realm 3 the tiles below those.
  struct Case {
    const char* what;
    u32 rows_of_3;         // realm 3 holds rows 12 to 12 + rows_of_3 - 1 of column 6
    u32 highland_of_3;     // its first rows that are highland
    std::optional<CavalryRival> want;
  };
  const auto at = [](u32 x, u32 y) { return y * 12 + x; };
  const Case cases[] = {
      {"9 of 12 against 6 of 8: the lower realm", 8, 2, CavalryRival{2, 9, 12, at(6, 11)}},
      {"7 of 7 is too short a border", 7, 0, CavalryRival{2, 9, 12, at(6, 11)}},
      {"8 of 8 has the larger share", 8, 0, CavalryRival{3, 8, 8, at(6, 19)}},
  };
  for (const Case& c : cases) {
    sim::Match m = land_match(12, 20, 3);
    sim::TileMap map = *m.map;
    for (u32 t = 0; t < map.tile_count(); ++t) map.terrain[t] = sim::LAND_BIT;
    for (u32 y = 0; y < 3; ++y) map.terrain[at(6, y)] = sim::LAND_BIT | 20;
    for (u32 y = 12; y < 12 + c.highland_of_3; ++y) map.terrain[at(6, y)] = sim::LAND_BIT | 20;
    m.map = std::make_shared<const sim::TileMap>(std::move(map));
    sim::testing::claim_rect(m, 1, 5, 0, 5, 19);
    sim::testing::claim_rect(m, 2, 6, 0, 6, 11);
    sim::testing::claim_rect(m, 3, 6, 12, 6, 11 + c.rows_of_3);
    EXPECT_EQ(cavalry_rival(m, 1), c.want) << c.what;
  }
  EXPECT_EQ(cavalry_rival(land_match(12, 20, 3), 1), std::nullopt) << "no border at all";
}

TEST(CultureShots, TheGotthardsReachAndFire) {
  sim::Match m = land_match(60, 20, 3);
  const u32 g = tile_at(m, 10, 10);
  const auto attack = [&](u32 id, u16 attacker, f64 troops, std::initializer_list<u32> front, bool finished) {
    sim::AttackState a;
    a.id = id;
    a.attacker = attacker;
    a.target = 1;
    a.troops = troops;
    a.front = front;
    a.finished = finished;
    m.attacks.push_back(std::move(a));
  };
  attack(5, 2, 100, {tile_at(m, 32, 10), tile_at(m, 35, 10)}, false);
  attack(6, 3, 300, {tile_at(m, 55, 10)}, false);  // 45 tiles off
  attack(7, 3, 900, {tile_at(m, 12, 10)}, true);   // over
  attack(8, 3, 900, {tile_at(m, 13, 10)}, false);  // called back
  m.attacks.back().retreating = true;
  const std::vector<AttackInReach> near = attacks_in_reach(m, 1, g, 40);
  ASSERT_EQ(near, (std::vector<AttackInReach>{{5, tile_at(m, 32, 10), 2, 100}}));
  EXPECT_EQ(attacks_in_reach(m, 1, g, 46).size(), 2u);
  EXPECT_TRUE(attacks_in_reach(m, 1, g, 0).empty()) << "a fallen Gotthard reaches nothing";
  // One attack in reach is drawn three times: the light guns, then the heavy gun twice.
  std::vector<view::Gunfire> trails;
  draw_gotthard_fire(trails, m, 1, g, near);
  ASSERT_EQ(trails.size(), 3u);
  const std::pair<f32, u8> want[] = {{4.7f, 0}, {4.23f, 1}, {3.25f, 1}};
  for (usize i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(trails[i].born, want[i].first);
    EXPECT_EQ(trails[i].gun, want[i].second);
    EXPECT_FLOAT_EQ(trails[i].from_x, 10.5f);
    EXPECT_FLOAT_EQ(trails[i].to_x, 32.5f);
  }
}

// A world over the match with no renderer, its lines kept and its ticks counted.
struct UniqueWorld {
  CaptureWorld w;
  std::vector<std::string> said;
  std::vector<sim::Intent> given;
  u32 ticks = 0;
  Rig rig;
  UniqueWorld(sim::Match m, std::optional<u16> seat)
      : rig{*(w.session = std::make_unique<MatchSession>(std::move(m), view::View{}, seat)), w.hud, w.audio, nullptr,
            nullptr, [this] {
              given.insert(given.end(), w.session->pending.begin(), w.session->pending.end());
              w.session->pending.clear();
              ++ticks;
            }} {
    w.out = [this](std::string_view l) { said.emplace_back(l); };
  }
};

// deal: the hand's cards counted as dealt, so the painter keeps the staged
// flight 0.424 s in rather than starting one of its own.
TEST(CultureShots, TheHandDealtForTheDealState) {
  sim::Match m = land_match(8, 8, 3);
  m.settings.cultures = true;
  sim::set_realm_culture(m, 1, sim::Culture::Egypt);
  sim::item_charges(m.players[1]) = 2;
  UniqueWorld u(std::move(m), 1);
  EXPECT_EQ(stage_hand_pointer(u.w, CaptureInterfaceScale{}, "deal"), std::nullopt);
  const hud::HandState& hand = u.w.hud.hand;
  EXPECT_TRUE(hand.seen);
  EXPECT_EQ(hand.last_charges, 2);
  EXPECT_EQ(hand.fly_in_start, std::optional<f32>(-0.424f));
}

TEST(CultureShots, TheUniqueDemosRefusals) {
  const std::string unknown = "; gotthard, siege, camp, cavalry, leader, bunker, mourning, sister, mourned, "
                              "sister-seen or fallen";
  const std::string no_leader = "R1 has no Supreme Leader: it needs --culture northkorea and the spawn phase over";
  struct Case {
    std::optional<u16> seat;
    std::string_view name;
    std::string line;
  };
  const Case cases[] = {
      {std::nullopt, "gotthard", "--demo-unique needs --hud-as-player, so there is a realm to stage it for"},
      {std::nullopt, "nonsense", "--demo-unique needs --hud-as-player, so there is a realm to stage it for"},
      {1, "GOTTHARD", "--demo-unique: not a unique I know (GOTTHARD)" + unknown},
      {1, "sister_seen", "--demo-unique: not a unique I know (sister_seen)" + unknown},
      {1, "gotthard ", "--demo-unique: not a unique I know (gotthard )" + unknown},
      {1, "gotthard", "R1 has no Gotthard: it needs --culture switzerland and the spawn phase over"},
      {1, "siege", "R1 has no Gotthard: it needs --culture switzerland and the spawn phase over"},
      {1, "camp", "--demo-unique camp needs --culture greece"},
      {1, "cavalry", "--demo-unique cavalry: no rival with plains along the border"},
      {1, "leader", no_leader},
      {1, "bunker", no_leader},
      {1, "mourning", no_leader},
      {1, "sister", no_leader},
      {1, "mourned", no_leader},
      {1, "sister-seen", no_leader},
      {1, "fallen", no_leader},
  };
  for (const Case& c : cases) {
    sim::Match m = land_match(20, 10, 2);
    sim::testing::claim_rect(m, 1, 0, 0, 4, 9);
    UniqueWorld u(std::move(m), c.seat);
    EXPECT_EQ(stage_unique_demo(u.w, u.rig, c.name), std::nullopt) << c.name;
    EXPECT_EQ(u.said, std::vector<std::string>{c.line}) << c.name;
    EXPECT_EQ(u.ticks, 0u) << c.name;
  }
  // A Gotthard with no rival land within 220 tiles: only that line, nothing changes.
  sim::Match m = land_match(20, 10, 2);
  sim::testing::claim_rect(m, 1, 0, 0, 4, 9);
  sim::raise_stronghold(m, 1, sim::KeepKind::Gotthard, tile_at(m, 2, 5));
  UniqueWorld u(std::move(m), 1);
  const std::vector<u16> owners = u.w.match().tile_owner;
  EXPECT_EQ(stage_unique_demo(u.w, u.rig, "gotthard"), std::nullopt);
  EXPECT_EQ(u.said, std::vector<std::string>{"R1 has no rival within 220 tiles of its Gotthard"});
  EXPECT_EQ(u.w.match().tile_owner, owners);
  EXPECT_EQ(u.ticks, 0u);
}

TEST(CultureShots, TheGotthardBesiegedAndTheHandOver) {
  // Realm 1's Gotthard with realm 2's attack on the edge of its ring.
  sim::Match m = land_match(70, 70, 3);
  sim::testing::claim_rect(m, 1, 0, 0, 69, 69);
  const u32 g = tile_at(m, 10, 10);
  sim::raise_stronghold(m, 1, sim::KeepKind::Gotthard, g);
  m.players[1].troops = 50'000;
  sim::AttackState a;
  a.id = 4;
  a.attacker = 2;
  a.target = 1;
  a.troops = 1'000;
  a.front = {tile_at(m, 30, 10), tile_at(m, 60, 10)};
  m.attacks.push_back(std::move(a));
  UniqueWorld u(std::move(m), 1);
  const SceneFocus focus{1, 2, 95};
  EXPECT_EQ(stage_gotthard_siege(u.w, 1, focus), focus);
  EXPECT_EQ(u.said, std::vector<std::string>{"besieged at 2.40 : 1, 22 s held"});
  u.said.clear();
  const std::optional<u32> keep = sim::stronghold_of(u.w.match(), 1);
  ASSERT_TRUE(keep);
  const auto* held = u.w.match().units[*keep].data.get_if<sim::UnitData::Stronghold>();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->siege, 220u);
  EXPECT_EQ(held->told, 1u) << "the besieged mark";
  u.w.match().units[*keep].alive = false;
  EXPECT_EQ(stage_gotthard_siege(u.w, 1, focus), focus);
  EXPECT_TRUE(u.said.empty()) << "a fallen Gotthard is not besieged";

  // Handed over, the realm is framed whole through the neighbour's eyes: at
  // its label when it has one, √4900 × 3.4 away.
  u.w.selected_unit = 0;
  u.w.view().realm_centroids.push_back({.x = 35.0f, .realm = 1, .z = 36.0f});
  EXPECT_EQ(hand_over_view(u.w, 1, 2), (SceneFocus{35.0f, 36.0f, 70.0f * 3.4f}));
  EXPECT_EQ(u.said, std::vector<std::string>{"R1 seen by R2: its centre is at 35,36"});
  EXPECT_EQ(u.w.session->local_realm, 2);
  EXPECT_EQ(u.w.seat, 2);
  EXPECT_EQ(u.w.selected_unit, std::nullopt);
  EXPECT_EQ(u.w.session->controls.selected_unit, std::nullopt);
  // A realm without land or label is framed at (0, 0) from 220.
  UniqueWorld bare(land_match(20, 10, 2), 1);
  EXPECT_EQ(hand_over_view(bare.w, 1, 2), (SceneFocus{0, 0, 220}));
  EXPECT_EQ(bare.said, std::vector<std::string>{"R1 seen by R2: its centre is at 0,0"});
}

// The plains of an attack's front: land below height 10, whatever else the
// byte carries; water of any height is no plain.
TEST(CultureShots, ThePlainsOfAFront) {
  sim::Match m = land_match(6, 1, 2);
  sim::TileMap map = *m.map;
  const u8 bytes[] = {sim::LAND_BIT | 0,  sim::LAND_BIT | 9, sim::LAND_BIT | 10, sim::LAND_BIT | 11,
                      sim::LAND_BIT | 31, sim::OCEAN_BIT | 3};
  for (u32 t = 0; t < 6; ++t) map.terrain[t] = bytes[t];
  m.map = std::make_shared<const sim::TileMap>(std::move(map));
  sim::AttackState a;
  EXPECT_EQ(plains_on_front(m, a), 0u) << "no front";
  a.front = {0, 1, 2, 3, 4, 5};
  EXPECT_EQ(plains_on_front(m, a), 2u);
  a.front = {1, 3};
  EXPECT_EQ(plains_on_front(m, a), 1u);
}

// Realm 1 on the first ten columns of a strip four rows high, nobody's plains
// up to `rival_from`, realm 2 from there to the east edge. Its home is (9, 1).
sim::Match culture_strip(u32 rival_from, u32 width, u32 rival_to = 0) {
  const u32 rival_end = rival_to == 0 ? width : rival_to + 1;
  const std::string row = std::string(10, 'a') + std::string(rival_from - 10, '.') +
                          std::string(rival_end - rival_from, 'b') + std::string(width - rival_end, '.');
  return sim::testing::drawn_realms(std::vector<std::string>(4, row), 2);
}

// An Airport of the realm that its bombers may leave from: built, with 15 fighters.
void ready_airport(sim::Match& m, u16 realm, u32 tile, u32 fighters = 15) {
  sim::testing::put_structure(m, realm, sim::UnitKind::Airport, tile);
  m.air->airport_hangars[tile].stock = fighters;
}

TEST(CultureShots, TheCultureAimBeyondTheNearestRivalLand) {
  struct Case {
    const char* what;
    sim::Match m;
    sim::ItemKind item;
    std::optional<std::pair<u32, u32>> want;
  };
  const auto strip = [](u32 from, u32 width, u32 to = 0) {
    sim::Match m = culture_strip(from, width, to);
    ready_airport(m, 1, sim::testing::tile_at(m, 0, 0));
    return m;
  };
  std::vector<Case> cases;
  cases.push_back({"14 tiles past the nearest rival land", strip(30, 60), sim::ItemKind::FreedomDelivery,
                   std::pair{44u, 1u}});
  cases.push_back({"the rival's land ends at column 36: 6 past", strip(30, 60, 36), sim::ItemKind::FreedomDelivery,
                   std::pair{36u, 1u}});
  cases.push_back({"the points beyond are off the map: the found tile", strip(30, 32),
                   sim::ItemKind::FreedomDelivery, std::pair{30u, 1u}});
  cases.push_back({"an item no tile takes", strip(30, 60), sim::ItemKind::TrojanHorse, std::nullopt});
  cases.push_back({"the rival land lies 221 tiles off", strip(223, 230), sim::ItemKind::FreedomDelivery, std::nullopt});
  {
    sim::Match m = strip(30, 60);
    sim::testing::ally(m, 1, 2);
    cases.push_back({"an ally is no rival", std::move(m), sim::ItemKind::FreedomDelivery, std::nullopt});
  }
  {
    sim::Match m = strip(30, 60);
    m.players[2].alive = false;
    cases.push_back({"a fallen realm is no rival", std::move(m), sim::ItemKind::FreedomDelivery, std::nullopt});
  }
  {
    // Realm 2 from (3, 4) on: its nearest tile to (0, 0) is (3, 4); 14 tiles on
    // along (0.6, 0.8) is (11.4, 15.2), rounded.
    std::vector<std::string> rows(20, std::string(20, '.'));
    rows[0][0] = 'a';
    for (u32 y = 4; y < 20; ++y) rows[y].replace(3, 17, std::string(17, 'b'));
    sim::Match m = sim::testing::drawn_realms(rows, 2);
    ready_airport(m, 1, 0);
    cases.push_back({"along the way from the start, rounded", std::move(m), sim::ItemKind::FreedomDelivery,
                     std::pair{11u, 15u}});
  }
  for (const Case& c : cases) {
    const u32 start = c.m.map->width == 20 ? 0 : tile_at(c.m, 2, 1);
    const std::optional<u32> want =
        c.want ? std::optional(tile_at(c.m, c.want->first, c.want->second)) : std::nullopt;
    EXPECT_EQ(culture_aim_tile(c.m, 1, c.item, start), want) << c.what;
  }
}

// ---- the culture shots played through the capture's own ticks

// A world over a renderer, so that the session's ticks move the view and the
// HUD as in the capture run; its lines kept. The rig ticks as the capture's
// Supreme Leader stagings do.
struct PlayedCulture {
  CaptureWorld w;
  std::vector<std::string> said;
  Rig rig;
  PlayedCulture(const render::GpuHandles& gpu, sim::Match m, u16 seat)
      : rig{*(w.session = new_match_session(render::create_renderer(gpu, render::gpu::TextureFormat::Rgba8UnormSrgb),
                                            std::move(m), seat)),
            w.hud, w.audio, [this](std::string_view l) { w.say(l); }, &gpu} {
    w.seat = seat;
    w.out = [this](std::string_view l) { said.emplace_back(l); };
  }
  PlayedCulture(PlayedCulture&&) = delete;
};

class CultureShotsPlayed : public render::test::GpuTest {
 protected:
  // The match with cultures on and realm 1 dealt the culture (which sets its
  // charges and timers), then `after`, played as realm 1.
  std::unique_ptr<PlayedCulture> played(sim::Match m, sim::Culture culture,
                                        const std::function<void(sim::Match&)>& after = {}) {
    m.settings.cultures = true;
    sim::set_realm_culture(m, 1, culture);
    if (after) after(m);
    return std::make_unique<PlayedCulture>(gpu_, std::move(m), 1);
  }
};

// The research choice's blink: the seat's buildings of the kind ringed on the
// HUD's map marks and flashed in the world from the capture's clock on; the
// other realm's building of that kind does neither.
TEST_F(CultureShotsPlayed, TheResearchChoicesBlinkFlashesTheSeatsBuildingsInTheWorld) {
  sim::Match m = land_match(16, 8, 2);
  for (u32 t = 0; t < m.map->tile_count(); ++t) give_tile(m, t, m.map->x_of(t) < 8 ? 1 : 2);
  sim::rebuild_borders(m);
  m.players[2].gold = 1e9;
  const std::unique_ptr<PlayedCulture> p = played(std::move(m), sim::Culture::Egypt);
  p->w.session->local_realm = 1;
  Options o;
  o.research_choice = "city:blink";
  stage_research_scenes(p->w, o);
  const std::vector<view::KindFlash>& flashes = p->w.view().event_marks.kind_flashes;
  ASSERT_EQ(flashes.size(), 1u);
  EXPECT_EQ(flashes[0].realm, 1);
  EXPECT_EQ(flashes[0].kind, sim::UnitKind::City);
  EXPECT_EQ(flashes[0].delay, 0.0f);
  EXPECT_FALSE(flashes[0].stamped) << "its start is the first pass's";
  ASSERT_EQ(p->w.session->building_blinks.size(), 1u);
  EXPECT_EQ(p->w.session->building_blinks[0].realm, 1);
}

// The focus to a hundredth of a tile.
std::string focus_text(const std::optional<SceneFocus>& f) {
  return f ? fmt::format("({:.2f}, {:.2f}) at {:.2f}", f->x, f->z, f->distance) : "none";
}

TEST_F(CultureShotsPlayed, TheFreedomDeliveryFromTheSeatsNewAirport) {
  struct Case {
    const char* name;
    u32 rival_from, width;
    std::function<void(sim::Match&)> setup;
    std::vector<std::string> lines;
    std::optional<SceneFocus> focus;
    u8 charges;  // the one charge the staging leaves, unless its order used it
  };
  const auto none = [](sim::Match&) {};
  const Case cases[] = {
      // The circles of 70 and 80 tiles fall on nobody's land, the third on the
      // rival's column 99; the bombers fly from the Airport at home.
      {"freedom-delivery", 90, 120, none, {"R1's bombers fly 90 tiles to (100,2)"}, SceneFocus{63.5f, 1.5f, 150}, 0},
      {"Delivery-Aim", 90, 120, none, {}, SceneFocus{54.5f, 1.5f, 150}, 1},
      // The innermost circle first; the outermost, framed from further away.
      {"delivery", 79, 120, none, {"R1's bombers fly 70 tiles to (80,2)"}, SceneFocus{51.5f, 1.5f, 150}, 0},
      {"delivery", 149, 160, none, {"R1's bombers fly 140 tiles to (150,2)"}, SceneFocus{93.5f, 1.5f, 182}, 0},
      {"delivery-aim", 149, 160, none, {}, SceneFocus{79.5f, 1.5f, 224}, 1},
      // No circle lies on the map's four rows east of 59: 14 tiles past the
      // rival land nearest home.
      {"delivery", 40, 60, none, {"R1's bombers fly 45 tiles to (54,2)"}, SceneFocus{36.5f, 1.5f, 150}, 0},
      {"delivery", 40, 60, [](sim::Match& m) { sim::testing::ally(m, 1, 2); },
       {"R1 has no rival land within 150 tiles of its airport"}, std::nullopt, 1},
      {"delivery", 40, 60,
       [](sim::Match& m) { sim::testing::put_structure(m, 1, sim::UnitKind::City, tile_at(m, 9, 1)); },
       {"R1 could not put up an airport"}, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    const auto p = played(culture_strip(c.rival_from, c.width), sim::Culture::Usa, [&](sim::Match& m) {
      sim::item_charges(m.players[1]) = 3;
      c.setup(m);
    });
    const std::optional<SceneFocus> focus = stage_item_demo(p->w, c.name, false);
    EXPECT_EQ(p->said, c.lines) << c.name;
    EXPECT_EQ(focus_text(focus), focus_text(c.focus)) << c.name;
    const sim::Match& after = p->w.match();
    EXPECT_EQ(sim::item_charges(after.players[1]), c.charges) << c.name;
    EXPECT_TRUE(after.settings.instant_build) << "left set";
    EXPECT_EQ(p->w.hud.aim_mode, c.focus && normalised_item_name(c.name).ends_with("aim") ? 8 : 0) << c.name;
  }
}

// Before any staging: the seat's gold written to a trillion, its charges at
// least one, exactly one for the horse and the delivery names.
TEST_F(CultureShotsPlayed, TheSeatReadiedBeforeAnyStaging) {
  const std::string known = "; one of rations, reduit, great-raid, trojan-horse[-open], freedom-delivery[-strike], "
                            "doomsday";
  struct Case {
    const char* name;
    u8 charges_before, charges_after;
    std::string line;
  };
  const Case cases[] = {
      {"nuke", 3, 3, "--demo-item: not an item I know (nuke)" + known},
      {"Nuke-Aim", 0, 1, "--demo-item: not an item I know (nuke)" + known},
      {"aim", 2, 2, "--demo-item: not an item I know ()" + known},
      {"horse nuke", 3, 1, "--demo-item: not an item I know (horsenuke)" + known},
      {"no-delivery-here", 3, 1, "--demo-item: not an item I know (nodeliveryhere)" + known},
  };
  for (const Case& c : cases) {
    const auto p = played(culture_strip(30, 40), sim::Culture::Egypt, [&](sim::Match& m) {
      m.players[1].gold = 5e12;
      sim::item_charges(m.players[1]) = c.charges_before;
    });
    EXPECT_EQ(stage_item_demo(p->w, c.name, false), std::nullopt) << c.name;
    EXPECT_EQ(p->said, std::vector<std::string>{c.line}) << c.name;
    EXPECT_EQ(p->w.match().players[1].gold, 1e12) << c.name;
    EXPECT_EQ(sim::item_charges(p->w.match().players[1]), c.charges_after) << c.name;
    EXPECT_EQ(p->w.match().tick, 0u) << c.name;
  }
  // No culture dealt: the cultures line, the gold untouched.
  const auto p = played(culture_strip(30, 40), sim::Culture::None, [](sim::Match& m) { m.players[1].gold = 5e12; });
  EXPECT_EQ(stage_item_demo(p->w, "rations", false), std::nullopt);
  EXPECT_EQ(p->said,
            std::vector<std::string>{"--demo-item needs --cultures on and --culture NAME, and a nation dealt it"});
  EXPECT_EQ(p->w.match().players[1].gold, 5e12);
}

TEST_F(CultureShotsPlayed, TheSeatsAirportsGetFifteenFighters) {
  sim::Match m = culture_strip(90, 120);
  ready_airport(m, 1, tile_at(m, 2, 0), 3);
  ready_airport(m, 1, tile_at(m, 2, 3), 20);
  ready_airport(m, 2, tile_at(m, 110, 0), 3);
  const auto p = played(std::move(m), sim::Culture::Usa);
  ASSERT_TRUE(stage_item_demo(p->w, "delivery-aim", false));
  const sim::Match& after = p->w.match();
  const u32 home = tile_at(after, 9, 1);
  ASSERT_NE(after.tile_unit[home], 0u);
  EXPECT_EQ(after.units[after.tile_unit[home] - 1].kind, sim::UnitKind::Airport) << "put up at home";
  const std::map<u32, u32> want{{tile_at(after, 2, 0), 15}, {tile_at(after, 2, 3), 20}, {home, 15},
                                {tile_at(after, 110, 0), 3}};
  std::map<u32, u32> fighters;
  for (const auto& [tile, hangar] : after.air->airport_hangars) fighters[tile] = hangar.stock;
  EXPECT_EQ(fighters, want) << "fewer than 16 become 15, more stay, a rival's are not touched";
}

// The strike form waits for the bombers: a hit, or their shooting-down, ends it
// on the target.
TEST_F(CultureShotsPlayed, TheDeliveryStrikeEndsAtItsEvent) {
  struct Case {
    const char* what;
    bool sam;
    std::string_view event;
  };
  const Case cases[] = {
      {"struck", false, "DeliveryStruck { player: 1, victim: 2, from: 129, tile: 219"},
      {"shot down", true, "DeliveryShotDown { player: 1, victim: 2, from: 129, tile: 219"},
  };
  for (const Case& c : cases) {
    sim::Match m = culture_strip(90, 120);
    if (c.sam) sim::testing::put_structure(m, 2, sim::UnitKind::SamLauncher, tile_at(m, 101, 2), sim::BOMBER_SAM_LEVEL);
    const auto p = played(std::move(m), sim::Culture::Usa);
    const u32 start = p->w.match().tick;
    const std::optional<SceneFocus> focus = stage_item_demo(p->w, "delivery-strike", false);
    ASSERT_EQ(p->said.size(), 1u) << c.what;
    EXPECT_THAT(p->said[0], testing::StartsWith(fmt::format("R1's Freedom Delivery: {}", c.event))) << c.what;
    EXPECT_EQ(focus_text(focus), focus_text(SceneFocus{99.5f, 1.5f, 130})) << c.what;
    EXPECT_LT(p->w.match().tick - start, 4u + 1u + 200u + 5u) << c.what;
  }
}

TEST_F(CultureShotsPlayed, TheParadeAimsAtTheRivalLandWithinTheSilosReach) {
  struct Case {
    const char* name;
    u32 rival_from;
    std::vector<std::string> lines;
    std::optional<SceneFocus> focus;
  };
  const Case cases[] = {
      {"doomsday-aim", 59, {"R1's Military Parade counts down over 50 tiles"}, SceneFocus{34.5f, 1.5f, 170}},
      {"doomsday-aim", 229, {"R1's Military Parade counts down over 220 tiles"}, SceneFocus{119.5f, 1.5f, 374}},
      {"doomsday-aim", 230, {"R1 has no rival land within reach of its silo"}, std::nullopt},
      {"doomsday", 59, {"R1's Military Parade counts down over 50 tiles"}, SceneFocus{34.5f, 1.5f, 170}},
  };
  for (const Case& c : cases) {
    const auto p = played(culture_strip(c.rival_from, 240), sim::Culture::NorthKorea,
                          [](sim::Match& m) { sim::item_charges(m.players[1]) = 3; });
    const std::optional<SceneFocus> focus = stage_item_demo(p->w, c.name, false);
    EXPECT_EQ(p->said, c.lines) << c.name << " " << c.rival_from;
    EXPECT_EQ(focus_text(focus), focus_text(c.focus)) << c.name << " " << c.rival_from;
    const bool aimed = focus && std::string_view(c.name) == "doomsday-aim";
    EXPECT_EQ(p->w.hud.aim_mode, aimed ? 8 : 0) << c.name << " " << c.rival_from;
    EXPECT_EQ(p->w.hud.chosen_silo.has_value(), aimed) << c.name << " " << c.rival_from;
    if (aimed) {
      EXPECT_EQ(sim::item_charges(p->w.match().players[1]), 3) << "the preparation keeps the charges";
    }
  }
}

TEST_F(CultureShotsPlayed, TheGreatRaidFramesItsFront) {
  // Realm 2 right beside realm 1, its row 2 highland, far stronger than the raid.
  sim::Match m =
      sim::testing::drawn_realms(std::vector<std::string>(8, std::string(10, 'a') + std::string(40, 'b')), 2);
  sim::TileMap map = *m.map;
  for (u32 x = 10; x < 50; ++x) map.terrain[tile_at(m, x, 2)] = sim::LAND_BIT | 20;
  m.map = std::make_shared<const sim::TileMap>(std::move(map));
  m.players[1].troops = 50'000;
  m.players[2].troops = 100'000'000;
  const auto p = played(std::move(m), sim::Culture::Poland);
  const std::optional<SceneFocus> focus = stage_item_demo(p->w, "great-raid", false);
  const sim::Match& after = p->w.match();
  ASSERT_FALSE(after.attacks.empty());
  const sim::AttackState& a = after.attacks.front();
  ASSERT_FALSE(a.finished);
  u32 plains = 0;
  for (const u32 t : a.front) {
    const u8 b = after.map->terrain[t];
    plains += (b & sim::LAND_BIT) != 0 && (b & 31) < 10;
  }
  EXPECT_LT(plains, a.front.size()) << "the highland tile is on the front";
  EXPECT_EQ(p->said, (std::vector<std::string>{
                         fmt::format("R1 raids with attack {}", a.id),
                         fmt::format("its front: {} of {} tiles plains; the cavalry's tag {}", plains, a.front.size(),
                                     hud::attack_on_plains(after, a) ? "shows" : "does not show")}));
  // The raid took its first tile within those ticks: that tile's owner is the
  // seat now, which has no front on itself, so the raid is framed on the
  // tile; the front with realm 2 has its label.
  EXPECT_EQ(after.tile_owner[10], 1);
  EXPECT_EQ(focus_text(focus), focus_text(SceneFocus{10.5f, 0.5f, 240}));
  const auto mark = p->w.view().attack_fronts.find(a.id);
  ASSERT_NE(mark, p->w.view().attack_fronts.end());
  EXPECT_EQ(attack_front_point(p->w, 1, 2), mark->second);
  EXPECT_EQ(attack_front_point(p->w, 1, 1), std::nullopt);
}

TEST_F(CultureShotsPlayed, TheGreatRaidWithoutAnAttack) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::string line;
  };
  std::vector<std::string> lone(4, std::string(10, 'a') + std::string(10, '.'));
  lone[1][10] = 'b';
  const Case cases[] = {
      {"no neighbour", std::vector<std::string>(4, std::string(10, 'a') + "." + std::string(9, 'b')),
       "R1 has no neighbour to raid"},
      {"a one-tile rival taken in the raid's first step", lone, "the attack on 30 did not start"},
  };
  for (const Case& c : cases) {
    const auto p = played(sim::testing::drawn_realms(c.rows, 2), sim::Culture::Poland);
    EXPECT_EQ(stage_item_demo(p->w, "great-raid", false), std::nullopt) << c.what;
    EXPECT_EQ(p->said, std::vector<std::string>{c.line}) << c.what;
  }
}

// The lines with their state hash, which must be 16 lower-case hexadecimal
// digits, written as "hash=<hash>".
std::vector<std::string> hash_blanked(std::vector<std::string> lines) {
  static const std::regex hash("hash=[0-9a-f]{16}( |$)");
  for (std::string& l : lines) l = std::regex_replace(l, hash, "hash=<hash>$1");
  return lines;
}

// Realm 1's coast west of a sea 14 tiles wide, realm 2's east of it, eight
// rows: the first beach of realm 2 is (20, 0), the first Port site of realm 1
// (5, 0) and realm 2's first land off the shore (21, 0).
std::vector<std::string> horse_sea() { return std::vector<std::string>(8, "aaaaaa~~~~~~~~~~~~~~bbbbbb"); }

TEST_F(CultureShotsPlayed, TheTrojanHorseFromPortToCamp) {
  const std::string target = "SEA_HORSE_STAGE actor=1 victim=2 target=20 port=5 port_serial=Some(0) legal=true "
                             "tick=1 hash=<hash>";
  const std::string accepted = "SEA_HORSE_STAGE accepted=true actor=1 victim=2 target=20 deadline=202";
  struct Case {
    const char* name;
    bool as_victim;
    std::vector<std::string> lines;
    std::optional<SceneFocus> focus;
  };
  const Case cases[] = {
      {"horse-aim", false, {target, "SEA_HORSE_STAGE aim target=20 inland=false result=Ok(())"},
       SceneFocus{20.5f, 0.5f, 80}},
      {"horse-inland-aim", false,
       {target, "SEA_HORSE_STAGE aim target=21 inland=true result=Err(\"not an enemy coast\")"},
       SceneFocus{21.5f, 0.5f, 80}},
      {"trojan-horse", false, {target, accepted, "SEA_HORSE_STAGE viewer=1 kind=Human synthetic_victim_view=false"},
       SceneFocus{20.5f, 0.5f, 55}},
      {"horse", true, {target, accepted, "SEA_HORSE_STAGE viewer=2 kind=Human synthetic_victim_view=true"},
       SceneFocus{20.5f, 0.5f, 55}},
      {"horse-open", false,
       {target, accepted, "SEA_HORSE_STAGE viewer=1 kind=Human synthetic_victim_view=false",
        "SEA_HORSE_STAGE arrived tick=202 hash=<hash> camp=Some((1, 20, 1))",
        "SEA_HORSE_STAGE actual arrival feed promoted from tick=202 at display_tick=204 text=The horse has landed at "
        "(20,0)"},
       SceneFocus{20.5f, 0.5f, 55}},
  };
  for (const Case& c : cases) {
    const auto p = played(sim::testing::sea_match(horse_sea(), 2), sim::Culture::Greece,
                          [](sim::Match& m) { sim::item_charges(m.players[1]) = 3; });
    const std::optional<SceneFocus> focus = stage_item_demo(p->w, c.name, c.as_victim);
    EXPECT_EQ(hash_blanked(p->said), c.lines) << c.name;
    EXPECT_EQ(focus_text(focus), focus_text(c.focus)) << c.name;
    const sim::Match& after = p->w.match();
    EXPECT_FALSE(after.settings.instant_build) << c.name << ": the switch put back";
    const bool aim = std::string_view(c.name).ends_with("aim");
    EXPECT_EQ(p->w.hud.aim_mode, aim ? 8 : 0) << c.name;
    EXPECT_EQ(sim::item_charges(after.players[1]), aim ? 1 : 0) << c.name;
    EXPECT_EQ(p->w.session->local_realm, c.as_victim ? 2 : 1) << c.name;
    EXPECT_EQ(p->w.seat, c.as_victim ? 2 : 1) << c.name;
    const std::vector<hud::FeedMessage>& feed = p->w.hud.messages;
    ASSERT_FALSE(feed.empty()) << c.name;
    if (c.as_victim) {
      EXPECT_EQ(feed.size(), 1u) << "only the victim's own messages of the order's tick";
      EXPECT_THAT(feed.back().text, testing::StartsWith("A gift for R2 from Greece")) << "the public countdown";
    }
    if (std::string_view(c.name) == "horse-open") {
      EXPECT_EQ(feed.back().text, "The horse has landed at (20,0)") << "promoted to the newest";
      EXPECT_EQ(std::ranges::count(feed, feed.back().text, &hud::FeedMessage::text), 1) << "moved, not copied";
      const u32 link = after.tile_unit[20];
      ASSERT_NE(link, 0u);
      EXPECT_EQ(after.units[link - 1].owner, 1) << "the Camp stands on the beach";
    }
  }
}

TEST_F(CultureShotsPlayed, TheTrojanHorsesPortAndItsRefusals) {
  const auto ports_of = [](const sim::Match& m) {
    return std::ranges::count_if(m.units, [](const sim::Unit& u) {
      return u.alive && u.owner == 1 && u.kind == sim::UnitKind::Port;
    });
  };
  struct Case {
    const char* what;
    std::function<void(sim::Match&)> setup;
    std::vector<std::string> lines;  // beginnings
    bool focus;
    i64 ports;
  };
  const Case cases[] = {
      {"a finished Port: none built",
       [](sim::Match& m) { sim::testing::put_port(m, 1, tile_at(m, 5, 3)); },
       {"SEA_HORSE_STAGE actor=1 victim=2 target=20 port=83 port_serial=Some(0) legal=true tick=0 hash=<hash>",
        "SEA_HORSE_STAGE aim target=20 inland=false result=Ok(())"},
       true, 1},
      // The sites are that Port's own tile (an upgrade, which leaves it going
      // up) and (5, 7), the one other shore tile far enough from it.
      {"a Port still going up: a new one",
       [](sim::Match& m) { sim::testing::put_structure(m, 1, sim::UnitKind::Port, tile_at(m, 5, 3), 1, 1); },
       {"SEA_HORSE_STAGE actor=1 victim=2 target=20 port=83 port_serial=Some(0) legal=true tick=2 hash=<hash>",
        "SEA_HORSE_STAGE aim target=20 inland=false result=Ok(())"},
       true, 2},
      {"no rival beach: no line at all",
       [](sim::Match& m) {
         for (u32 y = 0; y < 8; ++y)
           for (u32 x = 20; x < 23; ++x) sim::tile_owner_change(m, tile_at(m, x, y), 0);
       },
       {}, false, 1},
  };
  for (const Case& c : cases) {
    const auto p = played(sim::testing::sea_match(horse_sea(), 2), sim::Culture::Greece, c.setup);
    const std::optional<SceneFocus> focus = stage_item_demo(p->w, "horse-aim", false);
    EXPECT_EQ(hash_blanked(p->said), c.lines) << c.what;
    EXPECT_EQ(focus.has_value(), c.focus) << c.what;
    EXPECT_EQ(ports_of(p->w.match()), c.ports) << c.what;
  }
  // The order refused: its tick's events listed, no focus.
  const auto p = played(sim::testing::sea_match(horse_sea(), 2), sim::Culture::Greece, [](sim::Match& m) {
    m.players[1].item_running = sim::CultureItem{.kind = sim::ItemKind::TrojanHorse, .ends = 5000};
  });
  EXPECT_EQ(stage_item_demo(p->w, "horse", false), std::nullopt);
  ASSERT_EQ(p->said.size(), 2u);
  EXPECT_THAT(p->said[1], testing::StartsWith("SEA_HORSE_STAGE refused: ["));
  EXPECT_THAT(p->said[1], testing::HasSubstr("it is already running"));
}

// Realm 1's Sister on (18, 5) of its columns 0 to 19, realm 2 on columns 20 to
// 29 and realm 3 on 30 to 39; her protection ends at tick 600.
sim::Match sister_match() {
  std::vector<std::string> rows(10, std::string(20, 'a') + std::string(10, 'b') + std::string(10, 'c'));
  sim::Match m = sim::testing::drawn_realms(rows, 3);
  m.leaders.push_back(sim::LeaderRecord{.tick = 600, .realm = 1});
  sim::raise_leader(m, 1, tile_at(m, 18, 5), true);
  return m;
}

TEST_F(CultureShotsPlayed, TheSistersDeathSeenByTheNearestRival) {
  const std::string dead = "R1's Sister is dead: the line has ended";
  struct Case {
    const char* what;
    std::function<void(sim::Match&)> setup;
    std::optional<u16> viewer;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the nearest rival", [](sim::Match&) {}, 2, {dead}},
      {"an ally is passed over", [](sim::Match& m) { sim::testing::ally(m, 1, 2); }, 3, {dead}},
      {"so is a realm that gave up", [](sim::Match& m) { m.players[2].surrendered_at = 1; }, 3, {dead}},
      {"of equals the lower realm",
       [](sim::Match& m) { sim::tile_owner_change(m, tile_at(m, 18, 7), 3); }, 2, {dead}},
      {"her protection outlasts the staging", [](sim::Match& m) { m.leaders.back().tick = 5000; }, std::nullopt,
       {"R1's Sister still lives"}},
      {"no Sister: no line", [](sim::Match& m) { m.units.back().alive = false; }, std::nullopt, {}},
      {"no one but allies: no line",
       [](sim::Match& m) {
         sim::testing::ally(m, 1, 2);
         sim::testing::ally(m, 1, 3);
       },
       std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const auto p = played(sister_match(), sim::Culture::NorthKorea, c.setup);
    p->w.hud.messages.push_back(hud::FeedMessage{.text = "old news"});
    const u32 start = p->w.match().tick;
    EXPECT_EQ(stage_sister_death(p->w, p->rig, 1), c.viewer) << c.what;
    EXPECT_EQ(p->said, c.lines) << c.what;
    const sim::Match& after = p->w.match();
    const bool handed = c.lines.size() == 1;  // the land went to a viewer
    EXPECT_EQ(after.tick - start, handed ? 621u : 601u) << c.what;
    const u16 looks = handed ? (c.viewer ? *c.viewer : u16{2}) : u16{1};
    EXPECT_EQ(p->w.session->local_realm, looks) << c.what;
    EXPECT_EQ(p->w.seat, looks) << c.what;
    EXPECT_EQ(std::ranges::count(p->w.hud.messages, std::string("old news"), &hud::FeedMessage::text), handed ? 0 : 1)
        << c.what << ": the feed emptied for the viewer";
    if (handed) {
      EXPECT_EQ(after.tile_owner[tile_at(after, 18, 5)], looks) << c.what << ": her ground taken";
    }
  }
}

TEST(PhoneNetPages, FormAndScaleOfThePicture) {
  struct Case {
    std::vector<std::string> args;
    u32 width, height;
    f32 ppp, phone_scale;
    bool phone;
  };
  const Case cases[] = {
      {{}, 1600, 900, 1.0f, 1.0f, false},
      {{"--phone", "800x360@2"}, 1600, 720, 2.0f, 1.0f, true},
      {{"--phone", "1280x800@2"}, 2560, 1600, 2.0f, 1.0f, false},
      {{"--phone", "400x300@1", "--ui-size", "large"}, 400, 300, 1.15f, 1.0f, true},
      {{"--size", "800x600", "--ui-size", "small"}, 800, 600, 0.9f, 1.0f, true},
      {{"--phone", "1920x1080@1"}, 1920, 1080, 1.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--capture", "p.png", "--net-pages"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const NetPagesForm f = net_pages_form(staging_options(args));
    EXPECT_EQ(f.width, c.width) << args.back();
    EXPECT_EQ(f.height, c.height) << args.back();
    EXPECT_FLOAT_EQ(f.pixels_per_point, c.ppp) << args.back();
    EXPECT_FLOAT_EQ(f.phone_scale, c.phone_scale) << args.back();
    EXPECT_EQ(f.phone, c.phone) << args.back();
  }
}

TEST(PhoneNetPages, TestDataAndStaging) {
  const u8 teams[] = {0, 1, 0, 1};
  EXPECT_EQ(teams_by_member(teams, 1), (std::map<u16, u8>{{1, 0}, {2, 1}, {3, 0}, {4, 1}}));
  EXPECT_TRUE(teams_by_member({}, 1).empty());
  const net::LobbyState room = test_lobby(2, {});
  EXPECT_EQ(room.id, 7u);
  EXPECT_EQ(room.you, 2);
  EXPECT_EQ(room.code.size(), 5u);
  ASSERT_EQ(room.members.size(), 3u);
  EXPECT_TRUE(room.members[2].away);
  EXPECT_EQ(test_team_lobby(1, {}).members.size(), 4u);
  const net::LobbyInfo e = test_lobby_entry(3, "x", "h", 4, "egypt", true, net::LobbyStatus::Playing, false);
  EXPECT_EQ(e.max_players, 8);
  EXPECT_TRUE(e.version.empty());
  EXPECT_EQ(with_version_and_mode(e, "1.0.15", "flag", 4, true).teams, 4);

  // Every page starts from its own reset: the form after the chat room shows
  // no lobby, chat or error.
  hud::Hud hud = hud::new_hud({}, {}, true);
  stage_net_page(hud, 2);
  ASSERT_TRUE(hud.net->form.error);
  stage_net_page(hud, 11);
  ASSERT_TRUE(hud.net->view && hud.net->view->lobby);
  EXPECT_EQ(hud.net->room_tab, 1);
  EXPECT_FALSE(hud.net->view->chat.empty());
  EXPECT_FALSE(hud.net->form.error);
  stage_net_page(hud, 0);
  EXPECT_FALSE(hud.net->view);
  EXPECT_FALSE(hud.net->room_lobby_id);
  EXPECT_FALSE(hud.net->form.error);
  EXPECT_EQ(hud.menu_page, 2);
  stage_net_page(hud, 3);
  ASSERT_TRUE(hud.net->view);
  ASSERT_EQ(hud.net->view->lobbies.size(), 5u);
  EXPECT_EQ(hud.net->view->lobbies[0].id, 3u);
  stage_net_page(hud, 20);
  EXPECT_TRUE(hud.net->view->lobbies.empty());
  stage_net_page(hud, 17);
  EXPECT_EQ(hud.net->lobby.teams.warned_teams, (std::vector<u8>{0, 0, 0, 1}));
  EXPECT_EQ(hud.net->view->lobby->members.size(), 4u);
  stage_net_page(hud, 19);
  EXPECT_TRUE(hud.net->lobby.teams.teams_locked);
  EXPECT_EQ(hud.net->view->lobby->you, 2);

  // A lobby room's page state: waiting in the room as its `you`, four lines
  // of its members with their names, the room as the current lobby.
  {
    const net::LobbyState lobby = test_lobby(2, {});
    const net::SessionView v = phone_lobby_chat(lobby, {}, "");
    const auto* waiting = std::get_if<net::session_status::Waiting>(&v.status);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->seat, 2);
    EXPECT_EQ(waiting->since_ms, 8000u);
    ASSERT_EQ(waiting->players.size(), lobby.members.size());
    EXPECT_EQ(waiting->players[1].name, lobby.members[1].name);
    EXPECT_EQ(v.lobby, lobby);
    EXPECT_TRUE(v.lobbies.empty());
    EXPECT_FALSE(v.notice);
    const std::vector<std::pair<u16, std::string_view>> lines = {
        {2, "Europe again? Fine by me."},
        {1, "Starting once everyone has a place."},
        {3, "Back in a minute, my phone is at 5%"},
        {2, "I will take the north this time and see how far the nations let me get."}};
    ASSERT_EQ(v.chat.size(), lines.size());
    for (usize i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(v.chat[i].from, lines[i].first);
      EXPECT_EQ(v.chat[i].text, lines[i].second);
      EXPECT_EQ(v.chat[i].name, lobby.members[lines[i].first - 1].name);
    }
    EXPECT_EQ(v.chat[3].text.size(), 71u);
  }

  // The page view's input: scale 1 leaves the native pixels a point as they are.
  EXPECT_EQ(page_input_template(1600, 900, 1.0f).native_pixels_per_point, ui::RawInput{}.native_pixels_per_point);
  EXPECT_EQ(page_input_template(1500, 900, 1.5f).native_pixels_per_point, 1.5f);
  EXPECT_EQ(page_input_template(1500, 900, 1.5f).screen_size_px, (ui::Vec2{1500, 900}));
}

// A touch capture's world over a hand-built match of 12 by 8 tiles, land but
// for the ocean columns from x = 9 (none with `ocean` off), realm 1 on the
// four columns from x = 2. No renderer: the reticle finds no ground.
struct TouchWorld {
  CaptureWorld w;
  std::vector<std::string> lines;
  ui::RawInput input;
  TouchWorld(bool ocean, std::optional<u16> player) {
    sim::Match m = hand_built_match(12, 8, 2);
    sim::TileMap map = *m.map;
    for (u32 t = 0; t < map.tile_count(); ++t)
      map.terrain[t] = ocean && map.x_of(t) >= 9 ? sim::OCEAN_BIT : static_cast<u8>(sim::LAND_BIT | 3);
    m.map = std::make_shared<const sim::TileMap>(std::move(map));
    for (u32 y = 0; y < 8; ++y)
      for (u32 x = 2; x < 6; ++x) give_tile(m, tile_at(m, x, y), 1);
    w.session = std::make_unique<MatchSession>(std::move(m), view::View{}, player);
    w.hud_player = player;
    w.out = [this](std::string_view l) { lines.emplace_back(l); };
  }
  TouchWorld(const TouchWorld&) = delete;
  sim::Match& m() { return w.match(); }
  u32 warship(u16 owner, bool alive = true) {
    sim::Unit& u = add_unit(m(), sim::UnitKind::Warship, owner, tile_at(m(), 10, 1), sim::unit_data::Warship{});
    u.alive = alive;
    return u.index;
  }
  void select(u32 slot) {
    w.selected_unit = slot;
    w.session->controls.selected_unit = slot;
    w.view().selected = sim::unit_id_of(m(), slot);
  }
  void apply(std::vector<std::string> names) {
    stage_touch_states(names, w, w.camera, input, 1280, 720, std::nullopt);
  }
};

TEST(CaptureTouchStates, TheWarshipInHandAndItsCard) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    bool ocean;
    std::optional<u16> player;
    std::function<void(TouchWorld&)> set_up;
    std::optional<u32> selected;  // the slot selected after, in the capture, its HUD and its view alike
    std::optional<u32> put_away;  // the card's put-away mark
    usize units;
  };
  const Case cases[] = {
      {"held: the player's first live warship in unit order", {"held"}, true, 1,
       [](TouchWorld& t) {
         t.warship(1, false);
         t.warship(2);
         t.warship(1);
         t.warship(1);
       },
       2, std::nullopt, 4},
      {"held without one: a warship added on the first ocean tile", {"held"}, true, 1, [](TouchWorld& t) { t.warship(2); },
       1, std::nullopt, 2},
      {"held on a map without ocean: nothing selected", {"held"}, false, 1,
       [](TouchWorld& t) {
         t.warship(2);
         t.select(0);
       },
       std::nullopt, std::nullopt, 1},
      {"hidden without a player: the card of what was selected is put away", {"hidden"}, true, std::nullopt,
       [](TouchWorld& t) {
         t.warship(2);
         t.select(0);
       },
       0, 0, 1},
      {"hidden: the added warship's card put away", {"hidden"}, true, 1, [](TouchWorld&) {}, 0, 0, 1},
      {"fold: the held warship's card folded", {"fold", "held"}, true, 1, [](TouchWorld& t) { t.warship(1); }, 0, 0, 1},
      {"fold alone keeps the selection", {"fold"}, true, 1, [](TouchWorld& t) {
         t.warship(2);
         t.select(0);
       }, 0, 0, 1},
  };
  for (const Case& c : cases) {
    TouchWorld t(c.ocean, c.player);
    c.set_up(t);
    t.apply(c.names);
    EXPECT_EQ(t.w.selected_unit, c.selected) << c.what;
    EXPECT_EQ(t.w.session->controls.selected_unit, c.selected) << c.what;
    EXPECT_EQ(t.w.view().selected, c.selected ? std::optional(sim::unit_id_of(t.m(), *c.selected)) : std::nullopt)
        << c.what;
    EXPECT_EQ(t.w.hud.dismissed_unit, c.put_away) << c.what;
    ASSERT_EQ(t.m().units.size(), c.units) << c.what;
    EXPECT_TRUE(t.lines.empty()) << c.what;
  }
  // The added warship: the player's, live, on tile (9, 0), whole.
  TouchWorld added(true, 1);
  added.apply({"held"});
  ASSERT_EQ(added.m().units.size(), 1u);
  const sim::Unit& ship = added.m().units[0];
  EXPECT_TRUE(ship.alive && ship.owner == 1 && ship.kind == sim::UnitKind::Warship);
  EXPECT_EQ(ship.tile, 9u);
  ASSERT_TRUE(ship.data.get_if<sim::unit_data::Warship>());
  EXPECT_EQ(ship.data.get_if<sim::unit_data::Warship>()->health, 1000.0);
}

TEST(CaptureTouchStates, SelectShipsAndThePanels) {
  struct Case {
    const char* what;
    std::optional<u16> player;
    std::vector<u16> warships;  // owners, in unit order
    std::vector<std::string> lines;
    std::optional<u16> player_after;
  };
  const Case cases[] = {
      {"the player has one: nothing said", 1, {2, 1}, {}, 1},
      {"another realm has one: through its eyes", 1, {2}, {"Select ships: as R2, who has a warship"}, 2},
      {"nobody has one", 1, {}, {"Select ships: nobody has a warship yet"}, 1},
      {"no player: the first realm with one", std::nullopt, {1}, {"Select ships: as R1, who has a warship"}, 1},
  };
  for (const Case& c : cases) {
    TouchWorld t(true, c.player);
    for (const u16 owner : c.warships) t.warship(owner);
    t.apply({"ships", "ships"});
    EXPECT_EQ(t.lines, c.lines) << c.what;
    EXPECT_EQ(t.w.hud_player, c.player_after) << c.what;
    EXPECT_EQ(t.w.session->local_realm, c.player_after) << c.what;
    EXPECT_TRUE(t.w.hud.select_ships_mode) << c.what;
  }

  // The panels, whatever the names' order; unknown and upper-case names do nothing.
  TouchWorld t(true, 1);
  t.w.hud.target.by_sea = true;
  t.apply({"realm", "arms", "board", "share", "quick", "hint", "Share", "zoom"});
  EXPECT_TRUE(t.w.hud.show_every_row && t.w.hud.quick_attack && t.w.hud.target.share_panel_open);
  EXPECT_EQ(t.w.hud.sheet, 0) << "the realm sheet comes after the war board";
  EXPECT_EQ(t.w.hud.drawer, 1);
  EXPECT_EQ(t.w.hud.second_tap_hints, 0u);
  EXPECT_TRUE(t.w.hud.target.by_sea) << "the by-sea flag waits for the reticle";
  t.apply({});
  EXPECT_EQ(t.w.hud.second_tap_hints, 4u);
  EXPECT_FALSE(t.w.hud.target.by_sea) << "an empty list clears it";
  EXPECT_TRUE(t.w.hud.quick_attack) << "never cleared here";
  EXPECT_TRUE(t.input.events.empty());
}

TEST(CaptureTouchStates, TheCultureCardHeldAndTheLock) {
  struct Case {
    const char* what;
    std::optional<u16> player;
    bool cultures;
    u8 charges;
    u8 charges_after;
  };
  const Case cases[] = {
      {"a charge short: two, the running item stopped", 1, true, 0, 2},
      {"three stay three", 1, true, 3, 3},
      {"cultures off: the match untouched", 1, false, 0, 0},
      {"no player: the card armed all the same", std::nullopt, true, 1, 1},
  };
  for (const Case& c : cases) {
    TouchWorld t(true, c.player);
    t.m().settings.cultures = c.cultures;
    sim::Realm& r = t.m().players[1];
    r.culture = sim::Culture::Egypt;
    sim::item_charges(r) = c.charges;
    r.item_running = sim::CultureItem{.started = 0, .ends = 500};
    t.w.hud.aim_kind = 4;
    t.apply({"lock", "card"});
    EXPECT_EQ(sim::item_charges(r), c.charges_after) << c.what;
    EXPECT_EQ(r.item_running.has_value(), !(c.player && c.cultures)) << c.what;
    EXPECT_EQ(t.w.hud.aim_mode, static_cast<u8>(hud::AimMode::CultureItem)) << c.what;
    EXPECT_EQ(t.w.hud.aim_kind, 0) << c.what;
    EXPECT_TRUE(t.w.hud.tool_locked) << c.what;
    EXPECT_EQ(t.w.hud.tool_locked_for, (std::pair<u8, u8>{8, 0})) << "the lock takes the card's tool: " << c.what;
  }
}

TEST(CaptureTouchStates, AFingerOnTheRingsFirstOpenWedge) {
  struct Case {
    const char* what;
    f64 gold;
    bool ring;
    std::optional<u16> player;
    bool finger;
  };
  const Case cases[] = {
      {"every wedge refused: no finger", 0, true, 1, false},
      {"the first open wedge", 1e9, true, 1, true},
      {"no ring", 1e9, false, 1, false},
      {"no player", 1e9, true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    TouchWorld t(true, c.player);
    t.m().spawn_phase = false;
    t.m().players[1].gold = c.gold;
    t.w.hud.touch_scale = 1.0f;
    // Near the screen's corner: the ring is moved in to fit.
    if (c.ring) t.w.hud.click_prompt = hud::RingTarget{.x = 20, .y = 700, .tile = tile_at(t.m(), 3, 3)};
    t.apply({});
    if (!c.finger) {
      EXPECT_TRUE(t.input.events.empty()) << c.what;
      EXPECT_TRUE(t.lines.empty()) << c.what;
      continue;
    }
    const std::vector<hud::RingWedge> wedges = hud::ring_wedges(t.m(), 1, *t.w.hud.click_prompt);
    const auto open = std::ranges::find_if(wedges, [](const hud::RingWedge& w) { return w.enabled; });
    ASSERT_NE(open, wedges.end()) << c.what;
    const usize k = static_cast<usize>(open - wedges.begin());
    ASSERT_EQ(t.input.events.size(), 2u) << c.what;
    const auto* moved = std::get_if<ui::event::PointerMoved>(&t.input.events[0]);
    const auto* pressed = std::get_if<ui::event::PointerButton>(&t.input.events[1]);
    ASSERT_TRUE(moved && pressed) << c.what;
    EXPECT_TRUE(pressed->pressed && pressed->button == ui::PointerButton::Primary && pressed->pos == moved->pos);
    // The finger lies on that wedge of the ring as the HUD lays it out.
    const hud::RingGeometry g = hud::ring_geometry(1.0f);
    const ui::Pos2 centre = hud::radial_centre_clamp(g, ui::Rect{{0, 0}, {1280, 720}}, ui::Rect::nothing(), {20, 700});
    EXPECT_GT(centre.x, 20.0f);
    EXPECT_EQ(hud::ring_wedge_at(moved->pos - centre, wedges.size(), g.inner, g.outer), k) << c.what;
    EXPECT_EQ(t.lines, (std::vector<std::string>{fmt::format("a finger on the ring's wedge {}: {}", k, open->label)}))
        << c.what;
  }
}

TEST(CaptureInterfaceProbes, ThePointerFromTheStagedInterface) {
  // The cases that project nothing (a projection needs the renderer's ground;
  // the capture runs show it).
  const ui::Pos2 given{10, 20};
  struct Case {
    const char* what;
    std::optional<ui::Pos2> pointer;
    std::optional<std::pair<u32, u32>> hovered;  // the tile the staged interface hovers
    bool preview;                                // a staged attack preview
    std::optional<std::string> picks_demo;
  };
  const Case cases[] = {
      {"a pointer given is kept", given, std::pair<u32, u32>{4, 3}, false, std::nullopt},
      {"nothing hovered: none", std::nullopt, std::nullopt, false, std::nullopt},
      {"an attack preview: only for the focused raid", std::nullopt, std::pair<u32, u32>{4, 3}, true,
       std::string("air-sweep")},
      {"an attack preview without a picks-demo state", std::nullopt, std::pair<u32, u32>{4, 3}, true, std::nullopt},
      {"off the map: none", std::nullopt, std::pair<u32, u32>{0, 8}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    TouchWorld t(true, 1);
    if (c.hovered) t.w.hud.hovered_tile = c.hovered->first + c.hovered->second * 12;
    if (c.preview) t.w.hud.attack_preview = view::AttackPreview{};
    Options o;
    o.picks_demo = c.picks_demo;
    EXPECT_EQ(pointer_from_interface(c.pointer, o, t.w, {1280, 720}), c.pointer) << c.what;
  }
}

TEST(CaptureInterfaceProbes, TheFocusTilesPixelTakesTheFocusRecordElseThePairForTheFocusedRaid) {
  // A renderer without a map gives the ground height 0 everywhere, so the
  // projections are the camera's own.
  TouchWorld t(true, 1);
  t.w.session->view.renderer.emplace();
  t.w.camera.target = {6.0f, 0.0f, 4.0f};
  const u32 rests = tile_at(t.m(), 4, 3), front = tile_at(t.m(), 7, 5);
  const auto pixel = [&](u32 tile) -> std::optional<ui::Pos2> {
    const auto p = render::project_to_screen(t.w.camera, 1280, 720,
                                             {static_cast<f32>(tile % 12) + 0.5f, 0.0f, static_cast<f32>(tile / 12) + 0.5f});
    if (!p) return std::nullopt;
    return ui::Pos2{p->x, p->y};
  };
  ASSERT_TRUE(pixel(rests) && pixel(front) && *pixel(rests) != *pixel(front));
  const std::pair<std::optional<u32>, u32> pair{std::nullopt, front};
  const std::string raid = "air-focused-raid";
  struct Case {
    const char* what;
    std::optional<ui::Pos2> cache;
    CaptureFocus focus;
    std::optional<u32> shown;  // the tile whose centre is answered
  };
  const Case cases[] = {
      {"the focus record's tile", std::nullopt, {rests, std::nullopt, std::nullopt}, rests},
      {"the record's tile wins over the pair", std::nullopt, {rests, pair, raid}, rests},
      {"no focus tile: the pair's second tile for the focused raid", std::nullopt, {std::nullopt, pair, raid}, front},
      {"no focus tile, another demo: none", std::nullopt, {std::nullopt, pair, std::string("air-sweep")},
       std::nullopt},
      {"no focus tile, no demo: none", std::nullopt, {std::nullopt, pair, std::nullopt}, std::nullopt},
      {"nothing at all: none", std::nullopt, {std::nullopt, std::nullopt, raid}, std::nullopt},
      {"a tile off the map: none", std::nullopt, {12u * 8u, std::nullopt, std::nullopt}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(focus_tile_pixel(c.cache, c.focus, t.w, {1280, 720}), c.shown ? pixel(*c.shown) : std::nullopt)
        << c.what;
  const ui::Pos2 cached{10, 20};
  EXPECT_EQ(focus_tile_pixel(cached, {rests, std::nullopt, std::nullopt}, t.w, {1280, 720}), cached)
      << "a value in the cache is kept";

  // The record gathered from the staged interface: a resting hover is the
  // focus tile; a staged attack puts its front tile into the pair.
  Options o;
  o.picks_demo = raid;
  t.w.hud.hovered_tile = rests;
  CaptureFocus got = capture_focus(o, t.w);
  EXPECT_EQ(got.tile, rests);
  EXPECT_FALSE(got.tile_pair);
  EXPECT_EQ(got.demo, raid);
  t.w.hud.hovered_tile = front;
  t.w.hud.attack_preview = view::AttackPreview{};
  got = capture_focus(o, t.w);
  EXPECT_FALSE(got.tile);
  ASSERT_TRUE(got.tile_pair);
  EXPECT_EQ(got.tile_pair->second, front);
  EXPECT_EQ(focus_tile_pixel(std::nullopt, got, t.w, {1280, 720}), pixel(front));
  o.picks_demo = "air-phone-chip";
  EXPECT_EQ(focus_tile_pixel(std::nullopt, capture_focus(o, t.w), t.w, {1280, 720}), std::nullopt)
      << "a staged attack outside the focused raid shows nothing";
}

TEST(CaptureInterfaceProbes, TheCursorLineKeepsItsCacheAndNeedsAHoverTile) {
  TouchWorld t(true, 1);
  Options o;
  EXPECT_EQ(cursor_tile_line(std::nullopt, o, t.w, {1280, 720}), std::nullopt) << "no hover tile";
  const std::string made = "the cursor is over tile (4,3) at pixel (1.0, 2.0)\n";
  o.hover_tile = TileXY{4, 3};
  EXPECT_EQ(cursor_tile_line(made, o, t.w, {1280, 720}), made) << "the cached line, not projected again";
}

TEST(CaptureInterfaceProbes, TheCableAimsSecondClickOnThePointer) {
  // Realm 1's post at (3,3) aims its cable; the staged interface hovers (5,3).
  // The attack preview keeps the pointer off the screen (a projection needs
  // the renderer's ground), so the click falls on the hovered tile.
  struct Case {
    const char* what;
    std::optional<u16> player;
    bool armed;
    bool needs_pick;  // the post still waits for its Seilbahn
    bool clicked;     // the HUD holds the click's verdict
  };
  const Case cases[] = {
      {"aiming from a post: the checked verdict", 1, true, false, true},
      {"the post waits for its pick: no verdict yet", 1, true, true, true},
      {"no HUD player: no click", std::nullopt, true, false, false},
      {"not aiming: no click", 1, false, false, false},
  };
  for (const Case& c : cases) {
    TouchWorld t(false, c.player);
    const u32 post = tile_at(t.m(), 3, 3), hovered = tile_at(t.m(), 5, 3);
    sim::testing::fit(t.m(), sim::testing::put_structure(t.m(), 1, sim::UnitKind::DefensePost, post),
                      sim::PickKind::Seilbahn);
    if (c.armed) hud::toggle_cable_anchor(t.w.hud, t.m(), post);
    t.w.hud.cable_needs_pick = c.needs_pick;
    t.w.hud.hovered_tile = hovered;
    t.w.hud.attack_preview = view::AttackPreview{};
    const CaptureInterfaceScale scale = capture_interface_scale(staging_options({"--size", "320x180"}));
    ui::testing::Harness h{{320, 180}};
    h.frame_ctx([&](ui::Context& ctx) { (void)capture_pointer(t.w, Options{}, scale, ctx); });
    if (!c.clicked) {
      EXPECT_EQ(t.w.hud.cable_preview, hud::CablePreview{}) << c.what;
      EXPECT_FALSE(t.w.view().marks.cable_ring) << c.what;
      continue;
    }
    const hud::CablePreview checked = hud::cable_verdict(t.m(), 1, post, hovered);
    ASSERT_TRUE(checked.refusal) << "a partner without a post is refused";
    const hud::CablePreview unchecked{std::nullopt, post, hovered, 0};
    EXPECT_EQ(t.w.hud.cable_preview, c.needs_pick ? unchecked : checked) << c.what;
    EXPECT_TRUE(t.w.view().marks.cable_ring) << c.what;
  }
}

TEST(CaptureInterfaceProbes, TheGuardRingsOfTheSelection) {
  TouchWorld t(true, 1);
  stage_guard_rings(t.w);
  EXPECT_TRUE(t.lines.empty()) << "nothing selected: no rings, no line";
  EXPECT_TRUE(t.w.view().marks.range_rings.empty());
  t.select(t.warship(1));
  stage_guard_rings(t.w);
  const std::vector<view::WorldMarks::RangeRing>& rings = t.w.view().marks.range_rings;
  ASSERT_FALSE(rings.empty()) << "the selected warship's rings";
  EXPECT_EQ(t.lines, (std::vector<std::string>{fmt::format("guard rings: {}", fmt::join(guard_ring_lines(rings), "; "))}));
}

TEST(CaptureInterfaceProbes, TheItemPreviewLine) {
  hud::ItemAimMarks refused;
  refused.x = 12.5f;
  refused.y = 3;
  refused.hint = "out of \"reach\"";
  hud::ItemAimMarks good = refused;
  good.valid = true;
  good.hint.reset();
  struct Case {
    std::optional<hud::ItemAimMarks> aim;
    std::optional<ui::Pos2> pointer;
    std::string line;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "CAPTURE_ITEM_PREVIEW missing aim hover=None"},
      {std::nullopt, ui::Pos2{800, 450}, "CAPTURE_ITEM_PREVIEW missing aim hover=Some((800.0, 450.0))"},
      {good, ui::Pos2{80.5f, 45}, "CAPTURE_ITEM_PREVIEW ok=true at=(12.5, 3.0) why=None hover=Some((80.5, 45.0))"},
      {refused, ui::Pos2{1, 2},
       "CAPTURE_ITEM_PREVIEW ok=false at=(12.5, 3.0) why=Some(\"out of \\\"reach\\\"\") hover=Some((1.0, 2.0))"},
  };
  for (const Case& c : cases) EXPECT_EQ(item_preview_line(c.aim, c.pointer), c.line);
}

}  // namespace
}  // namespace wq::app
