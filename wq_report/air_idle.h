#pragma once
// The idle-air probe: watches every flying Fighter Wing tick by tick and
// measures the flying time wasted hanging still or circling its own field while
// not at work over a front. A flight idle for 50 ticks opens a spell of that
// kind; the spell takes its cause (what the flight was told, why that does not
// put it to work, what it did last) when it opens and counts its ticks until
// the flight moves, leaves its field or goes to work.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::report {

// Realm classes, in report order: human, nation, bot (tribe).
inline constexpr std::array<std::string_view, 3> REALM_CLASS_NAMES{"human", "nation", "bot"};
// Spell kinds: 0 still, 1 over its field.
inline constexpr std::array<std::string_view, 2> SPELL_KIND_NAMES{"still", "over its field"};

// The idle-air tallies by (group, realm class) to (spells, ticks); the report's
// groups are the spell kinds.
using IdleAirTallies = std::map<std::pair<u64, u64>, std::pair<u32, u32>>;
// One line per realm class from `from` up to (not including) `to`, classes
// without an entry included: "{class} {spells} spells {seconds} s".
void idle_air_lines(const IdleAirTallies& tallies, u64 group, u64 from, u64 to, std::vector<std::string>& out);

struct SpellKey {
  u8 spell_kind = 0;
  u8 realm_class = 0;
  std::string_view task;
  std::string_view reason;
  std::string_view after;
  bool room_full = false;
  friend bool operator==(const SpellKey&, const SpellKey&) = default;
  friend auto operator<=>(const SpellKey& a, const SpellKey& b) {
    return std::tie(a.spell_kind, a.realm_class, a.task, a.reason, a.after, a.room_full) <=>
           std::tie(b.spell_kind, b.realm_class, b.task, b.reason, b.after, b.room_full);
  }
};

struct SpellCount {
  u32 opened = 0;
  u32 ticks = 0;
  friend bool operator==(const SpellCount&, const SpellCount&) = default;
};

// Fighter tasks as the probe remembers them: the job's number, or none.
inline constexpr u16 NO_TASK = 0xFFFF;

struct FlightIdle {
  bool over_field = false;
  u32 over_field_since = 0;
  f64 anchor_x = 0.0;
  f64 anchor_y = 0.0;
  u32 anchor_tick = 0;
  u32 first_seen = 0;
  std::array<std::optional<SpellKey>, 2> open_spell;
  u16 last_task = NO_TASK;
  u16 last_task_detail = 0;
  u32 last_target = 0;
  u16 last_opponent = 0;
  friend bool operator==(const FlightIdle&, const FlightIdle&) = default;
};

struct AirIdleTally {
  std::map<u32, FlightIdle> flights;  // unit id → the flight seen on the last tick
  std::map<SpellKey, SpellCount> spells;
  std::array<u64, 3> aloft_ticks{};
  std::array<u64, 3> at_work_ticks{};
  std::array<u32, 3> flights_seen{};
  u32 most_human_airports = 0;
  // The per-spell lines: whether they are wanted (`AIR_IDLE_LOG`, read on the
  // first spell opened), and those written since the owner last took them.
  std::optional<bool> log_state;
  std::string spell_lines;
  friend bool operator==(const AirIdleTally&, const AirIdleTally&) = default;
};

// The match's live fighter wings (with their wing data) and live airports, in
// unit order: gathered once a tick for every tally that reads them.
struct AirRoster {
  struct Wing {
    u32 slot = 0;
    const sim::Unit* unit = nullptr;
    const sim::UnitData::Fighter* wing = nullptr;
  };
  std::vector<Wing> wings;
  std::vector<const sim::Unit*> airports;
};

AirRoster air_roster(const sim::Match& match);

// Whether a value of `AIR_IDLE_LOG` asks for the per-spell lines: exactly "1".
bool air_idle_log_wanted(const char* value);

// One tick of measurement over the match after its step.
void air_idle_step(AirIdleTally& tally, const sim::Match& match, const AirRoster& roster);

// The report lines: the summary, one "5 s+" line per spell kind, one line per
// spell key.
void air_idle_report(std::string& out, const AirIdleTally& tally);

}  // namespace wq::report
