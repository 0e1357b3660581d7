#pragma once
// The census record of one invader of a neighbours-mode headless run: the
// "invader: " line (when it came and how it ended, its land now and at its
// most, its troops at home, at the fronts and at sea, what it sent at whom,
// its first turn, its bombs and planes, the realms it landed on and warned)
// and the "invader flow: " line after it. Printed once per invader: when it is
// out, or at the end for those still in.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_report/invader_flow.h"
#include "wq_sim/game/match.h"

namespace wq::report {

// The first turn that sent troops of the turn's own choice.
struct FirstTurn {
  u32 tick = 0;
  u16 target = 0;
  char letter = 'o';  // the rule the choice followed: h, w, f, o (b: a first landing boat)
  friend bool operator==(const FirstTurn&, const FirstTurn&) = default;
};

// What the run saw of one invader.
struct Fight {
  std::string turn_letters;  // one letter per turn within 1800 ticks of its arrival
  InvaderFlow flow;
  std::vector<u16> landed_on;  // ascending
  std::vector<u16> warned_on;
  f64 sent_humans = 0.0;
  f64 sent_nations = 0.0;
  f64 sent_tribes = 0.0;
  f64 first3_hunted = 0.0;
  f64 first3_sent = 0.0;
  f64 first3_standing_hunted = 0.0;
  f64 first3_standing_sent = 0.0;
  f64 army = 0.0;  // twelve times its growth receipts on ticks with a turn
  std::set<u16> targets;
  f64 donated = 0.0;
  std::optional<FirstTurn> first;
  std::optional<u16> first_id;
  std::optional<u16> first_focus;
  std::optional<u16> first_expected;
  std::optional<u16> first_rule_expected;
  u32 tiles_now = 0;
  u32 bombs = 0;
  u32 planes = 0;
  u32 crushed = 0;
  bool census_printed = false;
  std::optional<bool> first_weakest;
  friend bool operator==(const Fight&, const Fight&) = default;
};

// The most tiles an invader held, and the first tick it held them.
struct InvaderPeak {
  u32 tiles = 0;
  u32 tick = 0;
  friend bool operator==(const InvaderPeak&, const InvaderPeak&) = default;
};

// The per-invader lists of the neighbours tally the census reads, by outsider index.
struct InvaderRecords {
  std::vector<InvaderPeak> peaks;
  std::vector<u32> put_out;
  std::vector<Fight> fights;
  friend bool operator==(const InvaderRecords&, const InvaderRecords&) = default;
};

// A realm's troops at home, in its running attacks (each at least 0) and
// aboard its live landing boats.
struct TroopSplit {
  f64 home = 0.0;
  f64 fronts = 0.0;
  f64 sea = 0.0;
  friend bool operator==(const TroopSplit&, const TroopSplit&) = default;
};
TroopSplit realm_troop_split(const sim::Match& match, u16 realm);

// The two census lines of invader `k` (each ending in "\n"), once: empty when
// they were given before or `k` names no invader. `end` is how it ended
// ("conquered", "spent", "bell", "standing", "not_come"); `killer` the name of
// the realm that took it out, blanks already made underscores.
void invader_census_line(std::string& out, InvaderRecords& records, const sim::Match& match, usize k,
                         std::string_view end, u32 end_tick, const std::optional<std::string>& killer);

}  // namespace wq::report
