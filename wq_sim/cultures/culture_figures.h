#pragma once
// The figures of the cultures' items and uniques: what the Trojan Horse, the
// Freedom Delivery, the Pentagon, the Polish cavalry and the keeps (the
// Gotthard and the Bunker) do, read by the rules that apply them and by the
// texts that tell them.

#include "wq_base/types.h"

namespace wq::sim {

// ---------------------------------------------------------------- passives and flaws

// A City level holds this many people.
inline constexpr f64 CITY_PEOPLE = 250'000.0;
// Egypt: Dates and Milk adds this share of the troop cap; a City level holds
// this many people; its workers earn this share of the gold.
inline constexpr f64 EGYPT_RATIONS_SHARE = 0.12;
inline constexpr f64 EGYPT_CITY_PEOPLE = 275'000.0;
inline constexpr f64 EGYPT_WORKER_PAY = 0.9;
// Poland grows at this share of the pace.
inline constexpr f64 POLAND_GROWTH = 0.97;
// Switzerland: its attacks lose this much more; attackers on its high ground
// lose this much more.
inline constexpr f64 SWISS_ATTACK_LOSS = 1.15;
inline constexpr f64 SWISS_HILLS_LOSS = 1.05;
// North Korea grows this much faster for its first ticks; its trade and trains
// pay this share.
inline constexpr f64 NORTH_KOREA_EARLY_GROWTH = 1.15;
inline constexpr u32 NORTH_KOREA_EARLY_GROWTH_TICKS = 3000;
inline constexpr f64 NORTH_KOREA_TRADE_PAY = 0.85;

// ---------------------------------------------------------------- the Trojan Horse

// The share of a realm's troops the horse lands, and under an enemy post.
inline constexpr f64 TROJAN_HORSE_SHARE = 0.15;
inline constexpr f64 TROJAN_POSTED_SHARE = 0.075;
// The longest sea route from one of the realm's ports to the beach, in steps.
inline constexpr usize TROJAN_ROUTE_STEPS = 200;

// ---------------------------------------------------------------- the Freedom Delivery

// The fighters an airport must hold to send the bombers.
inline constexpr u32 FREEDOM_DELIVERY_PLANES = 10;
// The ring the bombers strike, in tiles round the aimed tile.
inline constexpr f64 FREEDOM_DELIVERY_RADIUS = 15.0;
// The share of their troops the attacks in the ring lose.
inline constexpr f64 FREEDOM_DELIVERY_FRONT_LOSS = 0.25;
// A SAM shoots bombers down from this level on (a Flak SAM at any level).
inline constexpr u32 BOMBER_SAM_LEVEL = 2;

// ---------------------------------------------------------------- the Pentagon

// A USA airport's hangars hold this share more planes.
inline constexpr u32 PENTAGON_HANGAR_PERCENT = 50;
// A USA airport rebuilds its planes this many times as fast.
inline constexpr u32 PENTAGON_REBUILD_SPEED = 2;
// The Pentagon Budget: USA defence posts and their paths cost this share more.
inline constexpr u32 PENTAGON_BUDGET_PERCENT = 50;

// ---------------------------------------------------------------- the Polish cavalry

// A Polish attack on plains moves this much faster.
inline constexpr f64 POLISH_CAVALRY_SPEED = 1.15;

// ---------------------------------------------------------------- the Greek camps

// A Beachhead Camp's trial: the Defense Post a Greek landing raises stays when
// its realm still holds the beach after this many ticks.
inline constexpr u32 CAMP_TRIAL_TICKS = 600;

// ---------------------------------------------------------------- the keeps

// Bomb and air-strike hits that take a Gotthard or a Bunker.
inline constexpr u32 KEEP_FALL_HITS = 2;
// The hits an atom bomb adds, and a hydrogen bomb or a MIRV warhead (the MIRV
// itself adds none, an air strike one).
inline constexpr u32 KEEP_ATOM_HITS = 1;
inline constexpr u32 KEEP_BIG_BOMB_HITS = 2;
inline constexpr u32 KEEP_AIR_STRIKE_HITS = 1;
// How near a keep an atom bomb (or a MIRV warhead) and a hydrogen bomb must
// burst to hit it, at most (the bomb's inner ring caps it).
inline constexpr i32 KEEP_ATOM_HIT_REACH = 12;
inline constexpr i32 KEEP_HYDROGEN_HIT_REACH = 80;
// The Gotthard's guns fire on the attacks whose front comes this near: the
// machine guns take this share of each of them every tenth tick, the artillery
// this share of the strongest once every so many ticks.
inline constexpr f64 GOTTHARD_GUN_REACH = 40.0;
inline constexpr f64 GOTTHARD_MACHINE_GUN_SHARE = 0.005;
inline constexpr f64 GOTTHARD_SHELL_SHARE = 0.03;
inline constexpr u32 GOTTHARD_SHELL_TICKS = 100;
// A keep is besieged while the enemy attacks in its ring hold this many times
// the troops its owner holds there; the Gotthard's ring counts at least this
// many of its owner's tiles, and its siege takes this many ticks.
inline constexpr f64 KEEP_SIEGE_ODDS = 2.0;
inline constexpr f64 GOTTHARD_RING_MIN_TILES = 300.0;
inline constexpr u32 GOTTHARD_SIEGE_TICKS = 600;
// A Bunker falls when its owner holds no other tile within this many tiles.
inline constexpr i32 BUNKER_HOLD_RADIUS = 5;

// ---------------------------------------------------------------- more of the cultures' rules

// A Polish attack from a Hussar Camp's reach runs this much faster, and with
// Fortification.
inline constexpr f64 HUSSAR_CAMP_SPEED = 1.2;
inline constexpr f64 HUSSAR_CAMP_SPEED_FORTIFIED = 1.3;
// The landing boats a realm keeps at sea: any realm, Greece, and Greece with a
// live Trireme Pens.
inline constexpr u32 LANDING_BOATS = 3;
inline constexpr u32 GREEK_LANDING_BOATS = 5;
inline constexpr u32 TRIREME_PENS_LANDING_BOATS = 7;
// North Korea researches its own projects this many times as fast.
inline constexpr u64 NORTH_KOREA_OWN_RESEARCH_RATE = 3;
// Greece researches at this rate: nine ticks of work in ten.
inline constexpr u64 GREEK_RESEARCH_RATE_N = 9;
inline constexpr u64 GREEK_RESEARCH_RATE_D = 10;
// The bombs a Military Parade launches, and from a silo with a Parade Square.
inline constexpr u32 PARADE_BOMBS = 2;
inline constexpr u32 PARADE_SQUARE_BOMBS = 3;

}  // namespace wq::sim
