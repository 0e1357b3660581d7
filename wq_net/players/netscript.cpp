#include "wq_net/players/netscript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "wq_base/numeric.h"
#include "wq_game/orders/counter_orders.h"
#include "wq_net/lockstep/applier.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/gate.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/research.h"
#include "wq_sim/space/space.h"

namespace wq::net {

namespace {

using sim::Action;

constexpr u32 SURRENDER_TICK = 850;
constexpr u32 CULTURE_RETRY_TICKS = 30;
// A start the match has not placed 10 steps after its order is asked again: an
// order made while the client could not send never left.
constexpr u32 SPAWN_RETRY_TICKS = 10;
constexpr u32 LASER_FALLBACK_TICKS = 200;
constexpr u32 PAD_SEARCH_RADIUS = 11;
constexpr f64 SPAWN_SPACING = 30.0;

constexpr std::pair<f64, f64> SPAWN_POINTS[] = {{0.3, 0.3}, {0.7, 0.7}, {0.3, 0.7}, {0.7, 0.3}};

// The left, right, upper and lower neighbours of a tile, each when on the map.
std::array<std::optional<u32>, 4> neighbours4(const sim::TileMap& map, u32 tile) {
  const u32 x = map.x_of(tile), y = map.y_of(tile);
  return {x > 0 ? std::optional<u32>(tile - 1) : std::nullopt,
          x + 1 < map.width ? std::optional<u32>(tile + 1) : std::nullopt,
          y > 0 ? std::optional<u32>(tile - map.width) : std::nullopt,
          y + 1 < map.height ? std::optional<u32>(tile + map.width) : std::nullopt};
}

bool has(const sim::Match& m, u16 realm) { return realm != 0 && realm < m.players.size(); }

// The step count: the tick plus the steps held behind the gate.
u32 step_of(const sim::Match& m) { return match_step_count(m); }

// The tick of play: the tick after the spawn phase, 0 before it.
u32 play_tick(const sim::Match& m) {
  return m.tick > m.settings.spawn_phase_ticks ? m.tick - m.settings.spawn_phase_ticks : 0;
}

bool in_play(const sim::Realm& r) { return r.seated && r.alive && !r.surrendered_at; }

bool researched(const sim::Match& m, u16 realm, sim::TechId tech) {
  return realm < m.realm_rules.size() && (m.realm_rules[realm].research >> static_cast<u32>(tech) & 1u) != 0;
}

bool researching_or_queued(const sim::Match& m, u16 realm, sim::TechId tech) {
  if (realm >= m.realm_rules.size()) return false;
  const sim::RealmRules& r = m.realm_rules[realm];
  const auto t = static_cast<u8>(tech);
  return r.current == t || std::ranges::find(r.queue, t) != r.queue.end();
}

bool blocked_either_way(const sim::Match& m, u16 a, u16 b) {
  if (a == 0 || b == 0 || a == b) return false;
  return m.diplomacy->blocked_pairs.contains({a, b}) || m.diplomacy->blocked_pairs.contains({b, a});
}

std::optional<Action> launch_pad_build(const sim::Match& m, u16 realm) {
  for (const sim::Unit& u : m.units)
    if (u.alive && u.owner == realm && u.kind == sim::UnitKind::LaunchPad) return std::nullopt;
  const auto& start = m.players[realm].start;
  if (!start) return std::nullopt;
  const sim::TileMap& map = *m.map;
  const i64 cx = map.x_of(*start), cy = map.y_of(*start);
  for (i64 d = 0; d <= PAD_SEARCH_RADIUS; ++d) {
    for (i64 dy = -d; dy <= d; ++dy) {
      for (i64 dx = -d; dx <= d; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != d) continue;
        const i64 x = cx + dx, y = cy + dy;
        if (x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
        const u32 tile = static_cast<u32>(y * map.width + x);
        if (!sim::build_refusal(m, realm, sim::UnitKind::LaunchPad, tile)) return Action::Build{sim::UnitKind::LaunchPad, tile};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::string pause_word_debug(const PauseWord& w) {
  switch (w.kind) {
    case PauseWordKind::Ask: return "Ask";
    case PauseWordKind::Vote: return w.arg ? "Vote(true)" : "Vote(false)";
    case PauseWordKind::Resume: return "Resume";
    case PauseWordKind::Answer:
      return w.arg == 0 ? "Answer(Yes)" : w.arg == 1 ? "Answer(No)" : "Answer(Silent)";
  }
  return "";
}

NetScript new_net_script(u16 realm, u64 seat_index) {
  NetScript s;
  s.realm = realm;
  s.seat_index = seat_index;
  std::tie(s.spawn_x, s.spawn_y) = SPAWN_POINTS[seat_index % 4];
  if (seat_index == 1) s.surrender_at = SURRENDER_TICK;
  s.want_auto_expand = seat_index == 0;
  s.pause.vote_mode = 0;
  return s;
}

std::optional<u16> first_other_player(const sim::Match& m, u16 realm) {
  for (usize id = 1; id < m.players.size(); ++id)
    if (m.players[id].kind == sim::RealmKind::Player && id != realm) return static_cast<u16>(id);
  return std::nullopt;
}

std::optional<u16> first_foe(const sim::Match& m, u16 realm) {
  for (usize id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    if (id == realm || !r.seated || !r.alive) continue;
    if (!sim::realms_are_friends(m, realm, static_cast<u16>(id))) return static_cast<u16>(id);
  }
  return std::nullopt;
}

std::optional<u32> find_attack_tile(const sim::Match& m, u16 realm) {
  if (!has(m, realm)) return std::nullopt;
  const sim::TileMap& map = *m.map;
  std::optional<std::tuple<bool, i64, u32>> best;
  for (u32 tile : sim::border_tiles(m, realm)) {
    for (const auto& n : neighbours4(map, tile)) {
      if (!n || !map.is_land(*n)) continue;
      const u16 owner = m.tile_owner[*n];
      if (owner == realm) continue;
      const auto rank = std::make_tuple(owner != 0, static_cast<i64>(m.players[owner].troops), *n);
      if (!best || rank < *best) best = rank;
    }
  }
  if (!best) return std::nullopt;
  return std::get<2>(*best);
}

std::optional<u32> pick_spawn_tile(const sim::Match& m, u16 realm, f64 fx, f64 fy) {
  const sim::TileMap& map = *m.map;
  const auto whole = [](f64 v) { return std::isnan(v) ? i64{0} : static_cast<i64>(v); };
  const i64 tx = whole(fx * map.width), ty = whole(fy * map.height);
  std::vector<u32> starts;
  for (usize id = 1; id < m.players.size(); ++id)
    if (id != realm && m.players[id].start) starts.push_back(*m.players[id].start);
  const u32 small_limit = map.land_tiles / 100;
  const auto small = [&](u32 tile) {
    const u32 label = tile < map.land_labels.size() ? map.land_labels[tile] : 0;
    return label == 0 || label >= map.land_sizes.size() || map.land_sizes[label] < small_limit;
  };
  const auto dist2 = [&](u32 tile) {
    const i64 dx = i64{map.x_of(tile)} - tx, dy = i64{map.y_of(tile)} - ty;
    return dx * dx + dy * dy;
  };
  std::optional<u32> best;
  for (u32 tile = 0; tile < map.tile_count(); ++tile) {
    if (!map.is_land(tile)) continue;
    bool better = !best;
    if (best) {
      const bool s = small(tile), bs = small(*best);
      better = (!s && bs) || (s == bs && dist2(tile) < dist2(*best));
    }
    if (!better) continue;
    const bool spaced = std::ranges::all_of(starts, [&](u32 other) { return sim::tile_distance(map, tile, other) >= SPAWN_SPACING; });
    if (spaced) best = tile;
  }
  return best;
}

void research_path(sim::TechId tech, std::vector<sim::TechId>& path) {
  for (sim::TechId need : sim::research_project_info(tech).needs) research_path(need, path);
  if (std::ranges::find(path, tech) == path.end()) path.push_back(tech);
}

std::optional<Action> space_program_step(NetScript& s, const sim::Match& m) {
  if (s.space_done) return std::nullopt;
  const u16 own = s.realm;
  if (const std::optional<u32> laser = sim::laser_satellite_of(m, own)) {
    if (!s.laser_seen_at) s.laser_seen_at = m.tick;
    for (usize id = 1; id < m.players.size(); ++id) {
      const sim::Realm& r = m.players[id];
      if (id == own || !r.seated || !r.alive || !blocked_either_way(m, own, static_cast<u16>(id))) continue;
      const auto border = sim::border_tiles(m, static_cast<u16>(id));
      const usize step = std::max<usize>(border.size() / 3, 1);
      for (usize k = 0; k < 3 && k * step < border.size(); ++k) {
        const sim::SatOrder aim = sim::SatOrder::Tile{border[k * step]};
        if (!sim::check_beam_order(m, own, *laser, aim)) {
          s.space_done = true;
          return Action::UnitOrder{*laser, aim};
        }
      }
      const sim::SatOrder at_realm = sim::SatOrder::Realm{static_cast<u16>(id)};
      if (!sim::check_beam_order(m, own, *laser, at_realm)) {
        s.space_done = true;
        return Action::UnitOrder{*laser, at_realm};
      }
    }
    if (u64{m.tick} < u64{*s.laser_seen_at} + LASER_FALLBACK_TICKS) return std::nullopt;
    s.space_done = true;
    return Action::UnitOrder{*laser, sim::SatOrder::Tile{find_attack_tile(m, own).value_or(0)}};
  }
  for (const sim::LaunchEntry& l : m.space->satellite_launches)
    if (l.owner == own) return std::nullopt;
  if (!sim::check_launch_craft(m, own, sim::SatKind::Laser)) return Action::Launch{sim::SatKind::Laser};
  std::vector<sim::TechId> path;
  research_path(sim::TechId::LaserSatellite, path);
  for (sim::TechId tech : path) {
    if (researched(m, own, tech) || researching_or_queued(m, own, tech)) continue;
    if (!sim::check_research(m, own, tech)) return Action::Research{tech};
  }
  return launch_pad_build(m, own);
}

std::vector<ScriptPlay> run_net_script(NetScript& s, const sim::Match& m) {
  std::vector<ScriptPlay> plays;
  const u32 b = step_of(m);
  if (s.last_tick == b) return plays;
  s.last_tick = b;
  const u16 own = s.realm;

  if (m.gate) {
    const u8 phase = m.gate->phase;
    if (phase == 0 && loaded_nudge_due(m, own, true, true, s.nudge)) plays.emplace_back(Action::Loaded{});
    if (phase == 1 && m.settings.cultures && has(m, own) && m.players[own].culture == sim::Culture::None &&
        (!s.culture_picked_at || u64{b} >= u64{*s.culture_picked_at} + CULTURE_RETRY_TICKS)) {
      s.culture_picked_at = b;
      plays.emplace_back(Action::ChooseCulture{static_cast<sim::Culture>(s.seat_index % 6 + 1)});
    }
    return plays;
  }
  if (!has(m, own)) return plays;
  if (m.spawn_phase) {
    if (!s.start_tile) s.start_tile = pick_spawn_tile(m, own, s.spawn_x, s.spawn_y);
    const bool placed = s.start_tile && m.players[own].start == s.start_tile;
    if (s.start_tile && !placed && (!s.spawn_sent_at || u64{b} >= u64{*s.spawn_sent_at} + SPAWN_RETRY_TICKS)) {
      s.spawn_sent_at = b;
      plays.emplace_back(Action::Spawn{*s.start_tile});
    }
    return plays;
  }
  const sim::Realm& me = m.players[own];
  if (!in_play(me)) return plays;

  const std::optional<u16> partner = first_other_player(m, own);
  if (!s.alliance_accepted && partner) {
    const bool asked = std::ranges::any_of(m.diplomacy->alliance_requests, [&](const sim::AllianceRequest& r) {
      return r.asking == *partner && r.asked == own;
    });
    if (asked) {
      plays.emplace_back(Action::AcceptAlliance{*partner});
      s.alliance_accepted = true;
    }
  }
  const u32 t = play_tick(m);
  if (t % 15 == 0) {
    static constexpr f64 RATIOS[] = {0.2, 1.0 / 3.0, 0.25};
    if (const auto tile = find_attack_tile(m, own)) {
      plays.emplace_back(Action::SetAttackRatio{RATIOS[(t / 15) % 3]});
      plays.emplace_back(Action::Attack{*tile});
    }
  }
  if (t >= 70 && !s.counter_done) {
    if (const sim::AttackState* biggest = strongest_attack_on(m, own)) {
      // The counter at a quarter of the troops, against what the attack brought.
      if (auto group = game::counter_attack_orders(m, own, biggest->attacker, biggest->troops, 0.25)) {
        s.counter_done = true;
        plays.emplace_back(std::move(*group));
      }
    }
  }
  if (t >= 50 && !s.retreat_done) {
    if (const sim::AttackState* last = own_attack_to_recall(m, own)) {
      s.retreat_done = true;
      plays.emplace_back(Action::Retreat{last->id});
    }
  }
  if (t == 22) {
    for (int k = 0; k < 12; ++k) plays.emplace_back(Action::SetTroopRatio{0.40 + k * 0.01});
  } else if (t == 41) {
    std::string text;
    for (int i = 0; i < 9; ++i) text += "Hello from the script! ";
    plays.emplace_back(Action::Emote{std::move(text)});
  } else if (t == 62) {
    if (const auto tile = find_attack_tile(m, own))
      plays.emplace_back(std::vector<Action>{Action::SetAttackRatio{1.0}, Action::Attack{*tile},
                                             Action::SetAttackRatio{me.attack_ratio}});
  } else if (t == 80) {
    if (partner && s.seat_index == 0) plays.emplace_back(Action::RequestAlliance{*partner});
  } else if (t == 101) {
    if (partner) plays.emplace_back(Action::DonateGold{*partner, 1.0});
  } else if (t == 120) {
    if (s.want_auto_expand) plays.emplace_back(Action::SetAutoExpand{true});
  } else if (t == 140) {
    if (const auto foe = first_foe(m, own)) plays.emplace_back(Action::AirFocus{*foe});
  } else if (t >= 150 && t % 10 == 0) {
    if (t == 200) plays.emplace_back(Action::AirFocus{std::nullopt});
    if (auto step = space_program_step(s, m)) plays.emplace_back(std::move(*step));
  }
  if (s.surrender_at == t) plays.emplace_back(Action::Surrender{});
  return plays;
}

std::optional<PauseRequest> pause_word_request(const PauseWord& w) {
  switch (w.kind) {
    case PauseWordKind::Ask: return PauseRequest{PauseRequestKind::Ask, 0};
    case PauseWordKind::Vote: return PauseRequest{PauseRequestKind::Vote, static_cast<u8>(w.arg != 0 ? 1 : 0)};
    case PauseWordKind::Resume: return PauseRequest{PauseRequestKind::Resume, 0};
    case PauseWordKind::Answer: break;
  }
  return std::nullopt;
}

std::vector<ScriptPlay> pause_plan_plays(PausePlan& plan, u16 own, const PauseControl& pause, const sim::Match& m) {
  std::vector<ScriptPlay> plays;
  for (Action& order : release_pause_orders(plan.queue, pause, std::holds_alternative<pause::Paused>(pause.state), m, own))
    plays.emplace_back(std::move(order));
  if (const auto* vote = std::get_if<pause::Voting>(&pause.state)) {
    const bool eligible = has(m, own) && own != vote->asker && m.players[own].kind == sim::RealmKind::Player &&
                          m.players[own].seated && !m.players[own].surrendered_at && !pause.vote_yes.contains(own) &&
                          plan.vote_dealt != vote->start && u64{step_of(m)} >= u64{vote->start} + 10;
    if (eligible) {
      plan.vote_dealt = vote->start;
      if (plan.vote_mode == 0) plays.emplace_back(Action::VotePause{true});
      if (plan.vote_mode == 1) plays.emplace_back(Action::VotePause{false});
    }
  }
  return plays;
}

std::vector<ScriptPlay> net_bot_pause_plays(NetScript& s, const PauseControl& pause, const sim::Match& m) {
  return pause_plan_plays(s.pause, s.realm, pause, m);
}

const sim::AttackState* own_attack_to_recall(const sim::Match& match, u16 realm) {
  const sim::AttackState* last = nullptr;
  for (const sim::AttackState& a : match.attacks) {
    if (a.finished || a.attacker != realm || a.lead != sim::LEAD_PLAIN) continue;
    if (!last || std::make_pair(a.started_at, a.id) >= std::make_pair(last->started_at, last->id)) last = &a;
  }
  return last;
}

const sim::AttackState* strongest_attack_on(const sim::Match& match, u16 realm) {
  const auto whole = [](f64 troops) { return sat_cast<u64>(troops); };
  const sim::AttackState* biggest = nullptr;
  for (const sim::AttackState& a : match.attacks) {
    if (a.finished || a.target != realm || !(a.troops >= 1.0)) continue;
    if (!biggest || std::make_pair(whole(a.troops), a.id) >= std::make_pair(whole(biggest->troops), biggest->id))
      biggest = &a;
  }
  return biggest;
}

}  // namespace wq::net
