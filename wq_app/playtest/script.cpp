// The scripted human of the playtest: its orders each loop tick, and the
// lines and tallies about it after each step.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_app/playtest/playtest.h"
#include "wq_game/texts/numbers.h"
#include "wq_game/texts/unit_names.h"
#include "wq_report/neighbours_text.h"
#include "wq_report/report_lists.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_sim/nukes/nukes.h"

namespace wq::app {
namespace {

std::string compact(f64 v) { return game::format_compact_number(v); }

bool live(const sim::AttackState& a) { return !a.finished; }

// Realms other than Nobody and the tester beside the tester's border, each
// once with its troops and the first tile found; `land` keeps land tiles only.
std::vector<report::NeighbourTarget> hostile_neighbours(const sim::Match& match, bool land) {
  const sim::TileMap& map = *match.map;
  std::vector<report::NeighbourTarget> out;
  for (const u32 b : sim::border_tiles(match, PLAYTEST_TESTER)) {
    sim::for_each_neighbour_at(map, b, map.x_of(b), [&](u32 n) {
      const u16 owner = match.tile_owner[n];
      if (owner == 0 || owner == PLAYTEST_TESTER || (land && !map.is_land(n)) || sim::realms_are_friends(match, PLAYTEST_TESTER, owner)) return;
      if (std::none_of(out.begin(), out.end(), [&](const report::NeighbourTarget& e) { return e.realm == owner; }))
        out.push_back({.troops = match.players[owner].troops, .realm = owner, .tile = n});
    });
  }
  return out;
}

void attack_choice(const sim::Match& match, const TesterScript& script, std::vector<sim::Intent>& orders) {
  const sim::Realm& me = match.players[PLAYTEST_TESTER];
  const f64 cap = sim::realm_troop_cap(match, PLAYTEST_TESTER);
  if (script.fronts >= 2) {
    std::vector<u16> targets;
    bool on_free_land = false;
    for (const sim::AttackState& a : match.attacks) {
      if (a.attacker != PLAYTEST_TESTER || !live(a)) continue;
      if (a.target == 0) on_free_land = true;
      if (!a.retreating && a.target != 0) targets.push_back(a.target);
    }
    std::vector<report::NeighbourTarget> list = hostile_neighbours(match, true);
    report::order_neighbour_targets(list);
    const usize room = script.fronts > targets.size() ? script.fronts - targets.size() : 0;
    std::vector<report::NeighbourTarget> taken;
    for (const report::NeighbourTarget& n : list) {
      if (taken.size() >= room) break;
      if (std::find(targets.begin(), targets.end(), n.realm) == targets.end()) taken.push_back(n);
    }
    if (!taken.empty() && me.troops > 0.3 * cap) {
      orders.push_back({PLAYTEST_TESTER, sim::Action::SetAttackRatio{0.2}});
      for (const report::NeighbourTarget& n : taken) orders.push_back({PLAYTEST_TESTER, sim::Action::Attack{n.tile}});
    } else if (targets.size() < script.fronts && !on_free_land) {
      if (const auto tile = border_contact_tile(match, PLAYTEST_TESTER, 0)) orders.push_back({PLAYTEST_TESTER, sim::Action::Attack{*tile}});
    }
    return;
  }
  const auto running = std::count_if(match.attacks.begin(), match.attacks.end(),
                                     [](const sim::AttackState& a) { return a.attacker == PLAYTEST_TESTER && live(a); });
  if (running >= 2) return;
  if (const auto tile = border_contact_tile(match, PLAYTEST_TESTER, 0)) {
    orders.push_back({PLAYTEST_TESTER, sim::Action::Attack{*tile}});
    return;
  }
  if (script.cautious || !(me.troops > 0.5 * cap)) return;
  std::optional<report::NeighbourTarget> weakest;
  for (const report::NeighbourTarget& n : hostile_neighbours(match, true))
    if (!weakest || n.troops < weakest->troops) weakest = n;
  if (weakest) {
    orders.push_back({PLAYTEST_TESTER, sim::Action::SetAttackRatio{0.4}});
    orders.push_back({PLAYTEST_TESTER, sim::Action::Attack{weakest->tile}});
  }
}

constexpr sim::UnitKind BUILD_ORDER[] = {sim::UnitKind::City,         sim::UnitKind::Port,       sim::UnitKind::DefensePost,
                                         sim::UnitKind::Factory,      sim::UnitKind::City,       sim::UnitKind::MissileSilo,
                                         sim::UnitKind::SamLauncher, sim::UnitKind::Factory};

void build_choice(const Print& print, const sim::Match& match, PlaytestTally& tally, u32 t,
                  std::vector<sim::Intent>& orders) {
  const sim::TileMap& map = *match.map;
  const sim::UnitKind kind = BUILD_ORDER[std::min<usize>(tally.built.size(), std::size(BUILD_ORDER) - 1)];
  if (!(sim::build_price(match, PLAYTEST_TESTER, kind) <= match.players[PLAYTEST_TESTER].gold)) return;
  std::vector<u32> candidates;
  if (kind == sim::UnitKind::Port) {
    for (const u32 b : sim::border_tiles(match, PLAYTEST_TESTER))
      if (sim::is_shore(map, b)) candidates.push_back(b);
  } else if (kind == sim::UnitKind::DefensePost) {
    for (const u32 b : sim::border_tiles(match, PLAYTEST_TESTER)) {
      bool beside = false;
      sim::for_each_neighbour_at(map, b, map.x_of(b), [&](u32 n) {
        beside |= match.tile_owner[n] != 0 && match.tile_owner[n] != PLAYTEST_TESTER;
      });
      if (beside) candidates.push_back(b);
    }
  } else {
    for (u32 c = 0; c < map.tile_count(); c += 7)
      if (match.tile_owner[c] == PLAYTEST_TESTER) candidates.push_back(c);
  }
  const std::string_view name = game::unit_kind_display_name(kind);
  for (const u32 c : candidates) {
    if (!sim::build_refusal(match, PLAYTEST_TESTER, kind, c)) {
      orders.push_back({PLAYTEST_TESTER, sim::Action::Build{kind, c}});
      tally.built.push_back(fmt::format("{} @{:.0f}s", name, playtest_seconds(match)));
      return;
    }
  }
  if (!candidates.empty() && t % 300 == 15) {
    const sim::Refusal first = sim::build_refusal(match, PLAYTEST_TESTER, kind, candidates.front());
    print(fmt::format("  {:>5.0f}s: cannot place {} anywhere ({} candidates, e.g. \"{}\")\n", playtest_seconds(match), name,
                      candidates.size(), first ? *first : std::string_view("?")));
  }
}

void boat_choice(const sim::Match& match, PlaytestTally& tally, bool cautious, std::vector<sim::Intent>& orders) {
  const sim::TileMap& map = *match.map;
  std::optional<u32> origin;
  for (const u32 b : sim::border_tiles(match, PLAYTEST_TESTER)) {
    if (sim::is_shore(map, b)) {
      origin = b;
      break;
    }
  }
  if (!origin) return;
  const i64 ox = map.x_of(*origin), oy = map.y_of(*origin);
  std::optional<std::pair<u32, f64>> best;
  for (i64 y = std::max<i64>(oy - 150, 0); y < std::min<i64>(oy + 150, map.height); ++y) {
    for (i64 x = std::max<i64>(ox - 150, 0); x < std::min<i64>(ox + 150, map.width); ++x) {
      if ((x + y) % 3 != 0) continue;
      const u32 tile = static_cast<u32>(y * map.width + x);
      const u16 owner = match.tile_owner[tile];
      if (owner == PLAYTEST_TESTER || !sim::is_shore(map, tile)) continue;
      if (owner != 0 && (cautious || sim::realms_are_friends(match, PLAYTEST_TESTER, owner))) continue;
      const f64 d = sim::tile_distance(map, *origin, tile);
      if (!(d > 20.0)) continue;
      if (!best || d < best->second) best = std::pair{tile, d};
    }
  }
  if (best) {
    orders.push_back({PLAYTEST_TESTER, sim::Action::Boat{best->first}});
    ++tally.boats_sent;
  }
}

void nuke_choice(const sim::Match& match, PlaytestTally& tally, std::vector<sim::Intent>& orders) {
  if (sim::count_ready_silos(match, PLAYTEST_TESTER) == 0 || !(match.players[PLAYTEST_TESTER].gold > 2000000.0) || tally.nukes_sent >= 3) return;
  std::optional<report::NeighbourTarget> biggest;
  for (const report::NeighbourTarget& n : hostile_neighbours(match, false))
    if (!biggest || match.players[n.realm].tiles > match.players[biggest->realm].tiles) biggest = n;
  if (biggest) {
    orders.push_back({PLAYTEST_TESTER, sim::Action::Nuke{sim::NukeKind::Atom, biggest->tile}});
    ++tally.nukes_sent;
  }
}

std::string name_of(const sim::Match& match, u16 realm) {
  return realm < match.players.size() ? match.players[realm].name : fmt::format("realm {}", realm);
}

bool human_realm(const sim::Match& match, u16 realm) {
  return realm != 0 && realm < match.players.size() && match.players[realm].kind == sim::RealmKind::Player;
}

void vs_ai_tallies(const Print& print, const sim::Match& match, PlaytestTally& tally, std::span<const sim::Event> events) {
  std::optional<std::vector<u16>> wave;
  if (tally.pending_wave && tally.pending_wave->second == match.tick) wave = tally.pending_wave->first;
  const auto in_wave = [&](u16 r) { return wave && std::find(wave->begin(), wave->end(), r) != wave->end(); };
  const auto wave_push = [&](u16 target) { ++(human_realm(match, target) ? tally.wave_pushes_at_humans : tally.wave_pushes_astray); };
  f64 sent = 0.0;
  for (const sim::Event& e : events) {
    if (const auto* a = e.get_if<sim::events::AttackStarted>()) {
      if (in_wave(a->attacker)) {
        wave_push(a->target);
        sent += a->troops;
      } else if (a->target != 0 && a->attacker < match.players.size() &&
                 match.players[a->attacker].kind == sim::RealmKind::Nation) {
        ++tally.nation_pushes_between_waves;
        if (a->target == PLAYTEST_TESTER) ++tally.nation_pushes_at_you;
      }
    } else if (const auto* r = e.get_if<sim::events::AttackReinforced>()) {
      if (in_wave(r->attacker)) {
        wave_push(r->target);
        sent += r->added;
      }
    } else if (const auto* b = e.get_if<sim::events::BoatLaunched>()) {
      if (in_wave(b->owner)) wave_push(b->target_owner);
    } else if (const auto* w = e.get_if<sim::events::WaveComing>()) {
      ++tally.waves_announced;
      tally.pending_wave = std::pair{w->from, w->at};
      const bool all_human = std::all_of(w->to.begin(), w->to.end(), [&](u16 realm) { return human_realm(match, realm); });
      print(fmt::format("  {:>5.0f}s: WAVE {} announced, leaves at {:.0f}s: {} nations at [{}]{}\n", playtest_seconds(match),
                        tally.waves_announced, static_cast<f64>(w->at) / 10.0, w->from.size(), fmt::join(w->to, ", "),
                        all_human ? "" : " (NOT ALL HUMAN)"));
    }
  }
  if (wave) {
    const sim::Realm& me = match.players[PLAYTEST_TESTER];
    print(fmt::format("  {:>5.0f}s: WAVE {} sends {} by land against your {} troops\n", playtest_seconds(match), tally.waves_left + 1,
                      compact(sent), compact(me.troops)));
    ++tally.waves_left;
    if (me.alive) ++tally.waves_lived_through;
    tally.pending_wave.reset();
    print(fmt::format("  {:>5.0f}s: WAVE {} left; the tester holds {} tiles ({:.1f}%)\n", playtest_seconds(match), tally.waves_left,
                      me.tiles, tester_land_percent(match)));
  }
  if (match.tick % 1200 == 0) {
    u64 sum = 0;
    for (const sim::Realm& r : match.players)
      if (r.kind == sim::RealmKind::Nation) sum += r.tiles;
    tally.nations_land.emplace_back(match.tick, sum);
  }
}

}  // namespace

f64 tester_land_percent(const sim::Match& match) { return sim::realm_land_percent(match, PLAYTEST_TESTER).percent; }

std::vector<sim::Intent> tester_orders(const Print& print, const sim::Match& match, PlaytestTally& tally,
                                       const TesterScript& script, u32 t) {
  std::vector<sim::Intent> orders;
  const bool outnumbered = script.policy && match.players[PLAYTEST_TESTER].troops < sim::attack_troops_total(match, PLAYTEST_TESTER);
  const bool defending = script.policy && script.policy->defend && outnumbered;
  if (defending && t % 20 == 0) {
    for (const sim::AttackState& a : match.attacks)
      if (a.attacker == PLAYTEST_TESTER && live(a) && !a.retreating) orders.push_back({PLAYTEST_TESTER, sim::Action::Retreat{a.id}});
  }
  if (!defending && t % 20 == 0) attack_choice(match, script, orders);
  if (t % 30 == 15) build_choice(print, match, tally, t, orders);
  if (t % 600 == 300 && sim::count_realm_transports(match, PLAYTEST_TESTER) == 0)
    boat_choice(match, tally, script.cautious, orders);
  if (t % 100 == 50) nuke_choice(match, tally, orders);
  if (script.policy) {
    if (outnumbered) {
      if (!tally.outnumbered) {
        print(fmt::format("  {:>5.0f}s: more troops coming than we have\n", playtest_seconds(match)));
        tally.outnumbered_since = t;
      }
      if (t % 100 == 0 && script.policy->ask_allies) orders.push_back({PLAYTEST_TESTER, sim::Action::AskForAllies{}});
    } else if (tally.outnumbered) {
      print(fmt::format("  {:>5.0f}s: no longer outnumbered · lived through {:.1f}s of it, {} asked, {} accepted so far\n",
                        playtest_seconds(match), static_cast<f64>(t - tally.outnumbered_since) / 10.0, tally.asked, tally.accepted));
    }
    tally.outnumbered = outnumbered;
  }
  return orders;
}

void tester_tick_lines(const Print& print, const sim::Match& match, PlaytestTally& tally,
                       std::span<const sim::Event> events, bool ask_allies) {
  for (const sim::Event& e : events) {
    const auto* r = e.get_if<sim::events::Refused>();
    if (r == nullptr || r->player != PLAYTEST_TESTER) continue;
    if (r->reason.empty()) break;
    tally.refusals.emplace_back(r->reason);
  }
  if (match.settings.vs_ai) vs_ai_tallies(print, match, tally, events);
  const f64 s = playtest_seconds(match);
  const f64 factor = sim::trade_income_factor(match, PLAYTEST_TESTER, 1.0).second;
  for (const sim::Event& e : events) {
    if (const auto* c = e.get_if<sim::events::UnitCaptured>()) {
      if (c->from == PLAYTEST_TESTER || c->to == PLAYTEST_TESTER)
        print(fmt::format("  {:>5.0f}s: {} captured a {} from {}\n", s, name_of(match, c->to),
                          game::unit_kind_display_name(c->kind), name_of(match, c->from)));
    } else if (const auto* tr = e.get_if<sim::events::TrainArrived>()) {
      if (tr->owner == PLAYTEST_TESTER) print(fmt::format("  {:>5.0f}s: train paid {}\n", s, compact(tr->gold * factor)));
    } else if (const auto* bl = e.get_if<sim::events::BoatLanded>()) {
      if (bl->owner == PLAYTEST_TESTER) print(fmt::format("  {:>5.0f}s: boat landed with {}\n", s, compact(bl->troops)));
    } else if (const auto* tc = e.get_if<sim::events::TradeCompleted>()) {
      if (tc->from == PLAYTEST_TESTER || tc->to == PLAYTEST_TESTER) print(fmt::format("  {:>5.0f}s: trade paid {}\n", s, compact(tc->gold * factor)));
    } else if (const auto* nx = e.get_if<sim::events::NukeExploded>()) {
      if (nx->owner == PLAYTEST_TESTER) print(fmt::format("  {:>5.0f}s: our nuke hit\n", s));
    } else if (const auto* ar = e.get_if<sim::events::AllianceRequested>()) {
      if (ask_allies && ar->from == PLAYTEST_TESTER) {
        ++tally.asked;
        print(fmt::format("  {:>5.0f}s: asked {} for an alliance\n", s, name_of(match, ar->to)));
      }
    } else if (const auto* af = e.get_if<sim::events::AllianceFormed>()) {
      if (ask_allies && (af->a == PLAYTEST_TESTER || af->b == PLAYTEST_TESTER)) {
        ++tally.accepted;
        print(fmt::format("  {:>5.0f}s: {} accepted · {} allies gained so far\n", s,
                          name_of(match, af->a == PLAYTEST_TESTER ? af->b : af->a), tally.accepted));
      }
    }
  }
}

std::string tester_status_line(const sim::Match& match) {
  const sim::Realm& me = match.players[PLAYTEST_TESTER];
  f64 incoming = 0.0;
  for (const sim::AttackState& a : match.attacks)
    if (!a.finished && a.target == PLAYTEST_TESTER) incoming += a.troops;
  std::vector<u32> structures;
  for (const sim::UnitKind k : {sim::UnitKind::City, sim::UnitKind::Port, sim::UnitKind::DefensePost, sim::UnitKind::MissileSilo,
                                sim::UnitKind::SamLauncher, sim::UnitKind::Factory, sim::UnitKind::Airport})
    structures.push_back(sim::count_realm_units(match, PLAYTEST_TESTER, k));
  return fmt::format("  {:>5.0f}s: tiles {:>6} ({:.2f}%)  troops {:>7} / {:>7}  workers {:>7}  gold {:>8}  incoming {:>6}  "
                     "structures [{}]",
                     playtest_seconds(match), me.tiles, tester_land_percent(match), compact(me.troops),
                     compact(sim::realm_troop_cap(match, PLAYTEST_TESTER)), compact(me.workers), compact(me.gold), compact(incoming),
                     fmt::join(structures, ", "));
}

std::string refusals_line(std::span<const std::string> refusals) {
  std::map<std::string, u32> counted;
  for (const std::string& r : refusals) ++counted[r];
  std::vector<std::string> parts;
  for (const auto& [text, n] : counted) {
    std::string quoted = "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    parts.push_back(fmt::format("{}\": {}", quoted, n));
  }
  return fmt::format("  refusals: {{{}}}", fmt::join(parts, ", "));
}

}  // namespace wq::app
