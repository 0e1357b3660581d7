#pragma once
// Small questions that the capture run and its staged scenes ask of a match:
// which realm leads a live attack to follow, and the largest research factor of
// a list of projects.

#include <optional>
#include <span>
#include <utility>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::app {

// The first (realm, attack id) of an unfinished attack with at least 1.0 troops
// on a realm other than Nobody, led by `realm` when given, else by the first
// seated, living realm of the stretch that leads one; none when none does.
std::optional<std::pair<u16, u32>> first_live_push(const sim::Match& match, std::optional<u16> realm,
                                                    std::span<const sim::Realm> stretch);

// A fraction: numerator over denominator.
struct Fraction {
  u64 num = 1;
  u64 den = 1;
  friend bool operator==(const Fraction&, const Fraction&) = default;
};

// The largest of `start` and the factors of the projects: 9/10 for project 4,
// 3/1 for project 6 when `byte` is 4 or 9, 1/1 for every other. Fractions are
// compared by cross-multiplication.
Fraction largest_research_factor(std::span<const u8> projects, u8 byte, Fraction start);

}  // namespace wq::app
