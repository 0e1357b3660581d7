// The unit cards in the window: an Airport with fighters up, a Gotthard and a
// warship of the player's are placed on its land, selected, read through the
// interface pass and shot; the warship's "Send home" is pressed and its order
// waits in the pending list; then the flag mode's Pass is raised, a North
// Korean Supreme Leader selected and two satellites shown in the Orbit panel,
// each shot. Shots go to the build folder.
#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/session.h"
#include "wq_game/replay.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/leader.h"
#include "wq_sim/space/space.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::app {
namespace {

using namespace test_support;
using sim::UnitKind;

class WindowUnitCards : public WindowFixture {
 protected:
  // The window with the replay options given.
  void open(std::vector<std::string> replay) {
    std::vector<std::string> args{"--windowed", "--quick", "--size", "1280x720", "--map", "switzerland", "--res", "16x",
                                  "--infinite-gold", "--quality", "low", "--spawn-seconds", "4", "--cultures", "off",
                                  "--seed", "7", "--window-shot", (dir_ / "unused.png").string(),
                                  "--window-shot-frame", "1000000"};
    args.insert(args.end(), replay.begin(), replay.end());
    start(std::move(args));
    steps(1);
    ASSERT_TRUE(w().session);
    ASSERT_TRUE(s().local_realm);
  }
  // A sound warship of the player's on the first water beside free land, with a port of its own there.
  u32 warship_by_a_port() {
    const sim::TileMap& map = *m().map;
    std::optional<u32> water, coast;
    for (u32 t = 0; t < map.tile_count() && !water; ++t) {
      if (map.is_land(t) || t % map.width == 0 || t % map.width + 1 == map.width) continue;
      for (const u32 n : {t - 1, t + 1})
        if (map.is_land(n) && m().tile_unit[n] == 0) {
          water = t;
          coast = n;
        }
    }
    EXPECT_TRUE(water && coast);
    if (!water || !coast) return 0;
    if (m().tile_owner[*coast] != me()) sim::tile_owner_change(m(), *coast, me());
    sim::testing::put_structure(m(), me(), UnitKind::Port, *coast);
    return sim::testing::put_unit(m(), me(), UnitKind::Warship, *water, sim::UnitData::Warship{.health = 1000});
  }
  MatchSession& s() { return *w().session; }
  sim::Match& m() { return s().match; }
  u16 me() { return *s().local_realm; }

  // The player's start, past the spawn phase.
  u32 spawn() {
    const u32 start = open_land();
    const std::optional<ui::Pos2> at = camera_over(start);
    if (!at) return start;
    push_pointer(SDL_MOUSEMOTION, *at);
    steps(1);
    push_pointer(SDL_MOUSEBUTTONDOWN, *at);
    push_pointer(SDL_MOUSEBUTTONUP, *at);
    steps(1);
    run_past_spawn();
    return start;
  }
  // The card of the unit in the slot, the camera over it.
  void select(u32 slot) {
    (void)camera_over(m().units[slot].tile);
    s().controls.selected_unit = slot;
    steps(3);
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
  std::optional<u32> own_tile_where(const std::function<bool(u32)>& fits) {
    for (u32 t = 0; t < m().map->tile_count(); ++t)
      if (m().tile_owner[t] == me() && m().tile_unit[t] == 0 && fits(t)) return t;
    return std::nullopt;
  }
};

TEST_F(WindowUnitCards, AnAirportAGotthardAndAWarship) {
  open({"--no-replay"});
  if (HasFatalFailure()) return;
  const u32 start = spawn();
  ASSERT_FALSE(m().spawn_phase);
  const fs::path out = fs::path(WQ_ASSETS_DIR).parent_path();
  const sim::TileMap& map = *m().map;

  const std::optional<u32> land = own_tile_where([&](u32 t) { return map.is_land(t); });
  ASSERT_TRUE(land);
  const u32 airport = sim::testing::put_structure(m(), me(), UnitKind::Airport, *land, 2);
  m().air->airport_hangars[*land].stock = 12;
  sim::testing::put_unit(m(), me(), UnitKind::Fighter, *land,
                         sim::UnitData::Fighter{.home = *land, .planes = 10, .job = sim::FighterJob::Patrol{}});
  select(airport);
  for (std::string_view label : {"AIRPORT", "FIGHTERS", "UP", "CARGO", "Fighters reach 150 tiles \u00b7 whole map with Aviation"})
    EXPECT_TRUE(widget(label)) << label;
  shot(out / "unit_card_airport.png");

  const std::optional<u32> hill = own_tile_where([&](u32 t) { return map.is_land(t); });
  ASSERT_TRUE(hill);
  const u32 keep = sim::testing::put_unit(m(), me(), UnitKind::Stronghold, *hill,
                                          sim::UnitData::Stronghold{.keep = sim::KeepKind::Gotthard, .hits = 1});
  select(keep);
  for (std::string_view label : {"THE GOTTHARD", "HIT POINTS", "GUNS REACH", "Guns quiet: no attack in reach"})
    EXPECT_TRUE(widget(label)) << label;
  shot(out / "unit_card_gotthard.png");

  // Held, so that the sound ship neither docks nor moves before the press; the order waits in the pending list.
  w().paused = true;
  const u32 ship = warship_by_a_port();
  select(ship);
  for (std::string_view label : {"HULL", "GUARD", "GUNS"}) EXPECT_TRUE(widget(label)) << label;
  shot(out / "unit_card_warship.png");
  s().pending.clear();
  press("Send home");
  ASSERT_EQ(s().pending.size(), 1u);
  EXPECT_TRUE(s().pending[0].action.get_if<sim::actions::MoveWarship>());
  w().paused = false;

  // The Pass of the flag mode on free land, held by its Wardens at the start.
  m().settings.mode = sim::Mode::CaptureTheFlag;
  std::optional<u32> free_land;
  for (u32 t = 0; t < map.tile_count() && !free_land; ++t)
    if (map.is_land(t) && m().tile_owner[t] == 0 && m().tile_unit[t] == 0 && t % map.width > 8 && t / map.width > 8)
      free_land = t;
  ASSERT_TRUE(free_land);
  const sim::WardensPlaced pass = sim::place_flag_wardens(m(), *free_land);
  ASSERT_TRUE(pass.placed);
  w().paused = true;
  select(pass.pass);
  for (std::string_view label : {"THE PASS", "YOUR CLOCK", "WINS", "LONGEST", "Wardens"}) EXPECT_TRUE(widget(label)) << label;
  EXPECT_TRUE(widget(fmt::format("Held by {}", m().players[pass.wardens].name)));
  shot(out / "unit_card_pass.png");

  // The player's realm as North Korea: its Supreme Leader on the start, selected.
  m().settings.cultures = true;
  m().players[me()].culture = sim::Culture::NorthKorea;
  m().leaders.push_back(sim::LeaderRecord{.tick = m().tick, .realm = me()});
  sim::raise_leader(m(), me(), start, false);
  const std::optional<u32> leader = sim::leader_unit_of(m(), me());
  ASSERT_TRUE(leader);
  select(*leader);
  for (std::string_view label : {"THE SUPREME LEADER", "SAFE FOR", "BUNKER", "Into the bunker"})
    EXPECT_TRUE(widget(label)) << label;
  shot(out / "unit_card_leader.png");

  // Two satellites of the player's and the Orbit panel: one laser aimed, one held.
  s().controls.selected_unit.reset();
  const f64 mid_x = map.width / 2.0, mid_y = map.height / 2.0;
  sim::testing::put_satellite(m(), me(), sim::SatKind::Laser, mid_x, mid_y, sim::SatOrder::Auto{}, m().tick + 725);
  sim::testing::put_satellite(m(), me(), sim::SatKind::Laser, mid_x + 40, mid_y, sim::SatOrder::Hold{});
  w().hud.open_sheet = 3;
  steps(3);
  for (std::string_view label : {"Orbit", "HOLD \u00b7 stays put, charge kept"}) EXPECT_TRUE(widget(label)) << label;
  shot(out / "orbit_panel.png");
  w().hud.open_sheet = 0;
  w().paused = false;
}

TEST_F(WindowUnitCards, SendHomeIsRecordedInTheReplay) {
  const fs::path path = dir_ / "send_home.replay";
  open({"--record-replay", path.string()});
  if (HasFatalFailure()) return;
  spawn();
  ASSERT_FALSE(m().spawn_phase);
  w().paused = true;
  const u32 ship = warship_by_a_port();
  select(ship);
  press("Send home");
  ASSERT_EQ(s().pending.size(), 1u);
  w().paused = false;
  for (int i = 0; i < 30 && !s().pending.empty(); ++i) tick_steps(1);
  ASSERT_TRUE(s().pending.empty());
  finish_replay_recording(s());
  const Result<game::ReplayFile> file = game::read_replay_file(path);
  ASSERT_TRUE(file);
  std::vector<sim::actions::MoveWarship> moves;
  for (const auto& [at, intents] : file->ticks)
    for (const sim::Intent& i : intents)
      if (const auto* move = i.action.get_if<sim::actions::MoveWarship>(); move && i.player == me()) moves.push_back(*move);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].unit, sim::unit_id_of(m(), ship));
}

}  // namespace
}  // namespace wq::app
