#pragma once
// One receipt of the outsiders' log, kept in the match only while a headless
// check asks for it.
//
// The match (game/match.h) declares it and holds it in its lists: a module that
// reads or writes it includes this header, and a change to it rebuilds only
// those.

#include <vector>

#include "wq_base/types.h"

namespace wq::sim {

// One receipt of the outsiders' log: a kind and its fields, whole numbers
// (flags as 0 or 1) and troops apart, each in the order its kind lists (see
// outsider_clock.h and outsider_turn.h).
struct OutsiderLogEntry {
  u8 kind = 0;
  std::vector<u64> ints;
  std::vector<f64> reals;
  friend bool operator==(const OutsiderLogEntry&, const OutsiderLogEntry&) = default;
};

}  // namespace wq::sim
