#include "wq_sim/game/construct.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/scenario_seats.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/modes/whiteout.h"
#include "wq_sim/outsiders/outsider_clock.h"
#include "wq_sim/outsiders/risen_islands.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/rules.h"
#include "wq_sim/setup/starts.h"

namespace wq::sim {

namespace {

char fold_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (usize i = 0; i < a.size(); ++i) {
    if (fold_ascii(a[i]) != fold_ascii(b[i])) return false;
  }
  return true;
}

// The sentence refusing a mode whose map lacks its data; none when the match
// can be built. A mode whose data the match lacks cannot play: refused with the map and what
// is missing, rather than played as a classic match under the mode's clock. The
// flag mode plays without its flag when the map gives none (no Wardens, no Pass).
std::optional<std::string> mode_data_refusal(const Settings& s, std::string_view map) {
  switch (s.mode) {
    case Mode::Classic:
    case Mode::Doomsday:
    case Mode::CaptureTheFlag:
      break;
    case Mode::Whiteout:
      if (!s.starts || !s.starts->objective || !s.starts->ring_r || *s.starts->ring_r <= 0) {
        return fmt::format("the Whiteout mode cannot play on {}: its mode data has no storm (a centre and a radius)", map);
      }
      break;
    case Mode::TourDeSuisse:
      if (!s.starts || s.starts->stages.empty()) {
        return fmt::format("the Tour de Suisse mode cannot play on {}: its mode data has no stages", map);
      }
      break;
    case Mode::Neighbours:
      if (!s.outsiders || s.outsiders->cast.empty()) {
        return fmt::format("the Outside Threat mode cannot play on {}: its mode data has no neighbours to arrive", map);
      }
      break;
  }
  return std::nullopt;
}

// The roster must fit the 16-bit realm ids: refused before any realm exists,
// with the most bots that this map and the other realms leave room for.
std::optional<std::string> roster_refusal(const Settings& s, const TileMap& map) {
  if (s.scenario) {
    const u64 others = 2 + u64{s.scenario->seats.size()};  // Nobody, the human, the seats
    if (others + s.bots <= MAX_REALMS) return std::nullopt;
    const u64 room = others < MAX_REALMS ? MAX_REALMS - others : 0;
    return fmt::format("{} bots do not fit in one match: with the scenario's {} seats this map takes at most {} bots",
                       s.bots, s.scenario->seats.size(), room);
  }
  const u64 humans = s.humans.size();
  const u64 nations = std::min<u64>(s.nations, map.nations.size());
  const u64 others = 1 + humans + nations;  // Nobody, the humans, the named nations
  if (others + s.bots <= MAX_REALMS) return std::nullopt;
  const u64 room = others < MAX_REALMS ? MAX_REALMS - others : 0;
  const auto plural = [](u64 n) { return n == 1 ? "" : "s"; };
  return fmt::format("{} bots do not fit in one match: with {} human{} and {} named nation{} this map takes at most {} bot{}",
                     s.bots, humans, plural(humans), nations, plural(nations), room, plural(room));
}

void create_nations(Match& m, MatchRng& main, u16& slot) {
  const TileMap& map = *m.map;
  std::vector<NationInfo> nations = nations_clear_of_outsiders(map, m.settings, m.island_tiles);
  main.shuffle(std::span<NationInfo>(nations));
  if (nations.size() > m.settings.nations) nations.resize(m.settings.nations);
  std::stable_sort(nations.begin(), nations.end(),
                   [](const NationInfo& a, const NationInfo& b) { return std::string_view(a.name) < std::string_view(b.name); });
  for (const NationInfo& n : nations) {
    const u16 id = static_cast<u16>(m.players.size());
    Realm r = new_realm(id, n.name, RealmKind::Nation, slot++);
    r.flag_name = n.flag;
    const i32 x = n.coordinates.x, y = n.coordinates.y;
    if (x >= 0 && y >= 0 && static_cast<u32>(x) < map.width && static_cast<u32>(y) < map.height) {
      r.home_tile = static_cast<u32>(y) * map.width + static_cast<u32>(x);
    }
    m.players.push_back(std::move(r));
  }
}

void create_tribes(Match& m, MatchRng& main, u16& slot) {
  for (u64 j = 1; j <= m.settings.bots; ++j) {
    const u64 adjective = main.below(TRIBE_ADJECTIVES.size());
    const u64 noun = main.below(TRIBE_NOUNS.size());
    const u16 id = static_cast<u16>(m.players.size());
    m.players.push_back(new_realm(id, tribe_name(adjective, noun, j), RealmKind::Tribe, slot++));
  }
}

void size_state(Match& m) {
  size_tile_state(m);
  m.realm_rules.assign(m.players.size(), RealmRules{});
  m.culture_requests.clear();
  for (const Realm& r : m.players) m.culture_requests.push_back(culture_for_lookup(r.name, m.settings.culture_for));
  m.spawn_phase = m.settings.spawn_phase_ticks > 0;
  if (m.settings.start_gate) m.gate = GateState{};
}

// The seats of a scenario: the human's and the seats' fixed starts, then the
// tribes drawn from the scenario's own stream, away from every start and from
// the points of the seats that enter later.
void scenario_seat_starts(Match& m) {
  const TileMap& map = *m.map;
  const Scenario& sc = *m.settings.scenario;
  ScenarioState& st = *m.scenario_state;
  if (sc.human.at && m.players.size() > 1) m.players[1].start = seat_start_tile(m, *sc.human.at);
  std::vector<u32> reserved;
  for (usize k = 0; k < st.seat_realms.size() && k < sc.seats.size(); ++k) {
    const std::optional<u32> tile = seat_start_tile(m, sc.seats[k].at);
    if (!sc.seats[k].enter_when) {
      m.players[st.seat_realms[k]].start = tile;
    } else if (tile) {
      reserved.push_back(*tile);
    }
  }
  const u64 area = u64{map.width} * map.height;
  const auto too_near = [&map](u32 a, u32 b) {
    const i64 dx = i64{map.x_of(a)} - map.x_of(b), dy = i64{map.y_of(a)} - map.y_of(b);
    const f64 d = det_sqrt(static_cast<f64>(dx * dx + dy * dy));
    return d == 0.0 || d < 30.0;
  };
  for (u16 id : st.tribe_realms) {
    for (int attempt = 0; attempt < 200; ++attempt) {
      u32 t = 0;
      if (area != 0) t = static_cast<u32>(st.rng.below(area));
      if (t >= map.tile_count() || !map.is_land(t)) continue;
      if (m.closed_on != 0 && m.closed_mask[t] != 0) continue;
      if (in_closed_circle(m, t)) continue;
      if (st.has_spawn_ring) {
        const i64 dx = i64{map.x_of(t)} - st.spawn_ring_x, dy = i64{map.y_of(t)} - st.spawn_ring_y;
        const i64 r = st.spawn_ring_r;
        if (dx * dx + dy * dy <= r * r) continue;
      }
      bool rejected = false;
      for (usize other = 1; other < m.players.size() && !rejected; ++other) {
        if (m.players[other].start) rejected = too_near(t, *m.players[other].start);
      }
      for (u32 p : reserved) rejected = rejected || too_near(t, p);
      if (rejected) continue;
      m.players[id].start = t;
      break;
    }
  }
}

void nation_and_tribe_starts(Match& m) {
  const TileMap& map = *m.map;
  for (usize id = 1; id < m.players.size(); ++id) {
    Realm& r = m.players[id];
    if (r.kind != RealmKind::Nation || !r.home_tile) continue;
    const u32 tile = nearest_land_tile(map, *r.home_tile, 40).value_or(*r.home_tile);
    if (map.is_land(tile)) r.start = tile;
  }

  const bool doomsday = m.settings.mode == Mode::Doomsday;
  const f64 scale = static_cast<f64>(nation_divisor(map.resolution));
  f64 spacing = std::max(2.0 / scale * 45.0, 30.0);
  if (doomsday) spacing = std::max(spacing, 60.0);
  const f64 spacing2 = spacing * spacing;
  const f64 gap = doomsday ? 60.0 : 30.0;
  std::vector<Position> spacing_points;
  std::vector<Zone> zones;
  if (m.settings.starts) {
    for (const StartPoint& p : m.settings.starts->points) spacing_points.push_back({p.x, p.y});
    zones = m.settings.starts->zones;
  }
  const u64 area = u64{map.width} * map.height;

  for (usize id = 1; id < m.players.size(); ++id) {
    const Realm& tribe = m.players[id];
    if (tribe.kind != RealmKind::Tribe || tribe.withdrawn || is_wardens(m, static_cast<u16>(id))) continue;
    for (int attempt = 0; attempt < 200; ++attempt) {
      u32 t = 0;
      if (area != 0) t = static_cast<u32>(m.rng.below(area));
      if (t >= map.tile_count() || !map.is_land(t)) continue;
      if (m.closed_on != 0 && m.closed_mask[t] != 0) continue;
      const i64 x = map.x_of(t), y = map.y_of(t);
      bool rejected = false;
      for (const Zone& z : zones) {
        const i64 dx = x - z.x, dy = y - z.y, r = z.r;
        if (dx * dx + dy * dy <= r * r) rejected = true;
      }
      for (usize other = 1; other < m.players.size() && !rejected; ++other) {
        const std::optional<u32> s = m.players[other].start;
        if (!s) continue;
        const i64 dx = x - map.x_of(*s), dy = y - map.y_of(*s);
        const f64 d = det_sqrt(static_cast<f64>(dx * dx + dy * dy));
        if (d == 0.0 || d < gap) rejected = true;
      }
      for (const Position& p : spacing_points) {
        const i64 dx = x - p.x, dy = y - p.y;
        if (static_cast<f64>(dx * dx + dy * dy) < spacing2) rejected = true;
      }
      if (rejected) continue;
      m.players[id].start = t;
      break;
    }
  }
}

}  // namespace

std::string tribe_name(usize adjective, usize noun, u64 number) {
  std::string name(TRIBE_ADJECTIVES[adjective]);
  name += ' ';
  name += TRIBE_NOUNS[noun];
  name += ' ';
  name += std::to_string(number);
  return name;
}

Realm new_realm(u16 id, std::string name, RealmKind kind, u16 slot) {
  Realm r;
  r.id = id;
  r.name = std::move(name);
  r.kind = kind;
  r.slot = slot;
  r.troop_ratio = kind == RealmKind::Player ? 0.8 : 0.5;
  r.attack_ratio = kind == RealmKind::Tribe ? 0.05 : 0.2;
  r.seated = true;
  return r;
}

ScenarioState build_scenario_roster(const Scenario& scenario, const Settings& settings, std::vector<Realm>& realms) {
  ScenarioState state;
  state.scale = nation_divisor(scenario.res);
  MatchRng rng = MatchRng::seeded(settings.seed ^ SCENARIO_STREAM_KEY);
  realms.push_back(new_realm(static_cast<u16>(realms.size()), scenario.human.name, RealmKind::Player, 0));
  u16 slot = 1;
  for (const SeatSpec& seat : scenario.seats) {
    const RealmKind kind = seat.kind == SeatKind::Nation ? RealmKind::Nation : RealmKind::Tribe;
    const u16 id = static_cast<u16>(realms.size());
    realms.push_back(new_realm(id, seat.name, kind, seat.color.value_or(slot)));
    state.seat_realms.push_back(id);
    slot += 1;
  }
  for (u64 j = 0; j < settings.bots; ++j) {
    std::string name;
    if (j < scenario.tribe_names.size()) {
      name = scenario.tribe_names[j];
    } else {
      const u64 o1 = rng.next_u64();
      const u64 o2 = rng.next_u64();
      name = tribe_name(o1 % TRIBE_ADJECTIVES.size(), o2 % TRIBE_NOUNS.size(), j + 1);
    }
    const u16 id = static_cast<u16>(realms.size());
    realms.push_back(new_realm(id, std::move(name), RealmKind::Tribe, slot));
    state.tribe_realms.push_back(id);
    slot += 1;
  }
  for (UnitKind k : scenario.locked) state.locked.push_back(static_cast<u8>(k));
  state.beat_counts_a.assign(scenario.beats.size(), 0);
  state.beat_counts_b.assign(scenario.beats.size(), 0);
  for (const SeatSpec& seat : scenario.seats) {
    SeatFlags f;
    f.asleep = seat.ai.asleep_until.has_value();
    f.peaceful = seat.ai.peaceful_until.has_value();
    f.waiting = seat.enter_when.has_value();
    f.asleep_pending = f.asleep;
    f.peaceful_pending = f.peaceful;
    state.seat_flags.push_back(f);
  }
  if (scenario.human.spawn_ring) {
    const Ring& ring = *scenario.human.spawn_ring;
    state.has_spawn_ring = true;
    state.spawn_ring_x = ring.at.x / state.scale;
    state.spawn_ring_y = ring.at.y / state.scale;
    state.spawn_ring_r = scenario_radius(ring.r, state.scale);
  }
  for (const Ring& ring : scenario.wild) {
    state.wild.push_back(WildCircle{ring.at.x / state.scale, ring.at.y / state.scale, scenario_radius(ring.r, state.scale)});
  }
  state.rng = rng;
  return state;
}

u8 culture_for_lookup(std::string_view name, std::span<const CultureFor> entries) {
  for (usize i = entries.size(); i-- > 0;) {
    if (equal_ignoring_ascii_case(entries[i].first, name)) return static_cast<u8>(entries[i].second);
  }
  return 255;
}

void form_teams(Match& m) {
  const Settings& s = m.settings;
  if (s.vs_ai) {
    for (usize id = 1; id < m.players.size(); ++id) {
      Realm& r = m.players[id];
      if (r.kind == RealmKind::Player || r.kind == RealmKind::Nation) {
        r.in_team = true;
        r.team = r.kind == RealmKind::Player ? 0 : 1;
      }
    }
  } else if (s.teams > 0) {
    if (!s.team_of.empty()) {
      assign_teams(m);
    } else {
      for (usize id = 1; id < m.players.size(); ++id) {
        m.players[id].in_team = true;
        m.players[id].team = id == 1 ? 0 : static_cast<u8>((id - 1) % s.teams);
      }
    }
  }
}

void place_flag(Match& m) {
  const TileMap& map = *m.map;
  if (m.settings.mode != Mode::CaptureTheFlag || !m.settings.starts || !m.settings.starts->objective) return;
  const Position p = *m.settings.starts->objective;
  if (p.x < 0 || p.y < 0 || static_cast<u32>(p.x) >= map.width || static_cast<u32>(p.y) >= map.height) return;
  const std::optional<u32> tile = nearest_land_tile(map, static_cast<u32>(p.y) * map.width + static_cast<u32>(p.x), 40);
  if (tile && map.is_land(*tile)) place_flag_wardens(m, *tile);
}

void assign_teams(Match& match) {
  const Settings& s = match.settings;
  std::vector<u32> counts(s.teams, 0);
  std::vector<u16> waiting;
  std::vector<u16> nations;
  u64 player = 0;
  for (usize id = 1; id < match.players.size(); ++id) {
    Realm& r = match.players[id];
    r.in_team = false;
    if (r.kind == RealmKind::Player) {
      if (player < s.team_of.size() && s.team_of[player] < s.teams) {
        r.in_team = true;
        r.team = s.team_of[player];
        counts[r.team] += 1;
      } else {
        waiting.push_back(r.id);
      }
      player += 1;
    } else if (r.kind == RealmKind::Nation && s.ai_teams != AiTeams::Own) {
      nations.push_back(r.id);
    }
  }
  if (nations.size() > 1) {
    MatchRng teams_stream = MatchRng::seeded(s.seed ^ TEAMS_STREAM_KEY);
    teams_stream.shuffle(std::span<u16>(nations));
  }
  waiting.insert(waiting.end(), nations.begin(), nations.end());
  for (u16 id : waiting) {
    Realm& r = match.players[id];
    r.in_team = true;
    if (s.teams == 1) {
      r.team = 0;
      continue;
    }
    usize smallest = 0;
    for (usize t = 1; t < counts.size(); ++t) {
      if (counts[t] < counts[smallest]) smallest = t;
    }
    r.team = static_cast<u8>(smallest);
    counts[smallest] += 1;
  }
}

void assign_realm_cultures(Match& match) {
  if (!match.settings.cultures) return;
  MatchRng stream = MatchRng::seeded(match.settings.seed ^ CULTURE_STREAM_KEY);
  std::array<u8, 6> bag{};
  usize left = 0;
  for (usize id = 1; id < match.players.size(); ++id) {
    Realm& r = match.players[id];
    if (r.kind != RealmKind::Nation) {
      r.culture = Culture::None;
      continue;
    }
    if (left == 0) {
      bag = {1, 2, 3, 4, 5, 6};
      stream.shuffle(std::span<u8>(bag));
      left = bag.size();
    }
    left -= 1;
    r.culture = static_cast<Culture>(bag[left]);
  }
  for (const CultureFor& entry : match.settings.culture_for) {
    for (usize id = 1; id < match.players.size(); ++id) {
      Realm& r = match.players[id];
      if (r.kind == RealmKind::Tribe) continue;
      if (entry.first == "*" || equal_ignoring_ascii_case(entry.first, r.name)) r.culture = entry.second;
    }
  }
  for (usize id = 1; id < match.players.size(); ++id) {
    const Culture c = match.players[id].culture;
    if (c != Culture::None) set_realm_culture(match, static_cast<u16>(id), c);
  }
}

// A Neighbours match whose outsiders come on islands plays on its own copy of
// the map with the islands risen, and keeps the bytes they changed and the last
// island refused; every other match shares the map.
void place_map(Match& m, std::shared_ptr<const TileMap> map) {
  const Settings& settings = m.settings;
  const bool islands = settings.mode == Mode::Neighbours && settings.outsiders &&
                       std::any_of(settings.outsiders->cast.begin(), settings.outsiders->cast.end(),
                                   [](const Outsider& o) { return std::holds_alternative<Entry::Island>(o.how.value); });
  if (!islands) {
    m.map = std::move(map);
    return;
  }
  auto own = std::make_shared<TileMap>(*map);
  RisenIslands risen = raise_outsider_islands(*own, settings);
  m.risen_tiles = std::move(risen.changes);
  m.island_tiles = std::move(risen.tiles);
  m.island_refusal = std::move(risen.refusal);
  m.map = std::move(own);
}

Result<Match> build_match(std::shared_ptr<const TileMap> map, Settings settings) {
  WQ_ASSERT(map != nullptr, "a match needs a map");
  settings = settings_for_mode(std::move(settings), map->name);
  if (auto refusal = mode_data_refusal(settings, map->name)) return fail(std::move(*refusal));
  if (auto refusal = roster_refusal(settings, *map)) return fail(std::move(*refusal));
  // The map loader refuses a grid too large for the water routes, so one that
  // reaches a match is a broken invariant.
  if (const Result<void> limits = check_water_route_limits(map->width, map->height); !limits)
    wq::panic(limits.error().message());

  Match m;
  m.settings = std::move(settings);
  place_map(m, std::move(map));
  m.water_routes = build_water_routes(*m.map);
  m.navy->sea_router = WQ_TRY(prepare_sea_router(*m.map));
  size_rail_counts(m);
  m.players.push_back(new_realm(0, "Nobody", RealmKind::Tribe, 0));

  MatchRng main = MatchRng::seeded(m.settings.seed);
  if (m.settings.scenario) {
    m.scenario_state = build_scenario_roster(*m.settings.scenario, m.settings, m.players);
  } else {
    u16 slot = 0;
    for (const std::string& name : m.settings.humans) {
      const u16 id = static_cast<u16>(m.players.size());
      m.players.push_back(new_realm(id, name, RealmKind::Player, slot++));
    }
    if (m.settings.nations > 0) create_nations(m, main, slot);
    create_tribes(m, main, slot);
  }

  form_teams(m);
  size_state(m);
  m.rng = main;

  assign_realm_cultures(m);

  place_flag(m);
  add_outsiders(m);
  close_first_ring(m);
  if (m.scenario_state) {
    scenario_seat_starts(m);
  } else {
    nation_and_tribe_starts(m);
  }
  if (m.settings.spawn_phase_ticks == 0) place_starts(m);
  return m;
}

}  // namespace wq::sim
