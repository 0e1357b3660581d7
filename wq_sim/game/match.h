#pragma once
// The match record: the whole state of one running match. Built by the match
// constructor, changed only by `step_match` and the tick behind it, fingerprinted
// by the state hash and read by everything else through shared references.
//
// Conventions: realm ids are u16 (0 is "Nobody"), tiles u32 (y × width + x),
// ticks u32 counts of 0.1 s; troops, gold and ratios f64. Absent optional values
// are std::optional unless a field says otherwise. Element access by realm id and
// tile index is direct indexing.
//
// The in-memory order of the parts below is free; the state hash fixes the order
// in which they are read.

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/box.h"
#include "wq_base/types.h"
#include "wq_sim/detmath.h"
#include "wq_sim/event.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/flow_log.h"
#include "wq_sim/game/pair_queue.h"
#include "wq_sim/game/search_scratch.h"
#include "wq_sim/game/sorted_map.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/game/unit_id_index.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/settings.h"
#include "wq_sim/war/encircle_walks.h"

namespace wq::sim {

// ---------------------------------------------------------------- realms

enum class RealmKind : u8 { Player, Tribe, Nation };

// What a running culture item is aimed at: variant 0 holds nothing, the others
// one, two or three tile or unit numbers.
struct ItemAim {
  u8 variant = 0;  // 0 to 3
  u32 a = 0;
  u32 b = 0;
  u32 c = 0;
  u16 d = 0;
  friend bool operator==(const ItemAim&, const ItemAim&) = default;
};

// The culture item a realm is running.
struct CultureItem {
  u32 started = 0;
  ItemKind kind = ItemKind::Rations;
  u32 ends = 0;
  ItemAim aim;
  friend bool operator==(const CultureItem&, const CultureItem&) = default;
};

// The last realm that attacked a realm, and when.
struct LastAttacker {
  u16 attacker = 0;
  u32 tick = 0;
  friend bool operator==(const LastAttacker&, const LastAttacker&) = default;
};

struct Realm {
  u16 id = 0;  // its index in `players`
  std::string name;
  std::string flag_name;  // a nation's flag from the map's nation list
  RealmKind kind = RealmKind::Player;
  u16 slot = 0;  // creation number (the colour slot)
  Culture culture = Culture::None;
  std::optional<u32> start;      // the chosen start tile
  std::optional<u32> home_tile;  // a nation's place on the map
  bool withdrawn = false;
  bool seated = false;
  bool alive = false;
  bool auto_expand = false;
  bool in_team = false;
  u8 team = 0;
  bool outsider = false;
  u8 outsider_group = 0;  // its entry in the settings' outsiders
  u32 tiles = 0;
  Border border;  // read through `border_tiles` and `on_border` (border.h)
  f64 troop_ratio = 0.0;
  f64 attack_ratio = 0.0;
  f64 troops = 0.0;
  f64 workers = 0.0;
  f64 gold = 0.0;
  std::optional<u32> surrendered_at;
  std::optional<u32> last_stand_at;
  std::optional<f64> saved_troop_ratio;
  std::array<u32, UNIT_KIND_COUNT> bought{};  // levels paid for, per kind
  u32 traitor_until = 0;
  u32 claim_pause_until = 0;
  u32 entered_at = 0;
  std::optional<u16> air_focus;
  std::optional<u16> conquered_by;
  std::optional<LastAttacker> last_attacker;
  std::optional<LastAttacker> last_nuked_by;  // the realm whose warhead last took its land, and when
  u32 culture_value = 0;
  u8 culture_level = 0;
  std::optional<u32> culture_since;
  std::optional<CultureItem> item_running;
  std::array<u64, 6> culture_stats{};
  friend bool operator==(const Realm&, const Realm&) = default;
};

// ---------------------------------------------------------------- scenario

struct WildCircle {
  i32 x = 0;
  i32 y = 0;
  u32 radius = 0;
  friend bool operator==(const WildCircle&, const WildCircle&) = default;
};

struct SeatFlags {
  bool asleep = false;
  bool peaceful = false;
  bool waiting = false;
  bool asleep_pending = false;
  bool peaceful_pending = false;
  friend bool operator==(const SeatFlags&, const SeatFlags&) = default;
};

// A mark kept by the scenario's beats.
struct ScenarioMark {
  u32 a = 0;
  u32 b = 0;
  u32 c = 0;
  u16 d = 0;
  friend bool operator==(const ScenarioMark&, const ScenarioMark&) = default;
};

// The run-time record of a match built from a scenario.
struct ScenarioState {
  std::vector<u16> seat_realms;
  std::vector<u16> tribe_realms;
  std::vector<u8> locked;  // structure kinds kept locked
  std::vector<u32> beat_counts_a;
  std::vector<u32> beat_counts_b;
  std::vector<SeatFlags> seat_flags;
  std::vector<ScenarioMark> marks;
  std::vector<WildCircle> wild;
  bool has_spawn_ring = false;
  i32 spawn_ring_x = 0;
  i32 spawn_ring_y = 0;
  u32 spawn_ring_r = 0;
  MatchRng rng;
  i32 scale = 1;  // the resolution divisor: 1, 2 or 4
  friend bool operator==(const ScenarioState&, const ScenarioState&) = default;
};

// ---------------------------------------------------------------- the match

// One emote as it was said.
struct EmoteRecord {
  u32 tick = 0;
  u16 player = 0;
  std::string text;
  friend bool operator==(const EmoteRecord&, const EmoteRecord&) = default;
};

// The flag of the flag mode.
struct FlagState {
  std::map<u16, u32> held;  // realm → its held ticks
  u32 tile = 0;
  u16 wardens = 0;          // the guard realm
  friend bool operator==(const FlagState&, const FlagState&) = default;
};

// The start gate's running state.
struct GateState {
  std::vector<std::pair<u16, u8>> dealt;  // (realm, culture) the gate dealt
  std::set<u16> loaded;                   // realms that reported `Loaded`
  u32 elapsed = 0;                        // ticks of the current phase
  u8 phase = 0;                           // 0 gather, 1 culture, 2 reveal, 3 over
  friend bool operator==(const GateState&, const GateState&) = default;
};

// The parts of the match kept in records of their own (game/*_record.h): a
// module that reads one includes its header, and a change to one rebuilds only
// its readers.
struct AttackState;       // land_war_record.h
struct ReleaseQueue;      // land_war_record.h
struct PostLink;          // fortifications_record.h
struct LitCharge;         // fortifications_record.h
struct Rail;              // fortifications_record.h
struct LeaderRecord;      // leaders_record.h
struct CampTrial;     // leaders_record.h
struct PickEntry;         // picks_record.h
struct RealmRules;        // picks_record.h
struct OutsiderLogEntry;  // outsider_log_record.h
struct NavyRecord;
struct AirRecord;
struct SpaceRecord;
struct ResearchRecord;
struct DiplomacyRecord;
struct ModesRecord;
struct ArrivalPlans;  // outsider_kit.h

struct Match {
  // Out of line (match.cpp), where the records are complete.
  Match();
  Match(const Match&);
  Match(Match&&);
  Match& operator=(const Match&);
  Match& operator=(Match&&);
  ~Match();

  // The match's own copy of the normalised settings; never changed after construction.
  Settings settings;

  // -- the map and its per-tile arrays
  std::shared_ptr<const TileMap> map;  // shared read-only; a terrain change replaces it
  // The terrain bytes that the outsiders' islands changed when the match was
  // built, by tile, each with its byte from before any island rose, and the
  // last island the sea could not take. Follow from the settings and the map,
  // so not hashed.
  std::vector<TileChange> risen_tiles;
  // Per outsider in cast order, the tiles of the island it rose on, in the
  // order the island was drawn; empty for outsiders on no island or whose
  // island was refused.
  std::vector<std::vector<u32>> island_tiles;
  std::optional<std::string> island_refusal;
  WaterRoutes water_routes;            // derived from the terrain, so not part of the hash
  std::vector<u16> tile_owner;     // 0 = Nobody
  std::vector<u32> tile_owned_at;  // tick of the last owner change
  std::vector<u32> tile_unit;      // 0, or the linked building's slot + 1
  std::vector<u8> closed_mask;     // tiles of closed regions
  u32 closed_on = 0;               // closed tiles; while not 0, no realm takes a closed tile
  u32 closed_land_count = 0;       // closed land tiles (follows from the mask, so not hashed)
  std::vector<u32> closed_mountains;
  // Rows in which a tile changed owner, and their range.
  std::vector<u8> dirty_rows;
  u32 dirty_row_min = 0;
  u32 dirty_row_max = 0;
  bool dirty_any = false;
  // Rows in which another map feature changed, and their range.
  std::vector<u8> changed_rows;
  u32 changed_row_min = 0;
  u32 changed_row_max = 0;
  bool changed_any = false;

  // -- realms
  std::vector<Realm> players;  // index = realm id; 0 is Nobody
  std::vector<u8> culture_requests;  // per realm, NO_BYTE for none
  std::vector<RealmRules> realm_rules;

  // -- units
  std::vector<Unit> units;  // increasing id order; position = slot
  std::vector<u32> unit_ids;
  u32 unit_id_base = 0;
  // The slots of the listed ids, made by the compaction that lists them
  // (unit_id_index.h); not part of the state.
  UnitIdIndex unit_id_index;

  // -- clocks, stream and end
  u32 tick = 0;
  MatchRng rng;
  bool spawn_phase = false;
  bool start_now = false;
  std::optional<GateState> gate;
  u32 gate_turns = 0;
  std::optional<u16> winner;
  // Online pause asks are not taken in this match. Only the online pause vote
  // reads it; no rule of the simulation does, so it is not hashed.
  bool no_pause = false;
  u8 end_reason = NO_BYTE;
  bool playing_on = false;
  std::optional<u32> whole_world;
  bool hegemony_held = false;
  u16 hegemony_holder = 0;
  u32 hegemony_since = 0;
  std::optional<ScenarioState> scenario_state;
  // While the match lists outsiders, each realm's tile count at the start of
  // the running tick (index = realm id), taken before its first phase: the
  // count a realm that falls in the tick is recorded with. Working storage,
  // not hashed.
  std::vector<u32> tick_start_tiles;

  // -- land war and fortifications
  std::vector<AttackState> attacks;
  u32 next_attack_id = 0;
  // (attacker, target) → the tick until which another early retreat of the pair
  // costs a quarter of its troops.
  std::map<std::pair<u16, u16>, u32> early_retreats;
  // (victim, attacker) → the tick of the attacker's last hit on the victim;
  // unlike a realm's single last attacker it remembers every attacker. Read
  // by the team plans; not hashed.
  std::map<std::pair<u16, u16>, u32> recent_hits;
  std::vector<PostLink> trenches;    // the post links in force, by (a, b)
  std::map<u32, u32> cable_map;    // a Seilbahn post → the post it aims its cable at
  // Follow from `trenches`, so not hashed: trench links through each tile (empty
  // until the first trench; up to 255), links per post tile (ascending, up to
  // 255), and a count of the lists installed.
  std::vector<u8> trench_tiles;
  std::vector<std::pair<u32, u8>> link_counts;
  u32 links_version = 0;
  std::map<u32, LitCharge> lit_charges;
  std::map<u16, ReleaseQueue> release_queues;
  // Rails in the order laid, and the rails through each tile (follows from
  // `rails`, so not hashed; empty until the first rail).
  std::vector<Rail> rails;
  std::vector<u8> rail_count;
  std::optional<FlagState> flag;

  // -- beachheads, leaders, jams and martial law
  std::vector<CampTrial> beachhead_camps;
  std::vector<LeaderRecord> leaders;
  std::map<u16, u32> jam_ends;          // realm → the tick its jam ends
  std::map<u16, u32> martial_law_ends;  // realm → the tick its martial law (immunity from jams) ends

  // -- picks, silos and reactors
  SortedMap<u32, PickEntry> picks;  // tile → its path, walked in ascending tiles
  std::map<u32, u32> ready_rounds;  // silo tile → warheads stocked there
  std::map<u32, u32> breeding;      // reactor tile → ticks counted since its last warhead
  std::map<u32, u32> blast_marks;   // tile → tick at which a blast cracked the hardened building on it
  std::vector<u32> changed_silos;  // sorted unit ids

  // -- fallout and scorched ground
  std::vector<u8> fallout;  // per tile: 1 while under fallout
  std::vector<u32> fallout_since;
  std::vector<u32> fallout_ends;
  u32 fallout_tiles = 0;
  PairQueue fallout_queue;  // (end tick, tile)
  u32 mirvs_fired = 0;
  // Craters of warhead blasts and ground burnt by beams: tile → tick of its
  // latest mark, and the marks in the order they were made, (tile, tick).
  std::map<u32, u32> blast_scorch_ticks;
  std::deque<std::pair<u32, u32>> blast_scorch_queue;
  std::map<u32, u32> space_scorch_ticks;
  std::deque<std::pair<u32, u32>> space_scorch_queue;
  // Per tile: not 0 while the ground is scorched and nothing may be built there.
  // Follows from the two timer maps above, so it is not hashed; an empty list
  // means no tile is scorched.
  std::vector<u8> scorched;

  // -- bots
  std::map<u16, u32> air_raid;  // realm → its air raid gauge (air.h)
  std::map<std::pair<u16, u16>, u32> war_cries;  // (nation, realm) → the tick of its last war step against it
  std::map<std::pair<u16, u16>, u32> probes;     // (nation, realm) → the tick of its last probe of it
  u8 bot_flag = 0;
  std::array<std::vector<u16>, 2> bot_lists;

  // -- modes
  // Neighbours: land tiles that count toward no share (the neighbours' own
  // land); 0 in other modes. Derived from the outsiders' records, so not hashed.
  u32 land_reserve = 0;
  // The surveys of the outsiders' zones walked when the match was built
  // (outsider_kit.h); each arrival checks its own against the match before
  // taking it. Derived, shared by copies, dropped once the zones have come,
  // never hashed.
  std::shared_ptr<const ArrivalPlans> arrival_plans;

  // -- the parts in records of their own
  Box<NavyRecord> navy;            // navy_record.h
  Box<AirRecord> air;              // air_record.h
  Box<SpaceRecord> space;          // space_record.h
  Box<ResearchRecord> research;    // research_record.h
  Box<DiplomacyRecord> diplomacy;  // diplomacy_record.h
  Box<ModesRecord> modes;          // modes_record.h

  // -- working storage reused from tick to tick; not part of the state
  EncircleScratch encircle_scratch;
  SearchScratch search_scratch;  // the tile searches' marks and queue

  // -- outputs that are not part of the state
  std::vector<Event> events;  // the events of the last tick
  std::vector<EmoteRecord> emote_log;  // every emote said, for the HUD's chat
  // Wall-clock milliseconds of the eight sections of the last running tick
  // (orders to the outsiders' clock, construction to economy, attacks, naval,
  // air and fighters, trains, nukes to fallout, diplomacy to the end); read by
  // headless drivers, never by the simulation.
  std::array<f32, 8> section_ms{};
  FlowLog flow_log;  // flow_log.h; its records in flow_record.h
  bool flow_log_on = false;
  // The outsiders' receipts, present only while a headless check keeps them
  // (outsider_clock.h); the simulation never reads them.
  std::optional<std::vector<OutsiderLogEntry>> outsider_log;
};

// ---------------------------------------------------------------- queries

// Where a unit id lives: `found` and its slot (see `unit_slot_index`).
struct UnitSlot {
  bool found = false;
  u32 slot = 0;
  friend bool operator==(const UnitSlot&, const UnitSlot&) = default;
};

// The slot of the unit with the given id. Ids from `unit_id_base` on follow the
// slots after `unit_ids`; smaller ids are searched in `unit_ids`.
UnitSlot unit_slot_index(const Match& match, u32 id);

// Sizes the per-tile arrays (one entry per tile of the map, all zero) and the
// per-row marks (one per row) to the match's map.
void size_tile_state(Match& match);

// The id of the unit in a slot.
u32 unit_id_of(const Match& match, u32 slot);

// Switches the flow log on (an empty log, earlier records dropped) or off.
void set_flow_log(Match& match, bool on);

// The realm's culture, None for an id past the realm list.
Culture realm_culture(const Match& match, u16 realm);

}  // namespace wq::sim
