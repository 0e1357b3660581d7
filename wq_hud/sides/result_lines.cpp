#include "wq_hud/sides/result_lines.h"

#include <fmt/format.h>

#include "wq_game/texts/banner_texts.h"
#include "wq_hud/sides/team_plate.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/rules.h"

namespace wq::hud {

namespace {
// The land share that wins an Outside Threat match outright, in percent.
constexpr f64 OUTSIDE_THREAT_WIN_PERCENT = sim::MODE_WIN_PERCENT;
}  // namespace

std::string outside_threat_win_line(const sim::Match& m, u16 winner) {
  std::string outcome;
  const bool bell = m.end_reason == static_cast<u8>(sim::WinReason::Bell);
  if (m.end_reason == static_cast<u8>(sim::WinReason::Fell)) {
    // The invaders took it: the place fell, with who held out longest.
    outcome = game::fell_line(m);
  } else if (auto team = team_win_headline(m, winner, bell)) {
    outcome = std::move(*team);
  } else {
    const std::string name = winner < m.players.size() ? m.players[winner].name : std::string("unclaimed land");
    outcome = bell ? fmt::format("{} held the most land at the bell: {:.0f}%", name, winner < m.players.size() ? sim::realm_land_percent(m, winner).percent : 0.0)
                   : fmt::format("{} reached {:.0f}% of the land", name, OUTSIDE_THREAT_WIN_PERCENT);
  }
  return fmt::format("{} · {}", "Outside Threat", outcome);
}


}  // namespace wq::hud
