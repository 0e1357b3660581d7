#include "wq_hud/feed/arm_ink.h"

#include "wq_hud/feed/feed.h"
#include "wq_hud/hud.h"
#include "wq_hud/msgbar/queue.h"
#include "wq_sim/game/match.h"

namespace wq::hud::arms {

const sim::Realm& named_realm(const sim::Match& match, u16 id) {
  if (id >= match.players.size()) panic("an event names a realm outside the match");
  return match.players[id];
}

MapPoint tile_middle(const sim::Match& match, u32 tile) { return tile_centre(match.map->width, tile); }

void bar_push(Hud& hud, const sim::Match& match, MsgBarEntry entry, FeedPriority urgency, f32 now) {
  push_msgbar_notice(hud, std::move(entry), urgency, message_clock(hud, match, now));
}

void park_world_news(Hud& hud, std::string text, std::optional<MapPoint> place, u32 colour, f32 now, bool urgent) {
  FeedState& s = hud.feed_state;
  s.quiet_queue.push_back({std::move(text), place, colour, now, s.last_feed_tick, urgent});
  release_world_news(hud, now);
}

}  // namespace wq::hud::arms
