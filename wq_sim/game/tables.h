#pragma once
// Records of the match's side tables that belong to the concerns of the land
// war, units, air, space, diplomacy, modes and bots. The match keeps them and
// the state hash reads them; each concern gives them their meaning.
//
// Where a concern has not yet named a field, the field carries a neutral name
// (`a`, `b`, `first`, `list_a`) in the order and width in which the state hash
// reads it; the concern renames it when it builds its rules. Widths and order
// change only together with the hash writer and its tests.

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/tile_set.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// The value that marks "none" in a byte field of the side tables.
inline constexpr u8 NO_BYTE = 255;

// ---------------------------------------------------------------- land war

// The retreat kinds an attack's `retreat_kind` holds (-1 while no retreat was
// ordered), with the share of the troops each one costs.
enum class RetreatKind : i32 {
  Claim = 0,        // the target is Nobody: free
  UnderSweep = 1,   // a hostile satellite sweep is aimed at the attack: free
  ChargeCover = 2,  // a lit charge of the attacker lies near the front: free
  EarlyFree = 3,    // the first early retreat from this target: free
  EarlyAgain = 4,   // another early retreat while the early window runs: 25%
  Forced = 5,       // 25%
  Ordinary = 6,     // 25%
  Free = 7,         // free
};
inline constexpr i32 NO_RETREAT = -1;

// What leads an attack: its attacker's own Wanderburg, the attacker's
// Wanderburg that another realm holds (a retake), or nothing.
inline constexpr u8 LEAD_OWN = 0;
inline constexpr u8 LEAD_RETAKE = 1;
inline constexpr u8 LEAD_PLAIN = 2;

// Bit 0 of an attack's `flags`: the front was built from given tiles (a landing).
inline constexpr u32 ATTACK_LANDING = 1;

// One attack, running or finished.
//
// The state hash reads it as one attack word group and its front block; the
// fields map onto them so:
//   id, troops, attacker | target << 16       as they stand;
//   the optional word                         `retreat_at`, present once a retreat was ordered;
//   the second word                           `started_at`;
//   ending | finished << 1                    `retreating` | `finished` << 1;
//   front block: first word                   `taken`;
//                first wide word              `committed` (its bits);
//                list of (key, tile)          `queue` (each key's bits);
//                tile set                     `front`;
//                four wide words              `rng`;
//                optional part                `lead` (absent for a plain attack), `lead_unit`, `lead_tile`;
//                second optional part         the retreat: present while `retreat_kind` is not -1,
//                                             with `retreat_arg` and `retreat_loss` (its bits);
//                the f64                      `pace_carry`;
//                landing part                 `origin` | `flags` << 32, when either is not 0.
// `retreat_kind` itself is not written: past the order the rules read only
// whether a retreat was ordered, and the loss it brought is `retreat_loss`.
struct AttackState {
  std::vector<std::pair<i64, u32>> queue;  // binary min-heap of (key, tile)
  u32 flags = 0;
  u32 origin = 0;  // given by the opener of a landing
  i32 retreat_kind = NO_RETREAT;
  u32 retreat_arg = 0;   // EarlyAgain: the end of the early window; else the order's tick
  f64 retreat_loss = 0.0;  // percent of the troops lost when the retreat completes
  u32 retreat_at = 0;
  f64 troops = 0.0;     // the troops still in the attack
  f64 committed = 0.0;  // the opening troops plus every reinforcement
  TileSet front;  // the front tiles, in step with `queue`
  std::array<u64, 4> rng{};  // the attack's own xoshiro256** state
  f64 pace_carry = 0.0;  // the overdrawn budget carried into the next tick
  u32 lead_unit = 0;     // slot of the leading Wanderburg
  u32 lead_tile = 0;     // its tile when the front was last built
  u8 lead = LEAD_PLAIN;
  u32 id = 0;
  u32 started_at = 0;
  u32 taken = 0;  // tiles taken
  u16 attacker = 0;
  u16 target = 0;  // 0: a claim of free land
  bool retreating = false;
  bool finished = false;
  friend bool operator==(const AttackState&, const AttackState&) = default;
};

// A link between two Defense Posts: a trench, or with `cable` set a cable.
struct Trench {
  std::vector<u32> tiles;  // the tiles between the ends: follow from them, so not hashed
  u32 a = 0;               // the smaller post tile
  u32 b = 0;               // the larger post tile
  u16 owner_a = 0;         // the owners of the posts when the link was made
  u16 owner_b = 0;
  u32 crossed = 0;  // how many tiles lie between the ends
  bool cable = false;
  friend bool operator==(const Trench&, const Trench&) = default;
};

// The charge lit under a captured Scorched Earth post (keyed by the post's tile).
struct LitCharge {
  u32 at = 0;          // the tick it blows
  u16 old = 0;         // the realm that lost the post: the charge is its
  u16 captor = 0;      // the realm that took the post
  bool mark2 = false;  // `old` held Fortification when it was lit
  friend bool operator==(const LitCharge&, const LitCharge&) = default;
};

// The tiles that a realm hands back to Nobody, a batch a tick.
struct ReleaseQueue {
  u32 batch = 0;
  std::deque<u32> tiles;
  friend bool operator==(const ReleaseQueue&, const ReleaseQueue&) = default;
};

// A rail between two stations: its tiles from the first station's tile to the
// second's, and the two stations' slots.
struct Rail {
  std::vector<u32> path;
  u32 from = 0;
  u32 to = 0;
  friend bool operator==(const Rail&, const Rail&) = default;
};

// ---------------------------------------------------------------- diplomacy

struct Alliance {
  u32 since = 0;  // made or last renewed
  u32 until = 0;  // when it ends
  u16 a = 0;
  u16 b = 0;
  friend bool operator==(const Alliance&, const Alliance&) = default;
};

struct AllianceRequest {
  u32 tick = 0;
  u16 asking = 0;
  u16 asked = 0;
  friend bool operator==(const AllianceRequest&, const AllianceRequest&) = default;
};

struct RenewalRequest {
  u16 asking = 0;
  u16 asked = 0;
  u32 tick = 0;
  friend bool operator==(const RenewalRequest&, const RenewalRequest&) = default;
};

struct DeclinedRenewal {
  u16 declining = 0;
  u16 asking = 0;
  u32 tick = 0;  // the `since` of the alliance concerned
  friend bool operator==(const DeclinedRenewal&, const DeclinedRenewal&) = default;
};

// The peace state.
struct Peace {
  u32 until = 0;  // the tick at which it ends
  bool ended = false;
  std::vector<std::pair<u16, u16>> pairs;
  friend bool operator==(const Peace&, const Peace&) = default;
};

// A Supreme Leader's record.
struct LeaderRecord {
  std::optional<u32> unit;  // the Leader unit's id, present once placed
  u32 tick = 0;             // made at the tick + 3000
  u32 mourning_until = 0;
  u32 shown = 0;  // shown by the HUD
  u16 realm = 0;
  bool flag_a = false;
  bool flag_b = false;
  bool flag_c = false;
  u8 flags = 0;
  f64 value = 0.0;
  u32 alarm_at = 0;  // the tick of the realm's last alarm for its Leader, 0 before the first
  friend bool operator==(const LeaderRecord&, const LeaderRecord&) = default;
};

// A Beachhead Camp: a free Defense Post on trial until `ends`.
struct BeachheadCamp {
  u32 unit = 0;  // unit id
  u32 tile = 0;
  u32 ends = 0;
  u16 realm = 0;
  friend bool operator==(const BeachheadCamp&, const BeachheadCamp&) = default;
};

// A realm's Salvage Yard research: the feed window of 300 ticks and the ticks
// banked while nothing was being researched.
struct ResearchBank {
  u32 window_start = 0;  // the tick at which the window began
  u32 used = 0;          // ticks fed into projects in the window
  u32 bank = 0;          // ticks kept for the next project, at most 225
  friend bool operator==(const ResearchBank&, const ResearchBank&) = default;
};

// ---------------------------------------------------------------- picks and rules

// The building path fitted to the building on a tile.
struct PickEntry {
  std::optional<u32> mines_spent_at;
  f64 paid = 0.0;
  u32 active_at = 0;  // in force from this tick
  u32 building = 0;   // the id of the building that chose it
  bool changed = false;
  bool tarp = false;  // being set up
  PickKind kind = PickKind::Bastion;
  friend bool operator==(const PickEntry&, const PickEntry&) = default;
};

// One realm's rule state.
struct RealmRules {
  u32 research = 0;  // bit n: research project n is done (the researched set)
  u32 progress = 0;  // research ticks done on the current project
  // The fixed path per building kind that has paths (in the order of
  // BUILDING_PATHS); NO_BYTE for none.
  std::array<u8, 8> picks{NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE};
  u8 current = NO_BYTE;  // the project in work, NO_BYTE for none
  std::vector<u8> queue;  // the projects waiting behind it, first to run first
  friend bool operator==(const RealmRules&, const RealmRules&) = default;
};

// ---------------------------------------------------------------- air, airlift and space

// The planes held at an Airport.
struct Hangar {
  u32 progress = 0;  // production points carried to the next tick
  u32 stock = 0;     // planes ready in the hangar
  u32 stamp = 0;     // the tick at which `grounded` last changed
  u8 grounded = 0;   // 1: the airport sends no wings and its wings take no new job but a return
  std::vector<std::pair<u32, u32>> losses;  // (tick, planes) shot down by SAM Launchers, the last 300 ticks
  friend bool operator==(const Hangar&, const Hangar&) = default;
};

namespace strike_aim {
struct Attack {
  u32 attack = 0;
  friend bool operator==(const Attack&, const Attack&) = default;
};
struct Structure {
  u32 unit = 0;
  friend bool operator==(const Structure&, const Structure&) = default;
};
}  // namespace strike_aim

// What an air strike is aimed at: an attack (by id) or a structure.
struct StrikeAim {
  using Attack = strike_aim::Attack;
  using Structure = strike_aim::Structure;
  using Variant = std::variant<Attack, Structure>;
  Variant value;

  StrikeAim() = default;
  template <detail::AlternativeOf<Variant> T>
  StrikeAim(T&& v) : value(std::forward<T>(v)) {}
  friend bool operator==(const StrikeAim&, const StrikeAim&) = default;
};

// A strike called by a realm's air focus.
struct Strike {
  u32 from = 0;
  u32 tile = 0;
  u32 at = 0;
  StrikeAim aim;
  u16 victim = 0;
  friend bool operator==(const Strike&, const Strike&) = default;
};

struct AirStrikeState {
  std::optional<Strike> strike;
  u32 next_strike_at = 0;
  friend bool operator==(const AirStrikeState&, const AirStrikeState&) = default;
};

// An airlift's airhead: the Supply Hub `post` (a unit id) behind the front.
struct Airhead {
  u16 owner = 0;
  u16 victim = 0;
  u32 tile = 0;
  u32 post = 0;
  std::vector<u32> attacks;
  friend bool operator==(const Airhead&, const Airhead&) = default;
};

// A supply drop planned by the airlift and the bots.
struct DropPlan {
  u16 victim = 0;
  u32 from = 0;
  f64 troops = 0.0;
  std::optional<u32> airhead;
  friend bool operator==(const DropPlan&, const DropPlan&) = default;
};

// An airlift in the air (the match's `drop_records`, in launch order).
struct AirliftFlight {
  std::vector<u32> sams;  // launchers that fired at it already (each fires once)
  f64 troops = 0.0;
  u32 from = 0;  // the airport's tile
  u32 to = 0;    // the aimed tile, or the hub's tile for a reinforcement
  u32 launched = 0;
  u32 leave = 0;  // take-off
  u32 arrive = 0;
  u16 owner = 0;
  u16 victim = 0;
  bool reinforce = false;
  friend bool operator==(const AirliftFlight&, const AirliftFlight&) = default;
};

// A satellite launch on its way up from a pad (the match's `satellite_launches`).
struct LaunchEntry {
  std::optional<u32> toward;  // the tile a `LaunchToward` names; absent for a plain `Launch`
  u32 pad = 0;                // the pad's tile
  u32 due = 0;                // the tick at which the satellite comes up
  u16 owner = 0;
  SatKind kind = SatKind::Laser;
  friend bool operator==(const LaunchEntry&, const LaunchEntry&) = default;
};

// A propaganda beam announced ahead of time (the match's `beam_assignments`).
struct BeamWarning {
  u32 satellite = 0;  // the satellite's slot
  u32 due = 0;        // the tick at which it lands
  u32 tile = 0;       // the satellite's tile when it was announced
  u16 owner = 0;
  u16 victim = 0;
  bool auto_ = false;  // made under the `Auto` order
  friend bool operator==(const BeamWarning&, const BeamWarning&) = default;
};

// A laser strike announced ahead of time (the match's `satellite_aims`). Its
// target is a front when `attack` is present, else a tile.
struct StrikeWarning {
  u32 satellite = 0;  // the satellite's slot
  u32 due = 0;        // the tick at which it fires
  u16 owner = 0;
  u16 victim = 0;     // the target's foe
  u8 side = 0;        // 0: the striking realm stands on the attacking side, 1 on the defending side
  SatOrder order;     // the satellite's order when the warning was made
  std::optional<u32> attack;
  u32 tile = 0;       // the aimed tile (for a front: the chosen front tile)
  bool fired = false;
  std::vector<u32> path;  // the tiles the strike will burn, in order
  friend bool operator==(const StrikeWarning&, const StrikeWarning&) = default;
};

// A running sweep of a beam along its path (the match's `orbital_strikes`).
struct Sweep {
  u16 owner = 0;
  u16 victim = 0;
  u32 step = 0;  // steps done, 0 to 60
  f64 from_x = 0.0;  // the point the beam comes from
  f64 from_y = 0.0;
  std::optional<u32> satellite;  // the slot of the satellite that fired it
  bool from_high = false;        // a satellite's beam rather than a Wanderburg's gun
  std::optional<u32> gun;        // the slot of the Wanderburg that fired it (read only for its gun)
  std::optional<u32> attack;     // when set, the sweep burns this attack's troops
  f64 planned = 0.0;
  f64 killed = 0.0;
  std::vector<u32> path;
  std::vector<u32> fortresses_hit;  // Wanderburgs (slots) already blasted by this sweep
  u32 flattened = 0;                // structures destroyed so far
  std::vector<u32> levelled;        // structures (slots) already levelled down by this sweep
  friend bool operator==(const Sweep&, const Sweep&) = default;
};

// The breach of a strike: the tiles it opens until `ends`.
struct Breach {
  u32 unit = 0;  // the launching unit
  u32 ends = 0;
  u16 realm = 0;
  u16 victim = 0;
  std::vector<u32> tiles;
  std::vector<u32> list;
  friend bool operator==(const Breach&, const Breach&) = default;
};

// ---------------------------------------------------------------- modes

// The flag of the flag mode.
struct FlagState {
  u32 tile = 0;
  u16 holder = 0;
  std::map<u16, u32> state;  // realm → its held ticks
  friend bool operator==(const FlagState&, const FlagState&) = default;
};

// An outsider's wave on its way.
struct OutsiderWave {
  u32 value = 0;
  u64 wide = 0;
  friend bool operator==(const OutsiderWave&, const OutsiderWave&) = default;
};

// One outsider of the neighbours mode, in the order of the settings' cast.
struct LiveOutsider {
  u16 realm = 0;
  bool warned = false;      // the one-minute warning has been given
  u32 arrival_tick = 0;
  std::optional<u32> centre;  // the centre tile of its zone's largest group
  std::vector<u32> sites;     // its zone's group centres, or the landing sites chosen at the warning
  std::vector<u16> victims;   // the realms chosen at the warning
  std::vector<u32> home_tiles;  // its zone, or the tiles taken at its landing (ascending)
  f64 troops_at_arrival = 0.0;
  f64 land_share_at_arrival = 0.0;  // per cent of the map's land
  std::optional<u16> target;        // the realm it goes for now
  std::optional<u32> beaten_since;  // since when it has had no troops
  std::optional<OutsiderWave> wave;  // kept empty; the clock does not use it
  std::vector<u32> boats;           // the landing boats it launched (unit ids)
  std::vector<std::pair<u16, u32>> spared;  // (realm, until) its sea-landing search passes over
  std::vector<u16> struck;          // the realms that lost tiles at its landing
  std::optional<u32> last_strike;   // the tick of its last warhead launch
  friend bool operator==(const LiveOutsider&, const LiveOutsider&) = default;
};

// One receipt of the outsiders' log: a kind and its fields, whole numbers
// (flags as 0 or 1) and troops apart, each in the order its kind lists (see
// outsider_clock.h and outsider_turn.h).
struct OutsiderLogEntry {
  u8 kind = 0;
  std::vector<u64> ints;
  std::vector<f64> reals;
  friend bool operator==(const OutsiderLogEntry&, const OutsiderLogEntry&) = default;
};

struct OutsiderEvent {
  u32 a = 0;
  u32 b = 0;
  u16 realm = 0;
  friend bool operator==(const OutsiderEvent&, const OutsiderEvent&) = default;
};

// One nation's part in an announced wave of the humans-versus-AI mode.
struct WaveEntry {
  u16 through = 0;  // 1: the nation goes through the neighbour `via` (0 for free land)
  u16 via = 0;
  u16 nation = 0;
  u16 target = 0;  // the human realm it aims at
  friend bool operator==(const WaveEntry&, const WaveEntry&) = default;
};

// An announced wave: its entries and the tick at which it is sent.
struct Wave {
  u32 launch_at = 0;
  std::vector<WaveEntry> entries;
  friend bool operator==(const Wave&, const Wave&) = default;
};

// The humans-versus-AI waves.
struct VsAiState {
  u32 next_wave = 0;   // the tick at which the next wave is due; 0 while the clock has not started
  u32 waves_sent = 0;  // the waves launched so far
  std::optional<Wave> plan;  // the announced wave, present until its launch
  friend bool operator==(const VsAiState&, const VsAiState&) = default;
};

// The start gate's running state.
struct StartGateState {
  u8 phase = 0;
  u32 elapsed = 0;  // ticks of the current phase
  std::set<u16> loaded;
  std::vector<std::pair<u16, u8>> dealt;
  friend bool operator==(const StartGateState&, const StartGateState&) = default;
};

// ---------------------------------------------------------------- flow log

// One record of the flow log: a kind tag and the fields that kind fills in.
struct FlowRecord {
  u8 kind = 0;
  u8 flag = 0;
  u16 a = 0;
  u16 b = 0;
  std::array<u32, 7> words{};
  std::array<f64, 3> amounts{};
  friend bool operator==(const FlowRecord&, const FlowRecord&) = default;
};

// Debug texts: "Airhead { owner: 1, victim: 2, ... }".
std::string debug_text(const Airhead& airhead);
std::string debug_text(const DropPlan& plan);
std::string debug_text(const Strike& strike);

}  // namespace wq::sim
