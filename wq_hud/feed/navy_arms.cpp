#include "wq_hud/feed/navy_arms.h"

#include <fmt/format.h>

#include <algorithm>

#include "wq_game/texts/numbers.h"
#include "wq_game/texts/unit_names.h"
#include "wq_hud/feed/arm_words.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/pre_passes.h"
#include "wq_hud/feed/prune_rules.h"
#include "wq_hud/hud.h"
#include "wq_hud/status/coast_words.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/navy/navy.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;

constexpr u32 NAVY_BLUE = feed_rgba(92, 196, 255);
constexpr u32 NAVY_LIME = feed_rgba(190, 255, 90);
constexpr f64 WARSHIP_FULL_HEALTH = 1000.0;
// Seconds of the feed's clock between two lines of one fight or one blockade,
// and the age a told blockade needs before its lifting is told.
constexpr f32 UNDER_FIRE_SECONDS = SHIP_HIT_SECONDS;
constexpr f32 BLOCKADE_SECONDS = BLOCKADE_LINE_SECONDS;
constexpr f32 LIFTED_AFTER_SECONDS = 30;

std::string navy_name(const sim::Match& m, u16 realm) { return realm_name_or_unclaimed(m, realm); }

// A line is told when its key holds no time or one at least the throttle's
// age old; then the map is pruned by its rule and the key takes now.
template <class Key, class Prune>
bool throttle_passes(std::map<Key, f32>& times, const Key& key, f32 now, f32 gap, Prune prune) {
  if (const auto it = times.find(key); it != times.end() && now - it->second < gap) return false;
  prune(times, now);
  times[key] = now;
  return true;
}

void fleet_kinds(Hud& hud, const sim::Match& m, const FeedTurn& turn, u16 you, const sim::Event& event) {
  FeedState& f = hud.feed_state;
  const auto say = [&](std::string text, u32 colour, FeedPriority p, std::optional<MapPoint> place = std::nullopt) {
    push_feed_message(hud, std::move(text), colour, turn.now, p, place);
  };
  if (const auto* e = event.get_if<ev::WarshipOrdered>(); e && e->owner == you) {
    say("Fleet under way", arms::PLAIN, FeedPriority::Chatter);
  } else if (const auto* h = event.get_if<ev::ShipHit>(); h && h->owner == you) {
    if (!throttle_passes(f.warship_fire_times, std::pair{h->unit, h->by}, turn.now, UNDER_FIRE_SECONDS,
                         prune_ship_hit_times)) return;
    const f64 pct = std::clamp(h->left / WARSHIP_FULL_HEALTH * 100.0, 0.0, 100.0);
    say(fmt::format("UNDER FIRE: {} is shelling your warship{} \u00b7 {:.0f}%", navy_name(m, h->by),
                    coast_owner_suffix(m, h->tile), pct),
        arms::BAD, FeedPriority::Alarm, arms::centre(m, h->tile));
  } else if (const auto* r = event.get_if<ev::WarshipRetreating>(); r && r->owner == you) {
    say("Your warship is sailing home to mend", arms::PLAIN, FeedPriority::Yours, arms::centre(m, r->port));
  } else if (const auto* b = event.get_if<ev::PortBlockaded>()) {
    const bool yours = b->owner == you;
    if (!yours && b->by != you) return;
    if (!throttle_passes(f.blockade_times, b->tile, turn.now, BLOCKADE_SECONDS, prune_blockade_times)) return;
    const std::string gold = game::format_compact_number(sim::port_trade_income(m, b->tile));
    if (yours)
      say(fmt::format("BLOCKADED: {}'s warship lies off your port \u00b7 -{} gold/min", navy_name(m, b->by), gold),
          arms::BAD, FeedPriority::Alarm, arms::centre(m, b->tile));
    else
      say(fmt::format("Blockading {}'s port \u00b7 -{} gold/min", navy_name(m, b->owner), gold), arms::GOOD,
          FeedPriority::Yours, arms::centre(m, b->tile));
  } else if (const auto* l = event.get_if<ev::BlockadeLifted>(); l && l->owner == you) {
    const auto told = f.blockade_times.find(l->tile);
    if (told != f.blockade_times.end() && turn.now - told->second >= LIFTED_AFTER_SECONDS)
      say("The blockade of your port has lifted", arms::GOOD, FeedPriority::Yours, arms::centre(m, l->tile));
  }
}

void unit_destroyed(Hud& hud, const sim::Match& m, const FeedTurn& turn, u16 you, const ev::UnitDestroyed& e) {
  const bool big =
      e.kind == sim::UnitKind::Warship || e.kind == sim::UnitKind::Transport || e.kind == sim::UnitKind::Fortress;
  u8 priority = NO_PRIORITY;
  if (e.owner == you && e.by != you) priority = static_cast<u8>(big ? FeedPriority::Alarm : FeedPriority::Yours);
  const bool told = priority != NO_PRIORITY;
  const bool open = told && !turn.local_eliminated;
  const MapPoint at = arms::centre(m, e.tile);
  if (e.kind == sim::UnitKind::TradePlane) {
    if (told) {
      post_feed_message(hud, priority, fmt::format("{} shot down your cargo plane", navy_name(m, e.by)), arms::BAD,
                         turn.now);
      return;
    }
  } else if (e.kind == sim::UnitKind::Warship) {
    if (open) {
      ++hud.feed_state.warships_lost;
      post_feed_message(hud, priority,
                         fmt::format("{} sank your warship{}", navy_name(m, e.by), coast_owner_suffix(m, e.tile)),
                         arms::BAD, turn.now, at);
    }
    return;
  } else if (e.kind == sim::UnitKind::Transport) {
    if (open) {
      const std::string aboard =
          e.troops >= 1.0 ? fmt::format(" with {} aboard", game::format_compact_number(e.troops)) : std::string();
      post_feed_message(
          hud, priority,
          fmt::format("{} sank your landing boat{}{}", navy_name(m, e.by), coast_owner_suffix(m, e.tile), aboard),
          arms::BAD, turn.now, at);
    }
    return;
  }
  if (open) {
    const bool flattened = turn.facts != nullptr && turn.facts->flattened_tiles.contains(e.tile);
    if (!flattened) {
      post_feed_message(hud, priority, fmt::format("Your {} was destroyed", game::unit_kind_display_name(e.kind)),
                         arms::BAD, turn.now);
      return;
    }
  }
  if (e.kind == sim::UnitKind::TradePlane && e.by == you && e.owner != you)
    push_feed_message(hud, fmt::format("Your fighters downed a cargo plane of {}", navy_name(m, e.owner)), arms::GOOD,
                      turn.now, FeedPriority::Yours);
}

bool fleet_kind(const sim::Event& e) {
  return e.get_if<ev::WarshipOrdered>() || e.get_if<ev::ShipHit>() || e.get_if<ev::WarshipRetreating>() ||
         e.get_if<ev::PortBlockaded>() || e.get_if<ev::BlockadeLifted>() || e.get_if<ev::WarheadDelivered>() ||
         e.get_if<ev::WarheadLost>() || e.get_if<ev::FlightHit>() || e.get_if<ev::UnitDestroyed>();
}

}  // namespace

bool navy_arm(Hud& hud, const sim::Match& m, FeedTurn& turn, const sim::Event& event, u8 /*priority*/) {
  if (const auto* e = event.get_if<ev::Meltdown>()) {
    if (turn.local && e->owner == *turn.local)
      push_feed_message(hud, "Your reactor melted down", arms::BAD, turn.now, FeedPriority::Yours);
    else
      push_feed_message(hud, fmt::format("{}'s reactor melted down", navy_name(m, e->owner)), NAVY_LIME, turn.now,
                        FeedPriority::Yours);
    return true;
  }
  if (!fleet_kind(event)) return false;
  if (!turn.local) return true;
  const u16 you = *turn.local;
  if (const auto* e = event.get_if<ev::WarheadDelivered>()) {
    if (e->owner == you)
      push_feed_message(hud, fmt::format("A warhead reached a silo ({} stored)", e->stock), NAVY_BLUE, turn.now,
                        FeedPriority::Yours);
  } else if (const auto* l = event.get_if<ev::WarheadLost>()) {
    if (l->owner == you) push_feed_message(hud, "A warhead convoy was lost", arms::BAD, turn.now, FeedPriority::Yours);
  } else if (const auto* h = event.get_if<ev::FlightHit>()) {
    if (h->downed && h->owner == you)
      push_feed_message(hud, fmt::format("{} shot down your flight", navy_name(m, h->by)), arms::BAD, turn.now,
                        FeedPriority::Yours);
    else if (h->downed && h->by == you)
      push_feed_message(hud, fmt::format("You shot down a flight of {}", navy_name(m, h->owner)), arms::GOOD, turn.now,
                        FeedPriority::Yours);
  } else if (const auto* d = event.get_if<ev::UnitDestroyed>()) {
    unit_destroyed(hud, m, turn, you, *d);
  } else {
    fleet_kinds(hud, m, turn, you, event);
  }
  return true;
}

}  // namespace wq::hud
