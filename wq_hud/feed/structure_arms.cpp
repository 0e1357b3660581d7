#include "wq_hud/feed/structure_arms.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <compare>

#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_game/texts/unit_names.h"
#include "wq_hud/feed/arm_ink.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/world_arms.h"
#include "wq_hud/hud.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"

namespace wq::hud {

namespace {

namespace ev = sim::events;

// A capture of a Wanderburg is cold this long (ticks), and the disc asks
// these odds for these seconds to take it back; a refit lasts this long.
constexpr u32 CAPTURE_COLD_TICKS = 200;
constexpr f64 DISC_ODDS = 2.0;
constexpr u32 DISC_SECONDS = 5;
constexpr u32 REFIT_SECONDS = 30;
// An assembling Wanderburg this near your border, and not a friend's, is an alarm.
constexpr f64 NEAR_WANDERBURG_TILES = 300.0;
constexpr f32 PIRACY_WINDOW = 60.0f;


const sim::Unit* live_unit(const sim::Match& m, u32 slot) {
  return slot < m.units.size() && m.units[slot].alive ? &m.units[slot] : nullptr;
}

std::string kind_name(sim::UnitKind kind) { return std::string(game::unit_kind_display_name(kind)); }

void unit_built(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::UnitBuilt& e, u8 priority) {
  const u16 you = *turn.local;
  if (e.kind == sim::UnitKind::Fortress) {
    const sim::Unit* u = live_unit(m, e.unit);
    const auto* f = u ? u->data.get_if<sim::UnitData::Fortress>() : nullptr;
    const bool assembling = f && f->ready_at > m.tick && arms::named_realm(m, you).tiles > 0;
    const MapPoint at = arms::tile_middle(m, e.tile);
    if (assembling) {
      const u32 held = sim::fortress_held_until(m, e.unit);
      const u32 left = held > m.tick ? held - m.tick : 0;
      const u32 up_in = (left + 9) / 10;
      if (e.owner == you) {
        push_feed_message(hud, fmt::format("Wanderburg assembling · up in {} s", up_in), arms::INK_GREEN, turn.now,
                          FeedPriority::Yours, at);
        return;
      }
      const std::span<const u32> border = sim::border_tiles(m, you);
      const auto& labels = m.map->land_labels;
      const u32 region = e.tile < labels.size() ? labels[e.tile] : 0;
      std::optional<f64> d;
      for (usize i = 0; i < border.size(); ++i) {
        if (border[i] >= labels.size() || labels[border[i]] != region) continue;
        d = nearest_in_tile_set(m, border, i + 1, e.tile, region, sim::tile_distance(*m.map, border[i], e.tile));
        break;
      }
      const sim::Realm& owner = arms::named_realm(m, e.owner);
      const bool friends = sim::realms_are_friends(m, you, e.owner);
      const bool alarm = sim::attack_between(m, you, e.owner) || (d && *d <= NEAR_WANDERBURG_TILES && !friends);
      const u32 colour = alarm ? arms::INK_RED : friends ? arms::INK_BLUE : arms::INK_GREY;
      std::string text =
          d ? fmt::format("{} is assembling a Wanderburg {:.0f} tiles from your border · up in {} s, then ~{:.0f} s of crawl",
                          owner.name, *d, up_in, 2.0 * *d / 10.0)
            : fmt::format("{} is assembling a Wanderburg across the sea · up in {} s", owner.name, up_in);
      push_feed_message(hud, std::move(text), colour, turn.now, alarm ? FeedPriority::Alarm : FeedPriority::Chatter, at);
      return;
    }
    if (e.owner == you) {
      push_feed_message(hud, "Your Wanderburg rolls off the yard", arms::INK_GREEN, turn.now, FeedPriority::Yours, at);
      return;
    }
    const std::optional<u32> colour = feed_relation_colour(m, you, e.owner);
    if (!colour) return;
    push_feed_message(hud, fmt::format("{}'s Wanderburg rolls off the yard", arms::named_realm(m, e.owner).name), *colour,
                      turn.now, *colour == arms::INK_BLUE ? FeedPriority::Yours : FeedPriority::Alarm, at);
    return;
  }
  if (priority == NO_PRIORITY) return;
  if (!hud.feed_state.milestones.insert(static_cast<u8>(e.kind)).second) return;
  post_feed_message(hud, priority, fmt::format("{} under construction", kind_name(e.kind)), arms::INK_BLUE, turn.now);
}

void unit_upgraded(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::UnitUpgraded& e) {
  if (e.owner != *turn.local) return;
  if (e.kind == sim::UnitKind::Fortress) {
    const std::optional<u32> slot = sim::fortress_of(m, e.owner);
    const sim::Unit* u = slot ? live_unit(m, *slot) : nullptr;
    const auto* f = u ? u->data.get_if<sim::UnitData::Fortress>() : nullptr;
    if (!f || f->refit_until <= m.tick) return;
    push_feed_message(hud,
                      fmt::format("Wanderburg refitting to level {} · {} s, it stands and holds fire", e.level,
                                  REFIT_SECONDS),
                      arms::INK_BLUE, turn.now, FeedPriority::Yours, arms::tile_middle(m, e.tile));
    return;
  }
  auto [it, fresh] = hud.feed_state.level_ups_batched.try_emplace(static_cast<u8>(e.kind));
  if (fresh) it->second.from = e.level == 0 ? 0 : e.level - 1;
  it->second.to = e.level;
  it->second.time = turn.now;
}

void train_arrived(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::TrainArrived& e) {
  const u16 you = *turn.local;
  if (e.owner != you && e.station_owner != you) return;
  MinuteTally& t = open_minute_tally(hud, turn.now);
  ++t.trades;
  t.trade_gold += sim::trade_income_factor(m, you, e.gold).first;
}

bool retaken_in_tick(const FeedTurn& turn, u32 tile) {
  return std::ranges::any_of(turn.events, [&](const sim::Event& x) {
    const auto* r = x.get_if<ev::FortressRetaken>();
    return r && r->tile == tile;
  });
}

bool died_in_tick(const FeedTurn& turn, u16 realm) {
  return std::ranges::any_of(turn.events, [&](const sim::Event& x) {
    const auto* d = x.get_if<ev::PlayerDied>();
    return d && d->player == realm;
  });
}

void fortress_captured(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::UnitCaptured& e) {
  const u16 you = *turn.local;
  const bool retake = retaken_in_tick(turn, e.tile);
  const std::string cold = game::format_mm_ss(CAPTURE_COLD_TICKS / 10);
  const MapPoint at = arms::tile_middle(m, e.tile);
  std::string text;
  u32 colour = arms::INK_GREEN;
  FeedPriority p = FeedPriority::Alarm;
  if (e.to == you) {
    text = retake ? fmt::format("You took your Wanderburg back · cold for {}", cold)
                  : fmt::format("You took the Wanderburg of {} · hold its disc for {}",
                                realm_name_or_unclaimed(m, e.from), cold);
  } else if (e.from == you) {
    if (died_in_tick(turn, you)) return;
    colour = arms::INK_RED;
    const std::string taker = realm_name_or_unclaimed(m, e.to);
    text = retake ? fmt::format("{} took its Wanderburg back · cold for {}", taker, cold)
                  : fmt::format("{} took your Wanderburg · cold {} · put {:.0f} to 1 on its disc for {} s to take it back",
                                taker, cold, DISC_ODDS, DISC_SECONDS);
  } else {
    const std::optional<u32> c = feed_relation_colour(m, you, e.to);
    if (!c) return;
    colour = *c;
    if (colour == arms::INK_BLUE) p = FeedPriority::Yours;
    text = fmt::format("{} took the Wanderburg of {}", realm_name_or_unclaimed(m, e.to),
                       realm_name_or_unclaimed(m, e.from));
  }
  push_feed_message(hud, std::move(text), colour, turn.now, p, at);
}

void unit_captured(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::UnitCaptured& e, u8 priority) {
  const u16 you = *turn.local;
  FeedState& s = hud.feed_state;
  switch (e.kind) {
    case sim::UnitKind::Fortress: fortress_captured(hud, m, turn, e); return;
    case sim::UnitKind::TradeShip: {
      if (e.to == you) {
        post_feed_message(hud, arms::P_YOURS, fmt::format("Took a trade ship of {} as a prize", realm_name_or_unclaimed(m, e.from)),
                           arms::INK_GREEN, turn.now);
      } else if (e.from == you) {
        std::vector<f32>& times = s.piracy_seizures[e.to];
        retain_recent(times, turn.now);
        const usize before = times.size();
        times.push_back(turn.now);
        const std::string pirate = realm_name_or_unclaimed(m, e.to);
        if (before == 2)
          push_feed_message(hud, fmt::format("PIRACY: {} has seized three of your trade ships in a minute", pirate),
                            arms::INK_RED, turn.now, FeedPriority::Alarm, arms::tile_middle(m, e.tile));
        else
          post_feed_message(hud, arms::P_YOURS, fmt::format("{} seized one of your trade ships", pirate), arms::INK_RED, turn.now);
      }
      return;
    }
    case sim::UnitKind::Warship: {
      if (priority == NO_PRIORITY) return;
      post_feed_message(hud, priority,
                         fmt::format("{} captured a {} from {}", realm_name_or_unclaimed(m, e.to), kind_name(e.kind),
                                    realm_name_or_unclaimed(m, e.from)),
                        priority == arms::P_ALARM ? arms::INK_RED : arms::INK_GOLD, turn.now);
      return;
    }
    default: break;
  }
  if (e.to == you) {
    ++open_minute_tally(hud, turn.now).taken;
  } else if (e.from == you) {
    if (s.captures_told.insert(static_cast<u8>(e.kind)).second) {
      push_feed_message(hud,
                        fmt::format("{} captured a {} from {}", realm_name_or_unclaimed(m, e.to), kind_name(e.kind),
                                    realm_name_or_unclaimed(m, e.from)),
                        arms::INK_GOLD, turn.now, FeedPriority::Chatter);
    } else {
      if (!s.against_you_start) s.against_you_start = turn.now;
      ++s.against_you_batched[e.to].taken;
    }
  }
}

}  // namespace

std::optional<u32> feed_relation_colour(const sim::Match& m, u16 local, u16 other) {
  if (other == local) return std::nullopt;
  // Red for a blocked pair, either way round; an attack alone is no block.
  if (sim::embargoed(m, local, other) || sim::embargoed(m, other, local)) return arms::INK_RED;
  if (!sim::borders_realm(m, local, other)) return std::nullopt;
  return sim::realms_are_friends(m, local, other) ? arms::INK_BLUE : arms::INK_AMBER;
}

f64 nearest_in_tile_set(const sim::Match& m, std::span<const u32> tiles, usize from, u32 tile, u32 region, f64 best) {
  const auto& labels = m.map->land_labels;
  for (usize i = from; i < tiles.size(); ++i) {
    if (tiles[i] >= labels.size() || labels[tiles[i]] != region) continue;
    const f64 d = sim::tile_distance(*m.map, tiles[i], tile);
    if (std::strong_order(d, best) < 0) best = d;
  }
  return best;
}

void retain_recent(std::vector<f32>& times, f32 now) {
  std::erase_if(times, [&](f32 t) { return now - t >= PIRACY_WINDOW; });
}

bool structure_arm(Hud& hud, const sim::Match& m, FeedTurn& turn, const sim::Event& event, u8 priority) {
  const bool ours = event.get_if<ev::UnitBuilt>() || event.get_if<ev::UnitUpgraded>() ||
                    event.get_if<ev::TrainArrived>() || event.get_if<ev::UnitCaptured>();
  if (!ours) return false;
  if (!turn.local) return true;
  if (const auto* e = event.get_if<ev::UnitBuilt>()) unit_built(hud, m, turn, *e, priority);
  if (const auto* e = event.get_if<ev::UnitUpgraded>()) unit_upgraded(hud, m, turn, *e);
  if (const auto* e = event.get_if<ev::TrainArrived>()) train_arrived(hud, m, turn, *e);
  if (const auto* e = event.get_if<ev::UnitCaptured>()) unit_captured(hud, m, turn, *e, priority);
  return true;
}

}  // namespace wq::hud
