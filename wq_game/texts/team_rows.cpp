#include "wq_game/texts/team_rows.h"

#include <fmt/format.h>

namespace wq::game {

namespace {
constexpr std::string_view COMING_SOON = "Coming soon";
constexpr std::string_view WHITEOUT_HINT = "In Whiteout the AI is always on its own";
}  // namespace

std::string_view team_colour_name(usize team) { return TEAM_COLOUR_NAMES[team < 3 ? team : 3]; }

std::string team_roster_line(usize team, const std::vector<TeamPlayer>& players, bool hide_names,
                             const std::vector<u32>& nations, bool bare_counts) {
  std::vector<std::string_view> names;
  if (!hide_names)
    for (const TeamPlayer& p : players)
      if (p.team == team) names.push_back(p.name);
  const u32 n = team < nations.size() ? nations[team] : 0;
  const std::string count = bare_counts ? fmt::format("{}", n) : n == 1 ? std::string("1 nation")
                                                                        : fmt::format("{} nations", n);
  std::string content;
  if (!names.empty()) {
    content = fmt::format("{}", fmt::join(names, " + "));
    if (n != 0) content += " + " + count;
  } else if (!bare_counts && n == 0) {
    content = "nobody";
  } else {
    content = count;
  }
  return fmt::format("{}: {}", team_colour_name(team), content);
}

std::vector<TeamChoice> team_choices(u8 first, u8 end, std::optional<u8> current) {
  std::vector<TeamChoice> out;
  for (u32 i = first; i < end; ++i) {
    const u8 team = static_cast<u8>(i);
    out.push_back({std::string(team_colour_name(team)), std::nullopt, team, current == team});
  }
  return out;
}

std::vector<ChoiceItem> ai_team_choices(bool whiteout, u8 setting) {
  std::vector<ChoiceItem> out{{"AI joins teams", std::nullopt, false, 0, false},
                              {"AI on its own", std::nullopt, false, 1, false}};
  if (whiteout) out[0].hint = std::string(WHITEOUT_HINT);
  for (ChoiceItem& item : out) {
    item.selected = whiteout ? item.value == 1 : item.value == setting;
    item.unavailable = item.hint == COMING_SOON;
  }
  return out;
}

std::pair<std::vector<u8>, std::vector<u8>> split_team_numbers(const std::vector<u8>& numbers, u8 n) {
  std::pair<std::vector<u8>, std::vector<u8>> out;
  for (u8 t : numbers) (t < n ? out.first : out.second).push_back(t);
  return out;
}

std::vector<MemberTeamRow> resolve_member_teams(const std::vector<u16>& members, const MemberTeamSources& in) {
  std::vector<MemberTeamRow> rows;
  u8 previous = 0;
  for (usize p = 0; p < members.size(); ++p) {
    MemberTeamRow row;
    row.member = members[p];
    const usize at = in.first_position + p;
    row.listed = at < in.listed_teams.size();
    row.listed_team = row.listed ? in.listed_teams[at] : previous;
    // A choice of no team or a team, or (any other state) the listed team.
    const auto from_pick = [&](const MemberPick& pick, bool fallback_in_team) {
      if (pick.state == 0 || pick.state == 1) {
        row.in_team = pick.state == 1;
        row.team = pick.team;
      } else {
        row.in_team = fallback_in_team;
        row.team = row.listed_team;
      }
    };
    if (in.viewer_is_host) {
      const auto it = in.host_table.find(row.member);
      row.in_team = it != in.host_table.end() && it->second.first;
      row.team = it != in.host_table.end() ? it->second.second : row.listed_team;
    } else if (row.member == in.viewer) {
      if (in.keep_listed) {
        row.in_team = row.listed;
        row.team = row.listed_team;
      } else {
        from_pick(in.own, false);
      }
    } else {
      const auto it = in.member_table.find(row.member);
      from_pick(it != in.member_table.end() ? it->second : MemberPick{}, row.listed);
    }
    if (row.team >= in.team_count) row.in_team = false;
    previous = row.team;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace wq::game
