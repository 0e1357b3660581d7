#pragma once
// Cultures: the six culture records, a realm's culture and the charges of its
// culture item, playing the items, the culture clock that refills and ends
// them, the culture factors that the economy and the land war read, the
// openers that a cultures match hands out at its first moment of play, and the
// research plans and fixed paths of AI realms.
//
// A realm's culture state lives in its hashed culture fields; the accessors
// below give them their meaning: `culture_level` holds the item charges,
// `culture_value` the tick of the next charge (0 for none), `culture_since`
// the tick of the last item played (absent until one is), `item_running` the
// running item and `culture_stats` the population history (six f64 bit
// patterns, oldest first).

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/war/attack_cost.h"

namespace wq::sim {

struct PostList;  // war/defence.h

// ---------------------------------------------------------------- the table

inline constexpr u8 NO_START_RESEARCH = 255;

// One culture's static record.
struct CultureCard {
  std::string_view item_line;
  std::string_view perk_line;
  std::string_view unique_line;
  std::string_view flaw_line;
  std::string_view lose_line;  // empty but for North Korea
  std::string_view name;
  std::string_view tagline;
  std::string_view motto;
  std::string_view description;
  std::string_view alt_name;
  std::string_view emblem;
  std::string_view passive_text;
  std::string_view item_text;
  std::string_view unique_text;
  std::string_view weakness_text;
  std::string_view unique_name;
  u32 charge_interval = 0;  // ticks between item charges
  u32 item_delay = 0;       // ticks from playing the item to its effect or end
  u8 start_charges = 0;
  u8 max_charges = 0;
  std::array<u8, 3> colour{};
  u8 replaces_kind = NO_BYTE;  // the UnitKind shown under `unique_name`
  std::array<u8, 2> free_projects{NO_START_RESEARCH, NO_START_RESEARCH};
  u8 id = 0;
  ItemKind item = ItemKind::Rations;  // the culture's item
  u8 aim = 0;  // what the item is aimed at: 0 nothing, 1 an attack, 2 a silo, 3 or 4 a tile
  u8 in_game = 1;
};

// The record of culture 1 to 6; none for any other id.
const CultureCard* culture_by_id(u8 id);
inline const CultureCard* culture_by_id(Culture c) { return culture_by_id(static_cast<u8>(c)); }
// Whether the culture is in play: its record's `in_game` byte, 0 for an id
// outside 1 to 6.
u8 culture_in_game(u8 id);
// "Egypt" ... "North Korea"; "None" for any other id.
std::string_view culture_name(u8 id);
// The item's title on the cards by its kind ("Dates and Milk" ... "Military
// Parade"); empty for a byte past the six kinds.
std::string_view item_kind_name(ItemKind kind);
// The whole seconds the culture's item runs once played (its effect, or its
// countdown before it strikes); 0 for an item that acts at once or an id
// outside 1 to 6.
u32 item_seconds(u8 culture);
inline u32 item_seconds(Culture c) { return item_seconds(static_cast<u8>(c)); }
// The two free-project bytes of a record, as stored.
std::array<u8, 2> culture_unique_kinds(const CultureCard& card);
// The bit set of the culture's free projects; 0 for an id outside 1 to 6.
u32 culture_unique_mask(u8 id);

// Gives the realm its culture: the item state starts afresh, the culture's
// charges and next charge tick (none while the match waits to start), and
// its free projects join the realm's researched set (never taken away).
void set_realm_culture(Match& match, u16 realm, Culture culture);

// ---------------------------------------------------------------- culture state

inline u8& item_charges(Realm& r) { return r.culture_level; }
inline u8 item_charges(const Realm& r) { return r.culture_level; }
inline u32& next_charge_at(Realm& r) { return r.culture_value; }
inline u32 next_charge_at(const Realm& r) { return r.culture_value; }
inline std::optional<u32>& item_played_at(Realm& r) { return r.culture_since; }
f64 pop_history_at(const Realm& r, usize i);
// Drops the oldest value of the population history and appends one.
void push_pop_history(Realm& r, f64 value);

// The ticks between the realm's charges: its culture's interval, 7200 for a
// North Korea realm with a Parade Square in force; 0 without a culture.
u32 culture_item_recharge(const Match& match, u16 realm);

// ---------------------------------------------------------------- items

// Applies a `UseItem` order: a refusal, or none once the play is recorded.
std::optional<std::string_view> use_item(Match& match, u16 realm, const ItemTarget& target);

// Whether the Military Parade may fly from the realm's silo (a unit slot) at
// the tile: none, or why not. War, peace and gold are not asked: the Party pays.
std::optional<std::string_view> check_parade_launch(const Match& match, u16 realm, u32 silo, u32 tile);
// The silo is the realm's and carries a Parade Square in force, and the
// realm's culture plays the Military Parade.
bool silo_has_parade_square(const Match& match, u16 realm, u32 silo);
// The bombs a parade from the silo launches: 3 with a Parade Square, else 2.
u32 silo_parade_count(const Match& match, u16 realm, u32 silo);
// An AI nation's Military Parade: the silo and the enemy tile it would strike
// best, or none.
std::optional<ItemTarget> parade_aim(const Match& match, u16 realm);

// The culture clock: running items end (the parade launches at its end),
// charges refill, the population history moves every 100 ticks. Runs only in
// a cultures match.
void culture_items_step(Match& match);
// Poland's armoury: twelve crates delivered give the realm a charge when it
// can hold one more; its crates are then spent. A crate's delivery asks at
// once, and the tick asks for every realm holding crates.
void armoury_charge(Match& match, u16 realm);
// The tick's armoury: `armoury_charge` for every realm holding crates, in realm order.
void armoury_step(Match& match);

// ---------------------------------------------------------------- effects

// The realm's gold per tick and the damped worker figure it earns from.
std::pair<f64, f64> gold_income(const Match& match, u16 realm);
// What trade earns the realm: 0.85 of it for North Korea.
std::pair<f64, f64> trade_income_factor(const Match& match, u16 realm, f64 amount);

// What the attack step knows of an attack when it takes a tile.
struct AttackFacts {
  u8 kind = 1;  // 1 an attack, 0 a landing
  u32 attack = 0;
  u32 posts = 0;        // the defence count at the tile
  bool hussar = false;  // inside one of the attacker's Hussar Camps
  bool battery = false;  // a Battery post of the attacker covers the tile
};
AttackModifiers attack_modifiers(const Match& match, u16 attacker, u16 defender, u32 tile, const AttackFacts& facts);

f64 hussar_camp_speed(const Match& match, u16 realm);
// Cultures are on, the realm is Polish and one of its Hussar Camps (its Defense
// Posts) covers the tile. The attack stage passes its post list, which gives
// the same answer without reading every unit.
bool hussar_camp_reach(const Match& match, u16 realm, u32 tile, const PostList* posts = nullptr);
bool great_raid_on_attack(const Match& match, u16 realm, u32 attack);
// The planes a front of the attack wants covered: max(front tiles, 1) / 60 × 10,
// times 1.5 when the realm's air focus is on the attack's other side, divided by
// 1.5 once the realm has Jet Age.
f64 air_pace_figure(const Match& match, u16 realm, const AttackState& attack, bool focused);
// The realm's landing boat limit, as the boat rules give it.
u32 landing_boat_limit_of(const Match& match, u16 realm);
// The name a realm's unit kind is shown under: its culture's unique name for
// the kind the culture replaces, else the kind's own.
std::string_view unit_kind_name_for(const Match& match, u16 realm, UnitKind kind);

// ---------------------------------------------------------------- openers and plans

// The culture openers of the match's first moment of play: item clocks, the
// Gotthards, the Bunkers with their Leaders and the American airfields.
void culture_openers(Match& match);
// The nations' automatic picks at the opening, when the match allows them.
void opening_auto_picks(Match& match);

// The research projects an AI realm works towards, most wanted first.
std::vector<u8> research_plan(const Match& match, u16 realm);
std::vector<u8> culture_plan(const Match& match, u16 realm);
// The plan of a realm with the strategy (a `Strategy` byte; any other value
// plans for the land).
std::vector<u8> strategy_plan(u8 strategy);
std::vector<u8> adapt_plan(std::vector<u8> plan, u8 culture);
// Fixes the realm's path for each building kind as an AI realm would.
void auto_picks(Match& match, u16 realm);
// The order that fits the realm's culture's heritage path to the building of
// its kind that suits it best (with the cable a Seilbahn aims), or nothing.
std::vector<Intent> heritage_pick_orders(const Match& match, u16 realm);

}  // namespace wq::sim
