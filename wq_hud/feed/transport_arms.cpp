#include "wq_hud/feed/transport_arms.h"

#include <fmt/format.h>

#include <algorithm>

#include "wq_game/texts/numbers.h"
#include "wq_hud/feed/arm_words.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/hud.h"
#include "wq_hud/msgbar/queue.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/war/encircle.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;

constexpr u32 PRIZE_GOLD = feed_rgba(255, 205, 82);
constexpr f32 BOAT_NOTICE_SECONDS = 6;
constexpr u8 TRAVEL_YOURS = static_cast<u8>(FeedPriority::Yours);
constexpr u8 TRAVEL_ALARM = static_cast<u8>(FeedPriority::Alarm);

std::string travel_name(const sim::Match& m, u16 realm) { return realm_name_or_unclaimed(m, realm); }


void boat_coming(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::BoatLaunched& e) {
  const MapPoint at = arms::centre(m, e.tile);
  MsgBarEntry entry{.body = msg::LandingBoats{travel_name(m, e.owner), 1},
                    .subject = {SubjectTag::Landing, e.owner},
                    .place = BarPoint{at.first, at.second},
                    .about_realm = e.owner,
                    .lifetime = BOAT_NOTICE_SECONDS,
                    .priority = 2};
  push_msgbar_notice(hud, std::move(entry), FeedPriority::Alarm, message_clock(hud, m, turn.now));
}

// The Supply Hub of that owner on that tile, as the simulation looks it up.
const sim::Airhead* airhead_at(const sim::Match& m, u16 owner, u32 tile) { return sim::supply_hub_at(m, owner, tile); }

std::string_view hub_lost_text(sim::AirheadLossCause cause, bool yours) {
  switch (cause) {
    case sim::AirheadLossCause::Taken:
      return yours ? "Supply Hub lost \u00b7 the pocket can be cut off" : "Enemy Supply Hub taken";
    case sim::AirheadLossCause::Closed:
      return yours ? "Supply Hub under snow \u00b7 the pocket can be cut off" : "Enemy Supply Hub under snow";
    case sim::AirheadLossCause::Bombed:
      return yours ? "Supply Hub bombed \u00b7 the pocket can be cut off" : "Enemy Supply Hub destroyed";
    case sim::AirheadLossCause::Clock:
    case sim::AirheadLossCause::Fell:
      break;
  }
  return yours ? "Supply Hub lost" : "Enemy Supply Hub gone";
}

void airlift_landed(Hud& hud, const sim::Match& m, const FeedTurn& turn, u16 you, const ev::AirliftLanded& e) {
  const MapPoint at = arms::centre(m, e.tile);
  if (e.victim == you)
    post_feed_message(hud, TRAVEL_ALARM, airlift_landed_on_you_text(e.troops, e.posted_lost), arms::BAD, turn.now, at);
  else if (e.owner == you)
    post_feed_message(hud, TRAVEL_YOURS, airlift_landed_text(e.troops, e.posted_lost), arms::GOOD, turn.now, at);
  if (e.owner != you) return;
  const bool hub_raised = std::ranges::any_of(turn.events, [&](const sim::Event& x) {
    const auto* r = x.get_if<ev::AirheadRaised>();
    return r && r->owner == e.owner;
  });
  const bool own_land = e.tile < m.tile_owner.size() && m.tile_owner[e.tile] == you;
  if (!hub_raised && own_land && !sim::structure_disabled(m, sim::UnitKind::DefensePost))
    push_feed_message(hud, "Too close to your land for a Supply Hub: the troops attack from where they land.",
                      arms::PLAIN, turn.now, FeedPriority::Yours);
}

bool travel_kind(const sim::Event& e) {
  return e.get_if<ev::BoatLaunched>() || e.get_if<ev::BoatLanded>() || e.get_if<ev::TradeCompleted>() ||
         e.get_if<ev::AirliftLaunched>() || e.get_if<ev::AirliftLanded>() || e.get_if<ev::AirheadRaised>() ||
         e.get_if<ev::AirheadLost>() || e.get_if<ev::AirheadLinked>() || e.get_if<ev::AirheadReinforced>();
}

}  // namespace

std::string airlift_landed_text(f64 troops, f64 lost) {
  if (lost > 0)
    return fmt::format("Airlift landed \u00b7 {} troops, {} lost over the post", game::format_compact_number(troops), game::format_compact_number(lost));
  return fmt::format("Airlift landed \u00b7 {} troops", game::format_compact_number(troops));
}

std::string airlift_landed_on_you_text(f64 troops, f64 lost) {
  if (lost > 0)
    return fmt::format("Airlift landed on you \u00b7 {} troops, {} lost over your post", game::format_compact_number(troops),
                       game::format_compact_number(lost));
  return fmt::format("Airlift landed on you \u00b7 {} troops", game::format_compact_number(troops));
}

bool transport_arm(Hud& hud, const sim::Match& m, FeedTurn& turn, const sim::Event& event, u8 /*priority*/) {
  if (!travel_kind(event)) return false;
  if (!turn.local) return true;
  const u16 you = *turn.local;
  const f32 now = turn.now;
  if (const auto* b = event.get_if<ev::BoatLaunched>()) {
    if (b->target_owner == you) boat_coming(hud, m, turn, *b);
  } else if (const auto* l = event.get_if<ev::BoatLanded>()) {
    if (l->owner == you) {
      MinuteTally& t = open_minute_tally(hud, now);
      ++t.landing_boats;
      t.landed_troops += l->troops;
    }
  } else if (const auto* t = event.get_if<ev::TradeCompleted>()) {
    if (t->from != you && t->to != you) return true;
    if (t->from == t->to) {
      post_feed_message(
          hud, static_cast<u8>(FeedPriority::Chatter),
          fmt::format("Prize brought home: +{} gold", game::format_compact_number(sim::trade_income_factor(m, t->to, t->gold).first)),
          PRIZE_GOLD, now);
    } else {
      MinuteTally& tally = open_minute_tally(hud, now);
      ++tally.trades;
      tally.trade_gold += sim::trade_income_factor(m, you, t->gold).first;
    }
  } else if (const auto* a = event.get_if<ev::AirliftLaunched>()) {
    const MapPoint at = arms::centre(m, a->to);
    if (a->victim == you)
      post_feed_message(
          hud, TRAVEL_ALARM,
          fmt::format("Airlift from {} heading for you \u00b7 {}", travel_name(m, a->owner), game::format_compact_number(a->troops)),
          arms::BAD, now, at);
    else if (a->owner == you)
      post_feed_message(hud, TRAVEL_YOURS,
                         fmt::format("Airlift heading for {} \u00b7 {}", travel_name(m, a->victim), game::format_compact_number(a->troops)),
                         arms::GOOD, now, at);
  } else if (const auto* d = event.get_if<ev::AirliftLanded>()) {
    airlift_landed(hud, m, turn, you, *d);
  } else if (const auto* r = event.get_if<ev::AirheadRaised>()) {
    const MapPoint at = arms::centre(m, r->tile);
    if (r->owner == you)
      push_feed_message(hud, "Supply Hub set up \u00b7 this land cannot be cut off while it stands", arms::GOOD, now,
                        FeedPriority::Yours, at);
    else if (r->victim == you)
      push_feed_message(hud, "Enemy Supply Hub on your land \u00b7 take its tile to cut the pocket off", arms::BAD, now,
                        FeedPriority::Yours, at);
  } else if (const auto* x = event.get_if<ev::AirheadLost>()) {
    const MapPoint at = arms::centre(m, x->tile);
    if (x->owner == you)
      push_feed_message(hud, std::string(hub_lost_text(x->cause, true)), arms::BAD, now, FeedPriority::Yours, at);
    else if (x->victim == you)
      push_feed_message(hud, std::string(hub_lost_text(x->cause, false)), arms::GOOD, now, FeedPriority::Yours, at);
  } else if (const auto* k = event.get_if<ev::AirheadLinked>()) {
    if (k->owner == you)
      push_feed_message(hud, "Linked up \u00b7 the hub packs up", arms::GOOD, now, FeedPriority::Yours);
  } else if (const auto* f = event.get_if<ev::AirheadReinforced>()) {
    u8 priority = NO_PRIORITY;
    if (const sim::Airhead* hub = airhead_at(m, f->owner, f->tile); hub && hub->victim == you)
      priority = TRAVEL_ALARM;
    else if (f->owner == you)
      priority = TRAVEL_YOURS;
    if (priority == NO_PRIORITY) return true;
    post_feed_message(hud, priority, fmt::format("Supply Hub reinforced \u00b7 +{}", game::format_compact_number(f->troops)),
                       f->owner == you ? arms::GOOD : arms::BAD, now, arms::centre(m, f->tile));
  }
  return true;
}

}  // namespace wq::hud
