#include "wq_sim/game/map_helpers.h"

#include <string>

#include "wq_base/panic.h"
#include "wq_sim/detmath.h"

namespace wq::sim {

void push_horse_fizzled(Match& match, u16 player, u32 tile) {
  match.events.push_back(events::HorseFizzled{.player = player, .tile = tile});
}

void nation_reply_line(Match& match, u16 realm, std::span<const std::string_view> lines, u16 listener) {
  WQ_ASSERT(!lines.empty(), "a nation's line chosen from no lines");
  if (realm >= match.players.size() || match.players[realm].kind != RealmKind::Nation) return;
  const u64 z = (u64{match.tick} | (u64{realm} << 32)) + GOLDEN_GAMMA;
  const std::string_view line = lines[splitmix_finalise(z) % lines.size()];
  match.events.push_back(events::Emote{.player = realm, .text = std::string(line), .to = listener});
}

}  // namespace wq::sim
