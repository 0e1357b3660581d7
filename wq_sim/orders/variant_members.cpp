// The special members and comparisons of the simulation's large variants (an
// order's action, a scenario's condition and effect), compiled once here
// instead of in every translation unit that copies, moves, compares or
// destroys one.
#include "wq_sim/orders/orders.h"
#include "wq_sim/setup/scenario.h"

namespace wq::sim {

#define WQ_OUT_OF_LINE_MEMBERS(T)                      \
  T::T(const T&) = default;                            \
  T::T(T&&) noexcept = default;                        \
  T& T::operator=(const T&) = default;                 \
  T& T::operator=(T&&) noexcept = default;             \
  T::~T() = default;                                   \
  bool T::operator==(const T&) const = default;

WQ_OUT_OF_LINE_MEMBERS(Action)
WQ_OUT_OF_LINE_MEMBERS(Cond)
WQ_OUT_OF_LINE_MEMBERS(Effect)

#undef WQ_OUT_OF_LINE_MEMBERS

}  // namespace wq::sim
