#include "wq_hud/feed/passes.h"

#include "wq_hud/feed/feed.h"
#include "wq_hud/hud.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::hud {

namespace {

// Event kinds past this one have no arm of the feed.
constexpr u8 LAST_FED_KIND = 166;

struct Pass {
  Hud& hud;
  const sim::Match& match;
  std::span<const sim::Event> events;
  FeedTurn turn;
};

// ---- the passes before the event loop; those still empty come with the
// cable aims, air focus, culture hands, campaigns, watch lists, Wanderburg
// alarms and the pre-passes of their own.
// The message bar's ageing and queue come with the message bar.
void message_bar_upkeep(Pass& /*p*/) {}
void cable_refusal_check(Pass& /*p*/) {}
void air_focus_notices(Pass& /*p*/) {}
void clock_and_message_bar(Pass& p) {
  p.hud.feed_state.last_feed_tick = p.match.tick;
  message_bar_upkeep(p);
}
void culture_hand_upkeep(Pass& /*p*/) {}
void campaign_step(Pass& /*p*/) {}
void watch_lists(Pass& /*p*/) {}
void wanderburg_alarms(Pass& /*p*/) {}
void foreign_wanderburgs(Pass& /*p*/) {}
void event_pre_passes(Pass& /*p*/) {}
void map_message_pass(Pass& /*p*/) {}
void start_gate_lines(Pass& /*p*/) {}

// An order of the local realm that the match refused: its sentence as the HUD's notice.
void refused_arm(Pass& p, const sim::Event& e) {
  if (const auto* r = e.get_if<sim::events::Refused>(); r && p.turn.local == r->player)
    p.hud.notice = HudNotice{std::string(r->reason), p.turn.now, true};
}

// Each event gets its priority, then the arm of its kind; a kind without an
// arm ends its turn.
void event_loop(Pass& p) {
  for (const sim::Event& e : p.events) {
    if (e.kind() > LAST_FED_KIND) continue;
    const std::optional<u8> priority = land_war_priority(p.match, p.turn.local, e);
    if (!priority) continue;
    if (land_war_arm(p.hud, p.match, p.turn, e, *priority)) continue;
    refused_arm(p, e);
  }
}

// ---- after the loop: the roll-ups and digests come with their own lines.
void chronicle_moments(Pass& /*p*/) {}
void fallen_realms(Pass& /*p*/) {}
void ended_pushes(Pass& /*p*/) {}
void minute_digests(Pass& /*p*/) {}
void level_ups(Pass& /*p*/) {}

}  // namespace

void run_event_feed(Hud& hud, const sim::Match& match, std::optional<u16> local, std::span<const sim::Event> events,
                    f32 now) {
  Pass p{hud, match, events, FeedTurn{local, now, false}};
  if (local) {
    cable_refusal_check(p);
    air_focus_notices(p);
  }
  clock_and_message_bar(p);
  culture_hand_upkeep(p);
  campaign_step(p);
  if (local) watch_lists(p);
  wanderburg_alarms(p);
  foreign_wanderburgs(p);
  event_pre_passes(p);
  map_message_pass(p);
  start_gate_lines(p);
  event_loop(p);
  chronicle_moments(p);
  fallen_realms(p);
  ended_pushes(p);
  minute_digests(p);
  level_ups(p);
  release_world_news(hud, now);
}

}  // namespace wq::hud
