// The turn applier on a small match: the step check, hash reports and their lag
// rule, dropped and counted orders, held turns, the end of the match reported
// once; the reference checks; the hash log and the online replay's end lines;
// the game-over report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "wq_app/tests/online_fixture.h"
#include "wq_base/testing/log_capture.h"
#include "wq_net/lockstep/applier.h"
#include "wq_net/lockstep/hash_log.h"
#include "wq_net/wire/game_over.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/step.h"

namespace wq::app {
namespace {

namespace fs = std::filesystem;
using net::StampedAction;
using sim::Action;

using testing::two_human_match;

constexpr u16 P1 = 3, P2 = 7;

net::Lockstep client() { return net::new_lockstep(net::SeatList{{P1, P2}, {"Ann", "Bo"}}, P1, 100); }

net::StampedAction order(u16 player, const Action& a) { return {player, sim::serialize_action(a)}; }

// Stores turn `next_turn` with the orders and applies it.
net::TurnApplied play(net::Lockstep& ls, sim::Match& m, std::vector<net::StampedAction> orders = {}) {
  EXPECT_TRUE(net::store_turn(ls, ls.next_turn, std::move(orders)));
  return net::apply_online_turn(ls, m);
}

std::vector<u32> hash_turns(const net::Lockstep& ls) {
  std::vector<u32> out;
  for (const net::ControlItem& item : ls.outbox)
    if (const auto* h = std::get_if<net::client::Hash>(&item)) out.push_back(h->turn);
  return out;
}

fs::path temp_folder() {
  static int counter = 0;
  const fs::path p = fs::temp_directory_path() / ("wq-applier-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TurnApplier, NothingReadyChangesNothingAndAStrayStepIsAnError) {
  sim::Match m = two_human_match();
  net::Lockstep ls = client();
  EXPECT_EQ(net::apply_online_turn(ls, m), net::TurnApplied(net::NoTurnReady{}));
  ASSERT_TRUE(net::store_turn(ls, 0, {}));
  sim::step_match(m, {});
  EXPECT_EQ(net::apply_online_turn(ls, m),
            net::TurnApplied(
                std::string("the game has run 1 turns and held 0 but the next turn is 0: something else ticked it")));
  EXPECT_TRUE(ls.turn_store.contains(0));
  EXPECT_EQ(ls.next_turn, 0u);
}

TEST(TurnApplier, HashesEveryTenthTurnUnlessFarBehind) {
  sim::Match m = two_human_match();
  net::Lockstep ls = client();
  for (u32 n = 0; n < 20; ++n) ASSERT_EQ(play(ls, m), net::TurnApplied(n));
  EXPECT_EQ(hash_turns(ls), (std::vector<u32>{0, 10}));
  const auto& last = std::get<net::client::Hash>(ls.outbox.back());
  // Turn 20 with the newest turn 34 ahead: sent. With 35: only logged.
  for (const u32 newest : {34u, 35u}) {
    sim::Match copy = m;
    net::Lockstep c = client();
    c.next_turn = ls.next_turn;
    c.hash_log.emplace();
    ASSERT_TRUE(net::store_turn(c, newest, {}));
    ASSERT_EQ(play(c, copy), net::TurnApplied(20u));
    EXPECT_EQ(hash_turns(c).size(), newest == 34 ? 1u : 0u);
    ASSERT_EQ(c.hash_log->size(), 1u);
    EXPECT_EQ(c.hash_log->front(), (std::pair<u32, u64>{21, sim::match_state_hash(copy)}));
  }
  EXPECT_NE(last.hash, 0u);
}

TEST(TurnApplier, BadOrdersAreDroppedAndCountedAndTheTurnStillSteps) {
  sim::Match m = two_human_match();
  net::Lockstep ls = client();
  const u32 water = [&] {
    for (u32 t = 0; t < m.map->tile_count(); ++t)
      if (!m.map->is_land(t)) return t;
    return 0u;
  }();
  json::Value unknown = json::Value::object();
  unknown.set("Teleport", json::Value::object());
  const u32 tiles = m.map->tile_count();
  ASSERT_EQ(play(ls, m,
                 {order(99, Action::Emote{"stranger"}),
                  {P1, json::Value("not an order")},
                  {P2, std::move(unknown)},
                  order(P1, Action::SendFleet{{0, 1}, 5}),
                  order(P2, Action::AutoExpand{}),
                  order(P1, Action::AimLaser{tiles}),
                  order(P2, Action::Airlift{water, 10.0}),
                  order(P1, Action::AimLaser{sim::NO_TILE}),
                  order(P2, Action::SetTroopRatio{0.5})}),
            net::TurnApplied(0u));
  EXPECT_EQ(ls.stranger_orders, 1u);
  EXPECT_EQ(ls.refused_orders, 4u);  // two undecodable, the laser off the map, the airlift to water
  EXPECT_EQ(ls.missing_unit_orders, 1u);
  EXPECT_EQ(ls.game_only_orders, 1u);
  EXPECT_EQ(ls.realm_order_counts, (std::map<u16, u64>{{1, 1}, {2, 1}}));
  EXPECT_EQ(net::match_step_count(m), 1u);
  EXPECT_EQ(m.players[2].troop_ratio, 0.5);
}

TEST(TurnApplier, AHeldTurnLeavesTheMatchAlone) {
  sim::Match m = two_human_match();
  net::Lockstep ls = client();
  ls.hash_log.emplace();
  for (u32 n = 0; n < 8; ++n) play(ls, m, {order(P1, Action::Emote{"hi"})});  // both heard
  play(ls, m, {order(P1, Action::AskPause{{}})});
  play(ls, m, {order(P2, Action::VotePause{true})});  // turn 9: passed, held from 10
  ASSERT_EQ(net::match_step_count(m), 10u);
  const u64 before = sim::match_state_hash(m);
  ASSERT_EQ(
      play(ls, m, {order(P2, Action::Emote{"held"}), order(P1, Action::Emote{"mine"}), order(42, Action::Emote{"?"})}),
      net::TurnApplied(10u));
  EXPECT_EQ(net::match_step_count(m), 10u);
  EXPECT_EQ(sim::match_state_hash(m), before);
  EXPECT_EQ(ls.paused_turns, 1u);
  EXPECT_TRUE(ls.last_turn_paused);
  EXPECT_EQ(ls.paused_drops, 2u);
  EXPECT_EQ(ls.own_paused_drops, 1u);
  EXPECT_EQ(ls.stranger_orders, 1u);
  EXPECT_EQ(ls.hash_log->size(), 10u);  // no line for the held turn
  EXPECT_EQ(std::get<net::client::Hash>(ls.outbox.back()), (net::client::Hash{10, before}));
  EXPECT_EQ(ls.hash_cache, (std::pair<u32, u64>{10, before}));
  // Resume: the countdown holds 30 turns, then the step check still holds.
  play(ls, m, {order(P1, Action::ResumePlay{})});
  for (u32 n = 12; n < 41; ++n) ASSERT_EQ(play(ls, m), net::TurnApplied(n));
  EXPECT_EQ(ls.paused_turns, 31u);
  ASSERT_EQ(play(ls, m), net::TurnApplied(41u));
  EXPECT_FALSE(ls.last_turn_paused);
  EXPECT_EQ(net::match_step_count(m), 11u);
  EXPECT_EQ(ls.hash_log->back().first, 11u);
  EXPECT_EQ(ls.pause_orders, 3u);
}

TEST(TurnApplier, TheEndIsReportedOnceResultFirst) {
  sim::Match m = two_human_match();
  net::Lockstep ls = client();
  ls.report_result = true;
  ls.rated_min_ticks = 0;
  play(ls, m);
  m.winner = 1;
  m.end_reason = 0;
  ASSERT_EQ(play(ls, m), net::TurnApplied(1u));
  ASSERT_EQ(ls.outbox.size(), 3u);  // the hash of turn 0, then result and game over
  EXPECT_EQ(ls.outbox[1], net::ControlItem(net::client::Result{1, false, {P1}}));  // not rated: under the spawn phase
  EXPECT_EQ(ls.outbox[2], net::ControlItem(net::client::GameOver{1}));
  play(ls, m);
  EXPECT_EQ(ls.outbox.size(), 3u);
  // The board test makes the other player the winner.
  net::Lockstep liar = client();
  liar.report_result = true;
  liar.false_winner_test = true;
  sim::Match m2 = two_human_match();
  m2.winner = 1;
  play(liar, m2);
  EXPECT_EQ(liar.outbox[1], net::ControlItem(net::client::Result{0, false, {P2}}));
}

TEST(TurnApplier, ReferenceChecks) {
  sim::Match m = two_human_match();
  const u32 tiles = m.map->tile_count();
  // Two units: a Defense Post and a City on land tiles.
  std::vector<u32> land;
  for (u32 t = 0; t < tiles && land.size() < 2; ++t)
    if (m.map->is_land(t)) land.push_back(t);
  sim::Unit post;
  post.kind = sim::UnitKind::DefensePost;
  post.tile = land[0];
  sim::Unit city;
  city.tile = land[1];
  m.units = {post, city};
  m.tile_unit[land[0]] = 1;
  m.tile_unit[land[1]] = 2;
  EXPECT_EQ(net::unit_at_tile(m, land[0]), 0u);
  EXPECT_EQ(net::unit_at_tile(m, 0 == land[0] ? 1 : 0), std::nullopt);
  const u16 realms = static_cast<u16>(m.players.size());
  struct Case {
    Action action;
    bool ok;
  };
  const Case cases[] = {
      {Action::Attack{tiles - 1}, true},
      {Action::Attack{tiles}, false},
      {Action::LaunchToward{sim::SatKind::Laser, tiles}, false},
      {Action::AirStance{tiles, sim::Stance::Active}, false},
      {Action::Scuttle{1}, true},
      {Action::Scuttle{2}, false},
      {Action::RequestAlliance{static_cast<u16>(realms - 1)}, true},
      {Action::RequestAlliance{realms}, false},
      {Action::DonateGold{realms, 5.0}, false},
      {Action::UnitOrder{0, sim::SatOrder::Tile{tiles}}, false},
      {Action::UnitOrder{0, sim::SatOrder::Realm{realms}}, false},
      {Action::UnitOrder{0, sim::SatOrder::Front{12345}}, true},
      {Action::UnitOrder{2, sim::SatOrder::Hold{}}, false},
      {Action::AimFortress{0, sim::NO_TILE}, true},
      {Action::MoveFortress{0, tiles}, false},
      {Action::AimLaser{sim::NO_TILE}, true},
      {Action::AimLaser{tiles}, false},
      {Action::MoveWarship{0, sim::NO_TILE}, false},
      {Action::SendFleet{{0, 1}, 3}, true},
      {Action::SendFleet{{0, 2}, 3}, false},
      {Action::AirFocus{std::nullopt}, true},
      {Action::AirFocus{realms}, false},
      {Action::UseItem{sim::ItemTarget::Attack{999}}, true},
      {Action::UseItem{sim::ItemTarget::SiloAt{2, 0}}, false},
      {Action::UseItem{sim::ItemTarget::SiloAt{1, tiles}}, false},
      {Action::UseItem{sim::ItemTarget::Tile{tiles}}, false},
      {Action::PickUpgrade{land[0], sim::PickKind::Bastion}, true},
      {Action::PickUpgrade{land[1], sim::PickKind::Bastion}, false},  // a City stands there
      {Action::PickUpgrade{land[0] == 0 ? 1u : 0u, sim::PickKind::Bastion}, true},
      {Action::Airlift{land[1], 1.0}, true},
      {Action::AimCable{land[0], land[0]}, true},
      {Action::AimCable{land[0], land[1]}, false},
      {Action::AskPause{{1, 2}}, true},
      {Action::AskPause{{0}}, false},  // Nobody is no player's realm
      {Action::AskPause{{realms}}, false},
      {Action::Surrender{}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(net::order_refs_valid(c.action, m), c.ok) << sim::action_debug_text(c.action);

  Action fleet = Action::SendFleet{{4, 9}, 0};
  EXPECT_EQ(net::order_unit_refs(fleet).size(), 2u);
  Action silo = Action::UseItem{sim::ItemTarget::SiloAt{6, 1}};
  ASSERT_EQ(net::order_unit_refs(silo).size(), 1u);
  *net::order_unit_refs(silo)[0] = 8;
  EXPECT_EQ(silo, Action(Action::UseItem{sim::ItemTarget::SiloAt{8, 1}}));
  Action spearhead = Action::Spearhead{3, 4};
  EXPECT_EQ(net::order_unit_refs(spearhead), std::vector<u32*>{&spearhead.get_if<Action::Spearhead>()->unit});
  Action build = Action::Build{sim::UnitKind::City, 5};
  EXPECT_TRUE(net::order_unit_refs(build).empty());
}

TEST(HashLog, EveryNormalTurnOnceWhateverTheFrames) {
  const fs::path dir = temp_folder();
  sim::Match m = two_human_match();
  net::Lockstep ls = client();
  ls.hash_log.emplace();
  auto log = net::create_hash_log(dir / "h.txt");
  ASSERT_TRUE(log) << log.error().chained();
  EXPECT_TRUE(net::append_hash_log(*log, nullptr));
  for (u32 n = 0; n < 25; ++n) {
    play(ls, m);
    ASSERT_TRUE(net::append_hash_log(*log, &ls));
    ASSERT_TRUE(net::append_hash_log(*log, &ls));
  }
  EXPECT_EQ(log->written(), 25u);
  const std::string text = file_text(dir / "h.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  EXPECT_TRUE(text.starts_with("1 "));
  EXPECT_TRUE(text.ends_with(net::hash_log_line(25, sim::match_state_hash(m))));
  EXPECT_EQ(net::hash_log_line(7, 0xABCDEF), "7 0000000000abcdef\n");
  EXPECT_EQ(net::hash_log_line(120, 255), "120 00000000000000ff\n");

  // Only a regular file takes the log: a missing folder, a device or a pipe is
  // refused at once, never waited on.
  const auto refusal = [](const std::string& why) {
    return "--hash-log needs a regular file (or a path where one can be made), and " + why;
  };
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const std::pair<fs::path, std::string> refused[] = {
      {dir / "missing" / "h.txt",
       refusal("the folder " + (dir / "missing").string() + " of " + (dir / "missing" / "h.txt").string() + " does not exist")},
      {"/dev/full", refusal("/dev/full is a character device")},
      {dir / "pipe", refusal((dir / "pipe").string() + " is a FIFO")},
  };
  for (const auto& [path, why] : refused) {
    auto bad = net::create_hash_log(path);
    ASSERT_FALSE(bad) << path;
    EXPECT_EQ(bad.error().message(), why);
  }
  fs::remove_all(dir);
}

// One file, matches in turn (the window's run): a rejoined match that plays its
// turns again from the start goes on where the file was; another match's lines
// follow, from its own first turn.
TEST(HashLog, AFileTakesOneMatchAfterAnotherAndARejoinGoesOn) {
  const fs::path dir = temp_folder();
  auto log = net::create_hash_log(dir / "h.txt");
  ASSERT_TRUE(log) << log.error().chained();
  const auto run = [&](net::Lockstep& ls, sim::Match& m, u32 turns) {
    for (u32 n = 0; n < turns; ++n) {
      play(ls, m);
      ASSERT_TRUE(net::append_hash_log(*log, &ls));
    }
  };
  sim::Match first = two_human_match();
  net::Lockstep a = client();
  a.hash_log.emplace();
  run(a, first, 5);
  sim::Match again = two_human_match();
  net::Lockstep rejoined = client();
  rejoined.hash_log.emplace();
  run(rejoined, again, 8);
  const std::string rejoin_text = file_text(dir / "h.txt");
  EXPECT_EQ(std::count(rejoin_text.begin(), rejoin_text.end(), '\n'), 8) << "the rejoin added its three new turns only";
  sim::Match second = two_human_match();
  second.players[1].gold += 1;  // another match: other hashes from its first turn
  net::Lockstep b = client();
  b.hash_log.emplace();
  run(b, second, 3);
  const std::string text = file_text(dir / "h.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
  EXPECT_NE(text.find(net::hash_log_line(5, sim::match_state_hash(first))), std::string::npos);
  EXPECT_TRUE(text.ends_with(net::hash_log_line(3, sim::match_state_hash(second))));
  EXPECT_NE(text.find(net::hash_log_line(8, sim::match_state_hash(again)) + "1 "), std::string::npos)
      << "the second match starts after the first's last line";
  // A match begun anew that hashes as the last one did (the same seed and
  // seats) adds every line of its own.
  net::start_hash_log_match(*log);
  sim::Match twin = two_human_match();
  twin.players[1].gold += 1;
  net::Lockstep c = client();
  c.hash_log.emplace();
  run(c, twin, 2);
  const std::string after = file_text(dir / "h.txt");
  ASSERT_TRUE(after.starts_with(text));
  // (the second match's first two lines again)
  const std::string second_lines = text.substr(text.find(net::hash_log_line(8, sim::match_state_hash(again))) +
                                               net::hash_log_line(8, sim::match_state_hash(again)).size());
  EXPECT_EQ(after.substr(text.size()), second_lines.substr(0, second_lines.rfind(net::hash_log_line(3, sim::match_state_hash(second)))));
  fs::remove_all(dir);
}

TEST(OnlineReplay, EndLinesAtTheWinASuspendAndTheDrop) {
  const fs::path dir = temp_folder();
  sim::Match m = two_human_match();
  const fs::path path = dir / "o.replay";
  {
    net::Lockstep ls = client();
    net::finish_online_replay(ls);  // nothing open: nothing happens
    net::flush_online_replay(ls);
    auto w = game::write_replay_file(
        path, game::ReplayHeader{game::REPLAY_VERSION, "isle", sim::Resolution::Full, m.settings});
    ASSERT_TRUE(w) << w.error().chained();
    ls.online_replay = std::make_unique<game::ReplayWriter>(std::move(*w));
    play(ls, m, {order(P1, Action::SetTroopRatio{0.3})});
    play(ls, m);  // no intents: no line
    net::flush_online_replay(ls);
    play(ls, m, {order(P2, Action::SetAttackRatio{0.2}), order(99, Action::Emote{"x"})});
    m.winner = 2;
    play(ls, m);
    play(ls, m);
  }
  const std::string text = file_text(path);
  std::vector<std::string> lines;
  for (usize at = 0; at < text.size();) {
    const usize end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 6u) << text;
  EXPECT_THAT(lines[1], ::testing::StartsWith(R"({"floats":)"));
  EXPECT_THAT(lines[1], ::testing::HasSubstr(R"("kind":"tick")"));
  EXPECT_THAT(lines[1], ::testing::HasSubstr(R"("tick":1)"));
  EXPECT_EQ(lines[2], R"({"kind":"end","tick":2})");
  EXPECT_THAT(lines[3], ::testing::HasSubstr(R"("tick":3)"));
  EXPECT_THAT(lines[3], ::testing::HasSubstr(R"("player":2)"));
  EXPECT_EQ(lines[4], R"({"kind":"end","tick":4})");
  EXPECT_EQ(lines[5], R"({"kind":"end","tick":5})");
  auto file = game::read_replay_file(path);
  ASSERT_TRUE(file) << file.error().chained();
  EXPECT_EQ(file->last_tick, 5u);
  EXPECT_EQ(file->ticks.size(), 2u);
  fs::remove_all(dir);
}

TEST(GameOverReport, WinnersAndRating) {
  sim::Match m = two_human_match();
  const std::vector<u16> players = {P1, P2};
  EXPECT_EQ(net::game_over_report(m, players, 5, 1800), std::nullopt);
  m.winner = 2;
  m.end_reason = 0;
  m.tick = 100 + 1799;  // the spawn phase plus one tick short of the minimum
  EXPECT_EQ(net::game_over_report(m, players, 9, 1800), (net::GameOverReport{{P2}, 9, false}));
  m.tick += 1;
  EXPECT_EQ(net::game_over_report(m, players, 9, 1800), (net::GameOverReport{{P2}, 9, true}));
  // Teams: every listed player of the winning team; one team is never rated.
  m.players[1].in_team = m.players[2].in_team = true;
  m.players[1].team = m.players[2].team = 1;
  EXPECT_EQ(net::game_over_report(m, players, 9, 0), (net::GameOverReport{{P1, P2}, 9, false}));
  m.players[1].team = 0;
  EXPECT_EQ(net::game_over_report(m, players, 9, 0), (net::GameOverReport{{P2}, 9, true}));
  // Humans against the AI: never rated.
  m.settings.vs_ai = true;
  EXPECT_FALSE(net::game_over_report(m, players, 9, 0)->rated);
  m.settings.vs_ai = false;
  // A realm with no entry in the list does not count; a fallen match has no winners.
  EXPECT_EQ(net::game_over_report(m, std::vector<u16>{P1}, 9, 0), (net::GameOverReport{{}, 9, false}));
  m.end_reason = static_cast<u8>(sim::WinReason::Fell);
  EXPECT_TRUE(net::game_over_report(m, players, 9, 0)->winners.empty());

  struct Case {
    std::vector<u16> winners;
    std::vector<u16> players;
    std::vector<u16> claimed;
  };
  const Case cases[] = {
      {{P1}, {P1, P2}, {P2}},      // won alone: the first other player
      {{P1}, {P1}, {P1}},          // nobody else: left alone
      {{P2}, {P1, P2}, {P1}},      // lost: itself
      {{P1, P2}, {P1, P2}, {P1}},  // won together: itself alone
      {{}, {P1, P2}, {P1}},
  };
  for (const Case& c : cases) {
    std::vector<u16> w = c.winners;
    net::claim_false_winner(w, c.players, P1);
    EXPECT_EQ(w, c.claimed);
  }
}

}  // namespace
}  // namespace wq::app
