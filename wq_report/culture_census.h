#pragma once
// The culture census of a headless run with cultures on: how the six cultures
// use their heritage paths, their building roles, the Greek Trojan horse, the
// landing boats and the American air and delivery abilities, with the culture
// report's item uses, land history and counters beside them, and the North
// Korea census as its first part. Created once the match is built, fed before
// and after every step, printed as the census lines at every periodic report
// and at the end. It only reads the match.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_report/report_lists.h"
#include "wq_report/nk_census.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"

namespace wq::report {

// A realm's culture and kind byte (0 human, 1 tribe, 2 nation) at set-up.
using StartRealm = RealmSnapshotEntry;

// One heritage path fitted during the run, packed in one word: the tick in the
// low 32 bits, then the buyer, the path kind and the culture.
struct HeritagePurchase {
  u64 word = 0;
  static HeritagePurchase of(u32 tick, u16 buyer, sim::PickKind kind, u8 culture) {
    return {u64{tick} | u64{buyer} << 32 | u64{static_cast<u8>(kind)} << 48 | u64{culture} << 56};
  }
  u32 tick() const { return static_cast<u32>(word); }
  u16 buyer() const { return static_cast<u16>(word >> 32); }
  sim::PickKind kind() const { return static_cast<sim::PickKind>(static_cast<u8>(word >> 48)); }
  u8 culture() const { return static_cast<u8>(word >> 56); }
  friend bool operator==(const HeritagePurchase&, const HeritagePurchase&) = default;
};

inline constexpr u8 HORSE_LANDED = 0;
inline constexpr u8 HORSE_FIZZLED = 1;
inline constexpr u8 HORSE_PENDING = 2;

struct HorseUse {
  u32 camp = 0;  // 1 when a Beachhead Camp was raised at the landing
  u32 camp_unit = 0;
  u8 state = HORSE_PENDING;
  u8 posted = 0;
  u32 landed_at = 0;
  f64 troops = 0.0;
  u32 tile = 0;
  u32 used_at = 0;
  u32 deadline = 0;
  u16 realm = 0;
  u8 realm_kind = 0;
  friend bool operator==(const HorseUse&, const HorseUse&) = default;
};

struct BoatFlow {
  f64 arrival_troops = 0.0;
  u32 sent = 0;
  u32 route_arrivals = 0;
  u32 sunk_other_realm = 0;
  u32 launch_receipt_mismatches = 0;
  friend bool operator==(const BoatFlow&, const BoatFlow&) = default;
};

inline constexpr u8 BOAT_LANDED = 0;
inline constexpr u8 BOAT_RETURNED = 1;
inline constexpr u8 BOAT_LOST_AT_SEA = 2;
inline constexpr u8 BOAT_GONE = 3;  // its unit id no longer resolves
inline constexpr u8 BOAT_AT_SEA = 255;

struct BoatRecord {
  f64 launch_troops = 0.0;
  u16 owner = 0;
  u8 culture = 0;
  u8 status = BOAT_AT_SEA;
  u8 shipwrights = 0;  // launched with Trireme Pens at hand
  u8 hit_once = 0;
  friend bool operator==(const BoatRecord&, const BoatRecord&) = default;
};

struct UsaTally {
  std::optional<u32> last_tick;
  u64 flights_launched = 0;
  u64 cover_samples = 0;
  f64 cover_abs_sum = 0.0;
  u64 uses = 0;
  u64 ended = 0;
  u64 struck = 0;
  u64 shot_down = 0;
  u64 attacks_hit = 0;
  f64 killed_troops = 0.0;
  u64 structures_levelled = 0;
  u64 structures_destroyed = 0;
  u32 recording_started_tick = 0;
  friend bool operator==(const UsaTally&, const UsaTally&) = default;
};

// A launch receipt of the step: a landing boat or a fighter wing the step
// created, read from the units past the id mark taken before the step.
struct LaunchReceipt {
  u32 unit_id = 0;
  u16 owner = 0;
  f64 troops = 0.0;
  u8 shipwrights = 0;
  friend bool operator==(const LaunchReceipt&, const LaunchReceipt&) = default;
};

// One culture item played.
struct ItemUse {
  u16 realm = 0;
  u16 item = 0;
  u32 tick = 0;
  friend bool operator==(const ItemUse&, const ItemUse&) = default;
};

// The culture report's counters, one a line of its table.
struct CultureCounters {
  u32 parade_ran_out = 0;
  u32 parade_fizzled = 0;
  u32 gotthard_raised = 0;
  u32 bunker_raised = 0;
  std::array<u32, 3> gotthard_fell{};  // to bombs, to a siege, with their realm
  std::array<u32, 3> bunker_fell{};    // to bombs, overrun, with their realm
  u32 bunker_hits = 0;
  u32 sieges_begun = 0;
  f64 gun_troops_mg = 0.0;
  f64 gun_troops_shells = 0.0;
  u32 shells = 0;
  u32 camps_pitched = 0;
  u32 camps_dug_in = 0;
  u32 camps_struck = 0;
  u32 horses_landed = 0;
  u32 horses_posted = 0;
  f64 horse_troops = 0.0;
  u32 horses_fizzled = 0;
  u32 deliveries_struck = 0;
  u32 delivery_attacks = 0;
  f64 delivery_troops = 0.0;
  u32 delivery_levelled = 0;
  u32 delivery_destroyed = 0;
  u32 deliveries_shot_down = 0;
  u32 leaders_raised = 0;
  u32 sisters_raised = 0;
  std::array<u32, 3> leaders_died{};  // tile taken, bombed, with the bunker
  u32 sisters_died = 0;
  u32 warnings = 0;
  u32 into_bunker = 0;
  u32 tunnel_escapes = 0;
  u32 lines_ended = 0;
  friend bool operator==(const CultureCounters&, const CultureCounters&) = default;
};

struct CultureCensus {
  NkCensusTracker nk;  // the North Korea census, with its own intake

  std::map<u16, StartRealm> start_realms;
  std::map<u16, u8> nation_cultures;
  std::vector<HeritagePurchase> heritage_purchases;
  std::set<std::pair<u32, sim::PickKind>> seen_heritage_picks;
  std::vector<HorseUse> horses;
  std::optional<u32> terminal_at;
  std::optional<u32> greek_warships_10m;
  std::optional<u32> greek_warships_20m;
  std::optional<u32> boat_flow_start;
  std::optional<u32> boat_flow_tick;
  BoatFlow flow_totals;
  std::map<u8, BoatFlow> flows_by_culture;
  std::map<u32, BoatRecord> boats;
  std::map<u8, u32> sunk_by_culture;
  UsaTally usa;

  // The culture report's part.
  std::vector<ItemUse> item_uses;
  std::map<u16, std::vector<u32>> land_history;  // realm -> its tile count at every tick
  CultureCounters counters;

  // The first unit id the next step can hand out, taken before the step.
  u32 next_unit_id = 0;
  friend bool operator==(const CultureCensus&, const CultureCensus&) = default;
};

// The census of a match just built (cultures on).
CultureCensus new_culture_census(const sim::Match& match);

// Before a step: the North Korea census's snapshot and the unit id mark.
void census_pre_tick(CultureCensus& census, const sim::Match& match);

// After a step, with its events: the North Korea intake, then the census
// intake, then the culture report's intake.
void census_step(CultureCensus& census, const sim::Match& match, std::span<const sim::Event> events);

// The census intake of one step (the census's own part only).
void census_intake(CultureCensus& census, const sim::Match& match, std::span<const sim::Event> events,
                   std::span<const LaunchReceipt> boats, u64 wings);
void usa_tally_intake(UsaTally& usa, const std::map<u16, StartRealm>& start_realms, const sim::Match& match,
                      std::span<const sim::Event> events, u64 wings);
// The culture report's intake of one step.
void culture_report_intake(CultureCensus& census, const sim::Match& match, std::span<const sim::Event> events);

// The landing boats whose launch the step's flow log holds, and the fighter
// wings that the step created.
std::vector<LaunchReceipt> boat_launches(const sim::Match& match);
u64 wing_launches(const sim::Match& match, u32 next_unit_id);

// ---------------------------------------------------------------- lines

// The census lines, all of them, in their order.
void print_census_lines(std::string& out, const CultureCensus& census, const sim::Match& match);
// The HORSE_CENSUS line; `planned` "none" when absent.
std::string horse_census_line(const std::vector<HorseUse>& horses, std::optional<u32> terminal_at,
                              const std::map<u16, StartRealm>& start_realms, const sim::Match& match,
                              std::optional<u32> planned);
std::array<std::string, 2> usa_census_lines(const UsaTally& usa, const std::map<u16, StartRealm>& start_realms,
                                            const sim::Match& match);

// The culture report.
void print_culture_report(std::string& out, const CultureCensus& census, const sim::Match& match);
// The closing horse line, with the planned tick count.
void print_horse_closing(std::string& out, const CultureCensus& census, const sim::Match& match, u32 planned);
// The North Korea census lines of the run's end, each on a line of its own.
void print_nk_census(std::string& out, const CultureCensus& census, const sim::Match& match, u32 planned);

}  // namespace wq::report
