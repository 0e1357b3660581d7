#include "wq_hud/feed/prune_rules.h"

#include "wq_hud/hud.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"

namespace wq::hud {

namespace {

// An age that is not below the limit leaves, and so does one that is not a number.
template <class Key>
void prune_older(std::map<Key, f32>& times, f32 now, f32 limit) {
  std::erase_if(times, [&](const auto& entry) { return !(now - entry.second < limit); });
}

}  // namespace

void prune_ship_hit_times(std::map<std::pair<u32, u16>, f32>& times, f32 now) {
  prune_older(times, now, SHIP_HIT_SECONDS);
}

void prune_blockade_times(std::map<u32, f32>& times, f32 now) { prune_older(times, now, BLOCKADE_LINE_SECONDS); }

void prune_wanderburg_flashes(std::map<u32, FortressHitFlash>& flashes, f32 now) {
  std::erase_if(flashes, [&](const auto& entry) { return !(entry.second.until > now); });
}

void prune_wanderburg_warned(Hud& hud, const sim::Match& match, u16 local) {
  std::erase_if(hud.feed_state.wanderburg_warned, [&](u16 realm) {
    return sim::realms_are_friends(match, local, realm) || !sim::fortress_of(match, realm);
  });
}

}  // namespace wq::hud
