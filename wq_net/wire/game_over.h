#pragma once
// The report an online client sends when its match ends: who won (by the relay's
// player numbers) and whether the match counts for the relay's board. Made once,
// right after the turn that decided the match, as the "result" message.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::net {

struct GameOverReport {
  std::vector<u16> winners;  // player numbers
  u32 turn = 0;
  bool rated = false;
  friend bool operator==(const GameOverReport&, const GameOverReport&) = default;
};

// The report, or none while the match has no winner. `players[n − 1]` is the
// player number of realm n; `min_ticks` the play a rated match needs beyond the
// spawn phase (1800 by default).
std::optional<GameOverReport> game_over_report(const sim::Match& match, std::span<const u16> players, u32 turn,
                                               u32 min_ticks);

// The board test: a client that won alone names the first other player as the
// winner; any other client names itself alone.
void claim_false_winner(std::vector<u16>& winners, std::span<const u16> players, u16 own);

}  // namespace wq::net
