#pragma once
// The fortifications' part of the match record: the trenches and cables
// between Defense Posts, the charges lit under captured posts, and the rails.
//
// Where a concern has not yet named a field, the field carries a neutral name
// (`a`, `b`, `flag_a`) in the order and width in which the state hash reads it;
// the concern renames it when it builds its rules. Widths and order change only
// together with the hash writer and its tests.
//
// The match (game/match.h) declares it and holds it in its lists: a module that
// reads or writes it includes this header, and a change to it rebuilds only
// those.

#include <vector>

#include "wq_base/types.h"

namespace wq::sim {

// Posts this many tiles apart, from the nearest to the farthest, dig a trench
// between them; a post joins at most this many trenches; every link (trench or
// cable) makes its posts this much harder to take.
inline constexpr i64 TRENCH_NEAREST_TILES = 18;
inline constexpr i64 TRENCH_FARTHEST_TILES = 45;
inline constexpr u8 TRENCH_LINKS_A_POST = 2;
inline constexpr f64 TRENCH_LINK_DEFENCE = 1.0;

// A link between two Defense Posts: a trench, or with `cable` set a cable.
struct PostLink {
  std::vector<u32> tiles;  // the tiles between the ends: follow from them, so not hashed
  u32 a = 0;               // the smaller post tile
  u32 b = 0;               // the larger post tile
  u16 owner_a = 0;         // the owners of the posts when the link was made
  u16 owner_b = 0;
  u32 crossed = 0;  // how many tiles lie between the ends
  bool cable = false;
  friend bool operator==(const PostLink&, const PostLink&) = default;
};

// The charge lit under a captured Scorched Earth post (keyed by the post's tile).
struct LitCharge {
  u32 at = 0;          // the tick it blows
  u16 old = 0;         // the realm that lost the post: the charge is its
  u16 captor = 0;      // the realm that took the post
  bool mark2 = false;  // `old` held Fortification when it was lit
  friend bool operator==(const LitCharge&, const LitCharge&) = default;
};

// A rail between two stations: its tiles from the first station's tile to the
// second's, and the two stations' slots.
struct Rail {
  std::vector<u32> path;
  u32 from = 0;
  u32 to = 0;
  friend bool operator==(const Rail&, const Rail&) = default;
};

}  // namespace wq::sim
