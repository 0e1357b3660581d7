#include "wq_net/wire/game_over.h"

#include <algorithm>

#include "wq_sim/endgame.h"

namespace wq::net {

namespace {

// A side: a team (false, team) or a realm of its own (true, realm).
using Side = std::pair<bool, u16>;

Side side_of(const sim::Match& match, u16 realm) {
  if (realm < match.players.size()) {
    const sim::Realm& r = match.players[realm];
    if (r.in_team && !r.outsider) return {false, r.team};
  }
  return {true, realm};
}

}  // namespace

std::optional<GameOverReport> game_over_report(const sim::Match& match, std::span<const u16> players, u32 turn,
                                               u32 min_ticks) {
  if (!match.winner) return std::nullopt;
  std::vector<std::pair<u16, Side>> seated;
  for (usize n = 1; n < match.players.size() && n - 1 < players.size(); ++n)
    if (match.players[n].kind == sim::RealmKind::Player)
      seated.emplace_back(players[n - 1], side_of(match, static_cast<u16>(n)));

  GameOverReport report;
  report.turn = turn;
  const bool two_sides = std::any_of(seated.begin(), seated.end(), [&](const auto& p) { return p.second != seated.front().second; });
  const u64 needed = std::min<u64>(u64{min_ticks} + match.settings.spawn_phase_ticks, UINT32_MAX);
  report.rated = !match.settings.vs_ai && two_sides && match.tick >= needed;
  if (match.end_reason != static_cast<u8>(sim::WinReason::Fell)) {
    const Side winner = side_of(match, *match.winner);
    for (const auto& [player, side] : seated)
      if (side == winner) report.winners.push_back(player);
  }
  return report;
}

void claim_false_winner(std::vector<u16>& winners, std::span<const u16> players, u16 own) {
  if (winners.size() == 1 && winners.front() == own) {
    const std::span<const u16> first = players.first(std::min<usize>(players.size(), 256));
    const auto other = std::find_if(first.begin(), first.end(), [&](u16 p) { return p != own; });
    if (other != first.end()) winners = {*other};
    return;
  }
  winners = {own};
}

}  // namespace wq::net
