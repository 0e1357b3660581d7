#include "wq_hud/feed/pre_passes.h"

#include <algorithm>
#include <map>
#include <tuple>

#include <fmt/format.h>

#include "wq_game/texts/unit_names.h"
#include "wq_hud/feed/event_scans.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/map_messages.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_hud/hud.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;

constexpr u32 BEAM_GREEN = feed_rgba(94, 227, 111);
constexpr u32 BEAM_RED = feed_rgba(255, 92, 92);
// The bombs' causes are their kinds; then the shell, the orbital beam and the gun.
constexpr u8 FIRST_NON_BOMB_CAUSE = 4;

u8 hit_cause_byte(const sim::FortressHitCause& cause) {
  if (const auto* bomb = std::get_if<sim::FortressHitCause::Bomb>(&cause.value)) return static_cast<u8>(bomb->kind);
  return static_cast<u8>(FIRST_NON_BOMB_CAUSE + cause.value.index() - 1);
}

bool ends_a_fortress(const sim::Event& e) {
  if (e.get_if<ev::FortressScrapped>() || e.get_if<ev::FortressWrecked>() || e.get_if<ev::FortressDestroyed>())
    return true;
  if (const auto* d = e.get_if<ev::UnitDestroyed>()) return d->kind == sim::UnitKind::Fortress;
  if (const auto* c = e.get_if<ev::UnitCaptured>()) return c->kind == sim::UnitKind::Fortress;
  return false;
}

void keep_ground_strikes(FeedState& f, const sim::Match& m, const sim::Event& e) {
  auto& strikes = f.fortress_last_strike;
  if (const auto* c = e.get_if<ev::UnitCaptured>(); c && c->kind == sim::UnitKind::Fortress) {
    strikes.erase(c->from);
    strikes.erase(c->to);
  } else if (const auto* o = e.get_if<ev::OrbitalStrike>(); o && !o->from_high && sim::fortress_of(m, o->owner)) {
    strikes[o->owner] = {o->killed, m.tick, o->victim};
  } else if (const auto* d = e.get_if<ev::UnitDestroyed>(); d && d->kind == sim::UnitKind::Fortress) {
    strikes.erase(d->owner);
  } else if (const auto* s = e.get_if<ev::FortressScrapped>()) {
    strikes.erase(s->owner);
  } else if (const auto* w = e.get_if<ev::FortressWrecked>()) {
    strikes.erase(w->from);
  } else if (const auto* x = e.get_if<ev::FortressDestroyed>()) {
    strikes.erase(x->owner);
  }
}

std::string name_or_unclaimed(const sim::Match& m, u16 realm) { return realm_name_or_unclaimed(m, realm); }

// The grouped messages of the beam strikes on or by the local realm.
void beam_strike_summary(Hud& hud, const sim::Match& m, u16 local, std::span<const sim::Event> events, f32 now) {
  struct Group {
    std::vector<u8> kinds;
    u32 tile = 0;
  };
  std::map<std::tuple<u16, u16, bool>, Group> groups;
  for (const sim::Event& e : events) {
    const auto* b = e.get_if<ev::BeamFlattened>();
    if (!b || (b->owner != local && b->victim != local)) continue;
    auto [at, fresh] = groups.try_emplace({b->owner, b->victim, b->from_high});
    if (fresh) at->second.tile = b->tile;
    at->second.kinds.push_back(static_cast<u8>(b->kind));
  }
  for (const auto& [key, group] : groups) {
    const auto [owner, victim, from_high] = key;
    const std::string list = flattened_kinds_text(group.kinds);
    if (owner == local) {
      post_feed_message(hud, static_cast<u8>(FeedPriority::Yours),
                         fmt::format("{} flattened {}'s {}", from_high ? "Laser satellite" : "Wanderburg",
                                    name_or_unclaimed(m, victim), list),
                        BEAM_GREEN, now, tile_centre_point(m, group.tile));
    } else {
      post_feed_message(hud, static_cast<u8>(FeedPriority::Yours),
                         fmt::format("{}'s {} flattened your {}", name_or_unclaimed(m, owner),
                                    from_high ? "laser" : "Wanderburg", list),
                        BEAM_RED, now, tile_centre_point(m, group.tile));
    }
  }
}

}  // namespace

std::string flattened_kinds_text(std::span<const u8> kinds) {
  std::vector<std::pair<u8, u64>> counted;  // in the order of first appearance
  for (const u8 k : kinds) {
    auto at = std::find_if(counted.begin(), counted.end(), [k](const auto& c) { return c.first == k; });
    if (at == counted.end()) {
      counted.emplace_back(k, 1);
    } else {
      ++at->second;
    }
  }
  std::vector<std::pair<sim::UnitKind, u32>> counts;
  counts.reserve(counted.size());
  for (const auto& [kind, count] : counted) counts.emplace_back(static_cast<sim::UnitKind>(kind), static_cast<u32>(count));
  const std::vector<std::string> labels = unit_kind_labels(counts);
  if (labels.empty()) return {};
  if (labels.size() == 1) return labels[0];
  std::string head;
  for (usize i = 0; i + 1 < labels.size(); ++i) head += (i == 0 ? "" : ", ") + labels[i];
  return fmt::format("{} and {}", head, labels.back());
}

PrePassFacts event_pre_passes(Hud& hud, const sim::Match& match, std::optional<u16> local,
                              std::span<const sim::Event> events, f32 now) {
  PrePassFacts facts;
  FeedState& f = hud.feed_state;
  for (const sim::Event& e : events)
    if (const auto* d = e.get_if<ev::PlayerDied>(); d && local && d->player == *local) facts.local_realm_died = true;
  if (std::any_of(events.begin(), events.end(), ends_a_fortress)) f.watched_fortress.reset();
  for (const sim::Event& e : events) keep_ground_strikes(f, match, e);
  if (local) beam_strike_summary(hud, match, *local, events, now);
  facts.flattened_tiles = flattened_tiles(events);
  for (usize i = 0; i < events.size(); ++i) {
    const auto* h = events[i].get_if<ev::FortressHit>();
    if (!h) continue;
    const u8 cause = hit_cause_byte(h->cause);
    if (cause >= FIRST_NON_BOMB_CAUSE) continue;
    auto& groups = facts.fortress_hit_groups;
    auto at = std::find_if(groups.begin(), groups.end(), [&](const FortressHitGroup& g) {
      return g.unit == h->unit && g.by == h->by && g.cause == cause;
    });
    if (at == groups.end()) {
      groups.push_back({h->unit, h->by, cause, 1, i});
    } else {
      ++at->count;
      at->last_event = i;
    }
  }
  return facts;
}

}  // namespace wq::hud
