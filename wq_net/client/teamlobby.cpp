#include "wq_net/client/teamlobby.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "wq_game/maps/modesdata.h"
#include "wq_game/texts/team_rows.h"
#include "wq_net/client/online.h"
#include "wq_net/client/online_session.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_sim/modes/modes_data.h"

namespace wq::net {

namespace {

std::vector<u16> member_ids(const net::LobbyState& lobby) {
  std::vector<u16> ids;
  for (const net::LobbyMember& m : lobby.members) ids.push_back(m.id);
  return ids;
}

bool is_member(std::span<const u16> members, u16 id) { return std::ranges::find(members, id) != members.end(); }

// The team count that commands and deals use: the set-up's in a team match, else 0.
u8 command_team_count(const std::optional<game::LobbySetup>& setup) {
  return setup && setup->sides == 1 ? setup->team_count : 0;
}

// This client's own entry of the lobby's team list, when the list has one and
// the lobby plays in teams.
std::optional<u8> listed_own_team(const net::LobbyState& lobby) {
  const auto [count, list] = lobby_team_split(lobby);
  const auto at = std::ranges::find_if(lobby.members, [&](const net::LobbyMember& m) { return m.id == lobby.you; });
  const usize place = static_cast<usize>(at - lobby.members.begin());
  if (count == 0 || at == lobby.members.end() || place >= list.size()) return std::nullopt;
  return list[place];
}

void send_step(LobbyTeams& t, OnlineSession& s, u64 now) {
  if (t.command_queue.empty()) return;
  if (t.last_sent_at && now < *t.last_sent_at + TEAM_LINE_SPACING_MS) return;
  const TeamCommand command = t.command_queue.front();
  t.command_queue.erase(t.command_queue.begin());
  t.last_sent_at = now;
  if (command.kind == TeamCommandKind::Move)
    if (auto it = t.pending_moves.find(command.arg); it != t.pending_moves.end()) it->second.first = now;
  send_chat(s.client, team_command_text(command));
}

void host_upkeep(LobbyRecord& r, const game::LobbySetup& local, OnlineSession& s, std::vector<TeamCommand> received,
                 u64 now) {
  OnlineClient& c = s.client;
  const net::LobbyState& lobby = *c.lobby;
  LobbyTeams& t = r.teams;
  t.host_seen = lobby.you;
  if (lobby.status == net::LobbyStatus::Playing) return;
  const std::vector<u16> members = member_ids(lobby);
  if (!r.desired_settings) {
    if (r.create_asked) {
      r.desired_settings = r.create_setup.value_or(local);
      r.create_asked = false;
    } else {
      Result<game::LobbySetup> read = setup_from_lobby_settings(c.asked_settings.value_or(lobby.settings), local);
      r.desired_settings = read ? std::move(*read) : local;
      adopt_lobby_teams(t, members, lobby_team_split(lobby).second);
    }
  }
  const u8 count = command_team_count(r.desired_settings);
  for (const TeamCommand& command : received) apply_team_command(t, command, members, count, lobby.id);
  std::erase_if(t.team_table, [&](const auto& entry) { return !is_member(members, entry.first); });
  note_lobby_members(t, members);
  send_step(t, s, now);

  std::vector<u16> test_ids;
  for (const TestPlayerEntry& e : r.test_players)
    if (!e.problem && e.member) test_ids.push_back(*e.member);
  const std::optional<net::LobbySettings> wanted = lobby_settings_to_publish(r, lobby, test_ids);
  if (!wanted) return;
  if (*wanted == lobby.settings) {
    if (r.start_pending) {
      r.start_pending.reset();
      request_start_match(c, members);
    }
    return;
  }
  if (r.start_pending && now > *r.start_pending + START_WAIT_MS) {
    r.start_pending.reset();
    set_notice(s, TEAMS_NOT_SHOWN_TEXT);
  }
  const auto& published = r.published_settings;
  const bool due = !published || (now >= published->second + PUBLISH_SPACING_MS &&
                                  (published->first != *wanted || now >= published->second + REPUBLISH_MS));
  if (!due) return;
  request_set_settings(c, wanted->map, wanted->extra);
  r.published_settings = std::pair{*wanted, now};
}

void member_upkeep(LobbyRecord& r, OnlineSession& s, const std::vector<TeamCommand>& received, u64 now) {
  const net::LobbyState& lobby = *s.client.lobby;
  LobbyTeams& t = r.teams;
  r.desired_settings.reset();
  r.published_settings.reset();
  r.start_pending.reset();
  t.known_members.clear();
  if (t.host_seen && *t.host_seen != lobby.host) {
    t.team_table.clear();
    t.command_queue.clear();
    t.pending_moves.clear();
    t.wish_overridden = false;
    t.teams_locked = false;
    const std::optional<u8> listed = listed_own_team(lobby);
    t.own_wish = listed ? std::optional<TeamWish>(TeamWish{true, *listed}) : std::nullopt;
  }
  t.host_seen = lobby.host;
  for (const TeamCommand& command : received) {
    const bool from_host = command.sender == lobby.host;
    switch (command.kind) {
      case TeamCommandKind::PickOwn:
        break;
      case TeamCommandKind::Move:
        if (command.arg == lobby.you && command.sender != lobby.you && (!t.teams_locked || from_host)) {
          t.own_wish = command.wish;
          t.wish_overridden = false;
        }
        break;
      case TeamCommandKind::Shuffle:
        if (!t.teams_locked || from_host) t.wish_overridden = true;
        break;
      case TeamCommandKind::Lock:
        if (from_host) t.teams_locked = command.arg != 0;
        break;
    }
  }
  const bool quiet = !t.last_sent_at || now >= *t.last_sent_at + PENDING_MOVE_MS;
  const u8 count = lobby_team_split(lobby).first;
  if (t.command_queue.empty() && quiet && count != 0 && t.own_wish && t.own_wish->numbered &&
      t.own_wish->team < count) {
    const std::optional<u8> listed = listed_own_team(lobby);
    if (listed && *listed != t.own_wish->team) t.wish_overridden = true;
  }
  std::erase_if(t.pending_moves, [&](const auto& entry) {
    return entry.second.first && now >= *entry.second.first + PENDING_MOVE_MS;
  });
  if (lobby.status != net::LobbyStatus::Playing) send_step(t, s, now);
}

}  // namespace

u64 split_mix64(u64 previous) {
  u64 z = previous + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::optional<TeamCommand> unpack_team_command(u64 word, u16 sender) {
  const u64 kind = word & 0xFFFF;
  if (kind > 3) return std::nullopt;
  return TeamCommand{static_cast<TeamCommandKind>(kind), static_cast<u16>(word >> 16),
                     TeamWish{((word >> 32) & 1) != 0, static_cast<u8>(word >> 40)}, sender};
}

std::optional<TeamCommand> parse_team_command(std::string_view text) {
  const std::optional<u64> word = lobby_team_command(text);
  return word ? unpack_team_command(*word, 0) : std::nullopt;
}

std::string team_command_text(const TeamCommand& c) {
  switch (c.kind) {
    case TeamCommandKind::PickOwn:
      return fmt::format("/team {}", team_value_text(c.wish));
    case TeamCommandKind::Move:
      return fmt::format("/team {} {}", c.arg, team_value_text(c.wish));
    case TeamCommandKind::Shuffle:
      return "/team shuffle";
    case TeamCommandKind::Lock:
      break;
  }
  return c.arg != 0 ? "/team lock" : "/team open";
}

void queue_team_command(LobbyTeams& t, TeamCommand command) {
  // The queue as the lobby's keyed list of changes: a move is keyed by the
  // player it moves, every other kind by its kind alone.
  const auto keyed = [](const TeamCommand& c) {
    sim::modes::KeyedChange k{static_cast<u16>(c.kind), 0, {static_cast<u8>(c.wish.numbered), c.wish.team}};
    if (c.kind == TeamCommandKind::Move) k.number = c.arg;
    if (c.kind == TeamCommandKind::Lock) k.values = {static_cast<u8>(c.arg), 0};
    return k;
  };
  std::vector<sim::modes::KeyedChange> changes;
  for (const TeamCommand& q : t.command_queue) changes.push_back(keyed(q));
  sim::modes::replace_keyed_change(changes, keyed(command));
  t.command_queue.clear();
  for (const sim::modes::KeyedChange& k : changes) {
    TeamCommand c{static_cast<TeamCommandKind>(k.kind), k.number, {k.values[0] != 0, k.values[1]}, 0};
    if (c.kind == TeamCommandKind::Lock) c = {TeamCommandKind::Lock, k.values[0], {}, 0};
    t.command_queue.push_back(c);
  }
}

std::vector<u8> deal_teams(const std::map<u16, TeamWish>& table, std::span<const u16> members, u8 team_count,
                           u64 seed) {
  const u8 n = std::max<u8>(team_count, 1);
  std::vector<u32> counts(n, 0);
  const auto fixed = [&](u16 id) -> std::optional<u8> {
    const auto it = table.find(id);
    if (it == table.end() || !it->second.numbered || it->second.team >= n) return std::nullopt;
    return it->second.team;
  };
  for (u16 id : members)
    if (const auto team = fixed(id)) ++counts[*team];
  std::vector<u8> out;
  for (u16 id : members) {
    if (const auto team = fixed(id)) {
      out.push_back(*team);
      continue;
    }
    const u32 least = *std::ranges::min_element(counts);
    std::vector<u8> candidates;
    for (u8 i = 0; i < n; ++i)
      if (counts[i] == least) candidates.push_back(i);
    const u64 h = split_mix64((u64{id} << 8) ^ seed);
    const u8 team = candidates[h % candidates.size()];
    ++counts[team];
    out.push_back(team);
  }
  return out;
}

void shuffle_teams(LobbyTeams& t, std::span<const u16> members, u8 team_count, u64 seed) {
  const u64 k = ++t.deal_count;
  const usize n = team_count >= 2 ? team_count : 1;
  std::vector<u8> p(members.size());
  for (usize i = 0; i < p.size(); ++i) p[i] = static_cast<u8>(i % n);
  if (members.size() >= 2) {
    u64 c = split_mix64(seed ^ (k << 32));
    for (usize j = members.size(); j >= 2; --j) {
      c = split_mix64(c);
      std::swap(p[j - 1], p[c % j]);
    }
  }
  for (usize i = 0; i < members.size(); ++i) t.team_table[members[i]] = TeamWish{true, p[i]};
  t.warned_teams.reset();
}

bool apply_team_command(LobbyTeams& t, const TeamCommand& command, std::span<const u16> members, u8 team_count,
                        u64 seed) {
  if (!is_member(members, command.sender)) return false;
  const bool allowed = !t.teams_locked || t.host_seen == command.sender;
  switch (command.kind) {
    case TeamCommandKind::PickOwn:
    case TeamCommandKind::Move: {
      const u16 target = command.kind == TeamCommandKind::PickOwn ? command.sender : command.arg;
      if (!is_member(members, target) || !(allowed || target == command.sender)) return false;
      const auto old = t.team_table.find(target);
      const bool same = old != t.team_table.end() && old->second.numbered == command.wish.numbered &&
                        (!command.wish.numbered || old->second.team == command.wish.team);
      t.team_table[target] = command.wish;
      return !same;
    }
    case TeamCommandKind::Shuffle:
      if (team_count == 0 || !allowed) return false;
      shuffle_teams(t, members, team_count, seed);
      return true;
    case TeamCommandKind::Lock:
      break;
  }
  return false;
}

void note_lobby_members(LobbyTeams& t, std::span<const u16> members) {
  const bool newcomer =
      std::ranges::any_of(members, [&](u16 id) { return !is_member(t.known_members, id); });
  if (t.teams_locked && newcomer) queue_team_command(t, {TeamCommandKind::Lock, 1, {}, 0});
  t.known_members.assign(members.begin(), members.end());
}

void adopt_lobby_teams(LobbyTeams& t, std::span<const u16> members, std::span<const u8> team_list) {
  t.team_table.clear();
  for (usize i = 0; i < std::min(members.size(), team_list.size()); ++i)
    t.team_table[members[i]] = TeamWish{true, team_list[i]};
}

std::optional<std::string> team_balance_question(std::span<const u8> team_list, u8 team_count) {
  if (team_count <= 1) return std::nullopt;
  std::vector<u32> counts(team_count, 0);
  for (u8 team : team_list)
    if (team < team_count) ++counts[team];
  const auto [least, most] = std::ranges::minmax(counts);
  if (most <= least + 1) return std::nullopt;
  std::vector<std::string> parts;
  for (usize i = 0; i < counts.size(); ++i) parts.push_back(fmt::format("{} {}", game::team_colour_name(i), counts[i]));
  return fmt::format("{}, start anyway?", fmt::join(parts, " · "));
}

std::optional<net::LobbySettings> lobby_settings_to_publish(const LobbyRecord& r, const net::LobbyState& lobby,
                                                            std::span<const u16> test_player_ids) {
  if (!r.desired_settings) return std::nullopt;
  const game::LobbySetup& setup = *r.desired_settings;
  const std::vector<u16> members = member_ids(lobby);
  std::vector<u16> test_ids;
  for (u16 id : test_player_ids)
    if (is_member(members, id)) test_ids.push_back(id);
  std::vector<u8> seat_teams;
  if (setup.sides == 1 && setup.team_count != 0)
    seat_teams = deal_teams(r.teams.team_table, members, setup.team_count, lobby.id);
  net::LobbySettings settings = lobby_settings_from_setup(setup, test_ids, seat_teams);
  // The map's fixed places for the mode, worked out once by the host for the
  // seats the lobby will have, so every client starts from the same ones.
  const auto [modes, map_nations] = game::cached_map_modes(setup.map);
  if (!sim::modes::is_empty(*modes) && settings.extra.as_object() != nullptr) {
    const u64 seats = u64{members.size()} + std::min(map_nations, setup.nations);
    const auto mode = static_cast<sim::Mode>(std::min<u8>(setup.mode, static_cast<u8>(sim::Mode::Neighbours)));
    if (std::optional<sim::Starts> starts =
            sim::modes::mode_places_by_detail(*modes, mode, static_cast<i32>(std::min<u64>(seats, INT32_MAX)), setup.resolution))
      settings.extra.set("starts", sim::write_tour_section(*starts));
  }
  return settings;
}

void lobby_teams_upkeep(LobbyRecord& r, const game::LobbySetup& local, OnlineSession& s,
                        const TestPlayers& test_players, u64 now) {
  r.test_players = test_player_rows(test_players);
  std::vector<TeamCommand> received;
  for (const TeamCommandLine& line : std::exchange(s.team_commands, {}))
    if (auto command = unpack_team_command(line.command, line.from)) received.push_back(*command);
  OnlineClient& c = s.client;
  if (!c.lobby || c.state != ClientState::InLobby) {
    r.desired_settings.reset();
    r.published_settings.reset();
    r.start_pending.reset();
    if (!c.lobby) r.teams = LobbyTeams{};
    return;
  }
  if (r.teams.lobby_id != c.lobby->id) r.teams = LobbyTeams{.lobby_id = c.lobby->id};
  if (c.lobby->host == c.lobby->you) host_upkeep(r, local, s, std::move(received), now);
  else member_upkeep(r, s, received, now);
}

std::string team_value_text(const TeamWish& wish) {
  return wish.numbered ? fmt::format("{}", u32{wish.team} + 1) : std::string("random");
}

std::optional<TeamWish> parse_team_value(std::string_view word) {
  if (word == "random") return TeamWish{};
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  unsigned v = 0;
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (word.empty() || ec != std::errc() || p != word.data() + word.size() || v < 1 || v > 4) return std::nullopt;
  return TeamWish{true, static_cast<u8>(v - 1)};
}

}  // namespace wq::net
