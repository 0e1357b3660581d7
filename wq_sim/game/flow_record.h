#pragma once
// One record of the flow log, kept in the match while the log is on.
//
// The log is an output, not part of the state: the state hash does not read it.
// Fields that each kind fills in its own way carry neutral names (`a`, `b`,
// `words`, `amounts`).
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
