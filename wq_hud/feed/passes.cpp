#include "wq_hud/feed/passes.h"

#include <algorithm>

#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/feed/alliances.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/gate_lines.h"
#include "wq_hud/feed/machine_arms.h"
#include "wq_hud/feed/map_messages.h"
#include "wq_hud/feed/pre_passes.h"
#include "wq_hud/feed/priority.h"
#include "wq_hud/feed/refusal_arms.h"
#include "wq_hud/feed/rollups.h"
#include "wq_hud/feed/world_arms.h"
#include "wq_hud/feed/wanderburg_watch.h"
#include "wq_hud/feed/watch_lists.h"
#include "wq_hud/hud.h"
#include "wq_hud/jam/beam_notice.h"
#include "wq_hud/msgbar/queue.h"
#include "wq_hud/research/state.h"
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
  PrePassFacts facts;  // what the pre-passes found for the loop's arms
};

// ---- the passes before the event loop.
// The message bar ages on the bar's clock: the match's when the feed runs on it.
void message_bar_upkeep(Pass& p) {
  msgbar_advance(p.hud.feed_state.msgbar, message_clock(p.hud, p.match, p.turn.now), p.match.tick);
}
// The cable tool ends when the order it waited on came back refused.
void cable_refusal_check(Pass& p) { cable_refusal_pass(p.hud, *p.turn.local, p.events); }
void air_focus_notices(Pass& p) { air_focus_pass(p.hud, p.match, *p.turn.local, p.events, p.turn.now); }
void clock_and_message_bar(Pass& p) {
  p.hud.feed_state.last_feed_tick = p.match.tick;
  message_bar_upkeep(p);
}
void culture_hand_upkeep(Pass& p) {
  culture_event_digest(p.hud.culture_digest, p.match, p.turn.local, p.events, p.turn.now);
}
// A running campaign mission takes its step with the tick's events.
void campaign_step(Pass& p) {
  if (p.hud.mission_run) campaign::campaign_run_tick(*p.hud.mission_run, p.match, p.events, p.hud.story);
}
void watch_lists(Pass& p) { watch_list_pass(p.hud, p.match, *p.turn.local, p.events); }
void wanderburg_alarms(Pass& p) { wanderburg_alarm_pass(p.hud, p.match, p.turn); }
void foreign_wanderburgs(Pass& p) { foreign_wanderburg_pass(p.hud, p.match, p.turn.local, p.turn.now); }
// What happened between the local realm and the others in diplomacy, routed
// as every other line is.
void diplomacy_lines(Pass& p) {
  for (AllianceNewsLine& line : alliance_news(p.hud.feed_state.alliance_watch, p.match, p.turn.local, p.events))
    post_feed_message(p.hud, static_cast<u8>(line.priority), std::move(line.text), line.colour, p.turn.now);
}
// The quick scans before the loop, the diplomacy lines last of them.
void pre_passes(Pass& p) {
  p.facts = event_pre_passes(p.hud, p.match, p.turn.local, p.events, p.turn.now);
  p.turn.facts = &p.facts;
  diplomacy_lines(p);
}
// The short messages of forts, paths, cables, salvage, the armoury and the bombers.
void map_messages_step(Pass& p) { map_message_pass(p.hud, p.match, p.turn.local, p.events, p.turn.now); }
void start_gate_lines(Pass& p) { start_gate_waiting_lines(p.hud, p.match, p.turn.local, p.events, p.turn.now); }

// An order of the local realm that the match refused: the red line and the refusal note.
void refused_arm(Pass& p, const sim::Event& e) { refusal_note_arm(p.hud, p.match, p.turn, e); }

// Each event gets its priority, then the arm of its kind; a kind without an
// arm ends its turn.
void event_loop(Pass& p) {
  for (const sim::Event& e : p.events) {
    if (e.kind() > LAST_FED_KIND) continue;
    const u8 map_priority = feed_map_priority(e, p.turn.local);
    const std::optional<u8> priority =
        map_priority != NO_PRIORITY ? map_priority : event_priority(p.match, p.turn.local, e, p.facts.local_realm_died);
    if (!priority) continue;
    if (land_war_arm(p.hud, p.match, p.turn, e, *priority)) continue;
    if (world_arms(p.hud, p.match, p.turn, e, *priority)) continue;
    if (machine_arms(p.hud, p.match, p.turn, e, *priority)) continue;
    refused_arm(p, e);
  }
}

// ---- after the loop: the roll-ups and digests come with their own lines.
void chronicle_moments(Pass& p) {
  chronicle_sample_pass(p.hud, p.match);
  chronicle_moment_pass(p.hud, p.match, p.events);
}
void fallen_realms(Pass& p) { fallen_realms_rollup(p.hud, p.turn.local, p.turn.now); }
void ended_pushes(Pass& p) { ended_pushes_rollup(p.hud, p.turn.now); }
void minute_digests(Pass& p) {
  this_minute_digest(p.hud, p.turn.now);
  against_you_digest(p.hud, p.match, p.turn.now);
}
void level_ups(Pass& p) { level_up_rollup(p.hud, p.turn.now); }

}  // namespace

void run_event_feed(Hud& hud, const sim::Match& match, std::optional<u16> local, std::span<const sim::Event> events,
                    f32 now) {
  Pass p{hud, match, events, FeedTurn{.local = local, .now = now, .events = events}, {}};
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
  pre_passes(p);
  map_messages_step(p);
  start_gate_lines(p);
  event_loop(p);
  chronicle_moments(p);
  fallen_realms(p);
  ended_pushes(p);
  minute_digests(p);
  level_ups(p);
  release_world_news(hud, now);
}

void push_feed_message(Hud& hud, std::string text, u32 colour, f32 time, FeedPriority priority,
                       std::optional<MapPoint> place, std::optional<std::string> target) {
  std::vector<FeedMessage>& list = hud.messages;
  auto& log = hud.feed_state.message_log;
  const auto same = std::ranges::find(list.rbegin(), list.rend(), text, &FeedMessage::text);
  if (same != list.rend()) {
    ++same->count;
    same->time = time;
    if (place) same->place = place;
    if (target) same->target = std::move(target);
    if (log) log->push_back({std::move(text), place.has_value(), priority, false});
    return;
  }
  if (log) log->push_back({text, place.has_value(), priority, true});
  u8 badge = NO_BADGE;
  for (const auto& [badged, kind] : hud.feed_state.message_badges)
    if (badged == text) {
      badge = kind;
      break;
    }
  list.push_back({std::move(text), std::move(target), place, std::nullopt, colour, time, 1, priority, badge});
  while (list.size() > FEED_MESSAGES_KEPT) {
    // The lowest priority leaves, the oldest of it first; the new one may be it.
    auto out = list.begin();
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->priority < out->priority) out = it;
    list.erase(out);
  }
}

void push_feed_message(Hud& hud, std::string text, std::array<u8, 3> colour, u8 priority, f32 now) {
  push_feed_message(hud, std::move(text), feed_rgba(colour[0], colour[1], colour[2]), now,
                    static_cast<FeedPriority>(std::min<u8>(priority, 3)));
}

void hud_event_feed(Hud& hud, const sim::Match& match, std::optional<u16> local_realm,
                    std::span<const sim::Event> events, f32 now) {
  run_event_feed(hud, match, local_realm, events, now);
  // The full-screen notice of a beam landing on the local realm starts from the
  // same events (the HUD frame paints it).
  note_beam_notice(hud, match, local_realm, events, now);
}

}  // namespace wq::hud
