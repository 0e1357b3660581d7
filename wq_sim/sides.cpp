#include "wq_sim/sides.h"

#include "wq_base/panic.h"
#include "wq_sim/endgame.h"

namespace wq::sim {

bool sided_match(const Match& match) {
  const Settings& s = match.settings;
  return s.vs_ai || (s.teams > 0 && !s.team_of.empty());
}

Side realm_side(const Match& match, u16 realm) {
  if (realm < match.players.size()) {
    const Realm& r = match.players[realm];
    if (!r.outsider && r.in_team) return Side{Side::Team{r.team}};
  }
  return Side{Side::Solo{realm}};
}

bool realm_in_side(const Match& match, u16 realm, const Side& side) {
  WQ_ASSERT(realm < match.players.size(), "a side asked of a realm past the realm list");
  if (!is_contender(match, realm)) return false;
  const Realm& r = match.players[realm];
  if (r.in_team && !r.outsider) return side == Side{Side::Team{r.team}};
  if (sided_match(match) && r.kind == RealmKind::Nation) return side == Side{Side::Solo{realm}};
  return false;
}

std::optional<u16> team_champion(const Match& match, u8 team) {
  std::optional<u16> best;
  for (usize id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    const auto realm = static_cast<u16>(id);
    if (!r.seated || !r.in_team || r.team != team || !is_contender(match, realm)) continue;
    if (!best || r.tiles >= match.players[*best].tiles) best = realm;
  }
  return best;
}

}  // namespace wq::sim
