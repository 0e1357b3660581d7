// Prints digests of deterministic computations, one line each. The same source
// built by different compilers and at different optimisation levels must print
// the same lines; test.sh compares them.
//
// `detcheck --headless --map-folder DIR [--res full|4x|16x] --bots N [--nations N]
// --seed S --ticks T --hash-log FILE [--report-every N --report FILE]` runs, from
// the simulation alone, the match that `velmora --headless --map MAP --bots N
// [--nations N] --seed S --ticks T` runs on the map in DIR, and writes the same
// hash log: one line per
// step, "STEP HASH". With a report file it also keeps the run statistics, the
// Wanderburg, space and airlift tallies, the warhead price audit, the culture
// census (kept whether or not the match deals cultures) and the mode-AI census,
// and writes the report blocks with their Wanderburg sections, census lines and
// price lines: each periodic one under its header, then the final one with the
// North Korea lines, then the airlift census, the space lines, the wars, pacts
// and mode-AI lines, the culture report, the census and closing lines and the
// final price lines. The determinism script compares
// these files across compilers, and the hash logs with velmora's.

#include <bit>
#include <charconv>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/json.h"
#include "wq_base/numfmt.h"
#include "wq_base/types.h"

#ifdef WQ_HAVE_REPORT
#include "wq_report/culture_census.h"
#include "wq_report/headless_airlift.h"
#include "wq_report/headless_doomsday.h"
#include "wq_report/headless_flag.h"
#include "wq_report/headless_modeai.h"
#include "wq_report/headless_tour.h"
#include "wq_report/headless_whiteout.h"
#include "wq_report/nuke_price_audit.h"
#include "wq_report/report.h"
#include "wq_report/report_text.h"
#include "wq_report/run_stats.h"
#include "wq_report/space_tally.h"
#include "wq_report/wanderburg_tally.h"
#endif
#ifdef WQ_HAVE_SIM
#include "wq_sim/detmath.h"
#include "wq_sim/event.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/scenario.h"
#include "wq_sim/setup/settings.h"
#include "wq_sim/war/attack.h"
#endif

namespace {

using wq::u64;

// FNV-1a over the bytes of a text.
struct Digest {
  u64 h = 0xcbf29ce484222325ull;
  void add(std::string_view s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
  }
};

// A small xorshift stream to produce varied inputs without platform maths.
struct Stream {
  u64 s = 0x9e3779b97f4a7c15ull;
  u64 next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
};

void number_printers() {
  Digest d;
  Stream st;
  for (int i = 0; i < 200000; ++i) {
    u64 bits = st.next();
    double v = std::bit_cast<double>(bits);
    std::string s;
    wq::append_json(s, v);
    s += ' ';
    wq::append_debug(s, v);
    s += ' ';
    wq::append_display(s, static_cast<double>(static_cast<wq::i64>(bits >> 12)) / 1024.0);
    s += ' ';
    wq::append_fixed(s, static_cast<double>(static_cast<wq::i64>(bits >> 20)) / 3.0, 1);
    d.add(s);
  }
  std::printf("number printers %016llx\n", static_cast<unsigned long long>(d.h));
}

void json_writer() {
  Digest d;
  Stream st;
  for (int i = 0; i < 20000; ++i) {
    wq::json::Value obj = wq::json::Value::object();
    // One draw per statement: the order in which function arguments are
    // evaluated differs between compilers.
    std::string key = "a" + std::to_string(st.next() % 50);
    double share = static_cast<double>(st.next() % 100000) / 7.0;
    obj.set(key, wq::json::Value(share));
    obj.set("b", wq::json::Value(std::to_string(st.next())));
    wq::json::Value arr = wq::json::Value::array();
    for (int k = 0; k < 5; ++k) arr.push_back(wq::json::Value(st.next() >> 3));
    obj.set("c", std::move(arr));
    std::string text = obj.dump();
    auto back = wq::json::parse_tree(text);
    d.add(text);
    d.add(back && *back == obj ? "=" : "!");
  }
  std::printf("json writer %016llx\n", static_cast<unsigned long long>(d.h));
}

#ifdef WQ_HAVE_SIM

void add_bits(Digest& d, double v) {
  u64 b = std::bit_cast<u64>(v);
  char buf[8];
  for (int k = 0; k < 8; ++k) buf[k] = static_cast<char>(b >> (8 * k));
  d.add(std::string_view(buf, 8));
}

void add_word(Digest& d, u64 w) {
  char buf[8];
  for (int k = 0; k < 8; ++k) buf[k] = static_cast<char>(w >> (8 * k));
  d.add(std::string_view(buf, 8));
}

// The simulation's exponential, logarithm and square root over the range the
// rules use, plus arbitrary bit patterns (subnormals, infinities, NaNs).
void det_maths() {
  using namespace wq::sim;
  Digest exp_d, ln_d, sqrt_d;
  Stream st;
  for (int i = 0; i < 300000; ++i) {
    // An argument in [-760, 760) from 53 random bits, exact in binary64.
    u64 draw = st.next();
    double x = static_cast<double>(draw >> 11) * 0x1p-53 * 1520.0 - 760.0;
    add_bits(exp_d, det_exp(x));
    u64 raw = st.next();
    double any = std::bit_cast<double>(raw);
    add_bits(exp_d, det_exp(any));
    add_bits(ln_d, det_ln(any));
    add_bits(ln_d, det_ln(x));
    add_bits(sqrt_d, det_sqrt(any));
    add_bits(sqrt_d, det_sqrt(static_cast<double>(raw >> 40)));
  }
  std::printf("det_exp %016llx\n", static_cast<unsigned long long>(exp_d.h));
  std::printf("det_ln %016llx\n", static_cast<unsigned long long>(ln_d.h));
  std::printf("det_sqrt %016llx\n", static_cast<unsigned long long>(sqrt_d.h));
}

// The match generator: seeding, raw draws, remainders, uniform draws, shuffles.
void match_rng() {
  using namespace wq::sim;
  Digest d;
  Stream st;
  for (int seed = 0; seed < 2000; ++seed) {
    MatchRng r = MatchRng::seeded(st.next());
    for (int k = 0; k < 20; ++k) add_word(d, r.next_u64());
    for (u64 n = 1; n < 60; ++n) add_word(d, r.below(n * n * n + 1));
    for (int k = 0; k < 20; ++k) add_bits(d, r.uniform());
    int items[37];
    for (int k = 0; k < 37; ++k) items[k] = k;
    r.shuffle(std::span<int>(items));
    for (int v : items) add_word(d, static_cast<u64>(v));
    for (u64 w : r.s) add_word(d, w);
  }
  std::printf("match rng %016llx\n", static_cast<unsigned long long>(d.h));
}

// The synthetic map (floating-point shape), its derived layers and water
// routes, distances and the falloff walk that draws from the generator.
void map_geometry() {
  using namespace wq::sim;
  Digest d;
  for (wq::u32 size : {37u, 256u, 601u}) {
    TileMap m = synthetic_map(size, size / 2 + 3);
    d.add(std::string_view(reinterpret_cast<const char*>(m.terrain.data()), m.terrain.size()));
    for (wq::u32 v : m.land_sizes) add_word(d, v);
    WaterRoutes r = build_water_routes(m);
    for (wq::u32 v : r.first_node) add_word(d, v);
    for (wq::u32 v : r.edge_to) add_word(d, v);
    Stream st;
    MatchRng rng = MatchRng::seeded(size);
    for (int k = 0; k < 2000; ++k) {
      wq::u32 a = static_cast<wq::u32>(st.next() % m.tile_count());
      wq::u32 b = static_cast<wq::u32>(st.next() % m.tile_count());
      add_bits(d, tile_distance(m, a, b));
      if (k % 50 == 0)
        for (wq::u32 t : tiles_within_falloff(m, a, 3, 12, rng)) add_word(d, t);
    }
    for (wq::u64 w : rng.s) add_word(d, w);
  }
  std::printf("map geometry %016llx\n", static_cast<unsigned long long>(d.h));
}

// A hand-built match, filled from the match generator and the simulation's own
// maths, stepped tick by tick; the state hash after every step. (The tick itself
// only advances the clock for now; the hash reads every part of the record.)
void match_hash_sequence() {
  using namespace wq::sim;
  using wq::u16;
  using wq::u32;
  Digest d;
  for (u32 round = 0; round < 3; ++round) {
    Match m;
    m.map = std::make_shared<const TileMap>(synthetic_map(97 + round * 40, 61));
    size_tile_state(m);
    const wq::usize n = m.map->tile_count();
    m.rng = MatchRng::seeded(0xD5EED + round);
    m.players.resize(9);
    m.realm_rules.resize(9);
    MatchRng fill = MatchRng::seeded(round);
    for (u16 r = 1; r < 9; ++r) {
      Realm& realm = m.players[r];
      realm.id = r;
      realm.seated = realm.alive = true;
      // One draw per statement: argument order differs between compilers.
      const double draw = fill.uniform();
      realm.troops = det_exp(draw * 12.0);
      realm.gold = det_sqrt(realm.troops) * 3.0;
      realm.troop_ratio = 0.8;
      realm.attack_ratio = det_ln(1.0 + draw);
    }
    for (u32 t = 0; t < n; ++t) {
      if (!m.map->is_land(t)) continue;
      const u16 owner = static_cast<u16>(fill.below(9));
      m.tile_owner[t] = owner;
      if (owner == 0) continue;
      m.players[owner].tiles += 1;
    }
    rebuild_borders(m);
    for (u32 k = 0; k < 40; ++k) {
      Unit u;
      u.index = k;
      u.tile = static_cast<u32>(fill.below(n));
      u.owner = static_cast<u16>(1 + k % 8);
      u.alive = k % 5 != 4;
      if (k % 3 == 0) {
        UnitData::Fighter wing;
        wing.x = det_sqrt(static_cast<double>(u.tile));
        wing.y = fill.uniform() * 100.0;
        u.kind = UnitKind::Fighter;
        u.data = wing;
      } else {
        u.kind = UnitKind::City;
        u.data = UnitData::Structure{.level = 1 + k % 4};
      }
      m.units.push_back(u);
    }
    const double ratio = det_exp(-0.5);
    m.diplomacy->opinion[{1, 2}] = ratio;
    m.diplomacy->opinion[{2, 1}] = -ratio;
    for (int step = 0; step < 30; ++step) {
      step_match(m, {});
      add_word(d, match_state_hash(m));
    }
  }
  std::printf("match hash sequence %016llx\n", static_cast<unsigned long long>(d.h));
}

// Matches built from settings on a synthetic map: one human, ten tribes, a few
// named nations, no start phase. Prints each realm (name, team, start, the size
// of its start area), the generator's state and the state hash.
void built_matches() {
  using namespace wq::sim;
  for (wq::u64 seed : {1ull, 0xC0FFEEull, 0x5EEDF00Dull}) {
    TileMap map = synthetic_map(240, 160);
    map.nations = {{"Orlan", "or", {60, 50}}, {"Bastia", "ba", {180, 110}}, {"Corvo", "co", {120, 30}}};
    Settings s;
    s.seed = seed;
    s.bots = 10;
    s.nations = 2;
    s.humans = {"You"};
    s.spawn_phase_ticks = 0;
    s.teams = seed == 1 ? 0 : 3;
    wq::Result<Match> built = build_match(std::make_shared<const TileMap>(std::move(map)), s);
    if (!built) {
      std::printf("build match %016llx refused: %s\n", static_cast<unsigned long long>(seed), built.error().chained().c_str());
      continue;
    }
    const Match& m = *built;
    std::printf("build match %016llx\n", static_cast<unsigned long long>(seed));
    for (const Realm& r : m.players) {
      if (r.id == 0) continue;
      const long long start = r.start ? static_cast<long long>(*r.start) : -1;
      const int team = r.in_team ? r.team : -1;
      std::printf("  realm %u %s team %d start %lld tiles %u\n", r.id, r.name.c_str(), team, start, r.tiles);
    }
    std::printf("  rng %016llx %016llx %016llx %016llx\n", static_cast<unsigned long long>(m.rng.s[0]),
                static_cast<unsigned long long>(m.rng.s[1]), static_cast<unsigned long long>(m.rng.s[2]),
                static_cast<unsigned long long>(m.rng.s[3]));
    std::printf("  hash %016llx\n", static_cast<unsigned long long>(match_state_hash(m)));
  }
}

// An economy match: one human and six tribes with a start phase of 20 ticks;
// the human (with endless gold) picks a start, builds Cities and Factories,
// moves its troop slider and upgrades, for 400 ticks. Prints the digest of the
// hash sequence, the human's troops and workers, a tribe's gold and the units.
void economy_hash_sequence() {
  using namespace wq::sim;
  using wq::u32;
  Settings s;
  s.seed = 0xEC0;
  s.bots = 6;
  s.nations = 0;
  s.humans = {"You"};
  s.spawn_phase_ticks = 20;
  s.infinite_gold = true;  // the human's gold; the tribes earn theirs
  wq::Result<Match> built = build_match(std::make_shared<const TileMap>(synthetic_map(200, 140)), s);
  if (!built) {
    std::printf("economy match refused: %s\n", built.error().chained().c_str());
    return;
  }
  Match& m = *built;
  const TileMap& map = *m.map;
  const u32 start = 70 * map.width + 100;
  Digest d;
  for (u32 step = 0; step < 400; ++step) {
    std::vector<Intent> orders;
    if (step == 0) orders.push_back({1, Action::Spawn{.tile = start}});
    if (step == 5) orders.push_back({1, Action::SetTroopRatio{.ratio = 0.35}});
    if (step >= 30 && step % 50 == 30 && m.players[1].start) {
      // Around the start the spawn phase gave: a City raised level by level, a
      // Factory and a Defense Post, and one order that is always refused.
      const u32 home = *m.players[1].start;
      orders.push_back({1, Action::Build{.kind = UnitKind::City, .tile = home}});
      if (step == 80) orders.push_back({1, Action::Build{.kind = UnitKind::Factory, .tile = home + 4}});
      if (step == 130) orders.push_back({1, Action::Build{.kind = UnitKind::DefensePost, .tile = home - 4 * map.width}});
      orders.push_back({1, Action::Build{.kind = UnitKind::Port, .tile = home + 1}});
    }
    if (step == 333) orders.push_back({1, Action::Emote{.text = "steady"}});
    const std::vector<Event>& events = step_match(m, orders);
    add_word(d, match_state_hash(m));
    add_word(d, events.size());
  }
  const Realm& you = m.players[1];
  std::printf("economy hash sequence %016llx tick %u troops %s workers %s tribe gold %s units %zu\n",
              static_cast<unsigned long long>(d.h), m.tick, wq::fmt_debug(you.troops).c_str(),
              wq::fmt_debug(you.workers).c_str(), wq::fmt_debug(m.players[2].gold).c_str(), m.units.size());
}


// A match that plays itself: twenty tribes and no humans on a synthetic
// 400 × 300 map, 5,000 ticks with no orders but the tribes' own. Prints the
// state hash every 100 ticks, then who stands where at the end.
void bot_match_hash_sequence() {
  using namespace wq::sim;
  using wq::u16;
  using wq::u32;
  Settings s;
  s.seed = 7;
  s.bots = 20;
  s.nations = 0;
  s.humans = {};
  s.spawn_phase_ticks = 0;
  wq::Result<Match> built = build_match(std::make_shared<const TileMap>(synthetic_map(400, 300)), s);
  if (!built) {
    std::printf("bot match refused: %s\n", built.error().chained().c_str());
    return;
  }
  Match& m = *built;
  Digest d;
  for (u32 step = 1; step <= 5000; ++step) {
    step_match(m, {});
    const u64 h = match_state_hash(m);
    add_word(d, h);
    if (step % 100 == 0) std::printf("bot match tick %u hash %016llx\n", m.tick, static_cast<unsigned long long>(h));
  }
  u32 alive = 0;
  for (const Realm& r : m.players) alive += r.id != 0 && r.alive ? 1 : 0;
  const std::vector<u16> standing = standings_realm_ids(m);
  const long long winner = m.winner ? static_cast<long long>(*m.winner) : -1;
  std::printf("bot match sequence %016llx alive %u leader %u tiles %u winner %lld\n",
              static_cast<unsigned long long>(d.h), alive, standing.empty() ? 0u : standing[0],
              standing.empty() ? 0u : m.players[standing[0]].tiles, winner);
}

using namespace wq::sim;

// A scripted match: built from its settings on a synthetic map, armed by its
// script, then played tick by tick with the script's orders (`next` is the tick
// the step makes) until 1500 steps or, if the script says so, the win. Prints
// "NAME DIGEST tick T", the script's own counts, and a line per realm.
struct Script {
  const char* name;
  Settings settings;
  wq::u32 width = 160, height = 100;
  bool until_win = true;
  bool seated_column = true;  // each realm line tells whether the realm is seated
  bool gold_column = false;   // ... and its gold
  std::function<void(Match&)> arm = {};
};

using ScriptOrders = std::function<void(const Match&, wq::u32 next, std::vector<Intent>&)>;

void run_scripted(const Script& script, const ScriptOrders& orders_fn, const std::function<void(const Event&)>& on_event,
                  const std::function<void(const Match&)>& print_counts) {
  wq::Result<Match> built =
      build_match(std::make_shared<const TileMap>(synthetic_map(script.width, script.height)), script.settings);
  if (!built) {
    std::printf("%s refused: %s\n", script.name, built.error().chained().c_str());
    return;
  }
  Match& m = *built;
  if (script.arm) script.arm(m);
  Digest d;
  for (wq::u32 step = 0; step < 1500 && !(script.until_win && m.winner); ++step) {
    std::vector<Intent> orders;
    orders_fn(m, m.tick + 1, orders);
    for (const Event& e : step_match(m, orders)) on_event(e);
    add_word(d, match_state_hash(m));
  }
  std::printf("%s %016llx tick %u", script.name, static_cast<unsigned long long>(d.h), m.tick);
  print_counts(m);
  std::printf("\n");
  for (const Realm& r : m.players) {
    if (r.id == 0) continue;
    std::printf("  realm %u", r.id);
    if (script.seated_column) std::printf(" seated %d", r.seated ? 1 : 0);
    std::printf(" tiles %u troops %s", r.tiles, wq::fmt_debug(r.troops).c_str());
    if (script.gold_column) std::printf(" gold %s", wq::fmt_debug(r.gold).c_str());
    std::printf("\n");
  }
}

// The settings of a scripted match: the given seats, no tribes or nations, no
// spawn phase and no spawn immunity.
Settings script_settings(wq::u64 seed, std::vector<std::string> humans) {
  Settings s;
  s.seed = seed;
  s.bots = 0;
  s.nations = 0;
  s.humans = std::move(humans);
  s.spawn_phase_ticks = 0;
  s.spawn_immunity_ticks = 0;
  return s;
}

// A scripted war on a built match, played through the step with orders: every
// realm claims free land, then realm 1 goes to war with its neighbours and
// realm 2 calls an attack off. The state hash after every tick, the events of
// the land war counted, and where the land ended up.
void scripted_war() {
  using wq::u16;
  using wq::u32;
  u32 started = 0, ended = 0, reports = 0, refused = 0;
  run_scripted(
      {.name = "scripted war", .settings = script_settings(0xA77AC4, {"North", "South", "East", "West"})},
      [](const Match& m, u32 next, std::vector<Intent>& orders) {
        for (u16 r = 1; r < m.players.size(); ++r) {
          if (!m.players[r].seated) continue;
          if (next % 25 == 1) orders.push_back({r, Action::AutoExpand{}});
        }
        if (next == 240) orders.push_back({1, Action::SetAttackRatio{.ratio = 0.6}});
        if (next >= 250 && next % 40 == 0 && m.players[1].seated) {
          for (u16 foe = 2; foe < m.players.size(); ++foe) {
            const std::vector<u32> facing = border_tiles_facing(m, 1, foe, 1);
            if (!facing.empty()) orders.push_back({1, Action::Attack{.tile = facing[0]}});
          }
        }
        if (next == 420) {
          for (const AttackState& a : m.attacks) {
            if (a.attacker == 2 && !a.finished) {
              orders.push_back({2, Action::Retreat{.attack = a.id}});
              break;
            }
          }
        }
      },
      [&](const Event& e) {
        started += e.is<events::AttackStarted>() ? 1 : 0;
        ended += e.is<events::AttackEnded>() ? 1 : 0;
        reports += e.is<events::AttackTick>() ? 1 : 0;
        refused += e.is<events::Refused>() ? 1 : 0;
      },
      [&](const Match& m) {
        std::printf(" started %u ended %u reports %u refused %u winner %d", started, ended, reports, refused,
                    m.winner ? int{*m.winner} : -1);
      });
}

// Four realms expand, then each builds two Cities, a Factory and an Airport on
// its land (the rail net links them and the Factory sends trains), realm 3
// raises a SAM Launcher and embargoes realm 1, and at tick 700 realm 4
// surrenders and its land drains back to Nobody. The state hash after every
// tick and the counts of the trains' stops, the planes' trades, the SAMs' shots
// and the tiles released.
void scripted_rails() {
  using wq::u16;
  using wq::u32;
  using wq::usize;
  // Tiles of the realm at least 20 apart, in tile order.
  const auto spread = [](const Match& m, u16 realm, usize count) {
    const TileMap& map = *m.map;
    std::vector<u32> out;
    for (u32 t = 0; t < map.tile_count() && out.size() < count; ++t) {
      if (m.tile_owner[t] != realm || !map.is_land(t)) continue;
      bool apart = true;
      for (u32 o : out) {
        const wq::i64 dx = wq::i64{map.x_of(t)} - map.x_of(o), dy = wq::i64{map.y_of(t)} - map.y_of(o);
        apart = apart && dx * dx + dy * dy >= 400;
      }
      if (apart) out.push_back(t);
    }
    return out;
  };
  u32 stops = 0, trades = 0, shots = 0, refused = 0, released = 0, last_tiles = 0;
  // Realm 4's land lost since the last look, once it has surrendered.
  const auto count_released = [&](const Match& m) {
    const u32 now = m.players[4].tiles;
    if (m.tick > 700 && now < last_tiles) released += last_tiles - now;
    last_tiles = now;
  };
  run_scripted(
      {.name = "scripted rails",
       .settings = script_settings(0x2A115, {"North", "South", "East", "West"}),
       .width = 200,
       .height = 120,
       .gold_column = true,
       .arm = [](Match& m) {
         for (u16 r = 1; r <= 4; ++r) m.players[r].gold = 50'000'000.0;
       }},
      [&](const Match& m, u32 next, std::vector<Intent>& orders) {
        count_released(m);
        for (u16 r = 1; r <= 4; ++r) {
          if (m.players[r].seated && next < 300 && next % 25 == 1) orders.push_back({r, Action::AutoExpand{}});
        }
        if (next == 320) {
          static constexpr UnitKind KINDS[] = {UnitKind::City, UnitKind::Factory, UnitKind::City, UnitKind::Airport,
                                               UnitKind::SamLauncher};
          for (u16 r = 1; r <= 4; ++r) {
            const std::vector<u32> tiles = spread(m, r, r == 3 ? 5 : 4);
            for (usize i = 0; i < tiles.size(); ++i) {
              orders.push_back({r, Action::Build{.kind = KINDS[i], .tile = tiles[i]}});
            }
          }
          orders.push_back({3, Action::Embargo{.target = 1, .on = true}});
        }
        if (next == 700) orders.push_back({4, Action::Surrender{}});
      },
      [&](const Event& e) {
        stops += e.is<events::TrainArrived>() || e.is<events::TroopsDelivered>() ? 1 : 0;
        trades += e.is<events::TradeCompleted>() ? 1 : 0;
        shots += e.is<events::SamFired>() ? 1 : 0;
        refused += e.is<events::Refused>() ? 1 : 0;
      },
      [&](const Match& m) {
        count_released(m);
        std::printf(" rails %zu stops %u trades %u shots %u released %u refused %u", m.rails.size(), stops, trades,
                    shots, released, refused);
      });
}

// A match of six realms, one of each culture, opened by the culture openers
// and played with orders: they expand, Poland attacks its neighbours and sends
// the Winged Hussars with its first attack on a realm, Egypt plays Dates and
// Milk, Switzerland its Réduit, and the Korean Leader walks. The state hash
// after every tick and the counts of the items played and ended.
void scripted_cultures() {
  using wq::u16;
  using wq::u32;
  Settings s = script_settings(0xC0175, {"Egypt", "Poland", "Switzerland", "Greece", "Usa", "Korea"});
  s.bots = 4;
  s.culture_for = {{"Egypt", Culture::Egypt}, {"Poland", Culture::Poland}, {"Switzerland", Culture::Switzerland},
                   {"Greece", Culture::Greece}, {"Usa", Culture::Usa},       {"Korea", Culture::NorthKorea}};
  s.cultures = true;
  u32 used = 0, ended = 0, refused = 0;
  bool hussars = false;
  run_scripted(
      {.name = "scripted cultures", .settings = std::move(s), .gold_column = true},
      [&](const Match& m, u32 next, std::vector<Intent>& orders) {
        for (u16 r = 1; r <= 6; ++r) {
          if (m.players[r].seated && next % 25 == 1) orders.push_back({r, Action::AutoExpand{}});
        }
        if (next >= 250 && next % 40 == 0 && m.players[2].seated) {
          for (u16 foe = 1; foe < m.players.size(); ++foe) {
            if (foe == 2) continue;
            const std::vector<u32> facing = border_tiles_facing(m, 2, foe, 1);
            if (!facing.empty()) orders.push_back({2, Action::Attack{.tile = facing[0]}});
          }
        }
        if (!hussars) {
          for (const AttackState& a : m.attacks) {
            if (a.attacker == 2 && a.target != 0 && !a.finished) {
              orders.push_back({2, Action::UseItem{.target = ItemTarget::Attack{a.id}}});
              hussars = true;
              break;
            }
          }
        }
        if (next == 300) orders.push_back({1, Action::UseItem{.target = ItemTarget::Nothing{}}});
        if (next == 600) orders.push_back({3, Action::UseItem{.target = ItemTarget::Nothing{}}});
        if (next == 400 && m.players[6].start) orders.push_back({6, Action::LeaderBunker{.enter = true}});
      },
      [&](const Event& e) {
        used += e.is<events::ItemUsed>() ? 1 : 0;
        ended += e.is<events::ItemEnded>() ? 1 : 0;
        refused += e.is<events::Refused>() ? 1 : 0;
      },
      [&](const Match&) { std::printf(" items used %u ended %u refused %u", used, ended, refused); });
}

// A Doomsday match armed by its opener, played with orders: every realm bombs
// its neighbour's start with Atoms and Hydrogen bombs, realm 1 sends up a laser
// and realm 2 a propaganda satellite against it. The state hash after every
// tick and the counts of what flew, fell and burnt.
void scripted_doomsday() {
  using wq::u16;
  using wq::u32;
  Settings s = script_settings(0xD00D5, {"North", "South", "East", "West"});
  s.mode = Mode::Doomsday;
  const auto arm = [](Match& m) {
    const u16 realms = static_cast<u16>(m.players.size() - 1);
    for (u16 r = 1; r <= realms; ++r) {
      for (TechId t : {TechId::Thermonuclear, TechId::Satellites, TechId::LaserSatellite, TechId::Propaganda,
                       TechId::AntiSatellite}) {
        m.realm_rules[r].research |= 1u << static_cast<u32>(t);
      }
    }
    for (const Unit& u : std::vector<Unit>(m.units)) {
      if (u.kind == UnitKind::MissileSilo) m.ready_rounds[u.tile] = 3;
    }
    // Realms 1 and 2 get a launch pad on a free tile of their land.
    for (u16 r : {u16{1}, u16{2}}) {
      for (u32 t = 0; t < m.tile_owner.size(); ++t) {
        if (m.tile_owner[t] != r || m.tile_unit[t] != 0) continue;
        create_unit(m, UnitKind::LaunchPad, r, t, UnitData::Structure{});
        break;
      }
    }
    // Realms 1 and 2 are at war from the start.
    m.diplomacy->blocked_pairs[{1, 2}] = 100'000;
    m.diplomacy->blocked_pairs[{2, 1}] = 100'000;
  };
  u32 launched = 0, exploded = 0, intercepted = 0, swept = 0, beamed = 0, refused = 0;
  run_scripted(
      {.name = "scripted doomsday",
       .settings = std::move(s),
       .width = 240,
       .height = 160,
       .until_win = false,
       .seated_column = false,
       .gold_column = true,
       .arm = arm},
      [](const Match& m, u32 next, std::vector<Intent>& orders) {
        const u16 realms = static_cast<u16>(m.players.size() - 1);
        for (u16 r = 1; r <= realms; ++r) {
          const u16 foe = static_cast<u16>(r % realms + 1);
          if (!m.players[r].alive || !m.players[foe].start) continue;
          if (next % 25 == 1) orders.push_back({r, Action::AutoExpand{}});
          const u32 bomb = u32{r} * 30;
          if (next >= 800 && next % 211 == bomb % 211) {
            orders.push_back({r, Action::Nuke{.kind = NukeKind::Atom, .tile = *m.players[foe].start}});
          }
          if (next == 1100 + bomb) {
            orders.push_back({r, Action::Nuke{.kind = NukeKind::Hydrogen, .tile = *m.players[foe].start}});
          }
        }
        if (next == 2) orders.push_back({1, Action::Launch{.kind = SatKind::Laser}});
        if (next == 3) orders.push_back({2, Action::Launch{.kind = SatKind::Beam}});
        if (next == 320 && m.players[2].start) orders.push_back({1, Action::AimLaser{.tile = *m.players[2].start}});
        if (next == 330) {
          for (const Unit& u : m.units) {
            if (u.alive && u.kind == UnitKind::Satellite && u.owner == 2) {
              orders.push_back({2, Action::UnitOrder{.unit = u.index, .order = SatOrder::Realm{1}}});
            }
          }
        }
      },
      [&](const Event& e) {
        launched += e.is<events::NukeLaunched>() ? 1 : 0;
        exploded += e.is<events::NukeExploded>() ? 1 : 0;
        intercepted += e.is<events::NukeIntercepted>() ? 1 : 0;
        swept += e.is<events::OrbitalStrike>() ? 1 : 0;
        beamed += e.is<events::Beamed>() ? 1 : 0;
        refused += e.is<events::Refused>() ? 1 : 0;
      },
      [&](const Match&) {
        std::printf(" launched %u exploded %u intercepted %u swept %u beamed %u refused %u", launched, exploded,
                    intercepted, swept, beamed, refused);
      });
}

// A match built from a scenario: a human with a start area and buildings, a
// nation asleep until its region is half lost, a tribe that enters at tick 200,
// a wild circle, three bot tribes with drawn names, and beats that repeat,
// grant, lock and unlock; the human expands twice. 1,500 ticks; the digest of
// the hash sequence, the beats' fire counts and each realm's land. The scenario
// is built here rather than read from its JSON: the other builds leave the JSON
// forms out (their reading is the tests' concern, not a compiler's).
wq::sim::Scenario checked_scenario() {
  using namespace wq::sim;
  const SeatRef player = SeatRef::Player{};
  const SeatRef mid = SeatRef::Seat{0};
  const SeatRef late = SeatRef::Seat{1};
  Scenario sc;
  sc.res = Resolution::Quarter;
  sc.tribe_names = {"Named"};
  sc.wild = {Ring{{240, 80}, 12}};
  sc.human.name = "Me";
  sc.human.at = Position{120, 80};
  sc.human.start = Start{.reach = 6,
                         .gold = 50000,
                         .structures = {{UnitKind::City, {120, 80}, 2}, {UnitKind::Port, {110, 80}, 1}}};
  SeatSpec nation{.name = "Mid", .kind = SeatKind::Nation, .at = {170, 80}, .start = {.reach = 8}};
  nation.ai.asleep_until = Cond(conds::Not{Box<Cond>(Cond(conds::RegionPermille{mid, {170, 80}, 10, 500}))});
  SeatSpec tribe{.name = "Late", .kind = SeatKind::Tribe, .at = {200, 40}, .start = {.reach = 4, .troops = 20000}};
  tribe.enter_when = Cond(conds::Any{{Cond(conds::Tick{200}), Cond(conds::Dead{mid})}});
  sc.seats = {nation, tribe};
  sc.beats = {
      Beat{.id = "pay",
           .when = Cond(conds::Alive{player}),
           .repeat_every = 100,
           .max_fires = 5,
           .then = {Effect(effects::Gold{player, 10000}), Effect(effects::Troops{late, 500})}},
      Beat{.id = "lock",
           .when = Cond(conds::Tick{50}),
           .then = {Effect(effects::Lock{UnitKind::City}),
                    Effect(effects::Grant{player, UnitKind::Factory, {126, 80}, 0})}},
      Beat{.id = "free",
           .when = Cond(conds::All{{Cond(conds::Fired{"lock"}), Cond(conds::Tick{400})}}),
           .then = {Effect(effects::Unlock{UnitKind::City}), Effect(effects::Tell{})}},
  };
  return sc;
}

void scenario_match() {
  using namespace wq::sim;
  using wq::u32;
  Settings s;
  s.seed = 0x5CE7;
  s.bots = 3;
  s.nations = 0;
  s.spawn_phase_ticks = 0;
  s.scenario = checked_scenario();
  wq::Result<Match> built = build_match(std::make_shared<const TileMap>(synthetic_map(160, 100)), s);
  if (!built) {
    std::printf("scenario match refused: %s\n", built.error().chained().c_str());
    return;
  }
  Match& m = *built;
  Digest d;
  u32 beats = 0;
  for (u32 step = 0; step < 1500 && !m.winner; ++step) {
    std::vector<Intent> orders;
    if (m.tick == 100 || m.tick == 700) orders.push_back({1, Action::AutoExpand{}});
    for (const Event& e : step_match(m, orders)) beats += e.is<events::ScenarioBeat>() ? 1 : 0;
    add_word(d, match_state_hash(m));
  }
  std::printf("scenario match %016llx tick %u beats %u fires", static_cast<unsigned long long>(d.h), m.tick, beats);
  for (u32 c : m.scenario_state->beat_counts_a) std::printf(" %u", c);
  std::printf("\n");
  for (const Realm& r : m.players) {
    if (r.id == 0) continue;
    std::printf("  realm %u %s alive %d tiles %u gold %s\n", r.id, r.name.c_str(), r.alive ? 1 : 0, r.tiles,
                wq::fmt_debug(r.gold).c_str());
  }
}

// The settings of a fresh headless match with the given tribes, nations and
// seed, as velmora makes them from its command line: no human seat, a spawn
// phase of three ticks, no match clock, everything else at its default.
Settings headless_settings(wq::u64 seed, wq::u32 bots, wq::u32 nations) {
  Settings s = default_settings();
  s.seed = seed;
  s.bots = bots;
  s.nations = nations;
  s.humans.clear();
  s.spawn_phase_ticks = 3;
  return s;
}

struct HeadlessArgs {
  std::string map_folder;
  Resolution res = Resolution::Full;
  wq::u32 bots = 30;
  wq::u32 nations = default_settings().nations;  // velmora's default: every nation of the map
  wq::u64 seed = 1;
  wq::u32 ticks = 3000;
  std::string hash_log;
  wq::u32 report_every = 0;
  std::string report;
};

template <class T>
bool read_number(std::string_view text, T& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

std::optional<HeadlessArgs> read_headless_args(const std::vector<std::string_view>& args) {
  HeadlessArgs a;
  for (wq::usize i = 1; i + 1 < args.size(); i += 2) {
    const std::string_view key = args[i], value = args[i + 1];
    bool ok = true;
    if (key == "--map-folder") {
      a.map_folder = value;
    } else if (key == "--res") {
      if (value == "full") a.res = Resolution::Full;
      else if (value == "4x") a.res = Resolution::Quarter;
      else if (value == "16x") a.res = Resolution::Sixteenth;
      else ok = false;
    } else if (key == "--bots") {
      ok = read_number(value, a.bots);
    } else if (key == "--nations") {
      ok = read_number(value, a.nations);
    } else if (key == "--seed") {
      ok = read_number(value, a.seed);
    } else if (key == "--ticks") {
      ok = read_number(value, a.ticks);
    } else if (key == "--hash-log") {
      a.hash_log = value;
    } else if (key == "--report-every") {
      ok = read_number(value, a.report_every);
    } else if (key == "--report") {
      a.report = value;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "detcheck: bad argument %.*s %.*s\n", static_cast<int>(key.size()), key.data(),
                   static_cast<int>(value.size()), value.data());
      return std::nullopt;
    }
  }
  if (args.size() % 2 != 1 || a.map_folder.empty() || a.hash_log.empty()) {
    std::fprintf(stderr, "detcheck: --headless needs --map-folder DIR and --hash-log FILE, each with its value\n");
    return std::nullopt;
  }
  return a;
}

// The headless match's hash log, step by step until the tick limit or the win.
int headless_hash_log(const HeadlessArgs& a) {
  wq::Result<TileMap> map = load_map_grid(a.map_folder, a.res);
  if (!map) {
    std::fprintf(stderr, "detcheck: %s\n", map.error().chained().c_str());
    return 1;
  }
  wq::Result<Match> built =
      build_match(std::make_shared<const TileMap>(std::move(*map)), headless_settings(a.seed, a.bots, a.nations));
  if (!built) {
    std::fprintf(stderr, "detcheck: %s\n", built.error().chained().c_str());
    return 1;
  }
  Match& m = *built;
  std::string text;
#ifdef WQ_HAVE_REPORT
  wq::report::RunStats stats;
  wq::report::WanderburgTally wanderburgs;
  wq::report::SpaceTally space;
  wq::report::AirliftTally airlift;
  wq::report::NukePriceAudit prices;
  wq::report::CultureCensus census = wq::report::new_culture_census(m);
  wq::report::ModeAiCensus modeai;
  wq::report::PassLog passes;
  wq::report::SnowLog snow = wq::report::new_snow_log(m);
  wq::report::TourLog tour;
  wq::report::DoomsdayLog doomsday;
  std::string report;
  const auto price_lines = [&](bool final) {
    for (const std::string& line : wq::report::nuke_price_report(prices, m, a.ticks, final)) report += line + "\n";
  };
#endif
  for (wq::u32 step = 0; step < a.ticks; ++step) {
#ifdef WQ_HAVE_REPORT
    const wq::usize units_before = m.units.size();
    if (!a.report.empty()) {
      wq::report::wanderburg_tally_pre_step(wanderburgs, m);
      wq::report::nuke_price_snapshot(prices, m);
      wq::report::census_pre_tick(census, m);
      wq::report::snapshot_snow_realms(snow, m);
      wq::report::snapshot_stage_shares(tour, m);
      wq::report::record_runner_up_share(modeai, m);
    }
#endif
    const std::vector<Event> events = step_match(m, {});
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%u %016llx\n", m.tick + m.gate_turns,
                                static_cast<unsigned long long>(match_state_hash(m)));
    text.append(line, static_cast<wq::usize>(n));
#ifdef WQ_HAVE_REPORT
    if (!a.report.empty()) {
      wq::report::run_stats_update(stats, m, events);
      wq::report::tally_space_events(space, m, events);
      wq::report::update_airlift_tally(airlift, m, events);
      wq::report::note_pass_events(passes, m, events);
      wq::report::note_snow_events(snow, m, events);
      wq::report::note_stage_wins(tour, m, events);
      wq::report::note_doomsday_events(doomsday, m, events);
      wq::report::nuke_price_audit_step(prices, m, events);
      wq::report::census_step(census, m, events);
      wq::report::mode_ai_census_tick(modeai, m, events);
      wq::report::wanderburg_tally_update(wanderburgs, m, events, units_before);
      if (!m.winner && a.report_every != 0 && m.tick < a.ticks && m.tick % a.report_every == 0) {
        report += "=== report at tick " + std::to_string(m.tick) + " (" + wq::report::clock_text(m.tick) + ") ===\n";
        wq::report::write_report_block(report, m, stats, wanderburgs);
        wq::report::print_census_lines(report, census, m);
        price_lines(false);
      }
    }
#endif
    if (m.winner) break;
  }
  const auto write = [](const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "detcheck: could not write %s\n", path.c_str());
      return false;
    }
    return true;
  };
  if (!write(a.hash_log, text)) return 1;
  if (!a.report.empty()) {
#ifdef WQ_HAVE_REPORT
    wq::report::write_report_block(report, m, stats, wanderburgs);
    wq::report::print_nk_census(report, census, m, a.ticks);
    wq::report::print_airlift_census(report, airlift, m);
    wq::report::print_pass_report(report, passes, m);
    wq::report::print_snow_report(report, snow, m);
    wq::report::print_tour_report(report, tour, m);
    wq::report::print_doomsday_report(report, doomsday, m);
    wq::report::print_mode_ai_report(report, modeai, m);
    wq::report::print_space_summary(report, space);
    wq::report::print_space_realms(report, space, m);
    wq::report::air_on_station_report(report, m);
    wq::report::print_culture_report(report, census, m);
    wq::report::print_census_lines(report, census, m);
    wq::report::print_horse_closing(report, census, m, a.ticks);
    report += wq::report::units_label(m, std::nullopt) + "\n";
    price_lines(true);
    if (!write(a.report, report)) return 1;
#else
    std::fprintf(stderr, "detcheck: this build has no report lines\n");
    return 2;
#endif
  }
  return 0;
}

#endif

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  if (args.size() > 1 && args[1] == "--headless") {
#ifdef WQ_HAVE_SIM
    // `--headless` takes the place of the digest; the pairs after it are the match's.
    std::vector<std::string_view> rest(args.begin() + 1, args.end());
    const std::optional<HeadlessArgs> a = read_headless_args(rest);
    return a ? headless_hash_log(*a) : 2;
#else
    std::fprintf(stderr, "detcheck: this build has no simulation\n");
    return 2;
#endif
  }
  if (args.size() > 1) {
    std::fprintf(stderr, "detcheck: unknown argument %s\n", argv[1]);
    return 2;
  }
  number_printers();
  json_writer();
#ifdef WQ_HAVE_SIM
  det_maths();
  match_rng();
  map_geometry();
  match_hash_sequence();
  built_matches();
  economy_hash_sequence();
  bot_match_hash_sequence();
  scripted_war();
  scripted_cultures();
  scripted_doomsday();
  scripted_rails();
  scenario_match();
#endif
  return 0;
}
