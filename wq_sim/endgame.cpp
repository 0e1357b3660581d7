#include "wq_sim/endgame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "wq_base/panic.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/modes/tour.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/sides.h"
#include "wq_sim/war/attack.h"

namespace wq::sim {

namespace {

bool allied(const Match& m, u16 a, u16 b) {
  return std::any_of(m.diplomacy->alliances.begin(), m.diplomacy->alliances.end(),
                     [a, b](const Alliance& x) { return (x.a == a && x.b == b) || (x.a == b && x.b == a); });
}

bool same_team(const Realm& a, const Realm& b) { return a.in_team && b.in_team && a.team == b.team; }

f64 land_share_percent(const Match& m, u16 realm) {
  return static_cast<f64>(m.players[realm].tiles) * 100.0 / static_cast<f64>(std::max<u32>(land_total(m), 1));
}

bool alive_and_seated(const Realm& r) { return r.alive && r.seated; }

// Among the realms that pass, the one with the most tiles; equal tiles to the
// lower id.
template <class Pass>
std::optional<u16> most_tiles(const Match& m, Pass pass) {
  std::optional<u16> best;
  for (u16 id = 1; id < m.players.size(); ++id) {
    if (!pass(id)) continue;
    const u32 tiles = m.players[id].tiles;
    if (!best || tiles > m.players[*best].tiles) best = id;
  }
  return best;
}

// The realm dies: it leaves the match and is no longer alive.
void realm_dies(Match& m, u16 realm) {
  eliminate_realm(m, realm);
  m.players[realm].alive = false;
}

}  // namespace

void recent_loss_hold(Match& m, u16 realm) {
  Realm& r = m.players[realm];
  if (!alive_and_seated(r) || r.tiles != 0) return;
  if (r.last_attacker && m.tick - std::min(m.tick, r.last_attacker->tick) < 600) {
    const u16 by = r.last_attacker->attacker;
    if (by != 0 && by < m.players.size() && by != realm && alive_and_seated(m.players[by])) {
      conquer_realm(m, realm, by);
      m.players[realm].alive = false;
      return;
    }
  }
  realm_dies(m, realm);
}

namespace {

bool outsiders_wait(const Match& m) {
  const std::optional<u32> from = land_win_tick(m);
  return from && m.tick < *from;
}

bool outsiders_win(Match& m) {
  const bool arrived = std::any_of(m.modes->outsider_state.begin(), m.modes->outsider_state.end(), [&m](const LiveOutsider& o) {
    return o.realm < m.players.size() && m.players[o.realm].seated;
  });
  if (!arrived) return false;
  for (u16 id = 1; id < m.players.size(); ++id) {
    const Realm& r = m.players[id];
    if (r.alive && r.kind != RealmKind::Tribe && !r.outsider) return false;
  }
  std::optional<u16> best;
  for (const LiveOutsider& o : m.modes->outsider_state) {
    if (o.realm >= m.players.size()) continue;
    const u32 tiles = m.players[o.realm].tiles;
    if (!best || tiles > m.players[*best].tiles || (tiles == m.players[*best].tiles && o.realm < *best)) best = o.realm;
  }
  if (!best) return false;
  declare_winner(m, *best, WinReason::Fell);
  return true;
}

bool whiteout_last_standing(Match& m) {
  std::vector<u16> standing;
  for (u16 id = 1; id < m.players.size(); ++id) {
    const Realm& r = m.players[id];
    if (r.alive && r.tiles > 0 && !r.surrendered_at && is_contender(m, id)) standing.push_back(id);
  }
  if (standing.empty()) return false;
  const Realm& first = m.players[standing[0]];
  for (u16 id : standing) {
    const Realm& r = m.players[id];
    if (standing.size() > 1 && !(first.in_team && r.in_team && r.team == first.team)) return false;
  }
  u16 best = standing[0];
  for (u16 id : standing) {
    if (m.players[id].tiles > m.players[best].tiles) best = id;
  }
  declare_winner(m, best, WinReason::LastStanding);
  return true;
}

std::optional<u16> team_leader(const Match& m, u8 team) {
  return most_tiles(m, [&m, team](u16 id) {
    const Realm& r = m.players[id];
    return r.in_team && r.team == team && alive_and_seated(r);
  });
}

void vs_ai_win(Match& m) {
  f64 humans = 0.0;
  bool any_ai = false, ai_standing = false, any_human = false, human_standing = false;
  for (u16 id = 1; id < m.players.size(); ++id) {
    const Realm& r = m.players[id];
    if (!r.in_team) continue;
    if (r.team == 0) {
      humans += static_cast<f64>(r.tiles);
      any_human = true;
      human_standing = human_standing || alive_and_seated(r);
    } else if (r.team == 1) {
      any_ai = true;
      ai_standing = ai_standing || alive_and_seated(r);
    }
  }
  const f64 p = m.settings.side_win_percent.value_or(60.0);
  if (!outsiders_wait(m)) {
    if (humans >= static_cast<f64>(land_total(m)) * p / 100.0) {
      if (const auto leader = team_leader(m, 0)) declare_winner(m, *leader, WinReason::Land);
      return;
    }
    if (any_ai && !ai_standing) {
      if (const auto leader = team_leader(m, 0)) declare_winner(m, *leader, WinReason::NoneLeft);
      return;
    }
  }
  if (any_human && !human_standing) {
    if (const auto leader = team_leader(m, 1)) declare_winner(m, *leader, WinReason::NoneLeft);
  }
}

// The fewest whole tiles that reach `share` tiles of land; none when no tile
// count does (a share past the counts, or not a number).
std::optional<u32> whole_tiles_reaching(f64 share) {
  if (!(share <= static_cast<f64>(UINT32_MAX))) return std::nullopt;
  if (share <= 0.0) return 0;
  const auto whole = static_cast<u32>(share);
  return static_cast<f64>(whole) < share ? whole + 1 : whole;
}

void land_win(Match& m) {
  if (outsiders_wait(m)) return;
  const f64 land = static_cast<f64>(land_total(m));
  const u8 teams = m.settings.teams;
  if (teams > 0) {
    const f64 p = m.settings.side_win_percent.value_or(95.0);
    std::vector<f64> sums(teams, 0.0);
    for (u16 id = 1; id < m.players.size(); ++id) {
      const Realm& r = m.players[id];
      if (r.in_team && r.team < teams && is_contender(m, id)) sums[r.team] += static_cast<f64>(r.tiles);
    }
    const bool by_list = !m.settings.team_of.empty();
    for (u8 t = 0; t < teams; ++t) {
      if (sums[t] < land * p / 100.0) continue;
      if (const auto winner = team_champion(m, t)) declare_winner(m, *winner, WinReason::Land);
      return;
    }
    if (!by_list) return;
    for (u16 id = 1; id < m.players.size(); ++id) {
      const Realm& r = m.players[id];
      if (r.kind != RealmKind::Nation || r.in_team || !is_contender(m, id)) continue;
      if (static_cast<f64>(r.tiles) < land * p / 100.0) continue;
      if (r.alive) declare_winner(m, id, WinReason::Land);
      return;
    }
    return;
  }
  if (const auto need = whole_tiles_reaching(land * m.settings.win_percent / 100.0)) {
    const std::vector<u16> holders = realms_with_land(m, *need);
    if (!holders.empty()) declare_winner(m, holders.front(), WinReason::Land);
  }
}

}  // namespace

void declare_winner(Match& match, u16 realm, WinReason reason) {
  match.winner = realm;
  match.end_reason = static_cast<u8>(reason);
  match.events.push_back(events::GameOver{.winner = realm});
}

bool is_contender(const Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "a contender asked of a realm past the realm list");
  const Realm& r = match.players[realm];
  // The Wardens guard the flag's pass and never take part.
  if (r.outsider || (realm != 0 && match.flag && match.flag->wardens == realm)) return false;
  return r.kind != RealmKind::Tribe || match.settings.mode == Mode::Classic;
}

bool in_the_running(const Match& match, u16 realm) {
  if (realm == 0 || realm >= match.players.size()) return false;
  const Realm& r = match.players[realm];
  return r.seated && r.alive && !r.surrendered_at && !r.withdrawn && is_contender(match, realm);
}

u32 land_total(const Match& match) {
  const u32 land = match.map->land_tiles;
  if (match.settings.mode != Mode::Neighbours) return land;
  return land > match.land_reserve ? land - match.land_reserve : 0;
}

std::optional<u16> match_leader(const Match& match) {
  const Settings& s = match.settings;
  if (s.mode == Mode::CaptureTheFlag) return flag_leader(match);
  if (s.mode == Mode::TourDeSuisse) return tour_leader(match);
  const u8 sides = s.vs_ai ? 2 : s.teams;
  const auto running = [&match](u16 id) { return in_the_running(match, id); };
  if (sides == 0) return most_tiles(match, running);
  const auto member_of = [&match](u8 team) {
    return [&match, team](u16 id) {
      return in_the_running(match, id) && match.players[id].in_team && match.players[id].team == team;
    };
  };
  if (!s.vs_ai && s.team_of.empty()) {
    std::vector<u64> sums(sides, 0);
    for (u16 id = 1; id < match.players.size(); ++id) {
      const Realm& r = match.players[id];
      if (in_the_running(match, id) && r.in_team && r.team < sides) sums[r.team] += r.tiles;
    }
    u8 best = 0;
    for (u8 t = 1; t < sides; ++t) {
      if (sums[t] > sums[best]) best = t;
    }
    return most_tiles(match, member_of(best));
  }
  std::optional<u16> leader;
  bool have_best = false;
  u64 best_sum = 0;
  for (u8 t = 0; t < sides; ++t) {
    u64 sum = 0;
    for (u16 id = 1; id < match.players.size(); ++id) {
      if (member_of(t)(id)) sum += match.players[id].tiles;
    }
    const auto member = most_tiles(match, member_of(t));
    if (member && (!have_best || sum > best_sum)) {
      have_best = true;
      best_sum = sum;
      leader = member;
    }
  }
  for (u16 id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if (r.kind != RealmKind::Nation || r.in_team || !in_the_running(match, id)) continue;
    if (!have_best || r.tiles > best_sum) {
      have_best = true;
      best_sum = r.tiles;
      leader = id;
    }
  }
  return leader;
}

std::optional<u16> hegemony_candidate(const Match& match) {
  std::optional<u16> top;
  u32 runner_up = 0;
  for (u16 id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if (!r.seated || !r.alive || r.surrendered_at || r.outsider) continue;
    if (!top || r.tiles > match.players[*top].tiles) {
      if (top) runner_up = match.players[*top].tiles;
      top = id;
    } else {
      runner_up = std::max(runner_up, r.tiles);
    }
  }
  if (!top) return std::nullopt;
  const u32 tiles = match.players[*top].tiles;
  const f64 land = static_cast<f64>(std::max<u32>(land_total(match), 1));
  const f64 share = static_cast<f64>(tiles) / land / (match.settings.win_percent / 100.0);
  if (share >= 0.25 && u64{runner_up} * 2 <= tiles) return top;
  return std::nullopt;
}

f64 attack_troops_total(const Match& match, u16 realm) {
  f64 total = 0.0;
  for (const AttackState& a : match.attacks) {
    if (a.finished || a.retreating || a.target != realm || a.attacker == realm) continue;
    if (realm != 0 && a.attacker != 0) {
      if (allied(match, realm, a.attacker)) continue;
      if (a.attacker < match.players.size() && same_team(match.players[realm], match.players[a.attacker])) continue;
    }
    total += a.troops;
  }
  return total;
}

std::optional<std::string_view> last_stand_refusal(const Match& match, u16 realm) {
  const Realm& r = match.players[realm];
  if (r.surrendered_at) return "you have surrendered";
  if (r.last_stand_at) return "a Last Stand is once a match";
  if (land_share_percent(match, realm) >= 2.0 && r.troops >= attack_troops_total(match, realm)) {
    return "only with more troops coming at you than you have, or under 2% of the land";
  }
  return std::nullopt;
}

std::optional<std::string_view> start_last_stand(Match& match, u16 realm) {
  if (const auto no = last_stand_refusal(match, realm)) return no;
  Realm& r = match.players[realm];
  r.saved_troop_ratio = r.troop_ratio;
  r.troop_ratio = 1.0;
  r.troops += r.workers;
  r.workers = 0.0;
  r.last_stand_at = match.tick;
  match.events.push_back(events::LastStand{.player = realm, .troops = r.troops});
  return std::nullopt;
}

SurrenderResult surrender_realm(Match& match, u16 realm) {
  SurrenderResult result;
  // 1. The gold heir: the attacker with the most troops on the realm.
  const AttackState* heir = nullptr;
  for (const AttackState& a : match.attacks) {
    if (a.finished || a.retreating || a.target != realm || a.attacker == 0) continue;
    if (heir == nullptr || a.troops > heir->troops || (a.troops == heir->troops && a.attacker < heir->attacker)) {
      heir = &a;
    }
  }
  Realm& r = match.players[realm];
  if (heir != nullptr) {
    result.gold_to = heir->attacker;
    Realm& h = match.players[heir->attacker];
    if (!h.outsider && !r.outsider) {
      result.gold = r.gold;
      h.gold += r.gold;
      if (match.flow_log_on) {
        FlowRecord f;
        f.kind = 3;
        f.flag = 3;
        f.a = heir->attacker;
        f.amounts[0] = result.gold;
        match.flow_log.push_back(f);
      }
    }
  }
  r.gold = 0.0;
  // 3. The attacks from and on the realm end with no loss, in list order.
  for (AttackState& a : match.attacks) {
    if (!a.finished && (a.attacker == realm || a.target == realm)) end_attack(match, a, 0.0);
  }
  // 4. Its units that are not structures go; its Wanderburgs are reported.
  std::vector<u32> keeps;
  const usize count = match.units.size();
  for (usize i = 0; i < count; ++i) {
    Unit& u = match.units[i];
    if (!u.alive || u.owner != realm) continue;
    if (u.kind == UnitKind::Stronghold) {
      keeps.push_back(static_cast<u32>(i));
      continue;
    }
    if (is_building_kind(u.kind) || u.kind == UnitKind::Nuke || u.kind == UnitKind::Shell) continue;
    u.alive = false;
    if (u.kind == UnitKind::Fortress) {
      match.events.push_back(events::UnitDestroyed{.owner = realm, .kind = UnitKind::Fortress, .tile = u.tile});
    }
  }
  // 5. Its strongholds fall.
  for (u32 slot : keeps) remove_stronghold(match, slot, 0, 7);
  // 6. Its diplomacy goes.
  std::erase_if(match.diplomacy->alliances, [realm](const Alliance& a) { return a.a == realm || a.b == realm; });
  std::erase_if(match.diplomacy->alliance_requests,
                [realm](const AllianceRequest& a) { return a.asking == realm || a.asked == realm; });
  std::erase_if(match.diplomacy->renewal_requests,
                [realm](const RenewalRequest& a) { return a.asking == realm || a.asked == realm; });
  std::erase_if(match.diplomacy->declined_renewals,
                [realm](const DeclinedRenewal& a) { return a.declining == realm || a.asking == realm; });
  // 7.
  Realm& me = match.players[realm];
  me.surrendered_at = match.tick;
  me.auto_expand = false;
  // 8. Its air focus is cleared.
  if (me.air_focus) {
    const u16 was = *me.air_focus;
    me.air_focus.reset();
    match.events.push_back(events::AirFocused{.by = realm, .on = std::nullopt, .was = was});
  }
  // 9. Its land connected to its border goes back to Nobody, a batch a tick.
  ReleaseQueue queue;
  const std::vector<u32> land = land_from_border(match, realm);
  queue.tiles.assign(land.begin(), land.end());
  const usize n = queue.tiles.size();
  queue.batch = static_cast<u32>(std::max<usize>(1, (n + 999) / 1000));
  match.release_queues[realm] = std::move(queue);
  return result;
}

std::optional<std::string_view> surrender(Match& match, u16 realm) {
  if (match.players[realm].surrendered_at) return "you have already surrendered";
  const SurrenderResult r = surrender_realm(match, realm);
  match.events.push_back(events::Surrendered{.player = realm, .gold_to = r.gold_to, .gold = r.gold});
  return std::nullopt;
}

std::optional<std::string_view> play_on(Match& match, u16 realm) {
  u32 players = 0;
  std::optional<u16> the_player;
  for (u16 id = 0; id < match.players.size(); ++id) {
    if (match.players[id].kind == RealmKind::Player) {
      ++players;
      the_player = id;
    }
  }
  if (players != 1 || the_player != realm) return "playing on is for a game on your own";
  if (!match.winner) return "the game is not over yet";
  if (match.playing_on) return "you are already playing on";
  match.playing_on = true;
  match.events.push_back(events::PlayingOn{.player = realm});
  return std::nullopt;
}

void collapse_phase(Match& match) {
  if (match.release_queues.empty()) return;
  std::vector<u16> realms;
  for (const auto& [realm, queue] : match.release_queues) realms.push_back(realm);
  for (u16 realm : realms) {
    const auto it = match.release_queues.find(realm);
    if (it == match.release_queues.end()) continue;
    WQ_ASSERT(realm < match.players.size(), "a release queue names no realm");
    ReleaseQueue queue = std::move(it->second);
    match.release_queues.erase(it);
    const u32 before = match.players[realm].tiles;
    u32 released = 0;
    // Tiles others took meanwhile, and the Pass keep, are dropped without counting.
    while (released < queue.batch && !queue.tiles.empty()) {
      const u32 tile = queue.tiles.front();
      queue.tiles.pop_front();
      if (match.tile_owner[tile] != realm || (match.flag && match.flag->tile == tile)) continue;
      tile_owner_change(match, tile, 0);
      released += 1;
    }
    Realm& r = match.players[realm];
    if (before != 0) {
      const f64 kept = static_cast<f64>(before > released ? before - released : 0) / static_cast<f64>(before);
      r.troops *= kept;
      r.workers *= kept;
    }
    if (r.alive && r.tiles > 0 && !queue.tiles.empty()) match.release_queues[realm] = std::move(queue);
  }
}

void deaths_and_win(Match& match) {
  for (u16 id = 1; id < match.players.size(); ++id) recent_loss_hold(match, id);
  if (match.winner) return;
  if (outsiders_win(match)) return;
  if (match.settings.mode == Mode::Whiteout) {
    whiteout_last_standing(match);
    return;
  }
  if (match.settings.vs_ai) {
    vs_ai_win(match);
    return;
  }
  land_win(match);
}

namespace {

// The human who plays on holds the whole world once no other realm stands or
// its land is all the land.
void whole_world_moment(Match& m) {
  if (!m.playing_on || m.whole_world) return;
  const Realm* player = nullptr;
  for (const Realm& r : m.players) {
    if (r.kind == RealmKind::Player && alive_and_seated(r)) {
      player = &r;
      break;
    }
  }
  if (player == nullptr) return;
  bool rival = false;
  for (usize id = 1; id < m.players.size() && !rival; ++id) {
    const Realm& r = m.players[id];
    rival = r.id != player->id && alive_and_seated(r);
  }
  if (rival && player->tiles < land_total(m)) return;
  m.whole_world = m.tick;
  m.events.push_back(events::WholeWorld{.player = player->id});
}

void hold_hegemony(Match& m, u16 realm) {
  m.hegemony_held = true;
  m.hegemony_holder = realm;
  m.hegemony_since = m.tick;
  m.events.push_back(events::HegemonyHeld{.player = realm, .wins_at = m.tick + HEGEMONY_TICKS});
}

// The hegemony clock; true when it ended the match.
bool hegemony_clock(Match& m) {
  const std::optional<u16> candidate = hegemony_candidate(m);
  if (!m.hegemony_held) {
    if (candidate) hold_hegemony(m, *candidate);
  } else if (candidate != m.hegemony_holder) {
    m.events.push_back(events::HegemonyLost{.player = m.hegemony_holder});
    m.hegemony_held = false;
    m.hegemony_holder = 0;
    m.hegemony_since = 0;
    if (candidate) hold_hegemony(m, *candidate);
  }
  if (!m.hegemony_held || u64{m.tick} < u64{m.hegemony_since} + HEGEMONY_TICKS) return false;
  declare_winner(m, m.hegemony_holder, WinReason::Hegemony);
  return true;
}

// The warnings before the bell, and at the bell the leader wins; while nobody
// leads, the bell rings again every tick.
void bell(Match& m) {
  const u32 bell_tick = m.settings.match_ticks;
  if (m.tick <= bell_tick) {
    const u32 left = bell_tick - m.tick;
    if (left == 600 || left == 1200 || left == 3000) {
      m.events.push_back(events::BellWarning{.ticks_left = left, .leader = match_leader(m).value_or(0)});
    }
  }
  if (m.tick < bell_tick) return;
  if (const std::optional<u16> leader = match_leader(m)) declare_winner(m, *leader, WinReason::Bell);
}

}  // namespace

void endgame_clock(Match& match) {
  if (match.winner) {
    whole_world_moment(match);
    return;
  }
  if (match.settings.hegemony && hegemony_clock(match)) return;
  if (match.settings.match_ticks != 0) bell(match);
}

}  // namespace wq::sim
