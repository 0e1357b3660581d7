#include "wq_hud/screens/end_lines.h"

#include <fmt/format.h>

#include "wq_game/texts/banner_texts.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/gauges/goal_box.h"
#include "wq_hud/sides/team_plate.h"
#include "wq_sim/endgame.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/leader.h"
#include "wq_sim/modes/tour.h"
#include "wq_sim/rules.h"
#include "wq_sim/sides.h"

namespace wq::hud {
namespace {

constexpr u8 REASON_NONE = 255;
constexpr u8 REASON_BELL = 1;
constexpr u8 REASON_HEGEMONY = 2;
constexpr u8 REASON_SPECIAL = 7;
constexpr u32 TICKS_A_MINUTE = sim::TICKS_A_SECOND * 60;

std::string end_realm_name(const sim::Match& m, u16 realm) {
  return realm < m.players.size() ? m.players[realm].name : std::string();
}

std::string winner_land_share(const sim::Match& m, u16 realm) {
  return fmt::format("{:.1f}%", sim::realm_land_percent(m, realm).percent);
}

std::string classic_line(const sim::Match& m, u16 w, u8 reason) {
  const std::string name = end_realm_name(m, w);
  if (reason == REASON_BELL) return fmt::format("{} held the most land at the bell: {}", name, winner_land_share(m, w));
  if (reason == REASON_HEGEMONY)
    return fmt::format("{} held the hegemony for {} minutes, with {}", name, sim::HEGEMONY_TICKS / TICKS_A_MINUTE,
                       winner_land_share(m, w));
  return fmt::format("{} controls {}", name, winner_land_share(m, w));
}

u32 flag_held_seconds(const sim::Match& m, u16 realm) { return sim::flag_held_ticks(m, realm) / 10; }

std::string mode_winner_line(const sim::Match& m, u16 w, u8 reason, const std::optional<std::string>& own) {
  const bool bell = reason == REASON_BELL;
  const sim::Realm& winner = m.players[w];
  switch (m.settings.mode) {
    case sim::Mode::Whiteout: {
      const bool team = m.settings.teams != 0 && winner.in_team;
      return game::whiteout_win_line(team ? team_display_name(m, winner.team) : winner.name, reason);
    }
    case sim::Mode::TourDeSuisse: {
      if (reason == 0 && own) return *own;
      const sim::Side side = sim::realm_side(m, w);
      const std::string name =
          std::holds_alternative<sim::Side::Solo>(side.value) ? winner.name : game::side_display_name(m, side);
      const u64 stages = sim::count_team_or_realm_members(m, side);
      return game::stages_win_line(name, reason, static_cast<u32>(stages));
    }
    default: break;
  }
  if (own) return *own;
  switch (m.settings.mode) {
    case sim::Mode::Doomsday: return game::bell_or_land_win_line(winner.name, reason);
    case sim::Mode::CaptureTheFlag: return game::pass_win_line(winner.name, reason, flag_held_seconds(m, w));
    case sim::Mode::Neighbours:
      return game::bell_or_reach_line(winner.name, bell ? game::END_BELL : reason, sim::realm_land_percent(m, w).percent);
    default: return classic_line(m, w, reason);
  }
}

bool friend_or_self(const sim::Match& m, u16 winner, u16 local) {
  return winner == local || sim::realms_are_friends(m, winner, local);
}

}  // namespace

std::optional<std::string> winner_line(const sim::Match& match, u16 winner, bool bell) {
  // A team's (or the humans' or the AI's) win is the side's line; a realm alone
  // is worded by its mode.
  return team_win_headline(match, winner, bell);
}

std::string special_end_line(const sim::Match& match) { return game::fell_line(match); }

std::string mode_goal_suffix(u8 mode, std::string_view line) {
  return game::mode_prefixed_text(static_cast<sim::Mode>(mode), line);
}

std::string eliminated_line() { return "Your last land is gone"; }

std::string taken_by_line(const sim::Match& match, u16 taker) {
  return fmt::format("Taken by {}", end_realm_name(match, taker));
}

std::string team_display_name(const sim::Match& match, u8 team) { return game::team_name(match, team); }

u8 realm_pact_value(const sim::Match& match, u16 realm) {
  const sim::LeaderRecord* e = sim::leader_entry_of(match, realm);
  // The entry's second flag is the end of its line of leaders.
  return e && e->flag_b ? 1 : 0;
}

std::string decided_winner_line(const sim::Match& m) {
  if (!m.winner || *m.winner >= m.players.size()) return {};
  const u16 w = *m.winner;
  const u8 reason = m.end_reason;
  const bool bell = won_at_bell(m);
  std::optional<std::string> own;
  if (reason != REASON_HEGEMONY) {
    own = winner_line(m, w, bell);
    if (reason == REASON_SPECIAL) return special_end_line(m);
    if (reason == REASON_NONE) return own ? *own : fmt::format("{} controls {}", end_realm_name(m, w), winner_land_share(m, w));
  }
  return mode_winner_line(m, w, reason, own);
}

std::optional<EndCardText> end_card_text(const sim::Match& m, std::optional<u16> local) {
  const bool known = local && *local < m.players.size();
  if (known && m.whole_world && *m.whole_world != 0)
    return EndCardText{"100%!", "Every tile in the world answers to you now.", true};
  const u8 mode = static_cast<u8>(m.settings.mode);
  if (!m.winner) {
    if (!known || m.players[*local].seated) return std::nullopt;
    const sim::Realm& r = m.players[*local];
    if (realm_pact_value(m, *local) != 0)
      return EndCardText{"The Supreme Leader's line has ended", mode_goal_suffix(mode, "Your land went back to nobody")};
    if (r.surrendered_at) return EndCardText{"You surrendered", mode_goal_suffix(mode, "Your land went back to nobody")};
    const std::string line = r.conquered_by && *r.conquered_by != 0 && *r.conquered_by < m.players.size()
                                 ? taken_by_line(m, *r.conquered_by)
                                 : eliminated_line();
    return EndCardText{"You were eliminated", mode_goal_suffix(mode, line)};
  }
  const bool won = known && *m.winner < m.players.size() && friend_or_self(m, *m.winner, *local);
  return EndCardText{won ? "Victory!" : "Game over", mode_goal_suffix(mode, decided_winner_line(m))};
}

}  // namespace wq::hud
