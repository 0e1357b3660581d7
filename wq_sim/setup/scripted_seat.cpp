#include "wq_sim/setup/scripted_seat.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "wq_sim/bots/bots.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/scenario_step.h"
#include "wq_sim/map.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/research.h"

namespace wq::sim {

namespace {

constexpr u16 SEAT = 1;

i32 scenario_scale(const Match& match) {
  return match.scenario_state ? std::max(match.scenario_state->scale, 1) : 1;
}

bool is_player(const SeatRef& ref) { return std::holds_alternative<SeatRef::Player>(ref.value); }

bool realm_exists(const Match& match, u16 realm) { return realm < match.players.size(); }

bool owns_live(const Match& match, u16 realm, UnitKind kind) {
  return std::ranges::any_of(match.units,
                             [&](const Unit& u) { return u.alive && u.owner == realm && u.kind == kind; });
}

const Unit* first_live_unit(const Match& match, u16 realm, UnitKind kind) {
  for (const Unit& u : match.units)
    if (u.alive && u.owner == realm && u.kind == kind) return &u;
  return nullptr;
}

u32 upgrade_level(const Unit& u) {
  if (const auto* s = u.data.get_if<UnitData::Structure>()) return s->level;
  if (const auto* f = u.data.get_if<UnitData::Fortress>()) return f->level;
  return 1;
}

// A scenario seat of this realm has its peaceful flag set.
bool peaceful_realm(const Match& match, u16 realm) {
  if (!match.scenario_state) return false;
  const ScenarioState& s = *match.scenario_state;
  const usize n = std::min(s.seat_realms.size(), s.seat_flags.size());
  for (usize i = 0; i < n; ++i)
    if (s.seat_realms[i] == realm && s.seat_flags[i].peaceful) return true;
  return false;
}

const SeatLessonStep* current_step(const CampaignRunView& run) {
  if (!run.lesson_on || !run.step_gate || run.step_index >= run.steps.size()) return nullptr;
  return &run.steps[run.step_index];
}

OrderGate step_gate_of(const SeatLessonStep& step) { return {step.allowed, step.circle_kinds, step.circle}; }

bool barred_research(const CampaignRunView& run, const Action& action) {
  const auto* r = action.get_if<Action::Research>();
  return r != nullptr && std::ranges::find(run.barred_projects, static_cast<u8>(r->tech)) != run.barred_projects.end();
}

// Whether offering drops the order: the step's gate refuses it while the gate
// applies, or it researches a project the mission holds back.
bool offer_drops(const Match& match, const CampaignRunView& run, const Action& action) {
  if (run.gate_mode == 3)
    if (const SeatLessonStep* step = current_step(run); step && !step_allows_order(step_gate_of(*step), match, action))
      return true;
  return barred_research(run, action);
}

void offer(const Match& match, const CampaignRunView& run, const Action& action, std::vector<Intent>& out) {
  if (!offer_drops(match, run, action)) out.push_back({SEAT, action});
}

// The first project in table order that the mission does not hold back and the
// realm may start, while its research slot is empty.
void research_order(const Match& match, const CampaignRunView& run, u16 realm, std::vector<Action>& out) {
  if (realm >= match.realm_rules.size() || match.realm_rules[realm].current != NO_BYTE) return;
  for (const TechId tech : open_research(match, realm)) {
    if (std::ranges::find(run.barred_projects, static_cast<u8>(tech)) != run.barred_projects.end()) continue;
    out.push_back(Action::Research{tech});
    return;
  }
}

// Attack the other realm where the lands touch, or else land by boat.
void take_from(const Match& match, const CampaignRunView& run, u16 realm, u16 other, std::optional<u32> destination,
               std::vector<Action>& out) {
  if (other == 0 || other == realm) return;
  if (std::ranges::any_of(match.attacks, [&](const AttackState& a) {
        return a.attacker == realm && a.target == other && !a.finished;
      }))
    return;
  if (const std::optional<u32> tile = contact_tile(match, realm, other)) {
    const Action attack = Action::Attack{*tile};
    if (!scripted_veto(match, run, realm, attack)) out.push_back(attack);
  } else if (!owns_live(match, realm, UnitKind::Transport) && destination) {
    const Action boat = Action::Boat{*destination};
    if (!scripted_veto(match, run, realm, boat)) out.push_back(boat);
  }
}

void build_anywhere(const Match& match, u16 realm, UnitKind kind, std::vector<Action>& out) {
  if (const std::optional<u32> site = find_build_site(match, realm, kind, std::nullopt))
    out.push_back(Action::Build{kind, *site});
}

// The scanned tile of a square around a point: the first at the least squared
// distance in the scan order dy, then dx.
std::optional<u32> nearest_ocean_around(const TileMap& map, u32 tile) {
  const i32 w = static_cast<i32>(map.width), h = static_cast<i32>(map.height);
  const i32 px = static_cast<i32>(tile % map.width), py = static_cast<i32>(tile / map.width);
  std::optional<u32> best;
  i32 best_d = 0;
  for (i32 dy = -6; dy <= 6; ++dy)
    for (i32 dx = -6; dx <= 6; ++dx) {
      const i32 x = px + dx, y = py + dy;
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      const u32 t = static_cast<u32>(y) * map.width + static_cast<u32>(x);
      if ((map.terrain[t] & OCEAN_BIT) == 0) continue;
      const i32 d = dx * dx + dy * dy;
      if (!best || d < best_d) best = t, best_d = d;
    }
  return best;
}

}  // namespace

std::optional<u32> contact_tile(const Match& match, u16 realm, u16 other) {
  if (!realm_exists(match, realm) || !match.map) return std::nullopt;
  const TileMap& map = *match.map;
  for (const u32 t : border_tiles(match, realm)) {
    const u32 x = t % map.width, y = t / map.width;
    std::array<std::optional<u32>, 4> near{};
    if (x > 0) near[0] = t - 1;
    if (x + 1 < map.width) near[1] = t + 1;
    if (y > 0) near[2] = t - map.width;
    if (y + 1 < map.height) near[3] = t + map.width;
    for (const std::optional<u32>& n : near)
      if (n && match.tile_owner[*n] == other) return n;
  }
  return std::nullopt;
}

std::optional<u32> scenario_point_tile(const Match& match, i32 x, i32 y) {
  if (!match.map) return std::nullopt;
  const i32 s = scenario_scale(match);
  x /= s;
  y /= s;
  if (x < 0 || y < 0 || static_cast<u32>(x) >= match.map->width || static_cast<u32>(y) >= match.map->height)
    return std::nullopt;
  return static_cast<u32>(y) * match.map->width + static_cast<u32>(x);
}

std::optional<u32> find_build_site(const Match& match, u16 realm, UnitKind kind, std::optional<GateCircle> area) {
  if (!realm_exists(match, realm) || !match.map) return std::nullopt;
  const TileMap& map = *match.map;
  const i32 s = scenario_scale(match);
  i32 cx = 0, cy = 0, r = 0;
  if (area) {
    cx = area->x / s;
    cy = area->y / s;
    r = std::max(1, area->radius / s);
  } else {
    const std::optional<u32> start = match.players[realm].start;
    if (!start) return std::nullopt;
    cx = static_cast<i32>(*start % map.width);
    cy = static_cast<i32>(*start / map.width);
    r = static_cast<i32>(160u / static_cast<u32>(s));
  }
  std::vector<std::pair<i32, u32>> sites;
  for (i32 dy = -r; dy <= r; ++dy)
    for (i32 dx = -r; dx <= r; ++dx) {
      if (dx * dx + dy * dy > r * r) continue;
      const i32 x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || static_cast<u32>(x) >= map.width || static_cast<u32>(y) >= map.height) continue;
      const u32 t = static_cast<u32>(y) * map.width + static_cast<u32>(x);
      if (match.tile_owner[t] != realm) continue;
      if (kind == UnitKind::Port && !(map.is_land(t) && touches_ocean(map, t))) continue;
      sites.emplace_back(dx * dx + dy * dy, t);
    }
  std::ranges::sort(sites);
  for (const auto& [d, t] : sites)
    if (!build_refusal(match, realm, kind, t)) return t;
  return std::nullopt;
}

std::vector<Action> settings_orders(const SettingsGoal& item, const Match& match, u16 realm,
                                    std::optional<f32>& troop_ratio_set) {
  std::vector<Action> out;
  switch (item.tag) {
    case 4:
      if (item.setting == 4) out.push_back(Action::SetAutoExpand{true});
      break;
    case 5:
      out.push_back(Action::SetAttackRatio{static_cast<f64>(static_cast<u32>(item.lo + item.hi)) / 200.0});
      break;
    case 6: {
      const f32 r = realm_exists(match, realm) ? static_cast<f32>(match.players[realm].troop_ratio) - 0.25f : 0.25f;
      const f32 ratio = std::min(std::max(r, 0.2f), 0.9f);
      troop_ratio_set = ratio;
      out.push_back(Action::SetTroopRatio{static_cast<f64>(ratio)});
      break;
    }
    case 9:
      for (const SettingsGoal& member : item.group)
        for (Action& a : settings_orders(member, match, realm, troop_ratio_set)) out.push_back(std::move(a));
      break;
    default:
      break;
  }
  return out;
}

void cond_orders(const Match& match, const CampaignRunView& run, u16 realm, const Cond& cond,
                 std::vector<Action>& out) {
  if (cond_holds(cond, match)) return;
  std::visit(
      [&](const auto& c) {
        using T = std::remove_cvref_t<decltype(c)>;
        if constexpr (std::is_same_v<T, Cond::Owns>) {
          if (!is_player(c.seat)) return;
          const std::optional<u32> tile = scenario_point_tile(match, c.at.x, c.at.y);
          if (!tile) return;
          take_from(match, run, realm, match.tile_owner[*tile], tile, out);
        } else if constexpr (std::is_same_v<T, Cond::Built>) {
          if (!is_player(c.seat) || c.min_level >= 2) return;
          if (c.kind == UnitKind::Warship) {
            if (const Unit* port = first_live_unit(match, realm, UnitKind::Port))
              out.push_back(Action::BuyWarship{port->tile});
          } else {
            build_anywhere(match, realm, c.kind, out);
          }
        } else if constexpr (std::is_same_v<T, Cond::Researched>) {
          if (is_player(c.seat)) research_order(match, run, realm, out);
        } else if constexpr (std::is_same_v<T, Cond::Dead>) {
          if (!match.scenario_state) return;
          const std::optional<u16> other = seat_realm(match, c.seat);
          if (!other) return;
          std::optional<u32> start;
          if (realm_exists(match, *other) && match.players[*other].start) start = *match.players[*other].start;
          take_from(match, run, realm, *other, start, out);
        } else if constexpr (std::is_same_v<T, Cond::Allied>) {
          if (!match.scenario_state) return;
          const std::optional<u16> other = seat_realm(match, is_player(c.a) ? c.b : c.a);
          if (!other) return;
          for (const AllianceRequest& q : match.diplomacy->alliance_requests)
            if (q.asking == *other && q.asked == realm) {
              out.push_back(Action::AcceptAlliance{*other});
              return;
            }
        } else if constexpr (std::is_same_v<T, Cond::Fired>) {
          const auto beat = std::ranges::find(run.beats, c.id, &SeatBeat::id);
          if (beat == run.beats.end()) return;
          std::vector<const Cond*> stack{&beat->when};
          while (!stack.empty()) {
            const Cond* at = stack.back();
            stack.pop_back();
            if (const auto* all = std::get_if<Cond::All>(&at->value)) {
              for (const Cond& child : all->conds) stack.push_back(&child);
            } else if (const auto* any = std::get_if<Cond::Any>(&at->value)) {
              for (const Cond& child : any->conds) stack.push_back(&child);
            } else if (const auto* no = std::get_if<Cond::Not>(&at->value)) {
              const auto* allied = std::get_if<Cond::Allied>(&no->cond->value);
              if (allied == nullptr || !match.scenario_state) continue;
              const SeatRef* ref = !is_player(allied->a) ? &allied->a : &allied->b;
              if (!is_player(allied->a) && !is_player(allied->b)) continue;
              if (is_player(*ref)) continue;
              const std::optional<u16> other = seat_realm(match, *ref);
              if (other && realms_allied(match, realm, *other)) out.push_back(Action::BreakAlliance{*other});
            }
          }
        } else if constexpr (std::is_same_v<T, Cond::All> || std::is_same_v<T, Cond::Any>) {
          for (const Cond& child : c.conds) cond_orders(match, run, realm, child, out);
        }
      },
      cond.value);
}

void task_orders(const Match& match, const CampaignRunView& run, u16 realm, const Task& task,
                 std::optional<std::pair<i32, i32>> fallback, std::vector<Action>& out) {
  if (!is_player(task.actor) || !match.map) return;
  const TileMap& map = *match.map;
  std::optional<u16> target;
  if (task.target && match.scenario_state) target = seat_realm(match, *task.target);
  std::optional<GateCircle> area = task.circle;
  if (!area && fallback) area = GateCircle{fallback->first, fallback->second, 6};
  switch (task.kind) {
    case 1:
      if (target)
        if (const std::optional<u32> tile = contact_tile(match, realm, *target)) out.push_back(Action::Attack{*tile});
      break;
    case 5:
      if (task.build_kind != 255) {
        const auto kind = static_cast<UnitKind>(task.build_kind);
        if (const std::optional<u32> site = find_build_site(match, realm, kind, area))
          out.push_back(Action::Build{kind, *site});
      }
      break;
    case 7:
    case 8: {
      if (!target) break;
      const Unit* port = first_live_unit(match, *target, UnitKind::Port);
      if (port == nullptr) break;
      const std::optional<u32> sea = nearest_ocean_around(map, port->tile);
      if (!sea) break;
      for (const Unit& u : match.units)
        if (u.alive && u.owner == realm && u.kind == UnitKind::Warship && tile_distance(map, u.tile, *sea) > 12.0)
          out.push_back(Action::MoveWarship{u.index, *sea});
      break;
    }
    case 9: {
      if (!owns_live(match, realm, UnitKind::Factory)) break;
      const bool linked = std::ranges::any_of(match.units, [&](const Unit& u) {
        if (!(u.alive && u.owner == realm && u.kind == UnitKind::Factory)) return false;
        return std::ranges::any_of(match.rails, [&](const Rail& r) { return r.from == u.index || r.to == u.index; });
      });
      if (linked) break;
      std::vector<u32> anchors;
      for (const UnitKind kind : {UnitKind::City, UnitKind::Factory, UnitKind::Port})
        for (const Unit& u : match.units)
          if (u.alive && u.owner == realm && u.kind == kind) anchors.push_back(u.tile);
      if (const std::optional<u32> site = factory_probe_site(match, realm, anchors, anchors))
        out.push_back(Action::Build{UnitKind::Factory, *site});
      break;
    }
    case 10:
      research_order(match, run, realm, out);
      break;
    case 11:
      if (owns_live(match, realm, UnitKind::Reactor)) {
        if (!owns_live(match, realm, UnitKind::MissileSilo)) build_anywhere(match, realm, UnitKind::MissileSilo, out);
      } else {
        build_anywhere(match, realm, UnitKind::Reactor, out);
        if (!owns_live(match, realm, UnitKind::MissileSilo)) build_anywhere(match, realm, UnitKind::MissileSilo, out);
      }
      break;
    case 14:
    case 15: {
      if (owns_live(match, realm, UnitKind::Transport)) break;
      std::optional<GateCircle> to = task.circle;
      if (!to)
        for (const SeatMissionGoal& g : run.goals)
          if (const auto* t = std::get_if<Task>(&g); t && t->kind == 15 && t->circle) {
            to = t->circle;
            break;
          }
      if (!to) break;
      const std::optional<u32> tile = scenario_point_tile(match, to->x, to->y);
      if (tile && match.tile_owner[*tile] != realm) out.push_back(Action::Boat{*tile});
      break;
    }
    case 19: {
      if (owns_live(match, realm, UnitKind::Nuke) || !area) break;
      const std::optional<u32> tile = scenario_point_tile(match, area->x, area->y);
      if (tile && check_nuke_target(match, realm, NukeKind::Atom, *tile)) out.push_back(Action::Nuke{NukeKind::Atom, *tile});
      break;
    }
    case 25:
      if (target) {
        const f64 gold = realm_exists(match, realm) ? match.players[realm].gold : 0.0;
        out.push_back(Action::DonateGold{*target, realm_exists(match, realm) ? std::max(0.05 * gold, 1000.0) : 1000.0});
      }
      break;
    default:
      break;
  }
}

bool scripted_veto(const Match& match, const CampaignRunView& run, u16 realm, const Action& action) {
  const u8 category = action_category(action);
  if (category == 11) return match.scenario_state.has_value();
  std::optional<u32> tile;
  if (const auto* a = action.get_if<Action::Attack>()) tile = a->tile;
  if (const auto* b = action.get_if<Action::Boat>()) tile = b->tile;
  if (tile) {
    if (*tile >= match.tile_owner.size()) return false;
    const u16 owner = match.tile_owner[*tile];
    return owner != realm && peaceful_realm(match, owner);
  }
  if (action.get_if<Action::Nuke>() != nullptr && run.lesson_on && !run.steps.empty())
    for (u64 i = run.step_index; i < run.steps.size(); ++i)
      if (const auto& kinds = run.steps[i].circle_kinds; kinds && std::ranges::find(*kinds, u8{7}) != kinds->end())
        return true;
  return false;
}

std::optional<u32> factory_probe_site(const Match& match, u16 realm, std::span<const u32> anchors,
                                      std::span<const u32> keep_away) {
  if (!match.map) return std::nullopt;
  const TileMap& map = *match.map;
  constexpr std::array<std::pair<i32, i32>, 8> OFFSETS{
      {{30, 0}, {-30, 0}, {0, 30}, {0, -30}, {21, 21}, {-21, 21}, {21, -21}, {-21, -21}}};
  for (const u32 anchor : anchors)
    for (const auto& [ox, oy] : OFFSETS) {
      const i64 x = static_cast<i64>(anchor % map.width) + ox, y = static_cast<i64>(anchor / map.width) + oy;
      if (x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
      const u32 probe = static_cast<u32>(y) * map.width + static_cast<u32>(x);
      if (match.tile_owner[probe] != realm) continue;
      if (std::ranges::any_of(keep_away, [&](u32 k) { return tile_distance(map, k, probe) < 20.0; })) continue;
      if (!build_refusal(match, realm, UnitKind::Factory, probe)) return probe;
    }
  return std::nullopt;
}

u8 next_missing_kind(const Match& match, u16 realm, std::span<const UnitKind> kinds) {
  for (const UnitKind kind : kinds)
    if (match.units.empty() || !owns_live(match, realm, kind)) return static_cast<u8>(kind);
  return 255;
}

namespace {

u32 reaction_delay(u8 seat_profile) { return seat_profile == 0 ? 0 : seat_profile == 1 ? 50 : 90; }
u32 turn_period(u8 seat_profile) { return seat_profile == 0 ? 10 : 30; }

// The refusal probe: the first of a few plain orders that the lesson drops.
void refusal_probe(const Match& match, const CampaignRunView& run, std::vector<Intent>& extras) {
  if (match.players.size() < 2 || !match.players[SEAT].start || !match.map) return;
  const TileMap& map = *match.map;
  const u32 start = *match.players[SEAT].start;
  std::vector<Action> candidates{Action::Build{UnitKind::City, start}};
  for (const u32 t : border_tiles(match, SEAT)) {
    const u32 x = t % map.width, y = t / map.width;
    std::optional<u32> foreign;
    for (const std::optional<u32> n : {x > 0 ? std::optional<u32>(t - 1) : std::nullopt,
                                       x + 1 < map.width ? std::optional<u32>(t + 1) : std::nullopt,
                                       y > 0 ? std::optional<u32>(t - map.width) : std::nullopt,
                                       y + 1 < map.height ? std::optional<u32>(t + map.width) : std::nullopt})
      if (n && match.tile_owner[*n] != SEAT) {
        foreign = n;
        break;
      }
    if (foreign) {
      candidates.push_back(Action::Attack{*foreign});
      break;
    }
  }
  if (match.scenario_state && !match.scenario_state->seat_realms.empty()) {
    const u16 first = match.scenario_state->seat_realms[0];
    if (realm_exists(match, first) && match.players[first].start)
      candidates.push_back(Action::Nuke{NukeKind::Atom, *match.players[first].start});
  }
  if (!run.barred_projects.empty()) candidates.push_back(Action::Research{static_cast<TechId>(run.barred_projects[0])});
  for (const Action& a : candidates)
    if (offer_drops(match, run, a)) {
      extras.push_back({SEAT, a});
      return;
    }
}

void start_phase(ScriptedSeatState& state, const Match& match, const CampaignRunView& run, u32 start,
                 std::vector<Intent>& out, std::vector<Intent>& extras) {
  const u32 tick = match.tick;
  const SeatLessonStep* step = current_step(run);
  if (match.players.size() >= 2 && match.players[SEAT].start) {
    const bool asks_start = step && step->goal && std::holds_alternative<step_goal::Start>(*step->goal);
    if (tick >= start && (!step || asks_start)) offer(match, run, Action::StartNow{}, out);
    return;
  }
  if (!match.map) return;
  const TileMap& map = *match.map;
  const ScenarioState* scenario = match.scenario_state ? &*match.scenario_state : nullptr;
  if (state.profile == 2 && !state.probe_step) {
    state.probe_step = SPAWN_PROBE_STEP;
    if (scenario == nullptr || !scenario->has_spawn_ring) return;
    const u32 w = map.width, h = map.height;
    const u32 n = std::max(w, h);
    for (u32 k = 0; k < n; ++k) {
      const i64 x = scenario->spawn_ring_x > static_cast<i32>(w / 2) ? i64{k} : i64{w} - 1 - k;
      const i64 row = i64{k} * h / std::max<u32>(w, 1);
      const i64 y = scenario->spawn_ring_y > static_cast<i32>(h / 2) ? row : i64{h} - 1 - row;
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      const u32 t = static_cast<u32>(y) * w + static_cast<u32>(x);
      if (!map.is_land(t)) continue;
      extras.push_back({SEAT, Action::Spawn{t}});
      return;
    }
    return;
  }
  if (tick < start || scenario == nullptr || !scenario->has_spawn_ring) return;
  const i64 cx = scenario->spawn_ring_x, cy = scenario->spawn_ring_y, r = scenario->spawn_ring_r;
  std::optional<u32> best;
  i64 best_d = 0;
  for (i64 dy = -r; dy <= r; ++dy)
    for (i64 dx = -r; dx <= r; ++dx) {
      const i64 x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
      const u32 t = static_cast<u32>(y) * map.width + static_cast<u32>(x);
      const i64 d = dx * dx + dy * dy;
      if (!map.is_land(t) || match.tile_owner[t] != 0 || d > r * r) continue;
      if (!best || d < best_d) best = t, best_d = d;
    }
  if (best) offer(match, run, Action::Spawn{*best}, out);
}

// The goal proposals of a turn.
std::vector<Action> goal_proposals(const Match& match, const CampaignRunView& run) {
  std::vector<Action> proposals;
  if (run.offers_last_stand != 0 && !last_stand_refusal(match, SEAT)) proposals.push_back(Action::LastStand{});
  if (const SeatLessonStep* step = current_step(run)) {
    if (step->goal) {
      if (const auto* c = std::get_if<Cond>(&*step->goal)) {
        cond_orders(match, run, SEAT, *c, proposals);
      } else if (const auto* t = std::get_if<Task>(&*step->goal)) {
        std::optional<std::pair<i32, i32>> centre;
        if (step->circle) centre = std::pair{step->circle->x, step->circle->y};
        task_orders(match, run, SEAT, *t, centre, proposals);
      }
    }
    return proposals;
  }
  const usize n = std::min(run.goals.size(), run.goal_states.size());
  for (usize i = 0; i < n; ++i) {
    if (run.goal_states[i].done != 0 || !run.goal_states[i].active) continue;
    std::visit(
        [&](const auto& g) {
          using T = std::remove_cvref_t<decltype(g)>;
          if constexpr (std::is_same_v<T, Cond>) {
            cond_orders(match, run, SEAT, g, proposals);
          } else if constexpr (std::is_same_v<T, Task>) {
            task_orders(match, run, SEAT, g, std::nullopt, proposals);
          } else if constexpr (std::is_same_v<T, seat_goal::Tasks>) {
            for (const Task& t : g.tasks) task_orders(match, run, SEAT, t, std::nullopt, proposals);
          } else {
            const auto unmet = std::ranges::find_if(g.conds, [&](const Cond& c) { return !cond_holds(c, match); });
            if (unmet != g.conds.end()) cond_orders(match, run, SEAT, *unmet, proposals);
          }
        },
        run.goals[i]);
  }
  return proposals;
}

// The kind the player saves up for, none when it wants none.
std::optional<UnitKind> wanted_kind(const Match& match, const SeatLessonStep& step) {
  if (!step.goal) return std::nullopt;
  if (const auto* c = std::get_if<Cond>(&*step.goal))
    if (const auto* b = std::get_if<Cond::Built>(&c->value)) return b->kind;
  if (const auto* t = std::get_if<Task>(&*step.goal)) {
    if (t->kind == 5 && t->build_kind != 255) return static_cast<UnitKind>(t->build_kind);
    if (t->kind == 11) {
      constexpr std::array<UnitKind, 2> KINDS{UnitKind::Reactor, UnitKind::MissileSilo};
      const u8 kind = next_missing_kind(match, SEAT, KINDS);
      if (kind != 255) return static_cast<UnitKind>(kind);
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<Intent> scripted_seat_turn(ScriptedSeatState& state, Match& match, const CampaignRunView& run) {
  std::vector<Intent> out;
  if (run.outcome != 0) return out;
  std::vector<Intent> extras;
  const u32 tick = match.tick;
  const u32 start = state.step_started + reaction_delay(state.profile);
  const SeatLessonStep* step = current_step(run);

  if (match.spawn_phase) {
    start_phase(state, match, run, start, out, extras);
  } else {
    if (state.profile == 2 && step && tick >= state.step_started + 50 && state.probe_step != run.step_index) {
      state.probe_step = run.step_index;
      refusal_probe(match, run, extras);
    }
    if (step && tick >= start && state.settings_step != run.step_index) {
      state.settings_step = run.step_index;
      if (step->goal)
        if (const auto* item = std::get_if<SettingsGoal>(&*step->goal))
          for (const Action& a : settings_orders(*item, match, SEAT, state.troop_ratio_set)) offer(match, run, a, out);
    }
    if (tick >= start && (tick + 3u * SEAT) % turn_period(state.profile) == 0) {
      if (step && step->goal)
        if (const auto* c = std::get_if<Cond>(&*step->goal))
          if (const auto* b = std::get_if<Cond::Built>(&c->value); b && b->min_level >= 2)
            for (const Unit& u : match.units)
              if (u.alive && u.owner == SEAT && u.kind == b->kind && upgrade_level(u) < b->min_level) {
                offer(match, run, Action::Build{b->kind, u.tile}, out);
                break;
              }
      if (tick >= state.next_turn) {
        state.next_turn = tick + 20;
        std::vector<Action> proposals = goal_proposals(match, run);
        std::vector<Action> unique;
        for (Action& a : proposals)
          if (std::ranges::find(unique, a) == unique.end()) unique.push_back(std::move(a));
        for (const Action& a : unique) offer(match, run, a, out);
      }
      bool saving = false;
      if (state.profile != 0 && step)
        if (const std::optional<UnitKind> kind = wanted_kind(match, *step))
          saving = realm_exists(match, SEAT) && match.players[SEAT].gold < build_price(match, SEAT, *kind);
      for (const Action& a : bot_orders_for(match, SEAT)) {
        if (saving && (a.get_if<Action::Build>() || a.get_if<Action::BuyWarship>() || a.get_if<Action::Research>()))
          continue;
        if (scripted_veto(match, run, SEAT, a)) continue;
        offer(match, run, a, out);
      }
    }
    if (state.profile == 2 && !state.provoked && tick >= 400 && match.scenario_state) {
      const ScenarioState& s = *match.scenario_state;
      const usize n = std::min(s.seat_realms.size(), s.seat_flags.size());
      for (usize i = 0; i < n; ++i) {
        if (!s.seat_flags[i].peaceful) continue;
        if (const std::optional<u32> tile = contact_tile(match, SEAT, s.seat_realms[i])) {
          state.provoked = true;
          state.provoked_at = tick;
          extras.push_back({SEAT, Action::Attack{*tile}});
          break;
        }
      }
    }
  }
  for (Intent& e : extras) out.push_back(std::move(e));
  return out;
}

}  // namespace wq::sim
