#pragma once
// The space race of a headless run: launch pads, satellites reaching orbit,
// laser strikes from orbit and propaganda jams, and what they changed on the
// map a while later. Fed the events of every step; printed once, at the end,
// as the space lines. It only reads the match.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"

namespace wq::report {

// A strike whose ground is judged a minute later.
struct GroundWatch {
  std::vector<u32> tiles;  // the victim's tiles near the strike
  u32 tick = 0;
  u16 striker = 0;
  u16 victim = 0;
  friend bool operator==(const GroundWatch&, const GroundWatch&) = default;
};

// A jam whose tile loss is judged 100 ticks later.
struct JamWatch {
  u32 tick = 0;
  u32 tiles = 0;
  u16 victim = 0;
  friend bool operator==(const JamWatch&, const JamWatch&) = default;
};

struct ShotCounts {
  u32 strikes = 0;
  u32 jams = 0;
  friend bool operator==(const ShotCounts&, const ShotCounts&) = default;
};

struct SpaceTally {
  std::vector<u16> pad_realms;
  std::vector<u32> order_to_shot;
  std::vector<f64> burns;  // planned burn over the victim's troops
  std::vector<GroundWatch> ground_watch;
  std::vector<JamWatch> jam_watch;
  std::optional<u32> first_pad;
  std::optional<u32> first_strike;
  std::optional<u32> first_jam;
  std::map<sim::SatKind, u32> first_up;
  std::map<sim::SatKind, std::vector<u16>> fliers;
  std::map<u16, u32> orders;  // realm -> tick of its laser order not yet followed by a strike
  std::map<u32, sim::SatOrder> sat_states;  // laser satellite unit id -> its last order seen
  u64 held_by_striker = 0;
  u64 held_by_others = 0;
  u64 ground_tiles = 0;
  i64 jam_tiles_lost = 0;
  std::map<std::string, u32> classes;
  std::map<std::pair<u16, sim::SatKind>, std::vector<u32>> up_ticks;
  std::map<std::pair<u16, sim::SatKind>, u32> last_shot;
  std::map<sim::SatKind, std::vector<u32>> first_waits;
  std::map<sim::SatKind, std::vector<u32>> next_waits;
  std::map<u16, std::vector<u32>> jams_on;
  std::map<u16, ShotCounts> by_realm;
  u32 strikes = 0;
  u32 on_carriers = 0;
  u32 at_fight = 0;
  u32 flattened = 0;
  u32 jams_landed = 0;
  u32 jams_on_foe = 0;
  u32 martial_law = 0;
  friend bool operator==(const SpaceTally&, const SpaceTally&) = default;
};

// The step's events, then the laser order watch and the judgements that are due.
void tally_space_events(SpaceTally& tally, const sim::Match& match, std::span<const sim::Event> events);
// The five lines: firsts, strikes, ground, waits, jams.
void print_space_summary(std::string& out, const SpaceTally& tally);
// The realms line.
void print_space_realms(std::string& out, const SpaceTally& tally, const sim::Match& match);

// A shot of the realm's kind: its wait from orbit or from its last shot.
void note_space_shot(SpaceTally& tally, u16 realm, sim::SatKind kind, u32 now);
// "{name} {:.1}% land, {} strikes, {} jams", or "nobody".
std::string describe_space_realm(const SpaceTally& tally, const sim::Match& match, std::optional<u16> realm);
// "median {} p90 {} of {}" of the kind's waits.
std::string wait_summary(const std::map<sim::SatKind, std::vector<u32>>& waits, sim::SatKind kind);
// The victim's tiles within the radius of the tile, row by row.
std::vector<u32> victim_tiles_near(const sim::Match& match, u32 tile, u32 radius, u16 victim);

}  // namespace wq::report
