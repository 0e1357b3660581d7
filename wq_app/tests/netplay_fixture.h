#pragma once
// What the tests of the windowless players share: a small two-seat match and
// the orders of a list of plays, in order.

#include <vector>

#include "wq_app/tests/online_fixture.h"
#include "wq_net/players/netscript.h"

namespace wq::app::testing {

// Two human seats and two tribes on a map wide enough to spawn apart.
inline sim::Match two_humans(bool gated) {
  return two_human_match({.seed = 5, .first = "alice", .second = "bob", .width = 80, .height = 60, .bots = 2,
                          .gated = gated});
}

inline std::vector<sim::Action> flat(const std::vector<net::ScriptPlay>& plays) {
  std::vector<sim::Action> out;
  for (const net::ScriptPlay& p : plays) {
    if (const auto* one = std::get_if<sim::Action>(&p)) out.push_back(*one);
    else for (const sim::Action& a : std::get<std::vector<sim::Action>>(p)) out.push_back(a);
  }
  return out;
}

}  // namespace wq::app::testing
