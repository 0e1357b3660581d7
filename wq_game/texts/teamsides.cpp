#include "wq_game/texts/teamsides.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_game/texts/modewords.h"
#include "wq_game/texts/team_rows.h"
#include "wq_sim/map.h"
#include "wq_sim/modes/tour.h"

namespace wq::game {

namespace {

constexpr Color32 RED = Color32::from_rgb(232, 72, 78);
constexpr Color32 BLUE = Color32::from_rgb(62, 130, 247);
constexpr Color32 COLOURS[] = {RED, BLUE, Color32::from_rgb(58, 190, 104), Color32::from_rgb(168, 108, 255)};

usize player_realm_count(const sim::Match& match) {
  return static_cast<usize>(std::count_if(match.players.begin() + std::min<usize>(1, match.players.size()),
                                          match.players.end(),
                                          [](const sim::Realm& r) { return r.kind == sim::RealmKind::Player; }));
}

bool sided(const sim::Match& match) { return match.settings.vs_ai || match.settings.teams > 0; }

// The share as shown: its floor, within 0..4,294,967,295.
u64 floored(f64 share) {
  if (!(share > 0)) return 0;
  return share >= 4294967295.0 ? 4294967295u : static_cast<u64>(std::floor(share));
}

f64 drawn_winning_share(const sim::Match& match) { return std::clamp(side_winning_share(match), 0.1, 100.0); }

std::string joined(const std::vector<std::string>& entries) { return fmt::format("{}", fmt::join(entries, " · ")); }

}  // namespace

Color32 team_colour(usize team) { return COLOURS[std::min<usize>(team, 3)]; }

std::string team_name(const sim::Match& match, usize team) {
  if (!match.settings.vs_ai) return std::string(team_colour_name(team));
  if (team != 0) return "AI";
  return player_realm_count(match) == 1 ? "You" : "Humans";
}

Color32 team_name_colour(const sim::Match& match, usize team) {
  if (match.settings.vs_ai) return team == 0 ? BLUE : RED;
  return team_colour(team);
}

std::string side_display_name(const sim::Match& match, const sim::Side& side) {
  if (const auto* solo = std::get_if<sim::Side::Solo>(&side.value))
    return solo->realm < match.players.size() ? match.players[solo->realm].name : std::string();
  return team_name(match, std::get<sim::Side::Team>(side.value).team);
}

std::string team_summary_line(u8 team_count, const TeamSummaryTeams& teams, const std::optional<std::string>& note,
                              bool hide_note, bool join_smallest, u32 detail, bool force_note) {
  static const std::vector<TeamPlayer> no_players;
  static const std::vector<u32> no_nations;
  const std::vector<TeamPlayer>& players = teams.players != nullptr ? *teams.players : no_players;
  const std::vector<u32>& given = teams.nations != nullptr ? *teams.nations : no_nations;
  std::vector<u32> nations = given;
  if (nations.size() < team_count) nations.resize(team_count, 0);
  std::vector<std::string> pieces;
  pieces.reserve(team_count + 2u);
  for (usize team = 0; team < team_count; ++team)
    pieces.push_back(team_roster_line(team, players, teams.hide_names, nations, detail == 1));
  if (note && (force_note || !hide_note)) pieces.push_back(*note);
  if (join_smallest) pieces.emplace_back("You join the smallest team");
  return joined(pieces);
}

std::vector<std::string> team_preview_rows(const std::vector<PreviewSeat>& seats, bool anonymous, u32 ai_nations,
                                           bool tribes, u8 team_count, bool nations_join_teams) {
  const usize n = std::max<usize>(team_count, 1);
  std::vector<u32> members(n, 0);
  std::vector<TeamPlayer> players;
  const auto fewest = [&members] {
    return static_cast<usize>(std::min_element(members.begin(), members.end()) - members.begin());
  };
  for (const PreviewSeat& s : seats)
    if (s.team < n) ++members[s.team];
  for (const PreviewSeat& s : seats) {
    usize team = s.team;
    if (team >= n) {
      team = n < 2 ? 0 : fewest();
      ++members[team];
    }
    players.push_back({s.name, team});
  }
  std::vector<u32> nations(n, 0);
  if (nations_join_teams) {
    for (u32 i = 0; i < ai_nations; ++i) {
      const usize team = n < 2 ? 0 : fewest();
      ++members[team];
      ++nations[team];
    }
  }
  std::optional<std::string> note;
  if (nations_join_teams) {
    if (tribes) note = "tribes on no team";
  } else {
    note = tribes ? "nations and tribes on no team" : "nations on no team";
  }
  const TeamSummaryTeams teams{&players, anonymous, &nations};
  const auto count = static_cast<u8>(std::min<usize>(n, 255));
  const bool hide = nations_join_teams;
  std::vector<std::string> rows{team_summary_line(count, teams, note, hide, anonymous, 0, true),
                                team_summary_line(count, teams, note, hide, anonymous, 0, false),
                                team_summary_line(count, teams, note, hide, anonymous, 1, false)};
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

std::vector<SideTally> side_standings(const sim::Match& match) {
  std::vector<SideTally> out;
  const usize teams = match.settings.vs_ai ? 2 : match.settings.teams;
  for (usize t = 0; t < teams; ++t) out.push_back({SideTally::Kind::Team, static_cast<u8>(t), 0, 0});
  const bool modes_on = match.settings.mode != sim::Mode::Classic;
  for (usize id = 1; id < match.players.size(); ++id) {
    const sim::Realm& r = match.players[id];
    if (r.outsider || (modes_on && r.kind == sim::RealmKind::Tribe)) continue;
    if (r.in_team) {
      if (r.team < teams) out[r.team].land += r.tiles;
    } else if (r.kind == sim::RealmKind::Nation &&
               (match.settings.vs_ai || (teams > 0 && match.settings.ai_teams == sim::AiTeams::Own))) {
      out.push_back({SideTally::Kind::Solo, 0, static_cast<u16>(id), r.tiles});
    }
  }
  return out;
}

u64 side_land_total(const sim::Match& match) {
  u64 land = match.map ? match.map->land_tiles : 0;
  if (match.settings.mode == sim::Mode::Neighbours) land -= std::min<u64>(land, match.closed_land_count);
  return std::max<u64>(land, 1);
}

std::pair<f64, u64> side_share(const sim::Match& match, usize team) {
  for (const SideTally& t : side_standings(match))
    if (t.kind == SideTally::Kind::Team && t.team == team)
      return {static_cast<f64>(t.land) * 100.0 / static_cast<f64>(side_land_total(match)), t.land};
  return {0.0, 0};
}

std::string side_share_text(const sim::Match& match, usize team) {
  const u64 share = floored(side_share(match, team).first);
  if (match.settings.vs_ai && team == 0 && player_realm_count(match) == 1) return fmt::format("You · {}%", share);
  return fmt::format("{} · {}% together", team_name(match, team), share);
}

std::vector<std::pair<u8, f64>> team_shares(const sim::Match& match, usize first, usize end) {
  std::vector<std::pair<u8, f64>> out;
  for (usize team = first; team < end; ++team) {
    const bool manned = std::any_of(match.players.begin() + std::min<usize>(1, match.players.size()),
                                    match.players.end(), [team](const sim::Realm& r) {
                                      return r.in_team && r.team == team && r.seated && r.alive;
                                    });
    if (manned) out.emplace_back(static_cast<u8>(team), side_share(match, team).first);
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return std::strong_order(a.second, b.second) == std::strong_ordering::greater;
  });
  return out;
}

f64 side_winning_share(const sim::Match& match) {
  if (match.settings.side_win_percent) return *match.settings.side_win_percent;
  return match.settings.vs_ai ? 60.0 : 95.0;
}

std::optional<GoalCard> team_goal_card(const sim::Match& match, u16 realm) {
  if (!sided(match) || realm >= match.players.size() || !match.players[realm].in_team) return std::nullopt;
  const f64 w = drawn_winning_share(match);
  GoalCard card;
  if (match.settings.vs_ai) {
    const f64 h = side_share(match, 0).first, a = side_share(match, 1).first;
    card.title = fmt::format("{}% of {:.0f}%", floored(h), w);
    card.main_line = player_realm_count(match) == 1
                         ? fmt::format("YOU {}% · AI {}% · {:.0f}% wins", floored(h), floored(a), w)
                         : fmt::format("HUMANS · {}% together · AI {}% · {:.0f}% wins", floored(h), floored(a), w);
    card.short_line = clip24(fmt::format("SIDE {}%", floored(h)));
    card.label = "SIDE";
    card.progress = h / w;
    return card;
  }
  const u8 team = match.players[realm].team;
  const f64 s = side_share(match, team).first;
  std::optional<std::pair<std::string, f64>> rival;
  for (const auto& [other, share] : team_shares(match, 0, match.settings.teams)) {
    if (other == team) continue;
    rival = std::pair(std::string(team_colour_name(other)), share);
    break;
  }
  card.title = fmt::format("{}% of {:.0f}%", floored(s), w);
  card.main_line = team_goal_line(team, s, rival, w);
  card.short_line = clip24(fmt::format("TEAM {}%", floored(s)));
  card.label = "TEAM";
  card.progress = s / w;
  return card;
}

std::string team_goal_line(usize team, f64 share, const std::optional<std::pair<std::string, f64>>& rival,
                           f64 winning_share) {
  std::string line = fmt::format("TEAM {} · {}% together", team_colour_name(team), floored(share));
  if (rival) line += fmt::format(" · {} {}%", rival->first, floored(rival->second));
  return line + fmt::format(" · {:.0f}% wins", winning_share);
}

std::string team_win_line(usize team, f64 share, bool at_the_bell) {
  return fmt::format("TEAM {} wins{} · {}% of the land together", team_colour_name(team),
                     at_the_bell ? " at the bell" : "", floored(share));
}

std::optional<StageCard> tour_stage_card(const sim::Match& match, u16 realm) {
  const std::span<const sim::Stage> stages = sim::tour_stages(match);
  if (stages.empty()) return std::nullopt;
  const sim::Side own = sim::realm_side(match, realm);
  StageCard card;
  if (!match.winner && match.tick < sim::STAGE_TICKS * 8) {
    // The stages are numbered on through the eight; the places repeat.
    const u32 number = match.tick / sim::STAGE_TICKS + 1;
    const sim::Stage& stage = stages[(number - 1) % stages.size()];
    const u32 seconds = (number * sim::STAGE_TICKS - match.tick + 9) / 10;
    const sim::StageTally tally = sim::tour_stage_tally(match, (number - 1) % stages.size());
    const f64 circle = static_cast<f64>(std::max<u64>(tally.zone_land, 1));
    const auto share = [circle](u64 land) { return static_cast<f32>(static_cast<f64>(land) * 100.0 / circle); };
    u64 land = 0;
    for (const sim::StageStanding& s : tally.standings)
      if (s.side == own) land = s.total;
    std::optional<LeaderShare> leader;
    u64 place = 1;
    for (const sim::StageStanding& s : tally.standings) {
      if (s.side == own) continue;
      if (!leader) leader = LeaderShare{side_display_name(match, s.side), share(s.total)};
      if (s.total > land) ++place;
    }
    const bool in_team = std::holds_alternative<sim::Side::Team>(own.value);
    const std::string_view own_label = in_team ? "your team" : "you", rank_label = in_team ? "team" : "you";
    card.heading = fmt::format("{}", number);
    card.lines = {stage_status_line(own_label, leader, number, stage.name, seconds, share(land)),
                  zone_shares_line(own_label, stage.name, seconds, leader, share(land)),
                  zone_rank_line(rank_label, stage.name, seconds, place)};
    const u64 top = tally.standings.empty() ? 0 : tally.standings.front().total;
    card.progress = top == 0 ? 0.0 : std::min(1.0, static_cast<f64>(land) / static_cast<f64>(top));
    card.behind = land < top;
    return card;
  }
  const u32 wins = static_cast<u32>(sim::count_team_or_realm_members(match, own));
  std::optional<LeaderCount> leader;
  for (const sim::SideWins& w : sim::teams_and_solos(match)) {
    if (w.side == own) continue;
    leader = LeaderCount{side_display_name(match, w.side), w.wins};
    break;
  }
  const std::string standing = count_pair_line(leader, wins);
  card.heading = "STAGE";
  card.lines = {clip24(standing), clip24("STAGES · " + standing), clip24(fmt::format("STAGES · you {}", wins))};
  card.progress = std::min(1.0, wins / 3.0);
  return card;
}

std::optional<SidesRules> sides_rule_rows(sim::Mode mode, u8 sides_kind, bool several_humans) {
  using sim::Mode;
  if (sides_kind == 1) {
    switch (mode) {
      case Mode::Doomsday:
        return SidesRules{"TEAMS",
                          {"Your team's land counts together: the biggest team at the bell wins; 75% ends it early",
                           "Your team's land counts together: the biggest team at the bell wins",
                           "Land counts together at the bell"}};
      case Mode::Whiteout:
        return SidesRules{
            "TEAMS",
            {"Your team's land counts together: the last team outside the snow wins, or the biggest at the bell",
             "Your team's land counts together: the last team outside the snow wins", "Team land counts together"}};
      case Mode::TourDeSuisse:
        return SidesRules{"TEAMS",
                          {"Your team's land in the lit circle counts together; the first team to three stages wins",
                           "Your team's land in the circle counts together", "Circle land counts together"}};
      default:
        return SidesRules{"TEAMS",
                          {"Your team's land counts together: 75% of all land wins",
                           "Team land counts together: 75% wins", "Team land counts together: 75%"}};
    }
  }
  if (sides_kind == 2) {
    if (several_humans)
      return SidesRules{"SIDES",
                        {"All humans together against all AI nations together: 60% of the land wins, or no nation left",
                         "Humans together vs all AI nations: 60% wins", "Humans vs all AI: 60% wins"}};
    return SidesRules{"SIDES",
                      {"Your land against all AI nations together: 60% of the land wins, or no nation left",
                       "You vs all AI nations together: 60% wins", "You vs all AI nations: 60% wins"}};
  }
  return std::nullopt;
}

std::string clip24(std::string_view text) { return cut_with_ellipsis(text, 24); }

std::string cut_with_ellipsis(std::string_view text, usize max_chars) {
  const std::u32string chars = decode_utf8(text);
  if (chars.size() <= max_chars) return std::string(text);
  std::string out;
  for (usize i = 0; i + 1 < max_chars; ++i) append_utf8(out, chars[i]);
  return out + "…";
}

}  // namespace wq::game
