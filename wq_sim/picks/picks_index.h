#pragma once
// The pick map read once for many questions. `picks_of` walks the whole map for
// one realm and one path; a step that asks it for every realm (the trains'
// departures) or for every building of a realm (a bot's cheapest raise) walks
// it once here instead and reads the same answers off the result.

#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// The paths of the given kinds whose fitting time is over and whose building is
// still the one the entry names, gathered in one walk over `match.picks` and
// grouped by the building's owner, each owner's by (`active_at`, tile): the
// lists `picks_of` gives. It answers as `picks_of` would only while the pick
// map, the units and the tick are as they were when it was made, so make it
// inside a step that reads the match and drop it before anything changes it.
class PickIndex {
 public:
  PickIndex(const Match& match, std::initializer_list<PickKind> kinds);
  // Only the paths on the realm's buildings: the other realms' lists stay empty.
  PickIndex(const Match& match, std::initializer_list<PickKind> kinds, u16 realm);

  // The tiles `picks_of(match, realm, pick)` lists; empty for a kind not gathered.
  std::span<const u32> of(u16 realm, PickKind pick) const;

 private:
  struct Key {
    u16 realm = 0;
    u8 kind = 0;
    u32 active_at = 0;
    u32 tile = 0;
    friend auto operator<=>(const Key&, const Key&) = default;
  };
  void gather(const Match& match, std::initializer_list<PickKind> kinds, std::optional<u16> realm);
  // Sorts keys gathered in ascending tiles, all of kinds in the `wanted` bits.
  static void sort_tile_ordered(std::vector<Key>& keys, u64 wanted);

  std::vector<Key> keys_;   // ascending
  std::vector<u32> tiles_;  // keys_[i].tile
};

// `foundry_tiles` read off an index that gathered Foundries.
std::vector<u32> foundry_tiles(const Match& match, const PickIndex& index, u16 realm);

// `count_running_picks` read off an index that gathered the path,
// `pyramid_bonus` off one that gathered Pyramids.
u32 count_running_picks(const Match& match, const PickIndex& index, u16 realm, PickKind pick);
f64 pyramid_bonus(const Match& match, const PickIndex& index, u16 realm);

// `foundry_discount` for many tiles of one realm: the realm's Foundries are
// looked up at the first question that needs them and kept, so ask it only
// while the match stays as it was at that question.
class FoundryDiscount {
 public:
  FoundryDiscount(const Match& match, u16 realm) : match_(match), realm_(realm) {}
  bool operator()(UnitKind kind, u32 tile, bool upgrade);

 private:
  const Match& match_;
  u16 realm_ = 0;
  std::optional<std::vector<u32>> foundries_;
};

}  // namespace wq::sim
