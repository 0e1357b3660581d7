// The pure parts of the player's orders: the tile under a ground point, the
// share around a Ctrl or Alt click, the pushes X calls off, the attack G answers
// (and G's command on a window record without a screen) and the key sheet.
#include "wq_app/window/map_orders.h"

#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "wq_app/window/app.h"
#include "wq_app/window/match_keys.h"
#include "wq_app/window/session.h"
#include "wq_hud/marks/pending_marks.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/setup/starts.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/testing/navy_fixtures.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

namespace act = sim::actions;
using sim::testing::at;

TEST(TileAtGround, FlooredInsideTheMapOnly) {
  const sim::TileMap map = sim::testing::open_map(20, 10);
  const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
  struct Case {
    f32 x, z;
    std::optional<u32> tile;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0u},         {3.7f, 2.2f, 43u},       {19.99f, 9.99f, 199u}, {-0.5f, 3.0f, std::nullopt},
      {3.0f, -0.01f, std::nullopt}, {20.0f, 1.0f, std::nullopt}, {1.0f, 10.0f, std::nullopt},
      {nan, 1.5f, 20u},  // not a number counts as 0
      {inf, 1.0f, std::nullopt}, {-inf, 1.0f, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(tile_at_ground(map, {}, c.x, c.z), c.tile) << c.x << ", " << c.z;
}

TEST(TileAtGround, ARisenIslandsTileGoesToTheWaterBesideIt) {
  // Sea with one land tile at (3, 2) that rose out of it and one that was always there.
  std::vector<u8> bytes(20 * 10, sim::OCEAN_BIT | 4);
  bytes[43] = bytes[47] = sim::LAND_BIT | 3;
  const sim::TileMap map = *sim::build_tile_map("isle", 20, 10, std::move(bytes), {});
  const std::vector<sim::TileChange> risen{{43, sim::OCEAN_BIT | 4}};
  EXPECT_EQ(tile_at_ground(map, risen, 3.5f, 2.5f), 23u) << "the nearest water, the lower tile of four";
  EXPECT_EQ(tile_at_ground(map, risen, 7.5f, 2.5f), 47u) << "land from before stays";
  EXPECT_EQ(tile_at_ground(map, {}, 3.5f, 2.5f), 43u) << "no island rose";
}

TEST(PlacedOrders, CtrlAndAltSendWithATemporaryShare) {
  const sim::Action attack = act::Attack{5}, boat = act::Boat{6}, build = act::Build{sim::UnitKind::City, 7};
  struct Case {
    sim::Action order;
    bool ctrl, alt;
    std::vector<sim::Action> want;
  };
  const Case cases[] = {
      {attack, false, false, {attack}},
      {attack, true, false, {act::SetAttackRatio{1.0}, attack, act::SetAttackRatio{0.3}}},
      {attack, false, true, {act::SetAttackRatio{0.01}, attack, act::SetAttackRatio{0.3}}},
      {boat, true, true, {act::SetAttackRatio{1.0}, boat, act::SetAttackRatio{0.3}}},  // Ctrl wins
      {build, true, false, {build}},
  };
  for (const Case& c : cases) {
    const std::vector<sim::Action> got = placed_orders(c.order, c.ctrl, c.alt, 0.3f);
    ASSERT_EQ(got.size(), c.want.size()) << c.order.name();
    for (usize i = 0; i < got.size(); ++i) {
      if (const auto* s = std::get_if<act::SetAttackRatio>(&got[i].value))
        EXPECT_NEAR(s->ratio, std::get<act::SetAttackRatio>(c.want[i].value).ratio, 1e-6);
      else
        EXPECT_EQ(got[i], c.want[i]);
    }
  }
}

class Pushes : public ::testing::Test {
 protected:
  // Realm 1 holds the west, realm 2 the east of a long strip.
  void SetUp() override {
    sim::testing::claim_rect(m_, 1, 0, 0, 59, 9);
    sim::testing::claim_rect(m_, 2, 60, 0, 119, 9);
  }
  sim::AttackState& attack(u32 id, u16 attacker, u16 target, u32 started, f64 troops, u32 front_x) {
    sim::AttackState a;
    a.id = id;
    a.attacker = attacker;
    a.target = target;
    a.started_at = started;
    a.troops = troops;
    m_.attacks.push_back(a);
    fronts_[id] = {static_cast<f32>(front_x) + 0.5f, 5.5f};
    return m_.attacks.back();
  }
  static std::vector<u32> retreats(const std::vector<sim::Action>& orders) {
    std::vector<u32> out;
    for (const sim::Action& a : orders) out.push_back(std::get<act::Retreat>(a.value).attack);
    return out;
  }
  sim::Match m_ = sim::testing::war_match(sim::testing::open_map(120, 10), 2);
  FrontMarks fronts_;
};

// The start zones' refusal: the match's own, only for a player's realm in a
// match with start zones while the start phase runs.
TEST_F(Pushes, TheStartRefusalUnderThePointer) {
  const u32 taken = at(m_, 70, 5);
  m_.players[2].start = taken;
  m_.spawn_phase = true;
  const std::optional<std::string_view> refusal = sim::start_refusal(m_, 1, taken);
  ASSERT_TRUE(refusal) << "another realm's start";
  EXPECT_FALSE(start_refusal_at(m_, 1, taken)) << "no start zones";
  m_.settings.starts = sim::Starts{};
  EXPECT_FALSE(start_refusal_at(m_, 1, taken)) << "start settings without zones";
  m_.settings.starts->zones = {sim::Zone{70, 5, 40, std::nullopt}};
  EXPECT_EQ(start_refusal_at(m_, 1, taken), sim::start_refusal(m_, 1, taken));
  EXPECT_TRUE(start_refusal_at(m_, 1, taken));
  EXPECT_FALSE(start_refusal_at(m_, 99, taken)) << "a realm past the list";
  m_.players[1].kind = sim::RealmKind::Tribe;
  EXPECT_FALSE(start_refusal_at(m_, 1, taken)) << "a tribe's realm";
  m_.players[1].kind = sim::RealmKind::Nation;
  EXPECT_FALSE(start_refusal_at(m_, 1, taken)) << "a nation's realm";
  m_.players[1].kind = sim::RealmKind::Player;
  m_.spawn_phase = false;
  EXPECT_FALSE(start_refusal_at(m_, 1, taken)) << "after the start phase";
}

TEST_F(Pushes, XCallsOffTheNearestOrTheNewestAndShiftXEvery) {
  EXPECT_TRUE(call_off_orders(m_, fronts_, 1, at(m_, 5, 5), true).empty());
  EXPECT_TRUE(call_off_orders(m_, fronts_, 1, std::nullopt, false).empty());
  attack(4, 1, 2, 10, 100, 61);
  attack(9, 1, 2, 30, 100, 90);
  attack(7, 1, 2, 30, 100, 70);
  attack(5, 2, 1, 40, 100, 50);  // not the realm's
  EXPECT_EQ(retreats(call_off_orders(m_, fronts_, 1, std::nullopt, true)), (std::vector<u32>{4, 9, 7}));
  // Off the map: the newest start, the greater id of equals.
  EXPECT_EQ(retreats(call_off_orders(m_, fronts_, 1, std::nullopt, false)), std::vector<u32>{9});
  // Over the map: the front nearest the tile within 40 tiles.
  EXPECT_EQ(retreats(call_off_orders(m_, fronts_, 1, at(m_, 66, 5), false)), std::vector<u32>{7});
  EXPECT_EQ(retreats(call_off_orders(m_, fronts_, 1, at(m_, 25, 5), false)), std::vector<u32>{4});
  // Farther than 40 tiles from every front: the newest again.
  EXPECT_EQ(retreats(call_off_orders(m_, fronts_, 1, at(m_, 0, 0), false)), std::vector<u32>{9});
  // A push pulling back is not called off again.
  m_.attacks[1].retreating = true;
  EXPECT_EQ(retreats(call_off_orders(m_, fronts_, 1, std::nullopt, false)), std::vector<u32>{7});
}

// The realm's push whose front mark lies nearest the tile within 40 tiles,
// provided it still runs: a nearer push pulling back hides a farther one, and
// another realm's marks count for nothing.
TEST_F(Pushes, ThePushNearATileIsTheNearestMarksWhileItRuns) {
  attack(4, 1, 2, 10, 100, 70);
  attack(5, 1, 2, 20, 100, 62);
  attack(6, 2, 1, 30, 100, 60);  // realm 2's, nearest of all
  struct Case {
    const char* what;
    u32 x;
    bool five_pulls_back;
    std::optional<u32> push;
  };
  const Case cases[] = {
      {"the nearest mark's push", 60, false, 5u},
      {"the nearest pulls back: none", 60, true, std::nullopt},
      {"the other when it is the nearer", 75, true, 4u},
      {"beyond 40 tiles of every mark", 5, false, std::nullopt},
  };
  for (const Case& c : cases) {
    m_.attacks[1].retreating = c.five_pulls_back;
    EXPECT_EQ(own_attack_near(m_, fronts_, 1, at(m_, c.x, 5)), c.push) << c.what;
  }
}

TEST_F(Pushes, GAnswersTheNearestWithinFortyElseTheLargest) {
  EXPECT_EQ(attack_to_answer(m_, fronts_, 1, at(m_, 10, 5)), nullptr);
  attack(1, 2, 1, 0, 0.5, 10);  // under 1 troop: never answered
  EXPECT_EQ(attack_to_answer(m_, fronts_, 1, at(m_, 10, 5)), nullptr);
  attack(2, 2, 1, 0, 50, 20);
  attack(3, 2, 1, 0, 500, 59);
  const sim::Match& m = m_;
  // 40 tiles from the front of attack 2: the nearest; 41: the most troops.
  EXPECT_EQ(attack_to_answer(m, fronts_, 1, at(m_, 60, 5))->id, 3u);
  EXPECT_EQ(attack_to_answer(m, fronts_, 1, at(m_, 0, 5))->id, 2u);
  fronts_.erase(3);
  EXPECT_EQ(attack_to_answer(m, fronts_, 1, at(m_, 60, 5))->id, 2u) << "40 tiles: the nearest";
  EXPECT_EQ(attack_to_answer(m, fronts_, 1, at(m_, 61, 5))->id, 3u) << "41 tiles: the most troops";
  EXPECT_EQ(attack_to_answer(m, fronts_, 1, std::nullopt)->id, 3u);
}

TEST_F(Pushes, AnAnswerSetsTheShareAttacksBesideTheBorderAndPutsTheShareBack) {
  m_.players[1].troops = 1000;
  const auto orders = expand_orders(m_, 1, 2, 100, 0.2f);
  ASSERT_TRUE(orders);
  ASSERT_EQ(orders->size(), 3u);
  EXPECT_NEAR(std::get<act::SetAttackRatio>((*orders)[0].value).ratio, 0.1, 1e-9);  // min(0.2 × 1000, 100)
  EXPECT_EQ((*orders)[1], sim::Action{act::Attack{at(m_, 60, 0)}});
  EXPECT_NEAR(std::get<act::SetAttackRatio>((*orders)[2].value).ratio, 0.2, 1e-6);
  EXPECT_FALSE(expand_orders(m_, 1, 2, 0.5, 0.2f)) << "under 1 troop";
  sim::testing::claim_rect(m_, 0, 59, 0, 60, 9);
  EXPECT_FALSE(expand_orders(m_, 1, 2, 100, 0.2f)) << "no shared border";
}

// G in the window: while the match is paused or waits for its start it only
// says so; else, with the pointer off the map, it answers the incoming attack
// with the most troops (the share set for its troops, the attack, the share put
// back). Attacks under 1 troop and the realm's own pushes are never answered.
TEST_F(Pushes, GInTheWindowAnswersTheLargestIncomingAttackUnlessTheMatchHolds) {
  m_.players[1].troops = 1000;
  attack(1, 2, 1, 0, 0.5, 10);
  attack(2, 2, 1, 0, 50, 20);
  attack(3, 2, 1, 0, 150, 30);
  attack(4, 1, 2, 0, 900, 40);
  WindowState w;
  w.session = std::make_unique<MatchSession>(std::move(m_), view::View{}, 1);
  MatchSession& s = *w.session;
  s.controls.attack_share = 0.2f;
  struct Held {
    const char* what;
    bool paused, gate;
    std::string_view notice;
  };
  const Held held[] = {
      {"paused", true, false, PAUSED_NOTICE},
      {"waiting for the start", false, true, WAIT_NOTICE},
      {"paused while waiting", true, true, PAUSED_NOTICE},
  };
  for (const Held& c : held) {
    w.paused = c.paused;
    s.match.gate = c.gate ? std::optional(sim::GateState{}) : std::nullopt;
    w.hud.refusal_caption.reset();
    retaliate_nearest(w);
    EXPECT_TRUE(s.pending.empty()) << c.what;
    ASSERT_TRUE(w.hud.refusal_caption) << c.what;
    EXPECT_EQ(w.hud.refusal_caption->text, c.notice) << c.what;
  }
  w.paused = false;
  s.match.gate.reset();
  w.hud.refusal_caption.reset();
  retaliate_nearest(w);
  EXPECT_FALSE(w.hud.refusal_caption);
  ASSERT_EQ(s.pending.size(), 3u);
  for (const sim::Intent& i : s.pending) EXPECT_EQ(i.player, 1);
  const auto* set = std::get_if<act::SetAttackRatio>(&s.pending[0].action.value);
  const auto* push = std::get_if<act::Attack>(&s.pending[1].action.value);
  const auto* back = std::get_if<act::SetAttackRatio>(&s.pending[2].action.value);
  ASSERT_TRUE(set && push && back);
  EXPECT_NEAR(set->ratio, 0.15, 1e-9) << "150 of the realm's 1000 troops";
  EXPECT_EQ(s.match.tile_owner[push->tile], 2) << "at the attacker's land";
  EXPECT_NEAR(back->ratio, 0.2, 1e-6);

  // Only the attack under 1 troop is left: nothing; nor without a local realm.
  s.pending.clear();
  std::erase_if(s.match.attacks, [](const sim::AttackState& a) { return a.id == 2 || a.id == 3; });
  retaliate_nearest(w);
  EXPECT_TRUE(s.pending.empty());
  s.match.attacks[0].troops = 150;
  s.local_realm.reset();
  retaliate_nearest(w);
  EXPECT_TRUE(s.pending.empty());
}

TEST(KeySheet, EveryKeyHasOneRowAndItsCommand) {
  std::set<u32> codes;
  for (const hud::KeySheetRow& row : hud::KEY_SHEET) {
    EXPECT_TRUE(codes.insert(row.code).second) << row.key;
    EXPECT_EQ(hud::key_sheet_row(row.code), &row) << row.key;
  }
  struct Case {
    SDL_Scancode key;
    std::string_view label;
    hud::KeyKind kind;
    u8 argument;
  };
  const Case cases[] = {
      {SDL_SCANCODE_1, "1", hud::KeyKind::Build, static_cast<u8>(sim::UnitKind::City)},
      {SDL_SCANCODE_0, "0", hud::KeyKind::Build, static_cast<u8>(sim::UnitKind::LaunchPad)},
      {SDL_SCANCODE_K, "K", hud::KeyKind::Build, static_cast<u8>(sim::UnitKind::Fortress)},
      {SDL_SCANCODE_M, "M", hud::KeyKind::Bomb, 2},
      {SDL_SCANCODE_F1, "F1", hud::KeyKind::Panel, 4},
      {SDL_SCANCODE_SPACE, "Space", hud::KeyKind::Command, static_cast<u8>(hud::KeyCommand::Pause)},
      {SDL_SCANCODE_EQUALS, "+", hud::KeyKind::Command, static_cast<u8>(hud::KeyCommand::Faster)},
      {SDL_SCANCODE_X, "X", hud::KeyKind::Command, static_cast<u8>(hud::KeyCommand::CallOff)},
      {SDL_SCANCODE_F11, "F11", hud::KeyKind::Command, static_cast<u8>(hud::KeyCommand::FullScreen)},
      {SDL_SCANCODE_ESCAPE, "Esc", hud::KeyKind::Command, static_cast<u8>(hud::KeyCommand::Back)},
  };
  for (const Case& c : cases) {
    const hud::KeySheetRow* row = hud::key_sheet_row(static_cast<u32>(c.key));
    ASSERT_NE(row, nullptr) << c.label;
    EXPECT_EQ(row->key, c.label);
    EXPECT_EQ(row->kind, c.kind) << c.label;
    EXPECT_EQ(row->argument, c.argument) << c.label;
  }
  // The camera's keys and the keypad's speed keys have no row.
  for (SDL_Scancode k : {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_KP_PLUS})
    EXPECT_EQ(hud::key_sheet_row(static_cast<u32>(k)), nullptr);
}

TEST(PendingMarks, OnePerTargetTileOnScreenWithTheBuiltKindsIcon) {
  using sim::UnitKind;
  // Tile t lies at (10 t, 10); tile 9 behind the camera.
  const hud::TileProjection project = [](u32 tile) -> std::optional<render::ScreenPoint> {
    if (tile == 9) return std::nullopt;
    return render::ScreenPoint{10.0f * static_cast<f32>(tile), 10.0f};
  };
  const std::vector<sim::Intent> pending = {
      {1, act::Build{UnitKind::City, 2}},
      {1, act::Attack{3}},                        // no target tile of its own
      {1, act::Build{UnitKind::Factory, 2}},      // the tile is marked already
      {2, act::Build{UnitKind::Port, 4}},         // not the local realm's
      {1, act::Build{UnitKind::Train, 5}},        // no icon: the reticle
      {1, act::MoveWarship{7, 6}},                // the reticle
      {1, act::Build{UnitKind::City, 9}},         // behind the camera
      {1, act::Build{UnitKind::City, 12}},        // 120: more than 24 beyond the 90-pixel screen
      {1, act::SendFleet{{1, 2}, 11}},            // 110: within 24 beyond it
      {1, act::Build{UnitKind::City, 400}},       // off the map
  };
  const std::vector<hud::PendingMark> marks = hud::pending_marks(pending, 1, 100, project, 90, 60);
  const std::vector<hud::PendingMark> want = {
      {20, 10, ui::IconKind::City}, {50, 10, std::nullopt}, {60, 10, std::nullopt}, {110, 10, std::nullopt}};
  EXPECT_EQ(marks, want);
  EXPECT_TRUE(hud::pending_marks({}, 1, 100, project, 90, 60).empty());
}

// The odds card's TRIREME: a landing sets out under the realm's Trireme Pens
// while that pick runs on a port of the realm's within reach of the launch
// (realm 1 sets out from beside its port at (7, 5)).
TEST(LandingUnderPens, OnlyARunningPickOfTheRealmOverTheLaunch) {
  struct Case {
    const char* what;
    bool heritage_off;        // the match plays without heritage paths
    std::optional<u16> pens;  // whose port carries the pick
    u32 fitted_in = 0;        // ticks until the pick is in force
    bool sea = false;         // aimed at the sea
    bool under;
  };
  const Case cases[] = {
      {"the realm's running pens over its launch", false, 1, 0, false, true},
      {"no pens", false, std::nullopt, 0, false, false},
      {"the other realm's pens", false, 2, 0, false, false},
      {"pens still being fitted", false, 1, 50, false, false},
      {"heritage paths switched off", true, 1, 0, false, false},
      {"aimed at the sea", false, 1, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Match m = sim::testing::sea_match(sim::testing::two_coasts(), 2);
    const u32 ports[] = {0, sim::testing::put_port(m, 1, at(m, 7, 5)), sim::testing::put_port(m, 2, at(m, 56, 5))};
    m.settings.cultures = true;
    m.settings.part3_off.heritage = c.heritage_off;
    m.players[1].culture = m.players[2].culture = sim::Culture::Greece;
    if (c.pens) {
      sim::testing::fit(m, ports[*c.pens], sim::PickKind::TriremePens);
      m.picks[m.units[ports[*c.pens]].tile].active_at = m.tick + c.fitted_in;
    }
    const u64 hash = sim::match_state_hash(m);
    EXPECT_EQ(landing_under_pens(m, 1, c.sea ? at(m, 30, 5) : at(m, 61, 12)), c.under);
    EXPECT_EQ(sim::match_state_hash(m), hash) << "asking changes nothing";
  }
}

}  // namespace
}  // namespace wq::app
