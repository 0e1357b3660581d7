#include "wq_sim/outsiders/outsiders.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/research.h"

namespace wq::sim {

namespace {

constexpr std::array<u32, 4> ERA_TICKS{3000, 6000, 9000, 12000};
constexpr std::array<f64, 4> ERA_TROOP_FLOOR{1'400'000.0, 3'000'000.0, 3'600'000.0, 4'200'000.0};
constexpr std::array<u8, 4> ERA_TIER{1, 2, 3, 3};
constexpr std::array<f64, 4> OUTSIDERS_DIFFICULTY_FACTOR{0.75, 1.0, 1.25, 1.5};

constexpr u32 bit(TechId t) { return u32{1} << static_cast<u32>(t); }

}  // namespace

f64 checkpoint_strength(u32 era) { return ERA_TROOP_FLOOR[era < ERA_TROOP_FLOOR.size() ? era : ERA_TROOP_FLOOR.size() - 1]; }

u32 outsider_era(u32 tick) {
  u32 best = 0;
  for (u32 e = 1; e < ERA_TICKS.size(); ++e) {
    const auto gap = [tick](u32 at) { return tick > at ? tick - at : at - tick; };
    if (gap(ERA_TICKS[e]) < gap(ERA_TICKS[best])) best = e;
  }
  return best;
}

const LiveOutsider* outsider_entry_of(const Match& match, u16 realm) {
  for (const LiveOutsider& o : match.modes->outsider_state)
    if (o.realm == realm) return &o;
  return nullptr;
}

std::optional<u16> strongest_realm(const Match& match) {
  std::optional<u16> best;
  for (usize id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if (r.kind == RealmKind::Tribe || r.outsider || !r.seated || !r.alive || r.surrendered_at || !(r.troops > 0.0)) {
      continue;
    }
    if (!best || r.troops > match.players[*best].troops) best = static_cast<u16>(id);
  }
  return best;
}

f64 outsider_arrival_troops(const Match& match, u32 tick) {
  const std::optional<Outsiders>& outsiders = match.settings.outsiders;
  if (!outsiders) return 0.0;
  const std::optional<u16> strongest = strongest_realm(match);
  const f64 base = strongest ? 2.5 * match.players[*strongest].troops : 0.0;
  const f64 factor = OUTSIDERS_DIFFICULTY_FACTOR[std::min<usize>(static_cast<usize>(match.settings.difficulty), 3)];
  const f64 scaled = std::max(10000.0, base * factor);
  if (outsiders->strength == Strength::Scaled) return scaled;
  const f64 brutal = scaled * (outsiders->arrival_ticks == 3000 ? 2.0 : 1.5);
  return std::max(brutal, ERA_TROOP_FLOOR[outsider_era(tick)] * 3.5);
}

u32 outsider_tech_bits(const Match& match, u32 tick) {
  const std::optional<Outsiders>& outsiders = match.settings.outsiders;
  if (!outsiders) return 0;
  if (outsiders->strength == Strength::Brutal) {
    const u32 era = outsider_era(tick);
    u32 bits = 0;
    for (usize t = 0; t < TECH_COUNT; ++t) {
      if (research_project_info(static_cast<TechId>(t)).tier <= ERA_TIER[era]) bits |= u32{1} << t;
    }
    if (era == 1) bits |= bit(TechId::Mirv) | bit(TechId::LaserSatellite);
    return bits & ~(bit(TechId::Heritage) | bit(TechId::WarningShots));
  }
  const std::optional<u16> strongest = strongest_realm(match);
  if (!strongest || match.players.size() < 2 || *strongest >= match.realm_rules.size()) return 0;
  return match.realm_rules[*strongest].research & ~bit(TechId::Heritage);
}

std::optional<std::pair<u32, std::vector<u16>>> next_outsider_arrival(const Match& match) {
  std::optional<u32> next;
  for (const LiveOutsider& o : match.modes->outsider_state) {
    if (o.arrived || (o.realm < match.players.size() && match.players[o.realm].alive)) continue;
    if (!next || o.arrival_tick < *next) next = o.arrival_tick;
  }
  if (!next) return std::nullopt;
  std::vector<u16> due;
  for (const LiveOutsider& o : match.modes->outsider_state) {
    if (o.arrival_tick == *next) due.push_back(o.realm);
  }
  return std::pair{*next, std::move(due)};
}

std::optional<u32> land_win_tick(const Match& match) {
  if (match.settings.mode != Mode::Neighbours || match.modes->outsider_state.empty()) return std::nullopt;
  u32 latest = 0;
  for (const LiveOutsider& o : match.modes->outsider_state) latest = std::max(latest, o.arrival_tick);
  return static_cast<u32>(std::min<u64>(u64{latest} + 1800, UINT32_MAX));
}

std::optional<u16> last_fallen_realm(const Match& match) {
  const OutsiderEvent* last = nullptr;
  for (const OutsiderEvent& f : match.modes->outsider_events) {
    const bool later = last == nullptr || f.tick > last->tick ||
                       (f.tick == last->tick && (f.tiles > last->tiles || (f.tiles == last->tiles && f.realm < last->realm)));
    if (later) last = &f;
  }
  if (last == nullptr) return std::nullopt;
  return last->realm;
}

std::optional<u16> outsider_target_of(const Match& match, u16 realm) {
  for (const LiveOutsider& o : match.modes->outsider_state) {
    if (o.realm == realm) return o.target;
  }
  return std::nullopt;
}

}  // namespace wq::sim
