// The headless online client: `velmora --headless --relay URL` joins or opens a
// lobby, plays its seat with the scripted player, and prints what happened as
// "net: " lines, ending with a summary. Exit codes: 0, 2 after a desync, 3 when
// refused, unreachable or failed.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "wq_app/headless/hooks.h"
#include "wq_app/headless/stop_signals.h"
#include "wq_app/netrun/netfront.h"
#include "wq_app/netrun/nethead.h"
#include "wq_base/fnv.h"
#include "wq_base/number_items.h"
#include "wq_base/text.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_net/client/online.h"
#include "wq_net/client/online_session.h"
#include "wq_net/client/testplayers.h"
#include "wq_net/latency/send.h"
#include "wq_net/link/lagged_link.h"
#include "wq_net/link/relay_link.h"
#include "wq_net/lockstep/applier.h"
#include "wq_net/lockstep/hash_log.h"
#include "wq_net/players/netbot.h"
#include "wq_net/players/netinput.h"
#include "wq_net/players/netscript.h"
#include "wq_report/air_idle.h"
#include "wq_sim/game/hash.h"

namespace wq::app {

namespace {

}  // namespace

std::string pause_event_line(const net::PauseEvent& e) {
  return std::visit(
      [&e](const auto& k) -> std::string {
        using T = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<T, net::pause_event::Asked>) {
          return fmt::format("net: pause asked turn={} by={} required={}", e.turn, k.by, fmt::join(k.required, ","));
        } else if constexpr (std::is_same_v<T, net::pause_event::Passed>) {
          return fmt::format("net: pause passed turn={} held_from={}", e.turn, u64{e.turn} + 1);
        } else if constexpr (std::is_same_v<T, net::pause_event::Failed>) {
          if (k.reason == net::FailReason::No)
            return fmt::format("net: pause failed turn={} why=no by={}", e.turn, k.realm);
          if (k.reason == net::FailReason::Silence) return fmt::format("net: pause failed turn={} why=silence", e.turn);
          return fmt::format("net: pause failed turn={} why=decided", e.turn);
        } else if constexpr (std::is_same_v<T, net::pause_event::Countdown>) {
          return fmt::format("net: pause countdown turn={} by={}", e.turn,
                             k.by ? fmt::format("{}", *k.by) : std::string("auto"));
        } else {
          return fmt::format("net: pause resumed turn={} held={}", e.turn, k.held);
        }
      },
      e.kind);
}

bool settings_change_held(std::optional<u64> last_change_ms, u64 now_ms) {
  return last_change_ms && now_ms <= *last_change_ms + 600;
}

net::OrderSent queue_script_entry(net::Uplink& uplink, bool single, std::span<const sim::Action> orders, u64 now_ms) {
  if (single) return net::queue_order(uplink, orders.front(), now_ms);
  return net::queue_order_group(uplink, orders, now_ms);
}

namespace {

void say(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The mode probes' lines, whole lines each with its line feed.
void print_lines(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

struct HeadlessMatch {
  sim::Match match;
  u16 own_realm = 0;
  u32 refused = 0;
  net::NetScript script;
  std::optional<net::NetBot> bot;  // a test player's seat
  report::NeighboursTally neighbours;  // the invasion's receipts and lines
  report::AirIdleTally air_idle;
  net::PausePlan& pause() { return bot ? bot->pause : script.pause; }
  std::optional<u32> spawn_asked() const { return bot ? bot->spawn_asked : script.start_tile; }
};

// A host's test players (`--test-players`).
struct HostedTestPlayers {
  net::TestPlayers group;
  bool started = false;
  std::optional<u64> last_change;
};

struct NetheadRunHeadlessRun {
  std::chrono::steady_clock::time_point started;
  const Options& options;
  net::OnlineClient client;
  std::optional<HeadlessMatch> game;
  std::optional<net::HashLogWriter> hash_log;
  std::optional<net::NetInputReader> reader;
  std::shared_ptr<net::LagControl> lag;
  std::optional<HostedTestPlayers> test_players;
  std::optional<std::pair<u64, u16>> member_line;  // a test player's last (lobby id, member)
  usize pause_events_printed = 0;
  std::optional<std::string> failure;
  std::optional<std::string> end_reason;
  std::optional<std::string> desync;
  u64 orders_sent = 0;
  bool stop = false;

  u64 now_ms() const {
    return static_cast<u64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  }
};

void print_new_pause_events(NetheadRunHeadlessRun& run) {
  if (!run.client.lockstep) return;
  const std::vector<net::PauseEvent>& events = run.client.lockstep->pause.events;
  for (; run.pause_events_printed < events.size(); ++run.pause_events_printed)
    say(pause_event_line(events[run.pause_events_printed]));
}

std::string names_joined(const std::vector<std::string>& names) { return fmt::format("{}", fmt::join(names, ", ")); }

void on_match_start(NetheadRunHeadlessRun& run, net::OnlineStart start) {
  if (!start.own_realm || !start.match) {
    run.failure = "This client has no realm in the match.";
    say(fmt::format("net: {}", *run.failure));
    run.stop = true;
    return;
  }
  const net::OnlineClient& c = run.client;
  const u16 own_player = c.welcome ? c.welcome->player : 0;
  const auto at = std::ranges::find(start.seats.players, own_player);
  const u64 seat_index = at == start.seats.players.end() ? 0 : static_cast<u64>(at - start.seats.players.begin());
  const sim::TileMap& map = *start.match->map;
  say(fmt::format("net: the match has started: {}; you are realm {}; map {} ({}x{}), seed {}, {} ms turns",
                  names_joined(start.seats.names), *start.own_realm, c.welcome ? c.welcome->settings.map : "",
                  map.width, map.height, c.welcome ? c.welcome->settings.seed : 0,
                  c.welcome ? c.welcome->settings.turn_ms : 100));
  // A match from its first turn adds all its lines to the hash log (a bot back
  // in its lobby plays one match after another).
  if (run.hash_log && !(c.welcome && c.welcome->turn > 0)) net::start_hash_log_match(*run.hash_log);
  run.game = HeadlessMatch{
      std::move(*start.match), *start.own_realm, 0, net::new_net_script(*start.own_realm, seat_index), {}};
  if (run.options.netbot) {
    bool deal3 = false;
    if (c.running)
      if (Result<net::LobbyExtra> extra = net::read_lobby_extra(c.running->extra))
        deal3 = extra->cultures && extra->deal3;
    run.game->bot = net::new_net_bot(*start.own_realm, seat_index, deal3, c.welcome ? c.welcome->settings.seed : 0);
  }
  sim::Match& m = run.game->match;
  if (m.settings.mode == sim::Mode::Neighbours) sim::set_flow_log(m, true);
  neighbours_setup_text(print_lines, m);
}

// One session event: its line, and what it does to the run.
void on_event(NetheadRunHeadlessRun& run, net::SessionEvent event) {
  namespace e = net::session_event;
  std::visit(
      [&run](auto& v) {
        using T = std::decay_t<decltype(v)>;
        const net::OnlineClient& c = run.client;
        if constexpr (std::is_same_v<T, e::BackToBrowser>) {
          say(fmt::format("net: {} public lobbies", c.lobby_list.size()));
        } else if constexpr (std::is_same_v<T, e::LobbyUpdate>) {
          std::vector<std::string> names;
          for (const net::LobbyMember& m : v.lobby.members) names.push_back(m.name);
          say(fmt::format("net: lobby {} (code {}): {}; you are member {}, the host is member {}", v.lobby.name,
                          v.lobby.code, names_joined(names), v.lobby.you, v.lobby.host));
          const std::pair<u64, u16> member{v.lobby.id, v.lobby.you};
          if (run.options.netbot && run.member_line != member) {
            run.member_line = member;
            say(fmt::format("netbot: member {} in lobby {}", v.lobby.you, v.lobby.code));
          }
        } else if constexpr (std::is_same_v<T, e::Refused>) {
          say(fmt::format("net: {}", v.message));
        } else if constexpr (std::is_same_v<T, e::ChatLine>) {
          say(fmt::format("net: {}: {}", v.chat.name, v.chat.text));
        } else if constexpr (std::is_same_v<T, e::Message>) {
          say(fmt::format("net: refused: {}", v.text));
        } else if constexpr (std::is_same_v<T, e::Roster>) {
          std::vector<std::string> seats;
          for (const net::PlayerSlot& p : v.players) seats.push_back(fmt::format("{} (seat {})", p.name, p.player));
          say(fmt::format("net: seated as seat {}: {}", v.own, names_joined(seats)));
        } else if constexpr (std::is_same_v<T, e::MatchStart>) {
          on_match_start(run, std::move(v.start));
        } else if constexpr (std::is_same_v<T, e::Resumed>) {
          // The turns the welcome announced that this client has still to apply
          // (the whole match so far, after a return with nothing kept).
          const u64 behind = c.lockstep ? net::announced_turns_ahead(*c.lockstep) : 0;
          say(fmt::format("net: in at turn {}; {} turns to catch up", v.turn, behind));
        } else if constexpr (std::is_same_v<T, e::ReconnectScheduled>) {
          say(fmt::format("net: connection lost; trying again in {} ms (try {})", v.delay_ms, v.attempt));
        } else if constexpr (std::is_same_v<T, e::DesyncReport>) {
          say(fmt::format("net: Out of sync at turn {}: {} of {} players agree. This match can no longer be trusted.",
                          v.turn, v.agreeing, v.voters));
          run.desync = fmt::format("turn {} ({} of {} agree)", v.turn, v.agreeing, v.voters);
          run.stop = true;
        } else if constexpr (std::is_same_v<T, e::MatchEnded>) {
          say(fmt::format("net: {} ({})", v.text, v.reason));
          run.end_reason = v.reason;
        } else {
          say(fmt::format("net: {}", v.text));
          if (!v.cause.empty()) say(fmt::format("net: the link said: {}", v.cause));
          run.failure = v.text;
          run.stop = true;
        }
      },
      event);
}

// The orders still waiting in the uplink's batches.
u64 queued_order_count(const net::OnlineClient& c) {
  u64 n = 0;
  for (const net::OrderBatch& b : c.sender.batches) n += b.orders.size();
  return n;
}

// The driver's orders for the turn just applied, queued for sending.
void queue_script_orders(NetheadRunHeadlessRun& run) {
  net::OnlineClient& c = run.client;
  HeadlessMatch& g = *run.game;
  std::vector<net::ScriptPlay> plays;
  if (g.bot) {
    plays = net::net_bot_orders(*g.bot, g.match, &c.lockstep->pause, queued_order_count(c));
  } else {
    plays = net::net_bot_pause_plays(g.script, c.lockstep->pause, g.match);
    for (net::ScriptPlay& p : net::run_net_script(g.script, g.match)) plays.push_back(std::move(p));
  }
  const bool hold_loaded = run.now_ms() < u64{1000} * run.options.test_loaded_delay;
  for (net::ScriptPlay& play : plays) {
    std::vector<sim::Action> orders;
    const bool single = std::holds_alternative<sim::Action>(play);
    if (single) orders.push_back(std::move(std::get<sim::Action>(play)));
    else orders = std::move(std::get<std::vector<sim::Action>>(play));
    if (!g.bot) net::unit_refs_to_ids(orders, g.match);
    if (single) orders[0] = net::fill_pause_list(c, g.match, std::move(orders[0]), run.now_ms());
    if (hold_loaded) std::erase_if(orders, [](const sim::Action& a) { return a.is<sim::Action::Loaded>(); });
    if (orders.empty()) continue;
    const net::OrderSent sent = queue_script_entry(c.sender, single, orders, run.now_ms());
    if (sent) run.orders_sent += orders.size();
    else ++g.refused;
  }
}

// Up to 64 turns of a pass.
Result<bool> play_turns(NetheadRunHeadlessRun& run) {
  bool worked = false;
  net::OnlineClient& c = run.client;
  for (int i = 0; i < 64 && run.game && !run.stop; ++i) {
    if (!c.lockstep) break;
    HeadlessMatch& g = *run.game;
    playtest_probe(g.neighbours, g.match);
    const net::TurnApplied applied = net::apply_online_turn(*c.lockstep, g.match);
    if (const auto* error = std::get_if<std::string>(&applied)) return fail(*error);
    const auto* turn = std::get_if<u32>(&applied);
    if (!turn) break;
    worked = true;
    if (!c.lockstep->last_turn_paused) {
      neighbours_headless_run(print_lines, g.neighbours, g.match, g.match.events);
      report::air_idle_step(g.air_idle, g.match, report::air_roster(g.match));
    }
    print_new_pause_events(run);
    if (run.options.test_desync_at == *turn) {
      g.match.players[g.own_realm].gold += 1.0;
      say(fmt::format("net: test: added a coin to realm {} after turn {}", g.own_realm, *turn));
    }
    if (c.state == net::ClientState::InMatch && !net::has_turn_gap(*c.lockstep) && count_ready_turns(*c.lockstep) <= 10)
      queue_script_orders(run);
    if (!g.bot && g.match.tick >= run.options.ticks) {
      run.stop = true;
      break;
    }
  }
  return worked;
}

std::string summary_line(const NetheadRunHeadlessRun& run) {
  const net::OnlineClient& c = run.client;
  const net::Lockstep* ls = c.lockstep ? &*c.lockstep : nullptr;
  const HeadlessMatch* g = run.game ? &*run.game : nullptr;
  std::string tiles = "0", spawn = "none", realm = "none", hash = "none";
  u32 tick = 0, turns = 0, refused = 0;
  if (g) {
    tick = g->match.tick;
    turns = net::match_step_count(g->match);
    realm = fmt::format("{}", g->own_realm);
    const sim::Realm& r = g->match.players[g->own_realm];
    tiles = fmt::format("{}", r.tiles);
    const auto tile_or_none = [](std::optional<u32> t) { return t ? fmt::format("{}", *t) : std::string("none"); };
    spawn = fmt::format("asked {} got {}", tile_or_none(g->spawn_asked()), tile_or_none(r.start));
    refused = g->refused;
    hash = fmt::format("{:016x}", sim::match_state_hash(g->match));
  }
  std::vector<std::string> applied;
  u64 dropped = 0, back = 0;
  if (ls) {
    applied = map_value_items(ls->realm_order_counts);
    dropped = ls->stranger_orders + ls->refused_orders + ls->game_only_orders + ls->missing_unit_orders + ls->paused_drops;
    back = ls->own_stamped_total;
  }
  // Orders a later one replaced in the queue never went out: they are not lost.
  const u64 replaced = c.sender.replaced_orders;
  std::vector<std::string> pieces;
  for (const auto& [first, last] : c.turn_ranges) pieces.push_back(fmt::format("{}-{}", first, last));
  return fmt::format(
      "net: done at tick {}; turns {}; seat {} realm {} ({} tiles); spawn {}; orders sent {} back {} lost {} "
      "refused {}; applied {{{}}} dropped {}; reconnects {}; resumes {} pieces {}; rtt {} ms; desync {}; end {}; hash {}",
      tick, turns, c.welcome ? fmt::format("{}", c.welcome->player) : std::string("none"), realm, tiles, spawn,
      run.orders_sent, back, run.orders_sent > back + replaced ? run.orders_sent - back - replaced : 0, refused,
      fmt::join(applied, " "),
      dropped, c.reconnects, c.resumes_sent, pieces.empty() ? std::string("none") : fmt::format("{}", fmt::join(pieces, ",")),
      c.round_trip ? fmt::format("{}", *c.round_trip) : std::string("?"), run.desync.value_or("none"),
      run.end_reason.value_or("none"), hash);
}

std::string pause_summary(const NetheadRunHeadlessRun& run) {
  const net::Lockstep* ls = run.client.lockstep ? &*run.client.lockstep : nullptr;
  if (!ls) return "net: pause summary held=0 dropped=0 asks=none";
  const std::vector<std::string> asks = map_value_items(ls->pause.ask_counts);
  return fmt::format("net: pause summary held={} dropped={} asks={}", ls->pause.held_turns, ls->paused_drops,
                     asks.empty() ? std::string("none") : fmt::format("{}", fmt::join(asks, ",")));
}

// The host's test players: started once the lobby is ours, polled, and the
// member ids of those in the lobby marked in its settings.
void test_player_upkeep(NetheadRunHeadlessRun& run) {
  net::OnlineClient& c = run.client;
  HostedTestPlayers& t = *run.test_players;
  if (!c.lobby || c.lockstep || c.lobby->you != c.lobby->host || c.lobby->status != net::LobbyStatus::Waiting) return;
  const net::LobbyState& lobby = *c.lobby;
  if (!t.started) {
    t.started = true;
    for (netem::NetProfile lag : run.options.test_players)
      if (Result<void> r = net::spawn_test_player(t.group, *run.options.relay, lobby.code, c.remembered_password,
                                                  static_cast<u8>(lag));
          !r)
        say(fmt::format("net: {}", r.error().message()));
  }
  net::poll_test_players(t.group);
  std::vector<u16> ids;
  for (u16 id : net::test_player_member_ids(t.group))
    if (std::ranges::any_of(lobby.members, [id](const net::LobbyMember& m) { return m.id == id; })) ids.push_back(id);
  json::Value extra = lobby.settings.extra;
  if (json::Value::Object* entries = extra.as_object()) {
    if (ids.empty()) {
      std::erase_if(*entries, [](const json::Value::Entry& e) { return e.first == "test_bots"; });
    } else {
      json::Value list = json::Value::array();
      for (u16 id : ids) list.push_back(id);
      extra.set("test_bots", std::move(list));
    }
  }
  if (extra == lobby.settings.extra) return;
  if (settings_change_held(t.last_change, run.now_ms())) return;
  say(fmt::format("net: test players [{}] marked in the settings", fmt::join(ids, ", ")));
  net::request_set_settings(c, lobby.settings.map, std::move(extra));
  t.last_change = run.now_ms();
}

// The commands waiting on standard input; true when told to leave.
bool take_net_input(NetheadRunHeadlessRun& run) {
  for (;;) {
    auto taken = run.reader->commands.try_receive();
    if (!taken.item) return taken.why == ChannelEmpty::Disconnected && run.reader->leave_at_end;
    const net::TestPlayerCommand& in = *taken.item;
    if (in.kind == net::TestPlayerCommand::Kind::Leave) return true;
    if (in.kind == net::TestPlayerCommand::Kind::Lag) {
      say(fmt::format("net: now {}", net::lag_description(in.lag)));
      if (run.lag) run.lag->set_key(in.lag);
      continue;
    }
    const net::PauseWord& w = in.word;
    say(fmt::format("net: pause word {}", net::pause_word_debug(w)));
    if (!run.game) {
      say(fmt::format("net: pause word {} came before the match: not kept", net::pause_word_debug(w)));
    } else if (w.kind == net::PauseWordKind::Answer) {
      run.game->pause().vote_mode = w.arg;
    } else {
      if (const std::optional<net::PauseRequest> request = net::pause_word_request(w))
        run.game->pause().queue.push_back(*request);
    }
  }
}

// After a match's end a test player goes back to the lobby and plays on.
bool back_to_lobby(NetheadRunHeadlessRun& run) {
  net::OnlineClient& c = run.client;
  if (!run.options.netbot || !run.end_reason || c.state == net::ClientState::Closed || !c.target.back_to_lobby)
    return false;
  c.lockstep.reset();
  c.match_finished = false;
  c.state = net::ClientState::InLobby;
  say("net: the match is over; back in the lobby");
  run.game.reset();
  run.end_reason.reset();
  return true;
}

// The run; its result is the exit code (0, 2 or 3) or the error of the run.
Result<int> run_headless_client(const Options& o) {
  if (!o.relay) return fail("--relay URL");
  auto [plan, start_rule] = net_harness_lobby(o);
  const std::string pass = o.netbot ? std::string() : WQ_TRY(net_harness_pass(o));
  net::NetTarget target = net::net_target(*o.relay, pass, o.name, std::move(plan));
  target.start_rule = start_rule;
  target.board_min_ticks = o.board_quick ? 0 : 1800;
  target.board_test = o.board_lie ? 1 : 0;
  target.test_protocol = o.test_protocol;
  target.keep_turn_hashes = o.hash_log.has_value();
  target.record_replay = o.record_replay.has_value();
  target.replay_file = o.record_replay;
  target.back_to_lobby = o.netbot;
  if (const auto refusal = net::check_net_form(target)) {
    say(fmt::format("net: {}", *refusal));
    return 3;
  }
  if (o.board_quick) say("net: board test: quick (no 3:00 minimum)");
  if (o.board_lie) say("net: board test: this client reports a false winner");

  NetheadRunHeadlessRun run{std::chrono::steady_clock::now(), o, {}, {}, {}, {}, {}, {}, {}, 0, {}, {}, {}, 0, false};
  say(fmt::format("net: connecting to {} as {}", target.server, target.name));
  const u8 lag = o.lag ? static_cast<u8>(*o.lag) : 0;
  if (o.netbot) {
    run.lag = std::make_shared<net::LagControl>(lag);
    Fnv1a64 seed;
    seed.update(o.name);
    say(fmt::format("net: a test player, {}", net::lag_description(lag)));
    run.client =
        net::start_online_client(std::move(target), net::lagged_link_maker(run.lag, seed.value()), run.now_ms());
  } else {
    run.client = net::start_online_client(std::move(target), net::relay_link_maker(), run.now_ms());
  }
  if (o.netbot || o.net_words) run.reader = net::spawn_net_input(o.netbot);
  if (!o.test_players.empty()) {
    run.test_players.emplace();
    run.test_players->group.hash_log = o.hash_log;
  }
  if (o.hash_log) run.hash_log = WQ_TRY(net::create_hash_log(*o.hash_log));

  bool left = false;
  // SIGINT or SIGTERM: the client leaves as at its own end (its lobby left,
  // the link closed, the summary printed), then ends with 128 + the signal.
  int stopped_by = 0;
  while (!run.stop) {
    if ((stopped_by = caught_stop_signal()) != 0) {
      say(fmt::format("net: stopped by {}: leaving", stop_signal_name(stopped_by)));
      break;
    }
    bool worked = false;
    if (run.reader && take_net_input(run)) {
      say("net: told to leave");
      left = true;
      break;
    }
    for (net::SessionEvent& e : net::poll_relay_events(run.client, run.now_ms())) {
      worked = true;
      on_event(run, std::move(e));
    }
    if (run.test_players) test_player_upkeep(run);
    if (run.game && !run.stop) worked = WQ_TRY(play_turns(run)) || worked;
    if (run.hash_log)
      WQ_CHECK(net::append_hash_log(*run.hash_log, run.client.lockstep ? &*run.client.lockstep : nullptr));
    net::session_upkeep(run.client, run.now_ms());
    // A match that ended waits for the client to close, unless the client
    // goes back to its lobby afterwards; its ready turns are applied first.
    const bool closed = run.client.state == net::ClientState::Closed;
    if (closed || (run.end_reason && run.client.target.back_to_lobby)) {
      const bool turns_left = run.end_reason && run.client.lockstep && count_ready_turns(*run.client.lockstep) > 0;
      if (!turns_left && !back_to_lobby(run)) run.stop = true;
    }
    if (!worked && !run.stop) {
      if (run.client.link) run.client.link->wait_for_events(std::chrono::milliseconds(5));
      else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // The end.
  net::OnlineClient& c = run.client;
  const bool stopped_in_match = !left && c.lockstep.has_value();
  net::session_upkeep(c, run.now_ms());
  net::leave_and_close(c, std::chrono::seconds(1));
  if (run.test_players)
    say(fmt::format("net: test players still running after the end: {}",
                    net::wait_test_players(run.test_players->group, std::chrono::seconds(20))));
  if (run.game) air_idle_probe(print_lines, run.game->air_idle);
  say(summary_line(run));
  if (run.hash_log)
    say(fmt::format("net: wrote {} tick hashes to {}", run.hash_log->written(), one_line_text(o.hash_log->string())));
  print_new_pause_events(run);
  say(pause_summary(run));
  if (stopped_by != 0) end_stopped_run("wq_app::online", stopped_by);
  if (run.desync) return 2;
  // A test player's failure counts only when the stop flag ended its loop with a turn buffer.
  if (run.failure && (!o.netbot || stopped_in_match)) return 3;
  return 0;
}

}  // namespace

Result<void> headless_online_client(const Options& options) {
  const StopSignals signals;
  const int code = WQ_TRY(run_headless_client(options));
  if (code == 0) return {};
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace wq::app
