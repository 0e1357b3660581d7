#include "wq_hud/warboard/jam_timers.h"

#include <algorithm>
#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/warboard/arrival.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/space/space.h"

namespace wq::hud {

namespace {

constexpr u32 ESTIMATE_LIFE = 20;

// The timers by realm while a list is gathered.
class TimerMap {
 public:
  void jam_in(u16 realm, u32 ticks) {
    const auto it = entries_.find(realm);
    if (it == entries_.end() || it->second.jammed) entries_[realm] = JamTimer{false, ticks, realm};
    else it->second.ticks = std::min(it->second.ticks, ticks);
  }
  void jammed(u16 realm, u32 ticks) { entries_[realm] = JamTimer{true, ticks, realm}; }
  std::vector<JamTimer> list() const {
    std::vector<JamTimer> out;
    out.reserve(entries_.size());
    for (const auto& [realm, e] : entries_) out.push_back(e);
    return out;
  }

 private:
  std::map<u16, JamTimer> entries_;
};

u32 ticks_left_until(u32 at, u32 now) { return at > now ? at - now : 0; }

}  // namespace

std::string jam_label(const JamTimer& timer) {
  const std::string clock = game::format_mm_ss(seconds_rounded_up(timer.ticks));
  return timer.jammed ? fmt::format("JAMMED {}", clock) : fmt::format("JAM IN {}", clock);
}

std::optional<u32> flight_entry_cached(std::map<u32, Hud::JamStart>& cache, const sim::Match& match, u32 craft,
                                       u16 realm) {
  const sim::UnitSlot slot = sim::unit_slot_index(match, craft);
  if (!slot.found) return std::nullopt;
  for (const sim::BeamWarning& b : match.space->beam_assignments)
    if (b.satellite == slot.slot && b.victim == realm) return b.due;
  if (const auto it = cache.find(craft); it != cache.end()) {
    const Hud::JamStart& e = it->second;
    const u32 age = match.tick > e.made ? match.tick - e.made : 0;
    const bool landed = e.found && e.start <= match.tick;
    if (e.realm == realm && age < ESTIMATE_LIFE && !landed) return e.found ? std::optional(e.start) : std::nullopt;
  }
  const std::optional<u32> start = sim::flight_entry_of(match, slot.slot, sim::SatOrder::Realm{realm});
  cache[craft] = Hud::JamStart{realm, match.tick, start.has_value(), start.value_or(0)};
  return start;
}

std::vector<JamTimer> own_jam_timers(const sim::Match& match, u16 local, std::map<u32, Hud::JamStart>& cache,
                                     const std::map<u16, u32>& own_jams) {
  TimerMap timers;
  const u32 now = match.tick;
  for (u32 slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& u = match.units[slot];
    const auto* sat = u.data.get_if<sim::UnitData::Satellite>();
    if (!u.alive || u.owner != local || !sat || sat->kind != sim::SatKind::Beam) continue;
    const auto* aim = std::get_if<sim::SatOrder::Realm>(&sat->order.value);
    if (!aim) continue;
    if (sim::check_beam_order(match, local, slot, sat->order)) continue;
    const std::optional<u32> start = flight_entry_cached(cache, match, sim::unit_id_of(match, slot), aim->realm);
    if (start && *start > now) timers.jam_in(aim->realm, *start - now);
  }
  for (const sim::BeamWarning& b : match.space->beam_assignments)
    if (b.owner == local) timers.jam_in(b.victim, ticks_left_until(b.due, now));
  for (const auto& [realm, end] : own_jams) {
    const auto [jammed, until] = sim::jammed_until(match, realm);
    if (jammed && until == end) timers.jammed(realm, end - now);
  }
  return timers.list();
}

std::vector<JamTimer> other_jam_timers(const sim::Match& match, std::span<const JamTimer> exclude) {
  TimerMap timers;
  const u32 now = match.tick;
  for (const sim::BeamWarning& b : match.space->beam_assignments) timers.jam_in(b.victim, ticks_left_until(b.due, now));
  for (const auto& [realm, end] : match.jam_ends)
    if (end > now) timers.jammed(realm, end - now);
  std::vector<JamTimer> out = timers.list();
  std::erase_if(out, [&](const JamTimer& e) {
    return std::any_of(exclude.begin(), exclude.end(), [&](const JamTimer& x) { return x.realm == e.realm; });
  });
  return out;
}

std::optional<JamVeil> jam_veil_state(const sim::Match& match, u16 realm) {
  if (realm >= match.players.size()) return std::nullopt;
  const auto [jammed, end] = sim::jammed_until(match, realm);
  if (!jammed) return std::nullopt;
  const f32 left = static_cast<f32>(end > match.tick ? end - match.tick : 0);
  return JamVeil{match.players[realm].name, std::clamp(1.0f - left / 100.0f, 0.0f, 1.0f),
                 sim::realm_culture(match, realm) == sim::Culture::Greece};
}

}  // namespace wq::hud
