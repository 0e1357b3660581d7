#include "wq_hud/cards/building_queries.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"

namespace wq::hud {

namespace {

// The heritage paths follow the 24 regular ones.
constexpr u8 FIRST_HERITAGE_PATH = 24;

}  // namespace

bool building_kind_in_play(const sim::Match& match, sim::UnitKind kind) {
  if (sim::kind_picks_in_match(match, kind)[0] != sim::NO_BYTE) return true;
  if (match.settings.part3_off.heritage) return false;
  for (u16 r = 0; r < match.players.size(); ++r) {
    const sim::HeritageProject* h = sim::culture_heritage(sim::realm_culture(match, r));
    if (h != nullptr && sim::pick_building(h->path) == kind) return true;
  }
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.kind != kind) continue;
    const sim::PickEntry* e = sim::pick_on(match, u.tile);
    if (e != nullptr && static_cast<u8>(e->kind) >= FIRST_HERITAGE_PATH) return true;
  }
  return false;
}

u32 ready_shots(const sim::Unit& unit, u32 now, u32 extra) {
  const auto* s = unit.data.get_if<sim::UnitData::Structure>();
  if (s == nullptr || s->cooldown_until > now) return 0;
  const u32 running = static_cast<u32>(std::count_if(s->reloads.begin(), s->reloads.end(), [&](u32 t) { return t > now; }));
  const u32 total = extra + std::max<u32>(s->level, 1);
  return running > total ? 0 : total - running;
}

u32 nonzero_or_one(u32 v) { return v == 0 ? 1 : v; }

std::optional<u32> next_shot_tick(const sim::Unit& unit, u32 now, u32 extra) {
  const auto* s = unit.data.get_if<sim::UnitData::Structure>();
  if (s == nullptr) return std::nullopt;
  if (ready_shots(unit, now, extra) > 0 || s->cooldown_until <= now) {
    std::optional<u32> end;
    for (u32 t : s->reloads)
      if (t > now && (!end || t < *end)) end = t;
    return end;
  }
  return s->cooldown_until;
}

std::optional<u32> next_shot_seconds(const sim::Unit& unit, u32 now, u32 extra) {
  const std::optional<u32> end = next_shot_tick(unit, now, extra);
  if (!end) return std::nullopt;
  return (*end - now + 9) / 10;
}

std::string shots_ready_line(const sim::Unit& unit, u32 now, u32 extra) {
  const auto* s = unit.data.get_if<sim::UnitData::Structure>();
  const u32 launchers = nonzero_or_one(s != nullptr ? s->level : 1) + extra;
  const u32 ready = ready_shots(unit, now, extra);
  const u32 next = next_shot_seconds(unit, now, extra).value_or(0);
  if (launchers == 1) return ready > 0 ? std::string("ready") : fmt::format("reloading {}s", next);
  if (ready >= launchers) return fmt::format("all {} shots ready", launchers);
  return fmt::format("{} of {} shots ready \u00b7 next in {}s", ready, launchers, next);
}

}  // namespace wq::hud
