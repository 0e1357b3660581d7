// The building card in the window: a Reactor placed by the player's order is
// clicked on the map, its card read through the interface pass, its level-up
// button pressed and the queued level seen in the header; then a City's card,
// its hover and its two-step demolish. Shots of both cards go to the build folder.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/session.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/building_card.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::app {
namespace {

using namespace test_support;
using sim::UnitKind;

class WindowBuildingCard : public WindowFixture {
 protected:
  void SetUp() override {
    // A fixed quality keeps the frame governor from capping the frame rate under
    // load, which would leave a step without a new GUI pass to read.
    start({"--windowed", "--quick", "--size", "1280x720", "--map", "switzerland", "--res", "16x", "--infinite-gold",
           "--no-replay", "--quality", "low", "--spawn-seconds", "4", "--cultures", "off", "--seed", "7",
           "--window-shot", (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"});
    steps(1);
    ASSERT_TRUE(w().session);
    ASSERT_TRUE(s().local_realm);
  }
  MatchSession& s() { return *w().session; }
  sim::Match& m() { return s().match; }
  u16 me() { return *s().local_realm; }

  void spawn() {
    const sim::TileMap& map = *m().map;
    std::optional<u32> start;
    for (u32 z = map.height / 3; z < map.height - 2 && !start; ++z)
      for (u32 x = map.width / 3; x < map.width - 2 && !start; ++x) {
        bool free = true;
        for (u32 dz = 0; dz < 5 && free; ++dz)
          for (u32 dx = 0; dx < 5 && free; ++dx) {
            const u32 t = (z + dz - 2) * map.width + (x + dx - 2);
            free = map.is_land(t) && m().tile_owner[t] == 0;
          }
        if (free) start = z * map.width + x;
      }
    ASSERT_TRUE(start) << "no open land";
    click(*start);
    run_past_spawn();
    ASSERT_FALSE(m().spawn_phase);
    tick_steps(3);  // the gold of the sandbox comes with the economy's tick
    {
      u32 own = 0;
      for (u32 t = 0; t < map.tile_count(); ++t) own += m().tile_owner[t] == me();
      ASSERT_GT(own, 0u) << "the start at " << *start << " took no land\n" << log_.text();
    }
    // Room for the buildings: the free land round the start becomes the player's.
    const i64 x0 = *start % map.width, z0 = *start / map.width;
    for (i64 z = std::max<i64>(z0 - 14, 0); z <= std::min<i64>(z0 + 14, map.height - 1); ++z)
      for (i64 x = std::max<i64>(x0 - 14, 0); x <= std::min<i64>(x0 + 14, map.width - 1); ++x) {
        const u32 t = static_cast<u32>(z * map.width + x);
        if (map.is_land(t) && m().tile_owner[t] == 0) sim::tile_owner_change(m(), t, me());
      }
  }
  ui::Pos2 point_at(u32 tile) {
    const std::optional<ui::Pos2> at = camera_over(tile);
    if (!at) return {};
    push_pointer(SDL_MOUSEMOTION, *at);
    steps(2);
    return *at;
  }
  void click(u32 tile) {
    const ui::Pos2 at = point_at(tile);
    push_pointer(SDL_MOUSEBUTTONDOWN, at);
    push_pointer(SDL_MOUSEBUTTONUP, at);
    steps(1);
  }
  void press(std::string_view label) {
    const std::optional<ui::Rect> r = widget(label);
    ASSERT_TRUE(r) << label;
    push_pointer(SDL_MOUSEMOTION, r->center());
    steps(1);
    push_pointer(SDL_MOUSEBUTTONDOWN, r->center());
    push_pointer(SDL_MOUSEBUTTONUP, r->center());
    steps(1);
  }
  // A free tile of the player's land at least `gap` tiles from its other buildings.
  u32 free_own_tile() {
    const sim::TileMap& map = *m().map;
    std::string why;
    for (u32 t = 0; t < map.tile_count(); ++t) {
      if (m().tile_owner[t] != me() || !map.is_land(t) || m().tile_unit[t] != 0) continue;
      const sim::Refusal r = sim::build_refusal(m(), me(), UnitKind::City, t);
      if (!r) return t;
      why = *r;
    }
    ADD_FAILURE() << "no free tile: " << why;
    return 0;
  }
  std::optional<u32> unit_on(u32 tile, UnitKind kind) {
    for (const sim::Unit& u : m().units)
      if (u.alive && u.tile == tile && u.kind == kind) return u.index;
    return std::nullopt;
  }
  std::string level_button(u32 slot) {
    return fmt::format("\u25b2 {} \u00b7 {}", hud::next_level(m().units[slot]),
                       game::format_compact_number(sim::upgrade_price(m(), me(), slot)));
  }
};

TEST_F(WindowBuildingCard, AReactorsCardQueuesALevelAndACityIsDemolished) {
  spawn();
  if (HasFatalFailure()) return;
  for (u32 t = 0; t < sim::TECH_COUNT; ++t) sim::testing::grant(m(), me(), static_cast<sim::TechId>(t));
  // The Reactor comes from the player's own order.
  const u32 reactor_tile = free_own_tile();
  ASSERT_FALSE(sim::build_refusal(m(), me(), UnitKind::Reactor, reactor_tile)) << *sim::build_refusal(m(), me(), UnitKind::Reactor, reactor_tile);
  ASSERT_TRUE(queue_order(w(), sim::actions::Build{UnitKind::Reactor, reactor_tile}));
  run_until([&] { return unit_on(reactor_tile, UnitKind::Reactor).has_value(); }, 400);
  const std::optional<u32> reactor = unit_on(reactor_tile, UnitKind::Reactor);
  ASSERT_TRUE(reactor);
  run_until([&] { return m().units[*reactor].data.get_if<sim::UnitData::Structure>()->pending == 0; }, 400);

  click(reactor_tile);
  ASSERT_EQ(s().controls.selected_unit, reactor);
  steps(2);
  EXPECT_TRUE(widget("NEXT WARHEAD"));
  EXPECT_TRUE(widget("CYCLE"));
  const std::string offered = level_button(*reactor);
  ASSERT_TRUE(widget(offered)) << offered;
  shot(fs::path(WQ_ASSETS_DIR).parent_path() / "building_card_reactor.png");

  w().paused = true;  // the order waits in the pending list
  s().pending.clear();
  press(offered);
  ASSERT_EQ(s().pending.size(), 1u);
  const auto* build = s().pending[0].action.get_if<sim::actions::Build>();
  ASSERT_TRUE(build);
  EXPECT_EQ(build->tile, reactor_tile);
  EXPECT_EQ(build->kind, UnitKind::Reactor);
  w().paused = false;
  for (int i = 0; i < 20 && m().units[*reactor].data.get_if<sim::UnitData::Structure>()->pending == 0; ++i) tick_steps(1);
  steps(1);
  const auto& st = *m().units[*reactor].data.get_if<sim::UnitData::Structure>();
  ASSERT_EQ(st.pending, 1u);
  EXPECT_TRUE(widget(fmt::format("BUILDING {:.0f}s", (st.ready_at > m().tick ? st.ready_at - m().tick : 0) / 10.0)) ||
              widget(fmt::format("BUILDING {:.0f}s", (st.ready_at > m().tick ? st.ready_at - m().tick + 1 : 0) / 10.0)));
  EXPECT_TRUE(widget(level_button(*reactor)));
  EXPECT_EQ(hud::next_level(m().units[*reactor]), st.level + 2);

  // A City: its hover, then "Demolish" and "Really demolish".
  const u32 city_tile = free_own_tile();
  ASSERT_TRUE(queue_order(w(), sim::actions::Build{UnitKind::City, city_tile}));
  run_until([&] { return unit_on(city_tile, UnitKind::City).has_value(); }, 400);
  const std::optional<u32> city = unit_on(city_tile, UnitKind::City);
  ASSERT_TRUE(city);
  click(city_tile);
  ASSERT_EQ(s().controls.selected_unit, city);
  steps(2);
  const std::optional<ui::Rect> button = widget(level_button(*city));
  ASSERT_TRUE(button);
  push_pointer(SDL_MOUSEMOTION, button->center());
  bool hover = false;
  for (int i = 0; i < 120 && !hover; ++i) {
    steps(1);
    hover = widget("Add a level to this building at once").has_value();
  }
  EXPECT_TRUE(hover);
  shot(fs::path(WQ_ASSETS_DIR).parent_path() / "building_card_city.png");

  // T opens the path choice of the City's kind with the research panel; while a
  // path is open T again keeps the panel on it, as the clock's Research button
  // does, and Esc puts the choice and then the panel away.
  for (int press = 0; press < 2; ++press) {
    push_key(SDL_SCANCODE_T, true);
    push_key(SDL_SCANCODE_T, false);
    steps(2);
    EXPECT_EQ(w().hud.open_sheet, 2) << press;
    ASSERT_TRUE(w().hud.path_chooser) << press;
    EXPECT_EQ(w().hud.path_chooser->kind, static_cast<u8>(UnitKind::City)) << press;
  }
  for (int i = 0; i < 4 && w().hud.open_sheet != 0; ++i) {
    push_key(SDL_SCANCODE_ESCAPE, true);
    push_key(SDL_SCANCODE_ESCAPE, false);
    steps(2);
  }
  EXPECT_EQ(w().hud.open_sheet, 0);
  EXPECT_FALSE(w().hud.pause_open) << "Esc closed the layers before it reached the menu";

  press("Demolish");
  steps(1);
  w().paused = true;
  s().pending.clear();
  press("Really demolish");
  ASSERT_EQ(s().pending.size(), 1u);
  const auto* demolish = s().pending[0].action.get_if<sim::actions::Demolish>();
  ASSERT_TRUE(demolish);
  EXPECT_EQ(demolish->unit, *city);
  EXPECT_FALSE(s().controls.selected_unit) << "the selection cleared after the order";
  w().paused = false;
  for (int i = 0; i < 20 && m().units[*city].alive; ++i) tick_steps(1);
  EXPECT_FALSE(m().units[*city].alive);
}

}  // namespace
}  // namespace wq::app
