// An online match end to end without a relay: two lockstep clients on the
// bundled Switzerland map take the same synthetic turn stream (orders of both
// players, a pause asked, passed and resumed, a stranger, a missing unit,
// undecodable actions, a range with gaps, repeated and far turns, a surrender,
// the turn that decides the match), one turn by turn and one in bursts through
// the pacer. Their hash logs are the same byte for byte, the first client's
// outbox holds the hash reports and the end of the match, and its online
// replay, played by the headless run, gives the same hash log line for line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "wq_app/cli/parser.h"
#include "wq_app/headless/run.h"
#include "wq_game/replay.h"
#include "wq_net/lockstep/applier.h"
#include "wq_net/lockstep/hash_log.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/orders/orders.h"

namespace wq::app {
namespace {

namespace fs = std::filesystem;
using net::ServerKind;
using net::StampedAction;
using sim::Action;

constexpr u16 LOCKSTEP_STREAM_P1 = 3, LOCKSTEP_STREAM_P2 = 7, STRANGER = 99;  // the relay's numbers: realms 1 and 2
constexpr u32 MAX_TURNS = 1500;

fs::path maps_folder() { return fs::path(WQ_TEST_DATA) / ".." / ".." / ".." / "assets" / "maps"; }

fs::path work_folder() {
  const fs::path p = fs::path(WQ_BUILD_DIR) / "lockstep_stream_test" / std::to_string(::getpid());
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

sim::Settings stream_settings() {
  sim::Settings s = sim::default_settings();
  s.seed = 11;
  s.humans = {"Ann", "Bo"};
  s.bots = 6;
  s.nations = 0;
  s.spawn_phase_ticks = 20;
  s.win_percent = 1.5;
  return s;
}

game::ReplayHeader header() {
  return {game::REPLAY_VERSION, "switzerland", sim::Resolution::Sixteenth, stream_settings()};
}

std::shared_ptr<const sim::TileMap> the_map() {
  static const std::shared_ptr<const sim::TileMap> map = [] {
    auto m = game::load_replay_map(header(), maps_folder());
    EXPECT_TRUE(m) << m.error().chained();
    return std::make_shared<const sim::TileMap>(std::move(*m));
  }();
  return map;
}

sim::Match new_match() {
  auto m = sim::build_match(the_map(), stream_settings());
  EXPECT_TRUE(m) << m.error().chained();
  return std::move(*m);
}

net::StampedAction lockstep_stream_order(u16 player, const Action& a) { return {player, sim::serialize_action(a)}; }

// The first land tile at or after the point at fractions fx, fy of the map.
u32 land_near(const sim::TileMap& map, f64 fx, f64 fy) {
  const u32 start = static_cast<u32>(fy * map.height) * map.width + static_cast<u32>(fx * map.width);
  for (u32 t = start; t < map.tile_count(); ++t)
    if (map.is_land(t)) return t;
  return 0;
}

// A land tile of nobody next to the realm's land, or none.
std::optional<u32> frontier(const sim::Match& m, u16 realm) {
  const sim::TileMap& map = *m.map;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (m.tile_owner[t] != realm) continue;
    const u32 x = t % map.width;
    const u32 candidates[] = {x > 0 ? t - 1 : t, x + 1 < map.width ? t + 1 : t, t >= map.width ? t - map.width : t,
                              t + map.width < map.tile_count() ? t + map.width : t};
    for (u32 c : candidates)
      if (m.tile_owner[c] == 0 && map.is_land(c)) return c;
  }
  return std::nullopt;
}

// The stream: what the relay says, message by message. Orders that depend on
// the match (the attacks at the frontier) are taken from the first client's
// match as it reaches the turn, so the stream is written while it is played.
struct Stream {
  std::vector<net::ServerMsg> messages;
  std::optional<u32> surrender_turn;

  std::vector<net::StampedAction> orders_of(u32 n, const sim::Match& m) {
    const sim::TileMap& map = *m.map;
    std::vector<net::StampedAction> o;
    if (n == 3) {
      o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P1, Action::Spawn{land_near(map, 0.45, 0.5)}));
      o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P2, Action::Spawn{land_near(map, 0.6, 0.4)}));
    }
    if (n == 5) o.push_back(lockstep_stream_order(STRANGER, Action::Emote{"hello from nowhere"}));
    if (n == 6) o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P1, Action::MoveWarship{4000, land_near(map, 0.5, 0.5)}));
    if (n == 7) {
      o.push_back({LOCKSTEP_STREAM_P2, json::Value(42u)});
      json::Value nope = json::Value::object();
      nope.set("Nope", json::Value::object());
      o.push_back({LOCKSTEP_STREAM_P2, std::move(nope)});
    }
    if (n == 8) o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P1, Action::AutoExpand{}));
    if (n == 9) {
      o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P1, Action::SetTroopRatio{0.4}));
      o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P2, Action::SetAttackRatio{0.3}));
    }
    if (n == 40) o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P1, Action::AskPause{{}}));
    if (n == 41) o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P2, Action::VotePause{true}));
    if (n == 45) o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P2, Action::Emote{"held"}));
    if (n == 50) o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P2, Action::ResumePlay{}));
    if (n == 120) {
      o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P2, Action::Surrender{}));
      surrender_turn = n;
    }
    if (n > 24 && n % 3 == 0 && !(n >= 42 && n < 80)) {
      if (const std::optional<u32> t = frontier(m, 1)) o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P1, Action::Attack{*t}));
      if (n < 120)
        if (const std::optional<u32> t = frontier(m, 2)) o.push_back(lockstep_stream_order(LOCKSTEP_STREAM_P2, Action::Attack{*t}));
    }
    return o;
  }

  // The messages for turn n (one frame's worth).
  void add_turn(u32 n, const sim::Match& m) {
    if (n >= 90 && n < 100) {
      if (n == 90) {
        // Turns 90 to 99 as one range: only 93 and 97 listed, the rest empty.
        net::ServerTurnRange range{90, 99, {}, std::nullopt, false};
        range.turns.push_back({93, {lockstep_stream_order(LOCKSTEP_STREAM_P1, Action::SetTroopRatio{0.45})}});
        range.turns.push_back({97, {lockstep_stream_order(LOCKSTEP_STREAM_P2, Action::Emote{"in a range"})}});
        messages.push_back(net::make_server_msg<net::ServerKind::TurnRange>(std::move(range)));
      }
      return;
    }
    messages.push_back(net::make_server_msg<net::ServerKind::Turn>(net::Turn{n, orders_of(n, m)}));
    if (n == 100) {
      // The same turn again (another copy, ignored) and one far ahead (refused).
      messages.push_back(net::make_server_msg<net::ServerKind::Turn>(net::Turn{n, {lockstep_stream_order(LOCKSTEP_STREAM_P1, Action::Surrender{})}}));
      messages.push_back(net::make_server_msg<net::ServerKind::Turn>(net::Turn{n + 7000, {}}));
    }
  }
};

// Turn by turn: each frame takes one turn's messages and applies every ready turn.
TEST(LockstepStream, TwoClientsWriteTheSameHashLogAndTheReplayPlaysItBack) {
  const fs::path dir = work_folder();
  const net::SeatList seats{{LOCKSTEP_STREAM_P1, LOCKSTEP_STREAM_P2}, {"Ann", "Bo"}};
  Stream stream;

  sim::Match a_match = new_match();
  auto a = std::make_unique<net::Lockstep>(net::new_lockstep(seats, LOCKSTEP_STREAM_P1, 100));
  a->hash_log.emplace();
  a->report_result = true;
  a->rated_min_ticks = 0;
  auto writer = game::write_replay_file(dir / "r.replay", header());
  ASSERT_TRUE(writer) << writer.error().chained();
  a->online_replay = std::make_unique<game::ReplayWriter>(std::move(*writer));
  auto a_log = net::create_hash_log(dir / "a.txt");
  ASSERT_TRUE(a_log) << a_log.error().chained();

  std::optional<u32> decided;
  // The stream ends with the deciding turn, as the headless run ends with the win.
  for (u32 n = 0; n < MAX_TURNS && !decided; ++n) {
    const usize from = stream.messages.size();
    stream.add_turn(n, a_match);
    for (usize i = from; i < stream.messages.size(); ++i) net::lockstep_on_server_message(*a, stream.messages[i], 0.0);
    while (net::count_ready_turns(*a) > 0) {
      const net::TurnApplied r = net::apply_online_turn(*a, a_match);
      ASSERT_TRUE(std::holds_alternative<u32>(r)) << std::get<std::string>(r);
      if (a_match.winner && !decided) decided = std::get<u32>(r);
    }
    ASSERT_TRUE(net::append_hash_log(*a_log, a.get()));
  }
  ASSERT_TRUE(decided) << "no winner within " << MAX_TURNS << " turns";
  ASSERT_TRUE(stream.surrender_turn);
  EXPECT_LT(*stream.surrender_turn, *decided);

  // What the first client counted and sent.
  EXPECT_EQ(a->stranger_orders, 1u);
  EXPECT_EQ(a->missing_unit_orders, 1u);
  EXPECT_EQ(a->refused_orders, 2u);
  EXPECT_EQ(a->game_only_orders, 1u);
  EXPECT_EQ(a->pause_orders, 3u);
  EXPECT_EQ(a->ignored_pause_orders, 0u);
  EXPECT_EQ(a->paused_turns, 80u - 42u);
  EXPECT_GE(a->paused_drops, 1u);
  EXPECT_EQ(a->own_paused_drops, 0u);
  std::vector<u32> hash_turns;
  std::vector<net::ControlItem> tail;
  for (const net::ControlItem& item : a->outbox) {
    if (const auto* h = std::get_if<net::client::Hash>(&item))
      hash_turns.push_back(h->turn);
    else
      tail.push_back(item);
  }
  // Every tenth turn from turn 0 on, held turns included.
  for (usize i = 0; i < hash_turns.size(); ++i) ASSERT_EQ(hash_turns[i], 10 * i);
  EXPECT_EQ(hash_turns.size(), (a->next_turn - 1) / 10 + 1);
  ASSERT_EQ(tail.size(), 2u);
  const auto& result = std::get<net::client::Result>(tail[0]);
  EXPECT_EQ(result.turn, *decided);
  EXPECT_TRUE(result.rated);
  EXPECT_EQ(tail[1], net::ControlItem(net::client::GameOver{*decided}));
  const u16 winner = *a_match.winner;
  EXPECT_EQ(result.winners, winner == 1 ? std::vector<u16>{LOCKSTEP_STREAM_P1} : std::vector<u16>{});

  // The second client: the same messages three at a time, turns as the pacer
  // lets them through (all but two once more than twenty wait).
  {
    sim::Match b_match = new_match();
    net::Lockstep b = net::new_lockstep(seats, LOCKSTEP_STREAM_P2, 100);
    b.hash_log.emplace();
    auto b_log = net::create_hash_log(dir / "b.txt");
    ASSERT_TRUE(b_log);
    usize next = 0;
    while (next < stream.messages.size() || net::count_ready_turns(b) > 0) {
      for (int k = 0; k < 3 && next < stream.messages.size(); ++k)
        net::lockstep_on_server_message(b, stream.messages[next++], 0.01);
      u32 turns = net::pace_turns(b, 0.1);
      const u32 ready = net::count_ready_turns(b);
      if (next == stream.messages.size()) turns = ready;
      if (ready > 20) turns = std::max(turns, ready - 2);
      for (u32 i = 0; i < turns; ++i) ASSERT_TRUE(std::holds_alternative<u32>(net::apply_online_turn(b, b_match)));
      ASSERT_TRUE(net::append_hash_log(*b_log, &b));
    }
    EXPECT_EQ(b.next_turn, a->next_turn);
    EXPECT_EQ(b_match.winner, a_match.winner);
  }
  const auto text = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string a_text = text(dir / "a.txt");
  EXPECT_EQ(text(dir / "b.txt"), a_text);
  // One line per normal turn, keyed by the step count after it.
  const u32 steps = a->next_turn - a->paused_turns;
  EXPECT_EQ(static_cast<usize>(std::count(a_text.begin(), a_text.end(), '\n')), steps);
  EXPECT_TRUE(a_text.starts_with(net::hash_log_line(1, a->hash_log->front().second)));

  // Dropping the client ends the replay; the headless run plays it back.
  a.reset();
  Options options;
  {
    auto parsed = parse_arguments(std::vector<std::string>{"--headless", "--replay", (dir / "r.replay").string(),
                                                           "--hash-log", (dir / "h.txt").string()});
    ASSERT_TRUE(parsed) << parsed.error().chained();
    options = std::get<Options>(*parsed);
  }
  std::string out;
  HeadlessEnv env;
  env.print = [&](std::string_view t) { out += t; };
  env.map_folder = [](std::string_view map) { return maps_folder() / map; };
  env.maps_folder = [] { return maps_folder(); };
  env.map_names = [] { return std::vector<std::string>{"switzerland"}; };
  env.match_built = [] {};
  env.memory = [] { return std::optional<MemorySnapshot>(MemorySnapshot{1u << 20, 1u << 20, 1u << 20}); };
  const Result<void> played = headless_match(options, env);
  ASSERT_TRUE(played) << played.error().chained() << "\n" << out;
  EXPECT_EQ(text(dir / "h.txt"), a_text);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace wq::app
