#include "wq_hud/front/lobby/lobbyctl.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_base/utf8.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/team_rows.h"
#include "wq_game/texts/teamsides.h"
#include "wq_net/client/online_session.h"
#include "wq_net/lobby/mplobby.h"

namespace wq::hud {

namespace {

constexpr std::string_view LOG = "wq_app::mplobby";

std::vector<u16> member_ids(const net::LobbyState& lobby) {
  std::vector<u16> ids;
  for (const net::LobbyMember& m : lobby.members) ids.push_back(m.id);
  return ids;
}

bool in_lobby(const net::OnlineSession& s) { return s.client.lobby && s.client.state == net::ClientState::InLobby; }

bool is_host(const net::LobbyState& lobby) { return lobby.host == lobby.you; }

void move_player(net::LobbyRecord& r, net::OnlineSession& s, const lobby_action::MovePlayer& move) {
  const net::LobbyState& lobby = *s.client.lobby;
  net::LobbyTeams& t = r.teams;
  if (is_host(lobby)) {
    t.team_table[move.member] = move.wish;
    t.warned_teams.reset();
  } else if (move.member == lobby.you) {
    t.own_wish = move.wish;
    t.wish_overridden = false;
    net::queue_team_command(t, {net::TeamCommandKind::Move, move.member, move.wish, 0});
  } else if (!t.teams_locked) {
    const std::vector<u16> members = member_ids(lobby);
    if (std::ranges::find(members, move.member) == members.end()) return;
    t.pending_moves[move.member] = {std::nullopt, move.wish};
    net::queue_team_command(t, {net::TeamCommandKind::Move, move.member, move.wish, 0});
  }
}

void shuffle(net::LobbyRecord& r, net::OnlineSession& s) {
  const net::LobbyState& lobby = *s.client.lobby;
  net::LobbyTeams& t = r.teams;
  if (is_host(lobby)) {
    if (r.desired_settings && r.desired_settings->sides == 1 && r.desired_settings->team_count != 0)
      net::shuffle_teams(t, member_ids(lobby), r.desired_settings->team_count, lobby.id);
  } else if (!t.teams_locked && lobby.status != net::LobbyStatus::Playing) {
    t.pending_moves.clear();
    net::queue_team_command(t, {net::TeamCommandKind::Shuffle, 0, {}, 0});
  }
}

void start_match(net::LobbyRecord& r, net::OnlineSession& s, u64 now) {
  net::OnlineClient& c = s.client;
  if (!c.lobby || !is_host(*c.lobby)) {
    net::request_plain_start(c);
    return;
  }
  const net::LobbyState& lobby = *c.lobby;
  if (const std::optional<std::string> refusal = net::lobby_start_refusal(lobby)) {
    net::set_notice(s, *refusal);
    return;
  }
  if (const std::optional<LobbyTeamView> view = lobby_team_view(r, lobby)) {
    std::vector<u8> list;
    for (const TeamEntry& e : view->entries)
      if (e.dealt) list.push_back(e.team);
    if (net::team_balance_question(list, view->team_count) && r.teams.warned_teams != list) {
      r.teams.warned_teams = list;
      return;
    }
  }
  r.teams.warned_teams.reset();
  std::vector<u16> test_ids;
  for (const net::TestPlayerEntry& e : r.test_players)
    if (!e.problem && e.member) test_ids.push_back(*e.member);
  const std::optional<net::LobbySettings> wanted = net::lobby_settings_to_publish(r, lobby, test_ids);
  if (!wanted || *wanted == lobby.settings) {
    net::request_start_match(c, member_ids(lobby));
    return;
  }
  net::request_set_settings(c, wanted->map, wanted->extra);
  r.published_settings = std::pair{*wanted, now};
  r.start_pending = now;
}

}  // namespace

void apply_lobby_action(net::LobbyRecord& r, net::OnlineSession& s, net::TestPlayers& test_players,
                        const LobbyAction& action, u64 now) {
  namespace a = lobby_action;
  net::OnlineClient& c = s.client;
  s.notice.reset();
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, a::Create>) {
          r.create_asked = true;
          r.create_form.create_open = false;
          r.create_setup = v.setup;
          net::request_create_lobby(c, v.lobby);
        } else if constexpr (std::is_same_v<T, a::Join>) {
          r.create_asked = false;
          if (const auto* listed = std::get_if<a::ById>(&v.target))
            net::request_join_lobby(c, net::LobbyRef{net::LobbyId{listed->id}}, v.password);
          else
            net::request_join_lobby(c, std::get<a::ByCode>(v.target).code, v.password);
        } else if constexpr (std::is_same_v<T, a::Leave>) {
          net::remove_all_test_players(test_players);
          r.desired_settings.reset();
          r.published_settings.reset();
          r.create_setup.reset();
          r.create_asked = false;
          r.teams = net::LobbyTeams{};
          net::request_leave_lobby(c);
        } else if constexpr (std::is_same_v<T, a::StartMatch>) {
          start_match(r, s, now);
        } else if constexpr (std::is_same_v<T, a::Chat>) {
          const std::string_view text = trim(v.text);
          if (!text.empty()) net::send_chat(c, std::string(text));
        } else if constexpr (std::is_same_v<T, a::AddTestPlayer>) {
          if (!c.lobby) {
            net::set_notice(s, NO_LOBBY_TEXT);
            return;
          }
          if (Result<void> started =
                  net::spawn_test_player(test_players, c.target.server, c.lobby->code, c.remembered_password, v.lag);
              !started) {
            log::warn(LOG, "could not start a test player: {}", started.error().message());
            net::set_notice(s, started.error().message());
          }
        } else if constexpr (std::is_same_v<T, a::RemoveTestPlayer>) {
          net::remove_test_player(test_players, v.key);
        } else if constexpr (std::is_same_v<T, a::SetTestPlayerLag>) {
          net::set_test_player_lag(test_players, v.key, v.lag);
        } else if constexpr (std::is_same_v<T, a::MovePlayer>) {
          if (in_lobby(s)) move_player(r, s, v);
        } else if constexpr (std::is_same_v<T, a::Shuffle>) {
          if (in_lobby(s)) shuffle(r, s);
        } else if constexpr (std::is_same_v<T, a::SetLock>) {
          if (in_lobby(s) && is_host(*c.lobby) && r.teams.teams_locked != v.locked) {
            r.teams.teams_locked = v.locked;
            net::queue_team_command(r.teams, {net::TeamCommandKind::Lock, static_cast<u16>(v.locked ? 1 : 0), {}, 0});
          }
        }
      },
      action);
}

std::string join_dot_ellipsized(std::string_view player_name, u8 mode) {
  const std::string_view name = trim(player_name);
  const std::string_view mode_text = game::mode_name(mode);
  if (name.empty()) return std::string(mode_text);
  const std::string suffix = fmt::format(" · {}", mode_text);
  const usize suffix_chars = decode_utf8(suffix).size();
  const usize room = suffix_chars < 32 ? 32 - suffix_chars : 1;
  return game::cut_with_ellipsis(name, room) + suffix;
}

net::NewLobby build_create_request(const net::CreateLobbyForm& form, std::string_view player_name,
                                   const game::LobbySetup& setup, u16 player_cap) {
  const u16 cap = player_cap < 3 ? 2 : player_cap;
  net::NewLobby request;
  if (form.mode != game::MODE_CLASSIC) {
    request.name = join_dot_ellipsized(player_name, form.mode);
    const u16 size = form.mode == game::MODE_FLAG || form.mode == game::MODE_TOUR ? 6 : 8;
    request.max_players = std::min(size, cap);
  } else {
    request.name = std::string(trim(form.name));
    request.max_players = std::clamp<u16>(form.max_players, 2, cap);
  }
  const std::string_view password = trim(form.password);
  if (!password.empty()) request.password = std::string(password);
  const net::LobbySettings settings = net::lobby_settings_from_setup(setup, {}, {});
  request.settings = net::LobbyPreset{settings.map, settings.extra};
  request.is_public = form.is_public;
  return request;
}

std::optional<LobbyTeamView> lobby_team_view(const net::LobbyRecord& r, const net::LobbyState& lobby) {
  const bool host = is_host(lobby);
  const std::vector<u16> members = member_ids(lobby);
  std::vector<u8> list;
  u8 count = 0;
  const std::optional<game::LobbySetup>& setup = r.desired_settings;
  if (host && setup && setup->sides == 1 && setup->team_count != 0) {
    count = setup->team_count;
    list = net::deal_teams(r.teams.team_table, members, count, lobby.id);
  } else {
    std::tie(count, list) = net::lobby_team_split(lobby);
  }
  if (count == 0) return std::nullopt;
  const net::LobbyTeams& t = r.teams;
  const auto pick = [](const net::TeamWish& w) { return game::MemberPick{static_cast<u8>(w.numbered ? 1 : 0), w.team}; };
  game::MemberTeamSources sources;
  sources.listed_teams = std::move(list);
  sources.viewer_is_host = host;
  sources.viewer = lobby.you;
  sources.team_count = count;
  for (const auto& [member, wish] : t.team_table) sources.host_table[member] = {wish.numbered, wish.team};
  if (t.own_wish) sources.own = pick(*t.own_wish);
  sources.keep_listed = t.wish_overridden;
  for (const auto& [member, move] : t.pending_moves) sources.member_table[member] = pick(move.second);
  LobbyTeamView view{{}, lobby.you, host, t.teams_locked, count};
  for (const game::MemberTeamRow& row : game::resolve_member_teams(members, sources))
    view.entries.push_back({row.listed, row.listed_team, row.member, net::TeamWish{row.in_team, row.team}});
  return view;
}

}  // namespace wq::hud
