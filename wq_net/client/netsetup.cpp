#include "wq_net/client/netsetup.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/maps/modesdata.h"
#include "wq_game/replay.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_net/client/online.h"
#include "wq_net/lobby/setting_texts.h"
#include "wq_net/wire/display_text.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/rules.h"

namespace wq::net {

bool is_neighbours_map(std::string_view map) { return sim::map_key(map) == "switzerlandneighbours"; }

bool mode_playable_on_map(u8 mode, std::string_view map) {
  if (!game::mode_on_map(mode, map)) return false;
  return mode != game::MODE_OUTSIDE_THREAT || game::map_offers_invaders(map);
}

std::string mode_map_refusal(u8, std::string_view) { return "Outside Threat only"; }

// ---------------------------------------------------------------- the online match start

namespace {

constexpr std::string_view SETUP_LOG = "wq_app::netsetup";

sim::Resolution resolution_of(u8 res) {
  return res == 1 ? sim::Resolution::Quarter : res == 2 ? sim::Resolution::Sixteenth : sim::Resolution::Full;
}

bool same_settings(const net::ServerWelcome& w, std::string_view map, const json::Value& extra, u64 seed, u32 turn_ms) {
  return w.settings.seed == seed && w.settings.turn_ms == turn_ms && w.settings.map == map && w.settings.extra == extra;
}

// Checks a welcome's settings and loads its map; the text of the first refusal.
Result<PreparedMatch> prepare_match(const OnlineClient& c, const net::ServerWelcome& w) {
  const net::MatchSettings& m = w.settings;
  // Read before the record is built: a refusal returning from inside its braces
  // would leave the members already copied unfreed.
  LobbyExtra settings = WQ_TRY(read_lobby_extra(m.extra));
  PreparedMatch p{m.map, m.extra, m.seed, m.turn_ms, std::move(settings), nullptr};
  const bool turn_ok = m.turn_ms == 100 || (c.target.any_turn_length && m.turn_ms >= 1 && m.turn_ms <= 1000);
  if (!turn_ok) return fail(fmt::format("The server plays {} ms turns, and this game only plays {} ms turns.", m.turn_ms, 100));
  // The map comes before its mode: a map this game lacks is named as such
  // whatever mode the match plays on it.
  const std::vector<std::string> maps = game::list_map_folders();
  if (maps.empty())
    return fail("This game's maps are missing. Unzip the whole folder and start wq_app.exe from there.");
  if (std::ranges::find(maps, m.map) == maps.end())
    return fail(fmt::format("This match is on the map \"{}\", which this game does not have.", net::escaped_code_text(m.map)));
  const std::filesystem::path folder = game::map_path(m.map);
  log::info(SETUP_LOG, "loading the map from {}", folder.string());
  Result<sim::TileMap> grid = sim::load_map_grid(folder, resolution_of(p.settings.res));
  if (!grid)
    return fail(fmt::format("The map \"{}\" could not be loaded: {}", net::escaped_code_text(m.map), grid.error().message()));
  const u8 mode = p.settings.mode;
  if (mode != game::MODE_OUTSIDE_THREAT && is_neighbours_map(m.map)) return fail(mode_map_refusal(mode, m.map) + ".");
  if (!mode_playable_on_map(mode, m.map))
    return fail(fmt::format("{} is not played on this map.", game::mode_name(mode)));
  if (p.settings.starts) {
    if (auto fault = net::starts_check(*p.settings.starts, grid->width, grid->height))
      return fail(net::starts_refusal_text(*fault));
  }
  p.grid = std::make_shared<const sim::TileMap>(std::move(*grid));
  return p;
}

void open_online_replay(const OnlineClient& c, Lockstep& ls, const PreparedMatch& p, const sim::Settings& settings) {
  const std::optional<std::filesystem::path>& path = c.target.replay_file;
  const game::ReplayHeader header{game::REPLAY_VERSION, p.map, resolution_of(p.settings.res), settings,
                                  p.grid ? std::optional(game::ReplayGrid{p.grid->width, p.grid->height})
                                         : std::nullopt};
  Result<game::ReplayWriter> writer =
      path ? game::write_replay_file(*path, header, game::ReplayCreate::Replace) : game::start_replay_file(p.seed, header);
  if (!writer) {
    log::warn(SETUP_LOG, "could not start recording an online replay{}: {}", path ? " to " + path->string() : "",
              writer.error().message());
    return;
  }
  ls.online_replay = std::make_unique<game::ReplayWriter>(std::move(*writer));
}

}  // namespace

sim::Settings online_match_settings(const PreparedMatch& p, const SeatList& seats) {
  sim::Settings base = sim::default_settings();
  base.seed = p.seed;
  base.humans = seats.names;
  base.match_ticks = 0;
  base.side_win_percent.reset();
  sim::Settings s = match_settings_from_extra(p.settings, p.map, std::move(base));
  if (p.settings.mode == game::MODE_CLASSIC && !p.settings.match_minutes) {
    const u64 nations = std::min<u64>(s.nations, p.grid ? p.grid->nations.size() : 0);
    s.match_ticks = p.map == "world" && nations >= 72 ? 18000 : 0;
  }
  s.start_gate = sim::GateRules{200, 600, 30};
  s.culture_for.clear();
  s.scenario.reset();
  s = sim::settings_without_bot_rules(std::move(s));
  // Without starts from the lobby the map's own mode data places the flag,
  // the storm or the stages, as on a local match.
  if (!s.starts) s.starts = game::mode_places_for(p.map, p.settings.res, s);
  // The invaders of the map's Neighbours plan at the lobby's arrival minute and
  // strength, as a local match has them (none in any other mode).
  s.outsiders = game::map_mode_plan(p.map, p.settings.res, s.mode, u32{p.settings.arrival} * 600,
                                    p.settings.strength == 1);
  return sim::settings_for_mode(std::move(s), p.map);
}

void handle_welcome(OnlineClient& c, net::ServerWelcome w, u64 now, std::vector<SessionEvent>& events) {
  c.welcomed = true;
  c.connected = true;
  c.ever_connected = true;
  if (c.reconnecting) {
    c.reconnecting = false;
    ++c.reconnects;
  }
  if (c.running) {
    const RunningMatch& r = *c.running;
    const bool same = same_settings(w, r.map, r.extra, r.seed, r.turn_ms) && w.player == r.own_player &&
                      w.players == r.players && (!c.lockstep || w.turn >= c.lockstep->next_turn);
    if (!same) return fail_session(c, std::string(NEW_MATCH_TEXT), events);
    open_uplink(c.sender, w.turn);
    if (c.lockstep) {
      lockstep_on_server_message(*c.lockstep, net::make_server_msg<net::ServerKind::Welcome>(w), 0.0);
      if (c.resume_asked) c.lockstep->resend_state = resend::Requested{now};
    }
    c.state = ClientState::InMatch;
    events.push_back(session_event::Resumed{w.turn});
    c.welcome = std::move(w);
    return;
  }
  if (!c.prepared || !same_settings(w, c.prepared->map, c.prepared->extra, c.prepared->seed, c.prepared->turn_ms)) {
    Result<PreparedMatch> prepared = prepare_match(c, w);
    if (!prepared) return fail_session(c, prepared.error().message(), events);
    c.prepared = std::move(*prepared);
  }
  open_uplink(c.sender, w.turn);
  c.welcome = w;
  if (w.turn != 0) {
    begin_online_match(c, w.players, events);
    if (c.lockstep) {
      lockstep_on_server_message(*c.lockstep, net::make_server_msg<net::ServerKind::Welcome>(w), 0.0);
      events.push_back(session_event::Resumed{w.turn});
    }
    return;
  }
  c.state = ClientState::InLobby;
  events.push_back(session_event::Roster{w.players, w.player});
}

void begin_online_match(OnlineClient& c, const std::vector<net::PlayerSlot>& players, std::vector<SessionEvent>& events) {
  std::optional<PreparedMatch> prepared = std::exchange(c.prepared, std::nullopt);
  if (!c.welcome || !prepared)
    return fail_session(c, "The server started the match before it said who you are.", events);
  const net::ServerWelcome welcome = *c.welcome;
  Result<SeatList> seats = seat_list_from_players(players);
  if (!seats) return fail_session(c, seats.error().message(), events);
  const usize teams = prepared->settings.team_of.size();
  if (teams != 0 && teams != seats->players.size())
    return fail_session(c, fmt::format("The match setting \"team_of\" names {} teams for {} players.", teams,
                                       seats->players.size()),
                        events);
  sim::Settings settings = online_match_settings(*prepared, *seats);
  Result<sim::Match> built = sim::build_match(prepared->grid, settings);
  if (!built) return fail_session(c, built.error().message(), events);
  const std::optional<u16> own_realm = seat_realm(*seats, welcome.player);

  Lockstep ls = new_lockstep(*seats, welcome.player, welcome.settings.turn_ms);
  if (c.target.keep_turn_hashes) ls.hash_log.emplace();
  if (c.hello && std::ranges::find(c.hello->features, std::string("board")) != c.hello->features.end()) {
    ls.report_result = true;
    ls.rated_min_ticks = c.target.board_min_ticks;
    ls.false_winner_test = c.target.board_test != 0;
  }
  if (c.target.record_replay) open_online_replay(c, ls, *prepared, settings);
  c.lockstep = std::move(ls);
  c.running = RunningMatch{prepared->map, prepared->extra, prepared->seed, prepared->turn_ms, players, welcome.player};
  c.state = ClientState::InMatch;
  OnlineStart start{std::make_unique<sim::Match>(std::move(*built)), std::move(settings), std::move(*seats), own_realm,
                    prepared->settings.deal3};
  events.push_back(session_event::MatchStart{std::move(start)});
}

}  // namespace wq::net
