#pragma once
// Comparing f64 keys that are numbers by construction (distances built from
// tile coordinates): a pair that cannot be ordered is a broken invariant and
// stops the program instead of feeding a sort an order that is not one.

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_base/types.h"

namespace wq {

// a < b, stopping through the panic report when either is NaN.
inline bool ordered_less(f64 a, f64 b, SourceLocation where = SourceLocation::current()) {
  if (a != a || b != b) panic(fmt::format("sort key without an order: {} against {}", a, b), where);
  return a < b;
}

}  // namespace wq
