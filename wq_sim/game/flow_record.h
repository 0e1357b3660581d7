#pragma once
// One record of the flow log, kept in the match while the log is on.
//
// Where a concern has not yet named a field, the field carries a neutral name
// (`a`, `b`, `flag_a`) in the order and width in which the state hash reads it;
// the concern renames it when it builds its rules. Widths and order change only
// together with the hash writer and its tests.
//
// The match (game/match.h) declares it and holds it in its lists: a module that
// reads or writes it includes this header, and a change to it rebuilds only
// those.

#include <array>

#include "wq_base/types.h"

namespace wq::sim {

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

}  // namespace wq::sim
