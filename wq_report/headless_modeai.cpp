#include "wq_report/headless_modeai.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_report/headless_whiteout.h"
#include "wq_report/mode_checks.h"
#include "wq_sim/bots/pick_queries.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/modes/tour.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/modes/whiteout.h"

namespace wq::report {

using sim::Match;
using sim::Mode;
using sim::RealmKind;
namespace ev = sim::events;

namespace {

bool known(const Match& m, u16 realm) { return realm < m.players.size(); }
bool kind_is(const Match& m, u16 realm, RealmKind kind) { return known(m, realm) && m.players[realm].kind == kind; }

// The orthogonal neighbours of a tile, without wrapping.
template <class F>
void each_neighbour(const Match& m, u32 t, F f) {
  const u32 w = m.map->width, n = static_cast<u32>(m.tile_owner.size());
  if (t % w != 0) f(t - 1);
  if (t % w + 1 < w) f(t + 1);
  if (t >= w) f(t - w);
  if (t + w < n) f(t + w);
}

i64 grid_distance_sq(const Match& m, u32 t, u32 u) {
  const u32 w = m.map->width;
  const i64 dx = static_cast<i64>(static_cast<i32>(t % w) - static_cast<i32>(u % w));
  const i64 dy = static_cast<i64>(static_cast<i32>(t / w) - static_cast<i32>(u / w));
  return dx * dx + dy * dy;
}

std::span<const u32> borders(const Match& m, u16 realm) {
  return known(m, realm) ? sim::border_tiles(m, realm) : std::span<const u32>{};
}

std::optional<i64> least(std::optional<i64> a, i64 b) { return a ? std::min(*a, b) : b; }

// The realm's troops spread over its land near a tile: the tiles within the
// radius (at least the floor), times its troops per tile, at most its troops,
// at least 1.
f64 defence_near_tile(const Match& m, u16 realm, u32 tile, i64 radius, f64 floor) {
  const sim::Realm& r = m.players[realm];
  u64 near = 0;
  const i64 w = m.map->width, h = m.map->height;
  const i64 cx = tile % w, cy = tile / w;
  for (i64 y = std::max<i64>(0, cy - radius); y <= std::min<i64>(h - 1, cy + radius); ++y) {
    for (i64 x = std::max<i64>(0, cx - radius); x <= std::min<i64>(w - 1, cx + radius); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && m.tile_owner[y * w + x] == realm) ++near;
    }
  }
  const f64 troops = std::max(r.troops, 0.0);
  const f64 d = std::max(static_cast<f64>(near), floor) * troops / std::max<f64>(r.tiles, 1.0);
  return std::max(std::min(d, troops), 1.0);
}

// In flag mode: the realm's border comes within 12 tiles of the flag, or fewer
// eligible realms have a border nearer it than there are realms that held it.
bool flag_contender(const Match& m, u16 realm) {
  if (!m.flag) return false;
  const std::optional<i64> own = border_distance_sq(m, realm, m.flag->tile);
  if (!own) return false;
  if (*own <= 144) return true;
  usize nearer = 0;
  for (u16 id = 1; id < m.players.size(); ++id) {
    if (id == realm || !in_play(m, id) || !eligible(m, id)) continue;
    const std::optional<i64> d = border_distance_sq(m, id, m.flag->tile);
    if (d && (*d < *own || (*d == *own && id < realm))) ++nearer;
  }
  return nearer < m.flag->held.size();
}

// The doomsday match's land leader; 0 for none.
u16 land_leader(const Match& m) {
  if (m.settings.mode != Mode::Doomsday) return 0;
  const std::vector<u16> ranked = sim::ranked_realms(m);
  return ranked.empty() ? 0 : ranked.front();
}

bool has_storm_eye(const Match& m, const std::optional<sim::StormView>& storm) {
  return storm && storm->cx >= 0 && storm->cy >= 0 && static_cast<u32>(storm->cx) < m.map->width &&
         static_cast<u32>(storm->cy) < m.map->height;
}

bool sided(const Match& m) { return m.settings.vs_ai || (m.settings.teams != 0 && !m.settings.team_of.empty()); }

// A realm's side for the pact lines: none, a team, or a side of its own.
std::optional<std::pair<bool, u16>> pact_side(const Match& m, u16 realm) {
  if (!known(m, realm) || is_invader(m, realm)) return std::nullopt;
  const sim::Realm& r = m.players[realm];
  if (r.in_team) return std::pair<bool, u16>{true, r.team};
  if (r.kind == RealmKind::Nation && sided(m)) return std::pair<bool, u16>{false, realm};
  return std::nullopt;
}

u32 difficulty_lead(const Match& m) {
  return m.settings.difficulty == sim::Difficulty::Easy ? 600 : m.settings.difficulty == sim::Difficulty::Medium ? 900 : 1200;
}

RaceWindow open_race_window(const Match& m, u32 stage, usize s) {
  const sim::Stage& zone = sim::tour_stages(m)[s];
  RaceWindow w{.centre_x = zone.x, .centre_y = zone.y, .stage = stage, .radius = zone.r};
  const sim::StageTally tally = sim::tour_stage_tally(m, s);
  std::optional<SideKey> leading;
  if (!tally.standings.empty()) {
    w.held = true;
    w.leader = tally.standings.front().best;
    leading = side_key_of(m, w.leader);
  }
  const i64 reach = i64{zone.r} * (m.settings.difficulty == sim::Difficulty::Easy ? 3 : 5);
  w.in_reach = realms_in_reach(m, leading, zone.x, zone.y, reach);
  return w;
}

// `hegemon` and `leader` are 0 when there is none (an attack on realm 0 is never a push).
void new_attacks(ModeAiCensus& c, const Match& m, u16 hegemon, u16 leader) {
  const u32 t = m.tick;
  u32 newest = c.max_attack_id;
  const std::optional<sim::StormView> storm = sim::whiteout_storm_view(m);
  for (const sim::AttackState& a : m.attacks) {
    if (a.id <= c.max_attack_id) continue;
    newest = std::max(newest, a.id);
    if (a.target == 0 || is_invader(m, a.attacker) || kind_is(m, a.attacker, RealmKind::Tribe)) continue;
    const f64 own = known(m, a.attacker) ? m.players[a.attacker].troops : 0.0;
    c.wars.push_back({a.troops / std::max(own + a.troops, 1.0), t, a.attacker, a.target, hegemon != 0 && hegemon == a.target});
    if (c.race_window && c.race_window->held && c.race_window->leader == a.target &&
        c.race_window->in_reach.contains(a.attacker))
      c.race_window->pushed = true;
    if (!census_nation(m, a.attacker)) continue;
    for (HegemonyClock& clock : c.clocks) {
      if (clock.holder == a.target && !clock.broken_early && t <= clock.start_tick + 600 &&
          !sim::realms_are_friends(m, a.attacker, a.target))
        clock.answered.insert(a.attacker);
    }
    if (m.settings.vs_ai && kind_is(m, a.target, RealmKind::Player) && t <= 6000 && a.origin == 0)
      c.hit_human_land.insert(a.attacker);
    if (leader != 0 && leader != a.attacker && leader == a.target) c.leader_pushes += 1;
    if (has_storm_eye(m, storm) && !c.warned.empty()) {
      const u32 eye = static_cast<u32>(storm->cy) * m.map->width + static_cast<u32>(storm->cx);
      const auto entry = std::find_if(c.warned.begin(), c.warned.end(), [&](const WarnedNation& w) {
        return w.realm == a.attacker && t <= w.tick + 300;
      });
      if (entry != c.warned.end()) {
        const std::optional<i64> d = front_distance_sq(m, a.attacker, a.target, eye);
        if (d && *d < entry->distance_sq) {
          c.moved_inward += 1;
          c.warned.erase(entry);
        }
      }
    }
    if (!m.flag || m.settings.mode != Mode::CaptureTheFlag) continue;
    const u32 flag = m.flag->tile;
    const u16 holder = m.tile_owner[flag];
    if (holder != a.attacker && holder != a.target && flag_contender(m, a.attacker) &&
        !borders_realm(m, a.attacker, holder)) {
      const std::optional<i64> d1 = border_distance_sq(m, a.attacker, flag);
      const std::optional<i64> d2 = front_distance_sq(m, a.attacker, a.target, flag);
      if (d1 && d2 && *d2 < *d1) c.road_wars += 1;
    }
    if (holder == a.target && !kind_is(m, a.target, RealmKind::Tribe) && !realm_benched(m, a.target) &&
        !is_invader(m, a.target)) {
      std::set<u32> front;
      for (const u32 b : borders(m, a.attacker)) {
        each_neighbour(m, b, [&](u32 n) {
          if (m.tile_owner[n] == a.target) front.insert(n);
        });
      }
      // Within 12 tiles of the flag: a whole squared distance of at most 144.
      const auto k = std::count_if(front.begin(), front.end(), [&](u32 tile) { return grid_distance_sq(m, tile, flag) <= 144; });
      if (k > 0) {
        const f64 d = defence_near_tile(m, a.target, flag, 12, 100.0);
        if (a.troops * static_cast<f64>(k) / static_cast<f64>(front.size()) / d < 2.0) c.relaxed_sieges += 1;
      }
    }
  }
  c.max_attack_id = newest;
}

// The watch a warning of an invader opens: the census nations it concerns
// (beside the invader's door, or, for an invader without door tiles, holding
// one of its sites) and how near the door their posts must stand.
DoorWatch door_watch(const Match& m, const ev::OutsidersWarned& warning) {
  DoorWatch watch{.radius = 10, .invader = warning.who};
  const sim::LiveOutsider* entry = sim::outsider_entry_of(m, warning.who);
  if (entry != nullptr) watch.door_tiles = sim::outsider_home_tiles(*entry);
  std::vector<u32> door = watch.door_tiles;
  std::sort(door.begin(), door.end());
  for (u16 id = 0; id < m.players.size(); ++id) {
    if (!m.players[id].seated || !census_nation(m, id)) continue;
    bool warned = false;
    if (door.empty()) {
      warned = std::any_of(warning.sites.begin(), warning.sites.end(),
                           [&](u32 site) { return site < m.tile_owner.size() && m.tile_owner[site] == id; });
    } else {
      for (const u32 b : borders(m, id)) {
        each_neighbour(m, b, [&](u32 n) { warned = warned || std::binary_search(door.begin(), door.end(), n); });
        if (warned) break;
      }
    }
    if (warned) watch.warned.push_back(id);
  }
  if (is_invader(m, warning.who) && m.settings.outsiders) {
    const u8 index = m.players[warning.who].outsider_group;
    const std::vector<sim::Outsider>& cast = m.settings.outsiders->cast;
    if (index < cast.size()) {
      if (const auto* l = std::get_if<sim::Entry::Landings>(&cast[index].how.value)) watch.radius = static_cast<i32>(l->r) + 10;
      if (const auto* d = std::get_if<sim::Entry::Drop>(&cast[index].how.value)) watch.radius = static_cast<i32>(d->r) + 10;
    }
  }
  return watch;
}

// The nation owns a live Defense Post with a door tile within the watch's radius.
bool post_by_door(const Match& m, u16 nation, const DoorWatch& watch) {
  if (watch.door_tiles.empty() || watch.radius < 0) return false;
  std::vector<u32> door = watch.door_tiles;
  std::sort(door.begin(), door.end());
  const i64 w = m.map->width, h = m.map->height, r = watch.radius;
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.owner != nation || u.kind != sim::UnitKind::DefensePost) continue;
    const i64 px = u.tile % w, py = u.tile / w;
    for (i64 dy = -r; dy <= r; ++dy) {
      for (i64 dx = -r; dx <= r; ++dx) {
        const i64 x = px + dx, y = py + dy;
        if (dx * dx + dy * dy > r * r || x < 0 || y < 0 || x >= w || y >= h) continue;
        if (std::binary_search(door.begin(), door.end(), static_cast<u32>(y * w + x))) return true;
      }
    }
  }
  return false;
}

void take_events(ModeAiCensus& c, const Match& m, std::span<const sim::Event> events) {
  const u32 t = m.tick;
  const bool storm = sim::whiteout_storm_view(m).has_value();
  for (const sim::Event& e : events) {
    if (const auto* d = e.get_if<ev::PlayerDied>()) {
      if (storm && !realm_benched(m, d->player) && (kind_is(m, d->player, RealmKind::Player) || census_nation(m, d->player)))
        c.whiteout_ends.push_back({d->player, t});
    } else if (const auto* b = e.get_if<ev::UnitBuilt>()) {
      if (b->kind == sim::UnitKind::Laboratory && census_nation(m, b->owner)) c.labs += 1;
    } else if (const auto* r = e.get_if<ev::ResearchStarted>()) {
      if (census_nation(m, r->owner)) c.projects += 1;
    } else if (const auto* bl = e.get_if<ev::BoatLaunched>()) {
      if (m.settings.vs_ai && census_nation(m, bl->owner) && kind_is(m, bl->target_owner, RealmKind::Player) && t <= 6000)
        c.hit_human_boat.insert(bl->owner);
    } else if (e.is<ev::BoatLanded>() || e.is<ev::HorseLanded>()) {
      const auto* boat = e.get_if<ev::BoatLanded>();
      const auto* horse = e.get_if<ev::HorseLanded>();
      const u16 who = boat != nullptr ? boat->owner : horse->player;
      const u32 tile = boat != nullptr ? boat->tile : horse->tile;
      if (!c.race_window || !c.race_window->in_reach.contains(who)) continue;
      const i64 dx = static_cast<i64>(tile % m.map->width) - c.race_window->centre_x;
      const i64 dy = static_cast<i64>(tile / m.map->width) - c.race_window->centre_y;
      if (dx * dx + dy * dy <= i64{c.race_window->radius} * c.race_window->radius) c.race_window->pushed = true;
    } else if (const auto* p = e.get_if<ev::AllianceFormed>()) {
      if (c.allied.contains({std::min(p->a, p->b), std::max(p->a, p->b)})) continue;
      const auto sa = pact_side(m, p->a), sb = pact_side(m, p->b);
      const bool holder = m.settings.mode == Mode::CaptureTheFlag && m.flag &&
                          (m.tile_owner[m.flag->tile] == p->a || m.tile_owner[m.flag->tile] == p->b);
      c.pacts.push_back({t, p->a, p->b, sa && sb && *sa != *sb, holder});
    } else if (const auto* g = e.get_if<ev::Donation>()) {
      if (g->troops > 0.0 && census_nation(m, g->from) && sim::same_team(m, g->from, g->to)) c.gifts += 1;
    } else if (const auto* h = e.get_if<ev::HegemonyHeld>()) {
      c.clocks.push_back({.start_tick = t, .holder = h->player});
    } else if (const auto* l = e.get_if<ev::HegemonyLost>()) {
      const auto clock = std::find_if(c.clocks.rbegin(), c.clocks.rend(),
                                      [&](const HegemonyClock& k) { return k.holder == l->player && !k.ended; });
      if (clock != c.clocks.rend()) {
        clock->ended = true;
        clock->end_tick = t;
        clock->broken_early = t < clock->start_tick + 3000;
      }
    } else if (const auto* w = e.get_if<ev::WaveComing>()) {
      const bool on_humans = std::any_of(w->to.begin(), w->to.end(), [&](u16 to) { return kind_is(m, to, RealmKind::Player); });
      if (t > 6000 || !on_humans) continue;
      for (const u16 from : w->from) {
        if (census_nation(m, from)) c.hit_human_wave.insert(from);
      }
      // The pending wave's legs: a leg through a neighbour's land names that neighbour (`via`), its nation is `nation`.
      const std::optional<sim::Wave>& plan = m.modes->vs_ai_state.plan;
      if (!plan || plan->launch_at != w->at) continue;
      for (const sim::WaveEntry& leg : plan->entries) {
        if (leg.via != 0) c.wave_through_neighbour.insert(leg.nation);
      }
    } else if (const auto* s = e.get_if<ev::PassSiegeStarted>()) {
      if (c.first_holder && s->by != c.first_holder->holder && eligible(m, s->by) && !c.first_holder->beside.contains(s->by))
        c.sieges_not_beside += 1;
      if (c.not_beside.contains(s->by)) c.laid_siege_since.insert(s->by);
    } else if (const auto* pt = e.get_if<ev::PassTaken>()) {
      if (c.first_holder || !m.flag || !sim::is_wardens(m, pt->from)) continue;
      std::set<u16> beside = realms_beside(m, pt->to);
      c.not_beside = realms_not_beside(m, pt->to, beside);
      c.first_holder = FirstHolder{pt->to, std::move(beside)};
    } else if (e.is<ev::StageWon>()) {
      c.stage_wins += 1;
      if (c.stage_runner_up_pct >= 20) c.contested_stages += 1;
      if (c.race_window) {
        c.race_windows += 1;
        if (c.race_window->held) c.windows_held += 1;
        if (c.race_window->held && !c.race_window->in_reach.empty()) c.windows_in_reach += 1;
        if (c.race_window->pushed) c.windows_pushed += 1;
        c.race_window.reset();
      }
    } else if (const auto* ow = e.get_if<ev::OutsidersWarned>()) {
      if (m.settings.mode != Mode::Neighbours) continue;
      c.door_watches.push_back(door_watch(m, *ow));
      c.warned_nations += static_cast<u32>(c.door_watches.back().warned.size());
    } else if (const auto* oa = e.get_if<ev::OutsidersArrived>()) {
      const auto watch = std::find_if(c.door_watches.begin(), c.door_watches.end(),
                                      [&](const DoorWatch& open) { return open.invader == oa->who; });
      if (watch == c.door_watches.end()) continue;
      for (const u16 nation : watch->warned) {
        if (post_by_door(m, nation, *watch)) c.posts_by_door += 1;
        if (std::fabs(m.players[nation].troop_ratio - 0.7) <= 0.05) c.sliders_at_07 += 1;
      }
      c.door_watches.erase(watch);
    }
  }
}

// Two of the sets share a realm (pairs in list order).
bool any_shared(const std::vector<std::set<u16>>& sets) {
  for (usize i = 0; i < sets.size(); ++i) {
    for (usize j = i + 1; j < sets.size(); ++j) {
      if (std::any_of(sets[i].begin(), sets[i].end(), [&](u16 r) { return sets[j].contains(r); })) return true;
    }
  }
  return false;
}

void team_minute(ModeAiCensus& c, const Match& m) {
  if (m.settings.vs_ai || m.settings.teams == 0 || m.tick % 600 != 0) return;
  for (u8 team = 0; team < m.settings.teams; ++team) {
    std::vector<std::set<u16>> targets, enemies;
    for (u16 id = 0; id < m.players.size(); ++id) {
      const sim::Realm& r = m.players[id];
      if (!r.in_team || r.team != team || !r.seated || !census_nation(m, id)) continue;
      std::set<u16> aims = live_attack_targets(m, id);
      if (aims.empty()) continue;
      std::set<u16> foes;
      for (const u32 b : borders(m, id)) {
        each_neighbour(m, b, [&](u32 n) {
          const u16 o = m.tile_owner[n];
          if (o != 0 && o != id && m.map->is_land(n) && !sim::realms_are_friends(m, id, o)) foes.insert(o);
        });
      }
      targets.push_back(std::move(aims));
      enemies.push_back(std::move(foes));
    }
    if (targets.size() < 2) continue;
    c.minutes_two_at_war += 1;
    const bool shared = any_shared(targets);
    if (shared) c.minutes_shared_target += 1;
    if (any_shared(enemies)) {
      c.minutes_common_enemy += 1;
      if (shared) c.minutes_shared_there += 1;
    }
  }
}

void warning_edge(ModeAiCensus& c, const Match& m) {
  const bool on = sim::storm_shrink_warning(m);
  const std::optional<sim::StormView> storm = sim::whiteout_storm_view(m);
  if (on && !c.warning_was_on && has_storm_eye(m, storm)) {
    const u32 level = sim::match_minutes_capped(m) + 1;
    const StormCircle circle{storm->cx, storm->cy, storm->radius};
    const u32 w = m.map->width;
    const u32 eye = static_cast<u32>(storm->cy) * w + static_cast<u32>(storm->cx);
    c.warned.clear();
    for (u16 id = 0; id < m.players.size(); ++id) {
      const std::span<const u32> border = borders(m, id);
      if (!m.players[id].seated || !census_nation(m, id) || border.empty()) continue;
      const auto inside = std::count_if(border.begin(), border.end(),
                                        [&](u32 t) { return storm_circle_contains(circle, t % w, t / w, level); });
      if (2 * static_cast<usize>(inside) >= border.size()) continue;
      c.warned_count += 1;
      if (const std::optional<i64> d = border_distance_sq(m, id, eye)) c.warned.push_back({m.tick, id, *d});
    }
  }
  c.warning_was_on = on;
}

void race_window_step(ModeAiCensus& c, const Match& m) {
  const usize n = sim::tour_stages(m).size();
  if (m.winner || !m.settings.starts || m.settings.mode != Mode::TourDeSuisse || m.tick >= 9600 || n == 0) return;
  const u32 cur = m.tick / 1200, next = cur + 1;
  const usize s = cur < n ? cur : cur % n;
  if (next * 1200 - m.tick <= difficulty_lead(m) && (!c.race_window || c.race_window->stage != next))
    c.race_window = open_race_window(m, next, s);
}

}  // namespace

bool is_invader(const Match& m, u16 realm) { return known(m, realm) && m.players[realm].outsider; }
bool census_nation(const Match& m, u16 realm) { return kind_is(m, realm, RealmKind::Nation) && !is_invader(m, realm); }
bool in_play(const Match& m, u16 realm) {
  if (!known(m, realm)) return false;
  const sim::Realm& r = m.players[realm];
  return r.seated && r.alive && !r.surrendered_at;
}
bool eligible(const Match& m, u16 realm) {
  return !realm_benched(m, realm) && !is_invader(m, realm) &&
         !(kind_is(m, realm, RealmKind::Tribe) && m.settings.mode != Mode::Classic);
}

std::optional<i64> front_distance_sq(const Match& m, u16 a, u16 b, u32 tile) {
  std::optional<i64> best;
  for (const u32 t : borders(m, a)) {
    each_neighbour(m, t, [&](u32 n) {
      if (m.tile_owner[n] == b) best = least(best, grid_distance_sq(m, n, tile));
    });
  }
  return best;
}

std::optional<i64> border_distance_sq(const Match& m, u16 realm, u32 tile) {
  if (!known(m, realm)) return std::nullopt;
  const std::optional<u64> d = sim::border_distance_sq(m, tile, realm, false);
  return d ? std::optional<i64>(static_cast<i64>(*d)) : std::nullopt;
}

bool borders_realm(const Match& m, u16 a, u16 b) {
  for (const u32 t : borders(m, a)) {
    bool touches = false;
    each_neighbour(m, t, [&](u32 n) { touches = touches || m.tile_owner[n] == b; });
    if (touches) return true;
  }
  return false;
}

SideKey side_key_of(const Match& m, u16 realm) {
  if (known(m, realm) && m.players[realm].in_team && !is_invader(m, realm)) return {true, m.players[realm].team};
  return {false, realm};
}

std::set<u16> realms_in_reach(const Match& m, std::optional<SideKey> side, i32 cx, i32 cy, i64 reach) {
  std::set<u16> out;
  const u32 w = m.map->width;
  for (u16 id = 1; id < m.players.size(); ++id) {
    if (!in_play(m, id) || !eligible(m, id) || (side && side_key_of(m, id) == *side)) continue;
    const std::span<const u32> border = borders(m, id);
    const bool near = std::any_of(border.begin(), border.end(), [&](u32 t) {
      const i64 dx = static_cast<i64>(t % w) - cx, dy = static_cast<i64>(t / w) - cy;
      return dx * dx + dy * dy <= reach * reach;
    });
    if (near) out.insert(id);
  }
  return out;
}

std::set<u16> realms_beside(const Match& m, u16 realm) {
  std::set<u16> out;
  for (u16 id = 1; id < m.players.size(); ++id) {
    if (id != realm && eligible(m, id) && borders_realm(m, id, realm)) out.insert(id);
  }
  return out;
}

std::set<u16> realms_not_beside(const Match& m, u16 realm, const std::set<u16>& beside) {
  std::set<u16> out;
  for (u16 id = 1; id < m.players.size(); ++id) {
    if (id != realm && in_play(m, id) && eligible(m, id) && !beside.contains(id)) out.insert(id);
  }
  return out;
}

std::set<u16> live_attack_targets(const Match& m, u16 realm) {
  std::set<u16> out;
  for (const sim::AttackState& a : m.attacks) {
    if (a.attacker == realm && !a.retreating && !a.finished && a.target != 0) out.insert(a.target);
  }
  return out;
}

std::set<std::pair<u16, u16>> allied_pairs(const Match& m) {
  std::set<std::pair<u16, u16>> out;
  for (const sim::Alliance& a : m.diplomacy->alliances) out.insert({std::min(a.a, a.b), std::max(a.a, a.b)});
  return out;
}

void record_runner_up_share(ModeAiCensus& c, const Match& m) {
  c.stage_runner_up_pct = 0;
  if (m.winner || !m.settings.starts || m.settings.mode != Mode::TourDeSuisse) return;
  const usize n = sim::tour_stages(m).size();
  const u32 t = m.tick;
  if (t >= 9600 || n == 0) return;
  const u32 stage = t / 1200;
  if ((stage + 1) * 1200 - t != 1) return;
  const sim::StageTally tally = sim::tour_stage_tally(m, stage < n ? stage : stage % n);
  if (tally.standings.size() >= 2 && tally.zone_land != 0)
    c.stage_runner_up_pct = static_cast<i32>(u64{tally.standings[1].total} * 100 / tally.zone_land);
}

void mode_ai_census_tick(ModeAiCensus& c, const Match& m, std::span<const sim::Event> events) {
  new_attacks(c, m, m.hegemony_held ? m.hegemony_holder : u16{0}, land_leader(m));
  take_events(c, m, events);
  c.allied = allied_pairs(m);
  team_minute(c, m);
  warning_edge(c, m);
  race_window_step(c, m);
}

// ---------------------------------------------------------------- the report

namespace {

std::string modeai_census_name_of(const Match& m, u16 realm) { return known(m, realm) ? m.players[realm].name : std::string("?"); }

std::string percent(u32 part, u32 whole) { return whole == 0 ? std::string("-") : fmt::format("{}%", u64{part} * 100 / whole); }

std::string kind_label(const Match& m, u16 realm) {
  if (is_invader(m, realm)) return "invader";
  if (kind_is(m, realm, RealmKind::Player)) return "human";
  if (kind_is(m, realm, RealmKind::Tribe)) return "tribe";
  return "nation";
}

std::string side_label(const Match& m, u16 realm) {
  if (!known(m, realm) || is_invader(m, realm)) return "no side";
  if (m.players[realm].in_team) return fmt::format("team {}", m.players[realm].team);
  if (m.players[realm].kind == RealmKind::Nation && sided(m)) return "alone";
  return "no side";
}

std::optional<u32> first_whiteout_end(const ModeAiCensus& c, u16 realm) {
  for (const WhiteoutEnd& e : c.whiteout_ends) {
    if (e.realm == realm) return e.tick;
  }
  return std::nullopt;
}

std::string whiteout_tail(const ModeAiCensus& c, const Match& m) {
  const auto end_of = [&](u16 realm) { return first_whiteout_end(c, realm); };
  std::vector<u32> ends = nation_ends(c, m);
  if (ends.empty()) return "no nation";
  std::sort(ends.begin(), ends.end());
  const usize h = ends.size() / 2;
  const u32 median = ends.size() % 2 == 1 ? ends[h] : static_cast<u32>((u64{ends[h - 1]} + ends[h]) / 2);
  std::optional<u16> human;
  for (u16 id = 1; id < m.players.size() && !human; ++id) {
    if (kind_is(m, id, RealmKind::Player) && !realm_benched(m, id)) human = id;
  }
  if (!human) return fmt::format("no human; the nations' median end {}", tick_clock_text(median));
  const std::optional<u32> out = end_of(*human);
  const u32 end = out.value_or(m.tick);
  const bool first_out = out && std::none_of(c.whiteout_ends.begin(), c.whiteout_ends.end(),
                                             [&](const WhiteoutEnd& e) { return e.tick < end; });
  const u32 seconds = end / 10;
  return fmt::format("the human's end {}:{:02} ({}), the nations' median end {}, the human minus the median {}{}, the human "
                     "first out {}",
                     seconds / 60, seconds % 60, out ? "out" : "standing", tick_clock_text(median),
                     end < median ? "-" : "+", tick_clock_text(end < median ? median - end : end - median),
                     first_out ? "yes" : "no");
}

}  // namespace

std::vector<HegemonyClock> long_clocks(const ModeAiCensus& c, const Match& m) {
  std::vector<HegemonyClock> out;
  for (const HegemonyClock& k : c.clocks) {
    const u32 end = k.ended ? k.end_tick : m.tick;
    if (end >= k.start_tick && end - k.start_tick >= 300) out.push_back(k);
  }
  return out;
}

std::vector<u32> nation_ends(const ModeAiCensus& c, const Match& m) {
  std::vector<u32> ends;
  for (u16 id = 1; id < m.players.size(); ++id) {
    if (census_nation(m, id) && !realm_benched(m, id)) ends.push_back(first_whiteout_end(c, id).value_or(m.tick));
  }
  return ends;
}

namespace {

std::string mode_ai_report_lines(const ModeAiCensus& c, const Match& m) {
  std::string out;
  u32 nation_pushes = 0, on_humans = 0, on_invaders = 0, on_hegemon = 0;
  for (const WarPush& w : c.wars) {
    out += fmt::format("wars: {} {} -> {} ({})\n", tick_clock_text(w.tick), modeai_census_name_of(m, w.attacker), modeai_census_name_of(m, w.target),
                       fmt_fixed(w.share, 2));
    if (!census_nation(m, w.attacker)) continue;
    nation_pushes += 1;
    if (kind_is(m, w.target, RealmKind::Player)) on_humans += 1;
    if (is_invader(m, w.target)) on_invaders += 1;
    if (w.on_hegemony_holder) on_hegemon += 1;
  }
  out += fmt::format("wars: {} pushes by nations on realms; on humans {}; on invaders {}; on the hegemony holder {}\n",
                     nation_pushes, on_humans, on_invaders, on_hegemon);
  u32 between = 0, across = 0, with_holder = 0;
  for (const PactRecord& p : c.pacts) {
    out += fmt::format("pacts: {} {} ({}, {}) + {} ({}, {})\n", tick_clock_text(p.tick), modeai_census_name_of(m, p.a),
                       kind_label(m, p.a), side_label(m, p.a), modeai_census_name_of(m, p.b), kind_label(m, p.b), side_label(m, p.b));
    if (census_nation(m, p.a) && census_nation(m, p.b)) between += 1;
    if (p.across_sides) across += 1;
    if (p.with_pass_holder) with_holder += 1;
  }
  out += fmt::format("pacts: {} made between nations, {} across sides, {} with the Pass holder, {} in Outside Threat\n",
                     between, across, with_holder, m.settings.mode == Mode::Neighbours ? between : 0);

  std::vector<std::string> lines;
  if (m.settings.hegemony) {
    const auto counts = [](std::span<const HegemonyClock> clocks) {
      std::array<u32, 3> n{};
      for (const HegemonyClock& k : clocks) {
        n[0] += 1;
        if (k.answered.size() >= 2) n[1] += 1;
        if (k.broken_early) n[2] += 1;
      }
      return n;
    };
    const auto all = counts(c.clocks), lasting = counts(long_clocks(c, m));
    lines.push_back(fmt::format("hegemony: clocks {}, answered {}, broken before 5:00 {}; of {} s or more: clocks {}, "
                                "answered {}, broken {}",
                                all[0], all[1], all[2], 30, lasting[0], lasting[1], lasting[2]));
  }
  if (m.settings.vs_ai) {
    std::set<u16> any = c.hit_human_land, own = c.hit_human_land;
    any.insert(c.hit_human_boat.begin(), c.hit_human_boat.end());
    own.insert(c.hit_human_boat.begin(), c.hit_human_boat.end());
    any.insert(c.hit_human_wave.begin(), c.hit_human_wave.end());
    u32 nations = 0;
    for (u16 id = 1; id < m.players.size(); ++id) nations += census_nation(m, id) ? 1 : 0;
    lines.push_back(fmt::format("humans vs ai: nations that hit a human by 10:00 {} of {} (land {}, boats {}, waves {}); "
                                "waves through a neighbour {}; by their own push or landing {}, by a wave leg alone {}",
                                any.size(), nations, c.hit_human_land.size(), c.hit_human_boat.size(),
                                c.hit_human_wave.size(), c.wave_through_neighbour.size(), own.size(),
                                any.size() - own.size()));
  } else if (m.settings.teams != 0) {
    lines.push_back(fmt::format("teams: minutes with 2+ at war {}, shared {}, gifts {}; where two border a common enemy "
                                "{}, shared there {} ({}); shared of all {}",
                                c.minutes_two_at_war, c.minutes_shared_target, c.gifts, c.minutes_common_enemy,
                                c.minutes_shared_there, percent(c.minutes_shared_there, c.minutes_common_enemy),
                                percent(c.minutes_shared_target, c.minutes_two_at_war)));
  }
  if (m.settings.mode == Mode::Doomsday)
    lines.push_back(fmt::format("doomsday: labs {}, projects {}, pushes on the leader {}", c.labs, c.projects, c.leader_pushes));
  if (sim::whiteout_storm_view(m)) {
    lines.push_back(fmt::format("whiteout: nations with inside < 0.5 at a warning {}, of them moved inward {}; {}",
                                c.warned_count, c.moved_inward, whiteout_tail(c, m)));
  }
  if (m.settings.mode == Mode::CaptureTheFlag) {
    lines.push_back(fmt::format("capture the flag: road wars {}, relaxed-odds sieges {}; sieges by realms not beside the "
                                "first holder {}; at the Wardens' fall {}, not beside the first holder {}, of them laid a "
                                "siege since {}",
                                c.road_wars, c.relaxed_sieges, c.sieges_not_beside, c.first_holder ? "yes" : "never",
                                c.not_beside.size(), c.laid_siege_since.size()));
  }
  if (m.settings.mode == Mode::TourDeSuisse) {
    lines.push_back(fmt::format("tour: contested bells {} of {}; race windows {}, held at the start {}, with a realm in "
                                "reach not holding it {}, pushed or landed in by one {}",
                                c.contested_stages, c.stage_wins, c.race_windows, c.windows_held, c.windows_in_reach,
                                c.windows_pushed));
  }
  if (m.settings.mode == Mode::Neighbours) {
    lines.push_back(fmt::format("the neighbours: warned nations {}, posts by the door {}, sliders at 0.7 {}",
                                c.warned_nations, c.posts_by_door, c.sliders_at_07));
  }
  if (lines.empty()) lines.emplace_back("classic: no mode plan");
  for (const std::string& line : lines) out += "mode ai: " + line + "\n";
  return out;
}

}  // namespace

void print_mode_ai_report(std::string& out, const ModeAiCensus& c, const Match& m) { out += mode_ai_report_lines(c, m); }

}  // namespace wq::report
