#pragma once
// Sides: on which side a realm stands in every standing that ranks realms (the
// tour, the flag, the tick's win rules, the HUD's standings): its team, or
// itself alone. Whether a realm takes part at all is `is_contender` (endgame.h).

#include <compare>
#include <optional>
#include <variant>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

struct SideTeam {
  u8 team = 0;
  friend auto operator<=>(const SideTeam&, const SideTeam&) = default;
};
struct SideSolo {
  u16 realm = 0;
  friend auto operator<=>(const SideSolo&, const SideSolo&) = default;
};

// Every team before every solo side; teams by number, solo sides by realm.
struct Side {
  using Team = SideTeam;
  using Solo = SideSolo;
  std::variant<Team, Solo> value;
  friend auto operator<=>(const Side&, const Side&) = default;
  friend bool operator==(const Side&, const Side&) = default;
};

// Humans against the AI, or teams dealt from a list.
bool sided_match(const Match& match);
// The realm's team when it plays in one (an outsider never does), else itself;
// an id past the realm list is its own solo side.
Side realm_side(const Match& match, u16 realm);
// The realm (already through its caller's filter) stands on the side: a
// contender in a team, or, in a sided match only, a nation on its own.
bool realm_in_side(const Match& match, u16 realm, const Side& side);
// The seated contender of the team with the most land (the higher id on ties)
// that takes the team's win.
std::optional<u16> team_champion(const Match& match, u8 team);

}  // namespace wq::sim
