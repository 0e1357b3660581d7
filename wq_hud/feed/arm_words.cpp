#include "wq_hud/feed/arm_words.h"

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/war/attack.h"

namespace wq::hud::arms {


std::string clock_to(const sim::Match& m, u32 tick) { return game::format_clock(tick > m.tick ? tick - m.tick : 0); }

MapPoint centre(const sim::Match& m, u32 tile) { return tile_centre(m.map->width, tile); }

bool concerns(const sim::Match& m, u16 local, u16 other) {
  if (other == 0 || other == local) return false;
  return sim::realms_at_war(m, local, other) || sim::shares_border(m, local, other);
}

const std::string& recorded_name(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size()) panic("an event names a realm outside the match");
  return m.players[realm].name;
}

}  // namespace wq::hud::arms
