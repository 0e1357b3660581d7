#include "wq_sim/game/tick.h"

#include <chrono>
#include <variant>

#include "wq_base/panic.h"
#include "wq_sim/air/air.h"
#include "wq_sim/airlift.h"
#include "wq_sim/bots/bots.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/endgame.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/gate.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/outsider_log_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/scenario_step.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/leader.h"
#include "wq_sim/modes/tour.h"
#include "wq_sim/modes/whiteout.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/nukes/reactors.h"
#include "wq_sim/outsiders/outsider_clock.h"
#include "wq_sim/outsiders/outsider_turn.h"
#include "wq_sim/outsiders/vsai.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/prof.h"
#include "wq_sim/rails/trade_planes.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/research.h"
#include "wq_sim/setup/starts.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/encircle.h"
#include "wq_sim/war/trench.h"

namespace wq::sim {

namespace {

constexpr u32 GONE = 0xFFFF'FFFFu;

// The clock of the tick's eight sections: wall time only, never read by the rules.
class SectionClock {
 public:
  void restart() { start_ = std::chrono::steady_clock::now(); }
  void end_section(Match& m, usize n) {
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_).count();
    const u64 nanos = elapsed > 0 ? static_cast<u64>(elapsed) : 0;
    const f32 seconds = static_cast<f32>(nanos / 1'000'000'000u);
    const f32 fraction = static_cast<f32>(nanos % 1'000'000'000u) / 1e9f;
    m.section_ms[n] = (seconds + fraction) * 1000.0f;
    start_ = now;
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Runs a phase inside its own scope of the stage.
template <class Phase>
void staged(TickStage stage, Phase&& phase) {
  ProfScope scope = prof_scope(stage);
  phase();
  prof_scope_end(scope);
}

// The culture clock: the items and their charges, the keeps, the camps on trial, then the Leaders.
void culture_clock(Match& match) {
  culture_items_step(match);
  stronghold_step(match);
  camp_trials_step(match);
  leader_upkeep(match);
}
// The flag mode's Pass: the match's flag record.
bool pass_state_present(const Match& match) { return match.flag.has_value(); }

u32 remapped(const std::vector<u32>& remap, u32 index) { return index < remap.size() ? remap[index] : GONE; }

// Rewrites the unit index a unit's data holds; false when it named a dropped unit.
bool remap_unit_data(UnitData& data, const std::vector<u32>& remap) {
  const auto follow = [&remap](u32& index) {
    index = remapped(remap, index);
    return index != GONE;
  };
  if (auto* t = data.get_if<UnitData::Train>()) return follow(t->dest);
  if (auto* s = data.get_if<UnitData::TradeShip>()) return follow(s->dest_port);
  if (auto* p = data.get_if<UnitData::TradePlane>()) return follow(p->dest_airport);
  if (auto* s = data.get_if<UnitData::Shell>()) return follow(s->target);
  if (auto* w = data.get_if<UnitData::Warship>()) {
    if (w->target && !follow(*w->target)) w->target.reset();
  }
  // A dropped SAM stays in a warhead's list as a slot that names no unit.
  if (auto* n = data.get_if<UnitData::Nuke>()) {
    for (u32& sam : n->rolled) sam = remapped(remap, sam);
  }
  return true;
}

// While the match lists outsiders, each realm's tile count before the tick's
// first phase: a realm that falls in this tick is recorded with it.
void record_tick_start_tiles(Match& match) {
  if (match.modes->outsider_state.empty()) return;
  match.tick_start_tiles.resize(match.players.size());
  for (usize id = 0; id < match.players.size(); ++id) match.tick_start_tiles[id] = match.players[id].tiles;
}

}  // namespace

bool compaction_due(const Match& match) {
  const usize total = match.units.size();
  if (total < 2048) return false;
  usize removed = 0;
  for (const Unit& u : match.units) removed += u.alive ? 0 : 1;
  return removed >= total / 2;
}

void compact_units(Match& match) {
  const usize total = match.units.size();
  std::vector<u32> remap(total, GONE);
  std::vector<u32> ids;
  const u32 next_base = unit_id_of(match, static_cast<u32>(total - 1)) + 1;
  std::vector<Unit> kept;
  // A tile's link names the unit standing on it, so the links to follow the
  // units are found at the units' own tiles, not by a pass over the map.
  std::vector<u32> linked;
  for (Unit& u : match.units) {
    WQ_ASSERT(u.index < total, "a unit's index lies past the unit list");
    if (u.tile < match.tile_unit.size() && match.tile_unit[u.tile] == u.index + 1) linked.push_back(u.tile);
    if (!u.alive) continue;
    ids.push_back(unit_id_of(match, u.index));
    remap[u.index] = static_cast<u32>(kept.size());
    u.index = static_cast<u32>(kept.size());
    kept.push_back(std::move(u));
  }
  match.units = std::move(kept);
  match.unit_ids = std::move(ids);
  match.unit_id_index.rebuild(match.unit_ids);
  match.unit_id_base = next_base;
  for (const u32 t : linked) {
    u32& link = match.tile_unit[t];
    link = remapped(remap, link - 1) + 1;  // a dropped unit's tile gets 0
  }
  for (Unit& u : match.units) {
    if (!remap_unit_data(u.data, remap)) u.alive = false;
  }
  // A Wanderburg's blocker and its shots' breaches follow their units; a
  // blocker that is gone is forgotten.
  for (Unit& u : match.units) {
    auto* f = u.data.get_if<UnitData::Fortress>();
    if (f == nullptr || !f->halted_by) continue;
    f->halted_by = remapped(remap, *f->halted_by);
    if (*f->halted_by == GONE) f->halted_by.reset();
  }
  for (Breach& b : match.space->breaches) b.unit = remapped(remap, b.unit);
  // A culture item aimed through a silo follows the silo.
  for (Realm& r : match.players) {
    if (r.item_running && r.item_running->aim.variant == 2) r.item_running->aim.a = remapped(remap, r.item_running->aim.a);
  }
  // An attack led by a removed Wanderburg keeps an index past the list: its
  // leader is lost.
  for (AttackState& a : match.attacks) {
    if (a.lead != LEAD_PLAIN) a.lead_unit = remapped(remap, a.lead_unit);
  }
  remap_space_units(match, remap);
  remap_naval_units(match, remap);
  remap_rails(match, remap);
}

void construction_phase(Match& match) {
  std::vector<u32> silos;
  const usize count = match.units.size();
  for (usize i = 0; i < count; ++i) {
    Unit& u = match.units[i];
    if (!u.alive) continue;
    auto* s = u.data.get_if<UnitData::Structure>();
    if (s == nullptr || s->pending == 0 || s->ready_at > match.tick) continue;
    s->level += 1;
    s->pending -= 1;
    if (s->pending > 0) s->ready_at = match.tick + (match.settings.instant_build ? 0 : build_ticks(u.kind));
    if (u.kind == UnitKind::MissileSilo) silos.push_back(u.tile);
  }
  for (u32 tile : silos) stock_ready_rounds(match, tile, 1);
}

bool orders_phase(Match& match, std::span<const Intent> intents) {
  match.tick += 1;
  for (const Intent& intent : intents) apply_intent(match, intent);
  if (match.spawn_phase) {
    if (match.start_now || match.tick >= match.settings.spawn_phase_ticks) place_starts(match);
    return false;
  }
  if (match.winner && !match.playing_on) return false;
  if (compaction_due(match)) {
    compact_units(match);
  } else if (match.unit_id_index.empty() && !match.unit_ids.empty()) {
    // A copy of the match starts without the index of its listed ids.
    match.unit_id_index.rebuild(match.unit_ids);
  }
  return true;
}

void run_tick(Match& match, std::span<const Intent> intents) {
  ProfScope orders_scope = prof_scope(TickStage::IntentsCompaction);
  match.events.clear();
  if (match.flow_log_on) match.flow_log.clear();
  if (match.outsider_log) match.outsider_log->clear();

  if (match.gate) {
    match.gate_turns += 1;
    gate_step(match, intents);
    prof_scope_end(orders_scope);
    return;
  }
  record_tick_start_tiles(match);
  const bool goes_on = orders_phase(match, intents);
  prof_scope_end(orders_scope);
  if (!goes_on) return;

  const Settings& s = match.settings;
  const bool outsiders = !match.modes->outsider_state.empty();
  SectionClock clock;
  clock.restart();
  scenario_step(match);
  std::vector<Intent> bot_orders = bot_stage(match);  // tribes and nations open their own stage scopes
  if (s.vs_ai) staged(TickStage::NationsTurns, [&] { vs_ai_wave_step(match, bot_orders); });
  staged(TickStage::AiOrdersApplied, [&] { apply_ai_orders(match, bot_orders); });
  if (outsiders) staged(TickStage::Clocks, [&] { outsiders_clock(match); });
  clock.end_section(match, 0);

  staged(TickStage::Construction, [&] { construction_phase(match); });
  staged(TickStage::Trenches, [&] { run_trenches_stage(match); });
  staged(TickStage::Economy, [&] { economy_phase(match); });
  clock.end_section(match, 1);

  staged(TickStage::Attacks, [&] { run_attacks_stage(match); });
  clock.end_section(match, 2);

  staged(TickStage::Naval, [&] { naval_phase(match); });
  staged(TickStage::Naval, [&] { coast_batteries(match); });
  clock.end_section(match, 3);

  staged(TickStage::AirTradePlanes, [&] { trade_plane_phase(match); });
  staged(TickStage::AirTradePlanes, [&] { airlift_phase(match); });
  staged(TickStage::Fighters, [&] { fighters_stage(match); });
  staged(TickStage::Fighters, [&] { bomber_sorties(match); });
  clock.end_section(match, 4);

  staged(TickStage::Trains, [&] { trains_phase(match); });
  clock.end_section(match, 5);

  staged(TickStage::Nukes, [&] { nukes_stage(match); });
  staged(TickStage::Space, [&] { space_stage(match); });
  staged(TickStage::Fortress, [&] { run_fortress_stage(match); });
  staged(TickStage::Reactors, [&] { reactors_stage(match); });
  staged(TickStage::Research, [&] { research_stage(match); });
  staged(TickStage::Fallout, [&] { fallout_stage(match); });
  clock.end_section(match, 6);

  staged(TickStage::Diplomacy, [&] { diplomacy_upkeep(match); });
  staged(TickStage::Collapses, [&] { collapse_phase(match); });
  staged(TickStage::Encirclement, [&] { run_encirclement_stage(match); });
  if (pass_state_present(match)) {
    // The Pass keep's clocks, then the flag's win check.
    staged(TickStage::Clocks, [&] { pass_clock(match); });
    staged(TickStage::Clocks, [&] { flag_clock(match); });
  }
  if (s.mode == Mode::Whiteout) staged(TickStage::DeathsAndWin, [&] { whiteout_clock(match); });
  if (s.mode == Mode::TourDeSuisse) staged(TickStage::Clocks, [&] { tour_clock(match); });
  staged(TickStage::DeathsAndWin, [&] { deaths_and_win(match); });
  staged(TickStage::Clocks, [&] { endgame_clock(match); });
  if (s.cultures) staged(TickStage::Clocks, [&] { culture_clock(match); });
  staged(TickStage::Clocks, [&] { armoury_step(match); });
  staged(TickStage::Picks, [&] { picks_stage(match); });
  staged(TickStage::Picks, [&] { captures_feed_research(match); });
  staged(TickStage::Trenches, [&] { cut_broken_trenches(match); });
  if (outsiders) staged(TickStage::Clocks, [&] { outsider_boat_upkeep(match); });
  clock.end_section(match, 7);
}

}  // namespace wq::sim
