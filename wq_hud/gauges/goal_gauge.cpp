#include "wq_hud/gauges/goal_gauge.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/modewords.h"
#include "wq_game/texts/team_rows.h"
#include "wq_hud/marks/start_marks.h"
#include "wq_hud/orders/list_orders.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/modes/whiteout.h"
#include "wq_sim/outsiders/outsider_turn.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/setup/starts.h"

namespace wq::hud {
namespace {

using game::GoalStanding;
using game::SideTally;

constexpr u32 LAUNCH_CLOSED_TICKS = 151;  // the last 150 ticks of Doomsday
constexpr u32 PASS_LATE_SECONDS = 1500;   // 25 minutes of the clock
constexpr u32 LAST_SPAN_TICKS = 6000;     // what the bar measures once every outsider came

bool in_range(const sim::Match& m, u16 realm) { return realm != 0 && realm < m.players.size(); }
bool match_over(const sim::Match& m) { return m.winner.has_value(); }

// Counted in the sides: no tribe while a mode is on, no skipped realm, no outsider.
bool side_member(const sim::Match& m, const sim::Realm& r) {
  if (r.kind == sim::RealmKind::Tribe && m.settings.mode != sim::Mode::Classic) return false;
  return !r.withdrawn && !r.outsider;
}

f32 land_share(const sim::Match& m, u64 tiles) {
  const u64 land = m.map ? std::max<u64>(m.map->land_tiles, 1) : 1;
  return static_cast<f32>(static_cast<f64>(tiles) * 100.0 / static_cast<f64>(land));
}

u32 seconds_left(const sim::Match& m) {
  const u32 end = m.settings.match_ticks;
  if (end == 0 || m.tick >= end || match_over(m)) return 0;
  return (end - m.tick + 9) / 10;
}

f32 realm_percent(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size()) return 0;
  return static_cast<f32>(sim::realm_land_percent(m, realm).percent);
}

std::string side_word(u8 team) { return std::string(game::team_colour_name(std::min<u8>(team, 3))); }

std::vector<SideTally> sorted_sides(const sim::Match& m) {
  std::vector<SideTally> sides = living_side_standings(m);
  side_tally_order(sides);
  return sides;
}

// The place of a team among the sorted sides (the list's length + 1 when absent) and its share.
std::pair<u64, f32> team_place(const sim::Match& m, const std::vector<SideTally>& sides, u8 team) {
  for (usize i = 0; i < sides.size(); ++i)
    if (sides[i].kind == SideTally::Kind::Team && sides[i].team == team) return {i + 1, land_share(m, sides[i].land)};
  return {sides.size() + 1, 0.0f};
}

u64 ranked_place(const std::vector<u16>& ranked, u16 realm) {
  const auto at = std::find(ranked.begin(), ranked.end(), realm);
  return at == ranked.end() ? ranked.size() + 1 : static_cast<u64>(at - ranked.begin()) + 1;
}

GoalGauge doomsday_gauge(const sim::Match& m, u16 realm) {
  const bool sided = m.settings.vs_ai || m.settings.teams > 0;
  const bool team_path = sided && realm < m.players.size() && m.players[realm].in_team;
  f32 own = 0, top = 0;
  u64 place = 0;
  bool first = false;
  std::optional<game::LeaderShare> leader;
  std::string_view who = "you";
  if (team_path) {
    const u8 team = m.players[realm].team;
    const std::vector<SideTally> sides = sorted_sides(m);
    std::tie(place, own) = team_place(m, sides, team);
    for (const SideTally& s : sides) {
      if (s.kind == SideTally::Kind::Team && s.team == team) continue;
      const std::string name = s.kind == SideTally::Kind::Team ? side_word(s.team) : m.players[s.realm].name;
      leader = game::LeaderShare{name, land_share(m, s.land)};
      break;
    }
    top = sides.empty() ? 0.0f : land_share(m, sides.front().land);
    first = place == 1;
    who = "your team";
  } else {
    const std::vector<u16> ranked = sim::ranked_realms(m);
    own = realm_percent(m, realm);
    place = ranked_place(ranked, realm);
    for (const u16 r : ranked) {
      if (r == realm) continue;
      leader = game::LeaderShare{m.players[r].name, realm_percent(m, r)};
      break;
    }
    top = ranked.empty() ? 0.0f : realm_percent(m, ranked.front());
    first = !ranked.empty() && ranked.front() == realm;
  }
  const u32 end = m.settings.match_ticks;
  const bool closed = m.settings.mode == sim::Mode::Doomsday && end != 0 && m.tick < end && !match_over(m) &&
                      end - m.tick < LAUNCH_CLOSED_TICKS;
  const u32 secs = seconds_left(m);
  GoalGauge g;
  g.label = "BIGGEST";
  g.figure = closed ? "LAUNCH WINDOW CLOSED" : game::share_clock_text(who, secs, own, leader);
  g.summary = game::launch_window_line(who, end / 10, secs, own, leader, closed);
  g.compact = team_path ? game::bell_team_line(secs, place) : game::bell_rank_line(secs, place);
  g.fill = top > 0 ? std::clamp(own / top, 0.0f, 1.0f) : 0.0f;
  g.alert = closed || !first;
  return g;
}

std::optional<GoalGauge> whiteout_gauge(const sim::Match& m, u16 realm) {
  if (!sim::whiteout_storm_view(m)) return std::nullopt;
  u32 alive = 0;
  for (usize id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    if (!r.seated || r.surrendered_at || !side_member(m, r)) continue;
    if (r.tiles > 0 || m.spawn_phase) ++alive;
  }
  bool in_snow = false;
  if (in_range(m, realm) && m.players[realm].tiles > 0) {
    for (usize t = 0; t < m.tile_owner.size() && !in_snow; ++t)
      in_snow = m.tile_owner[t] == realm && sim::outside_whiteout_ring(m, static_cast<u32>(t));
  }
  GoalGauge g;
  g.label = "SNOW";
  const auto [running, to_next] = sim::storm_countdown(m);
  if (running) {
    const u32 secs = (to_next + 9) / 10;
    const u32 rings = sim::storm_stages_left(m);
    g.figure = game::rings_left_text(secs, rings, alive);
    g.summary = game::snow_rings_line(secs, rings, alive);
    g.compact = game::snow_alive_line(secs, alive);
    g.fill = std::min(static_cast<f32>(to_next) / sim::STORM_STEP_TICKS, 1.0f);
    g.alert = in_snow;
  } else if (match_over(m)) {
    g.figure = fmt::format("{} ALIVE", alive);
    g.summary = game::snow_alive_caps_line(alive);
    g.compact = game::snow_alive_short_line(alive);
  } else {
    const u32 secs = seconds_left(m);
    const u32 end = m.settings.match_ticks;
    g.figure = game::bell_alive_caps_text(secs, alive);
    g.summary = game::last_circle_line(secs, alive);
    g.compact = game::bell_alive_line(secs, alive);
    if (end != 0 && m.tick < end)
      g.fill = std::min(static_cast<f32>(end - m.tick) / static_cast<f32>(std::max<u32>(end, 1)), 1.0f);
  }
  return g;
}

std::optional<GoalGauge> pass_gauge(const sim::Match& m, u16 realm) {
  if (!m.flag) return std::nullopt;
  const u32 target = sim::flag_hold_target(m);
  const u32 held = realm < m.players.size() ? sim::flag_held_ticks(m, realm) : 0;
  const std::string goal_line = game::pass_you_line(held / 10, target / 10);
  GoalGauge g;
  g.label = "THE PASS";
  g.fill = std::min(static_cast<f32>(held) / static_cast<f32>(std::max<u32>(target, 1)), 1.0f);
  const u16 owner = m.flag->tile < m.tile_owner.size() ? m.tile_owner[m.flag->tile] : 0;
  if (const std::optional<sim::StrongholdView> view = sim::flag_stronghold_view(m); view && view->siege != 0) {
    const u32 secs = (view->siege_needed > view->siege ? view->siege_needed - view->siege : 0) + 9;
    const f64 defence = view->defenders;
    const f32 ratio = static_cast<f32>(defence > 0 ? view->besieging_troops / defence : 99.95);
    const std::string siege = siege_line(ratio, secs / 10);
    g.figure = siege;
    g.summary = fmt::format("THE PASS · {}", siege);
    g.compact = game::clip24(siege);
    g.alert = realm != 0 && owner == realm;
    return g;
  }
  if (sim::is_wardens(m, owner)) {
    g.figure = "Wardens";
    g.summary = "THE PASS · Wardens";
    g.compact = goal_line;
    return g;
  }
  const u32 end = m.settings.match_ticks;
  const u32 secs = seconds_left(m);
  const bool late = end >= 10 && m.tick < end && !match_over(m) && end / 10 >= secs &&
                    end / 10 - secs >= PASS_LATE_SECONDS;
  std::optional<game::LeaderClock> leader;
  for (const auto& [r, ticks] : sim::flag_held_sorted(m)) {
    if (r == realm) continue;
    if (r < m.players.size()) leader = game::LeaderClock{m.players[r].name, ticks / 10};
    break;
  }
  g.figure = game::flag_clocks_line(leader, held / 10, target / 10, late, secs);
  g.summary = game::pass_clocks_summary(leader, held / 10, target / 10, late, secs);
  g.compact = goal_line;
  return g;
}

// 0 Atlantis, 1 the aliens, 2 the Lunar Reich; none for the neighbours' door.
std::optional<u8> invader_of(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size() || !m.players[realm].outsider || !m.settings.outsiders) return std::nullopt;
  const std::vector<sim::Outsider>& cast = m.settings.outsiders->cast;
  const u8 group = m.players[realm].outsider_group;
  if (group >= cast.size() || cast[group].how.value.index() == 0) return std::nullopt;
  return static_cast<u8>(cast[group].how.value.index() - 1);
}

std::optional<GoalGauge> neighbours_gauge(const sim::Match& m, u16 realm) {
  const std::vector<sim::LiveOutsider>& records = m.modes->outsider_state;
  if (records.empty()) return std::nullopt;
  const auto next = sim::next_outsider_arrival(m);
  u32 span = LAST_SPAN_TICKS, left = 0;
  if (next) {
    u32 previous = 0;
    for (const sim::LiveOutsider& o : records)
      if (o.arrival_tick < next->first) previous = std::max(previous, o.arrival_tick);
    span = std::max<u32>(next->first - previous, 1);
    left = next->first > m.tick ? next->first - m.tick : 0;
  } else {
    const u32 end = m.settings.match_ticks;
    if (end != 0 && m.tick < end && !match_over(m)) left = end - m.tick;
  }
  const u32 secs = (left + 9) / 10;

  std::optional<GoalStanding> standing;
  const bool takes_part = in_range(m, realm) && [&] {
    const sim::Realm& r = m.players[realm];
    return r.kind != sim::RealmKind::Tribe && !r.outsider && r.seated && !r.surrendered_at;
  }();
  if (takes_part) {
    const sim::Realm& r = m.players[realm];
    if (m.settings.vs_ai) {
      const usize humans = static_cast<usize>(std::count_if(m.players.begin() + 1, m.players.end(), [](const sim::Realm& p) {
        return p.kind == sim::RealmKind::Player;
      }));
      standing = GoalStanding{.kind = GoalStanding::Kind::Side,
                              .share = static_cast<f32>(game::side_share(m, 0).first),
                              .alone = humans == 1};
    } else if (m.settings.teams > 0 && r.in_team) {
      const std::vector<SideTally> sides = sorted_sides(m);
      standing = GoalStanding{.kind = GoalStanding::Kind::Team,
                              .name = side_word(r.team),
                              .share = static_cast<f32>(game::side_share(m, r.team).first),
                              .rank = team_place(m, sides, r.team).first};
    } else {
      standing = GoalStanding{.kind = GoalStanding::Kind::You,
                              .share = realm_percent(m, realm),
                              .rank = ranked_place(sim::ranked_realms(m), realm)};
    }
  }

  GoalGauge g;
  g.fill = std::min(static_cast<f32>(left) / static_cast<f32>(span), 1.0f);
  if (takes_part) {
    for (const sim::LiveOutsider& o : records) {
      if (o.realm >= m.players.size() || !m.players[o.realm].seated || !m.players[o.realm].alive) continue;
      for (const auto& [neighbour, figure] : sim::neighbours_list_for(m, o.realm)) {
        (void)figure;
        if (neighbour == realm) g.alert = true;
      }
    }
  }
  const bool any_invader = std::any_of(records.begin(), records.end(), [&](const sim::LiveOutsider& o) {
    return invader_of(m, o.realm).has_value();
  });
  if (any_invader) {
    u8 kind = game::OUTSIDER_NONE;
    if (next && !next->second.empty()) kind = invader_of(m, next->second.front()).value_or(game::OUTSIDER_NONE);
    g.label = std::string(game::short_event_name(kind));
    g.figure = game::clock_standing_text(secs, standing);
    g.summary = game::event_clock_line(kind, secs, standing);
    g.compact = game::event_short_line(kind, secs, standing);
    return g;
  }
  g.label = next ? "ARRIVE" : "BELL";
  g.figure = game::clock_standing_text(secs, standing);
  g.summary = game::bell_or_neighbours_line(!next, secs, standing);
  g.compact = game::bell_or_arrive_line(!next, secs, standing);
  return g;
}

}  // namespace

std::vector<SideTally> living_side_standings(const sim::Match& m) {
  std::vector<SideTally> out;
  const usize teams = m.settings.vs_ai ? 2 : m.settings.teams;
  for (usize t = 0; t < teams; ++t) out.push_back({SideTally::Kind::Team, static_cast<u8>(t), 0, 0});
  for (usize id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    if (!r.seated || !r.alive || r.surrendered_at || !side_member(m, r)) continue;
    if (r.in_team) {
      if (r.team < teams) out[r.team].land += r.tiles;
    } else if (r.kind == sim::RealmKind::Nation && (m.settings.vs_ai || !m.settings.team_of.empty())) {
      out.push_back({SideTally::Kind::Solo, 0, static_cast<u16>(id), r.tiles});
    }
  }
  return out;
}

std::string siege_line(f32 ratio, u32 seconds) { return game::siege_text(ratio, seconds); }

std::optional<GoalGauge> start_gauge(const sim::Match& m, u16 realm) {
  const std::optional<std::string> name = assigned_start_name(m, realm);
  if (!name) return std::nullopt;
  GoalGauge g;
  g.label = "YOUR START";
  g.figure = *name;
  g.summary = fmt::format("Your start: {}", game::clip12(*name));
  g.compact = game::start_caption(*name);
  g.fill = std::min(static_cast<f32>(m.tick) / static_cast<f32>(std::max<u32>(m.settings.spawn_phase_ticks, 1)), 1.0f);
  return g;
}

std::optional<GoalGauge> team_land_gauge(const sim::Match& m, u16 realm) {
  const std::optional<game::GoalCard> card = game::team_goal_card(m, realm);
  if (!card) return std::nullopt;
  return GoalGauge{card->label, card->title, card->main_line, card->short_line, static_cast<f32>(card->progress), false};
}

std::optional<GoalGauge> tour_stage_gauge(const sim::Match& m, u16 realm) {
  if (m.settings.mode != sim::Mode::TourDeSuisse) return std::nullopt;
  const std::optional<game::StageCard> card = game::tour_stage_card(m, realm);
  if (!card || card->lines.size() < 3) return std::nullopt;
  // While the stages run the first line is the whole stage line and the second
  // the circle's standing; afterwards the first is the standing of the wins.
  const bool running = card->heading != "STAGE";
  GoalGauge g;
  g.label = "STAGE";
  g.figure = running ? card->lines[1] : card->lines[0];
  g.summary = running ? card->lines[0] : card->lines[1];
  g.compact = card->lines[2];
  g.fill = static_cast<f32>(card->progress);
  g.alert = card->behind;
  return g;
}

GoalGauge land_gauge(const sim::Match& m, u16 realm) {
  if (m.settings.vs_ai || m.settings.teams > 0)
    if (std::optional<GoalGauge> team = team_land_gauge(m, realm)) return *team;
  const f64 own = realm < m.players.size() ? sim::realm_land_percent(m, realm).percent : 0.0;
  f64 target = m.settings.win_percent;
  if (m.settings.vs_ai) {
    target = m.settings.side_win_percent.value_or(60.0);
  } else if (m.settings.teams > 0) {
    target = m.settings.side_win_percent.value_or(95.0);
  }
  GoalGauge g;
  g.label = "LAND";
  if (target > 100) {
    g.figure = fmt::format("{:.1f}%", own);
    g.summary = fmt::format("LAND · you {:.1f}%", own);
  } else {
    g.figure = fmt::format("{:.1f}% of {:.0f}%", own, target);
    g.summary = fmt::format("LAND · you {:.1f}% · {:.0f}% wins", own, target);
  }
  g.compact = fmt::format("LAND {:.1f}%", own);
  g.fill = static_cast<f32>(own / std::min(std::max(target, 0.1), 100.0));
  return g;
}

GoalGauge goal_gauge(const sim::Match& m, u16 realm) {
  if (std::optional<GoalGauge> start = start_gauge(m, realm)) return *start;
  std::optional<GoalGauge> mode;
  switch (m.settings.mode) {
    case sim::Mode::Classic: break;
    case sim::Mode::Doomsday: mode = doomsday_gauge(m, realm); break;
    case sim::Mode::Whiteout: mode = whiteout_gauge(m, realm); break;
    case sim::Mode::CaptureTheFlag: mode = pass_gauge(m, realm); break;
    case sim::Mode::TourDeSuisse: mode = tour_stage_gauge(m, realm); break;
    case sim::Mode::Neighbours: mode = neighbours_gauge(m, realm); break;
  }
  return mode ? *mode : land_gauge(m, realm);
}

}  // namespace wq::hud
