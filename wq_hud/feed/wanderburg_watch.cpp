#include "wq_hud/feed/wanderburg_watch.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "wq_game/frame_profile.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/prune_rules.h"
#include "wq_hud/hud.h"
#include "wq_hud/orders/list_orders.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_hud/status/status_lines.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;

constexpr u32 WATCH_RED = feed_rgba(255, 92, 92);
constexpr u64 WATCH_U32_MOST = std::numeric_limits<u32>::max();
// The fall warning speaks under this many seconds and re-arms after this many
// ticks out of danger; a countdown under the danger ticks keeps it from re-arming.
constexpr u32 FALL_WARN_SECONDS = 60;
constexpr u32 FALL_CALM_TICKS = 100;
constexpr u32 FALL_DANGER_TICKS = 900;
// A Wanderburg approaches within 90 tiles of the border, or with a path
// ending within 60; it is in reach within 60 and marked within 62.
constexpr f64 APPROACH_TILES = 90.0;
constexpr f64 APPROACH_END_TILES = 60.0;
constexpr f64 REACH_TILES = 60.0;
constexpr f64 MARK_TILES = 62.0;

MapPoint watch_tile_centre(const sim::Match& m, u32 tile) { return tile_centre(m.map->width, tile); }

const sim::UnitData::Fortress* finished_fortress(const sim::Unit& u) {
  if (!u.alive || u.kind != sim::UnitKind::Fortress) return nullptr;
  return u.data.get_if<sim::UnitData::Fortress>();
}


void arm_health_marks(FeedState& f, const sim::Match& m, u16 local) {
  std::set<u32> visited;
  for (usize i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    const sim::UnitData::Fortress* hull = finished_fortress(u);
    if (hull == nullptr || u.owner != local) continue;
    const u32 slot = static_cast<u32>(i);
    visited.insert(slot);
    const f64 full = sim::fortress_full_health(m, slot);
    const f64 ratio = full > 0 ? hull->health / full : 0.0;
    FortressHealthMarks& marks = f.fortress_health_marks[slot];
    if (ratio >= 0.9) marks.at_75 = true;
    if (ratio >= 0.65) marks.at_50 = true;
    if (ratio >= 0.4) marks.at_25 = true;
  }
  prune_wanderburg_marks(f.fortress_health_marks, visited);
}

void settle_pressed_alarms(FeedState& f, FeedTurn& turn) {
  std::set<u32> units;
  for (const sim::Event& e : turn.events)
    if (const auto* p = e.get_if<ev::FortressPressed>()) units.insert(p->unit);
  for (const u32 unit : units) {
    std::vector<u32> lefts;
    if (turn.local)
      for (const sim::Event& e : turn.events)
        if (const auto* p = e.get_if<ev::FortressPressed>();
            p && p->unit == unit && p->assaulted && p->owner == *turn.local)
          lefts.push_back(p->left);
    FortressHealthMarks& marks = f.fortress_health_marks[unit];
    const auto holds = [&](u32 pct) { return std::ranges::find(lefts, pct) != lefts.end(); };
    bool result = false;
    if (holds(75)) {
      result = marks.at_75;
      marks.at_75 = false;
    }
    const bool had_50 = holds(50) && marks.at_50;
    if (holds(50)) {
      marks.at_50 = false;
      if (had_50) result = true;
    }
    const bool had_25 = holds(25) && marks.at_25;
    if (holds(25)) {
      marks.at_25 = false;
      if (had_25) result = true;
    }
    if (result) turn.fortress_pressed_alerts[unit] = had_25 ? 25 : had_50 ? 50 : 75;
  }
}

void fall_warning(Hud& hud, const sim::Match& m, const FeedTurn& turn) {
  FeedState& f = hud.feed_state;
  const auto calm = [&] {
    if (!f.fall_warn_calm_since) {
      f.fall_warn_calm_since = m.tick;
    } else if (m.tick >= *f.fall_warn_calm_since && m.tick - *f.fall_warn_calm_since >= FALL_CALM_TICKS) {
      f.fall_warned = false;
    }
  };
  if (!turn.local) return calm();
  const std::optional<u32> slot = sim::fortress_of(m, *turn.local);
  if (!slot) return calm();
  const std::optional<sim::WanderburgCard> state = sim::wanderburg_state(m, *slot);
  if (!state || !(state->rate < 0)) return calm();
  const f64 exact = std::ceil(state->health / -state->rate);
  const u64 ticks = exact >= static_cast<f64>(WATCH_U32_MOST)
                        ? WATCH_U32_MOST
                        : std::clamp<u64>(static_cast<u64>(std::max(exact, 1.0)), 1, WATCH_U32_MOST);
  const u64 seconds = (ticks + 9) / 10;
  if (seconds < FALL_WARN_SECONDS) {
    if (!f.fall_warned) {
      f.fall_warned = true;
      const sim::Unit& u = m.units[*slot];
      push_feed_message(
          hud,
          fmt::format("Your Wanderburg {} in {} at this rate{}", state->refit_pending ? "is scrapped on its yard" : "falls",
                      game::format_mm_ss(seconds), disc_words(m, *state, u.owner, turn.local)),
          WATCH_RED, turn.now, FeedPriority::Alarm, watch_tile_centre(m, u.tile));
    }
    f.fall_warn_calm_since.reset();
    return;
  }
  if (ticks < FALL_DANGER_TICKS) {
    f.fall_warn_calm_since.reset();
    return;
  }
  calm();
}

// The Wanderburg is ordered against the local realm: the match's fortress
// orders (the breaches its shots opened) hold a running one of this Wanderburg
// and its owner against the local realm.
bool aimed_at(const sim::Match& m, const sim::Unit& u, u16 local) {
  return std::ranges::any_of(m.space->breaches, [&](const sim::Breach& b) {
    return b.unit == u.index && b.realm == u.owner && b.victim == local && m.tick < b.ends;
  });
}

HullMark mark_of(const sim::Match& m, const sim::Unit& u, const std::optional<sim::FortressBrief>& brief, u16 local,
                 bool aimed) {
  HullMark mark{.position = watch_tile_centre(m, u.tile), .owner = u.owner, .aimed = aimed};
  if (!brief) return mark;
  const bool at_you = brief->plan.target.foe == local;
  mark.figure = at_you ? brief->plan.value : 0.0;
  mark.ticks = brief->fire_tick > m.tick ? brief->fire_tick - m.tick : 0;
  mark.ready = brief->ready_now ? 1 : 0;
  mark.mode = brief->charging ? 1 : 0;
  mark.detail = at_you ? static_cast<u8>(std::min<u32>(brief->defends, 255)) : 0;
  mark.kind = at_you ? static_cast<u8>(std::min<u32>(brief->plan.target.kind, 255)) : 0;
  return mark;
}

// The realm panel's row of a Wanderburg the feed marks against the local
// realm: its mark's forecast, with what the match shows of its gun now (a
// sweep of its gun burning the realm's land, its charge aimed at the realm, a
// duel with the realm's own Wanderburg, a shot at a front where a retreat
// escapes the beam).
WanderburgThreat threat_of(const sim::Match& m, const sim::Unit& u, const HullMark& mark,
                           const std::optional<sim::FortressBrief>& brief, u16 local, f64 border) {
  WanderburgThreat t{.x = mark.position.first,
                     .y = mark.position.second,
                     .troops = mark.figure,
                     .ticks = mark.ticks,
                     .owner = mark.owner,
                     .gun_ready = mark.ready != 0};
  for (const sim::Sweep& sweep : m.space->orbital_strikes)
    if (!sweep.from_high && sweep.gun == u.index && sweep.victim == local) t.burning = true;
  // With no shot planned at the realm (a hull ordered against it from afar,
  // or one whose shot goes elsewhere) the row has no shot to tell of: it says
  // how far the hull is from reach, as the feed does, and its gun's own timer.
  const auto unplanned = [&] {
    t.shot_planned = false;
    t.in_reach = border <= REACH_TILES;
    t.reach = approach_reach_text(border);
  };
  if (!brief) {
    // The mark holds no forecast: the gun's own next shot (the first of a
    // hull that has not fired).
    if (const std::optional<sim::FortressForecast> gun = sim::fortress_forecast(m, u.index)) {
      t.ticks = gun->brief.fire_tick > m.tick ? gun->brief.fire_tick - m.tick : 0;
      t.gun_ready = gun->brief.ready_now;
    }
    unplanned();
    return t;
  }
  const bool at_you = brief->plan.target.foe == local;
  t.firing = at_you && brief->charging;
  if (brief->plan.gun && brief->plan.unit < m.units.size()) {
    const sim::Unit& other = m.units[brief->plan.unit];
    t.at_your_wanderburg = other.alive && other.owner == local && other.kind == sim::UnitKind::Fortress;
  }
  if (!at_you && !t.at_your_wanderburg) unplanned();
  if (at_you && brief->plan.target.kind == sim::TARGET_FRONT)
    if (const sim::AttackState* a = sim::attack_by_id(m, brief->plan.target.attack); a && a->attacker == local)
      t.beam_retreat = 1;
  return t;
}

}  // namespace

f64 border_distance(const sim::Match& m, u16 realm, u32 tile) { return distance_to_realm_border(m, realm, tile); }

std::string approach_reach_text(f64 d) {
  if (d <= REACH_TILES) return "in reach now";
  const f64 exact = std::ceil((d - REACH_TILES) * 2.0);
  const u64 ticks = exact >= static_cast<f64>(WATCH_U32_MOST) ? WATCH_U32_MOST : static_cast<u64>(std::max(exact, 0.0));
  return fmt::format("in reach in {}", game::format_mm_ss((ticks + 9) / 10));
}

std::vector<usize> hull_mark_order(const std::vector<HullMark>& marks) {
  // Aimed at the realm first, then charging (mode 1), then ready, then the fewest ticks.
  std::vector<WanderburgThreatEntry> order;
  order.reserve(marks.size());
  for (usize i = 0; i < marks.size(); ++i)
    order.push_back({.marching = static_cast<u8>(marks[i].aimed ? 1 : 0),
                     .charging = static_cast<u8>(marks[i].mode == 1 ? 1 : 0),
                     .ready = static_cast<u8>(marks[i].ready != 0 ? 1 : 0),
                     .ticks = marks[i].ticks,
                     .unit = static_cast<u32>(i)});
  wanderburg_threat_order(order);
  std::vector<usize> at;
  at.reserve(order.size());
  for (const WanderburgThreatEntry& e : order) at.push_back(e.unit);
  return at;
}

void sort_hull_marks(std::vector<HullMark>& marks) {
  std::vector<HullMark> sorted;
  sorted.reserve(marks.size());
  for (const usize i : hull_mark_order(marks)) sorted.push_back(std::move(marks[i]));
  marks = std::move(sorted);
}

void wanderburg_alarm_pass(Hud& hud, const sim::Match& m, FeedTurn& turn) {
  FeedState& f = hud.feed_state;
  if (turn.local) arm_health_marks(f, m, *turn.local);
  prune_wanderburg_flashes(hud.fortress_hit_flash, turn.now);
  settle_pressed_alarms(f, turn);
  fall_warning(hud, m, turn);
}

void foreign_wanderburg_pass(Hud& hud, const sim::Match& m, std::optional<u16> local, f32 now) {
  game::ScopeTimer stage(game::FrameStage::HudHulls);
  hud.hull_marks.clear();
  hud.wanderburg_threats.clear();
  FeedState& f = hud.feed_state;
  if (!local || *local >= m.players.size() || !m.players[*local].seated || !m.players[*local].alive) {
    f.wanderburg_warned.clear();
    return;
  }
  const u16 you = *local;
  std::vector<WanderburgThreat> threats;  // one per mark, in the marks' order before the sort
  for (const sim::Unit& u : m.units) {
    const sim::UnitData::Fortress* hull = finished_fortress(u);
    if (hull == nullptr || u.owner == you || sim::realms_are_friends(m, you, u.owner)) continue;
    const u32 slot = u.index;
    const f64 d = border_distance(m, you, u.tile);
    const bool ahead = hull->step < hull->path.size();
    const f64 e = ahead ? border_distance(m, you, hull->path.back()) : std::numeric_limits<f64>::infinity();
    const bool approaching = ahead && (d <= APPROACH_TILES || e <= APPROACH_END_TILES);
    if (approaching) {
      if (f.wanderburg_warned.insert(u.owner).second)
        push_feed_message(hud,
                          fmt::format("{}'s Wanderburg is rolling to your border \u00b7 {}",
                                      realm_name_or_unclaimed(m, u.owner), approach_reach_text(d)),
                          WATCH_RED, now, FeedPriority::Alarm, watch_tile_centre(m, u.tile));
    } else if (d > APPROACH_TILES) {
      f.wanderburg_warned.erase(u.owner);
    }
    const bool aimed = aimed_at(m, u, you);
    if (!aimed && d > MARK_TILES) continue;
    const std::optional<sim::FortressBrief> brief = sim::fortress_forecast_brief(m, slot);
    if (!aimed && !(brief && brief->plan.target.foe == you)) continue;
    hud.hull_marks.push_back(mark_of(m, u, brief, you, aimed));
    threats.push_back(threat_of(m, u, hud.hull_marks.back(), brief, you, d));
  }
  // The panel's threat rows follow the marks' order.
  const std::vector<usize> order = hull_mark_order(hud.hull_marks);
  sort_hull_marks(hud.hull_marks);
  for (const usize i : order) hud.wanderburg_threats.push_back(threats[i]);
  prune_wanderburg_warned(hud, m, you);
}

}  // namespace wq::hud
